#!/usr/bin/env bash
# Builds the image decoders' libFuzzer targets with clang under
# AddressSanitizer + UndefinedBehaviorSanitizer and runs each for a bounded
# time (FUZZ_SECONDS, default 20) from a few small seed pictures. Fails when
# any target finds a crash. Out of the CMake build: only the decoders and
# the helpers they use are compiled.
#
# Usage: fuzz-images.sh [build|run]: builds the targets and their seeds or
# runs them, both when not given. FUZZ_JOBS above 1 runs the targets side by
# side, each on a core of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

step=${1:-all}
seconds=${FUZZ_SECONDS:-20}
jobs=${FUZZ_JOBS:-1}
out=${FUZZ_DIR:-build-fuzz-images}
mkdir -p "$out"
targets=(Gif:gif Png:png Jpeg:jpeg)
sources=(source/runtime/image/BitmapData.cpp source/runtime/image/JMGifDecoder.cpp
         source/runtime/image/JMPngCodec.cpp source/runtime/image/JMJpegCodec.cpp
         source/common/JMFileUtil.cpp source/common/JMBuffer.cpp source/common/JMMemoryBudget.cpp
         source/common/JMProcMemory.cpp source/common/JMLog.cpp source/common/JMDefaultHost.cpp)
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -Isource/runtime/image -Isource/common -Itests/support/fuzz)

build_targets() {
  # Seeds: a 1x1 GIF, a 1x1 PNG, a header-only JPEG and the pictures below.
  local seeds="$out/seeds"
  mkdir -p "$seeds/gif" "$seeds/png" "$seeds/jpeg"
  printf 'GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;' \
    >"$seeds/gif/one.gif"
  /usr/bin/python3 - "$seeds/png/one.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 1, 1, 8, 6, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(b'\x00\xff\x00\x00\x80')) + chunk(b'IEND', b'')
open(sys.argv[1], 'wb').write(png)
PY
  printf '\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xd9' >"$seeds/jpeg/one.jpg"
  # Real pictures in every layout the decoders take apart row by row.
  clang++ -std=c++20 -O1 tests/runtime/image/fuzz/ImageSeeds.cpp -lpng -ljpeg -o "$out/ImageSeeds"
  "$out/ImageSeeds" "$seeds/jpeg" "$seeds/png"
  local target name
  for target in "${targets[@]}"; do
    name=${target%%:*}
    clang++ "${flags[@]}" "tests/runtime/image/fuzz/${name}DecodeFuzz.cpp" "${sources[@]}" \
      -lpng -ljpeg -o "$out/${name}DecodeFuzz"
  done
}

fuzz_one() { # name seed-folder
  local corpus="$out/corpus-$2"
  mkdir -p "$corpus"
  echo "=== fuzzing the $1 decoder for ${seconds}s ==="
  "$out/$1DecodeFuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -close_fd_mask=2 \
    -artifact_prefix="$out/$2-" "$corpus" "$out/seeds/$2"
}

run_targets() {
  local status=0 target pids=()
  for target in "${targets[@]}"; do
    if ((jobs > 1)); then
      fuzz_one "${target%%:*}" "${target##*:}" &
      pids+=($!)
    else
      fuzz_one "${target%%:*}" "${target##*:}" || status=1
    fi
  done
  local pid
  for pid in "${pids[@]}"; do
    wait "$pid" || status=1
  done
  return $status
}

case $step in
  build) build_targets ;;
  run) run_targets ;;
  all) build_targets && run_targets ;;
  *) echo "usage: $0 [build|run]" >&2; exit 2 ;;
esac
