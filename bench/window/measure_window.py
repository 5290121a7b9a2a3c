#!/usr/bin/env python3
"""Memory of the game in its window, as a player reaches the screens: the real program under
Xvfb (software GL), driven through its automation console, with a game server of its own.

    bench/window/measure_window.py BUILD [--runs N]

Prints, per run, the resident peak (VmHWM) and the resident size at the main menu and in level 1
reached through the menus (Play, then Level1). Needs Xvfb when no DISPLAY is set.
"""
import argparse, json, os, shutil, signal, socket, statistics, subprocess, sys, tempfile, time


ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def status_kib(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


class Display:
    """The display to use: the one set, else an Xvfb of our own."""
    def __init__(self, size="900x1200x24"):
        self.proc = None
        if os.environ.get("DISPLAY"):
            self.name = os.environ["DISPLAY"]
            return
        for n in range(90, 200):
            if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
                break
        self.name = f":{n}"
        self.proc = subprocess.Popen(["Xvfb", self.name, "-screen", "0", size, "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                break
            time.sleep(0.05)

    def close(self):
        if self.proc:
            self.proc.terminate()
            self.proc.wait()


class Server:
    def __init__(self, build, work):
        self.port = free_port()
        os.makedirs(os.path.join(work, "server"), exist_ok=True)
        self.proc = subprocess.Popen(
            [os.path.join(build, "server", "vendrix-server"), "--config", os.path.join(ROOT, "server", "vendrix-server.json"),
             "--data_dir", os.path.join(work, "server"), "--port", str(self.port)],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(200):
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=0.1).close()
                return
            except OSError:
                time.sleep(0.05)
        raise SystemExit("the game server did not start")

    def env(self):
        base = f"http://localhost:{self.port}"
        return {"VENDRIX_GAME_SERVER_URL": base + "/vdx/", "VENDRIX_CONFIG_HOST": base}

    def close(self):
        self.proc.terminate()
        self.proc.wait()


class Game:
    def __init__(self, build, work, display, server_env, wrap=()):
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", **server_env)
        self.proc = subprocess.Popen([*wrap, os.path.join(build, "vendrix"), "--script", "-", "--data-dir",
                                      os.path.join(work, "data")],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     env=env, text=True, bufsize=1)

    def ask(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline()
        while answer and not answer.startswith("{"):  # a wrapper's own lines
            answer = self.proc.stdout.readline()
        if not answer:
            raise SystemExit(f"the game ended at '{line}'")
        reply = json.loads(answer)
        if not reply.get("ok"):
            raise SystemExit(f"'{line}' -> {answer.strip()}")
        return reply

    def memory(self):
        return status_kib(self.proc.pid, "VmHWM") / 1024, status_kib(self.proc.pid, "VmRSS") / 1024

    def close(self):
        try:
            self.ask("quit")
        except SystemExit:
            pass
        self.proc.wait(timeout=20)


def one_run(build, display, wrap=()):
    work = tempfile.mkdtemp(prefix="vendrix-window-")
    server = Server(os.path.abspath(build), work)
    try:
        game = Game(os.path.abspath(build), work, display, server.env(), wrap)
        game.ask("advance 8")
        menu = game.memory()
        game.ask("tap MainMenu/PlayButton")
        game.ask("advance 1")
        game.ask("tap LevelsPanel/Level1")
        game.ask("advance 4")
        level = game.memory()
        game.close()
        return menu, level
    finally:
        server.close()
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--wrap", default="", help="a command to run the game under (a heap profiler)")
    args = parser.parse_args()
    display = Display()
    try:
        menus, levels = [], []
        for i in range(args.runs):
            menu, level = one_run(args.build, display.name, args.wrap.split())
            menus.append(menu)
            levels.append(level)
            print(f"run {i + 1}: main menu peak {menu[0]:.1f} MiB (resident {menu[1]:.1f}); "
                  f"level 1 through the menus peak {level[0]:.1f} MiB (resident {level[1]:.1f})", flush=True)
        print(f"median: main menu peak {statistics.median(m[0] for m in menus):.1f} MiB, "
              f"level peak {statistics.median(l[0] for l in levels):.1f} MiB")
    finally:
        display.close()


if __name__ == "__main__":
    main()
