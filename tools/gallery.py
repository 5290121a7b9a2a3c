#!/usr/bin/env python3
"""Pictures of the 80 tables side by side: runs the game offscreen (--headless --render), loads
each level in turn, takes its picture and writes an HTML index next to them.

    tools/gallery.py --game build/vendrix --out build/gallery [--levels 1-80]

The build's `gallery` target runs it into <build>/gallery (index.html).
"""
import argparse
import os
import subprocess
import sys
import tempfile


def unique(n):
    return 10000 + ((n - 1) // 20 + 1) * 100 + (n - 1) % 20 + 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--levels", default="1-80")
    args = parser.parse_args()
    first, _, last = args.levels.partition("-")
    levels = list(range(int(first), int(last or first) + 1))
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    lines = ["advance 8", "unlock %d" % unique(80), "seed 1"]
    for n in levels:
        lines += ["level %d" % unique(n), "advance 2.5"]
        if n == 1:
            lines += ["tap Help1/CloseButton", "advance 0.5"]
        lines += ["screenshot %s" % os.path.join(out, "Level%d.png" % n)]
    lines.append("quit")
    with tempfile.TemporaryDirectory() as data:
        # Every kind met already: no element card over the pictures.
        with open(os.path.join(data, "preferences.json"), "w") as f:
            f.write('{"SeenElements": "Arrow,Slower,SpinPad,BlackHole,Switch,Spinner,Barrier,CircularMover,Movers"}')
        run = subprocess.run([args.game, "--headless", "--render", "--data-dir", data, "--script", "-"],
                             input="\n".join(lines) + "\n", text=True, capture_output=True)
    failed = [l for l in run.stdout.splitlines() if '"ok":false' in l]
    for l in failed:
        print("gallery:", l, file=sys.stderr)
    cells = "\n".join('<figure><img src="Level%d.png" alt="Level %d" loading="lazy"><figcaption>Level %d</figcaption></figure>'
                      % (n, n, n) for n in levels if os.path.exists(os.path.join(out, "Level%d.png" % n)))
    html = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Vendrix tables</title>
<style>body{background:#14171c;color:#eee;font-family:sans-serif;margin:16px}
main{display:grid;grid-template-columns:repeat(auto-fill,minmax(192px,1fr));gap:12px}
figure{margin:0}img{width:100%%;border-radius:6px}figcaption{text-align:center;padding:4px}</style></head>
<body><h1>Vendrix: the %d tables</h1><main>
%s
</main></body></html>
""" % (len(levels), cells)
    with open(os.path.join(out, "index.html"), "w") as f:
        f.write(html)
    print("gallery: %s/index.html" % out)
    return 1 if failed or run.returncode != 0 else 0


if __name__ == "__main__":
    sys.exit(main())
