#!/usr/bin/env bash
# Installs the Debian packages the program, its build and its tests need (skips what is there).
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config clang-format
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev qt6-translations-l10n
    libsodium-dev
    qt6-serialport-dev socat
    cups cups-daemon cups-client cups-bsd libcups2-dev
    postgresql postgresql-client
    fonts-dejavu-core poppler-utils
    sqlite3
    libxlsxwriter-dev qt6-charts-dev libqt6opengl6-dev
    libreoffice-calc-nogui
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
