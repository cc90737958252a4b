#pragma once

#include "CCopyPrmInfo.h"
#include "SPECIAL_PRM_DATA.h"

#include <QList>
#include <QString>

#include <cstdint>

class CIniFileJob;
class CMidiFormat;
class CPrmCtrl;

// Rules between parameters that single parameter definitions cannot express, read from the
// "param_special_func" section, and the check that runs them after every write of the map. The
// one rule the instrument needs keeps the arpeggio switch exclusive between parts unless the
// parts agree on a second parameter; it corrects the map's current image in place and queues
// the corrected addresses, and never sends MIDI.
class CSpecialPrmInfo {
public:
    // A part's arpeggio switch (bit 1 of list A) may stay on in several parts only while their
    // list B values are equal.
    static constexpr int32_t kArpeggioExclusive = 100;

    CSpecialPrmInfo() = default;
    virtual ~CSpecialPrmInfo();

    CSpecialPrmInfo(const CSpecialPrmInfo&) = delete;
    CSpecialPrmInfo& operator=(const CSpecialPrmInfo&) = delete;

    void InitSet(CMidiFormat* format, CPrmCtrl* map);
    // 1 whenever the file opens, with or without rules; 0 when it cannot be opened.
    int MakeList(const QString& path);
    void DeleteList();

    // Runs the rule of the written parameter; 1 when it corrected something, 0 otherwise.
    int CheckSpParam(int type, const uint8_t* address, int length);
    // The first rule that lists the parameter, looking through list A before list B of each
    // rule, with the list and part of the hit; -1 when no rule lists it.
    int FindSpParam(int type, const uint8_t* address, int length, bool& inListB, int& repeat) const;

    int GetSpecialPrmNum() const { return int(m_rules.size()); }
    // Rule n, or null.
    const SPECIAL_PRM_DATA* GetSpecialPrmData(int n) const;

private:
    static int readRule(CIniFileJob& ini, const QString& section, SPECIAL_PRM_DATA& rule);
    int checkArpeggio(const SPECIAL_PRM_DATA& rule, bool inListB, int k);
    // The first byte of the parameter's value in the map's current image, or null.
    uint8_t* valueOf(const PRM_ADDRESS& parameter) const;
    void queue(const PRM_ADDRESS& parameter);

    CMidiFormat* m_pMidiFormat = nullptr;
    CPrmCtrl* m_pPrmCtrl = nullptr;
    QString m_path;
    QList<SPECIAL_PRM_DATA> m_rules;
};
