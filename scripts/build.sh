#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR). Extra arguments go to cmake's configure step;
# BUILD_TARGETS names the targets to build (default: all, the tests included).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
type=${BUILD_TYPE:-RelWithDebInfo}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
fi
targets=()
[ -n "${BUILD_TARGETS:-}" ] && read -r -a targets <<<"$BUILD_TARGETS"
# Ninja holds back new jobs while the machine is already busy.
cmake --build "$build" --parallel "$(nproc)" ${targets[@]:+--target "${targets[@]}"} -- -l "$(( $(nproc) + 2 ))"
