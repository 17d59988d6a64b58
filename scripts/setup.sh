#!/usr/bin/env bash
# Installs the Debian packages the program, its build and its tests need (idempotent),
# and any further packages named as arguments (a script's own needs).
set -euo pipefail
packages=(
  cmake ninja-build g++ pkgconf ccache clang libclang-rt-14-dev llvm
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc qt6-serialport-dev
  libsodium-dev libcups2-dev cups cups-daemon cups-client socat
  unixodbc odbc-postgresql tdsodbc postgresql-15 libfreexl-dev fonts-wqy-microhei
  libsqlite3-dev libxlsxwriter-dev python3-openpyxl python3-xlrd qt6-translations-l10n
  libqt6sql6-psql libpq-dev qt6-charts-dev libqt6opengl6-dev libzip-dev
  python3 openssl clang-format
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
