#!/usr/bin/env bash
# Builds the Debian package of playdock into build-package/ (playdock_VERSION_ARCH.deb) and lints what it
# ships: lintian, desktop-file-validate and appstreamcli. Its report goes to standard error; standard output
# gets the package's path alone. Safe to run again.
# PLAYDOCK_PACKAGE_REVISION=N makes the version VERSION+N (a newer package of the same program).
set -euo pipefail
cd "$(dirname "$0")/.."
exec 3>&1 1>&2

scripts/setup.sh
dir=build-package
# Debian's hardening flags (fortified functions, read-only relocations), and bound at load.
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS) -Wl,-z,now"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
  -DPLAYDOCK_PACKAGE=ON -DPLAYDOCK_PACKAGE_REVISION="${PLAYDOCK_PACKAGE_REVISION:-}" -DPLAYDOCK_TESTS=OFF \
  -DPLAYDOCK_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)"
rm -f "$dir"/playdock_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
package=$(ls "$dir"/playdock_*.deb)

# What the package ships, checked as the desktop and the software centres will read it.
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
dpkg-deb -x "$package" "$staging"
desktop-file-validate "$staging/usr/share/applications/playdock.desktop"
appstreamcli validate --no-net --explain "$staging/usr/share/metainfo/org.playdock.Playdock.metainfo.xml"
# Errors fail the package; warnings are printed for whoever reads the log.
lintian --fail-on error --no-tag-display-limit "$package"
echo "$(readlink -f "$package")" >&3
