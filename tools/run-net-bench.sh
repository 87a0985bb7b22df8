#!/usr/bin/env bash
# Builds, then runs the mail layer's benchmarks: the encoders against Debian's base64 and the
# SMTP session against Postfix's smtp-source into smtp-sink. Each prints its ratios at the end.
# Extra arguments go to bench_smtp, e.g. --mails 5000 --rounds 1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KALMORA_BUILD_DIR:-$root/build}
KALMORA_BUILD_DIR=$build "$root/tools/build.sh"
"$build/bench/bench_encoders"
"$build/bench/bench_smtp" "$@"
