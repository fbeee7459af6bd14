#!/usr/bin/env bash
# Builds, then runs every test through ctest: the normal build, then the
# AddressSanitizer+UndefinedBehaviorSanitizer build, then the thread tests
# under ThreadSanitizer. MORIX_SANITIZE=0 skips the sanitizer passes.
set -uo pipefail
cd "$(dirname "$0")"

jobs=$(nproc)
export LP_NUM_THREADS=${LP_NUM_THREADS:-1}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
summary=()
failed=0

# Tests labelled "realtime" play sound, decode video or drive a window
# against the clock: on a busy machine one may miss its moment, so such a
# test that failed runs once more, and the summary names it. No other test
# is run twice.
run_ctest() { # name build-dir ctest-args...
  local name=$1 dir=$2
  shift 2
  echo "=== ctest: $name ==="
  local log
  log=$(mktemp)
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600 "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$log" | tail -n 1)
  local total nfail
  total=$(sed -nE 's/.*out of ([0-9]+).*/\1/p' <<<"$line")
  nfail=$(sed -nE 's/.*tests passed, ([0-9]+) tests failed.*/\1/p' <<<"$line")
  nfail=${nfail:-0}
  RERUN_PASSED=0
  RERUNS=()
  if ((rc != 0 && nfail > 0)); then
    rerun_realtime "$name" "$dir" "$@"
    nfail=$((nfail - RERUN_PASSED))
  fi
  if [[ -n $line ]]; then
    summary+=("$name: $((${total:-0} - nfail)) passed, $nfail failed out of ${total:-0}")
  else
    summary+=("$name: no tests ran (ctest exit status $rc)")
  fi
  summary+=("${RERUNS[@]}")
  TOTAL=$((TOTAL + ${total:-0}))
  FAILS=$((FAILS + nfail))
  rm -f "$log"
  if ((nfail > 0)) || [[ -z $line && $rc -ne 0 ]]; then failed=1; fi
}

# Runs the failed tests of the last ctest run in DIR that carry the label
# "realtime" once more; counts those that pass in RERUN_PASSED and names
# every rerun in RERUNS.
rerun_realtime() { # name build-dir ctest-args...
  local name=$1 dir=$2
  shift 2
  [[ -f $dir/Testing/Temporary/LastTestsFailed.log ]] || return 0
  # A rerun writes that file anew: read a copy.
  local failed_log
  failed_log=$(mktemp)
  cp "$dir/Testing/Temporary/LastTestsFailed.log" "$failed_log"
  local realtime
  realtime=$(ctest --test-dir "$dir" -N -L realtime "$@" | sed -nE 's/^ *Test +#([0-9]+):.*/\1/p')
  local number test_name
  while IFS=: read -r number test_name; do
    grep -qx "$number" <<<"$realtime" || continue
    echo "=== ctest: $name: running the real-time test $test_name once more ==="
    if ctest --test-dir "$dir" --output-on-failure --timeout 600 -I "0,0,0,$number" "$@"; then
      RERUN_PASSED=$((RERUN_PASSED + 1))
      RERUNS+=("  rerun after a failure, passed: $test_name")
    else
      RERUNS+=("  rerun after a failure, failed again: $test_name")
    fi
  done <"$failed_log"
  rm -f "$failed_log"
}
TOTAL=0
FAILS=0

# The sanitizer and fuzz builds are compiled at the lowest priority while
# tests run: the tests spend much of their time waiting on frames, sockets
# and displays, and the builds take what they leave idle without taking their
# time. The AddressSanitizer build comes first, and its exit status goes to
# the file descriptor given as soon as it ends, so its tests can start while
# the fuzz and ThreadSanitizer builds go on.
sanitizer_builds() { # status-fd
  echo "=== building with AddressSanitizer + UndefinedBehaviorSanitizer ==="
  BUILD_DIR=build-asan ./build.sh -DMORIX_SANITIZE=asan -DMORIX_BENCH=OFF -DMORIX_GUI_TESTS=OFF
  local asan=$?
  echo "$asan" >&"$1"
  ((asan == 0)) || return 1
  if command -v clang++ >/dev/null; then
    echo "=== building the fuzz targets with clang (libFuzzer + AddressSanitizer) ==="
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DMORIX_SANITIZE=asan -DMORIX_FUZZ=ON -DMORIX_WERROR=OFF -DMORIX_BENCH=OFF >/dev/null || return 1
    local fuzz_targets
    fuzz_targets=$(cmake --build build-fuzz --target help | sed -nE 's/^([a-z_]+_fuzz):.*/\1/p')
    cmake --build build-fuzz -j "$jobs" --target $fuzz_targets || return 1
  fi
  echo "=== building the thread tests with ThreadSanitizer ==="
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORIX_SANITIZE=tsan \
    -DMORIX_BENCH=OFF >/dev/null || return 1
  local tsan_targets
  tsan_targets=$(cmake --build build-tsan --target help | sed -nE 's/^([a-z_]+tsan_tests):.*/\1/p')
  if [[ -n "$tsan_targets" ]]; then
    cmake --build build-tsan -j "$jobs" --target $tsan_targets || return 1
  fi
}

./build.sh || exit 1

sanitize=${MORIX_SANITIZE:-1}
if [[ $sanitize != 0 ]]; then
  builds_log=build/sanitizer-builds.log
  asan_status=build/asan-build.status
  rm -f "$asan_status" && mkfifo "$asan_status" || exit 1
  # Open for reading and writing, so neither side blocks on opening it.
  exec {asan_status_fd}<>"$asan_status"
  (renice -n 19 -p "$BASHPID" >/dev/null; sanitizer_builds "$asan_status_fd") >"$builds_log" 2>&1 &
  builds_pid=$!
fi

run_ctest "release" build

if [[ $sanitize != 0 ]]; then
  read -r asan_built <&"$asan_status_fd"
  if [[ $asan_built != 0 ]]; then
    cat "$builds_log"
    echo "the AddressSanitizer build failed (exit status $asan_built)"
    exit 1
  fi
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0 \
    run_ctest "asan+ubsan" build-asan -LE no-asan

  echo "=== fuzzing the image decoders under AddressSanitizer ==="
  mkdir -p build-fuzz-images
  if FUZZ_DIR=build-fuzz-images tools/fuzz-images.sh >build-fuzz-images/fuzz.log 2>&1; then
    summary+=("image decoder fuzzing: clean")
  else
    summary+=("image decoder fuzzing: FAILED (see build-fuzz-images/fuzz.log)")
    failed=1
  fi

  wait "$builds_pid"
  builds_status=$?
  cat "$builds_log"
  if ((builds_status != 0)); then
    echo "the fuzz or ThreadSanitizer build failed (exit status $builds_status)"
    exit 1
  fi

  if command -v clang++ >/dev/null; then
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
      run_ctest "fuzz" build-fuzz -L fuzz
  fi

  if cmake --build build-tsan --target help | grep -qE '^[a-z_]+tsan_tests:'; then
    JSC_numberOfGCMarkers=1 JSC_useConcurrentJIT=0 TSAN_OPTIONS=halt_on_error=1 \
      run_ctest "tsan" build-tsan -L tsan
  fi
fi

echo
echo "=== summary ==="
printf '%s\n' "${summary[@]}"
echo "$((TOTAL - FAILS)) passed, $FAILS failed"
exit $failed
