#!/usr/bin/env python3
"""What ./run.sh shows of builds of every size: a first line with the step
count, then a line at each further tenth of the steps, so progress shows on
a small build as on a large one; the compiler's words pass as they are."""
import subprocess
import sys

awk = sys.argv[1]


def shown(steps, extra=()):
    text = ''.join('[%d/%d] Building CXX object o%d.o\n' % (n, steps, n) for n in range(1, steps + 1))
    text += ''.join(extra)
    return subprocess.run(['awk', '-f', awk], input=text, capture_output=True, text=True, check=True).stdout


failures = []
for steps in (1, 3, 12, 242, 250, 3000):
    lines = shown(steps).splitlines()
    tenths = len({n * 10 // steps for n in range(2, steps + 1)} - {1 * 10 // steps})
    if lines[0] != 'morix: building (%d steps)...' % steps:
        failures.append('%d steps: first line %r' % (steps, lines[0]))
    if len(lines) != 1 + tenths:
        failures.append('%d steps: %d progress lines, not %d' % (steps, len(lines) - 1, tenths))
    if steps > 1 and not lines[-1].startswith('morix: building, %d of %d steps done (100%%)' % (steps, steps)):
        failures.append('%d steps: last line %r' % (steps, lines[-1]))
compiler = 'o.cpp:1:1: error: expected expression\n'
if compiler not in shown(3, [compiler]):
    failures.append("the compiler's words were not passed on")
if shown(3, ['ninja: no work to do.\n']).count('ninja') != 0:
    failures.append('"no work to do" was shown')
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
