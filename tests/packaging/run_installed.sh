# Shared by the packaging tests: run_installed PROGRAM WORK starts an installed game offscreen from
# a read-only folder, with a home of its own and no hint of where the sources are, and checks that
# it reached the main menu, drew a frame, and wrote nothing outside its XDG data folder and the
# temporary folder it was given.
run_installed() {
  local program=$1 work=$2
  mkdir -p "$work/home/.local/share" "$work/tmp" "$work/cwd"
  chmod a-w "$work/cwd"
  touch "$work/before"
  # Every server of the game is a port nothing listens on (binding 1 takes root and no service
  # uses it), never the shipped address, where a game server of this machine may run.
  local closed=http://127.0.0.1:1
  if (exec 3<>/dev/tcp/127.0.0.1/1) 2>/dev/null; then echo "something listens on 127.0.0.1:1"; return 1; fi
  local answers
  answers=$(cd "$work/cwd" && env -u VENDRIX_ASSETS -u VENDRIX_GENERATED_ASSETS -u VENDRIX_DATA_DIR \
      HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" TMPDIR="$work/tmp" \
      SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
      VENDRIX_GAME_SERVER_URL="$closed/vdx/" VENDRIX_CONFIG_HOST="$closed" \
      VENDRIX_SOCIAL_GRAPH_URL="$closed/social/graph/" VENDRIX_SOCIAL_DIALOG_URL="$closed/social/dialog/" \
      "$program" --headless --render --script - 2>"$work/stderr.txt" <<SCRIPT
advance 9
state
screenshot $work/tmp/shot.png
quit
SCRIPT
  ) || { echo "the installed game failed:"; cat "$work/stderr.txt"; return 1; }
  echo "$answers" | grep -q '"scene":"MainScene"' || { echo "no main menu: $answers"; cat "$work/stderr.txt"; return 1; }
  [[ -s "$work/tmp/shot.png" ]] || { echo "no screenshot: $answers"; return 1; }
  if grep -qi "resource not found\|no start scene" "$work/stderr.txt"; then
    echo "the installed game misses assets:"; grep -i "resource not found\|no start scene" "$work/stderr.txt" | head; return 1
  fi
  local stray
  stray=$(find "$work" -newer "$work/before" -type f ! -path "$work/home/.local/share/vendrix/*" \
          ! -path "$work/tmp/*" ! -name stderr.txt)
  [[ -z "$stray" ]] || { echo "written outside the data folder: $stray"; return 1; }
  [[ -d "$work/home/.local/share/vendrix" ]] || { echo "nothing in the XDG data folder"; return 1; }
}
