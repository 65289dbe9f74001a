#!/usr/bin/env bash
# Installs what is missing, builds, and starts Belvana on a local data folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install-deps.sh"
# Only the program and what it needs: the tests are built by ./test.sh.
BUILD_TARGETS="belvana vennor" "$here/scripts/build.sh"
build=${BUILD_DIR:-$here/build}
# The working folder holds the data folder "Daten"; it lives outside the source tree.
work=${BELVANA_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/belvana}
# A folder of one's own keeps the installation settings (belvana.ini, BVNDaten1.tdbd) apart too.
if [ -n "${BELVANA_HOME:-}" ]; then export XDG_CONFIG_HOME="$BELVANA_HOME/config"; fi
mkdir -p "$work"
cd "$work"
exec "$build/src/app/belvana" "$@"
