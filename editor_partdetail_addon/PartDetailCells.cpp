/*
 * Holds the cell table of the seven part-detail pages, in the order of the form's tabs. Each page
 * is a run of cells from index 0 that ends with an end cell. A cell's index fixes its grid place,
 * column index % 8 and row index / 8, while its kind, caption and address text decide what the
 * form builds there. Addresses go unchanged to the controls' setNamedAddress, and every table id
 * here is 0.
 */
#include "PartDetailCells.h"

namespace PartDetailCells {

namespace {
// Places after a page's end cell are left zero, which would read as a bank label, so every page
// needs its end cell before them.
constexpr Cell end{kEndOfPage, nullptr, nullptr, 0};
// Takes a grid place and builds nothing: on the General page it leaves column 2 blank so that Rcv
// Channel starts at column 3, and on the filter page it puts the envelope's Attack Time at index
// 4, x0 = 304.
constexpr Cell empty{kEmpty, nullptr, nullptr, 0};
} // namespace

// The receive page is the longest: sixteen switches fill two rows of eight, the dummy button takes
// index 16 at the start of a third row, and its end cell is index 17, inside the 24 places.
const Cell kPages[kPageCount][kCellsPerPage] = {
    // General
    {
        {kBankLabel, "Bank", nullptr, 0},
        {kVoiceLabel, "Voice Name", nullptr, 0},
        empty,
        {kValue, "Rcv Channel", "FEkMixPart/kPartRcvCh", 0},
        {kValue, "Part Mode", "FEkMixPart/kPartPartMode", 0},
        {kValue, "Output Sel", "FEkMixPart/kPartOutputSel", 0},
        {kSwitch, "Voice EL Pan", "FEkMixPart/kPartVoicePanSw", 0},
        {kValue, "Dry Level", "FEkMixPart/kPartDryLevel", 0},
        end,
    },
    // Note and velocity
    {
        {kNoteValue, "NoteLimit Low", "FEkMixPart/kPartNoteLmtLo", 0},
        {kNoteValue, "NoteLimit High", "FEkMixPart/kPartNoteLmtHi", 0},
        {kValue, "Vel Limit Low", "FEkMixPart/kPartVeloLmtLo", 0},
        {kValue, "Vel Limit High", "FEkMixPart/kPartVeloLmtHi", 0},
        {kValue, "Vel Sns Depth", "FEkMixPart/kPartVeloSnsDepth", 0},
        {kValue, "Vel Sns Offset", "FEkMixPart/kPartVeloSnsOfst", 0},
        end,
    },
    // Pitch
    {
        {kValue, "Detune(Hz)", "FEkMixPart/kPartDetune", 0},
        {kValue, "NoteShift", "FEkMixPart/kPartNoteShift", 0},
        {kValue, "PB Rng Upper", "FEkMixPart/kPartPBRngUp", 0},
        {kValue, "PB Rng Lower", "FEkMixPart/kPartPBRngLo", 0},
        {kSwitch, "Portamnt SW", "FEkMixPart/kPartPortamentoSw", 0},
        {kValue, "PortamntTime", "FEkMixPart/kPartPortamentoTime", 0},
        {kValue, "PortamntMode", "FEkMixPart/kPartPortamentoMode", 0},
        end,
    },
    // Amplitude envelope
    {
        {kValue, "Attack Time", "FEkMixPart/kPartAEGAttackTime", 0},
        {kValue, "Decay Time", "FEkMixPart/kPartAEGDecay2Time", 0},
        {kValue, "Sustain Level", "FEkMixPart/kPartAEGDecay2Lvl", 0},
        {kValue, "Release Time", "FEkMixPart/kPartAEGReleaseTime", 0},
        end,
    },
    // Filter and its envelope
    {
        {kValue, "Cutoff", "FEkMixPart/kPartCutoff", 0},
        {kValue, "Resonance", "FEkMixPart/kPartResonance", 0},
        {kValue, "Depth", "FEkMixPart/kPartFEGDepth", 0},
        empty,
        {kValue, "Attack Time", "FEkMixPart/kPartFEGAttackTime", 0},
        {kValue, "Decay Time", "FEkMixPart/kPartFEGDecay2Time", 0},
        {kValue, "Sustain Level", "FEkMixPart/kPartFEGDecay2Lvl", 0},
        {kValue, "Release Time", "FEkMixPart/kPartFEGReleaseTime", 0},
        end,
    },
    // Part EQ
    {
        {kValue, "Low Freq(Hz)", "FEkMixPart/kPartEQLoFreq", 0},
        {kValue, "Low Gain", "FEkMixPart/kPartEQLoGain", 0},
        {kValue, "High Freq(Hz)", "FEkMixPart/kPartEQHiFreq", 0},
        {kValue, "High Gain", "FEkMixPart/kPartEQHiGain", 0},
        {kValue, "Mid Freq(Hz)", "FEkMixPart/kPartEQMidFreq", 0},
        {kValue, "Mid Gain", "FEkMixPart/kPartEQMidGain", 0},
        {kValue, "Mid Resonance", "FEkMixPart/kPartEQResonance", 0},
        end,
    },
    // Receive switches
    {
        {kSwitch, "Arpeggio SW", "FEkEditorSwitches/kPartArpeggioSw", 0},
        {kSwitch, "Control Chng", "FEkEditorSwitches/kPartControlSw", 0},
        {kSwitch, "Bank Select", "FEkEditorSwitches/kPartBankSw", 0},
        {kSwitch, "ProgramChng", "FEkEditorSwitches/kPartProgramSw", 0},
        {kSwitch, "After Touch", "FEkEditorSwitches/kPartAfterTouchSw", 0},
        {kSwitch, "Pitch Bend", "FEkEditorSwitches/kPartPitchBendSw", 0},
        {kSwitch, "Vol / Exp", "FEkEditorSwitches/kPartVolSw", 0},
        {kSwitch, "Pan", "FEkEditorSwitches/kPartPanSw", 0},
        {kSwitch, "Sustn/Sostnt", "FEkEditorSwitches/kPartSustnSw", 0},
        {kSwitch, "Mod Wheel", "FEkEditorSwitches/kPartModSw", 0},
        {kSwitch, "Foot Ctrl1", "FEkEditorSwitches/kPartFootCtrl1Sw", 0},
        {kSwitch, "Foot Ctrl2", "FEkEditorSwitches/kPartFootCtrl2Sw", 0},
        {kSwitch, "Foot Switch", "FEkEditorSwitches/kPartFootSwitchSw", 0},
        {kSwitch, "Breath Ctrl", "FEkEditorSwitches/kPartBreathSw", 0},
        {kSwitch, "Assign Knob1", "FEkEditorSwitches/kPartAssign1Sw", 0},
        {kSwitch, "Assign Knob2", "FEkEditorSwitches/kPartAssign2Sw", 0},
        {kDummyButton, nullptr, nullptr, 0},
        end,
    },
};

} // namespace PartDetailCells
