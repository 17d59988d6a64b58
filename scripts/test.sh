#!/usr/bin/env bash
# Sets up, builds and runs every test headless. Tests that need a print server, a
# catalogue database or serial devices start a private cupsd, PostgreSQL server or
# socat pair themselves and stop it when they end.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
"$here/build.sh"
cd "$here/../build"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure --timeout 600 "$@"
