#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// One column of a voice-list header: the voice's name, or a value read from the voice and shown
// through a display style.
struct LIBHDRDATA {
    int32_t nameFlag = 0;       // 1: the column shows the stored name
    int16_t addressLength = 0;  // bytes of each address
    int16_t midiType = 0;       // type under which the address is read and converted
    QByteArray address;         // where the value or name lies in the voice
    QByteArray secondAddress;
    int16_t count = 0;          // name length in characters, or number of value bytes
    int16_t displayStyle = 0;
    QString caption;
};

// The library-item header templates of a memory map: per kind of voice list, the columns that
// describe one stored voice.
class CHdr {
public:
    CHdr() = default;
    virtual ~CHdr();

    int MakeList(const QString& path);
    void DeleteList();

    // Number of columns of template t; 0 when there is no such template.
    int GetHdrNum(int t) const;
    // Copy of column c of template t; an empty column when either does not exist.
    LIBHDRDATA GetHdrData(int t, int c) const;

private:
    QString m_path;
    QList<QList<LIBHDRDATA>> m_templates;
};
