#!/usr/bin/env bash
# Builds if needed, then runs the engine program.
#   ./run.sh                 the bundled demo game, headless, for about five
#                            seconds; its output goes to build/run/demo.log,
#                            every 60th frame to build/run/frames/
#   ./run.sh --account-demo [ARGS...]
#                            the account walk-through (tools/account-demo.sh)
#   ./run.sh ARGS...         morix ARGS... (see: build/app/morix --help)
set -euo pipefail
cd "$(dirname "$0")"
# What the build does is told in a few lines as it goes
# (tools/show-build-progress.sh).
tools/show-build-progress.sh ./build.sh >&2
if [[ "${1:-}" == --account-demo ]]; then
  shift
  exec tools/account-demo.sh "$@"
fi
if [[ $# -gt 0 ]]; then
  exec build/app/morix "$@"
fi
mkdir -p build/run
log=build/run/demo.log
echo "morix: running the bundled demo game headless for 300 frames (about 5 s)..."
status=0
rm -rf build/run/frames
build/app/morix --headless --frames 300 --cache build/run/cache \
  --screenshot-every 60 build/run/frames --screenshot build/run/last-frame.png \
  bundle/demo >"$log" 2>&1 || status=$?
grep -E '^demo:|^\[alert\]|^morix:' "$log" | sed 's/^/  /' || true
echo "morix: exit status $status; the whole output is in $log"
echo "morix: the drawn frames are in build/run/frames/, the last one is build/run/last-frame.png"
echo "morix: to see it in a window: ./run.sh --window"
exit $status
