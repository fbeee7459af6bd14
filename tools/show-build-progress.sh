#!/usr/bin/env bash
# Runs a build (./build.sh) and shows what it does in a few lines
# (tools/build-progress.awk), each as soon as it comes. A tick each second
# beside the build's output lets the filter tell of a build silent for ten
# seconds (MORIX_PROGRESS_QUIET) when the build itself says nothing. The
# build's exit status is this script's.
# Usage: tools/show-build-progress.sh COMMAND [ARGS...]
set -uo pipefail
here=$(dirname "$0")
filter=(-v quiet="${MORIX_PROGRESS_QUIET:-10}" -f "$here/build-progress.awk")
# mawk reads a pipe a block at a time, holding lines back for minutes,
# unless its input is said to be interactive.
if awk -W version 2>/dev/null | grep -q mawk; then filter=(-W interactive "${filter[@]}"); fi

with_ticks() {
  "$@" &
  local build=$! status=0
  while kill -0 "$build" 2>/dev/null; do
    echo "morix-tick"
    sleep 1
  done &
  local ticker=$!
  wait "$build" || status=$?
  kill "$ticker" 2>/dev/null
  return "$status"
}

with_ticks "$@" | awk "${filter[@]}"
