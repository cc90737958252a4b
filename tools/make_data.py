#!/usr/bin/env python3
"""Writes the shipped definition files of the PIREL-VORN editor.

    python3 tools/make_data.py [data folder]

The files go below <data folder>/WQEditor/PIREL-VORN (default: data/ of the repository):
the multi map "MEPIREL-VORN.tpm", in "PIREL-VORN(Voice)" the voice map "PIREL-VORN.tpm", and the
voice banks "parts.ini", the preset voices "PIREL-VORNPRESETS", the control surface's definition
"ZK9.tpr" and, in "PlugIn", the sample plug-in board with its voice names. Both maps carry their bulk-dump definitions (requests, framed dumps, the
edit buffer's three kinds; the voice map also the preset request) and the layouts of their library
files; the multi map also says what a program change on a part copies from the selected voice.
Everything they hold comes from the readable tables of this script; edit the tables and run
the script again instead of editing the files by hand.

The files are written byte for byte as the definition reader expects them: Latin-1, CR LF line
ends, fields split at ',' only. The writer refuses what the reader would misread: a ';', '[' or
']' inside a value, a ',' inside a display text or a name, a blank before '=', a line of 511
bytes or more, a value of 255 characters or more; and what the editor would misread: a preset
voice of an unknown category, a string-table bank numbered like a voice-memory category.
"""

import os
import re
import struct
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

# The voice categories: the code a voice's category parameter shows (and with it the voice list's
# "Category" column and the channel strips), the full name the multi's category shows. A
# category's number is its position in both, and the voice list's category mode matches the codes
# in this order.
CATEGORIES = [
    ("--", "--"), ("Ap", "Piano"), ("Kb", "Keyboard"), ("Or", "Organ"), ("Gt", "Guitar"), ("Ba", "Bass"),
    ("St", "Strings"), ("Br", "Brass"), ("Rp", "Reed/Pipe"), ("Ld", "Synth Lead"), ("Pd", "Synth Pad"),
    ("Sc", "Synth Comp"), ("Cp", "Chromatic Perc"), ("Dr", "Drums"), ("Se", "Sound FX"), ("Me", "Musical FX"),
    ("Co", "Combination"),
]


def category_number(code):
    codes = [c for c, _ in CATEGORIES]
    if code not in codes:
        raise ValueError("unknown category code: %r" % code)
    return codes.index(code)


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
    ("DispCategory", 1, listed(*[name for _, name in CATEGORIES])),
    ("DispCategoryCode", 1, listed(*[code for code, _ in CATEGORIES])),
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
        p(12, "Category", 0x00, len(CATEGORIES) - 1, 0x00, TABLE["DispCategory"]),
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

# ---- Plug-in boards --------------------------------------------------------------------------
#
# A board's own parameters (4C 20) live in the multi map: without a board they are one hidden
# block that holds only the board type; the selected board serves its own block of the same
# section name in its place (same size), with its model's native parameters.

BOARD_BLOCK = "blkPluginNative"
BOARD_TYPE_LOW = 0x40


def board_placeholder():
    return Block(BOARD_BLOCK, "Plugin Native", 0x4C, 0x20,
                 [p(BOARD_TYPE_LOW, "Plugin Board Type", 0x00, 0x00, 0x00, NUM)])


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


def range_entry(block, kind=0):
    """A block as one address range: its parts run over the middle byte."""
    return fields(kind, block.address(), block.address(), block.address(0, block.parts - 1))


def bank_addresses(blocks):
    """Every block address of a stored item, in dump order: a block of several parts once per part."""
    return [b.address(0, part) for b in blocks for part in range(b.parts)]


def address_count(blocks):
    return sum(b.parts for b in blocks)


def write_req_list(f, list_section, sections, comment=None):
    f.section(list_section, comment)
    f.items([("time_out", 3000), ("ReqWaitTime", 20)])
    f.numbered(sections)


def write_bulk(f, headers, requests, out_list, out_items, current_items, select_lists=()):
    """headers: (MIDI type, exact, low, high, number position, header number) of the bulk headers,
    whose footers are the same with 0F in place of 0E; requests: (section, name, entries);
    out_list: (name, item numbers); out_items and current_items: (section, header, footer,
    settings, blocks); select_lists: (section, wait time, entries)."""
    f.section("header", "MIDI type, address, low, high, number position, header number")
    f.numbered([fields(*h) for h in headers])
    f.section("hooter")
    f.numbered([fields(h[0], "0F" + h[1][2:], "0F" + h[2][2:], "0F" + h[3][2:], h[4], h[5]) for h in headers])
    write_req_list(f, "bulk_req_list", [r[0] for r in requests], "Request categories: MIDI type, start, low, high, framed")
    for section, name, entries in requests:
        f.section(section)
        f.item("name", text_field(name))
        f.numbered([fields(*e) for e in entries])
    f.section("bulk_out_list", "name, item count, items")
    f.numbered([fields(text_field(name), len(items), *items) for name, items in out_list])
    for list_section, items, with_category in (("bulk_out_item_list", out_items, True),
                                                ("bulk_out_current_list", current_items, False)):
        f.section(list_section)
        f.numbered([item[0] for item in items])
        for section, header, footer, settings, blocks in items:
            f.section(section, "MIDI type, start, low, high of the voice's blocks")
            f.items([("header", fields(0, *header)), ("hooter", fields(0, *footer)),
                     ("blkSize", address_count(blocks))])
            if with_category:
                f.items(settings)
            f.numbered([range_entry(b) for b in blocks])
    f.section("EditBuffSelPrmChngList")
    f.item("mode", 0)
    f.numbered([s[0] for s in select_lists])
    for section, wait, entries in select_lists:
        f.section(section)
        f.item("waitTime", wait)
        f.numbered([fields(*e) for e in entries])


def write_library_layout(f, com, header, voice_header, name_size, banks):
    """banks: (category, voice count, bytes per voice, block list) in category order; every bank
    has its names in the directory and its voices in the voice data, one after the other."""
    directory = sum(count for _, count, _, _ in banks) * name_size
    data = sum(count * size for _, count, size, _ in banks)
    f.section("libraryfile_Com")
    f.items(com + [("fileSize", 16 + directory + data), ("ex_extensions_size", 2), (0, "b7u"), (1, "r2y")])
    f.section("libraryfile_Header")
    f.items([("mem_offset", 0), ("mem_size", 8), ("header", header)])
    f.section("libraryfile_VoiceHeader")
    f.items([("mem_offset", 8), ("mem_size", 8), ("header", voice_header)])
    f.section("libraryfile_Directory", "category, voice count, offset")
    f.items([("mem_offset", 16), ("mem_size", directory), ("directorySize", name_size)])
    slots = []
    offset = 0
    for category, count, _, _ in (banks if name_size else []):
        slots.append(fields(category, count, offset))
        offset += count * name_size
    f.numbered(slots)
    f.section("library_Voice_Data", "voice count, number, offset, bytes per voice, block list")
    f.items([("mem_offset", 16 + directory), ("mem_size", data)])
    entries = []
    offset = 0
    for _, count, size, blocks in banks:
        entries.append(fields(count, 0, offset, size, blocks))
        offset += count * size
    f.numbered(entries)


def write_block_copy_info(f, entries):
    """One entry per voice-memory template: entries are (selects, blocks, memory size, offset,
    update); selects maps "VoiceMSB", "VoiceLSB", "VoicePC" to the part-1 address of the part's
    bank or program parameter; blocks are the template's block addresses."""
    for n, (selects, blocks, size, offset, update) in enumerate(entries):
        f.section("PrmCopyInfo%d" % n, "The blocks of one stored item of this template, and where a part selects it")
        last = hexbytes(0x37, PARTS - 1, 0)
        stride = hexbytes(0, 1, 0)
        for key in ("VoiceMSB", "VoiceLSB", "VoicePC"):
            if key in selects:
                first = selects[key]
                f.item(key, fields(first, first, first[:2] + last[2:4] + first[4:], stride, PARTS))
        f.items([("trigger_size", 1), ("blk_size", len(blocks)), ("trigger0", 0)])
        for b, address in enumerate(blocks):
            f.item(str(b), fields(0, address))
        f.items([("MemoryMaxSize", size), ("MemoryOffsetSize", offset), ("param_update", update)])


MULTI_BLOCKS.append(board_placeholder())

# The multi travels as one framed dump: header, one data set per block address, footer.
MULTI_HEADER = hexbytes(0x0E, 0x00, 0x00)
MULTI_FOOTER = hexbytes(0x0F, 0x00, 0x00)
MULTI_DATA_SETS = 22


def write_multi_bulk(f):
    if address_count(MULTI_BLOCKS) != MULTI_DATA_SETS:
        raise ValueError("the multi dump must carry %d data sets" % MULTI_DATA_SETS)
    frame = (MULTI_HEADER, MULTI_HEADER, MULTI_HEADER)
    footer = (MULTI_FOOTER, MULTI_FOOTER, MULTI_FOOTER)
    write_bulk(f,
               headers=[(0,) + frame + (2, 0)],
               requests=[("ReqMulti", "Multi", [(0,) + frame + (1,)])],
               out_list=[("Multi", [0])],
               out_items=[("ItemMulti", frame, footer, [("LibCateNo", 0)], MULTI_BLOCKS)],
               current_items=[("CurMulti", frame, footer, [], MULTI_BLOCKS)])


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
    f.numbered([fields(0, address) for address in bank_addresses(MULTI_BLOCKS)])
    write_voice_memory(f, [
        ("CateMulti", [
            ("current", 0), ("name", "Multi"), ("voice_name_adrs", "0,360000,10,0"),
            ("voice_cate_adrs", "0,360000,0,0"), ("voice_num", 1), ("template", 0), ("edit", 0),
            ("bulk_out_list", 0),
        ], [b.address() for b in MULTI_BLOCKS]),
    ], [("MultiTemplate", template_entries(MULTI_BLOCKS))])
    write_multi_bulk(f)
    write_library_layout(f, [
        ("file_extension", "c6w"), ("file_filter_w", "PIREL-VORN Tessora files (*.c6w)"),
        ("file_filter_r", "PIREL-VORN Tessora files (*.b7u *.c6w)"),
    ], "PVMULTI1", "MULTIHDR", 0, [(0, 1, sum(b.image_size for b in MULTI_BLOCKS), 0)])
    write_display_styles(f)
    write_assign_styles(f)
    write_special_rules(f)
    write_copy_info(f)
    write_block_copy_info(f, [({}, bank_addresses(MULTI_BLOCKS), 1, 0, 0)])
    return f


# A program change on a part copies these settings of the selected stored voice into the part:
# (voice address, part low byte).
VOICE_TO_PART = [
    (hexbytes(0x40, 0x00, 0x05), 0x09),  # pitch bend range upper
    (hexbytes(0x40, 0x00, 0x06), 0x0A),  # pitch bend range lower
    (hexbytes(0x40, 0x00, 0x08), 0x1A),  # portamento switch
    (hexbytes(0x40, 0x00, 0x09), 0x1B),  # portamento time
    (hexbytes(0x40, 0x00, 0x0B), 0x12),  # reverb send
    (hexbytes(0x40, 0x00, 0x0C), 0x13),  # chorus send
]
STORED_COPY = "Stored"  # banks of the voice memory: their voices' settings are copied
FIXED_COPY = "Fixed"    # banks the editor holds no voices of: nothing to copy


def write_copy_info(f):
    banks = []
    for kind, _, _, table, msb, lsb in VOICE_BANKS:
        stored = kind == 1 and table not in NAME_ONLY_CATEGORIES
        banks.append((msb, lsb, table if stored else -1, STORED_COPY if stored else FIXED_COPY))
    part = next(b for b in MULTI_BLOCKS if b.section == "blkPart")
    defaults = {row[0]: row[4] for row in part.rows}
    if not any((msb, lsb) == (defaults[0], defaults[1]) for msb, lsb, _, _ in banks):
        raise ValueError("a part's default bank must be a listed bank")
    f.section("PrmCopyInfo", "The parts' bank select and program; the banks and what a program change copies")
    f.items([
        ("repeat_cnt", PARTS), ("repeat_address", fields(0, hexbytes(0, 1, 0))),
        ("BankMSB", fields(0, part.address(0))), ("BankLSB", fields(0, part.address(1))),
        ("Trigger", fields(0, part.address(2))),
    ])
    f.numbered([fields("%02X" % msb, "%02X" % lsb, category, name) for msb, lsb, category, name in banks],
               size_key="bank_size")
    for name, pairs in ((STORED_COPY, VOICE_TO_PART), (FIXED_COPY, [])):
        f.section("Info" + name, "voice address, part address (part 1)")
        f.item("repeat_address", fields(hexbytes(0, 0, 0), hexbytes(0, 1, 0)))
        f.numbered([fields(0, source, 0, part.address(low)) for source, low in pairs], size_key="copy_param_size")


# ---- Voice map -------------------------------------------------------------------------------
#
# The voice blocks, by the names the editor's pages use for them: table name, address high byte,
# middle byte (None: the middle byte is the element or drum key), and the members. A member's low
# byte follows the one before it unless it is given after "=" in hexadecimal. Tables with one
# address share a block. The board-native tables (4C 20) are the plug-in boards' own, not listed
# here. Only the built-in assign styles exist in the voice map; its table display styles are the
# multi map's.


def common_effect_tables(kind, short, high, controller_sets):
    """A voice kind's common effect blocks (middle bytes 01 to 04: reverb, chorus, insertion A and
    B; a type and sixteen two-byte parameters each, the system effects with return and pan) and
    its controller block (source, destination and depth per set)."""
    def effect(block, label, middle, extra):
        words = ["k%s%sType=00" % (short, label)]
        words += ["k%s%sParam%d=%02X" % (short, label, n, 2 * n) for n in range(1, 17)]
        words += ["k%s%s%s" % (short, label, name) for name in extra]
        return ("k%sCommon%s" % (kind, block), high, middle, " ".join(words))
    controller = []
    for n in range(controller_sets):
        controller += ["k%sComCtrlSrc%d=%02X" % (short, n + 1, 5 * n), "k%sComCtrlDest%d" % (short, n + 1),
                       "k%sComCtrlDepth%d=%02X" % (short, n + 1, 5 * n + 3)]
    return [
        effect("Reverb", "Rev", 0x01, ["Return=22", "Pan"]),
        effect("Chorus", "Cho", 0x02, ["Return=22", "Pan", "ChoToRev"]),
        effect("InsA", "InsA", 0x03, []),
        effect("InsB", "InsB", 0x04, []),
        ("k%sCommonController" % kind, high, 0x05, " ".join(controller)),
    ]

VOICE_TABLES = [
    ("kNormalCommonExtra", 0x40, 0x70, """
        kNrmComVoiceName1=00 kNrmComVoiceName2 kNrmComVoiceName3 kNrmComVoiceName4
        kNrmComVoiceName5 kNrmComVoiceName6 kNrmComVoiceName7 kNrmComVoiceName8
        kNrmComVoiceName9 kNrmComVoiceName10 kNrmComVoiceMainCategory=0C kNrmComVoiceSubCategory
        kNrmComARPType=14 kNrmComARPSw=16 kNrmComARPHold kNrmComARPUnitMulti
        kNrmComARPNoteLimitLow kNrmComARPNoteLimitHigh kNrmComARPVeloLimitLow
        kNrmComARPVeloLimitHigh kNrmComARPKeyMode kNrmComARPVelMode kNrmComARPChangeTiming
        kNrmComARPQauntVal kNrmComARPQuantStrength kNrmComARPVelRate kNrmComARPGTRate=24
        kNrmComARPSwing=26 kNrmComARPTempo=28 kNrmComARPSF1=2A kNrmComARPSF2=2C kNrmComARPSF3=2E
        kNrmComARPSF4=30 kNrmComARPSF5=32 kNrmComPan=35 kNrmComQEDDecayTime=37
        kNrmComQEDSustainLevel kNrmComQEDFEGAtkTime kNrmComQEDFEGDecayTime
        kNrmComQEDFEGReleaseTime kNrmComQEDFEGDepth=3D kNrmComKnobA kNrmComKnobB
        kNrmComEQLowGain=41 kNrmComEQLowMidGain kNrmComEQHighMidGain kNrmComEQHighGain
        kNrmComAssign1 kNrmComAssign2 kNrmComCutoffFreq kNrmComResonance kNrmComAttackTime
        kNrmComReleaseTime
    """),
    ("kNormalCommon", 0x40, 0x00, """
        kNrmComVolume=01 kNrmComKeyOnAssign kNrmComQEDMonoPoly kNrmComMicroTuningScale
        kNrmComQEDPitchBendUpper kNrmComQEDPitchBendLower kNrmComQEDPortamentoMode
        kNrmComQEDPortamentoSw kNrmComQEDPortamentoTime kNrmComPortamentoMode kNrmComReverbSend
        kNrmComChorusSend kNrmComMicroTuningRoot=0F kNrmComLegatoSlope
        kNrmComInsertionConnectType=40
    """),
    *common_effect_tables("Normal", "Nrm", 0x40, controller_sets=6),
    ("kNormalCommonLFO", 0x40, 0x06, """
        kNrmComLFOPhase=00 kNrmComLFOWave kNrmComLFOSpeed kNrmComLFOTempoSpeed
        kNrmComLFOTempoSync kNrmComLFODelayTime kNrmComLFOFadeInTime kNrmComLFOHoldTime
        kNrmComLFOFadeOutTime kNrmComLFOKeyOnReset kNrmComLFODest1 kNrmComLFODepth1
        kNrmComLFODest2=0D kNrmComLFODepth2 kNrmComLFODest3=10 kNrmComLFODepth3
        kNrmComUserWaveTotalStep=13 kNrmComUserWaveSlope kNrmComUserWaveStepValue1
        kNrmComUserWaveStepValue2 kNrmComUserWaveStepValue3 kNrmComUserWaveStepValue4
        kNrmComUserWaveStepValue5 kNrmComUserWaveStepValue6 kNrmComUserWaveStepValue7
        kNrmComUserWaveStepValue8 kNrmComUserWaveStepValue9 kNrmComUserWaveStepValue10
        kNrmComUserWaveStepValue11 kNrmComUserWaveStepValue12 kNrmComUserWaveStepValue13
        kNrmComUserWaveStepValue14 kNrmComUserWaveStepValue15 kNrmComUserWaveStepValue16
        kNrmComLFORandomSpeedDepth
    """),
    ("kNormalElement", 0x41, None, """
        kNrmElmAssign=00 kNrmElmWaveNumber=03 kNrmElmPan=08 kNrmElmRandomPan kNrmElmAlternatePan
        kNrmElmScalingPan kNrmElmNoteLimitLow kNrmElmNoteLimitHigh kNrmElmVeloLimitLow
        kNrmElmVeloLimitHigh kNrmElmVeloCrossFade kNrmElmKeyOnDelay kNrmElmKeyOnDelayTempoSync
        kNrmElmInsEffSwitch=16 kNrmElmCtrlBoxSw=18 kNrmElmLFOBoxSw=1A kNrmElmKeyOnDelayTempo=1C
    """),
    ("kNormalElementAmplitude", 0x41, None, """
        kNrmElmLevel=20 kNrmElmLevelVeloSens kNrmElmLevelSensVoloCurve kNrmElmAEGAttackTime=24
        kNrmElmAEGDecay1Time kNrmElmAEGDecay2Time kNrmElmAEGReleaseTime kNrmElmAEGInitLevel
        kNrmElmAEGAttackLevel kNrmElmAEGDecay1Level kNrmElmAEGDecay2Level
        kNrmElmAEGTimeVeloSegment=2D kNrmElmAEGTimeVeloSens kNrmElmLevelKeyFollowSens
        kNrmElmLevelScalingBP1 kNrmElmLevelScalingBP2 kNrmElmLevelScalingBP3
        kNrmElmLevelScalingBP4 kNrmElmLevelScalingOffset1 kNrmElmLevelScalingOffset2=36
        kNrmElmLevelScalingOffset3=38 kNrmElmLevelScalingOffset4=3A
        kNrmElmAEGTimeKeyFollowSens=3C kNrmElmAEGTimeKeyFollowCenterNotes
    """),
    ("kNormalElementPitch", 0x42, None, """
        kNrmElmCoarseTune=00 kNrmElmFineTune kNrmElmVeloPitchSens kNrmElmRandomPitchSens=04
        kNrmElmPEGHoldTime kNrmElmPEGAttackTime kNrmElmPEGDecay1Time kNrmElmPEGDecay2Time
        kNrmElmPEGReleaseTime kNrmElmPEGHoldLevel kNrmElmPEGAttackLevel=0C
        kNrmElmPEGDecay1Level=0E kNrmElmPEGDecay2Level=10 kNrmElmPEGReleaseLevel=12
        kNrmElmPEGDepth=14 kNrmElmPEGTimeVeloSegment kNrmElmPEGTimeVeloSens
        kNrmElmPEGLevelVeloSens kNrmElmPEGLevelSensVeloCurve kNrmElmPitchKeyFollowSens
        kNrmElmPitchKeyFollowCenterNote kNrmElmPEGTimeKeyFollowSens
        kNrmElmPEGTimeKeyFollowCenterNote kNrmElmPitchFineScalingSens
    """),
    ("kNormalElementFilter", 0x43, None, """
        kNrmElmFilterType=00 kNrmElmFilterCutoffFreq kNrmElmFilterCutoffVeloSens=03
        kNrmElmFilterResonance=05 kNrmElmFilterResoVeloSens kNrmElmHPFCutoffFreq
        kNrmElmDistance=0A kNrmElmFilterGain=0C kNrmElmFEGHoldTime=0E kNrmElmFEGAttackTime
        kNrmElmFEGDecay1Time kNrmElmFEGDecay2Time kNrmElmFEGReleaseTime kNrmElmFEGHoldLevel
        kNrmElmFEGAttackLevel=15 kNrmElmFEGDecay1Level=17 kNrmElmFEGDecay2Level=19
        kNrmElmFEGReleaseLevel=1B kNrmElmFEGDepth=1D kNrmElmFEGTimeVeloSegment
        kNrmElmFEGTimeVeloSens kNrmElmFEGLevelVeloSens kNrmElmFEGLevelVeloCurve
        kNrmElmFilterCutoffKeyFollowSens kNrmElmFilterCutoffScalingBP1
        kNrmElmFilterCutoffScalingBP2 kNrmElmFilterCutoffScalingBP3
        kNrmElmFilterCutoffScalingBP4 kNrmElmFilterCutoffScalingOffset1
        kNrmElmFilterCutoffScalingOffset2=29 kNrmElmFilterCutoffScalingOffset3=2B
        kNrmElmFilterCutoffScalingOffset4=2D kNrmElmHPFCutoffKeyFollowSens=2F
        kNrmElmFEGTimeKeyFollowSens kNrmElmFEGTimeKeyFollowCenterNote
    """),
    ("kNormalElementEQ", 0x44, None, """
        kNrmElmEQType=00 kNrmElmEQResonance kNrmElmEQ1Freq kNrmElmEQ1Gain=04 kNrmElmEQ2Freq
        kNrmElmEQ2Gain=07
    """),
    ("kNormalElementLFO", 0x44, None, """
        kNrmElmLFOWave=40 kNrmElmLFOKeyOnSync kNrmElmLFOKeyOnDelayTime kNrmElmLFOSpeed
        kNrmElmLFOAModDepth kNrmElmLFOPModDepth kNrmElmLFOFModDepth kNrmElmLFOFadeInTime
        kNrmElmLFOPhaseOffset=50 kNrmElmLFODepth1 kNrmElmLFODepth2 kNrmElmLFODepth3
    """),
    ("kDrumCommonExtra", 0x46, 0x70, """
        kDrmComVoiceName1=00 kDrmComVoiceName2 kDrmComVoiceName3 kDrmComVoiceName4
        kDrmComVoiceName5 kDrmComVoiceName6 kDrmComVoiceName7 kDrmComVoiceName8
        kDrmComVoiceName9 kDrmComVoiceName10 kDrmComVoiceMainCategory=0C kDrmComVoiceSubCategory
        kDrmComARPType=14 kDrmComARPSw=16 kDrmComARPHold kDrmComARPUnitMulti
        kDrmComARPNoteLimitLow kDrmComARPNoteLimitHigh kDrmComARPVeloLimitLow
        kDrmComARPVeloLimitHigh kDrmComARPKeyMode kDrmComARPVelMode kDrmComARPChangeTiming
        kDrmComARPQauntVal kDrmComARPQuantStrength kDrmComARPVelRate kDrmComARPGTRate=24
        kDrmComARPSwing=26 kDrmComARPTempo=28 kDrmComARPSF1=2A kDrmComARPSF2=2C kDrmComARPSF3=2E
        kDrmComARPSF4=30 kDrmComARPSF5=32 kDrmComPan=35 kDrmComQEDDecayTime=37 kDrmComKnobA=3E
        kDrmComKnobB kDrmComEQLowGain=41 kDrmComEQLowMidGain kDrmComEQHighMidGain
        kDrmComEQHighGain kDrmComAssign1 kDrmComAssign2 kDrmComCutoffFreq kDrmComResonance
        kDrmComAttackTime
    """),
    ("kDrumCommon", 0x46, 0x00, """
        kDrmComVolume=00 kDrmComQEDPitchBendUpper=02 kDrmComQEDPitchBendLower kDrmComReverbSend
        kDrmComChorusSend kDrmComInsertionConnectType=40 kDrmComInsEffReverbSendLevel
        kDrmComInsEffChorusSendLevel
    """),
    *common_effect_tables("Drum", "Drm", 0x46, controller_sets=6),
    ("kDrumKey", 0x47, None, """
        kDrmKeyAssign=00 kDrmKeyWaveType kDrmKeyRcvNoteOff=03 kDrmKeyAssignMode
        kDrmKeyAlternateGroup kDrmKeyWaveNumber kDrmKeyVoiceNumber=08 kDrmKeyPan=0B
        kDrmKeyRandomPan kDrmKeyAlternatePan kDrmKeyReverbSend kDrmKeyChorusSend
        kDrmKeyInsEffSwitch=11 kDrmKeyOutputSelect
    """),
    ("kDrumKeyAmplitude", 0x47, None, """
        kDrmKeyLevel=20 kDrmKeyLevelVeloSens kDrmKeyAEGAttackTime=23 kDrmKeyAEGDecay1Time
        kDrmKeyAEGDecay2Time kDrmKeyAEGDecay1Level=29
    """),
    ("kDrumKeyPitch", 0x48, None, """
        kDrmKeyCoarseTune=00 kDrmKeyFineTune kDrmKeyVeloPitchSens
    """),
    ("kDrumKeyFilter", 0x49, None, """
        kDrmKeyFilterCutoffFreq=01 kDrmKeyFilterCutoffVeloSens=03 kDrmKeyFilterResonance
        kDrmKeyHPFCutoffFreq=06
    """),
    ("kDrumKeyEQ", 0x4A, None, """
        kDrmKeyEQType=00 kDrmKeyEQResonance kDrmKeyEQ1Freq kDrmKeyEQ1Gain=04 kDrmKeyEQ2Freq
        kDrmKeyEQ2Gain=07
    """),
    ("kPluginCommonExtra", 0x4C, 0x70, """
        kPlgComVoiceName1=00 kPlgComVoiceName2 kPlgComVoiceName3 kPlgComVoiceName4
        kPlgComVoiceName5 kPlgComVoiceName6 kPlgComVoiceName7 kPlgComVoiceName8
        kPlgComVoiceName9 kPlgComVoiceName10 kPlgComVoiceMainCategory=0C kPlgComVoiceSubCategory
        kPlgComARPType=14 kPlgComARPSw=16 kPlgComARPHold kPlgComARPUnitMulti
        kPlgComARPNoteLimitLow kPlgComARPNoteLimitHigh kPlgComARPVeloLimitLow
        kPlgComARPVeloLimitHigh kPlgComARPKeyMode kPlgComARPVelMode kPlgComARPChangeTiming
        kPlgComARPQauntVal kPlgComARPQuantStrength kPlgComARPVelRate kPlgComARPGTRate=24
        kPlgComARPSwing=26 kPlgComARPTempo=28 kPlgComARPSF1=2A kPlgComARPSF2=2C kPlgComARPSF3=2E
        kPlgComARPSF4=30 kPlgComARPSF5=32 kPlgComPan=35 kPlgComQEDDecayTime=37 kPlgComKnobA=3E
        kPlgComKnobB kPlgComEQLowGain=41 kPlgComEQLowMidGain kPlgComEQHighMidGain
        kPlgComEQHighGain kPlgComAssign1 kPlgComAssign2 kPlgComCutoffFreq kPlgComResonance
        kPlgComAttackTime kPlgComReleaseTime
    """),
    ("kPluginCommon", 0x4C, 0x00, """
        kPlgComVolume=00 kPlgComKeyOnAssign=02 kPlgComQEDMonoPoly kPlgComQEDPitchBendRange=05
        kPlgComQEDPortamentoSw=08 kPlgComQEDPortamentoTime kPlgComInsertionConnectType
        kPlgComReverbSend kPlgComChorusSend
    """),
    *common_effect_tables("Plugin", "Plg", 0x4C, controller_sets=2),
    ("kPluginElement", 0x4C, 0x10, """
        kPlgElmBankMSB=00 kPlgElmBankLSB kPlgElmVoiceNumber kPlgElmNoteShift
        kPlgElmVeloSensDepth kPlgElmVeloSensOffset kPlgElmLFOSpeed kPlgElmLFOPitchDepth
        kPlgElmLFODelay kPlgElmMWFilterCtrl kPlgElmMWPM=0B kPlgElmMWFM kPlgElmMWAM
        kPlgElmATPitch kPlgElmATCutoff kPlgElmATPM=11 kPlgElmATFM kPlgElmATAM kPlgElmAC1CtrlNo
        kPlgElmAC1Cutoff kPlgElmAC1PM=17 kPlgElmAC1FM kPlgElmAC1AM kPlgElmPitchEGInitialLevel
        kPlgElmPitchEGAttackTime kPlgElmPitchEGReleaseLevel kPlgElmPitchEGReleaseTime
        kPlgElmEQLowGain kPlgElmEQHighGain kPlgElmEQLowFreq kPlgElmEQHighFreq
        kPlgElmHPFCutoffFreq
    """),
    ("kPluginNative", 0x4C, 0x20, """
        kPlgNtvPluginBoardType=40
    """),
    ("kPluginNativeKXA", 0x4C, 0x20, """
        kPlgNtvKXAUnisonSw=00 kPlgNtvKXAArpStepSw kPlgNtvKXATempo kPlgNtvKXALFO2Speed=04
        kPlgNtvKXASyncPitch kPlgNtvKXAFMDepth kPlgNtvKXAVCODetune kPlgNtvKXAVCO1Edge
        kPlgNtvKXAVCO1PulseWidth kPlgNtvKXAVCO1PWMDepth kPlgNtvKXAVCO2Edge
        kPlgNtvKXAVCO2PulseWidth kPlgNtvKXAVCO2PWMDepth kPlgNtvKXAMixerVCO1Level
        kPlgNtvKXAMixerVCO2Level kPlgNtvKXAMixerRingMod kPlgNtvKXAMixerNoiseLevel
        kPlgNtvKXAMixerFeedbackLevel kPlgNtvKXAVCFFilterMod kPlgNtvKXAFilterEGDepth
        kPlgNtvKXAFilterEGAttackTime kPlgNtvKXAFilterEGDecayTime kPlgNtvKXAFilterEGSustainLevel
        kPlgNtvKXAFilterEGReleaseTime kPlgNtvKXAVCAAmpModDepth kPlgNtvKXAAMPEGAttackTime
        kPlgNtvKXAAMPEGDecayTime kPlgNtvKXAAMPEGSustainLevel kPlgNtvKXAAMPEGReleaseTIme
        kPlgNtvKXADistortionDrive kPlgNtvKXAAC1Destination kPlgNtvKXAAC1Depth
    """),
    ("kPluginNativeKXB", 0x4C, 0x20, """
        kPlgNtvKXBPFMode=00 kPlgNtvKXBSustainCurve kPlgNtvKXBEQLoFreq kPlgNtvKXBEQLoGain
        kPlgNtvKXBEQHiFreq kPlgNtvKXBEQHiGain kPlgNtvKXBRevSend kPlgNtvKXBChoSend=08
        kPlgNtvKXBInsLFOFreq=0A kPlgNtvKXBInsLFODepth=0C kPlgNtvKXBInsFeedbackLevel=0E
        kPlgNtvKXBInsDryWetLevel kPlgNtvKXBInsOffset=11 kPlgNtvKXBInsDrive=13
        kPlgNtvKXBInsClipCurve=15 kPlgNtvKXBInsDelayTime=17
    """),
    ("kPluginNativeKXC", 0x4C, 0x20, """
        kPlgNtvKXCNoteSel1=00 kPlgNtvKXCNoteSel1Tune=02 kPlgNtvKXCNoteSel1Level
        kPlgNtvKXCNoteSel1Pan kPlgNtvKXCNoteSel1Ins=06 kPlgNtvKXCNoteSel1Rev
        kPlgNtvKXCNoteSel2=09 kPlgNtvKXCNoteSel2Tune=0B kPlgNtvKXCNoteSel2Level
        kPlgNtvKXCNoteSel2Pan kPlgNtvKXCNoteSel2Ins=0F kPlgNtvKXCNoteSel2Rev
        kPlgNtvKXCNoteSel3=12 kPlgNtvKXCNoteSel3Tune=14 kPlgNtvKXCNoteSel3Level
        kPlgNtvKXCNoteSel3Pan kPlgNtvKXCNoteSel3Ins=18 kPlgNtvKXCNoteSel3Rev
        kPlgNtvKXCNoteSel4=1B kPlgNtvKXCNoteSel4Tune=1D kPlgNtvKXCNoteSel4Level
        kPlgNtvKXCNoteSel4Pan kPlgNtvKXCNoteSel4Ins=21 kPlgNtvKXCNoteSel4Rev
        kPlgNtvKXCInsLowEQFreq=24 kPlgNtvKXCInsLowEQGain kPlgNtvKXCInsHighEQFreq
        kPlgNtvKXCInsHighEQGain kPlgNtvKXCInsLFOFreq kPlgNtvKXCInsLFODepth=2A
        kPlgNtvKXCInsDrive=2C kPlgNtvKXCInsDryWet=2E
    """),
    ("kPluginNativeKXD", 0x4C, 0x20, """
        kPlgNtvKXDCarrier1=00 kPlgNtvKXDCarrier2 kPlgNtvKXDCarrier3 kPlgNtvKXDCarrier4
        kPlgNtvKXDCarrier5 kPlgNtvKXDCarrier6 kPlgNtvKXDMod1 kPlgNtvKXDMod2 kPlgNtvKXDMod3
        kPlgNtvKXDMod4 kPlgNtvKXDMod5 kPlgNtvKXDMod6 kPlgNtvKXDFeedBack kPlgNtvKXDPortamentoMode
        kPlgNtvKXDPortamentoStep kPlgNtvKXDPitchBendStep kPlgNtvKXDAC4Controller
        kPlgNtvKXDAC4ParamSelect kPlgNtvKXDAC4ParamDepth kPlgNtvKXDRcvDxSysEx
    """),
    ("kPluginNativeKXE", 0x4C, 0x20, """
        kPlgNtvKXENoteSel1=00 kPlgNtvKXENoteSel1Tune=02 kPlgNtvKXENoteSel1Level
        kPlgNtvKXENoteSel1Pan kPlgNtvKXENoteSel1Ins=06 kPlgNtvKXENoteSel1Rev
        kPlgNtvKXENoteSel2=09 kPlgNtvKXENoteSel2Tune=0B kPlgNtvKXENoteSel2Level
        kPlgNtvKXENoteSel2Pan kPlgNtvKXENoteSel2Ins=0F kPlgNtvKXENoteSel2Rev
        kPlgNtvKXENoteSel3=12 kPlgNtvKXENoteSel3Tune=14 kPlgNtvKXENoteSel3Level
        kPlgNtvKXENoteSel3Pan kPlgNtvKXENoteSel3Ins=18 kPlgNtvKXENoteSel3Rev
        kPlgNtvKXENoteSel4=1B kPlgNtvKXENoteSel4Tune=1D kPlgNtvKXENoteSel4Level
        kPlgNtvKXENoteSel4Pan kPlgNtvKXENoteSel4Ins=21 kPlgNtvKXENoteSel4Rev
        kPlgNtvKXEInsLowEQFreq=24 kPlgNtvKXEInsLowEQGain kPlgNtvKXEInsHighEQFreq
        kPlgNtvKXEInsHighEQGain kPlgNtvKXEInsLFOFreq kPlgNtvKXEInsLFODepth=2A
        kPlgNtvKXEInsDrive=2C kPlgNtvKXEInsDryWet=2E
    """),
    ("kPluginNativeKXF", 0x4C, 0x20, """
        kPlgNtvKXFMode=00 kPlgNtvKXFSustainCurve kPlgNtvKXFEQLoFreq kPlgNtvKXFEQLoGain
        kPlgNtvKXFEQHiFreq kPlgNtvKXFEQHiGain kPlgNtvKXFEL1Level kPlgNtvKXFEL2Level
        kPlgNtvKXFEL3Level kPlgNtvKXFEL4Level kPlgNtvKXFAC1EL1 kPlgNtvKXFAC2EL2 kPlgNtvKXFAC3EL3
        kPlgNtvKXFAC4EL4 kPlgNtvKXFRevSend kPlgNtvKXFChoSend=10 kPlgNtvKXFInsLFOFreq=12
        kPlgNtvKXFInsLFODepth=14 kPlgNtvKXFInsFeedback=16 kPlgNtvKXFInsDryWet
        kPlgNtvKXFInsOffset=19 kPlgNtvKXFInsDrive=1B kPlgNtvKXFInsClipCurve=1D
        kPlgNtvKXFInsDelayTime=1F
    """),
    ("kPluginNativeKXG", 0x4C, 0x20, """
        kPlgNtvKXGFilterEQDepth=00 kPlgNtvKXGPressureNo kPlgNtvKXGPressureDepth
        kPlgNtvKXGEmbouchureNo kPlgNtvKXGEmbouchureDepth kPlgNtvKXGTonguingNo
        kPlgNtvKXGTonguingDepth kPlgNtvKXGScreamNo kPlgNtvKXGScreamDepth kPlgNtvKXGBreathNoiseNo
        kPlgNtvKXGBreathNoiseDepth kPlgNtvKXGGrowlNo kPlgNtvKXGGrowlDepth kPlgNtvKXGThroatNo
        kPlgNtvKXGThroutDepth kPlgNtvKXGHarmonicNo kPlgNtvKXGHarmonicDepth kPlgNtvKXGDampingNo
        kPlgNtvKXGDampingDepth kPlgNtvKXGAbsorptionNo kPlgNtvKXGAbsorptionDepth
        kPlgNtvKXGBreathMode
    """),
    ("kNormalAudition", 0x40, 0x07, """
        kNrmAudPhraseNumber=00 kNrmAudNoteShift=02 kNrmAudVeloShift
    """),
    ("kDrumAudition", 0x46, 0x06, """
        kDrmAudPhraseNumber=00 kDrmAudNoteShift=02 kDrmAudVeloShift
    """),
    ("kPluginAudition", 0x4C, 0x06, """
        kPlgAudPhraseNumber=00 kPlgAudNoteShift=02 kPlgAudVeloShift
    """),
]

BOARD_NATIVE = (0x4C, 0x20)
ELEMENTS = 4     # elements of a normal voice (middle byte 0 to 3)
DRUM_KEYS = 73   # keys of a drum voice (middle byte 0 to 72)

# Prefixes of the member names, dropped for the display names.
MEMBER_PREFIXES = ["kNrmCom", "kNrmElm", "kNrmAud", "kDrmCom", "kDrmKey", "kDrmAud", "kPlgCom", "kPlgElm",
                   "kPlgAud", "kNrm", "kDrm", "kPlg"]


def members(text):
    """(low, member name) of one table text."""
    result = []
    low = -1
    for word in text.split():
        name, _, given = word.partition("=")
        low = int(given, 16) if given else low + 1
        result.append((low, name))
    return result


def display_name(member):
    """A member's display name: without its prefix, its words apart ("ARPGT Rate")."""
    member = re.sub(r"^kPlgNtvKX[A-G]", "", member)
    for prefix in MEMBER_PREFIXES:
        if member.startswith(prefix):
            member = member[len(prefix):]
            break
    words = re.findall(r"[A-Z]+(?![a-z])|[A-Z][a-z]*|[a-z]+|[0-9]+", member)
    return " ".join(words)


INITIAL_NAMES = {0x40: "Init Voice", 0x46: "Init Drum ", 0x4C: "Init Plug "}


def voice_row(high, low, member):
    """Range, default and styles of one voice parameter, from what its name says it is."""
    name = display_name(member)
    number = re.search(r"VoiceName([0-9]+)$", member)
    if number:
        return p(low, name, 0x20, 0x7E, ord(INITIAL_NAMES[high][int(number.group(1)) - 1]), NUM)
    if member.endswith("MainCategory"):
        # The voice list's category column shows this parameter's text, and it must show the code.
        return p(low, name, 0x00, len(CATEGORIES) - 1, 0x00, TABLE["DispCategoryCode"])
    if member.endswith("RevType"):
        return p(low, name, 0x00, len(REVERB_TYPES) - 1, DEFAULT_REVERB_TYPE, TABLE["DispRevType"])
    if member.endswith("ChoType"):
        return p(low, name, 0x00, len(CHORUS_TYPES) - 1, DEFAULT_CHORUS_TYPE, TABLE["DispChoType"])
    if re.search(r"(Sw|Switch|Sync|Reset|Hold)$", member):
        return p(low, name, 0x00, 0x01, 0x00, TABLE["DispOnOff"])
    if re.search(r"(Com|Elm|Key|Rev|Cho)Pan$", member):
        return p(low, name, 0x01, 0x7F, 0x40, TABLE["DispPan"])
    if re.search(r"(NoteLimitLow|CenterNotes?|BP[1-4])$", member):
        return p(low, name, 0x00, 0x7F, 0x00, TABLE["DispNote"])
    if member.endswith("NoteLimitHigh"):
        return p(low, name, 0x00, 0x7F, 0x7F, TABLE["DispNote"])
    if re.search(r"(Volume|Level)$", member):
        return p(low, name, 0x00, 0x7F, 0x64, NUM)
    return p(low, name, 0x00, 0x7F, 0x40, NUM)


def voice_blocks():
    grouped = {}
    for table, high, mid, text in VOICE_TABLES:
        if (high, mid) == BOARD_NATIVE:
            continue
        key = (high, mid)
        if key not in grouped:
            grouped[key] = (table, [])
        grouped[key][1].extend(voice_row(high, low, member) for low, member in members(text))
    blocks = []
    for (high, mid), (table, rows) in grouped.items():
        parts = 1
        if mid is None:
            mid, parts = 0, (DRUM_KEYS if 0x47 <= high <= 0x4A else ELEMENTS)
        blocks.append(Block("blk" + table[1:], display_name(table[1:]), high, mid, rows, parts))
    return blocks


VOICE_BLOCKS = voice_blocks()
# The blocks of one normal voice: what the edit buffer and the user banks hold.
NORMAL_VOICE_BLOCKS = [b for b in VOICE_BLOCKS if 0x40 <= b.high <= 0x44]

USER_BANKS = 2
USER_VOICES = 128
PRESET_CATEGORY = 1 + USER_BANKS  # after the edit buffer and the user banks

# The voice memory's categories are named by the kind of voice they hold first: the editor tells a
# normal edit voice from a drum or plug-in voice by "Norm" or "Drum" in its bank's name, offers a
# voice only the banks that share its kind, and never the bank named "Current".
EDIT_BUFFER_NAME = "Normal Current"
PRESET_NAME = "Normal Preset 1"


def user_bank_name(bank_no):
    return "Normal User %d" % (bank_no + 1)


# Transfers of the user banks, by the names a total recall looks for: each bank alone, then both
# at once under the name of the recall's whole voice memory (there is no drum bank to add).
ALL_USER_BANKS = "Normal User 1 + 2 + Drum User"
BANK_TRANSFERS = [(user_bank_name(b), [b]) for b in range(USER_BANKS)] + [(ALL_USER_BANKS, list(range(USER_BANKS)))]
# The receive dialog asks for the presets through its last entry.
PRESET_TRANSFER = "Preset 1"

# The preset voices: name, category code, voice volume, element cutoff (elements 1 to 4).
PRESET_VOICES = [
    ("Grand Pno", "Ap", 0x64, 0x5A), ("Bright Pno", "Ap", 0x66, 0x70), ("Dark Pno", "Ap", 0x60, 0x38),
    ("Tine EP", "Kb", 0x64, 0x48), ("Wurly EP", "Kb", 0x62, 0x50), ("Clavi", "Kb", 0x5E, 0x66),
    ("Jazz Organ", "Or", 0x5C, 0x40), ("Rock Organ", "Or", 0x60, 0x58), ("Church Org", "Or", 0x64, 0x44),
    ("Nylon Gtr", "Gt", 0x64, 0x50), ("Steel Gtr", "Gt", 0x64, 0x5C), ("Muted Gtr", "Gt", 0x5A, 0x34),
    ("Finger Bs", "Ba", 0x6E, 0x40), ("Pick Bass", "Ba", 0x6E, 0x50), ("Synth Bass", "Ba", 0x70, 0x30),
    ("Strings", "St", 0x64, 0x48), ("Slow Strs", "St", 0x60, 0x40), ("Pizzicato", "St", 0x64, 0x58),
    ("Brass Sect", "Br", 0x64, 0x60), ("Solo Trp", "Br", 0x62, 0x68), ("Horns", "Br", 0x60, 0x48),
    ("Alto Sax", "Rp", 0x64, 0x58), ("Tenor Sax", "Rp", 0x64, 0x50), ("Clarinet", "Rp", 0x5E, 0x44),
    ("Flute", "Rp", 0x60, 0x50), ("Pan Flute", "Rp", 0x5E, 0x44), ("Saw Lead", "Ld", 0x5A, 0x70),
    ("Square Ld", "Ld", 0x5A, 0x60), ("Warm Pad", "Pd", 0x5C, 0x38), ("Glass Pad", "Pd", 0x5C, 0x54),
    ("Vibes", "Cp", 0x64, 0x60), ("Marimba", "Cp", 0x64, 0x50),
]

# ---- The GM bank -------------------------------------------------------------------------------
#
# A new multi's parts select bank 00/00, the GM bank: its voices are the General MIDI Level 1
# sound set, in program order, so that every part shows a voice name from the start. They are
# preset voices as the "Preset 1" ones are (same layout, same file), in a voice-memory category of
# their own after them. A voice name holds ten characters: each GM name in the short form that
# fits, and its category code (the long form of a list entry is number, code and name).
GM_CATEGORY = PRESET_CATEGORY + 1
GM_NAME = "Normal GM"
GM_VOLUME = 0x64
GM_CUTOFF = 0x40
GM_VOICES = [
    # Piano
    ("Grand Pno", "Ap"), ("Bright Pno", "Ap"), ("E.Grand", "Ap"), ("Honky-tonk", "Ap"),
    ("E.Piano 1", "Kb"), ("E.Piano 2", "Kb"), ("Harpsichrd", "Kb"), ("Clavi", "Kb"),
    # Chromatic percussion
    ("Celesta", "Cp"), ("Glocken", "Cp"), ("Music Box", "Cp"), ("Vibraphone", "Cp"),
    ("Marimba", "Cp"), ("Xylophone", "Cp"), ("Tubular Bl", "Cp"), ("Dulcimer", "Cp"),
    # Organ
    ("Drawbar Or", "Or"), ("Perc Organ", "Or"), ("Rock Organ", "Or"), ("Church Org", "Or"),
    ("Reed Organ", "Or"), ("Accordion", "Or"), ("Harmonica", "Rp"), ("Tango Acc", "Or"),
    # Guitar
    ("Nylon Gtr", "Gt"), ("Steel Gtr", "Gt"), ("Jazz Gtr", "Gt"), ("Clean Gtr", "Gt"),
    ("Muted Gtr", "Gt"), ("Overdrive", "Gt"), ("Distortion", "Gt"), ("Gtr Harmo", "Gt"),
    # Bass
    ("Ac. Bass", "Ba"), ("Finger Bs", "Ba"), ("Pick Bass", "Ba"), ("Fretless", "Ba"),
    ("Slap Bass1", "Ba"), ("Slap Bass2", "Ba"), ("Syn Bass 1", "Ba"), ("Syn Bass 2", "Ba"),
    # Strings
    ("Violin", "St"), ("Viola", "St"), ("Cello", "St"), ("Contrabass", "St"),
    ("Tremolo St", "St"), ("Pizzicato", "St"), ("Harp", "St"), ("Timpani", "Dr"),
    # Ensemble
    ("Strings 1", "St"), ("Strings 2", "St"), ("Syn Str 1", "St"), ("Syn Str 2", "St"),
    ("Choir Aahs", "Pd"), ("Voice Oohs", "Pd"), ("Syn Voice", "Pd"), ("Orch Hit", "St"),
    # Brass
    ("Trumpet", "Br"), ("Trombone", "Br"), ("Tuba", "Br"), ("Muted Trp", "Br"),
    ("French Hrn", "Br"), ("Brass Sect", "Br"), ("SynBrass 1", "Br"), ("SynBrass 2", "Br"),
    # Reed
    ("Soprano Sx", "Rp"), ("Alto Sax", "Rp"), ("Tenor Sax", "Rp"), ("Bari Sax", "Rp"),
    ("Oboe", "Rp"), ("Eng. Horn", "Rp"), ("Bassoon", "Rp"), ("Clarinet", "Rp"),
    # Pipe
    ("Piccolo", "Rp"), ("Flute", "Rp"), ("Recorder", "Rp"), ("Pan Flute", "Rp"),
    ("Blown Bttl", "Rp"), ("Shakuhachi", "Rp"), ("Whistle", "Rp"), ("Ocarina", "Rp"),
    # Synth lead
    ("Square Ld", "Ld"), ("Saw Lead", "Ld"), ("Calliope", "Ld"), ("Chiff Lead", "Ld"),
    ("Charang", "Ld"), ("Voice Lead", "Ld"), ("Fifths Ld", "Ld"), ("Bass+Lead", "Ld"),
    # Synth pad
    ("New Age", "Pd"), ("Warm Pad", "Pd"), ("Polysynth", "Pd"), ("Choir Pad", "Pd"),
    ("Bowed Pad", "Pd"), ("Metal Pad", "Pd"), ("Halo Pad", "Pd"), ("Sweep Pad", "Pd"),
    # Synth effects
    ("Rain", "Me"), ("Soundtrack", "Me"), ("Crystal", "Me"), ("Atmosphere", "Me"),
    ("Brightness", "Me"), ("Goblins", "Me"), ("Echoes", "Me"), ("Sci-Fi", "Me"),
    # Ethnic
    ("Sitar", "Gt"), ("Banjo", "Gt"), ("Shamisen", "Gt"), ("Koto", "Gt"),
    ("Kalimba", "Cp"), ("Bagpipe", "Rp"), ("Fiddle", "St"), ("Shanai", "Rp"),
    # Percussive
    ("Tinkle Bel", "Cp"), ("Agogo", "Dr"), ("Steel Drum", "Cp"), ("Woodblock", "Dr"),
    ("Taiko Drum", "Dr"), ("Melodic Tm", "Dr"), ("Synth Drum", "Dr"), ("Rev Cymbal", "Dr"),
    # Sound effects
    ("Fret Noise", "Se"), ("Breath Nz", "Se"), ("Seashore", "Se"), ("Bird Tweet", "Se"),
    ("Telephone", "Se"), ("Helicopter", "Se"), ("Applause", "Se"), ("Gunshot", "Se"),
]
GM_PROGRAMS = 128
# The GM voices are held for their names: their settings are the defaults, which a program change
# must not copy over a part's own (the copy table lists the GM bank as one that copies nothing).
NAME_ONLY_CATEGORIES = [GM_CATEGORY]


def gm_category():
    """The GM bank's voice-memory category: as the presets', holding the GM voices."""
    if len(GM_VOICES) != GM_PROGRAMS or len(set(name for name, _ in GM_VOICES)) != GM_PROGRAMS:
        raise ValueError("the GM bank names each of its 128 programs once")
    return ("CateGM", [
        ("current", 0), ("name", text_field(GM_NAME)), ("voice_name_adrs", "0,407000,10,0"),
        ("voice_cate_adrs", "0,310000,0,0"), ("voice_num", GM_PROGRAMS), ("template", 0), ("edit", 0),
        ("preset_voice", 1), ("bulk_out_list", 0),
    ])


def gm_presets():
    return [(name, code, GM_VOLUME, GM_CUTOFF) for name, code in GM_VOICES]


# The preset drum kits, kept as the voice memory keeps every voice (in a normal voice's layout, of
# category Drums) in a preset category of their own, which the parts' "Preset Drum" bank names: a
# part on that bank plays, and the surface shows, these voices by program number.
PRESET_DRUM_CATEGORY = GM_CATEGORY + 1
PRESET_DRUM_NAME = "Normal Preset Drum"
PRESET_DRUM_VOICES = [
    ("Std Kit", "Dr", 0x64, 0x60), ("Room Kit", "Dr", 0x64, 0x58), ("Power Kit", "Dr", 0x66, 0x68),
    ("Elec Kit", "Dr", 0x62, 0x50), ("Analog Kit", "Dr", 0x60, 0x40), ("Jazz Kit", "Dr", 0x5E, 0x48),
    ("Brush Kit", "Dr", 0x5C, 0x38), ("Orch Kit", "Dr", 0x64, 0x50),
]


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
        fields(0, 3, 0, "40700C", "000000", 1, TABLE["DispCategoryCode"], "Category"),
    ])
    write_templates(f)
    f.section("common_info", "The preset voices can be requested from the instrument")
    f.items([("edit_mode", 0), ("preset_mode", 1)])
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
    f.numbered([fields(0, address) for address in bank_addresses(NORMAL_VOICE_BLOCKS)])
    blocks = [b.address() for b in NORMAL_VOICE_BLOCKS]
    categories = [
        ("CateEdit", [
            ("current", 1), ("name", text_field(EDIT_BUFFER_NAME)), ("voice_name_adrs", "0,407000,10,0"),
            ("voice_cate_adrs", "0,7F0000,0,0"), ("voice_num", 1), ("template", 0), ("edit", 0), ("bulk_out_list", 0),
        ], blocks),
    ]
    for bank_no in range(USER_BANKS):
        categories.append(("CateUser%d" % (bank_no + 1), [
            ("current", 0), ("name", text_field(user_bank_name(bank_no))), ("voice_name_adrs", "0,407000,10,0"),
            ("voice_cate_adrs", "0,%s,0,0" % hexbytes(0x20 + bank_no, 0, 0)), ("voice_num", USER_VOICES),
            ("template", 0), ("edit", 1), ("bulk_out_list", 0),
        ], blocks))
    categories.append(("CatePreset", [
        ("current", 0), ("name", text_field(PRESET_NAME)), ("voice_name_adrs", "0,407000,10,0"),
        ("voice_cate_adrs", "0,300000,0,0"), ("voice_num", len(PRESET_VOICES)), ("template", 0), ("edit", 0),
        ("preset_voice", 1), ("bulk_out_list", 0),
    ], blocks))
    categories.append(gm_category() + (blocks,))
    categories.append(("CatePresetDrum", [
        ("current", 0), ("name", text_field(PRESET_DRUM_NAME)), ("voice_name_adrs", "0,407000,10,0"),
        ("voice_cate_adrs", "0,320000,0,0"), ("voice_num", len(PRESET_DRUM_VOICES)), ("template", 0), ("edit", 0),
        ("preset_voice", 1), ("bulk_out_list", 0),
    ], blocks))
    write_voice_memory(f, categories, [("VoiceTemplate", template_entries(NORMAL_VOICE_BLOCKS))])
    write_voice_bulk(f)
    voice_size = sum(b.image_size for b in NORMAL_VOICE_BLOCKS)
    write_library_layout(f, [
        ("file_extension", "c6w"), ("file_filter_w", "PIREL-VORN Orvane files (*.c6w)"),
        ("file_filter_r", "PIREL-VORN Orvane files (*.b7u *.c6w *.r2y)"),
    ], "PVVOICE1", "VOICEHDR", 10,
        [(0, 1, voice_size, 0)] + [(1 + b, USER_VOICES, voice_size, 0) for b in range(USER_BANKS)])
    part = next(b for b in MULTI_BLOCKS if b.section == "blkPart")
    write_block_copy_info(f, [({"VoiceMSB": part.address(0), "VoiceLSB": part.address(1), "VoicePC": part.address(2)},
                               bank_addresses(NORMAL_VOICE_BLOCKS), USER_VOICES, 0, 1)])
    return f


# The edit buffer's three kinds (normal, drum, plug-in voice): the header address of each kind's
# dump, which the edit-buffer probe asks for, and its blocks. A dump of a stored voice is one of
# the normal kind.
EDIT_KINDS = [
    ("CurNormal", hexbytes(0x0E, 0x0F, 0x00), [b for b in VOICE_BLOCKS if 0x40 <= b.high <= 0x44]),
    ("CurDrum", hexbytes(0x0E, 0x1F, 0x00), [b for b in VOICE_BLOCKS if 0x46 <= b.high <= 0x4A]),
    ("CurPlugin", hexbytes(0x0E, 0x2F, 0x00), [b for b in VOICE_BLOCKS if 0x4C <= b.high <= 0x4F]),
]


def bank_header(middle, count):
    """Header (low, high) of the dump of a bank of `count` voices: the last byte is the voice."""
    return hexbytes(0x0E, middle, 0x00), hexbytes(0x0E, middle, count - 1)


USER_BANK_HEADERS = [bank_header(0x20 + b, USER_VOICES) for b in range(USER_BANKS)]
# The presets travel as the user banks do, under a header of their own; the header number is the
# preset category, so a received preset dump lands in the preset bank.
PRESET_HEADER = bank_header(0x30, len(PRESET_VOICES))


def request_entry(header):
    low, high = header
    return (0, low, low, high, 1)


def write_voice_bulk(f):
    if EDIT_KINDS[0][2] != NORMAL_VOICE_BLOCKS:
        raise ValueError("a stored voice is a normal voice")
    headers = [(0, address, address, address, 2, 0) for _, address, _ in EDIT_KINDS]
    out_items = []
    for bank_no, (low, high) in enumerate(USER_BANK_HEADERS):
        headers.append((0, low, low, high, 2, 1 + bank_no))
        footer = ("0F" + low[2:], "0F" + low[2:], "0F" + high[2:])
        out_items.append(("ItemUser%d" % (bank_no + 1), (low, low, high), footer,
                          [("LibCateNo", 1 + bank_no)], NORMAL_VOICE_BLOCKS))
    low, high = PRESET_HEADER
    headers.append((0, low, low, high, 2, PRESET_CATEGORY))
    # A download runs request category i for bulk-out category i, so request category i asks for
    # what bulk-out category i dumps, under the same name. The receive dialog's last entry stands
    # for the preset request; its own addresses are the presets' all the same.
    requests = [("ReqBulkOut%d" % i, name, [request_entry(USER_BANK_HEADERS[b]) for b in banks])
                for i, (name, banks) in enumerate(BANK_TRANSFERS)]
    preset_request = ("ReqPreset", PRESET_TRANSFER, [request_entry(PRESET_HEADER)])
    requests.append(preset_request)
    current = []
    for section, address, blocks in EDIT_KINDS:
        footer = "0F" + address[2:]
        current.append((section, (address,) * 3, (footer,) * 3, [], blocks))
    write_bulk(f, headers, requests, BANK_TRANSFERS, out_items, current)
    f.section("preset_info", "The preset voices' file in the module folder")
    f.item("preset_file", PRESETS_FILE)
    write_req_list(f, "preset_bulk_req_list", [preset_request[0]], "The preset voices, one request per voice")


# ---- Control surface -------------------------------------------------------------------------
#
# "ZK9.tpr": the surface's fixed side (keys, faders, encoders, banks, LCD cells, what the faders
# drive), its start LEDs and its pages (windows, trees, jumps, styles and masks). The surface's
# reader needs [Support] to name the device and an [InitItem] with both sections.

SURFACE = "ZK9"
SURFACE_KEYS = 61
SURFACE_FADERS = 9          # eight strips, then the master
SURFACE_ENCODERS = 8
SURFACE_FIRST_PUSH_KEY = 18  # the push key of encoder n is key 18 + n
SURFACE_BANKS = 2
SURFACE_LCD_CELLS = 8
SURFACE_CELL_WIDTH = 7
SURFACE_ROWS = (0x00, 0x40)
SURFACE_DISPLAY_TIME = 1000  # ms
SURFACE_PART_VOLUME = 0x0D   # low byte of a part's volume in blkPart
SURFACE_MASTER_VOLUME = (0x00, 0x00, 0x00)
SURFACE_LED_ON = 0x7F
# What a fresh start shows: strip 0 selected, every part sounding in mute mode (the status keys
# 9 to 16 and the master's 17 lit), the remote on (key 41). Key 26 stays dark: the selected-channel
# pages are entered by key.
SURFACE_LIT_AT_START = [0] + list(range(9, 18)) + [41]


def led_line(note, lit):
    """A definition message line: the note-on that lights or darkens one key."""
    return fields(3, hexbytes(0x90, note, SURFACE_LED_ON if lit else 0x00))


# Pages. A window is one LCD page; a tree orders them as tree, category, page (a route of three
# indices). Display numbers are the part mixer's window numbers (0 the mixer, part + 1, 17 the
# common detail) and categories the detail windows' tab pages, so a surface page and the editor
# window it opens match.

SURFACE_FORMATS = [("mixer", 0), ("part", 1), ("common", 1)]
SURFACE_FORMAT = {name: n for n, (name, _) in enumerate(SURFACE_FORMATS)}
SURFACE_MASTER_STRIP = 8
SURFACE_MASTER_DISPLAY = 17
SURFACE_STYLES = [("StyleOnOff", [(0, "Off"), (1, "On")])]
SURFACE_STYLE_ON_OFF = 0
# The receive switches are eight to a byte: the mask picks the first one.
SURFACE_MASKS = [(0x01,)]
SURFACE_MASK_FIRST_SWITCH = 0

SPECIAL_SELECT_TYPE = 0x11
SPECIAL_VOICE_NUMBER = 0x21
SPECIAL_VOICE_BANK = 0x22
SPECIAL_INSERTION = 0x25


def param_address(section, name, part=0):
    """The address of a named multi parameter: a page names only what the map holds."""
    block = next(b for b in MULTI_BLOCKS if b.section == section)
    for row in block.rows:
        if row[1] == name:
            return block.address(row[0], part)
    raise ValueError("no parameter %s in %s" % (name, section))


def field(section, name, part=0, special=(0, 0), toggle=0, mask=-1, style=-1):
    return (param_address(section, name, part), special[0] << 16 | special[1], toggle, mask, style)


def part_pages(part):
    """A part's categories in its detail window's page order, one page each."""
    def f(name, **kw):
        return field("blkPart", name, part, **kw)
    msb = "Bank Select MSB"
    return [
        ("General", [f(msb, special=(SPECIAL_VOICE_BANK, 0)), f(msb, special=(SPECIAL_VOICE_NUMBER, 0)),
                     f("Receive Channel"), f("Part Mode"), f("Volume"), f("Pan"), f("Reverb Send"),
                     f("Chorus Send")]),
        ("NoteVel", [f("Note Limit Low"), f("Note Limit High"), f("Velocity Limit Low"),
                     f("Velocity Limit High"), f("Velocity Sens Depth"), f("Velocity Sens Offset")]),
        ("Pitch", [f("Pitch Bend Range Upper"), f("Pitch Bend Range Lower"), f("Detune"), f("Note Shift"),
                   f("Portamento Switch", toggle=1), f("Portamento Time"), f("Portamento Mode")]),
        ("AEG", [f("AEG Attack Time"), f("AEG Decay 2 Time"), f("AEG Decay 2 Level"), f("AEG Release Time")]),
        ("FEG", [f("FEG Attack Time"), f("FEG Decay 2 Time"), f("FEG Decay 2 Level"), f("FEG Release Time"),
                 f("FEG Depth"), f("Cutoff"), f("Resonance")]),
        ("PartEQ", [f("EQ Low Frequency"), f("EQ Low Gain"), f("EQ Mid Frequency"), f("EQ Mid Gain"),
                    f("EQ Mid Resonance"), f("EQ High Frequency"), f("EQ High Gain")]),
        ("RcvSw", [f("Receive Switch 1", toggle=1, mask=SURFACE_MASK_FIRST_SWITCH, style=SURFACE_STYLE_ON_OFF)]),
    ]


def master_pages():
    """The common detail window's categories in its page order, one page each."""
    def c(name, **kw):
        return field("blkCommon", name, **kw)
    insertion = param_address("blkCommon", "Insertion Part 1")
    return [
        ("Arpeggio", [c("ARP Switch", toggle=1), c("ARP Hold", toggle=1), c("ARP Type Bank"), c("ARP Type"),
                      c("ARP Tempo"), c("ARP Unit Multiply"), c("ARP Key Mode"), c("ARP Velocity Mode")]),
        ("Reverb", [field("blkReverb", "Reverb Type", special=(SPECIAL_SELECT_TYPE, 0)),
                    field("blkReverb", "Reverb Return"), field("blkReverb", "Reverb Pan")]),
        ("Chorus", [field("blkChorus", "Chorus Type", special=(SPECIAL_SELECT_TYPE, 1)),
                    field("blkChorus", "Chorus Return"), field("blkChorus", "Chorus Pan"),
                    field("blkChorus", "Chorus To Reverb")]),
        ("EQ", [field("blkEQ", "EQ Gain %d" % band) for band in range(1, 6)]),
        # The switch reads the part's insertion status, whichever slot holds it.
        ("Insertion", [(insertion, SPECIAL_INSERTION << 16 | part, 1, -1, -1) for part in range(PARTS)]),
        ("Controller", [c("Assign 1 Control No"), c("Assign 2 Control No"), c("FC1 Control No"),
                        c("FC2 Control No"), c("BC Control No")]),
        ("Name", [c("Category")]),
    ]


def mixer_pages():
    """Part-mixer pages: per strip one field for each bank, in both display modes."""
    def strips(name, special=(0, 0)):
        return [(bank, strip, field("blkPart", name, bank * 8 + strip, special=special))
                for bank in range(SURFACE_BANKS) for strip in range(SURFACE_ENCODERS)]
    return [
        ("Volume", strips("Volume"), strips("Volume")),
        ("Pan", strips("Pan"), strips("Pan")),
        ("Voice", strips("Bank Select MSB", (SPECIAL_VOICE_NUMBER, 0)),
         strips("Bank Select MSB", (SPECIAL_VOICE_BANK, 0))),
    ]


def pages_of(name, params):
    """A category's pages: eight fields (one per knob) to a page, numbered when there are more."""
    pages = [params[i:i + SURFACE_ENCODERS] for i in range(0, len(params), SURFACE_ENCODERS)]
    if len(pages) == 1:
        return [(name, pages[0])]
    return [("%s%d" % (name, n + 1), page) for n, page in enumerate(pages)]


def param_line(knob, params):
    address, special, toggle, mask, style = params
    return fields(knob, toggle, knob, 1, address, "%X" % special, mask, style, 0)


def surface_detail_trees():
    """(format, window-name prefix, title, categories) of the master and of each part."""
    trees = [(SURFACE_FORMAT["common"], "Master", "Master", master_pages())]
    trees += [(SURFACE_FORMAT["part"], "Part%02d" % (part + 1), "Part %d" % (part + 1), part_pages(part))
              for part in range(PARTS)]
    return trees


# Display number, strip and bank of the master's and each part's tree, in surface_detail_trees order.
SURFACE_DETAIL_SEATS = [(SURFACE_MASTER_DISPLAY, SURFACE_MASTER_STRIP, -1)] + [
    (part + 1, part % 8, part // 8) for part in range(PARTS)]


def surface_windows():
    """(format, name, form) per window; a form is ("mixer", value fields, name fields) or
    ("edit", title, fields)."""
    windows = [(SURFACE_FORMAT["mixer"], "Mix" + name, ("mixer", value, names))
               for name, value, names in mixer_pages()]
    for fmt, prefix, title, categories in surface_detail_trees():
        windows += [(fmt, prefix + page, ("edit", title + " " + page, params))
                    for name, params in categories for page, params in pages_of(name, params)]
    names = [name for _, name, _ in windows]
    if len(set(names)) != len(names):
        raise ValueError("two windows of one name")
    for name in names:
        # The window list splits at blanks and commas, and the name is also a section's.
        if not name or any(c in name for c in " ,\t[];"):
            raise ValueError("bad window name: %r" % name)
    return windows


def surface_trees():
    """(display, section, format, selected-channel flag, strip, bank, categories) per tree, where
    a category is (section, window names): the mixer, the master, then the parts."""
    trees = [(0, "TreeMixer", SURFACE_FORMAT["mixer"], 0, -1, -1,
              [("MixerPages", ["Mix" + name for name, _, _ in mixer_pages()])])]
    for (fmt, prefix, _, categories), (display, strip, bank) in zip(surface_detail_trees(), SURFACE_DETAIL_SEATS):
        trees.append((display, "Tree" + prefix, fmt, 1, strip, bank,
                      [(prefix + name + "Pages", [prefix + page for page, _ in pages_of(name, params)])
                       for name, params in categories]))
    return trees


def write_trees(f, trees, windows):
    for _, section, _, _, _, _, categories in trees:
        f.section(section)
        f.numbered([name for name, _ in categories], "Size")
        for name, pages in categories:
            if any(page not in windows for page in pages):
                raise ValueError("%s names a page that is no window" % name)
            f.section(name)
            f.numbered(pages, "Size")


def write_form(f, name, form):
    f.section(name)
    f.item("MidiFormat", 0)
    f.item("SendMsg1Size", 0)
    f.item("SendMsg2Size", 0)
    if form[0] == "mixer":
        for mode, lines in (("DispModeValue", form[1]), ("DispModeName", form[2])):
            f.section(mode)
            f.item("ConstantSize", 0)
            # A name-mode field shows the short form of its value.
            f.numbered([fields(bank, param_line(strip, params) if mode == "DispModeValue"
                               else param_line(strip, params)[:-1] + "1")
                        for bank, strip, params in lines], "VariableSize")
    else:
        _, title, params = form
        if len(params) > SURFACE_ENCODERS:
            raise ValueError(name + ": more fields than knobs")
        f.item("ConstantStr", fields(0, text_field(title)))
        f.numbered([param_line(knob, p) for knob, p in enumerate(params)], "ParamSize")


def route_text(route):
    return "-".join(str(index) for index in route)


SURFACE_FIRST_ROUTE = (0, 0, 0)
# Jump routes are absolute: keys 27 to 33 open the master's categories, key 34 the mixer.
SURFACE_JUMPS = [(27 + category, (1, category, 0)) for category in range(7)] + [(34, SURFACE_FIRST_ROUTE)]


def surface_file():
    f = DefinitionFile([
        "PIREL-VORN control surface " + SURFACE + ": keys, faders, encoders, LCD cells and pages.",
        "Written by tools/make_data.py: edit the tables there and run it again.",
    ])
    f.section("Support", "Devices this file serves")
    f.numbered([SURFACE], "Size")
    f.section("InitItem", "The init-message section in either mode")
    f.items([("Standalone", "InitStandalone"), ("Plugin", "InitPlugin")])
    notes = list(range(SURFACE_KEYS))
    if len(set(notes)) != SURFACE_KEYS:
        raise ValueError("two surface keys on one note")
    f.section("InitStandalone", "One LED per key, as a start leaves the surface")
    f.numbered([led_line(note, key in SURFACE_LIT_AT_START) for key, note in enumerate(notes)], "Size")
    f.section("InitPlugin", "One LED per key, all dark")
    f.numbered([led_line(note, False) for note in notes], "Size")
    f.section("KeyIDList", "Note number of each key, hexadecimal")
    f.numbered(["%X" % note for note in notes], "Size")
    f.section("FaderIDList", "MIDI channel of each fader, hexadecimal: strips, then the master")
    f.numbered(["%X" % channel for channel in range(SURFACE_FADERS)], "Size")
    f.section("EncoderIDList", "Id of each encoder, hexadecimal")
    f.numbered(["%X" % encoder for encoder in range(SURFACE_ENCODERS)], "Size")
    f.section("BankGroup", "Banks of eight strips")
    f.item("Size", SURFACE_BANKS)
    f.section("LcdAddrStruct", "Address of each LCD cell in the upper and the lower row")
    f.numbered(["%02X,%02X" % (SURFACE_ROWS[0] + SURFACE_CELL_WIDTH * cell, SURFACE_ROWS[1] + SURFACE_CELL_WIDTH * cell)
                for cell in range(SURFACE_LCD_CELLS)], "Size")
    f.section("WindowFormat", "Form type of each format: 0 part mixer, 1 multi edit")
    f.numbered([form for _, form in SURFACE_FORMATS], "Size")
    f.section("FaderMasterValueDisplay", "What the master fader drives")
    f.item("MidiFormat", 0)
    f.numbered([hexbytes(*SURFACE_MASTER_VOLUME)], "Size")
    windows = surface_windows()
    f.section("WindowList", "Format and name (the form section) of each window")
    f.numbered([fields(fmt, name) for fmt, name, _ in windows], "Size")
    trees = surface_trees()
    f.section("WindowTreeList", "display, section, format, selected-channel flag, strip, bank")
    f.numbered([fields(display, section, fmt, flag, strip, bank)
                for display, section, fmt, flag, strip, bank, _ in trees], "Size")
    write_trees(f, trees, {name for _, name, _ in windows})
    for _, name, form in windows:
        write_form(f, name, form)
    f.section("FaderValueDisplay", "What strip n drives in the first and in the second bank")
    f.item("MidiFormat", 0)
    f.numbered([fields(hexbytes(0x37, n, SURFACE_PART_VOLUME), hexbytes(0x37, n + 8, SURFACE_PART_VOLUME))
                for n in range(SURFACE_FADERS - 1)], "Size")
    f.section("DisplayTime", "How long a page waits before it is refreshed, in ms")
    f.item("Time", SURFACE_DISPLAY_TIME)
    f.section("KeyOnJump", "mode (-1 any), key, modifier key (-1 none), route")
    f.numbered([fields(-1, key, -1, route_text(route)) for key, route in SURFACE_JUMPS], "Size")
    f.section("KnobCombination", "Push key and id of each encoder")
    f.numbered([fields(SURFACE_FIRST_PUSH_KEY + n, n) for n in range(SURFACE_ENCODERS)], "Size")
    f.section("InvalidChar", "What a field without a value shows: 0 a character, 1 a text")
    f.numbered([fields(0, "*")], "Size")
    f.section("InitDispWindowTree", "The route shown first")
    f.numbered([route_text(SURFACE_FIRST_ROUTE)], "Size")
    f.section("DispStyleList", "Display styles a field names by position")
    f.numbered([name for name, _ in SURFACE_STYLES], "Size")
    f.section("BitMaskPattern", "byte count, mask")
    f.numbered([fields(len(mask), hexbytes(*mask)) for mask in SURFACE_MASKS], "Size")
    for name, rows in SURFACE_STYLES:
        f.section(name)
        f.item("ParamSize", 1)
        f.numbered([fields(value, text_field(text)) for value, text in rows], "Size")
    return f


# ---- Voice banks as the parts select them ----------------------------------------------------
#
# "parts.ini": kind (1: a user bank of the voice memory, 0: a preset bank), second name, name,
# table (kind 1: the voice map's voice-memory category; else a string table), bank MSB, bank LSB.
# The voice names and counts are looked up by the table number whatever the kind, so a string
# table's number must be one that no voice-memory category uses: they count on from the last one.
# The voice list names a bank of kind 1 by its category and any other by its second name, so the
# second names are written as the categories are named (voice kind first), and a kind-1 bank's
# second name is its category's name: one bank reads the same wherever the list shows it.

FIRST_STRING_TABLE = PRESET_DRUM_CATEGORY + 1
VOICE_BANKS = [
    (1, PRESET_NAME, "Preset 1", PRESET_CATEGORY, 0x3F, 0x00),
    (0, "Normal Preset 2", "Preset 2", FIRST_STRING_TABLE, 0x3F, 0x01),
    (0, "Normal Preset 3", "Preset 3", FIRST_STRING_TABLE + 1, 0x3F, 0x02),
    (0, "Normal Preset 4", "Preset 4", FIRST_STRING_TABLE + 2, 0x3F, 0x03),
] + [(1, user_bank_name(b), "User %d" % (b + 1), 1 + b, 0x3F, 0x08 + b) for b in range(USER_BANKS)] + [
    (1, GM_NAME, "GM", GM_CATEGORY, 0x00, 0x00),
    (1, PRESET_DRUM_NAME, "Preset Drum", PRESET_DRUM_CATEGORY, 0x7F, 0x00),
]


# Select types: the categories an encoder steps through on a type parameter (one step inside a
# category, a larger step lands on the next or previous category). Select type k is section
# ParamSelectType(k + 1); a category's text is its name followed by the table's text of the value,
# so the table is named by its position (display style - 100).
SELECT_TYPES = [
    ("DispRevType", REVERB_TYPES, [("Off", "-", 0, 0), ("Hall", "H", 1, 2), ("Room", "R", 3, 4),
                                   ("Stage", "S", 5, 5), ("Plate", "P", 6, 6)]),
    ("DispChoType", CHORUS_TYPES, [("Off", "-", 0, 0), ("Chorus", "C", 1, 3), ("Flanger", "F", 4, 4),
                                   ("Symphonic", "S", 5, 5), ("Phaser", "P", 6, 6)]),
]


def select_categories(table, values, categories):
    """The category lines of one select type; the categories must cover the values in order."""
    following = 0
    lines = []
    for long_name, short_name, minimum, maximum in categories:
        if minimum != following or maximum < minimum:
            raise ValueError("%s: categories leave a gap or overlap at %d" % (table, minimum))
        following = maximum + 1
        lines.append(fields(text_field(long_name + ":"), text_field(short_name + ":"), minimum, maximum,
                            TABLE[table] - 100))
    if following != len(values):
        raise ValueError("%s: categories end at %d, the values at %d" % (table, following - 1, len(values) - 1))
    return lines


def parts_file():
    f = DefinitionFile([
        "PIREL-VORN voice banks as the parts select them.",
        "Written by tools/make_data.py: edit the tables there and run it again.",
    ])
    category_names = {PRESET_CATEGORY: PRESET_NAME, GM_CATEGORY: GM_NAME, PRESET_DRUM_CATEGORY: PRESET_DRUM_NAME}
    category_names.update((1 + b, user_bank_name(b)) for b in range(USER_BANKS))
    for kind, second, name, table, _, _ in VOICE_BANKS:
        if kind != 1 and table < FIRST_STRING_TABLE:
            raise ValueError("the string table of %s is a voice-memory category: %d" % (name, table))
        if kind == 1 and second != category_names.get(table):
            raise ValueError("%s: the second name of a voice-memory bank is its category's name" % name)
        if not second.startswith(("Normal ", "Drum ")):
            raise ValueError("%s: a second name begins with its voice kind" % name)
    f.section("VoiceSelectType0", "kind, second name, name, table, bank MSB, bank LSB")
    f.item("CategoryNum", len(VOICE_BANKS))
    for i, (kind, second, name, table, msb, lsb) in enumerate(VOICE_BANKS):
        f.item(i + 1, fields(kind, text_field(second), text_field(name), table, msb, lsb))
    for k, (table, values, categories) in enumerate(SELECT_TYPES):
        f.section("ParamSelectType%d" % (k + 1), "long name, short name, minimum, maximum, string table")
        lines = select_categories(table, values, categories)
        f.item("CategoryNum", len(lines))
        for n, line in enumerate(lines):
            f.item(n + 1, line)
    return f


# ---- Preset voices ---------------------------------------------------------------------------
#
# "PIREL-VORNPRESETS": per preset category (big-endian) its number (32 bits), the voice size (32
# bits), the voice count (8 bits), then per voice the voice size (32 bits) and the voice's bytes:
# the images of the category's blocks in list order, each block's parts one after the other.


def block_image(block, values):
    """The image of one block: the defaults, with values[(part, low)] written over them."""
    image = bytearray()
    for part in range(block.parts):
        for row in block.rows:
            image.append(values.get((part, row[0]), row[4]))
    return image


def preset_voice(name, code, volume, cutoff):
    padded = name.ljust(10)
    if len(padded) != 10:
        raise ValueError("preset name longer than 10 characters: " + name)
    voice = bytearray()
    for b in NORMAL_VOICE_BLOCKS:
        values = {}
        if (b.high, b.mid) == (0x40, 0x70):
            values = {(0, i): ord(c) for i, c in enumerate(text_field(padded))}
            values[(0, 0x0C)] = category_number(code)
        elif (b.high, b.mid) == (0x40, 0x00):
            values = {(0, 0x01): volume}
        elif b.high == 0x43:
            values = {(part, 0x01): cutoff for part in range(b.parts)}
        voice += block_image(b, values)
    return bytes(voice)


PRESETS_FILE = "PIREL-VORNPRESETS"


def presets_file():
    size = sum(b.image_size for b in NORMAL_VOICE_BLOCKS)
    out = bytearray()
    # The categories in their order in the voice map, as the reader expects them.
    for category, voices in [(PRESET_CATEGORY, PRESET_VOICES), (GM_CATEGORY, gm_presets()),
                             (PRESET_DRUM_CATEGORY, PRESET_DRUM_VOICES)]:
        # The count is one byte; the reader takes it unsigned.
        if len(voices) > 255:
            raise ValueError("too many preset voices for one category")
        out += struct.pack(">iiB", category, size, len(voices))
        for entry in voices:
            voice = preset_voice(*entry)
            assert len(voice) == size
            out += struct.pack(">I", size) + voice
    return bytes(out)


# ---- The sample plug-in board ----------------------------------------------------------------

# table of its native parameters, name, bank MSB, bank LSB, product number (its board type), files
SAMPLE_BOARD = ("kPluginNativeKXB", "PLG-KXB Piano", 0x44, 0x00, 0x02, "KXB.tpm", "KXBVoice.ini")

SAMPLE_BOARD_VOICES = [
    "Concert Gr", "Studio Gr", "Mellow Gr", "Rock Piano", "Honky Tonk", "Upright", "Stage EP",
    "Bell EP", "Hard Tine", "Soft Tine", "Harpsi", "Toy Piano",
]


def board_block(table):
    text = next(t for name, high, mid, t in VOICE_TABLES if name == table and (high, mid) == BOARD_NATIVE)
    rows = [voice_row(0x4C, low, member) for low, member in members(text)]
    if max(row[0] for row in rows) >= BOARD_TYPE_LOW:
        raise ValueError(table + " reaches the board type")
    product = SAMPLE_BOARD[4]
    rows.append(p(BOARD_TYPE_LOW, "Plugin Board Type", product, product, product, NUM))
    block = Block(BOARD_BLOCK, "Plugin Native", 0x4C, 0x20, rows)
    if block.lines != board_placeholder().lines:
        raise ValueError("the board block must be as large as the map's")
    return block


def board_file():
    table, name, msb, lsb, product, _, voices = SAMPLE_BOARD
    f = DefinitionFile([
        "PIREL-VORN plug-in board " + name + ": its identity, native parameters and voices.",
        "Written by tools/make_data.py: edit the tables there and run it again.",
    ])
    f.section("PlugInBorad")
    f.items([("Name", text_field(name)), ("MSB", msb), ("LSB", lsb), ("ProductNo", product), ("VoiceFile", voices)])
    write_blocks(f, [board_block(table)])
    f.section("DispStyleList", "The board's own display tables: style 500 + position")
    f.numbered([])
    f.section("AssignStyleList")
    f.numbered([])
    f.section("AssignStyleDataList")
    f.numbered([])
    return f


def board_voice_file():
    _, name, msb, lsb, _, _, _ = SAMPLE_BOARD
    f = DefinitionFile([
        "PIREL-VORN plug-in board " + name + ": voice names by bank.",
        "Written by tools/make_data.py: edit the tables there and run it again.",
    ])
    f.section("vce_list", "bank MSB, voice section")
    f.numbered([fields(msb, "Bank%d" % msb)])
    f.section("Bank%d" % msb, "program, bank LSB, name")
    f.item("type", 2)
    f.numbered([fields(program, lsb, text_field(voice)) for program, voice in enumerate(SAMPLE_BOARD_VOICES)])
    return f


# ---- Main ------------------------------------------------------------------------------------

def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    data = argv[1] if len(argv) > 1 else os.path.join(root, "data")
    folder = os.path.join(data, "WQEditor", "PIREL-VORN")
    outputs = [
        (os.path.join(folder, "MEPIREL-VORN.tpm"), multi_file()),
        (os.path.join(folder, "PIREL-VORN(Voice)", "PIREL-VORN.tpm"), voice_file()),
        (os.path.join(folder, "parts.ini"), parts_file()),
        (os.path.join(folder, SURFACE + ".tpr"), surface_file()),
        (os.path.join(folder, "PlugIn", SAMPLE_BOARD[5]), board_file()),
        (os.path.join(folder, "PlugIn", SAMPLE_BOARD[6]), board_voice_file()),
    ]
    outputs.append((os.path.join(folder, PRESETS_FILE), presets_file()))
    for path, definition in outputs:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(definition if isinstance(definition, bytes) else definition.data())
        print(os.path.relpath(path, os.getcwd()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
