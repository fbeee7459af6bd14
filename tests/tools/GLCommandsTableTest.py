#!/usr/bin/env python3
"""The GL command table's generator refuses a malformed row, naming its line,
and writes nothing for it; a good table generates.

Usage: GLCommandsTableTest.py GENERATOR
"""
import os
import subprocess
import sys
import tempfile

GOOD = "drawArrays 176 3 eii gl.drawArrays hot\nclear 149 1 e gl.clear -\n"

# (case, table text, what the refusal says)
BAD_ROWS = [
    ("sameOpcodeTwice", GOOD + "clearColor 149 4 ffff gl.clearColor -\n", "opcode 149 also on line 2"),
    ("sameNameTwice", GOOD + "clear 150 1 e gl.clear -\n", "name 'clear' also on line 2"),
    ("wordsDisagreeWithLetters", "drawArrays 176 2 eii gl.drawArrays hot\n", "2 words but 3 argument letters"),
    ("unknownLetter", "drawArrays 176 3 eiq gl.drawArrays hot\n", "unknown argument letter"),
    ("blockPassedStraightOn", "bufferData 146 3 eeA gl.bufferData -\n", "takes no block"),
    ("halfAToken", "setImage 64 2 it gl.setImage -\n", "a token takes two letters"),
    ("twoBlocks", "odd 7 2 AE oddHandler -\n", "more than one block"),
    ("missingColumn", "drawArrays 176 3 eii gl.drawArrays\n", "5 columns, 6 expected"),
    ("badHotColumn", "drawArrays 176 3 eii gl.drawArrays yes\n", "hot column"),
]


def generate(tool, table_text, out_dir):
    table = os.path.join(out_dir, "GLCommands.table")
    with open(table, "w", encoding="utf-8") as f:
        f.write(table_text)
    return subprocess.run([sys.executable, tool, table, os.path.join(out_dir, "out")],
                          capture_output=True, text=True)


def main():
    tool = sys.argv[1]
    failures = []
    for name, text, says in BAD_ROWS:
        with tempfile.TemporaryDirectory() as work:
            run = generate(tool, text, work)
            wrote = os.path.exists(os.path.join(work, "out"))
            if run.returncode == 0 or says not in run.stderr or wrote:
                failures.append(f"{name}: exit {run.returncode}, wrote {wrote}, said {run.stderr!r}")
    with tempfile.TemporaryDirectory() as work:
        run = generate(tool, GOOD, work)
        codes = os.path.join(work, "out", "JMGLCommandCodes.h")
        if run.returncode != 0 or "drawArrays = 176;" not in open(codes, encoding="utf-8").read():
            failures.append(f"goodTable: exit {run.returncode}, said {run.stderr!r}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
