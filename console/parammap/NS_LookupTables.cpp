/*
 * Names the instrument's parameters by address for lookup by symbol. Each valentry table lists,
 * for one area, rows built by valrow from a symbol, a 16-bit block value and a decimal offset, and
 * ends in kValEnd. The tables stay inside an anonymous namespace and reach other code only through
 * elements, which pairs each with its own name. Common, reverb, chorus and EQ rows carry both the
 * high and mid address bytes. Part rows carry only the high byte, and the editor's switch rows
 * carry virtual element numbers instead.
 */
#include "NS_LookupTables.h"

#include "InstrumentFacts.h"

namespace NS_LookupTables {
namespace {

// High byte 0x36, mid byte 0x00. Offsets here are decimal while InstrumentFacts writes them in
// hexadecimal. kCommInsertPartSw at 77 is 0x4D, kInsertSlotFirst, so it is the first of the four
// insertion-effect slots 0x4D..0x50, which hold a part number or 127 for none.
constexpr uint16_t kCommonBlock = 0x3600;
// High byte only: the mid byte is the part.
constexpr uint16_t kPartBlock = InstrumentFacts::kPartBlock;
// Element numbers 1 and 2 of InstrumentFacts, placed in the column that holds a block value in the
// other tables. They name no memory, so a row built from them does not say where in the instrument
// a value lies.
constexpr uint16_t kPartStatus = InstrumentFacts::kPartStatusElement;
// In the part-switch rows the offset is a bit number, with eight bits to a byte from offset 0x1F
// of the part block. Bit 1 (kPartArpeggioSw, the switch the arpeggio rule keeps exclusive) lies in
// byte 0x1F, and bit 13 (kPartModSw) in byte 0x20, since 13 / 8 = 1. The rows are not in bit
// order: kPartFootCtrl1Sw is 18 while kPartFootCtrl2Sw is 16.
constexpr uint16_t kPartSwitch = InstrumentFacts::kPartSwitchElement;

// Offsets rise but skip numbers (10, 11, 13 to 16, 31, 33 and more), so a row's offset cannot be
// worked out from its place in the table.
const valentry kCommon[] = {
    valrow("kCommMasterVol", 0x0000, 0), // the master volume lives outside the common block
    valrow("kCommMultiName1", kCommonBlock, 0),
    valrow("kCommMultiName2", kCommonBlock, 1),
    valrow("kCommMultiName3", kCommonBlock, 2),
    valrow("kCommMultiName4", kCommonBlock, 3),
    valrow("kCommMultiName5", kCommonBlock, 4),
    valrow("kCommMultiName6", kCommonBlock, 5),
    valrow("kCommMultiName7", kCommonBlock, 6),
    valrow("kCommMultiName8", kCommonBlock, 7),
    valrow("kCommMultiName9", kCommonBlock, 8),
    valrow("kCommMultiName10", kCommonBlock, 9),
    valrow("kCommMultiCategory", kCommonBlock, 12),
    valrow("kCommARPMIDISw", kCommonBlock, 17),
    valrow("kCommARPMIDICh", kCommonBlock, 18),
    valrow("kCommARPTypeBank", kCommonBlock, 19),
    valrow("kCommARPType", kCommonBlock, 20),
    valrow("kCommARPSw", kCommonBlock, 21),
    valrow("kCommARPHold", kCommonBlock, 22),
    valrow("kCommARPUnitMulti", kCommonBlock, 23),
    valrow("kCommARPNoteLmtLo", kCommonBlock, 24),
    valrow("kCommARPNoteLmtHi", kCommonBlock, 25),
    valrow("kCommARPVeloLmtLo", kCommonBlock, 26),
    valrow("kCommARPVeloLmtHi", kCommonBlock, 27),
    valrow("kCommARPKeyMode", kCommonBlock, 28),
    valrow("kCommARPVeloMode", kCommonBlock, 29),
    valrow("kCommARPVeloRate", kCommonBlock, 30),
    valrow("kCommARPGateRate", kCommonBlock, 32),
    valrow("kCommARPTempo", kCommonBlock, 34),
    valrow("kCommKnobA", kCommonBlock, 46),
    valrow("kCommKnobB", kCommonBlock, 47),
    valrow("kCommEQLoGain", kCommonBlock, 49),
    valrow("kCommEQLoMidGain", kCommonBlock, 50),
    valrow("kCommEQHiMidGain", kCommonBlock, 51),
    valrow("kCommEQHiGain", kCommonBlock, 52),
    valrow("kCommAssign1", kCommonBlock, 53),
    valrow("kCommAssign2", kCommonBlock, 54),
    valrow("kCommAssign1CtrlNo", kCommonBlock, 72),
    valrow("kCommAssign2CtrlNo", kCommonBlock, 73),
    valrow("kCommBCCtrlNo", kCommonBlock, 74),
    valrow("kCommFC2CtrlNo", kCommonBlock, 75),
    valrow("kCommFC1CtrlNo", kCommonBlock, 76),
    valrow("kCommInsertPartSw", kCommonBlock, 77),
    kValEnd,
};

// Mid byte 1. Effect parameters sit two offsets apart from 2, so kRevParam n lies at 2n:
// kRevParam5 at 10 and kRevParam16 at 32. Return and pan follow at 34 and 35.
constexpr uint16_t kReverbBlock = 0x3601;
const valentry kCommonReverb[] = {
    valrow("kRevType", kReverbBlock, 0),
    valrow("kRevParam1", kReverbBlock, 2),
    valrow("kRevParam2", kReverbBlock, 4),
    valrow("kRevParam3", kReverbBlock, 6),
    valrow("kRevParam4", kReverbBlock, 8),
    valrow("kRevParam5", kReverbBlock, 10),
    valrow("kRevParam6", kReverbBlock, 12),
    valrow("kRevParam7", kReverbBlock, 14),
    valrow("kRevParam8", kReverbBlock, 16),
    valrow("kRevParam9", kReverbBlock, 18),
    valrow("kRevParam10", kReverbBlock, 20),
    valrow("kRevParam11", kReverbBlock, 22),
    valrow("kRevParam12", kReverbBlock, 24),
    valrow("kRevParam13", kReverbBlock, 26),
    valrow("kRevParam14", kReverbBlock, 28),
    valrow("kRevParam15", kReverbBlock, 30),
    valrow("kRevParam16", kReverbBlock, 32),
    valrow("kRevReturn", kReverbBlock, 34),
    valrow("kRevPan", kReverbBlock, 35),
    kValEnd,
};

// Same layout as the reverb block with mid byte 2, plus kChoChoToRev at 36 after pan.
constexpr uint16_t kChorusBlock = 0x3602;
const valentry kCommonChorus[] = {
    valrow("kChoType", kChorusBlock, 0),
    valrow("kChoParam1", kChorusBlock, 2),
    valrow("kChoParam2", kChorusBlock, 4),
    valrow("kChoParam3", kChorusBlock, 6),
    valrow("kChoParam4", kChorusBlock, 8),
    valrow("kChoParam5", kChorusBlock, 10),
    valrow("kChoParam6", kChorusBlock, 12),
    valrow("kChoParam7", kChorusBlock, 14),
    valrow("kChoParam8", kChorusBlock, 16),
    valrow("kChoParam9", kChorusBlock, 18),
    valrow("kChoParam10", kChorusBlock, 20),
    valrow("kChoParam11", kChorusBlock, 22),
    valrow("kChoParam12", kChorusBlock, 24),
    valrow("kChoParam13", kChorusBlock, 26),
    valrow("kChoParam14", kChorusBlock, 28),
    valrow("kChoParam15", kChorusBlock, 30),
    valrow("kChoParam16", kChorusBlock, 32),
    valrow("kChoReturn", kChorusBlock, 34),
    valrow("kChoPan", kChorusBlock, 35),
    valrow("kChoChoToRev", kChorusBlock, 36),
    kValEnd,
};

// Mid byte 0x10. Each band takes four offsets from 4 × (band − 1), so band 3 has gain 8, frequency
// 9 and Q 10. Only bands 1 and 5 list a shape, at 3 and 19, so offsets 7, 11 and 15 appear in no
// row.
constexpr uint16_t kEQBlock = 0x3610;
const valentry kCommonEQ[] = {
    valrow("kEQGain1", kEQBlock, 0),
    valrow("kEQFreq1", kEQBlock, 1),
    valrow("kEQQ1", kEQBlock, 2),
    valrow("kEQShape1", kEQBlock, 3),
    valrow("kEQGain2", kEQBlock, 4),
    valrow("kEQFreq2", kEQBlock, 5),
    valrow("kEQQ2", kEQBlock, 6),
    valrow("kEQGain3", kEQBlock, 8),
    valrow("kEQFreq3", kEQBlock, 9),
    valrow("kEQQ3", kEQBlock, 10),
    valrow("kEQGain4", kEQBlock, 12),
    valrow("kEQFreq4", kEQBlock, 13),
    valrow("kEQQ4", kEQBlock, 14),
    valrow("kEQGain5", kEQBlock, 16),
    valrow("kEQFreq5", kEQBlock, 17),
    valrow("kEQQ5", kEQBlock, 18),
    valrow("kEQShape5", kEQBlock, 19),
    kValEnd,
};

// As a 16-bit value kPartBlock is 0x0037, unlike 0x3600 of the common block. Only the high address
// byte is given and the part fills the mid byte, so the part-3 volume at offset 13 lies at 0x37,
// 0x03, 0x0D.
const valentry kMixPart[] = {
    valrow("kPartBankSelMSB", kPartBlock, 0),
    valrow("kPartBankSelLSB", kPartBlock, 1),
    valrow("kPartPrgNo", kPartBlock, 2),
    valrow("kPartRcvCh", kPartBlock, 3),
    valrow("kPartPartMode", kPartBlock, 4),
    valrow("kPartVeloLmtLo", kPartBlock, 5),
    valrow("kPartVeloLmtHi", kPartBlock, 6),
    valrow("kPartNoteLmtLo", kPartBlock, 7),
    valrow("kPartNoteLmtHi", kPartBlock, 8),
    valrow("kPartPBRngUp", kPartBlock, 9),
    valrow("kPartPBRngLo", kPartBlock, 10),
    valrow("kPartVeloSnsDepth", kPartBlock, 11),
    valrow("kPartVeloSnsOfst", kPartBlock, 12),
    valrow("kPartVolume", kPartBlock, 13),
    valrow("kPartPan", kPartBlock, 14),
    valrow("kPartDetune", kPartBlock, 16),
    valrow("kPartRevSend", kPartBlock, 18),
    valrow("kPartChoSend", kPartBlock, 19),
    valrow("kPartDryLevel", kPartBlock, 21),
    valrow("kPartNoteShift", kPartBlock, 22),
    valrow("kPartCutoff", kPartBlock, 23),
    valrow("kPartResonance", kPartBlock, 24),
    valrow("kPartPortamentoSw", kPartBlock, 26),
    valrow("kPartPortamentoTime", kPartBlock, 27),
    valrow("kPartPortamentoMode", kPartBlock, 28),
    valrow("kPartOutputSel", kPartBlock, 30),
    valrow("kPartRcvSw1", kPartBlock, 31),
    valrow("kPartRcvSw2", kPartBlock, 32),
    valrow("kPartRcvSw3", kPartBlock, 33),
    valrow("kPartAEGDecay2Lvl", kPartBlock, 34),
    valrow("kPartAEGAttackTime", kPartBlock, 35),
    valrow("kPartVoicePanSw", kPartBlock, 36),
    valrow("kPartAEGDecay2Time", kPartBlock, 37),
    valrow("kPartAEGReleaseTime", kPartBlock, 38),
    valrow("kPartFEGDecay2Lvl", kPartBlock, 39),
    valrow("kPartFEGAttackTime", kPartBlock, 40),
    valrow("kPartFEGDecay2Time", kPartBlock, 42),
    valrow("kPartFEGReleaseTime", kPartBlock, 43),
    valrow("kPartFEGDepth", kPartBlock, 44),
    valrow("kPartEQLoFreq", kPartBlock, 46),
    valrow("kPartEQLoGain", kPartBlock, 48),
    valrow("kPartEQMidFreq", kPartBlock, 50),
    valrow("kPartEQMidGain", kPartBlock, 52),
    valrow("kPartEQResonance", kPartBlock, 53),
    valrow("kPartEQHiFreq", kPartBlock, 54),
    valrow("kPartEQHiGain", kPartBlock, 56),
    kValEnd,
};

// Mute, solo and insertion effect are part status, the rest part-switch bits: neither exists in
// the instrument's memory, they are the map's virtual addresses.
const valentry kEditorSwitches[] = {
    valrow("kPartMute", kPartStatus, 0),
    valrow("kPartSolo", kPartStatus, 1),
    valrow("kPartInsert", kPartStatus, 2),
    valrow("kPartArpeggioSw", kPartSwitch, 1),
    valrow("kPartControlSw", kPartSwitch, 2),
    valrow("kPartBankSw", kPartSwitch, 3),
    valrow("kPartProgramSw", kPartSwitch, 4),
    valrow("kPartAfterTouchSw", kPartSwitch, 5),
    valrow("kPartPitchBendSw", kPartSwitch, 6),
    valrow("kPartVolSw", kPartSwitch, 8),
    valrow("kPartPanSw", kPartSwitch, 9),
    valrow("kPartSustnSw", kPartSwitch, 11),
    valrow("kPartModSw", kPartSwitch, 13),
    valrow("kPartFootCtrl1Sw", kPartSwitch, 18),
    valrow("kPartFootCtrl2Sw", kPartSwitch, 16),
    valrow("kPartFootSwitchSw", kPartSwitch, 17),
    valrow("kPartBreathSw", kPartSwitch, 19),
    valrow("kPartAssign1Sw", kPartSwitch, 20),
    valrow("kPartAssign2Sw", kPartSwitch, 21),
    kValEnd,
};

} // namespace

// Entries keep the order common, reverb, chorus, EQ, part, editor switches, and each name string
// is the table's own identifier.
const ELEMENT_TABLE elements[kElementCount] = {
    {"kCommon", kCommon},
    {"kCommonReverb", kCommonReverb},
    {"kCommonChorus", kCommonChorus},
    {"kCommonEQ", kCommonEQ},
    {"kMixPart", kMixPart},
    {"kEditorSwitches", kEditorSwitches},
};

} // namespace NS_LookupTables
