#!/usr/bin/env python3
"""Qt Test's own checks (QTRY_*, QVERIFY*, QCOMPARE*) report to Qt Test's logger and return from the
function: under GoogleTest nobody reads that logger, so a failing one ends its test as a pass. This
names every place a GoogleTest source uses one, as file:line, and fails when there is any.

    python3 check_qtest_checks.py <root> <folder or file>... [--skip <folder>]...

Folders and files are taken relative to <root> and reported so. Comments and string literals may
name the checks; only code that uses one counts.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".inc", ".ipp")
# Any name of the three families: a test that aliases one (#define CHECK QVERIFY) uses it too.
CHECK = re.compile(r"QTRY_[A-Za-z0-9_]+|QVERIFY[A-Za-z0-9_]*|QCOMPARE[A-Za-z0-9_]*")
IDENTIFIER_START = re.compile(r"[A-Za-z_]")
IDENTIFIER = re.compile(r"[A-Za-z0-9_]*")
# A number with its digit separators (1'000) and exponent signs, so that its ' opens no character.
NUMBER = re.compile(r"\.?[0-9](?:[eEpP][+-]|'[0-9A-Za-z_]|[0-9A-Za-z_.])*")
ENCODING_PREFIXES = {"u8", "u", "U", "L"}
RAW_PREFIXES = {"R", "u8R", "uR", "UR", "LR"}


def code_identifiers(text):
    """Yields (line, name) for every identifier of the text that is code: not in a comment, a
    string or a character literal."""
    i = 0
    line = 1
    end = len(text)

    def skip_quoted(start, quote):
        # From just after an opening quote to just after its closing one; a backslash escapes the
        # next character, a line end ends a literal left open.
        j = start
        while j < end and text[j] != quote and text[j] != "\n":
            j += 2 if text[j] == "\\" else 1
        return min(j + 1, end) if j < end and text[j] == quote else j

    while i < end:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            # A backslash at the end of the line carries the comment on to the next.
            j = i
            while True:
                j = text.find("\n", j)
                if j < 0:
                    j = end
                    break
                if not text[i:j].rstrip("\r").endswith("\\"):
                    break
                line += 1
                j += 1
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = end if j < 0 else j + 2
            line += text.count("\n", i, j)
            i = j
        elif c == '"' or c == "'":
            j = skip_quoted(i + 1, c)
            line += text.count("\n", i, j)
            i = j
        elif c.isdigit() or (c == "." and i + 1 < end and text[i + 1].isdigit()):
            i = NUMBER.match(text, i).end()
        elif IDENTIFIER_START.match(c):
            j = IDENTIFIER.match(text, i + 1).end()
            name = text[i:j]
            if j < end and text[j] == '"' and name in RAW_PREFIXES:
                # R"delimiter( ... )delimiter"
                open_paren = text.find("(", j + 1)
                if open_paren < 0:
                    i = end
                    continue
                closing = ")" + text[j + 1:open_paren] + '"'
                k = text.find(closing, open_paren + 1)
                k = end if k < 0 else k + len(closing)
                line += text.count("\n", i, k)
                i = k
            elif j < end and text[j] in "\"'" and name in ENCODING_PREFIXES:
                i = j
            else:
                yield line, name
                i = j
        else:
            i += 1


def uses(text):
    """(line, name) of every Qt Test check the code uses."""
    return [(line, name) for line, name in code_identifiers(text) if CHECK.fullmatch(name)]


def sources(root, targets, skipped):
    for target in targets:
        path = os.path.join(root, target)
        if os.path.isfile(path):
            yield path
            continue
        for folder, subfolders, files in os.walk(path):
            subfolders[:] = sorted(s for s in subfolders
                                   if os.path.normpath(os.path.join(folder, s)) not in skipped)
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(folder, name)


def main(argv):
    parser = argparse.ArgumentParser(description="Names every use of Qt Test's checks in GoogleTest sources.")
    parser.add_argument("root", help="the folder the others are relative to")
    parser.add_argument("targets", nargs="+", help="folders (searched through) and files to check")
    parser.add_argument("--skip", action="append", default=[], help="a folder under a target to leave out")
    options = parser.parse_args(argv[1:])
    skipped = {os.path.normpath(os.path.join(options.root, folder)) for folder in options.skip}
    found = 0
    checked = 0
    for path in sources(options.root, options.targets, skipped):
        checked += 1
        with open(path, encoding="utf-8", errors="replace", newline="") as source:
            text = source.read()
        for line, name in uses(text):
            found += 1
            print("%s:%d: %s: a Qt Test check fails nothing under GoogleTest; use EXPECT_/ASSERT_, "
                  "and ASSERT_TRUE(QTest::qWaitFor(...)) for a wait"
                  % (os.path.relpath(path, options.root), line, name))
    # A wrong path would otherwise pass as a clean tree.
    if checked == 0:
        print("no sources found in " + ", ".join(options.targets), file=sys.stderr)
        return 2
    if found:
        print("%d use%s of Qt Test's checks in GoogleTest sources" % (found, "" if found == 1 else "s"))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
