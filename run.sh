#!/usr/bin/env bash
# Installs what is missing, builds, and starts Belvana on a local data folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
build=${BUILD_DIR:-$here/build}
# The working folder holds the data folder "Daten"; it lives outside the source tree.
work=${BELVANA_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/belvana}
mkdir -p "$work"
cd "$work"
exec "$build/src/app/belvana" "$@"
