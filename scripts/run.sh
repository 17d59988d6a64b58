#!/usr/bin/env bash
# Sets up, builds and starts the till program. The store, the configuration file and
# install.ini live in $LBPOS_HOME (default: build/).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
"$here/build.sh"
exec "$here/../build/lbpos" "$@"
