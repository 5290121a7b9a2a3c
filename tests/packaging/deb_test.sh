#!/usr/bin/env bash
# The Debian package: built with CPack, installed with apt (its declared dependencies resolve),
# the installed game started offscreen, then removed leaving nothing of its own behind.
# Changes the system: only with VENDRIX_TEST_DEB=1, as root.
set -euo pipefail
build=$1 source=$2
if [[ "${VENDRIX_TEST_DEB:-}" != 1 ]]; then echo "set VENDRIX_TEST_DEB=1 to run (needs root and apt)"; exit 77; fi
[[ $(id -u) -eq 0 ]] || { echo "needs root"; exit 77; }
if dpkg-query -W -f='${Status}' vendrix 2>/dev/null | grep -q "install ok installed"; then
  echo "a vendrix package is installed already; not touching it"; exit 1
fi
. "$(dirname "$0")/run_installed.sh"
work=$(mktemp -d)
cleanup() {
  apt-get remove --purge -y -qq vendrix >/dev/null 2>&1 || true
  chmod -R u+w "$work"; rm -rf "$work"
}
trap cleanup EXIT
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$source/scripts/lsan.supp}

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/vendrix_*.deb)
echo "package: $(basename "$deb")"
dpkg-deb -f "$deb" Package Version Depends
chmod a+r "$deb"; chmod a+x "$work" "$work/out"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
[[ -x /usr/bin/vendrix && -f /usr/share/vendrix/assets/Scenes/GameStart.json ]] || { echo "not installed"; exit 1; }
[[ -f /usr/share/applications/io.vendrix.Vendrix.desktop ]]
run_installed /usr/bin/vendrix "$work/run"
files=$(dpkg -L vendrix | grep -v '^/usr$\|^/usr/share$\|^/usr/bin$\|^/\.$')
DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq vendrix >/dev/null
if dpkg-query -W -f='${Status}' vendrix 2>/dev/null | grep -q "installed"; then echo "still installed"; exit 1; fi
left=$(for f in $files; do [[ -f "$f" ]] && echo "$f"; done || true)
[[ -z "$left" ]] || { echo "left after removal: $left"; exit 1; }
[[ ! -e /usr/share/vendrix ]] || { echo "/usr/share/vendrix left after removal"; exit 1; }
echo "installed, ran and removed $(basename "$deb")"
