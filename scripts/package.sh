#!/usr/bin/env bash
# Builds the Debian package build-package/lbpos_<version>_amd64.deb: a Release build with
# LBPOS_PACKAGED (the program keeps its files in the user's own folders), put together
# by CPack, then checked by lintian (an error fails the script). Prints the package's path.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh" dpkg-dev file lintian
cd "$here/.."
# Debian's hardening flags (stack protector, fortified functions, read-only relocations).
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DLBPOS_PACKAGED=ON -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-package --parallel
(cd build-package && cpack >/dev/null)
version="$(sed -n 's/^#define LBPOS_VERSION "\(.*\)"$/\1/p' build-package/src/generated/core/program_version.h)"
package="$PWD/build-package/lbpos_${version}_$(dpkg --print-architecture).deb"
[[ -f "$package" ]] || { echo "no package $package" >&2; exit 1; }
# Errors fail; warnings are printed for the record.
lintian --fail-on error "$package" >&2 || { echo "lintian found errors" >&2; exit 1; }
echo "$package"
