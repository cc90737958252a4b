#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// One entry of a parsed definition file: the line that holds an item (or ends a section) and the
// item's value.
struct INI_ENTRY {
    int32_t line = 0;
    QString value;
};

// The entries of one parsed definition file, ordered by their composite keys.
//
// A definition file is read once and then only looked up, so the entries are not kept in a tree
// of separately allocated strings: every key and value is Latin-1 text in one block, and a table
// of slots pointing into it is sorted once, when the file has been read. A lookup is a binary
// search over the slots. The byte order of Latin-1 text is the order of the same keys as Qt
// strings, so the table holds them in the order an ordered map of strings would.
class CIniFileJobEntries {
public:
    struct Slot {
        // The first 16 bytes of the key as two big-endian numbers, padded with zeros. Where two
        // keys' heads differ they order the keys as their texts do, so most comparisons of a sort
        // or a search never reach into the text.
        uint64_t head[2] = {};
        size_t offset = 0; // of the key; the value follows it
        uint32_t keyLength = 0;
        uint32_t valueLength = 0;
        int32_t line = 0;
    };

    // Reads the entries in key order, as an ordered map would hand them out.
    class const_iterator {
    public:
        const_iterator() = default;
        const_iterator(const CIniFileJobEntries* entries, const Slot* slot)
            : m_entries(entries)
            , m_slot(slot)
        {
        }

        QString key() const { return QString::fromLatin1(m_entries->keyOf(*m_slot)); }
        INI_ENTRY value() const { return {m_slot->line, QString::fromLatin1(m_entries->valueOf(*m_slot))}; }
        INI_ENTRY operator*() const { return value(); }
        // The entry is made when asked for, so `->` hands out a copy that lives to the end of the
        // expression.
        struct Arrow {
            INI_ENTRY entry;
            const INI_ENTRY* operator->() const { return &entry; }
        };
        Arrow operator->() const { return {value()}; }

        const_iterator& operator++()
        {
            ++m_slot;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_slot == other.m_slot; }
        bool operator!=(const const_iterator& other) const { return m_slot != other.m_slot; }

    private:
        const CIniFileJobEntries* m_entries = nullptr;
        const Slot* m_slot = nullptr;
    };

    // Builds the entries of one file, as the parse finds them; the parse sees to it that every
    // key is stored once. finish() sorts the slots.
    class Builder {
    public:
        // Starts the entries afresh. `expectedBytes`: the size of the file, to size the text
        // block and the table.
        Builder(CIniFileJobEntries& entries, size_t expectedBytes);

        // Stores the key `prefix` + `key` with its value and line.
        void append(QByteArrayView prefix, QByteArrayView key, QByteArrayView value, int32_t line);
        // Sorts the slots into key order; the entries are complete.
        void finish();

    private:
        CIniFileJobEntries& m_entries;
    };

    qsizetype size() const { return qsizetype(m_slots.size()); }
    bool isEmpty() const { return m_slots.empty(); }

    // The slot of `key` (Latin-1), or null.
    const Slot* find(QByteArrayView key) const;
    QByteArrayView keyOf(const Slot& slot) const { return {m_text.data() + slot.offset, qsizetype(slot.keyLength)}; }
    QByteArrayView valueOf(const Slot& slot) const
    {
        return {m_text.data() + slot.offset + slot.keyLength, qsizetype(slot.valueLength)};
    }

    // The same look-up for a key as a string; a key that is not Latin-1 is never stored.
    bool contains(const QString& key) const { return constFind(key) != constEnd(); }
    const_iterator constFind(const QString& key) const;
    const_iterator constBegin() const { return {this, m_slots.data()}; }
    const_iterator constEnd() const { return {this, m_slots.data() + m_slots.size()}; }
    const_iterator begin() const { return constBegin(); }
    const_iterator end() const { return constEnd(); }

private:

    std::string m_text;
    std::vector<Slot> m_slots;
};
