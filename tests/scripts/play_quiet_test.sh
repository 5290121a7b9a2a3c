#!/usr/bin/env bash
# scripts/play with nothing to build says nothing: the build tool's glob check and its "no work to
# do" stay out of the player's terminal, while a build that fails still stops it with its output.
# Runs the real script from a copy of the scripts folder, with stand-ins for cmake, the
# dependencies' check and the game (no server is started: it is pointed at another one).
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repo/scripts" "$work/repo/build" "$work/bin"
cp "$source/scripts/play" "$work/repo/scripts/play"
printf '#!/bin/sh\nexit 0\n' > "$work/repo/scripts/install-deps"
# cmake: configuring says nothing (play sends it to /dev/null anyway); building prints what ninja
# prints when everything is up to date, or fails when asked to.
cat > "$work/bin/cmake" <<'CMAKE'
#!/bin/sh
if [ "$1" = "--build" ]; then
  echo "[0/2] Re-checking globbed directories..."
  if [ -n "${FAKE_BUILD_FAILS:-}" ]; then echo "error: the game does not compile" >&2; exit 1; fi
  echo "ninja: no work to do."
fi
exit 0
CMAKE
printf '#!/bin/sh\nexit 0\n' > "$work/repo/build/vendrix"
touch "$work/repo/build/.vendrix-has-window"
chmod +x "$work/repo/scripts/play" "$work/repo/scripts/install-deps" "$work/bin/cmake" "$work/repo/build/vendrix"
export PATH="$work/bin:$PATH" DISPLAY=:99 VENDRIX_GAME_SERVER_URL=https://games.test.invalid/vdx/

out=$("$work/repo/scripts/play" 2>&1) || { echo "scripts/play failed: $out"; exit 1; }
if [[ -n "$out" ]]; then
  echo "scripts/play printed with nothing to build:"
  echo "$out"
  exit 1
fi
if out=$(FAKE_BUILD_FAILS=1 "$work/repo/scripts/play" 2>&1); then
  echo "scripts/play went on after a failed build"
  exit 1
fi
[[ "$out" == *"the game does not compile"* ]] || { echo "a failed build's output was hidden: $out"; exit 1; }
echo "scripts/play: quiet with nothing to build, stops on a failed build"
