#include "NS_LookupTables.h"

namespace NS_LookupTables {
namespace {

// Every member of these tables is one byte wide.
constexpr valentry row(const char* name, uint16_t highMid, uint8_t low)
{
    return valentry{name, highMid, 0, low, 1, {0, 0, 0}};
}

constexpr valentry kEnd{nullptr, 0xFFFF, 0xFF, 0xFF, 0xFF, {0xFF, 0xFF, 0xFF}};

constexpr uint16_t kCommonBlock = 0x3600;
constexpr uint16_t kPartBlock = 0x0037; // high byte only: the mid byte is the part
constexpr uint16_t kPartStatus = 0x0001;
constexpr uint16_t kPartSwitch = 0x0002;

const valentry kCommon[] = {
    row("kCommMasterVol", 0x0000, 0), // the master volume lives outside the common block
    row("kCommMultiName1", kCommonBlock, 0),
    row("kCommMultiName2", kCommonBlock, 1),
    row("kCommMultiName3", kCommonBlock, 2),
    row("kCommMultiName4", kCommonBlock, 3),
    row("kCommMultiName5", kCommonBlock, 4),
    row("kCommMultiName6", kCommonBlock, 5),
    row("kCommMultiName7", kCommonBlock, 6),
    row("kCommMultiName8", kCommonBlock, 7),
    row("kCommMultiName9", kCommonBlock, 8),
    row("kCommMultiName10", kCommonBlock, 9),
    row("kCommMultiCategory", kCommonBlock, 12),
    row("kCommARPMIDISw", kCommonBlock, 17),
    row("kCommARPMIDICh", kCommonBlock, 18),
    row("kCommARPTypeBank", kCommonBlock, 19),
    row("kCommARPType", kCommonBlock, 20),
    row("kCommARPSw", kCommonBlock, 21),
    row("kCommARPHold", kCommonBlock, 22),
    row("kCommARPUnitMulti", kCommonBlock, 23),
    row("kCommARPNoteLmtLo", kCommonBlock, 24),
    row("kCommARPNoteLmtHi", kCommonBlock, 25),
    row("kCommARPVeloLmtLo", kCommonBlock, 26),
    row("kCommARPVeloLmtHi", kCommonBlock, 27),
    row("kCommARPKeyMode", kCommonBlock, 28),
    row("kCommARPVeloMode", kCommonBlock, 29),
    row("kCommARPVeloRate", kCommonBlock, 30),
    row("kCommARPGateRate", kCommonBlock, 32),
    row("kCommARPTempo", kCommonBlock, 34),
    row("kCommKnobA", kCommonBlock, 46),
    row("kCommKnobB", kCommonBlock, 47),
    row("kCommEQLoGain", kCommonBlock, 49),
    row("kCommEQLoMidGain", kCommonBlock, 50),
    row("kCommEQHiMidGain", kCommonBlock, 51),
    row("kCommEQHiGain", kCommonBlock, 52),
    row("kCommAssign1", kCommonBlock, 53),
    row("kCommAssign2", kCommonBlock, 54),
    row("kCommAssign1CtrlNo", kCommonBlock, 72),
    row("kCommAssign2CtrlNo", kCommonBlock, 73),
    row("kCommBCCtrlNo", kCommonBlock, 74),
    row("kCommFC2CtrlNo", kCommonBlock, 75),
    row("kCommFC1CtrlNo", kCommonBlock, 76),
    row("kCommInsertPartSw", kCommonBlock, 77),
    kEnd,
};

constexpr uint16_t kReverbBlock = 0x3601;
const valentry kCommonReverb[] = {
    row("kRevType", kReverbBlock, 0),
    row("kRevParam1", kReverbBlock, 2),
    row("kRevParam2", kReverbBlock, 4),
    row("kRevParam3", kReverbBlock, 6),
    row("kRevParam4", kReverbBlock, 8),
    row("kRevParam5", kReverbBlock, 10),
    row("kRevParam6", kReverbBlock, 12),
    row("kRevParam7", kReverbBlock, 14),
    row("kRevParam8", kReverbBlock, 16),
    row("kRevParam9", kReverbBlock, 18),
    row("kRevParam10", kReverbBlock, 20),
    row("kRevParam11", kReverbBlock, 22),
    row("kRevParam12", kReverbBlock, 24),
    row("kRevParam13", kReverbBlock, 26),
    row("kRevParam14", kReverbBlock, 28),
    row("kRevParam15", kReverbBlock, 30),
    row("kRevParam16", kReverbBlock, 32),
    row("kRevReturn", kReverbBlock, 34),
    row("kRevPan", kReverbBlock, 35),
    kEnd,
};

constexpr uint16_t kChorusBlock = 0x3602;
const valentry kCommonChorus[] = {
    row("kChoType", kChorusBlock, 0),
    row("kChoParam1", kChorusBlock, 2),
    row("kChoParam2", kChorusBlock, 4),
    row("kChoParam3", kChorusBlock, 6),
    row("kChoParam4", kChorusBlock, 8),
    row("kChoParam5", kChorusBlock, 10),
    row("kChoParam6", kChorusBlock, 12),
    row("kChoParam7", kChorusBlock, 14),
    row("kChoParam8", kChorusBlock, 16),
    row("kChoParam9", kChorusBlock, 18),
    row("kChoParam10", kChorusBlock, 20),
    row("kChoParam11", kChorusBlock, 22),
    row("kChoParam12", kChorusBlock, 24),
    row("kChoParam13", kChorusBlock, 26),
    row("kChoParam14", kChorusBlock, 28),
    row("kChoParam15", kChorusBlock, 30),
    row("kChoParam16", kChorusBlock, 32),
    row("kChoReturn", kChorusBlock, 34),
    row("kChoPan", kChorusBlock, 35),
    row("kChoChoToRev", kChorusBlock, 36),
    kEnd,
};

constexpr uint16_t kEQBlock = 0x3610;
const valentry kCommonEQ[] = {
    row("kEQGain1", kEQBlock, 0),
    row("kEQFreq1", kEQBlock, 1),
    row("kEQQ1", kEQBlock, 2),
    row("kEQShape1", kEQBlock, 3),
    row("kEQGain2", kEQBlock, 4),
    row("kEQFreq2", kEQBlock, 5),
    row("kEQQ2", kEQBlock, 6),
    row("kEQGain3", kEQBlock, 8),
    row("kEQFreq3", kEQBlock, 9),
    row("kEQQ3", kEQBlock, 10),
    row("kEQGain4", kEQBlock, 12),
    row("kEQFreq4", kEQBlock, 13),
    row("kEQQ4", kEQBlock, 14),
    row("kEQGain5", kEQBlock, 16),
    row("kEQFreq5", kEQBlock, 17),
    row("kEQQ5", kEQBlock, 18),
    row("kEQShape5", kEQBlock, 19),
    kEnd,
};

const valentry kMixPart[] = {
    row("kPartBankSelMSB", kPartBlock, 0),
    row("kPartBankSelLSB", kPartBlock, 1),
    row("kPartPrgNo", kPartBlock, 2),
    row("kPartRcvCh", kPartBlock, 3),
    row("kPartPartMode", kPartBlock, 4),
    row("kPartVeloLmtLo", kPartBlock, 5),
    row("kPartVeloLmtHi", kPartBlock, 6),
    row("kPartNoteLmtLo", kPartBlock, 7),
    row("kPartNoteLmtHi", kPartBlock, 8),
    row("kPartPBRngUp", kPartBlock, 9),
    row("kPartPBRngLo", kPartBlock, 10),
    row("kPartVeloSnsDepth", kPartBlock, 11),
    row("kPartVeloSnsOfst", kPartBlock, 12),
    row("kPartVolume", kPartBlock, 13),
    row("kPartPan", kPartBlock, 14),
    row("kPartDetune", kPartBlock, 16),
    row("kPartRevSend", kPartBlock, 18),
    row("kPartChoSend", kPartBlock, 19),
    row("kPartDryLevel", kPartBlock, 21),
    row("kPartNoteShift", kPartBlock, 22),
    row("kPartCutoff", kPartBlock, 23),
    row("kPartResonance", kPartBlock, 24),
    row("kPartPortamentoSw", kPartBlock, 26),
    row("kPartPortamentoTime", kPartBlock, 27),
    row("kPartPortamentoMode", kPartBlock, 28),
    row("kPartOutputSel", kPartBlock, 30),
    row("kPartRcvSw1", kPartBlock, 31),
    row("kPartRcvSw2", kPartBlock, 32),
    row("kPartRcvSw3", kPartBlock, 33),
    row("kPartAEGDecay2Lvl", kPartBlock, 34),
    row("kPartAEGAttackTime", kPartBlock, 35),
    row("kPartVoicePanSw", kPartBlock, 36),
    row("kPartAEGDecay2Time", kPartBlock, 37),
    row("kPartAEGReleaseTime", kPartBlock, 38),
    row("kPartFEGDecay2Lvl", kPartBlock, 39),
    row("kPartFEGAttackTime", kPartBlock, 40),
    row("kPartFEGDecay2Time", kPartBlock, 42),
    row("kPartFEGReleaseTime", kPartBlock, 43),
    row("kPartFEGDepth", kPartBlock, 44),
    row("kPartEQLoFreq", kPartBlock, 46),
    row("kPartEQLoGain", kPartBlock, 48),
    row("kPartEQMidFreq", kPartBlock, 50),
    row("kPartEQMidGain", kPartBlock, 52),
    row("kPartEQResonance", kPartBlock, 53),
    row("kPartEQHiFreq", kPartBlock, 54),
    row("kPartEQHiGain", kPartBlock, 56),
    kEnd,
};

// Mute, solo and insertion effect are part status, the rest part-switch bits: neither exists in
// the instrument's memory, they are the map's virtual addresses.
const valentry kEditorSwitches[] = {
    row("kPartMute", kPartStatus, 0),
    row("kPartSolo", kPartStatus, 1),
    row("kPartInsert", kPartStatus, 2),
    row("kPartArpeggioSw", kPartSwitch, 1),
    row("kPartControlSw", kPartSwitch, 2),
    row("kPartBankSw", kPartSwitch, 3),
    row("kPartProgramSw", kPartSwitch, 4),
    row("kPartAfterTouchSw", kPartSwitch, 5),
    row("kPartPitchBendSw", kPartSwitch, 6),
    row("kPartVolSw", kPartSwitch, 8),
    row("kPartPanSw", kPartSwitch, 9),
    row("kPartSustnSw", kPartSwitch, 11),
    row("kPartModSw", kPartSwitch, 13),
    row("kPartFootCtrl1Sw", kPartSwitch, 18),
    row("kPartFootCtrl2Sw", kPartSwitch, 16),
    row("kPartFootSwitchSw", kPartSwitch, 17),
    row("kPartBreathSw", kPartSwitch, 19),
    row("kPartAssign1Sw", kPartSwitch, 20),
    row("kPartAssign2Sw", kPartSwitch, 21),
    kEnd,
};

} // namespace

const ELEMENT_TABLE elements[kElementCount] = {
    {"kCommon", kCommon},
    {"kCommonReverb", kCommonReverb},
    {"kCommonChorus", kCommonChorus},
    {"kCommonEQ", kCommonEQ},
    {"kMixPart", kMixPart},
    {"kEditorSwitches", kEditorSwitches},
};

} // namespace NS_LookupTables
