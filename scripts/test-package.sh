#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh), or takes the one given as argument,
# and installs it as a shop would: dpkg -i, then apt-get for missing dependencies.
# Runs the installed import reader on a CSV file. Starts the installed program offscreen for a new user (a fresh HOME) and checks that
# it makes its store in the user's data folder, owner-only, writes its configuration
# file when the login window shows, and is still running a moment later. Removes the package afterwards, also on failure.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
package="${1:-}"
[[ -n "$package" ]] || package="$("$here/package.sh" | tail -n 1)"
work="$(mktemp -d)"
pid=
cleanup() {
  local status=$?
  set +e
  if [[ -n "$pid" ]]; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  dpkg -r lbpos >/dev/null 2>&1
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
fail() { echo "test-package: $*" >&2; exit 1; }

dpkg -i "$package" >/dev/null 2>&1 \
  || DEBIAN_FRONTEND=noninteractive timeout 600 apt-get install -f -y --no-install-recommends >/dev/null
dpkg-query -W -f='${Status}' lbpos | grep -q 'install ok installed' || fail "the package did not install"
for file in /usr/bin/lbpos /usr/share/applications/lbpos.desktop /usr/share/doc/lbpos/copyright \
    /usr/share/doc/lbpos/changelog.gz /usr/share/icons/hicolor/{48x48,128x128,256x256}/apps/lbpos.png \
    /usr/share/lbpos/server_schema.sql /usr/share/lbpos/shop-server.sh /usr/libexec/lbpos/lbpos-import-reader; do
  [[ -f "$file" ]] || fail "$file is missing"
done
# The installed import reader reads a file to its end (its last frame is "D" of length 0).
printf 'id,spmc\n1,a\n' >"$work/rows.csv"
[[ "$(/usr/libexec/lbpos/lbpos-import-reader "$work/rows.csv" utf8 44 | tail -c 5 | od -An -c | tr -d ' ')" == 'D\0\0\0\0' ]] \
  || fail "the import reader did not read a CSV file"

user=(env -u LBPOS_HOME -u LBPOS_CONFIG -u XDG_DATA_HOME -u XDG_CONFIG_HOME
      HOME="$work/home" QT_QPA_PLATFORM=offscreen)
mkdir -m 700 "$work/home"
version="$("${user[@]}" timeout 20 lbpos --version)"
[[ "$version" == "lbpos "* ]] || fail "lbpos --version printed '$version'"

"${user[@]}" timeout 120 lbpos >"$work/log" 2>&1 &
pid=$!
data="$work/home/.local/share/lbpos"
config="$work/home/.config/lbpos/config.ini"
for _ in $(seq 200); do
  [[ -f "$data/data/mpdata.db" && -f "$config" ]] && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/log" >&2; fail "the program ended at start"; }
  sleep 0.1
done
[[ -f "$data/data/mpdata.db" ]] || fail "no store in $data/data"
[[ -f "$config" ]] || fail "no configuration file $config: the login window did not show"
[[ "$(stat -c %a "$data")" == 700 && "$(stat -c %a "$(dirname "$config")")" == 700 ]] \
  || fail "the program's folders are not owner-only"
sleep 3
kill -0 "$pid" 2>/dev/null || { cat "$work/log" >&2; fail "the program ended at its login window"; }
echo "test-package: $version installed, started for a new user, store in $data; removed"
