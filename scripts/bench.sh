#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of CI). Arguments go to every benchmark.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
for b in "${BUILD_DIR:-$here/build}"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
