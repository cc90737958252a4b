#pragma once

#include "MIDI_FRMT.h"
#include "MIDI_TYPE.h"

#include <QList>
#include <QString>

// The MIDI message templates of one memory map, read from its definition file: the list of MIDI
// types, each naming four templates, and the list of templates. Nothing of a message is built in.
class CMidiFormat {
public:
    CMidiFormat() = default;
    virtual ~CMidiFormat();

    int MakeList(const QString& path);
    void DeleteList();

    int GetMidiTypeSize() const { return int(m_types.size()); }
    // The four template indices of type n; all 0 for a type that does not exist.
    MIDI_TYPE GetMidiTypeInfo(int n) const;
    // Copy of template t; an empty template (length 0) for one that does not exist.
    MIDI_FRMT GetMidiFrmtInfo(int t) const;
    int GetMidiFrmtSize() const { return int(m_formats.size()); }
    // Address length of type n's parameter-change template; 0 when there is none.
    int GetAdrLen(int n) const;
    // Bytes of type n's parameter-change template as spaced hexadecimal text.
    QString GetMidiTypeName(int n) const;

private:
    // The parameter-change template of type n, or null.
    const MIDI_FRMT* paramChangeFormat(int n) const;

    QString m_path;
    QList<MIDI_TYPE> m_types;
    QList<MIDI_FRMT> m_formats;
};
