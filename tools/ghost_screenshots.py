#!/usr/bin/env python3
"""Pictures of the friends' best plays: the podium's Watch and Race, a friend's play watched, and a
race against it, at each screen size asked for.

Starts the game server (a throwaway SQLite file, a free port, the development settings), wins level
1 as "Ana" in one game program (its best play goes up), then, as her friend "Bo" in another one
rendering offscreen, opens the level's podium, watches Ana's play and races it, saving a PNG of each.

  tools/ghost_screenshots.py --build build-dev --out shots/ghosts [--size 768x1024 --size 720x1280]
"""
import argparse
import json
import os
import re
import subprocess
import tempfile
import time


class Game:
    def __init__(self, argv, env):
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True, bufsize=1)

    def ask(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        return json.loads(self.proc.stdout.readline())

    def run(self, line):
        answer = self.ask(line)
        if not answer.get("ok"):
            raise RuntimeError(f"{line}: {answer.get('error')}")
        return answer

    def wait(self, done, what, steps=600):
        """Short steps of game time until done() holds (server answers come in real time)."""
        for _ in range(steps):
            if done():
                return
            time.sleep(0.02)
            self.run("advance 0.05")
        raise RuntimeError("gave up waiting for " + what)

    def close(self):
        try:
            self.ask("quit")
        finally:
            self.proc.wait(timeout=10)


def start_server(build, source, data):
    argv = [os.path.join(build, "server", "vendrix-server"), "--config", os.path.join(source, "server", "vendrix-server.json"),
            "--port", "0", "--database", "sqlite:" + os.path.join(data, "vendrix.db"), "--access_log", "off"]
    proc = subprocess.Popen(argv, stderr=subprocess.PIPE, text=True)
    for line in proc.stderr:
        m = re.search(r"listening on [^:]+:(\d+)", line)
        if m:
            return proc, int(m.group(1))
    raise RuntimeError("the game server did not start")


def game(build, data, port, render):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               VENDRIX_GAME_SERVER_URL=f"http://127.0.0.1:{port}/vdx/", VENDRIX_CONFIG_HOST=f"http://127.0.0.1:{port}")
    argv = [os.path.join(build, "vendrix"), "--headless", "--script", "-", "--data-dir", data]
    if render:
        argv.append("--render")
    return Game(argv, env)


def shoot(g, x, z):
    aim = g.run(f"aim {x} {z}")
    (fx, fy), (tx, ty) = aim["from"], aim["to"]
    g.run(f"swipe {fx} {fy} {tx} {ty} 0.2")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build-dev")
    ap.add_argument("--out", default="shots/ghosts")
    ap.add_argument("--size", action="append", default=[])
    args = ap.parse_args()
    sizes = args.size or ["768x1024", "720x1280"]
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="vendrix-ghost-shots-")
    server, port = start_server(args.build, source, work)
    try:
        ana = game(args.build, os.path.join(work, "ana"), port, False)
        ana.run("advance 8")
        ana.run("signin ana Ana bo Bo")
        ana.run("advance 2")
        ana.run("level 10101")
        ana.run("advance 3")
        ana.run("tap Help1/CloseButton")
        ana.run("advance 1")
        shoot(ana, 0, -9)
        ana.run("advance 7")
        ana.wait(lambda: not ana.run("server")["queued"], "Ana's uploads")
        ana.close()

        for size in sizes:
            w, h = size.split("x")
            bo = game(args.build, os.path.join(work, "bo-" + size), port, True)
            bo.run(f"screen {w} {h}")
            bo.run("advance 8")
            bo.run("signin bo Bo ana Ana")
            bo.wait(lambda: bo.run("server")["sent"].get("queryfriendshl", 0) > 0, "the sign-in's friends page")
            bo.run("social podium 1 1 1")
            bo.wait(lambda: bo.ask("get PodiumLine1/PodiumWatchButton").get("visible"), "the podium's Watch")
            bo.run("advance 0.5")
            bo.run(f"screenshot {out}/podium-{size}.png")
            bo.run("tap PodiumLine1/PodiumWatchButton")
            bo.wait(lambda: bo.run("watch")["watching"], "the watch")
            # Until the recorded shot, then a moment of the ball rolling.
            bo.wait(lambda: bo.ask("play").get("tries", 0) > 0, "the recorded shot", 4000)
            bo.run("advance 0.6")
            bo.run(f"screenshot {out}/watch-{size}.png")
            bo.wait(lambda: not bo.run("watch")["watching"], "the watch's end", 2000)
            bo.run("advance 2")
            bo.run(f"screenshot {out}/watch-end-{size}.png")
            bo.run("social podium 1 1 1")
            bo.wait(lambda: bo.ask("get PodiumLine1/PodiumRaceButton").get("visible"), "the podium's Race")
            bo.run("tap PodiumLine1/PodiumRaceButton")
            bo.wait(lambda: bo.ask("get GhostRaceLabel").get("ok", False), "the race", 4000)
            bo.run("advance 1")
            if bo.ask("get Help1/CloseButton").get("visible"):
                bo.run("tap Help1/CloseButton")
            bo.run("advance 2.6")
            shoot(bo, 1.5, -9)
            bo.run("advance 0.5")
            bo.run(f"screenshot {out}/race-{size}.png")
            bo.close()
        print("\n".join(sorted(os.listdir(out))))
    finally:
        server.terminate()
        server.wait(timeout=10)


if __name__ == "__main__":
    main()
