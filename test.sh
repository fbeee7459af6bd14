#!/usr/bin/env bash
# Builds, then runs every test through ctest: the normal build, then the
# AddressSanitizer+UndefinedBehaviorSanitizer build, the fuzz targets for a
# bounded time, and the thread tests under ThreadSanitizer.
# MORIX_SANITIZE=0 skips the sanitizer and fuzz passes.
set -uo pipefail
cd "$(dirname "$0")"

jobs=$(nproc)
# With eight cores or more the last passes run side by side, each image
# fuzzer on a core of its own; below that one after another.
side_by_side=$((jobs >= 8))
export LP_NUM_THREADS=${LP_NUM_THREADS:-1}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
# Passes may run side by side: each writes its summary lines and its counts
# ("passed failed") into this folder, read in the order of `passes`.
results=build/test-results
passes=()

# ctest starts the tests it knows to be long first, from what they took in
# earlier runs; a fresh build is given the times of the long ones, so that
# none of them starts last and runs alone.
seed_test_costs() { # build-dir
  local costs=$1/Testing/Temporary/CTestCostData.txt seed
  seed=tools/test-costs/$(basename "$1").txt
  if [[ -f $seed && ! -f $costs ]]; then
    mkdir -p "$(dirname "$costs")" && cp "$seed" "$costs"
  fi
}

# Tests labelled "realtime" play sound, decode video or drive a window
# against the clock: on a busy machine one may miss its moment, so such a
# test that failed runs once more, and the summary names it. No other test
# is run twice.
run_ctest() { # name build-dir ctest-args...
  local name=$1 dir=$2 started=$SECONDS
  shift 2
  seed_test_costs "$dir"
  echo "=== ctest: $name ==="
  local log
  log=$(mktemp)
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600 "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$log" | tail -n 1)
  local total nfail
  total=$(sed -nE 's/.*out of ([0-9]+).*/\1/p' <<<"$line")
  total=${total:-0}
  nfail=$(sed -nE 's/.*tests passed, ([0-9]+) tests failed.*/\1/p' <<<"$line")
  nfail=${nfail:-0}
  RERUN_PASSED=0
  RERUNS=()
  if ((rc != 0 && nfail > 0)); then
    rerun_realtime "$name" "$dir" "$log" "$@"
    nfail=$((nfail - RERUN_PASSED))
  fi
  rm -f "$log"
  {
    if [[ -n $line ]]; then
      echo "$name: $((total - nfail)) passed, $nfail failed out of $total ($((SECONDS - started)) s)"
    else
      echo "$name: no tests ran (ctest exit status $rc)"
    fi
    ((${#RERUNS[@]} == 0)) || printf '%s\n' "${RERUNS[@]}"
  } >"$results/$name.summary"
  # A run that ended without its count failed as a whole.
  if [[ -z $line && $rc -ne 0 ]]; then nfail=1; fi
  echo "$((total - nfail)) $nfail" >"$results/$name.counts"
}

# The GoogleTest cases that failed in ctest test NUMBER, from the output
# ctest printed under that test's result line, as a filter ("A:B"); empty
# when the output names none (a crash, a time-out).
failed_cases() { # ctest-log number
  awk -v number="$2" '
    / Test +#[0-9]+: / { inside = ($0 ~ ("Test +#" number ": ") && $0 ~ /Failed|Exception|Timeout/); next }
    inside && /^\[  FAILED  \] [^ ]+/ && !/ tests?, listed below/ {
      name = $4; sub(/,$/, "", name); if (!(name in seen)) { seen[name] = 1; list = list (list ? ":" : "") name }
    }
    END { print list }' "$1"
}

# Whether ctest test NUMBER failed because the leak checker itself broke
# down as a program ended (its tracer crashed): a fault of the sanitizer,
# not of the test.
leak_checker_broke() { # ctest-log number
  awk -v number="$2" '
    / Test +#[0-9]+: / { inside = ($0 ~ ("Test +#" number ": ") && $0 ~ /Failed|Exception|Timeout/); next }
    inside && /LeakSanitizer has encountered a fatal error/ { found = 1 }
    END { exit !found }' "$1"
}

# Runs the failed tests of the last ctest run in DIR that carry the label
# "realtime", or that failed because the leak checker broke down, once
# more (of a program of many cases, only the cases that failed); counts
# those that pass in RERUN_PASSED and names every rerun in RERUNS.
rerun_realtime() { # name build-dir ctest-log ctest-args...
  local name=$1 dir=$2 ctest_log=$3
  shift 3
  [[ -f $dir/Testing/Temporary/LastTestsFailed.log ]] || return 0
  # A rerun writes that file anew: read a copy.
  local failed_log
  failed_log=$(mktemp)
  cp "$dir/Testing/Temporary/LastTestsFailed.log" "$failed_log"
  local realtime
  realtime=$(ctest --test-dir "$dir" -N -L realtime "$@" | sed -nE 's/^ *Test +#([0-9]+):.*/\1/p')
  local number test_name
  while IFS=: read -r number test_name; do
    local why="real-time test"
    if ! grep -qx "$number" <<<"$realtime"; then
      leak_checker_broke "$ctest_log" "$number" || continue
      why="test whose leak checker broke down"
    fi
    local cases
    cases=$(failed_cases "$ctest_log" "$number")
    echo "=== ctest: $name: running the $why $test_name once more${cases:+ ($cases)} ==="
    # The number is the test's place in the whole list; ctest counts -I
    # within the tests the label options leave, so they are not given.
    if MORIX_RERUN_CASES=$cases ctest --test-dir "$dir" --output-on-failure --timeout 600 -I "0,0,0,$number"; then
      RERUN_PASSED=$((RERUN_PASSED + 1))
      RERUNS+=("  rerun after a failure, passed: $test_name${cases:+ ($cases)}")
    else
      RERUNS+=("  rerun after a failure, failed again: $test_name${cases:+ ($cases)}")
    fi
  done <"$failed_log"
  rm -f "$failed_log"
}

image_fuzzing() {
  local started=$SECONDS fuzz_jobs=1
  ((side_by_side)) && fuzz_jobs=3
  echo "=== fuzzing the image decoders under AddressSanitizer ==="
  if FUZZ_DIR=build-fuzz-images FUZZ_JOBS=$fuzz_jobs tools/fuzz-images.sh run \
      >build-fuzz-images/fuzz.log 2>&1; then
    echo "image decoder fuzzing: clean ($((SECONDS - started)) s)" >"$results/images.summary"
    echo "0 0" >"$results/images.counts"
  else
    echo "image decoder fuzzing: FAILED (see build-fuzz-images/fuzz.log)" >"$results/images.summary"
    # What the fuzzer found, with the input (libFuzzer prints it in Base64),
    # so a failure on a machine whose files are gone can be replayed.
    grep -E -A60 'ERROR|Test unit written|Base64' build-fuzz-images/fuzz.log | head -200
    echo "0 1" >"$results/images.counts"
  fi
}

tsan_targets() {
  cmake --build build-tsan --target help | sed -nE 's/^([a-z_]+tsan_tests):.*/\1/p'
}

# The sanitizer and fuzz builds are compiled at the lowest priority while
# tests run: the tests spend much of their time waiting on frames, sockets
# and displays, and the builds take what they leave idle without taking their
# time. The AddressSanitizer build comes first, and its exit status goes to
# the file descriptor given as soon as it ends, so its tests can start while
# the image fuzzer and ThreadSanitizer builds go on. It is one clang build for
# the AddressSanitizer tests and the libFuzzer targets: the engine is
# compiled once with the fuzzer's coverage, which the tests do not notice.
# The libFuzzer targets are ctest tests of that build (label "fuzz"): each
# takes a test slot, so a core, for its set time beside the other tests.
sanitizer_builds() { # status-fd
  echo "=== building with AddressSanitizer + UndefinedBehaviorSanitizer, with the fuzz targets ==="
  CC=clang CXX=clang++ BUILD_DIR=build-asan ./build.sh -DMORIX_SANITIZE=asan -DMORIX_FUZZ=ON \
    -DMORIX_BENCH=OFF -DMORIX_GUI_TESTS=OFF
  local asan=$?
  echo "$asan" >&"$1"
  ((asan == 0)) || return 1
  echo "=== building the image decoder fuzz targets ==="
  FUZZ_DIR=build-fuzz-images tools/fuzz-images.sh build || return 1
  echo "=== building the thread tests with ThreadSanitizer ==="
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORIX_SANITIZE=tsan \
    -DMORIX_BENCH=OFF >/dev/null || return 1
  local targets
  targets=$(tsan_targets)
  if [[ -n "$targets" ]]; then
    cmake --build build-tsan -j "$jobs" --target $targets || return 1
  fi
}

tsan_tests() {
  [[ -n $(tsan_targets) ]] || return 0
  JSC_numberOfGCMarkers=1 JSC_useConcurrentJIT=0 TSAN_OPTIONS=halt_on_error=1 \
    run_ctest "tsan" build-tsan -L tsan
}

# The image fuzzers run for a set time each on a core of their own.
last_passes() {
  passes+=(images tsan)
  if ((side_by_side)); then
    image_fuzzing &
    local images=$!
    tsan_tests
    wait "$images"
  else
    image_fuzzing
    tsan_tests
  fi
}

./build.sh || exit 1
rm -rf "$results" && mkdir -p "$results" || exit 1

sanitize=${MORIX_SANITIZE:-1}
# A test run once per thread mode runs under the sanitizers in mode 2 only:
# the memory a script reaches is the same native code in both modes, and
# mode 2 adds the hand-offs between the script and render threads, so mode 1
# finds nothing there that mode 2 does not; the normal build runs both. These
# are the instances of thread mode 1 however the suite names them:
# Modes/S.T/1, ThreadModes/S.T/"1", Modes/S.T/mode1, ModesAndX/S.T/(1, y),
# .../mode1_shareN, Cases/S.T/case_mode1 and morix_program_mode1.
thread_mode_one='(^(Thread)?Modes[A-Za-z]*/[^/]+/[("]?|[/_]mode)1([,"_ ]|$)'
if [[ $sanitize != 0 ]]; then
  mkdir -p build-fuzz-images
  builds_log=build/sanitizer-builds.log
  asan_status=build/asan-build.status
  rm -f "$asan_status" && mkfifo "$asan_status" || exit 1
  # Open for reading and writing, so neither side blocks on opening it.
  exec {asan_status_fd}<>"$asan_status"
  (renice -n 19 -p "$BASHPID" >/dev/null; sanitizer_builds "$asan_status_fd") >"$builds_log" 2>&1 &
  builds_pid=$!
fi

passes+=(release)
run_ctest "release" build

if [[ $sanitize != 0 ]]; then
  read -r asan_built <&"$asan_status_fd"
  if [[ $asan_built != 0 ]]; then
    cat "$builds_log"
    echo "the AddressSanitizer build failed (exit status $asan_built)"
    exit 1
  fi
  passes+=(asan+ubsan)
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0 \
    run_ctest "asan+ubsan" build-asan -LE no-asan -E "$thread_mode_one"

  wait "$builds_pid"
  builds_status=$?
  cat "$builds_log"
  if ((builds_status != 0)); then
    echo "the fuzz or ThreadSanitizer build failed (exit status $builds_status)"
    exit 1
  fi
  last_passes
fi

echo
echo "=== summary ==="
passed=0
fails=0
for pass in "${passes[@]}"; do
  [[ -f $results/$pass.summary ]] || continue
  cat "$results/$pass.summary"
  read -r pass_passed pass_fails <"$results/$pass.counts"
  passed=$((passed + pass_passed))
  fails=$((fails + pass_fails))
done
echo "$passed passed, $fails failed ($SECONDS s)"
((fails == 0))
