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
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
