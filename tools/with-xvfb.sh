#!/usr/bin/env bash
# with-xvfb.sh COMMAND [ARG...]: runs COMMAND on a virtual X display of its
# own (1280x1024x24) and stops the display after it. The server chooses a
# free display number itself and reports it (-displayfd), so any number of
# these may run side by side; xvfb-run -a guesses a number and races.
set -uo pipefail

work=$(mktemp -d)
mkfifo "$work/number"
# Held open for reading and writing, so neither side blocks on opening it.
exec {number_fd}<>"$work/number"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>&"$number_fd" 2>/dev/null &
server=$!
cleanup() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# The server writes its number once it accepts connections.
if ! read -r -t 20 -u "$number_fd" number; then
  echo "with-xvfb.sh: the virtual display gave no number within 20 s" >&2
  exit 1
fi
exec {number_fd}>&-
export DISPLAY=":$number"
# A rerun names the cases that failed: they run alone, whichever shard of
# the program they came from.
if [[ -n ${MORIX_RERUN_CASES:-} ]]; then
  unset GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX
  export GTEST_FILTER=$MORIX_RERUN_CASES
fi
"$@"
