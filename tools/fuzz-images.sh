#!/usr/bin/env bash
# Builds the image decoders' libFuzzer targets with clang under
# AddressSanitizer + UndefinedBehaviorSanitizer and runs each for a bounded
# time (FUZZ_SECONDS, default 20) from a few small seed pictures. Fails when
# any target finds a crash. Out of the CMake build: only the decoders and
# the helpers they use are compiled.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
out=${FUZZ_DIR:-build-fuzz}
mkdir -p "$out"
sources=(source/runtime/image/BitmapData.cpp source/runtime/image/JMGifDecoder.cpp
         source/runtime/image/JMPngCodec.cpp source/runtime/image/JMJpegCodec.cpp
         source/common/JMFileUtil.cpp source/common/JMBuffer.cpp source/common/JMMemoryBudget.cpp
         source/common/JMProcMemory.cpp)
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -Isource/runtime/image -Isource/common)

# Seeds: a 1x1 GIF, a 1x1 PNG, a header-only JPEG and the pictures below.
seeds="$out/seeds"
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

status=0
for target in Gif:gif Png:png Jpeg:jpeg; do
  name=${target%%:*}
  seed=${target##*:}
  binary="$out/${name}DecodeFuzz"
  clang++ "${flags[@]}" "tests/runtime/image/fuzz/${name}DecodeFuzz.cpp" "${sources[@]}" \
    -lpng -ljpeg -o "$binary"
  corpus="$out/corpus-$seed"
  mkdir -p "$corpus"
  echo "=== fuzzing the ${name} decoder for ${seconds}s ==="
  if ! "$binary" -max_total_time="$seconds" -rss_limit_mb=2048 -close_fd_mask=2 \
      -artifact_prefix="$out/$seed-" "$corpus" "$seeds/$seed"; then
    status=1
  fi
done
exit $status
