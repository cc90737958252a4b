#!/usr/bin/env python3
"""The checker of the test sources names each use of a Qt Test check by file and line, and only
uses: a name in a comment or a string is no use.

    python3 tests/testsources/test_checker.py <check_qtest_checks.py> <fixture folder>
"""

import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = None
FIXTURES = None
FIXTURE = "qtest_checks_in_a_gtest.cpp"


def load_checker():
    spec = importlib.util.spec_from_file_location("check_qtest_checks", CHECKER)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def run_checker(root, *targets):
    return subprocess.run([sys.executable, CHECKER, root, *targets], capture_output=True, text=True)


class Checker_NamesEachUseAndFails(unittest.TestCase):
    def test_EveryMarkedLineIsNamedAndNoOtherAndTheCheckFails(self):
        with open(os.path.join(FIXTURES, FIXTURE), encoding="utf-8") as source:
            marked = [number for number, text in enumerate(source, start=1) if text.rstrip().endswith("// reported")]
        self.assertEqual(6, len(marked))

        run = run_checker(FIXTURES, FIXTURE)
        self.assertEqual(1, run.returncode, run.stdout + run.stderr)
        reported = [line for line in run.stdout.splitlines() if line.startswith(FIXTURE + ":")]
        self.assertEqual([FIXTURE + ":%d" % number for number in marked],
                         [":".join(line.split(":")[:2]) for line in reported], run.stdout)
        self.assertEqual(["QVERIFY", "QVERIFY", "QVERIFY2", "QCOMPARE", "QTRY_COMPARE_WITH_TIMEOUT", "QTRY_VERIFY"],
                         [line.split(":")[2].strip() for line in reported])
        self.assertIn("6 uses of Qt Test's checks in GoogleTest sources", run.stdout)

    def test_AFolderIsSearchedAndASkippedOneIsNot(self):
        with tempfile.TemporaryDirectory() as root:
            for folder in ("host", "fixtures"):
                os.mkdir(os.path.join(root, folder))
                with open(os.path.join(root, folder, "test_x.cpp"), "w") as source:
                    source.write("TEST(A, B)\n{\n    QVERIFY(true);\n}\n")
            run = subprocess.run([sys.executable, CHECKER, root, ".", "--skip", "fixtures"],
                                 capture_output=True, text=True)
            self.assertEqual(1, run.returncode, run.stdout + run.stderr)
            self.assertEqual([os.path.join("host", "test_x.cpp") + ":3"],
                             [":".join(line.split(":")[:2]) for line in run.stdout.splitlines()[:-1]])

    def test_ACleanSourcePassesAndAPathWithNoSourcesFails(self):
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, "test_clean.cpp"), "w") as source:
                source.write("// QVERIFY would fail nothing here.\nTEST(A, B) { EXPECT_TRUE(true); }\n")
            clean = run_checker(root, "test_clean.cpp")
            self.assertEqual(0, clean.returncode, clean.stdout + clean.stderr)
            self.assertEqual("", clean.stdout)
            os.mkdir(os.path.join(root, "empty"))
            self.assertEqual(2, run_checker(root, "empty").returncode)


class Checker_TellsCodeFromText(unittest.TestCase):
    CASES = [
        # (what, source, lines of the uses)
        ("line comment", "// QVERIFY(x);\n", []),
        ("comment carried on by a backslash", "// a \\\nQVERIFY(x);\nQCOMPARE(a, b);\n", [3]),
        ("comment carried on across CR LF", "// a \\\r\nQVERIFY(x);\r\nQCOMPARE(a, b);\r\n", [3]),
        ("block comment over lines", "/* QVERIFY(x);\n QCOMPARE(a, b); */ QTRY_VERIFY(y);\n", [2]),
        ("string with an escaped quote", 'f("\\" QVERIFY(x)"); QCOMPARE(a, b);\n', [1]),
        ("character literal of a quote", "f('\"'); QVERIFY(x); f(\"QCOMPARE\");\n", [1]),
        ("digit separators", "int n = 1'000; QVERIFY(n);\n", [1]),
        ("prefixed strings", 'f(u8"QVERIFY(x)", L"QCOMPARE(a, b)"); QTRY_VERIFY(y);\n', [1]),
        ("raw string over lines", 'f(R"d(QVERIFY(x)\n)" QCOMPARE(a)\n)d"); QTRY_VERIFY(y);\n', [3]),
        ("call after a space and a line end", "QVERIFY\n  (x);\nQCOMPARE (a, b);\n", [1, 3]),
        ("every family and form", "QVERIFY2(a, \"b\"); QCOMPARE_EQ(a, b); QTRY_VERIFY2_WITH_TIMEOUT(a, b, 1);\n",
         [1, 1, 1]),
        ("names that only resemble them", "MY_QVERIFY(x); QTRY(x); qVerify(x); QTest::qWaitFor(f);\n", []),
    ]

    def test_Cases(self):
        checker = load_checker()
        for what, source, lines in self.CASES:
            with self.subTest(what):
                self.assertEqual(lines, [line for line, _ in checker.uses(source)])


if __name__ == "__main__":
    CHECKER, FIXTURES = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
