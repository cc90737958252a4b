#pragma once

#include "AS_DATA.h"
#include "AS_INFO.h"

#include <QList>
#include <QString>

#include <cstdint>

class CIniFileJob;
class CPlugInBoardBlk;

// Conversion of parameter values between their MIDI form (as the instrument stores and sends
// them) and their data form (the big-endian number widgets and dialogs work with).
//
// Styles below 100 are built-in rules; styles from 100 are tables read from the multi map's
// definition file, to which the plug-in boards add their identification bytes. Every conversion
// works on `size` bytes, the parameter's size: a rule never reads or writes beyond it (bytes a
// rule wants beyond the value count as 0, bytes it would write beyond are dropped).
class CAsgnStyle {
public:
    // First style number served by the definition file's tables.
    static constexpr int kFirstTableStyle = 100;

    CAsgnStyle() = default;
    virtual ~CAsgnStyle();

    CAsgnStyle(const CAsgnStyle&) = delete;
    CAsgnStyle& operator=(const CAsgnStyle&) = delete;

    // Reads the style list and the data tables; `boards` (may be null) adds the board-type entries.
    int MakeList(const QString& path, const CPlugInBoardBlk* boards);
    int MakeAsgnList(const QString& path);
    int MakeAsgnDataList(const QString& path, const CPlugInBoardBlk* boards);
    void DeleteList();

    // 1 converted; 0 when a table style has no entry for the value (the output is then untouched).
    int MidiToData(int style, const uint8_t* midi, uint8_t* data, int size) const;
    int DataToMidi(int style, const uint8_t* data, uint8_t* midi, int size) const;
    // The data form of a parameter's limits: the converted MIDI limit for built-in styles, the
    // table style's own number for table styles.
    int MidiToDataMin(int style, const uint8_t* midiMin, uint8_t* data, int size) const;
    int MidiToDataMax(int style, const uint8_t* midiMax, uint8_t* data, int size) const;

    int MIDIToDataSys(int style, const uint8_t* midi, uint8_t* data, int size) const;
    int DataToMIDISys(int style, const uint8_t* data, uint8_t* midi, int size) const;
    int MIDIToDataUser(int index, const uint8_t* midi, uint8_t* data, int size) const;
    int DataToMIDIUser(int index, const uint8_t* data, uint8_t* midi, int size) const;

    // `n` big-endian into `size` bytes; bytes above the 32 bits are 0.
    static void IntToByte(uint32_t n, uint8_t* out, int size);
    // `size` bytes as one big-endian number, kept to its low 32 bits.
    static uint32_t ByteToUInt(const uint8_t* bytes, int size);

    // The style list and the data tables of the file `ini` reads, appended to the lists; shared
    // with the plug-in boards' definition files. `boards` (may be null) adds the board-type
    // entries. 1 or 0.
    static int ReadAsgnList(CIniFileJob& ini, QList<AS_INFO>& list);
    static int ReadAsgnDataList(CIniFileJob& ini, const CPlugInBoardBlk* boards, QList<AS_DATA>& list);

    // The tables as read, for the memory map's table accessors.
    const QList<AS_INFO>& GetAsgnInfoList() const { return m_info; }
    const QList<AS_DATA>& GetAsgnDataList() const { return m_data; }

private:
    // The data table of table style `index`, or null when the style or its table does not exist.
    const AS_DATA* tableOf(int index) const;
    int limitOf(int style, bool maximum, const uint8_t* midiLimit, uint8_t* data, int size) const;
    static int readTable(CIniFileJob& ini, const QString& name, const CPlugInBoardBlk* boards, QList<AS_DATA>& list);

    QString m_path;
    QList<AS_INFO> m_info;
    QList<AS_DATA> m_data;
};
