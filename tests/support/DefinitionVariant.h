#pragma once

#include "TempModuleDir.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <utility>

// A definition file as lines, from which a test derives a variant with one fault: a section or a
// key dropped, a value changed or added. Sections are named as in the file; where a name repeats
// (the sub-sections of the window forms), `after` picks the first of that name that follows the
// section `after`, as the reader does. The bytes come out with CR LF line ends.
class DefinitionVariant {
public:
    explicit DefinitionVariant(const QByteArray& text)
    {
        for (QByteArray line : text.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            m_lines.append(line);
        }
        if (!m_lines.isEmpty() && m_lines.last().isEmpty())
            m_lines.removeLast();
    }

    // A file of tests/fixtures.
    static DefinitionVariant fixture(const QString& name)
    {
        QFile file(fixturePath(name));
        return DefinitionVariant(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }

    QByteArray bytes() const
    {
        QByteArray out;
        for (const QByteArray& line : m_lines)
            out += line + "\r\n";
        return out;
    }

    // The section's header and every line up to the next header.
    DefinitionVariant& dropSection(const QByteArray& section, const QByteArray& after = {})
    {
        const auto [first, end] = range(section, after);
        if (first >= 0)
            m_lines.remove(first, end - first);
        return *this;
    }

    // Occurrence `occurrence` of `key` in the section.
    DefinitionVariant& dropKey(const QByteArray& section, const QByteArray& key, int occurrence = 0,
                               const QByteArray& after = {})
    {
        const qsizetype at = keyLine(section, key, occurrence, after);
        if (at >= 0)
            m_lines.removeAt(at);
        return *this;
    }

    // Replaces the value of occurrence `occurrence` of `key`, or adds the key at the section's end.
    DefinitionVariant& set(const QByteArray& section, const QByteArray& key, const QByteArray& value,
                           int occurrence = 0, const QByteArray& after = {})
    {
        const qsizetype at = keyLine(section, key, occurrence, after);
        if (at >= 0)
            m_lines[at] = key + '=' + value;
        else
            add(section, key, value, after);
        return *this;
    }

    // Adds `key`=`value` after the section's last item.
    DefinitionVariant& add(const QByteArray& section, const QByteArray& key, const QByteArray& value,
                           const QByteArray& after = {})
    {
        auto [first, end] = range(section, after);
        if (first < 0)
            return *this;
        while (end > first + 1 && m_lines[end - 1].trimmed().isEmpty())
            --end;
        m_lines.insert(end, key + '=' + value);
        return *this;
    }

    // Adds a section (header and items "key=value") at the end of the file.
    DefinitionVariant& addSection(const QByteArray& section, const QList<QByteArray>& items)
    {
        m_lines.append(QByteArray());
        m_lines.append('[' + section + ']');
        m_lines.append(items);
        return *this;
    }

private:
    static bool isHeader(const QByteArray& line) { return line.startsWith('['); }

    qsizetype header(const QByteArray& section, qsizetype from) const
    {
        for (qsizetype i = from; i < m_lines.size(); ++i) {
            if (m_lines[i].trimmed() == '[' + section + ']')
                return i;
        }
        return -1;
    }

    // [first, end) of the section's lines; first -1 when there is none.
    std::pair<qsizetype, qsizetype> range(const QByteArray& section, const QByteArray& after) const
    {
        qsizetype from = 0;
        if (!after.isEmpty()) {
            from = header(after, 0);
            if (from < 0)
                return {-1, -1};
            ++from;
        }
        const qsizetype first = header(section, from);
        if (first < 0)
            return {-1, -1};
        qsizetype end = first + 1;
        while (end < m_lines.size() && !isHeader(m_lines[end]))
            ++end;
        return {first, end};
    }

    qsizetype keyLine(const QByteArray& section, const QByteArray& key, int occurrence, const QByteArray& after) const
    {
        const auto [first, end] = range(section, after);
        for (qsizetype i = first + 1; first >= 0 && i < end; ++i) {
            if (m_lines[i].startsWith(key + '=') && occurrence-- == 0)
                return i;
        }
        return -1;
    }

    QList<QByteArray> m_lines;
};
