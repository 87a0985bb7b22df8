#!/usr/bin/env bash
# Builds the project with warnings as errors and runs the whole test suite.
# Extra arguments go to ctest, e.g. -L unit or -R IniFile.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KALMORA_BUILD_DIR:-$root/build}
KALMORA_BUILD_DIR=$build "$root/tools/build.sh" -DKALMORA_WERROR=ON
cd "$build"
exec ctest --output-on-failure --timeout 600 "$@"
