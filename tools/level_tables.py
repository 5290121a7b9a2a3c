#!/usr/bin/env python3
"""Writes the levels designed in tools/level_designs.py: the table resources
assets/Prefabs/Levels/Level{N}.json and the episodes' definitions assets/Files/Levels_W1_E{e}.xml.

    tools/level_tables.py [--levels 1-80] [--report]

Frame (see docs/level-format.md): the table top is at y = 2, x from -4 to 4, z from 1.5 to
-15.5; the launch spot is (0, 2.25, 0) facing -z; the camera looks down the table from behind
the launch spot. Change a design there and run this again; the JSON and XML files are what the
game reads. The shots that win each level are stored in tests/play/level_solutions.json: after
changing a design, find them again with vendrix_level_solver (docs/level-format.md, "The solver")
and measure the level with vendrix_player_model.
"""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import element_prefabs as ep  # noqa: E402  the element objects
from level_designs import LEVELS  # noqa: E402

TOP_Y = 2.0
HALF_W = 4.0
NEAR_Z = 1.5
FAR_Z = -15.5
CENTER_Z = (NEAR_Z + FAR_Z) / 2
RAIL = 0.3          # rail thickness
RAIL_HEIGHT = 0.5   # from 1.9 to 2.4: 0.4 above the top

MATERIAL_OF = {"NoColor": "Materials/Hole-White", "Blue": "Materials/Hole-Blue", "Yellow": "Materials/Hole-Yellow",
               "Green": "Materials/Hole-Green", "Red": "Materials/Hole-Red"}
STOCK_FIELD = {"NoColor": "MaxNeutralBalls", "Blue": "MaxBlueBalls", "Yellow": "MaxYellowBalls",
               "Green": "MaxGreenBalls", "Red": "MaxRedBalls"}
OBJECT_NAME = {"arrow": "Arrow", "slower": "Slower", "pad": "SpinPad", "switch": "Switch", "blackhole": "BlackHole",
               "spinner": "Spinner", "circular": "CircularMover", "barrier": "BarrierHole", "movers": "Movers"}


def element_objects(design):
    """The element objects of a design, named by kind and number (Arrow1, Arrow2...)."""
    out, counts = [], {}
    for e in design["elements"]:
        kind = e["kind"]
        counts[kind] = counts.get(kind, 0) + 1
        name = OBJECT_NAME[kind] + str(counts[kind])
        if kind == "arrow":
            o = ep.arrow(name, e["color"], e["switchable"], e["force"])
        elif kind == "slower":
            o = ep.slower(name, e["color"])
            if e["size"] != 1.2:
                patch = next(c for c in o["children"] if c["name"] == "Patch")
                patch["scale"] = [e["size"], patch["scale"][1], e["size"]]
        elif kind == "pad":
            o = ep.spin_pad(name, e["color"])
        elif kind == "switch":
            o = ep.switch(name, e["color"], "Table/Elements/" + e["wall"] if e["wall"] else None)
        elif kind == "blackhole":
            o = ep.black_hole(name)
        elif kind == "spinner":
            o = ep.spinner(name)
        elif kind == "circular":
            o = ep.circular_mover(name, e["left"], e["time"])
        elif kind == "barrier":
            o = ep.barrier_hole(name, e["delta"], e["cycle"])
        else:
            points = [[x, TOP_Y + 0.25, z] for (x, z) in e["loop"]]
            out.append(ep.mover_path(name, points, e["cars"], e["speed"]))
            continue
        o["position"] = [e["x"], TOP_Y, e["z"]]
        if "yaw" in e:
            o["rotation"] = [0, e["yaw"], 0]
        out.append(o)
    return out


def obj(name, position=None, rotation=None, scale=None, components=None, children=None, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    o["components"] = components or []
    if children:
        o["children"] = children
    return o


def box(name, x, y, z, sx, sy, sz, material, restitution=1.0, friction=0.2, tag=None):
    return obj(name, [x, y, z], scale=[sx, sy, sz], tag=tag, components=[
        {"type": "BoxCollider", "friction": friction, "restitution": restitution},
        {"type": "MeshRenderer", "shape": "Box", "material": material}])


def table(design, camera):
    holes = [(h["color"], h["x"], h["z"], h["r"]) for h in design["holes"]]
    depth = NEAR_Z - FAR_Z
    top = obj("Top", [0, TOP_Y, CENTER_Z], components=[
        {"type": "MeshCollider", "floorSize": [2 * HALF_W, depth],
         "floorHoles": [[x, z - CENTER_Z, r] for (_, x, z, r) in holes], "holeSegments": 32,
         "friction": 0.6, "rollingFriction": 0.0, "restitution": 0.1},
        {"type": "MeshRenderer", "shape": "Mesh", "material": "Materials/Felt"}])
    rail_y = TOP_Y - 0.1 + RAIL_HEIGHT / 2
    rails = obj("Rails", children=[
        box("RailLeft", -HALF_W - RAIL / 2, rail_y, CENTER_Z, RAIL, RAIL_HEIGHT, depth + 2 * RAIL, "Materials/Rail"),
        box("RailRight", HALF_W + RAIL / 2, rail_y, CENTER_Z, RAIL, RAIL_HEIGHT, depth + 2 * RAIL, "Materials/Rail"),
        box("RailFar", 0, rail_y, FAR_Z - RAIL / 2, 2 * HALF_W, RAIL_HEIGHT, RAIL, "Materials/Rail"),
        box("RailNear", 0, rail_y, NEAR_Z + RAIL / 2, 2 * HALF_W, RAIL_HEIGHT, RAIL, "Materials/Rail"),
    ])
    hole_objects = []
    for i, (color, x, z, r) in enumerate(holes, start=1):
        hole_objects.append(obj(f"Hole{i}", [x, TOP_Y, z], tag="Hole", components=[
            {"type": "HoleAI", "Color": color, "tableController": {"ref": "Table"}},
            # Below the top: only a ball that has dropped into the hole enters it.
            {"type": "CylinderCollider", "isTrigger": True, "radius": round(r - 0.05, 3), "height": 0.5,
             "center": [0, -0.5, 0]},
        ], children=[
            obj("Rim", [0, 0.005, 0], scale=[round(2 * r + 0.16, 3), 1, round(2 * r + 0.16, 3)], components=[
                {"type": "MeshRenderer", "shape": "Ring", "innerRatio": 0.86, "material": MATERIAL_OF[color]}]),
        ]))
    elements = []
    for w in unique_names(design["walls"]):
        if w.get("switch"):
            elements.append(ep.switch_wall(w["name"], w["x"], w["z"], w["sx"], w["sz"]))
        else:
            elements.append(box(w["name"], w["x"], rail_y, w["z"], w["sx"], RAIL_HEIGHT, w["sz"], "Materials/Rail"))
    elements += element_objects(design)
    controller = {"type": "TableController", "BallPosition": {"ref": "Table/BallPosition"},
                  "CameraPosition": {"ref": "Table/CameraPosition"},
                  "BallInHoleAudioClip": "Sounds/BallInHole", "WrongBallInHoleAudioClip": "Sounds/WrongBall",
                  "NeutralBallHoleFx": "Prefabs/Effects/HoleHit-White", "BlueBallHoleFx": "Prefabs/Effects/HoleHit-Blue",
                  "YellowBallHoleFx": "Prefabs/Effects/HoleHit-Yellow",
                  "GreenBallHoleFx": "Prefabs/Effects/HoleHit-Green", "RedBallHoleFx": "Prefabs/Effects/HoleHit-Red",
                  "WrongBallInHoleFx": "Prefabs/Effects/WrongBall"}
    for field in STOCK_FIELD.values():
        controller[field] = 0
    for color, count in design["stock"].items():
        controller[STOCK_FIELD[color]] = count
    components = [controller, {"type": "AudioSource", "output": "SfxVol"}]
    if design.get("hint"):
        # The tutorial hand draws the swipe toward this point (level 5's bank).
        components.append({"type": "HandHint", "aimX": design["hint"][0], "aimZ": design["hint"][1]})
    root = obj("Table", components=components, children=[
        obj("BallPosition", [0, TOP_Y + 0.25, 0], rotation=[0, 180, 0]),
        obj("CameraPosition", camera["position"], rotation=camera["rotation"]),
        top, rails, obj("Holes", children=hole_objects),
        # Table elements of later levels (arrows, slowers, spinners, switches...) go here.
        obj("Elements", children=elements or None),
    ])
    return {"object": root}



def merge_solutions(target, files):
    """Puts the levels of solver runs (their --solutions files, later files win) into the solutions
    file, one level a line as the solver writes it; a level that has shots now leaves "unsolved"."""
    def load(name):
        with open(name) as f:
            return json.load(f)
    try:
        solutions = load(target)
    except FileNotFoundError:
        solutions = {}
    unsolved = solutions.pop("unsolved", [])
    for name in files:
        for k, v in load(name).items():
            if k != "unsolved":
                solutions[k] = v
    unsolved = [n for n in unsolved if str(n) not in solutions]
    lines = ['"%s": %s' % (k, json.dumps(solutions[k], separators=(",", ":"))) for k in sorted(solutions, key=int)]
    if unsolved:
        lines.append('"unsolved": %s' % json.dumps(unsolved))
    with open(target + ".tmp", "w") as f:
        f.write("{\n" + ",\n".join(lines) + "\n}\n")
    os.replace(target + ".tmp", target)
    missing = sorted(set(range(1, 81)) - {int(k) for k in solutions})
    print(f"{len(solutions)} levels with shots" + (f"; none for {missing}" if missing else ""))


def unique_names(walls):
    """The walls with sibling names made unique (Wall1, Wall2 when a name repeats)."""
    seen, count, out = {}, {}, []
    for w in walls:
        seen[w["name"]] = seen.get(w["name"], 0) + 1
    for w in walls:
        w = dict(w)
        if seen[w["name"]] > 1:
            count[w["name"]] = count.get(w["name"], 0) + 1
            w["name"] = f"{w['name']}{count[w['name']]}"
        out.append(w)
    return out


# How far each element reaches from its centre, seen from above.
REACH = {"arrow": 0.75, "slower": 0.6, "pad": 0.5, "switch": 0.45, "blackhole": 0.3, "spinner": 1.2, "circular": 1.85,
         "barrier": 0.5, "movers": 0.0}


def point_box(p, w):
    return math.hypot(max(w["x"] - w["sx"] / 2 - p[0], 0, p[0] - w["x"] - w["sx"] / 2),
                      max(w["z"] - w["sz"] / 2 - p[1], 0, p[1] - w["z"] - w["sz"] / 2))


def problems(n, d):
    """What is plainly wrong with a design: holes off the felt, on each other, under a wall or an
    element, elements inside walls, a colour without stock, white balls beside blue ones."""
    out = []
    holes = d["holes"]
    for i, h in enumerate(holes):
        where = f"hole {i + 1} ({h['x']}, {h['z']})"
        if abs(h["x"]) + h["r"] > HALF_W - 0.05 or h["z"] - h["r"] < FAR_Z + 0.05 or h["z"] > -3.5:
            out.append(where + " is off the felt or too near the launch spot")
        for j in range(i + 1, len(holes)):
            o = holes[j]
            if math.hypot(h["x"] - o["x"], h["z"] - o["z"]) < h["r"] + o["r"] + 0.3:
                out.append(where + f" is too near hole {j + 1}")
        for w in d["walls"]:
            if point_box((h["x"], h["z"]), w) < h["r"] + 0.1:
                out.append(where + f" is under the wall {w['name']}")
        for e in d["elements"]:
            if e["kind"] in ("circular", "barrier", "movers"):
                continue
            reach = e["size"] / 2 - 0.02 if e["kind"] == "slower" else REACH[e["kind"]] * (0.6 if e["kind"] == "arrow" else 1)
            if math.hypot(h["x"] - e["x"], h["z"] - e["z"]) < h["r"] + reach:
                out.append(where + f" is under the {e['kind']} at ({e['x']}, {e['z']})")
        if h["color"] not in d["stock"]:
            out.append(where + " has no stock of its colour")
    for e in d["elements"]:
        if e["kind"] in ("circular", "barrier", "movers", "spinner"):
            continue
        for w in d["walls"]:
            if not w.get("switch") and point_box((e["x"], e["z"]), w) < REACH[e["kind"]] * 0.5:
                out.append(f"the {e['kind']} at ({e['x']}, {e['z']}) is inside the wall {w['name']}")
    if d["mode"] == "MaxHits" and len(holes) < d["time"] // 10:
        out.append(f"{len(holes)} holes against {d['time']} s: clearing the table would not earn 3 stars")
    if "NoColor" in d["stock"] and "Blue" in d["stock"]:
        out.append("white and blue balls together: no button brings the white ones back")
    return [f"Level{n}: {p}" for p in out]


def definitions_xml(episode):
    """The episode's definitions file: one element per level, mode, time and scene."""
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             f"<!-- World 1, episode {episode}: mode, time limit in seconds (0: none) and scene of each level. "
             "Written by tools/level_tables.py from tools/level_designs.py. -->", "<Levels>"]
    for k in range(1, 21):
        d = LEVELS[(episode - 1) * 20 + k]
        lines.append(f'  <Level{k} LevelMode="{d["mode"]}" Time="{d["time"]}" SceneName="LevelTable"/>')
    lines.append("</Levels>")
    return "\n".join(lines) + "\n"


def write_atomically(path, text):
    with open(path + ".tmp", "w") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def parse_levels(text):
    out = []
    for item in text.split(","):
        first, _, last = item.partition("-")
        out += list(range(int(first), int(last or first) + 1))
    return [n for n in out if n in LEVELS]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--levels", default="1-80", help="the levels to write (\"1-80\", \"6-20,31\")")
    parser.add_argument("--report", action="store_true", help="print each level's stock, holes and elements")
    parser.add_argument("--merge-solutions", nargs="+", metavar="FILE",
                        help="merge the levels of solver runs (their --solutions files) into "
                             "tests/play/level_solutions.json (and write no table)")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    if args.merge_solutions:
        merge_solutions(os.path.join(here, "..", "tests", "play", "level_solutions.json"), args.merge_solutions)
        return
    assets = os.path.join(here, "..", "assets")
    out_dir = os.path.join(assets, "Prefabs", "Levels")
    os.makedirs(out_dir, exist_ok=True)
    camera = {"position": [0, 22, 10], "rotation": [52, 180, 0]}
    for n in parse_levels(args.levels):
        d = LEVELS[n]
        for p in problems(n, d):
            print("warning:", p)
        if args.report:
            kinds = " ".join(e["kind"] for e in d["elements"])
            print(f"Level{n} {d['mode']} {d['time']}s stock {d['stock']} elements {kinds}: {d['idea']}")
            for h in d["holes"]:
                print(f"   {h['color']:8} ({h['x']:5.2f}, {h['z']:6.2f}) r {h['r']}")
        write_atomically(os.path.join(out_dir, f"Level{n}.json"), json.dumps(table(d, camera), indent=1) + "\n")
    for episode in range(1, 5):
        if all((episode - 1) * 20 + k in LEVELS for k in range(1, 21)):
            write_atomically(os.path.join(assets, "Files", f"Levels_W1_E{episode}.xml"), definitions_xml(episode))


if __name__ == "__main__":
    main()
