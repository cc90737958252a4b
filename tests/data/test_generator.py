#!/usr/bin/env python3
"""The shipped data is what tools/make_data.py writes, and the generator refuses what the reader
would misread.

    python3 tests/data/test_generator.py <tools/make_data.py> <data folder>
"""

import filecmp
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

GENERATOR = None
DATA = None


def load_generator():
    spec = importlib.util.spec_from_file_location("make_data", GENERATOR)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def tree(root):
    """Every file below root, by its path relative to root."""
    found = set()
    for folder, _, files in os.walk(root):
        for name in files:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


class Generator_WritesTheShippedTree(unittest.TestCase):
    def test_GeneratedTreeEqualsDataByteForByte(self):
        with tempfile.TemporaryDirectory() as out:
            run = subprocess.run([sys.executable, GENERATOR, out], capture_output=True, text=True)
            self.assertEqual(0, run.returncode, run.stderr)
            written = tree(out)
            shipped = tree(DATA)
            self.assertEqual(sorted(shipped), sorted(written))
            for relative in sorted(written):
                with self.subTest(file=relative):
                    self.assertTrue(filecmp.cmp(os.path.join(out, relative), os.path.join(DATA, relative),
                                                shallow=False), relative + " differs from what the generator writes")


class Generator_RefusesWhatTheReaderMisreads(unittest.TestCase):
    """Each bad table value stops the generator before a file is written, naming the value."""

    def refused(self, change):
        module = load_generator()
        change(module)
        with tempfile.TemporaryDirectory() as out:
            with self.assertRaises(ValueError) as refusal:
                module.main(["make_data.py", out])
            self.assertEqual(set(), tree(out))
        return str(refusal.exception)

    def test_CategoryNameWithASeparator(self):
        def change(m):
            m.EDIT_BUFFER_NAME = "Normal;Current"
        self.assertIn("Normal;Current", self.refused(change))

    def test_TransferNameWithAComma(self):
        def change(m):
            m.BANK_TRANSFERS = [("Normal User 1, 2", [0, 1])]
        self.assertIn("Normal User 1, 2", self.refused(change))

    def test_PresetVoiceWithAnUnknownCategoryCode(self):
        def change(m):
            m.PRESET_VOICES = m.PRESET_VOICES[:-1] + [("Marimba", "Mb", 0x64, 0x50)]
        self.assertIn("Mb", self.refused(change))

    def test_StringTableThatIsAVoiceMemoryCategory(self):
        def change(m):
            m.VOICE_BANKS = m.VOICE_BANKS + [(0, "PRE5", "Preset 5", 2, 0x3F, 0x04)]
        self.assertIn("Preset 5", self.refused(change))

    def test_GMBankThatDoesNotNameEachProgramOnce(self):
        cases = {
            "a name twice": lambda m: m.GM_VOICES[:-1] + [("Grand Pno", "Se")],
            "a program short": lambda m: m.GM_VOICES[:-1],
        }
        for case, voices in cases.items():
            with self.subTest(case=case):
                def change(m, voices=voices):
                    m.GM_VOICES = voices(m)
                self.assertIn("GM bank", self.refused(change))

    def test_GMNameLongerThanAVoiceName(self):
        def change(m):
            m.GM_VOICES = [("Acoustic Grand Piano", "Ap")] + m.GM_VOICES[1:]
        self.assertIn("Acoustic Grand Piano", self.refused(change))

    def test_BankSecondNameThatTheListWouldShowUnlikeTheOthers(self):
        cases = {
            "a preset bank's short form": (1, (0, "PRE2", "Preset 2", None, 0x3F, 0x01), "Preset 2"),
            "a voice-memory bank's other than its category's": (6, (1, "GM", "GM", None, 0x00, 0x00), "GM"),
        }
        for case, (position, bank, name) in cases.items():
            with self.subTest(case=case):
                def change(m, position=position, bank=bank):
                    table = m.VOICE_BANKS[position][3]
                    m.VOICE_BANKS = (m.VOICE_BANKS[:position] + [bank[:3] + (table,) + bank[4:]]
                                     + m.VOICE_BANKS[position + 1:])
                self.assertIn(name, self.refused(change))

    def test_SelectCategoriesThatMissOrRepeatATypeValue(self):
        cases = {
            "gap": [("Off", "-", 0, 0), ("Hall", "H", 2, 6)],
            "overlap": [("Off", "-", 0, 1), ("Hall", "H", 1, 6)],
            "short of the last type": [("Off", "-", 0, 0), ("Hall", "H", 1, 5)],
            "past the last type": [("Off", "-", 0, 0), ("Hall", "H", 1, 7)],
        }
        for case, categories in cases.items():
            with self.subTest(case=case):
                def change(m, categories=categories):
                    m.SELECT_TYPES = [("DispRevType", m.REVERB_TYPES, categories)] + m.SELECT_TYPES[1:]
                self.assertIn("DispRevType", self.refused(change))

    def test_PageFieldOnAParameterTheMapLacks(self):
        def change(m):
            pages = m.master_pages
            m.master_pages = lambda: pages()[:-1] + [("Name", [m.field("blkCommon", "Ghost Level")])]
        self.assertIn("Ghost Level", self.refused(change))

    def test_PageWhoseWindowNameTheListWouldSplit(self):
        def change(m):
            pages = m.part_pages
            m.part_pages = lambda part: [("Note Vel", params) for _, params in pages(part)[:1]]
        self.assertIn("Note Vel", self.refused(change))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    GENERATOR, DATA = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
