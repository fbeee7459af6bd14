#!/usr/bin/env python3
"""What ./run.sh shows of builds of every size: a first line with the step
count, then a line at each further tenth of the steps, so progress shows on
a small build as on a large one; the compiler's words pass as they are.
Through the runner ./run.sh uses, each line comes as its step does (not
when the build's output ends), a silent build still gets its line, and a
failed package install is the last thing shown, with what to do."""
import os
import select
import subprocess
import sys
import tempfile
import time

awk = sys.argv[1]
runner = sys.argv[2]
installer = sys.argv[3]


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


def wait_for_line(process, wanted, seen):
    """Reads the runner's lines until one starts with wanted; a generous
    bound only ends a test that would otherwise hang."""
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        ready, _, _ = select.select([process.stdout], [], [], 1)
        if not ready:
            continue
        line = process.stdout.readline()
        if not line:
            return False
        seen.append(line.rstrip('\n'))
        if line.startswith(wanted):
            return True
    return False


def run_paused_build(quiet, wanted_while_paused):
    """A build that prints two steps, then nothing until the test has seen
    wanted_while_paused, then its last step and status 3."""
    with tempfile.TemporaryDirectory() as scratch:
        release = os.path.join(scratch, 'release')
        build = os.path.join(scratch, 'build.sh')
        with open(build, 'w') as f:
            f.write('#!/bin/sh\necho "[1/100] a"\necho "[2/100] b"\n'
                    'while [ ! -e %s ]; do sleep 0.1; done\necho "[100/100] z"\nexit 3\n' % release)
        os.chmod(build, 0o755)
        env = dict(os.environ, MORIX_PROGRESS_QUIET=str(quiet))
        process = subprocess.Popen([runner, build], stdout=subprocess.PIPE, text=True, env=env)
        seen = []
        came = wait_for_line(process, wanted_while_paused, seen)
        open(release, 'w').close()
        rest, _ = process.communicate(timeout=120)
        return came, seen + rest.splitlines(), process.returncode


came, lines, status = run_paused_build(10, 'morix: building (100 steps)...')
if not came:
    failures.append('the first step was not shown while the build went on: %r' % lines)
if status != 3:
    failures.append("the build's status 3 came back as %d" % status)
if not lines or not lines[-1].startswith('morix: building, 100 of 100 steps done'):
    failures.append('the last step was not shown: %r' % lines)
came, lines, _ = run_paused_build(1, 'morix: building, 2 of 100 steps done (2%)')
if not came:
    failures.append('a silent build got no line: %r' % lines)


def install_with_shims(shims):
    """install-deps.sh through the filter with a package missing and the
    system's tools replaced by shims; nothing is installed."""
    with tempfile.TemporaryDirectory() as scratch:
        for name, body in shims.items():
            path = os.path.join(scratch, name)
            with open(path, 'w') as f:
                f.write('#!/bin/sh\n' + body + '\n')
            os.chmod(path, 0o755)
        path = scratch + ':' + os.environ['PATH']
        script = 'set -o pipefail; "$1" | awk -f "$2"'
        done = subprocess.run(['bash', '-c', script, 'install', installer, awk], capture_output=True, text=True,
                              env=dict(os.environ, PATH=path))
        return done.stdout.splitlines(), done.returncode


missing = {'dpkg-query': 'for a; do p=$a; done; [ "$p" = libbullet-dev ] && exit 1; printf "install ok installed"',
           'node': 'exit 0', 'npm': 'exit 0', 'id': 'echo 0'}
for case, apt in (('apt cannot find it', 'echo "E: Unable to locate package libbullet-dev" >&2; exit 100'),
                  ('no network', '[ "$1" = update ] && { echo "Err:1 http://deb.debian.org/debian bookworm" >&2; '
                                 'exit 100; }; exit 0')):
    lines, status = install_with_shims(dict(missing, **{'apt-get': apt}))
    if status == 0:
        failures.append('%s: the failed install ended in status 0' % case)
    if len(lines) < 3 or not lines[0].startswith('morix: Installing missing packages: libbullet-dev'):
        failures.append('%s: %r' % (case, lines))
    elif not (lines[-2].startswith(('E: ', 'Err:')) and lines[-1].startswith('morix: installing the missing packages failed')
              and 'apt-get install -y --no-install-recommends libbullet-dev' in lines[-1]):
        failures.append('%s: the failure is not the last thing shown, after apt\'s words: %r' % (case, lines))
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
