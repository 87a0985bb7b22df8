#!/usr/bin/env bash
# Builds, then runs the send command's benchmark: the whole send command over 10,000 recipients
# into Postfix's smtp-sink against smtp-source into the same sink (with and without PIPELINING),
# then the peak memory of send commands over 10,000 and 100,000 recipients.
# Extra arguments go to bench_dispatch, e.g. --mails 5000 --rounds 1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KALMORA_BUILD_DIR:-$root/build}
KALMORA_BUILD_DIR=$build "$root/tools/build.sh"
"$build/bench/bench_dispatch" "$@"
