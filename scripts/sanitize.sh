#!/usr/bin/env bash
# Builds a second time with AddressSanitizer and UBSan (build-asan/) and runs every test there.
# Too slow for every CI run; run it before landing changes to the data layer or to object lifetimes.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
BUILD_DIR=${BUILD_DIR:-$here/build-asan} BUILD_TYPE=Debug "$here/scripts/build.sh" -DBELVANA_SANITIZE=ON
cd "${BUILD_DIR:-$here/build-asan}"
export QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
