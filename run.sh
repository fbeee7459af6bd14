#!/usr/bin/env bash
# The main job: builds if needed, then runs the engine. Until the engine
# program exists it prints what the engine can do so far.
set -euo pipefail
cd "$(dirname "$0")"
./build.sh >/dev/null
if [[ -x build/app/morix ]]; then
  exec build/app/morix "$@"
fi
echo "morix: the engine program is not built yet; these parts are, with their tests:"
ctest --test-dir build -N | sed -n 's/^ *Test *#[0-9]*: /  /p' | cut -d. -f1 | sort -u
