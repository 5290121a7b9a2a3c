#!/usr/bin/env python3
"""Figures of the game against a running game server, through the automation console.

Starts the game program (headless, rendering offscreen unless --no-render) on a fresh data
folder, and reports:
  - start-up to the main menu, in game time (the console's clock) and in wall time;
  - the requests the game sent while one level is played from the menu to the completed dialog
    (signed in as a console player, so the result is uploaded).

  tools/online_figures.py --game build/vendrix --server-url http://127.0.0.1:8470/vdx/

Without --server-url nothing answers (an offline start). The game's shipped settings give the
signing key; the server must hold the same one.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time


class Game:
    def __init__(self, argv, env):
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True, bufsize=1)

    def run(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = json.loads(self.proc.stdout.readline())
        if not answer.get("ok"):
            raise RuntimeError(f"{line}: {answer.get('error')}")
        return answer

    def close(self):
        try:
            self.run("quit")
        finally:
            self.proc.wait(timeout=10)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default="build/vendrix")
    ap.add_argument("--server-url", default="", help="the game server's base URL (ends with /vdx/)")
    ap.add_argument("--no-render", action="store_true")
    args = ap.parse_args()

    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    if args.server_url:
        env["VENDRIX_GAME_SERVER_URL"] = args.server_url
        env["VENDRIX_CONFIG_HOST"] = args.server_url.split("/vdx/")[0]
    data = tempfile.mkdtemp(prefix="vendrix-figures-")
    argv = [args.game, "--headless", "--script", "-", "--data-dir", data]
    if not args.no_render:
        argv.append("--render")

    start = time.monotonic()
    game = Game(argv, env)
    game_time = None
    while True:
        now = game.run("frames 1")["time"]
        if "MainMenu" in game.run("panels")["panels"]:
            game_time, wall = now, time.monotonic() - start
            break
        if now > 30:
            raise RuntimeError("no main menu after 30 s of game time")
    state = game.run("state")
    print(f"main menu: game time {game_time:.2f} s, wall time {wall:.2f} s, server available: {state['server_available']}")

    game.run("signin 42 Ann")
    game.run("advance 1")
    before = game.run("server")["sent"]
    game.run("level 10101")
    game.run("advance 3")
    if "Help1" in game.run("panels")["panels"]:
        game.run("tap Help1/CloseButton")
        game.run("advance 1")
    aim = game.run("aim 0 -9")
    (x1, y1), (x2, y2) = aim["from"], aim["to"]
    game.run(f"swipe {x1} {y1} {x2} {y2} 0.2")
    for _ in range(100):
        game.run("advance 0.5")
        panels = game.run("panels")["panels"]
        if any("Completed" in p for p in panels):
            break
    after = game.run("server")["sent"]
    sent = {k: after.get(k, 0) - before.get(k, 0) for k in after if after.get(k, 0) != before.get(k, 0)}
    print(f"one level (10101) from the menu to the completed dialog: panels {panels}; requests sent {sum(sent.values())}: {sent}")
    game.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
