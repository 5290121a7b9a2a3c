#!/usr/bin/env python3
"""Draws a level's table from above with the paths of its stored shots: the exact shot thick, the
shot by the player model's hands in eight directions thin (green: it did its job, grey: a miss,
red: a wrong ball). A designer's view of how forgiving each shot is.

    build/tools/vendrix_level_solver --levels 6-20 --trace trace.json
    tools/level_trace.py trace.json --out traces/   (one SVG a level)
"""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_designs import LEVELS  # noqa: E402

S = 40  # pixels a table unit
FILL = {"NoColor": "#f2f2f2", "Blue": "#2f6fe4", "Yellow": "#f2c230", "Green": "#2fb457", "Red": "#e2413a"}


def px(x):
    return (x + 4.4) * S


def pz(z):
    return (z + 15.9) * S


def element_svg(e):
    x, z = px(e["x"]), pz(e["z"])
    kind = e["kind"]
    color = FILL.get(e.get("color", "NoColor"), "#ccc")
    if kind == "arrow":
        yaw = math.radians(e["yaw"])
        dx, dz = math.sin(yaw), math.cos(yaw)
        out = f'<rect x="{x - 0.45 * S}" y="{z - 0.65 * S}" width="{0.9 * S}" height="{1.3 * S}" fill="{color}" ' \
              f'opacity="0.5" transform="rotate({-math.degrees(yaw)} {x} {z})"/>'
        return out + f'<line x1="{x}" y1="{z}" x2="{x + dx * S}" y2="{z + dz * S}" stroke="#000" stroke-width="3"/>'
    if kind == "slower":
        h = e["size"] / 2 * S
        return f'<rect x="{x - h}" y="{z - h}" width="{2 * h}" height="{2 * h}" fill="{color}" opacity="0.5" stroke="#543"/>'
    if kind == "pad":
        a = e["yaw"]
        return f'<circle cx="{x}" cy="{z}" r="{0.5 * S}" fill="{color}" opacity="0.5"/>' \
               f'<line x1="{x}" y1="{z}" x2="{x + math.cos(a) * S}" y2="{z + math.sin(a) * S}" stroke="#000" stroke-width="3"/>'
    if kind == "switch":
        return f'<circle cx="{x}" cy="{z}" r="{0.45 * S}" fill="{color}" stroke="#0af" stroke-width="3"/>'
    if kind == "blackhole":
        return f'<circle cx="{x}" cy="{z}" r="{0.3 * S}" fill="#000"/>'
    if kind == "spinner":
        return f'<circle cx="{x}" cy="{z}" r="{1.2 * S}" fill="none" stroke="#888" stroke-dasharray="4"/>'
    if kind == "circular":
        return f'<circle cx="{x}" cy="{z}" r="{1.5 * S}" fill="none" stroke="#85d" stroke-dasharray="4"/>'
    if kind == "barrier":
        return f'<rect x="{x - 0.15 * S}" y="{z - 0.5 * S}" width="{0.3 * S}" height="{S}" fill="#d8873a" ' \
               f'transform="rotate({-e["yaw"]} {x} {z})"/>'
    if kind == "movers":
        pts = " ".join(f"{px(a)},{pz(b)}" for a, b in e["loop"])
        return f'<polygon points="{pts}" fill="none" stroke="#85d" stroke-width="2"/>'
    return ""


def svg(n, design, trace):
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{8.8 * S}" height="{17.8 * S}">',
             f'<rect x="0" y="0" width="{8.8 * S}" height="{17.8 * S}" fill="#1d5c3a"/>',
             f'<rect x="{px(-4)}" y="{pz(-15.5)}" width="{8 * S}" height="{17 * S}" fill="#2a7a4f" stroke="#6b4" />']
    for w in design["walls"]:
        fill = "#66e0ff" if w.get("switch") else "#8a5a2b"
        parts.append(f'<rect x="{px(w["x"] - w["sx"] / 2)}" y="{pz(w["z"] - w["sz"] / 2)}" width="{w["sx"] * S}" '
                     f'height="{w["sz"] * S}" fill="{fill}"/>')
    for h in design["holes"]:
        parts.append(f'<circle cx="{px(h["x"])}" cy="{pz(h["z"])}" r="{h["r"] * S}" fill="#111" stroke="{FILL[h["color"]]}" '
                     f'stroke-width="4"/>')
    for e in design["elements"]:
        parts.append(element_svg(e))
    for i, shot in enumerate(trace):
        for t in shot["noisy"]:
            color = "#e33" if t["wrong"] else ("#3e3" if t["holes"] or t["switched"] else "#999")
            pts = " ".join(f"{px(x)},{pz(z)}" for x, z in t["path"])
            parts.append(f'<polyline points="{pts}" fill="none" stroke="{color}" stroke-width="1" opacity="0.8"/>')
        pts = " ".join(f"{px(x)},{pz(z)}" for x, z in shot["exact"]["path"])
        ball = FILL.get(shot["shot"][0], "#fff")
        parts.append(f'<polyline points="{pts}" fill="none" stroke="{ball}" stroke-width="3"/>')
        if shot["exact"]["path"]:
            x, z = shot["exact"]["path"][-1]
            parts.append(f'<text x="{px(x) + 6}" y="{pz(z)}" fill="#fff" font-size="14">{i + 1}</text>')
    parts.append(f'<text x="8" y="18" fill="#fff" font-size="16">Level {n}: {design["idea"][:60]}</text></svg>')
    return "\n".join(parts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("trace")
    parser.add_argument("--out", default="traces")
    parser.add_argument("--sheet", help="all the levels side by side in one SVG")
    args = parser.parse_args()
    with open(args.trace) as f:
        traces = json.load(f)
    if args.sheet:
        keys = sorted((int(k) for k in traces if int(k) in LEVELS))
        w, h, cols = 8.8 * S, 17.8 * S, 5
        rows = (len(keys) + cols - 1) // cols
        cells = []
        for i, n in enumerate(keys):
            body = svg(n, LEVELS[n], traces[str(n)]).split(">", 1)[1].rsplit("</svg>", 1)[0]
            cells.append(f'<g transform="translate({(i % cols) * w} {(i // cols) * h})">{body}</g>')
        with open(args.sheet, "w") as f:
            f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{cols * w}" height="{rows * h}">' + "".join(cells) + "</svg>")
        return
    os.makedirs(args.out, exist_ok=True)
    for key, trace in traces.items():
        n = int(key)
        if n in LEVELS:
            with open(os.path.join(args.out, f"Level{n}.svg"), "w") as f:
                f.write(svg(n, LEVELS[n], trace))


if __name__ == "__main__":
    main()
