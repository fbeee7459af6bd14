#!/usr/bin/env bash
# Installs with apt-get only the Debian packages that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache mold pkg-config git python3 openssl zip unzip
  libjavascriptcoregtk-4.1-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libgtk-3-dev libwebkit2gtk-4.1-dev libxtst-dev libxfixes-dev libopenal-dev libbullet-dev
  libcurl4-openssl-dev libwebsockets-dev libssl-dev
  libfreetype-dev libjpeg-dev libpng-dev libgif-dev libogg-dev libvorbis-dev zlib1g-dev libzip-dev
  libmpg123-dev libmp3lame-dev ffmpeg
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  libboost-filesystem-dev librapidxml-dev
  nlohmann-json3-dev libicu-dev glslang-dev glslang-tools libplist-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  xvfb xauth openbox python3-websockets
  fonts-wqy-microhei fonts-noto-cjk fonts-noto-color-emoji fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
# Node.js runs the WebGL conformance tool. A machine may have it from
# elsewhere (with its own npm, which Debian's npm package conflicts with):
# the packages are only asked for when the commands are missing.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
# What went wrong is told last, with what to do, on the same stream as the
# line above (apt's own errors too), so it is what a reader sees last.
by_hand="apt-get install -y --no-install-recommends ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "morix: the missing packages cannot be installed: this is not root and there is no sudo. As root run: $by_hand, then build again"
    exit 1
  fi
  sudo_cmd=(sudo)
  by_hand="sudo $by_hand"
fi
export DEBIAN_FRONTEND=noninteractive
status=0
{ "${sudo_cmd[@]}" apt-get update -q && "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; } 2>&1 ||
  status=$?
if ((status != 0)); then
  echo "morix: installing the missing packages failed (apt-get exit status $status; its errors are above). Fix what they say, or run $by_hand yourself, then build again"
  exit "$status"
fi
