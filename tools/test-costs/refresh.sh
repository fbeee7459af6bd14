#!/usr/bin/env bash
# Writes the schedule seed of a build folder's ctest from the times a full
# run measured there: every test of two seconds or more, longest first.
#   tools/test-costs/refresh.sh BUILD-DIR [SEED-FILE]
# (default seed: tools/test-costs/<name of BUILD-DIR>.txt). Run it after a
# full ./test.sh, so that the seed holds the whole suite's times.
set -euo pipefail
dir=${1:?usage: refresh.sh BUILD-DIR [SEED-FILE]}
costs=$dir/Testing/Temporary/CTestCostData.txt
seed=${2:-$(dirname "$0")/$(basename "$dir").txt}
[[ -f $costs ]] || { echo "no measured times in $costs" >&2; exit 1; }
# Lines "name runs seconds" up to the "---" that starts the failed list.
awk '/^---/ { exit } NF == 3 && $3 >= 2 { printf "%s 1 %d\n", $1, $3 + 0.5 }' "$costs" |
  sort -k3,3nr -k1,1 >"$seed.new"
echo '---' >>"$seed.new"
mv "$seed.new" "$seed"
echo "$(($(wc -l <"$seed") - 1)) tests in $seed"
