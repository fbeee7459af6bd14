#!/usr/bin/env bash
# Installs what is missing, configures with Ninja and ccache, builds everything.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
