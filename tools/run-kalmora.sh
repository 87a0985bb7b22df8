#!/usr/bin/env bash
# Builds the program and starts it. Without a display it runs under a virtual X server (Xvfb).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh"
build=${KALMORA_BUILD_DIR:-$root/build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-kalmora: no display found, starting Kalmora under Xvfb" >&2
  exec xvfb-run -a "$build/src/app/kalmora"
fi
exec "$build/src/app/kalmora"
