#!/usr/bin/env bash
# Installs what is missing, then configures and builds the project in build/ (or $KALMORA_BUILD_DIR).
# Extra arguments go to CMake's configure step, e.g. -DKALMORA_SANITIZE=ON.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
build=${KALMORA_BUILD_DIR:-$root/build}
# ccache lets several checkouts of the tree share compiled objects.
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" >/dev/null
cmake --build "$build"
