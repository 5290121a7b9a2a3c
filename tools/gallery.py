#!/usr/bin/env python3
"""The 80 tables side by side, with how they play: runs the game offscreen (--headless --render),
loads each level in turn, takes its picture and writes an HTML index next to them. Each level shows
its elements, par, the human win rate and the time left at the median trial (from the player
model's report), and its star thresholds; the index opens with a plot of the difficulty curve
(human win rate and par per level, curve.svg).

    tools/gallery.py --game build/vendrix --out build/gallery [--levels 1-80]
                     [--report docs/levels-report.json]

The build's `gallery` target runs it into <build>/gallery (index.html). The report is the one
vendrix_player_model writes (--report); without it the pictures come alone. --no-pictures writes
the index and the plot only.
"""
import argparse
import html
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_designs import LEVELS  # noqa: E402

ALL_KINDS = "Arrow,Slower,SpinPad,BlackHole,Switch,Spinner,Barrier,CircularMover,Movers"
KIND_NAME = {"arrow": "arrow", "slower": "slower", "pad": "spin pad", "switch": "switch", "blackhole": "black hole",
             "spinner": "spinner", "circular": "circular mover", "barrier": "barrier", "movers": "movers"}
# The goals per episode (lowest, average) and the curve the levels are tuned to
# (tools/solver/model_report.cpp, ModelReport::Target).
GOALS = [(0.80, 0.90), (0.55, 0.70), (0.40, 0.55), (0.25, 0.40)]
FIRST, LAST = [0.98, 0.86, 0.72, 0.58], [0.85, 0.61, 0.47, 0.31]


def unique(n):
    return 10000 + ((n - 1) // 20 + 1) * 100 + (n - 1) % 20 + 1


def target(n):
    e, k = (n - 1) // 20, (n - 1) % 20
    return FIRST[e] + (LAST[e] - FIRST[e]) * k / 19


def elements_of(design):
    counts = {}
    for e in design["elements"]:
        name = KIND_NAME[e["kind"]]
        if e.get("color", "NoColor") != "NoColor":
            name = e["color"].lower() + " " + name
        counts[name] = counts.get(name, 0) + 1
    walls = sum(1 for w in design["walls"] if not w.get("switch"))
    out = [f"{k} x{v}" if v > 1 else k for k, v in counts.items()]
    if walls:
        out.append(f"{walls} wall{'s' if walls > 1 else ''}")
    return ", ".join(out) or "plain"


def stars_of(design):
    """The star thresholds the play controller applies (Part of the rules, not of the level)."""
    if design["mode"] == "MaxHits":
        t = design["time"]
        return f"3 stars at {t // 10} hits, 2 at {t // 20}"
    colours = sum(1 for c, k in design["stock"].items() if k > 0)
    return f"3 stars within {2 * colours} shots, 2 within {4 * colours}"


def curve_svg(levels, report):
    """Human win rate (bars, coloured by episode) and par (line) per level, the curve the levels
    are tuned to (dashed) and each episode's lowest and average goal (dotted)."""
    w, h, left, right, top, bottom = 1040, 360, 50, 40, 20, 40
    pw, ph = w - left - right, h - top - bottom
    x = lambda n: left + (n - 0.5) * pw / 80
    y = lambda v: top + ph * (1 - v)
    par_max = 12
    yp = lambda p: top + ph * (1 - p / par_max)
    colours = ["#2f6fe4", "#2fb457", "#f2a030", "#e2413a"]
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" font-family="sans-serif" font-size="11">',
           f'<rect width="{w}" height="{h}" fill="#14171c"/>']
    for v in (0, 0.25, 0.5, 0.75, 1):
        out.append(f'<line x1="{left}" x2="{w - right}" y1="{y(v)}" y2="{y(v)}" stroke="#333"/>'
                   f'<text x="{left - 6}" y="{y(v) + 4}" fill="#aaa" text-anchor="end">{int(v * 100)}%</text>')
    for p in range(0, par_max + 1, 3):
        out.append(f'<text x="{w - right + 6}" y="{yp(p) + 4}" fill="#e0c060">{p}</text>')
    for e, (low, avg) in enumerate(GOALS):
        x0, x1 = x(e * 20 + 1) - pw / 160, x(e * 20 + 20) + pw / 160
        out.append(f'<line x1="{x0}" x2="{x1}" y1="{y(low)}" y2="{y(low)}" stroke="#c55" stroke-dasharray="2 3"/>'
                   f'<line x1="{x0}" x2="{x1}" y1="{y(avg)}" y2="{y(avg)}" stroke="#5c5" stroke-dasharray="2 3"/>'
                   f'<text x="{(x0 + x1) / 2}" y="{h - 12}" fill="#aaa" text-anchor="middle">episode {e + 1}</text>')
    rates = report.get("levels", {}) if report else {}
    bar = pw / 80 * 0.7
    for n in levels:
        entry = rates.get(str(n), {})
        if "win_rate" not in entry:
            continue
        v = entry["win_rate"]
        out.append(f'<rect x="{x(n) - bar / 2}" y="{y(v)}" width="{bar}" height="{y(0) - y(v)}" '
                   f'fill="{colours[(n - 1) // 20]}"><title>Level {n}: {v:.0%}</title></rect>')
    for e in range(4):
        pts = " ".join(f"{x(n)},{y(target(n))}" for n in levels if (n - 1) // 20 == e)
        if pts:
            out.append(f'<polyline points="{pts}" fill="none" stroke="#fff" stroke-dasharray="5 4" stroke-width="1.5"/>')
    par = [(n, rates[str(n)]["par"]) for n in levels if "par" in rates.get(str(n), {})]
    if par:
        out.append('<polyline points="%s" fill="none" stroke="#e0c060" stroke-width="2"/>'
                   % " ".join(f"{x(n)},{yp(p)}" for n, p in par))
    out.append(f'<text x="{left}" y="{top - 6}" fill="#ddd">human win rate by the player model (bars), '
               f'the curve tuned to (dashed), goals: lowest (red) and average (green) per episode; par (gold, right)</text>')
    out.append("</svg>")
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game")
    parser.add_argument("--out", required=True)
    parser.add_argument("--levels", default="1-80")
    parser.add_argument("--report", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs",
                                                         "levels-report.json"))
    parser.add_argument("--no-pictures", action="store_true")
    args = parser.parse_args()
    first, _, last = args.levels.partition("-")
    levels = list(range(int(first), int(last or first) + 1))
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    failed = []
    returncode = 0
    if not args.no_pictures:
        if not args.game:
            parser.error("--game is needed for the pictures")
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
                json.dump({"SeenElements": ALL_KINDS}, f)
            run = subprocess.run([args.game, "--headless", "--render", "--data-dir", data, "--script", "-"],
                                 input="\n".join(lines) + "\n", text=True, capture_output=True)
        failed = [line for line in run.stdout.splitlines() if '"ok":false' in line]
        for line in failed:
            print("gallery:", line, file=sys.stderr)
        returncode = run.returncode
    report = None
    if args.report and os.path.exists(args.report):
        with open(args.report) as f:
            report = json.load(f)
    else:
        print("gallery: no player model report at %s: the pictures come alone" % args.report, file=sys.stderr)
    with open(os.path.join(out, "curve.svg"), "w") as f:
        f.write(curve_svg(levels, report))
    cells = []
    for n in levels:
        d = LEVELS.get(n)
        if d is None:
            continue
        entry = (report or {}).get("levels", {}).get(str(n), {})
        facts = [f"{d['mode']}" + (f", {d['time']} s" if d["time"] > 0 else ""), elements_of(d), stars_of(d)]
        if "win_rate" in entry:
            facts.append(f"par {entry['par']}, human win rate {entry['win_rate']:.0%}")
            if d["time"] > 0:
                facts.append("time left at the median trial: " + (
                    f"{entry['median_seconds_left']:.1f} s" if entry.get("median_won") else "none (the median trial loses)"))
        picture = "Level%d.png" % n
        img = (f'<img src="{picture}" alt="Level {n}" loading="lazy">' if os.path.exists(os.path.join(out, picture))
               else '<div class="none">no picture</div>')
        cells.append(f'<figure>{img}<figcaption><b>Level {n}</b>: {html.escape(d["idea"])}<ul>'
                     + "".join(f"<li>{html.escape(x)}</li>" for x in facts) + "</ul></figcaption></figure>")
    summary = ""
    if report and "episodes" in report:
        rows = "".join(f"<tr><td>{e['episode']}</td><td>{e['lowest']:.0%}</td><td>{e['average']:.0%}</td>"
                       f"<td>{e['highest']:.0%}</td><td>{e['goal_lowest']:.0%} / {e['goal_average']:.0%}</td></tr>"
                       for e in report["episodes"])
        summary = ("<table><tr><th>Episode</th><th>Lowest</th><th>Average</th><th>Highest</th>"
                   f"<th>Goal (lowest / average)</th></tr>{rows}</table>")
    page = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Vendrix tables</title>
<style>body{background:#14171c;color:#eee;font-family:sans-serif;margin:16px}
main{display:grid;grid-template-columns:repeat(auto-fill,minmax(220px,1fr));gap:12px}
figure{margin:0}img{width:100%%;border-radius:6px}figcaption{padding:4px;font-size:13px}
ul{margin:4px 0;padding-left:16px}table{border-collapse:collapse;margin:8px 0}td,th{border:1px solid #444;padding:3px 8px}
.none{height:200px;background:#222;border-radius:6px}</style></head>
<body><h1>Vendrix: the %d tables</h1>
<p>Human win rate: the share of the player model's trials that clear the table (release point off by 3%% of the
swipe, release up to 0.1 s early or late, a missed shot tried again while its colour lasts).</p>
%s<img src="curve.svg" alt="The difficulty curve" style="width:100%%;max-width:1040px"><main>
%s
</main></body></html>
""" % (len(levels), summary, "\n".join(cells))
    with open(os.path.join(out, "index.html"), "w") as f:
        f.write(page)
    print("gallery: %s/index.html" % out)
    return 1 if failed or returncode != 0 else 0


if __name__ == "__main__":
    sys.exit(main())
