#!/bin/bash
# A long run of real engines (a Phaser platformer, a three.js scene and a
# PixiJS scene, each with sound and music) under the AddressSanitizer build,
# to find memory faults no short test reaches. Not part of CI.
#
#   tools/engine-soak/run.sh [MINUTES-PER-RUN] [MODES] [MORIX]
#
# MINUTES-PER-RUN defaults to 20, MODES to "1 2", MORIX to
# build-asan/app/morix. Each engine runs once per thread mode, one after the
# other, with taps at the start; the engines come from npm into
# build-asan/engine-soak/. Prints one line per run and the sanitizer's
# report of any that found a fault; exits 1 when one did.
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
minutes=${1:-20}
modes=${2:-1 2}
morix=${3:-$root/build-asan/app/morix}
work=$root/build-asan/engine-soak
mkdir -p "$work"
[[ -x $morix ]] || { echo "no program at $morix (build the morix target of the AddressSanitizer build)"; exit 2; }

fetch() { # package file -> path of the file
  local kept=$work/npm/$1/$2
  if [[ ! -f $kept ]]; then
    local unpack
    unpack=$(mktemp -d)
    (cd "$unpack" && npm pack --silent "$1" > pack.txt && tar xzf "$(tail -n 1 pack.txt)" --strip-components=1 "package/$2") ||
      { echo "cannot fetch $1 from npm" >&2; rm -rf "$unpack"; return 1; }
    mkdir -p "$(dirname "$kept")" && mv "$unpack/$2" "$kept"
    rm -rf "$unpack"
  fi
  echo "$kept"
}

game() { # name engine-file wrapper-before wrapper-after
  local dir=$work/games/$1
  mkdir -p "$dir"
  cp "$root/bundle/demo/tap.wav" "$root/bundle/demo/music.mp3" "$dir/"
  { printf '%s\n' "$3"; cat "$2"; printf '\n%s\n' "$4"; cat "$here/$1.js"; } > "$dir/main.js"
  echo "$dir"
}

phaser=$(fetch phaser@3.90.0 dist/phaser.min.js) || exit 2
three=$(fetch three@0.162.0 build/three.cjs) || exit 2
pixi=$(fetch pixi.js@8.23.0 dist/pixi.min.js) || exit 2
games=("$(game phaser "$phaser" '' '')"
       "$(game three "$three" 'var THREE = (function () { var exports = {};' 'return exports; })();')"
       "$(game pixi "$pixi" '' '')")
# Taps at the start: down and up at three places, and a drag.
printf '%s\n' "60 0 0 180 220" "62 1 0 180 220" "90 0 0 300 100" "92 2 0 320 110" "94 1 0 320 110" \
  "120 0 0 520 300" "122 1 0 520 300" > "$work/taps.txt"

failed=0
for mode in $modes; do
  for dir in "${games[@]}"; do
    name=$(basename "$dir")
    log=$work/$name-mode$mode.log
    rm -f "$work/asan-$name-mode$mode".*
    start=$(date +%s)
    ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:log_path=$work/asan-$name-mode$mode UBSAN_OPTIONS=print_stacktrace=1 \
      timeout -k 10 "$((minutes * 60))" "$morix" "$dir" --headless --frames 100000000 --size 640x480 \
      --thread-mode "$mode" --cache "$work/cache" --input "$work/taps.txt" > "$log" 2>&1
    status=$?
    last=$(grep -a 'SOAK ' "$log" | tail -1)
    echo "$name mode $mode: status $status after $(( $(date +%s) - start )) s; ${last:-no frame line}"
    if [[ $status != 124 ]] || ls "$work/asan-$name-mode$mode".* > /dev/null 2>&1 ||
       grep -aq -E 'runtime error:|AddressSanitizer|exception info' "$log"; then
      failed=1
      cat "$work/asan-$name-mode$mode".* 2> /dev/null | head -60
      grep -a -E 'runtime error:|exception info' "$log" | head -10
    fi
  done
done
exit $failed
