#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// The header and footer forms of one memory map's dumps, as its definition file lists them
// ("header" and "hooter"): which address opens or closes which dump, and which address byte
// counts the voice. The instrument frames its answers with them and recognises the dumps it is
// sent by them. Entry i of the footers closes what entry i of the headers opens.
class DumpForms {
public:
    struct Form {
        QByteArray address; // exact bytes where low and high are equal
        QByteArray low;
        QByteArray high;
        int numberPos = 0; // address byte that carries the voice number
        int headerNo = 0;  // the dump (the voice-memory category) the form announces
    };
    // What an address is in a dump.
    struct Match {
        int form = -1; // index in the header or footer list
        int headerNo = -1;
        int voice = -1;
    };

    DumpForms() = default;
    // Reads both lists of the definition file; an address is `addressLength` bytes.
    DumpForms(const QString& definitionPath, int addressLength);

    bool isEmpty() const { return m_headers.isEmpty(); }
    // The header (footer) form `address` matches, with its voice; form -1 when none does.
    Match header(const QByteArray& address) const { return match(m_headers, address); }
    Match footer(const QByteArray& address) const { return match(m_footers, address); }
    // The address of the footer that closes the dump header form `form` opens for `voice`; empty
    // when the lists have no such footer.
    QByteArray footerAddress(int form, int voice) const;

private:
    static Match match(const QList<Form>& forms, const QByteArray& address);
    static QList<Form> read(const QString& path, const char* section, int addressLength);

    QList<Form> m_headers;
    QList<Form> m_footers;
};
