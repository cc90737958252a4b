#!/usr/bin/env python3
"""Writes the shipped definition files of the PIREL-VORN editor.

    python3 tools/make_data.py [data folder]

The files go below <data folder>/WQEditor/PIREL-VORN (default: data/ of the repository):
the multi map "MEPIREL-VORN.tpm" and, in "PIREL-VORN(Voice)", the voice map "PIREL-VORN.tpm".
Everything they hold comes from the readable tables of this script; edit the tables and run
the script again instead of editing the files by hand.

The files are written byte for byte as the definition reader expects them: Latin-1, CR LF line
ends, fields split at ',' only. The writer refuses what the reader would misread: a ';', '[' or
']' inside a value, a ',' inside a display text or a name, a blank before '=', a line of 511
bytes or more, a value of 255 characters or more.
"""

import os
import sys

MANUFACTURER = 0x7D  # non-commercial SysEx identifier
MODEL = 0x5C
PARTS = 16

# ---- Writer ----------------------------------------------------------------------------------


class DefinitionFile:
    """Collects the lines of one definition file and checks them against the reader's rules."""

    def __init__(self, title):
        self.lines = []
        for text in title:
            self.comment(text)

    def comment(self, text):
        self.lines.append("; " + text if text else ";")

    def blank(self):
        self.lines.append("")

    def section(self, name, comment=None):
        if any(c in name for c in "[];"):
            raise ValueError("bad section name: " + name)
        if self.lines and self.lines[-1] != "":
            self.blank()
        if comment:
            self.comment(comment)
        self.lines.append("[" + name + "]")

    def item(self, key, value):
        key = str(key)
        value = str(value)
        if not key or key != key.strip() or "=" in key or any(c in key for c in "[];\t"):
            raise ValueError("bad key: %r" % key)
        if any(c in value for c in "[];\t\r\n"):
            raise ValueError("bad value for %s: %r" % (key, value))
        if len(value) >= 255:
            raise ValueError("value too long for %s" % key)
        self.lines.append(key + "=" + value)

    def items(self, pairs):
        for key, value in pairs:
            self.item(key, value)

    def numbered(self, values, size_key="size"):
        """A list: "size" and items "0" to size - 1."""
        values = list(values)
        self.item(size_key, len(values))
        for i, value in enumerate(values):
            self.item(i, value)

    def data(self):
        out = bytearray()
        for line in self.lines:
            raw = line.encode("latin-1") + b"\r\n"
            if len(raw) >= 511:
                raise ValueError("line too long: " + line[:40])
            out += raw
        return bytes(out)


def text_field(text):
    """A display text or a name: split at ',' by the reader, so it may hold none."""
    if "," in text or any(c in text for c in "[];\t"):
        raise ValueError("bad text: %r" % text)
    return text


def hexbytes(*values):
    return "".join("%02X" % v for v in values)


def fields(*values):
    return ",".join(str(v) for v in values)


# ---- MIDI message templates (both maps) ------------------------------------------------------
#
# Every message of the tone generator: F0 7D <kind | device> 5C <count high> <count low>
# <address 3> <data ...> <checksum> F7. The count is the number of data bytes; the checksum covers
# count, address and data. Dumps carry 0x00 at the device position: the receiver accepts the
# device number or 7F there.

TEMPLATES = [
    # section, kind byte, modify flag, header flag
    ("ParamChange", 0x10, 1, 0),
    ("ParamRequest", 0x30, 0, 0),
    ("BulkRequest", 0x20, 0, 1),
    ("BulkDump", 0x00, 0, 1),
]


def write_templates(f):
    f.section("midi_format", "MIDI types: parameter change, request, bulk request and bulk dump templates")
    f.numbered(["0,1,2,3"])
    f.section("midi_format_list")
    f.numbered([t[0] for t in TEMPLATES])
    for name, kind, modify, header in TEMPLATES:
        f.section(name)
        f.items([
            ("midi_type", 0),
            ("midi_format", fields(4, hexbytes(0xF0, MANUFACTURER, kind, MODEL))),
            ("device_num_pos", 2),
            ("byte_count_pos", 4),
            ("adrs_pos", 6),
            ("checksum", "4,0"),
            ("header", header),
            ("adrsLen", 3),
            ("modify_flag", modify),
        ])


# ---- Display and assign styles of the multi map ----------------------------------------------

# Built-in display styles.
NUM = 4        # the value, three places
PLUS1 = 22     # the value + 1 (channels, programs)
OFS64 = 8      # signed offset around 64
TENTH = 6      # tenths
HIDDEN = -1    # not shown (0xFFFF)

# Built-in assign style: the stored byte is the value.
PLAIN = 0

NOTE_NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]


def note_table():
    return [(n, "%s%d" % (NOTE_NAMES[n % 12], n // 12 - 2)) for n in range(128)]


def pan_table():
    rows = [(0, "Random")]
    for v in range(1, 128):
        rows.append((v, "C" if v == 64 else ("L%d" % (64 - v) if v < 64 else "R%d" % (v - 64))))
    return rows


def listed(*texts):
    return list(enumerate(texts))


REVERB_TYPES = ["No Effect", "Hall 1", "Hall 2", "Room 1", "Room 2", "Stage", "Plate"]
CHORUS_TYPES = ["No Effect", "Chorus 1", "Chorus 2", "Celeste", "Flanger", "Symphonic", "Phaser"]

# Text tables: display style 100 + position. Keys are the data form of the value.
DISPLAY_TABLES = [
    ("DispOnOff", 1, listed("Off", "On")),
    ("DispPan", 1, pan_table()),
    ("DispNote", 1, note_table()),
    ("DispRevType", 1, listed(*REVERB_TYPES)),
    ("DispChoType", 1, listed(*CHORUS_TYPES)),
    ("DispRcvCh", 1, [(c, str(c + 1)) for c in range(16)] + [(16, "Off")]),
    ("DispInsertPart", 1, [(p, "Part %d" % (p + 1)) for p in range(16)]
     + [(0x60, "A/D 1"), (0x61, "A/D 2"), (0x7F, "Off")]),
    ("DispPartMode", 1, listed("Normal", "Drum", "Drum S1", "Drum S2")),
    ("DispPortaMode", 1, listed("Fingered", "Fulltime")),
    ("DispOutputSel", 1, listed("Main L&R", "Assign L", "Assign R", "Assign L&R")),
    ("DispArpKeyMode", 1, listed("Sort", "Thru", "Direct", "Sort+Direct", "Thru+Direct")),
    ("DispArpVeloMode", 1, listed("Original", "Thru")),
    ("DispArpUnit", 1, listed("50%", "66%", "75%", "100%", "133%", "150%", "200%")),
    ("DispEQShape", 1, listed("Shelving", "Peaking")),
    ("DispCategory", 1, listed("--", "Piano", "Keyboard", "Organ", "Guitar", "Bass", "Strings",
                              "Brass", "Reed", "Pipe", "Synth Lead", "Synth Pad", "Synth Comp",
                              "Chromatic Perc", "Drums", "Sound FX", "Combination")),
]
TABLE = {name: 100 + i for i, (name, _, _) in enumerate(DISPLAY_TABLES)}

# Table assign styles: 100 + position; each names a data table of MIDI bytes, entry i = data i.
ASSIGN_TABLES = [
    # style name, data minimum, data maximum, data table, entry size, entries
    ("RcvCh", 0, 16, "AsgnRcvCh", 1, list(range(16)) + [0x7F]),
]
ASSIGN = {name: 100 + i for i, (name, _, _, _, _, _) in enumerate(ASSIGN_TABLES)}

# ---- Effect types and their initialisation links ---------------------------------------------
#
# A type change makes the tone generator load the type's own parameter set; the editor follows
# with the names, ranges, styles and values of the new type (without sending them: the
# instrument has set them itself).

# name, minimum, maximum, display style, default of the first type of the family
REVERB_PARAMS = [
    ("Reverb Time", 0x00, 0x45, NUM, 0x1C),
    ("Diffusion", 0x00, 0x0A, NUM, 0x0A),
    ("Initial Delay", 0x00, 0x3F, NUM, 0x0B),
    ("HPF Cutoff", 0x00, 0x34, NUM, 0x04),
    ("LPF Cutoff", 0x22, 0x3C, NUM, 0x33),
    ("Rev Delay", 0x00, 0x3F, NUM, 0x05),
    ("Density", 0x00, 0x04, NUM, 0x03),
    ("Er/Rev Balance", 0x01, 0x7F, OFS64, 0x40),
    ("High Damp", 0x01, 0x0A, NUM, 0x08),
    ("Feedback Level", 0x01, 0x7F, OFS64, 0x40),
    ("Width", 0x00, 0x25, NUM, 0x12),
    ("Height", 0x00, 0x49, NUM, 0x1C),
    ("Depth", 0x00, 0x68, NUM, 0x1F),
    ("Wall Vary", 0x00, 0x1E, NUM, 0x00),
    ("Dry/Wet", 0x01, 0x7F, OFS64, 0x7F),
    ("Reverb Level", 0x00, 0x7F, NUM, 0x64),
]

CHORUS_PARAMS = [
    ("LFO Frequency", 0x00, 0x7F, NUM, 0x0C),
    ("LFO Depth", 0x00, 0x7F, NUM, 0x32),
    ("Feedback Level", 0x01, 0x7F, OFS64, 0x46),
    ("Delay Offset", 0x00, 0x7F, NUM, 0x0A),
    ("EQ Low Frequency", 0x04, 0x28, NUM, 0x0E),
    ("EQ Low Gain", 0x34, 0x4C, OFS64, 0x40),
    ("EQ High Frequency", 0x1C, 0x3A, NUM, 0x32),
    ("EQ High Gain", 0x34, 0x4C, OFS64, 0x40),
    ("Dry/Wet", 0x01, 0x7F, OFS64, 0x7F),
    ("LFO Phase", 0x04, 0x7C, OFS64, 0x40),
    ("Input Mode", 0x00, 0x01, NUM, 0x01),
    ("Delay Time", 0x00, 0x7F, NUM, 0x10),
    ("Stages", 0x00, 0x03, PLUS1, 0x01),
    ("Mix Level", 0x00, 0x7F, NUM, 0x64),
    ("Diffusion", 0x00, 0x0A, NUM, 0x05),
    ("Attack", 0x00, 0x7F, NUM, 0x00),
]

DEFAULT_REVERB_TYPE = 1  # Hall 1
DEFAULT_CHORUS_TYPE = 1  # Chorus 1


def effect_values(params, type_number):
    """Per-parameter (name, minimum, maximum, style, value) of one effect type: "No Effect" (0)
    hides every parameter; the other types share their family's parameters and differ in their
    starting values."""
    if type_number == 0:
        return [("", 0x00, 0x00, HIDDEN, 0x00) for _ in params]
    values = []
    for i, (name, low, high, style, value) in enumerate(params):
        shift = (type_number - 1) * (1 if i % 2 == 0 else -1)
        values.append((name, low, high, style, max(low, min(high, value + shift))))
    return values


# The two links: the effect block's high/mid bytes, its type names and its parameters.
EFFECT_LINKS = [
    ("Rev", 0x01, REVERB_TYPES, REVERB_PARAMS),
    ("Cho", 0x02, CHORUS_TYPES, CHORUS_PARAMS),
]


def write_init_links(f):
    f.section("InitLinkList", "Initialisation links: init-address table, data map")
    f.numbered(["%d,%d" % (i, i) for i in range(len(EFFECT_LINKS))])

    f.section("Init adrs")
    f.numbered(["%sTargets" % prefix for prefix, _, _, _ in EFFECT_LINKS])
    for prefix, mid, _, params in EFFECT_LINKS:
        f.section("%sTargets" % prefix, "MIDI type, OR bytes, AND bytes: parameters 1 to 16 of the effect")
        f.numbered([fields(0, hexbytes(0x36, mid, 2 + 2 * i), "000000") for i in range(len(params))])

    data_sets = []
    for prefix, _, types, _ in EFFECT_LINKS:
        data_sets += ["%sData%d" % (prefix, t) for t in range(len(types))]
    f.section("Init data")
    f.numbered(data_sets)
    for prefix, _, types, params in EFFECT_LINKS:
        for t, type_name in enumerate(types):
            values = effect_values(params, t)
            f.section("%sData%d" % (prefix, t), type_name + ": byte count, minimum, maximum, value, assign style, display style, name")
            f.item("prmSize", fields(len(values), 0))
            f.numbered([fields(1, "%02X" % low, "%02X" % high, "%02X" % value, PLAIN, style, text_field(name))
                        for name, low, high, style, value in values])

    f.section("InitDataMapList")
    f.numbered(["%sTypeMap" % prefix for prefix, _, _, _ in EFFECT_LINKS])
    base = 0
    for prefix, _, types, _ in EFFECT_LINKS:
        f.section("%sTypeMap" % prefix, "type value, data set")
        f.numbered(["%02X,%d" % (t, base + t) for t in range(len(types))])
        base += len(types)


# ---- Multi map blocks ------------------------------------------------------------------------
#
# A row: (low byte, name, minimum, maximum, default, assign style, display style, link).
# Every block is one byte per address; the bytes a block's rows skip are unnamed, hidden fillers,
# so that the image, the parameter lines and a block dump all have one byte per address.


def p(low, name, minimum, maximum, default, disp, assign=PLAIN, link=-1):
    return (low, name, minimum, maximum, default, assign, disp, link)


def onoff(low, name, default=0):
    return p(low, name, 0, 1, default, TABLE["DispOnOff"])


def common_rows():
    initial_name = "Init Multi"
    rows = [p(i, "Name %d" % (i + 1), 0x20, 0x7E, ord(initial_name[i]), NUM) for i in range(10)]
    rows += [
        p(12, "Category", 0x00, 0x10, 0x00, TABLE["DispCategory"]),
        onoff(17, "ARP MIDI Out Switch"),
        p(18, "ARP MIDI Out Channel", 0x00, 0x0F, 0x00, PLUS1),
        p(19, "ARP Type Bank", 0x00, 0x03, 0x00, NUM),
        p(20, "ARP Type", 0x00, 0x7F, 0x00, PLUS1),
        onoff(21, "ARP Switch"),
        onoff(22, "ARP Hold"),
        p(23, "ARP Unit Multiply", 0x00, 0x06, 0x03, TABLE["DispArpUnit"]),
        p(24, "ARP Note Limit Low", 0x00, 0x7F, 0x00, TABLE["DispNote"]),
        p(25, "ARP Note Limit High", 0x00, 0x7F, 0x7F, TABLE["DispNote"]),
        p(26, "ARP Velocity Limit Low", 0x01, 0x7F, 0x01, NUM),
        p(27, "ARP Velocity Limit High", 0x01, 0x7F, 0x7F, NUM),
        p(28, "ARP Key Mode", 0x00, 0x04, 0x00, TABLE["DispArpKeyMode"]),
        p(29, "ARP Velocity Mode", 0x00, 0x01, 0x00, TABLE["DispArpVeloMode"]),
        p(30, "ARP Velocity Rate", 0x00, 0x7F, 0x64, NUM),
        p(32, "ARP Gate Time Rate", 0x00, 0x7F, 0x64, NUM),
        p(34, "ARP Tempo", 0x00, 0x7F, 0x78, NUM),
        p(46, "Knob A", 0x00, 0x7F, 0x40, OFS64),
        p(47, "Knob B", 0x00, 0x7F, 0x40, OFS64),
        p(49, "EQ Low Gain", 0x00, 0x7F, 0x40, OFS64),
        p(50, "EQ Low Mid Gain", 0x00, 0x7F, 0x40, OFS64),
        p(51, "EQ High Mid Gain", 0x00, 0x7F, 0x40, OFS64),
        p(52, "EQ High Gain", 0x00, 0x7F, 0x40, OFS64),
        p(53, "Assign 1", 0x00, 0x7F, 0x40, OFS64),
        p(54, "Assign 2", 0x00, 0x7F, 0x40, OFS64),
        p(72, "Assign 1 Control No", 0x00, 0x5F, 0x10, NUM),
        p(73, "Assign 2 Control No", 0x00, 0x5F, 0x11, NUM),
        p(74, "BC Control No", 0x00, 0x5F, 0x02, NUM),
        p(75, "FC2 Control No", 0x00, 0x5F, 0x0B, NUM),
        p(76, "FC1 Control No", 0x00, 0x5F, 0x04, NUM),
    ]
    # The four insertion-effect slots hold a part number, 127 when empty.
    rows += [p(0x4D + s, "Insertion Part %d" % (s + 1), 0x00, 0x7F, 0x7F, TABLE["DispInsertPart"]) for s in range(4)]
    return rows


def effect_rows(label, type_table, default_type, params, link, extra):
    rows = [p(0, label + " Type", 0x00, len(DISPLAY_TABLES[type_table - 100][2]) - 1, default_type, type_table, link=link)]
    for i, (name, low, high, style, value) in enumerate(effect_values(params, default_type)):
        rows.append(p(2 + 2 * i, name, low, high, value, style))
    rows += [
        p(34, label + " Return", 0x00, 0x7F, 0x40, NUM),
        p(35, label + " Pan", 0x01, 0x7F, 0x40, TABLE["DispPan"]),
    ]
    return rows + extra


def eq_rows():
    rows = []
    frequencies = [(0x04, 0x28, 0x0E), (0x0E, 0x36, 0x1C), (0x0E, 0x36, 0x28), (0x0E, 0x36, 0x30), (0x1C, 0x3A, 0x36)]
    for band in range(5):
        base = band * 4
        low, high, default = frequencies[band]
        rows += [
            p(base, "EQ Gain %d" % (band + 1), 0x34, 0x4C, 0x40, OFS64),
            p(base + 1, "EQ Frequency %d" % (band + 1), low, high, default, NUM),
            p(base + 2, "EQ Q %d" % (band + 1), 0x01, 0x78, 0x07, TENTH),
        ]
        if band in (0, 4):
            rows.append(p(base + 3, "EQ Shape %d" % (band + 1), 0x00, 0x01, 0x00, TABLE["DispEQShape"]))
    return rows


def part_rows():
    return [
        p(0, "Bank Select MSB", 0x00, 0x7F, 0x00, NUM),
        p(1, "Bank Select LSB", 0x00, 0x7F, 0x00, NUM),
        p(2, "Program Number", 0x00, 0x7F, 0x00, PLUS1),
        p(3, "Receive Channel", 0x00, 0x7F, 0x00, TABLE["DispRcvCh"], assign=ASSIGN["RcvCh"]),
        p(4, "Part Mode", 0x00, 0x03, 0x00, TABLE["DispPartMode"]),
        p(5, "Velocity Limit Low", 0x01, 0x7F, 0x01, NUM),
        p(6, "Velocity Limit High", 0x01, 0x7F, 0x7F, NUM),
        p(7, "Note Limit Low", 0x00, 0x7F, 0x00, TABLE["DispNote"]),
        p(8, "Note Limit High", 0x00, 0x7F, 0x7F, TABLE["DispNote"]),
        p(9, "Pitch Bend Range Upper", 0x10, 0x58, 0x42, OFS64),
        p(10, "Pitch Bend Range Lower", 0x10, 0x58, 0x3E, OFS64),
        p(11, "Velocity Sens Depth", 0x00, 0x7F, 0x40, NUM),
        p(12, "Velocity Sens Offset", 0x00, 0x7F, 0x40, NUM),
        p(13, "Volume", 0x00, 0x7F, 0x64, NUM),
        p(14, "Pan", 0x00, 0x7F, 0x40, TABLE["DispPan"]),
        p(16, "Detune", 0x0E, 0x72, 0x40, OFS64),
        p(18, "Reverb Send", 0x00, 0x7F, 0x28, NUM),
        p(19, "Chorus Send", 0x00, 0x7F, 0x00, NUM),
        p(21, "Dry Level", 0x00, 0x7F, 0x7F, NUM),
        p(22, "Note Shift", 0x28, 0x58, 0x40, OFS64),
        p(23, "Cutoff", 0x00, 0x7F, 0x40, OFS64),
        p(24, "Resonance", 0x00, 0x7F, 0x40, OFS64),
        onoff(26, "Portamento Switch"),
        p(27, "Portamento Time", 0x00, 0x7F, 0x00, NUM),
        p(28, "Portamento Mode", 0x00, 0x01, 0x00, TABLE["DispPortaMode"]),
        p(30, "Output Select", 0x00, 0x03, 0x00, TABLE["DispOutputSel"]),
        # Receive switches, eight to a byte (the editor's part switches): bit 1 of the first is
        # the arpeggio switch; every receive switch starts on, the arpeggio off.
        p(0x1F, "Receive Switch 1", 0x00, 0x7F, 0x7C, NUM),
        p(0x20, "Receive Switch 2", 0x00, 0x7F, 0x2B, NUM),
        p(0x21, "Receive Switch 3", 0x00, 0x7F, 0x3F, NUM),
        p(34, "AEG Decay 2 Level", 0x00, 0x7F, 0x40, OFS64),
        p(35, "AEG Attack Time", 0x00, 0x7F, 0x40, OFS64),
        onoff(36, "Voice Pan Switch", 1),
        p(37, "AEG Decay 2 Time", 0x00, 0x7F, 0x40, OFS64),
        p(38, "AEG Release Time", 0x00, 0x7F, 0x40, OFS64),
        p(39, "FEG Decay 2 Level", 0x00, 0x7F, 0x40, OFS64),
        p(40, "FEG Attack Time", 0x00, 0x7F, 0x40, OFS64),
        p(42, "FEG Decay 2 Time", 0x00, 0x7F, 0x40, OFS64),
        p(43, "FEG Release Time", 0x00, 0x7F, 0x40, OFS64),
        p(44, "FEG Depth", 0x00, 0x7F, 0x40, OFS64),
        p(46, "EQ Low Frequency", 0x04, 0x28, 0x0E, NUM),
        p(48, "EQ Low Gain", 0x34, 0x4C, 0x40, OFS64),
        p(50, "EQ Mid Frequency", 0x0E, 0x36, 0x1C, NUM),
        p(52, "EQ Mid Gain", 0x34, 0x4C, 0x40, OFS64),
        p(53, "EQ Mid Resonance", 0x0A, 0x78, 0x0A, TENTH),
        p(54, "EQ High Frequency", 0x1C, 0x3A, 0x36, NUM),
        p(56, "EQ High Gain", 0x34, 0x4C, 0x40, OFS64),
    ]


class Block:
    """One block: its section, display name, address (high, mid) and rows; `parts` > 1 makes the
    middle byte run over the parts."""

    def __init__(self, section, name, high, mid, rows, parts=1):
        self.section = section
        self.name = name
        self.high = high
        self.mid = mid
        self.parts = parts
        by_low = {row[0]: row for row in rows}
        if len(by_low) != len(rows):
            raise ValueError(section + ": two rows at one address")
        self.rows = [by_low.get(low, p(low, "", 0x00, 0x7F, 0x00, HIDDEN)) for low in range(max(by_low) + 1)]

    @property
    def lines(self):
        return len(self.rows)

    @property
    def image_size(self):
        return self.lines * self.parts

    def address(self, low=0, part=0):
        return hexbytes(self.high, self.mid + part, low)


MULTI_BLOCKS = [
    Block("blkSystem", "System", 0x00, 0x00, [p(0, "Master Volume", 0x00, 0x7F, 0x7F, NUM)]),
    Block("blkCommon", "Common", 0x36, 0x00, common_rows()),
    Block("blkReverb", "Reverb", 0x36, 0x01,
          effect_rows("Reverb", TABLE["DispRevType"], DEFAULT_REVERB_TYPE, REVERB_PARAMS, 0, [])),
    Block("blkChorus", "Chorus", 0x36, 0x02,
          effect_rows("Chorus", TABLE["DispChoType"], DEFAULT_CHORUS_TYPE, CHORUS_PARAMS, 1,
                      [p(36, "Chorus To Reverb", 0x00, 0x7F, 0x00, NUM)])),
    Block("blkEQ", "Master EQ", 0x36, 0x10, eq_rows()),
    Block("blkPart", "Part", 0x37, 0x00, part_rows(), PARTS),
]


def write_blocks(f, blocks):
    f.section("block_list")
    f.numbered([b.section for b in blocks])
    for b in blocks:
        f.section(b.section, "address, range, offset, size, minimum, maximum, default, assign style, display style, link, name")
        last = b.address(b.lines - 1, b.parts - 1)
        if b.parts > 1:
            # The middle byte is the part; a part's bytes lie one block-line count apart.
            info = fields(b.address(), last, b.address(), hexbytes(b.high, b.parts - 1, 0), b.lines)
        else:
            info = fields(b.address(), last, b.address(), b.address(), 0)
        f.items([
            ("MemSize", b.image_size),
            ("midi", 0),
            ("adrsInfoSize", 1),
            ("info0", info),
            ("Name", text_field(b.name)),
            ("BlkPrmSize", b.lines),
        ])
        f.numbered([fields(b.address(low), 0, low, 1, "%02X" % minimum, "%02X" % maximum, "%02X" % default,
                           assign, disp, link, text_field(name))
                    for low, name, minimum, maximum, default, assign, disp, link in b.rows])


def write_solo_mute(f):
    f.section("solo_mute_info", "The parts' volumes: silenced while other parts are soloed or the part is muted")
    f.items([("solo_mode", 1), ("mute_mode", 1), ("midi_format", 0)])
    f.numbered([hexbytes(0x37, part, 0x0D) for part in range(PARTS)])


def write_display_styles(f):
    f.section("DispStyleList", "Display tables: style 100 + position")
    f.numbered([name for name, _, _ in DISPLAY_TABLES])
    for name, width, entries in DISPLAY_TABLES:
        f.section(name)
        f.item("szPrm", width)
        f.numbered(["%0*X,%s" % (2 * width, key, text_field(text)) for key, text in entries])


def write_assign_styles(f):
    f.section("AssignStyleList", "Table assign styles (100 + position): data minimum, data maximum, data table")
    f.numbered([fields(low, high, i) for i, (_, low, high, _, _, _) in enumerate(ASSIGN_TABLES)])
    f.section("AssignStyleDataList")
    f.numbered([table for _, _, _, table, _, _ in ASSIGN_TABLES])
    for _, _, _, table, width, entries in ASSIGN_TABLES:
        f.section(table, "MIDI bytes of data 0, 1, ...")
        f.item("prmSize", width)
        f.numbered(["%0*X" % (2 * width, e) for e in entries])


def write_special_rules(f):
    f.section("param_special_func", "The arpeggio stays in one part unless the parts share the receive channel")
    f.numbered(["ArpExclusive"])
    f.section("ArpExclusive")
    f.items([("func_type", 100), ("repeat_cnt", PARTS), ("repeat_address", "000100,000100")])
    f.numbered([fields(0, hexbytes(0x37, 0, 0x1F), 0, hexbytes(0x37, 0, 0x03))], size_key="param_size")


def write_voice_memory(f, categories, templates):
    """categories: (section, settings, blocks); templates: (name, entries)."""
    f.section("voice_memory_category")
    f.numbered([c[0] for c in categories])
    for section, settings, blocks in categories:
        f.section(section)
        f.items(settings)
        f.numbered([fields(0, address) for address in blocks])
    f.section("voice_memory_template")
    f.numbered([t[0] for t in templates])
    for name, entries in templates:
        f.section(name, "MIDI type, first address, last address, repeat low, repeat high, address step")
        f.numbered([fields(0, *entry) for entry in entries])


def template_entries(blocks):
    entries = []
    for b in blocks:
        if b.parts > 1:
            entries.append((b.address(), b.address(b.lines - 1, b.parts - 1), b.address(),
                            hexbytes(b.high, b.parts - 1, 0), 1))
        else:
            entries.append((b.address(), b.address(b.lines - 1), b.address(), b.address(), 1))
    return entries


def write_bulk_minimal(f):
    """The bulk sections without transfers of their own yet."""
    for section in ("header", "hooter"):
        f.section(section)
        f.numbered([])
    f.section("bulk_req_list")
    f.items([("time_out", 3000), ("ReqWaitTime", 20)])
    f.numbered([])
    for section in ("bulk_out_list", "bulk_out_item_list", "bulk_out_current_list", "EditBuffSelPrmChngList"):
        f.section(section)
        f.numbered([])


def multi_file():
    f = DefinitionFile([
        "PIREL-VORN multi: common settings, effects and the 16 parts.",
        "Written by tools/make_data.py: edit the tables there and run it again.",
    ])
    f.section("LibHdrTplList", "Library list columns: name flag, address length, type, address, second address, count, display style, caption")
    f.numbered(["MultiList"])
    f.section("MultiList")
    f.numbered([fields(1, 3, 0, "360000", "360000", 10, 0, "Name")])
    write_templates(f)
    f.section("common_info")
    f.item("edit_mode", 0)
    write_blocks(f, MULTI_BLOCKS)
    write_solo_mute(f)
    write_init_links(f)
    f.section("bank_block_adrs_list", "The blocks of one stored multi, in dump order")
    f.numbered(["MultiBank"])
    f.section("MultiBank")
    bank = []
    for b in MULTI_BLOCKS:
        bank += [fields(0, b.address(0, part)) for part in range(b.parts)]
    f.numbered(bank)
    write_voice_memory(f, [
        ("CateMulti", [
            ("current", 0), ("name", "Multi"), ("voice_name_adrs", "0,360000,10,0"),
            ("voice_cate_adrs", "0,360000,0,0"), ("voice_num", 1), ("template", 0), ("edit", 0),
        ], [b.address() for b in MULTI_BLOCKS]),
    ], [("MultiTemplate", template_entries(MULTI_BLOCKS))])
    write_bulk_minimal(f)
    write_display_styles(f)
    write_assign_styles(f)
    write_special_rules(f)
    return f


# ---- Voice map -------------------------------------------------------------------------------
#
# The common block of a normal voice: its name and categories (40 70 00) and its volume
# (40 00 01). Only the built-in assign styles exist here; table display styles come from the
# multi map.

VOICE_BLOCKS = [
    Block("blkVoiceName", "Voice Name", 0x40, 0x70,
          [p(i, "Voice Name %d" % (i + 1), 0x20, 0x7E, ord("Init Voice"[i]), NUM) for i in range(10)]
          + [p(0x0C, "Main Category", 0x00, 0x10, 0x00, TABLE["DispCategory"]),
             p(0x0D, "Sub Category", 0x00, 0x7F, 0x00, NUM)]),
    Block("blkVoiceCommon", "Voice Common", 0x40, 0x00, [p(0x01, "Voice Volume", 0x00, 0x7F, 0x64, NUM)]),
]

USER_VOICES = 128


def voice_file():
    f = DefinitionFile([
        "PIREL-VORN voices: the voice edit buffer and the user voice bank.",
        "Written by tools/make_data.py: edit the tables there and run it again.",
    ])
    f.section("LibHdrTplList", "Library list columns: name flag, address length, type, address, second address, count, display style, caption")
    f.numbered(["VoiceList"])
    f.section("VoiceList")
    f.numbered([
        fields(1, 3, 0, "407000", "407000", 10, 0, "Name"),
        fields(0, 0, 0, "00", "00", 1, PLUS1, "No."),
        fields(0, 3, 0, "40700C", "000000", 1, TABLE["DispCategory"], "Category"),
    ])
    write_templates(f)
    f.section("common_info")
    f.item("edit_mode", 0)
    f.section("voice_name_info", "Names are padded with blanks")
    f.item("terminator", "20")
    write_blocks(f, VOICE_BLOCKS)
    f.section("InitLinkList")
    f.numbered([])
    for section in ("Init adrs", "Init data", "InitDataMapList"):
        f.section(section)
        f.numbered([])
    f.section("bank_block_adrs_list", "The blocks of one stored voice, in dump order")
    f.numbered(["VoiceBank"])
    f.section("VoiceBank")
    f.numbered([fields(0, b.address()) for b in VOICE_BLOCKS])
    blocks = [b.address() for b in VOICE_BLOCKS]
    write_voice_memory(f, [
        ("CateEdit", [
            ("current", 1), ("name", "Edit Buffer"), ("voice_name_adrs", "0,407000,10,0"),
            ("voice_cate_adrs", "0,7F0000,0,0"), ("voice_num", 1), ("template", 0), ("edit", 0),
        ], blocks),
        ("CateUser", [
            ("current", 0), ("name", "User"), ("voice_name_adrs", "0,407000,10,0"),
            ("voice_cate_adrs", "0,200000,0,0"), ("voice_num", USER_VOICES), ("template", 0), ("edit", 1),
        ], blocks),
    ], [("VoiceTemplate", template_entries(VOICE_BLOCKS))])
    write_bulk_minimal(f)
    return f


# ---- Main ------------------------------------------------------------------------------------

def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    data = argv[1] if len(argv) > 1 else os.path.join(root, "data")
    folder = os.path.join(data, "WQEditor", "PIREL-VORN")
    outputs = [
        (os.path.join(folder, "MEPIREL-VORN.tpm"), multi_file()),
        (os.path.join(folder, "PIREL-VORN(Voice)", "PIREL-VORN.tpm"), voice_file()),
    ]
    for path, definition in outputs:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(definition.data())
        print(os.path.relpath(path, os.getcwd()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
