#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when they are missing.
set -euo pipefail
pkgs=(
  cmake ninja-build g++ ccache mold pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-charts-dev qt6-svg-dev
  qt6-translations-l10n libgl-dev
  libsqlite3-dev sqlite3 libzint-dev libsodium-dev libargon2-dev libcurl4-openssl-dev libzip-dev libxlsxwriter-dev
  python3 python3-aiosmtpd openssl zip unzip poppler-utils xvfb xauth x11-utils tzdata
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
