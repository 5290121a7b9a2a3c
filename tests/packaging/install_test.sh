#!/usr/bin/env bash
# cmake --install into a fresh prefix puts every piece where desktops look, and the game runs from
# there on its own (no build-tree path compiled in).
set -euo pipefail
build=$1 source=$2
. "$(dirname "$0")/run_installed.sh"
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$source/scripts/lsan.supp}

cmake --install "$build" --prefix "$work/prefix" --component game >/dev/null
p=$work/prefix
for f in bin/vendrix share/applications/io.vendrix.Vendrix.desktop share/metainfo/io.vendrix.Vendrix.metainfo.xml \
         share/icons/hicolor/scalable/apps/io.vendrix.Vendrix.svg share/mime/packages/vendrix-replay.xml \
         share/vendrix/assets/Scenes/GameStart.json share/vendrix/assets/Sprites/Info.png; do
  [[ -e "$p/$f" ]] || { echo "not installed: $f"; exit 1; }
done
for size in 16 24 32 48 64 128 256 512; do
  icon=$p/share/icons/hicolor/${size}x${size}/apps/io.vendrix.Vendrix.png
  [[ -s "$icon" ]] || { echo "no ${size}px icon"; exit 1; }
done
# The installed assets hold no sprite sources and no build stamps.
[[ -z "$(find "$p/share/vendrix" -name '*.svg' -o -name '.made')" ]] || { echo "build inputs installed"; exit 1; }
# Neither the source nor the build folder is written into the program.
for dir in "$source/assets" "$build/generated-assets"; do
  if grep -qF "$dir" "$p/bin/vendrix"; then echo "the program names $dir"; exit 1; fi
done
grep -q '^Exec=vendrix' "$p/share/applications/io.vendrix.Vendrix.desktop"
# The freedesktop checkers, where they are installed (desktop-file-utils, appstream).
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$p/share/applications/io.vendrix.Vendrix.desktop"; fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$p/share/metainfo/io.vendrix.Vendrix.metainfo.xml" >/dev/null ||
    { appstreamcli validate --no-net "$p/share/metainfo/io.vendrix.Vendrix.metainfo.xml"; exit 1; }
fi

run_installed "$p/bin/vendrix" "$work/run"
echo "installed game ran from $p"
