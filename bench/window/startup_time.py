#!/usr/bin/env python3
"""Start-up of the game in its window, from the process start to the first frame on which the
main menu takes input, with a game server of its own at a "localhost" address (so the sequence's
fixed waits are 0.5 + 0.1 + 0.2 s). Under Xvfb (software GL) unless DISPLAY is set.

    bench/window/startup_time.py BUILD [--runs N] [--peer "COMMAND"]

The game's own trace (VENDRIX_TRACE_STARTUP) gives the frames; the screen watcher (X grabs every
few ms) gives, for the game and for a peer command run the same way in turns, the first grab
that shows a picture and the first grab at which the window shows what it shows at its menu.
"""
import argparse, os, shutil, statistics, subprocess, sys, tempfile, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure_window as mw  # noqa: E402


def watcher(work):
    exe = os.path.join(work, "screen_watch")
    if not os.path.exists(exe):
        src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "screen_watch.cpp")
        subprocess.run(["g++", "-O2", "-o", exe, src, "-lX11", "-lXext"], check=True)
    return exe


def watch(exe, display, command, seconds, env):
    """Grabs the screen while the command runs: [(seconds, digest, covered share)]."""
    out = subprocess.run([exe, str(seconds), "--", *command], capture_output=True, text=True,
                         env=dict(env, DISPLAY=display))
    rows = []
    for line in out.stdout.splitlines():
        t, digest, share = line.split()
        rows.append((float(t), digest, float(share)))
    return rows, out.stderr


def screen_times(rows, still_end):
    """The first grab with a picture, and the first grab of the menu: for a still menu the first
    grab of the picture it ends on; for a moving one (the peer's) the first at which the window
    covers as much of the screen as at the end."""
    first = next((t for t, _, s in rows if s > 0.02), None)
    if not rows:
        return first, None
    if still_end:
        menu = next((t for t, d, _ in rows if d == rows[-1][1]), None)
    else:
        menu = next((t for t, _, s in rows if s >= rows[-1][2] * 0.98), None)
    return first, menu


def trace_times(log):
    found = {}
    for line in log.splitlines():
        if "start-up: first frame on screen" in line:
            found["first"] = float(line.split(" s after")[0].split(", ")[-1])
        if "start-up: the interface takes input" in line:
            found["input"] = float(line.split(" s after")[0].split(", ")[-1])
    return found.get("first"), found.get("input")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--peer", default="", help="another game's command, measured in turns")
    parser.add_argument("--seconds", type=float, default=3.0)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    display = mw.Display()
    work = tempfile.mkdtemp(prefix="vendrix-startup-")
    exe = watcher(work)
    results = {"game trace first frame": [], "game trace takes input": [], "game screen first picture": [],
               "game screen menu": [], "peer screen first picture": [], "peer screen menu": []}
    try:
        server = mw.Server(build, work)
        for run in range(args.runs):
            data = os.path.join(work, f"data{run}")
            env = dict(os.environ, SDL_AUDIODRIVER="dummy", VENDRIX_TRACE_STARTUP="1", **server.env())
            rows, log = watch(exe, display.name, [os.path.join(build, "vendrix"), "--data-dir", data],
                              args.seconds, env)
            first, takes = trace_times(log)
            shot_first, shot_menu = screen_times(rows, True)
            results["game trace first frame"].append(first)
            results["game trace takes input"].append(takes)
            results["game screen first picture"].append(shot_first)
            results["game screen menu"].append(shot_menu)
            line = f"run {run + 1}: game first frame {first}, takes input {takes}; screen {shot_first} / {shot_menu}"
            if args.peer:
                home = os.path.join(work, f"peer{run}")
                os.makedirs(home, exist_ok=True)
                rows, _ = watch(exe, display.name, args.peer.split(), args.seconds,
                                dict(os.environ, HOME=home if run == 0 else os.path.join(work, "peer0"),
                                     SDL_AUDIODRIVER="dummy"))
                peer_first, peer_menu = screen_times(rows, False)
                results["peer screen first picture"].append(peer_first)
                results["peer screen menu"].append(peer_menu)
                line += f"; peer screen {peer_first} / {peer_menu}"
            print(line, flush=True)
        server.close()
        for key, values in results.items():
            values = [v for v in values if v is not None]
            if values:
                print(f"median {key}: {statistics.median(values):.3f} s ({len(values)} runs)")
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
