#!/usr/bin/env bash
# Installs what is missing, then configures and builds the project in build/ (or $KALMORA_BUILD_DIR).
# Extra arguments go to CMake's configure step, e.g. -DKALMORA_SANITIZE=ON.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
build=${KALMORA_BUILD_DIR:-$root/build}
# ccache lets several checkouts of the tree share compiled objects.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build "$build"
