#!/usr/bin/env bash
# Builds the program, prepares its program folder next to the executable and starts it. The
# folder gets what a fresh installation brings: the settings file "Kalmora.ini", the message
# folder "Nachrichten" with an example message and the group folder "Empfänger" with an example
# group. Files that are there already are left as they are. Without a display the program runs
# under a virtual X server (Xvfb).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh"
build=${KALMORA_BUILD_DIR:-$root/build}
"$root/tools/prepare-program-folder.sh" "$build/src/app" "$build/src/cli/kalmora-cli"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-kalmora: no display found, starting Kalmora under Xvfb" >&2
  exec xvfb-run -a "$build/src/app/kalmora"
fi
exec "$build/src/app/kalmora"
