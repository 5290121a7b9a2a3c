#!/usr/bin/env python3
"""Writes the table resources assets/Prefabs/Levels/Level{N}.json from the layouts below.

Frame (see docs/level-format.md): the table top is at y = 2, x from -4 to 4, z from 1.5 to
-15.5; the launch spot is (0, 2.25, 0) facing -z; the camera looks down the table from behind
the launch spot. Run it again after changing a layout; the JSON files are what the game reads.

Levels 1 to 5 are written out below by hand and kept as they are unless --all is given; levels 6
to 80 are drawn from SCHEDULE (see below).

The shots that win each level are stored in tests/play/level_solutions.json: after changing a
layout, find them again for the levels changed with the solver test (docs/level-format.md, "Finding
the shots again").
"""
import argparse
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import element_prefabs as ep  # noqa: E402  the element objects

TOP_Y = 2.0
HALF_W = 4.0
NEAR_Z = 1.5
FAR_Z = -15.5
CENTER_Z = (NEAR_Z + FAR_Z) / 2
HOLE_RADIUS = 0.5
RAIL = 0.3          # rail thickness
RAIL_HEIGHT = 0.5   # from 1.9 to 2.4: 0.4 above the top

MATERIAL_OF = {"NoColor": "Materials/Hole-White", "Blue": "Materials/Hole-Blue", "Yellow": "Materials/Hole-Yellow",
               "Green": "Materials/Hole-Green", "Red": "Materials/Hole-Red"}
STOCK_FIELD = {"NoColor": "MaxNeutralBalls", "Blue": "MaxBlueBalls", "Yellow": "MaxYellowBalls",
               "Green": "MaxGreenBalls", "Red": "MaxRedBalls"}

LEVELS = {
    # Tutorial: one blue hole straight ahead, plenty of balls.
    1: {"stock": {"Blue": 10}, "holes": [("Blue", 0.0, -9.0)]},
    # Two colours, one hole each.
    2: {"stock": {"Blue": 5, "Yellow": 5}, "holes": [("Blue", -2.0, -10.0), ("Yellow", 2.0, -7.0)]},
    # White balls first (the table has no blue ones): a white hole that only they can take, and a
    # red hole that takes red and white alike.
    3: {"stock": {"NoColor": 3, "Red": 3}, "holes": [("NoColor", 0.0, -6.0), ("Red", 2.0, -11.0)]},
    # Hits against the clock (MaxHits, 60 s in the definitions): six blue holes.
    4: {"stock": {"Blue": 12},
        "holes": [("Blue", -2.5, -5.0), ("Blue", 2.5, -5.0), ("Blue", 0.0, -8.0), ("Blue", -2.5, -11.0),
                  ("Blue", 2.5, -11.0), ("Blue", -1.0, -12.0)]},
    # A barrier hides the hole from the launch spot: the way in is a bank off the left rail.
    5: {"stock": {"Blue": 6}, "holes": [("Blue", 2.5, -12.0)],
        "walls": [("Barrier", 2.5, -8.0, 3.0, 0.3)]},
}



# --- Levels 6 to 80 ------------------------------------------------------------------------------
# Each later level is drawn from a line of SCHEDULE: its holes by colour and the walls it brings.
# The drawing is seeded with the level's number (the same tables every run) and retried until
# every hole has a clear way in: straight from the launch spot, or one bank off a side rail, with
# the ball's path keeping clear of the walls and of every other hole (a coloured ball over a hole
# of another colour is a wrong ball, hit or not).

BALL_RADIUS = 0.25
HOLE_CLEAR = HOLE_RADIUS + BALL_RADIUS + 0.15   # a path closer than this to a hole may drop into it
WALL_CLEAR = BALL_RADIUS + 0.15                 # a path closer than this to a wall may graze it
HOLE_SPACING = 1.7                              # centre to centre: 0.7 of felt between two holes
BANK_X = HALF_W - BALL_RADIUS                   # the ball's centre when it touches a side rail
BANK_KEEP = 0.6                                 # the share of its speed across the rail a ball keeps
MIN_REACH = 5.0                                 # nearer holes need swipes too short to aim well
LETTER = {"W": "NoColor", "B": "Blue", "Y": "Yellow", "G": "Green", "R": "Red"}

# "holes | features": B2 is two blue holes, W a white hole (white balls only); "w2" adds two white
# balls beyond those the white holes need (they fit any hole). Features: screen (a barrier from a
# side rail hides a hole: the way in is a bank off the other rail), gate (a wall across the table
# with one gap), narrow (two posts with a narrow gap in front of a far hole), divider (a wall
# down the middle of the far table), pillar (a short wall in the middle of the table).
SCHEDULE = {
    # Episode 1: one new idea at a time.
    6: "B1 Y1 G1",
    7: "B2 Y1 | screen",
    8: "B4 Y3",                       # MaxHits, 60 s
    9: "W1 Y1 G1",
    10: "B2 Y2 | gate",
    11: "B1 Y1 G1 R1",
    12: "B3 Y2",                      # MaxHits, 45 s
    13: "B2 G2 | screen",
    14: "B2 Y1 R2 | pillar",          # 120 s
    15: "W2 R1 G1 | screen",
    16: "B4 Y4",                      # MaxHits, 75 s
    17: "B2 Y2 G1 | divider",
    18: "B2 Y1 G1 R1 | narrow",       # 150 s
    19: "B3 Y3 G3",                   # MaxHits, 90 s
    20: "B2 Y2 G1 R1 | screen pillar",  # 180 s
    # Episode 2: walls become the rule.
    21: "B2 Y1 | pillar",
    22: "B1 Y1 R1 | gate",
    23: "W1 Y1 R1 w1",
    24: "B2 G2 | screen",
    25: "B2 Y1 G1 | narrow",
    26: "B3 R2 | divider",
    27: "W1 Y2 G1 | pillar",
    28: "B3 Y3",  # MaxHits
    29: "B3 Y3",  # MaxHits
    30: "W2 G2 R1 | narrow",
    31: "B2 Y2 G2 | pillar pillar",
    32: "B3 Y1 R1 | screen",
    33: "B2 Y2 R2",  # MaxHits
    34: "B2 Y2 G1 R1 | divider",
    35: "B2 Y1 G2 | narrow pillar",
    36: "B3 Y2 G2",  # MaxHits
    37: "B2 Y2 G2 | gate",
    38: "B2 Y1 G1 R2 | screen pillar",
    39: "B3 Y2 G2",  # MaxHits
    40: "B2 Y2 G1 R1 | screen pillar",
    # Episode 3: four colours, narrow ways.
    41: "B2 Y1 G1 | narrow",
    42: "B1 Y1 G1 R1 | gate",
    43: "W1 Y1 G1 R1 | pillar pillar",
    44: "B2 Y2 R2",  # MaxHits
    45: "B2 Y2 G1 R1",  # MaxHits
    46: "W2 Y1 G1 R1 w1 | gate",
    47: "B2 Y2 G1 R1 | screen",
    48: "B3 Y1 G1 R1 | narrow pillar",
    49: "B2 Y2 G2 R1",  # MaxHits
    50: "B2 Y2 G2 R1 | screen pillar",
    51: "B2 Y1 G1 R2",
    52: "W2 Y1 G2 R1 | narrow",
    53: "B2 Y2 G1 R2 | screen",
    54: "B3 Y2 G1 R1 | pillar pillar",
    55: "B2 Y2 G2 R1",  # MaxHits
    56: "B2 Y2 G2 R1 | narrow divider",
    57: "B2 Y1 G2 R2 | gate pillar",
    58: "W2 Y2 G1 R1 | screen pillar",
    59: "B3 Y2 G2 R2",  # MaxHits
    60: "W1 Y2 G2 R2 w1 | screen pillar",
    # Episode 4: everything together.
    61: "B2 Y2 G1 R1 | narrow pillar",
    62: "B2 Y2 G1 R1",  # MaxHits
    63: "B2 Y2 G2 R1 | screen pillar",
    64: "B3 Y1 G2 R1 | narrow",
    65: "W2 Y2 G1 R1 | screen",
    66: "B2 Y2 G2 R1",  # MaxHits
    67: "B2 Y2 G1 R2 | narrow pillar pillar",
    68: "W1 Y2 G2 R2 w1 | screen pillar",
    69: "B2 Y2 G2 R1",  # MaxHits
    70: "B2 Y2 G2 R2 | screen narrow",
    71: "W2 Y2 G2 R1 | gate",
    72: "B3 Y2 G2 R2",  # MaxHits
    73: "B2 Y2 G2 R2 | narrow pillar pillar",
    74: "W2 Y1 G2 R2 w1 | screen pillar",
    75: "B2 Y2 G1 R1 | gate",
    76: "B2 Y2 G2 R1 | narrow",
    77: "W2 Y2 G2 R2 | divider pillar",
    78: "B3 Y2 G2 R2",  # MaxHits
    79: "W2 Y2 G2 R2 w1 | screen narrow",
    80: "B2 Y2 G1 R1 | pillar",
}


# Table elements of levels 21 to 80, one kind introduced alone before it is combined with others.
# Kinds: arrow, slower, pad (spin pad), switch (a wall across the far table that only its switch
# opens, for 10 s), blackhole, spinner, circular (circular mover), barrier (a barrier swinging in
# front of a hole), movers (two movers driving round a loop across the table).
ELEMENTS = {
    # Episode 2: each kind alone, then in pairs.
    21: "arrow", 22: "slower", 23: "pad", 24: "switch", 25: "blackhole", 26: "spinner", 27: "circular",
    28: "barrier", 29: "movers", 30: "arrow blackhole", 31: "slower pad", 32: "switch arrow",
    33: "spinner blackhole", 34: "barrier slower", 35: "movers arrow", 36: "circular pad", 37: "switch blackhole",
    38: "spinner arrow", 39: "movers barrier", 40: "switch spinner",
    # Episode 3: pairs and threes.
    41: "arrow pad", 42: "blackhole slower", 43: "switch", 44: "circular blackhole", 45: "movers slower",
    46: "barrier pad", 47: "spinner switch", 48: "arrow arrow blackhole", 49: "movers circular",
    50: "switch pad arrow", 51: "barrier blackhole", 52: "spinner slower", 53: "movers arrow", 54: "switch circular",
    55: "barrier spinner", 56: "blackhole pad slower", 57: "movers switch", 58: "arrow circular",
    59: "barrier movers", 60: "switch arrow blackhole",
    # Episode 4: everything together.
    61: "spinner pad blackhole", 62: "movers arrow slower", 63: "switch barrier", 64: "circular arrow pad",
    65: "blackhole blackhole spinner", 66: "movers switch", 67: "barrier arrow slower", 68: "switch spinner arrow",
    69: "circular movers", 70: "barrier blackhole pad", 71: "switch arrow arrow", 72: "spinner circular",
    73: "movers blackhole", 74: "switch barrier arrow", 75: "spinner slower pad", 76: "movers circular arrow",
    77: "switch blackhole spinner", 78: "barrier movers arrow", 79: "switch spinner blackhole",
    80: "movers switch barrier arrow",
}
# How far each kind reaches from its centre (holes keep clear of it by this plus a hole's radius).
REACH = {"arrow": 0.8, "slower": 0.85, "pad": 0.55, "switch": 0.5, "blackhole": 0.6, "spinner": 1.25,
         "circular": 1.9, "barrier": 0.0, "movers": 0.0}
SWITCH_WALL_Z = (-9.0, -10.5)   # the range of the switch wall's z
MOVER_LOOP = (-5.2, -8.2)       # the movers' loop runs across the table between these z


def read_definitions(assets):
    """Mode and time of every level 1..80 as the game reads them (an episode without its own file
    plays every level with world 1, episode 1, level 1)."""
    import xml.etree.ElementTree as ET
    out = {}
    for n in range(1, 81):
        episode, level = (n - 1) // 20 + 1, (n - 1) % 20 + 1
        path = os.path.join(assets, "Files", f"Levels_W1_E{episode}.xml")
        name = f"Level{level}"
        if not os.path.exists(path):
            path, name = os.path.join(assets, "Files", "Levels_W1_E1.xml"), "Level1"
        element = ET.parse(path).getroot().find(name)
        out[n] = (element.get("LevelMode").strip(), int(element.get("Time")))
    return out


def seg_point(a, b, p):
    ax, az = a
    dx, dz = b[0] - ax, b[1] - az
    length2 = dx * dx + dz * dz
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - az) * dz) / length2))
    return math.hypot(ax + t * dx - p[0], az + t * dz - p[1])


def seg_box(a, b, wall):
    """Distance from a segment to a wall's rectangle (x, z, width, depth) seen from above."""
    _, x, z, sx, sz = wall
    x0, x1, z0, z1 = x - sx / 2, x + sx / 2, z - sz / 2, z + sz / 2
    # Clip the segment to the rectangle (Liang-Barsky): any part inside means it runs into the wall.
    t0, t1, d = 0.0, 1.0, (b[0] - a[0], b[1] - a[1])
    inside = True
    for p, q in ((-d[0], a[0] - x0), (d[0], x1 - a[0]), (-d[1], a[1] - z0), (d[1], z1 - a[1])):
        if p == 0:
            if q < 0:
                inside = False
        elif p < 0:
            t0 = max(t0, q / p)
        else:
            t1 = min(t1, q / p)
    if inside and t0 <= t1:
        return 0.0
    corners = [(x0, z0), (x0, z1), (x1, z0), (x1, z1)]
    return min([seg_point(a, b, c) for c in corners] + [point_box(a, wall), point_box(b, wall)])


def point_box(p, wall):
    _, x, z, sx, sz = wall
    return math.hypot(max(x - sx / 2 - p[0], 0, p[0] - x - sx / 2), max(z - sz / 2 - p[1], 0, p[1] - z - sz / 2))


def bank_point(hx, hz, side):
    """Where on the side rail (side -1 left, 1 right) a ball from the launch spot banks into (hx, hz):
    along the rail the ball keeps its speed, across it only BANK_KEEP of it."""
    across = BANK_X - side * hx
    if across <= 0:
        return None
    slope = -hz / (BANK_X + across / BANK_KEEP)
    return (side * BANK_X, -BANK_X * slope)


def ways_in(index, holes, walls):
    """The clear ways into hole `index`: "straight", "bank-left", "bank-right"."""
    _, hx, hz = holes[index]
    target = (hx, hz)
    others = [(x, z) for i, (_, x, z) in enumerate(holes) if i != index]
    candidates = [("straight", [(0.0, 0.0), target])]
    for side, name in ((-1, "bank-left"), (1, "bank-right")):
        bank = bank_point(hx, hz, side)
        if bank and -13.5 <= bank[1] <= -2.0:
            candidates.append((name, [(0.0, 0.0), bank, target]))
    out = []
    for name, pts in candidates:
        ok = True
        for a, b in zip(pts, pts[1:]):
            if any(seg_point(a, b, o) < HOLE_CLEAR for o in others) or any(seg_box(a, b, w) < WALL_CLEAR for w in walls):
                ok = False
                break
        if ok:
            out.append(name)
    return out


def all_reachable(holes, walls, must_bank):
    """Every hole has a way in, and a screened hole (in `must_bank`) no straight one."""
    for i, h in enumerate(holes):
        ways = ways_in(i, holes, walls)
        if not ways or ((h[1], h[2]) in must_bank and "straight" in ways):
            return False
    return True


def parse_schedule(text):
    holes_part, _, features_part = text.partition("|")
    holes, extra_white = [], 0
    for word in holes_part.split():
        if word[0] == "w":
            extra_white = int(word[1:])
        else:
            holes += [LETTER[word[0]]] * int(word[1:])
    return holes, extra_white, features_part.split()


def feature_walls(rng, feature, hidden):
    """Walls of one feature; a screen also places the hole it hides (appended to `hidden`)."""
    if feature == "screen":
        side = rng.choice((-1, 1))
        hx, hz = side * rng.uniform(1.8, 3.2), rng.uniform(-14.2, -11.5)
        bz = hz + rng.uniform(3.3, 4.3)
        sight = abs(hx * bz / hz)
        inner = max(0.4, sight - rng.uniform(1.0, 1.4))
        hidden.append((hx, hz, True))
        return [("Barrier", side * (inner + HALF_W) / 2, bz, HALF_W - inner, RAIL)]
    if feature == "gate":
        # From one rail to a narrow gap, then a short piece: the far table opens through the gap
        # and past the short piece's end.
        side = rng.choice((-1, 1))
        gz, gx, width = rng.uniform(-8.5, -6.5), rng.uniform(-1.5, 1.5), rng.uniform(1.1, 1.5)
        near, far = gx - side * width / 2, gx + side * width / 2
        end = far + side * rng.uniform(1.2, 2.0)
        return [("GateLong", (near - side * HALF_W) / 2, gz, abs(near + side * HALF_W), RAIL),
                ("GateShort", (far + end) / 2, gz, abs(end - far), RAIL)]
    if feature == "narrow":
        hx, hz = rng.uniform(-2.8, 2.8), rng.uniform(-14.3, -11.0)
        pz = hz + rng.uniform(2.2, 3.0)
        sight = hx * pz / hz
        gap, post = rng.uniform(1.05, 1.3), 0.9
        hidden.append((hx, hz, False))
        return [("PostLeft", sight - gap / 2 - post / 2, pz, post, RAIL),
                ("PostRight", sight + gap / 2 + post / 2, pz, post, RAIL)]
    if feature == "divider":
        x, near, far = rng.uniform(-0.4, 0.4), rng.uniform(-7.5, -6.5), rng.uniform(-13.0, -11.5)
        return [("Divider", x, (near + far) / 2, RAIL, near - far)]
    if feature == "pillar":
        x, z = rng.uniform(-2.5, 2.5), rng.uniform(-11.0, -6.0)
        if rng.random() < 0.5:
            return [("Pillar", x, z, 1.5, RAIL)]
        return [("Pillar", x, z, RAIL, 1.5)]
    raise ValueError(f"unknown feature {feature}")


def seg_clear(p, loop):
    """Distance from a point to a closed loop of points."""
    return min(seg_point(a, b, p) for a, b in zip(loop, loop[1:] + loop[:1]))


def place_elements(rng, kinds, colors, walls, holes, fixed_elements):
    """Centres of the free-standing elements (all but black holes, which come after the holes)."""
    out = list(fixed_elements)
    for kind in kinds:
        if kind in ("switch", "barrier", "movers", "blackhole"):
            continue
        reach = REACH[kind]
        limit = {"spinner": 2.4, "circular": 1.9}.get(kind, 2.6)
        for _ in range(200):
            x, z = round(rng.uniform(-limit, limit), 2), round(rng.uniform(-12.5, -4.8), 2)
            if any(math.hypot(x - e["x"], z - e["z"]) < reach + REACH[e["kind"]] + 0.4 for e in out):
                continue
            if any(point_box((x, z), w) < reach + 0.35 for w in walls):
                continue
            if any(math.hypot(x - h[1], z - h[2]) < reach + HOLE_RADIUS + 0.4 for h in holes):
                continue
            if any(e["kind"] == "movers" and seg_clear((x, z), e["loop"]) < reach + 0.8 for e in out):
                continue
            e = {"kind": kind, "x": x, "z": z}
            if kind in ("arrow", "slower", "pad"):
                e["color"] = rng.choice(["NoColor"] + sorted(set(c for c in colors if c != "NoColor")))
            if kind == "arrow":
                e["yaw"] = rng.choice([0, 45, 90, 135, 180, 225, 270, 315])
            if kind == "pad":
                # The kick goes along (cos a, sin a) with the angle a in degrees read as radians: pick
                # a direction down the table and the degree value whose radian reading points there.
                theta = rng.uniform(-150, -30) * math.pi / 180
                choices = [theta + 2 * math.pi * k for k in range(-2, 60)]
                choices = [a for a in choices if 5 <= a <= 355]
                e["yaw"] = round(rng.choice(choices), 4)
            if kind == "circular":
                e["left"] = rng.random() < 0.5
            out.append(e)
            break
        else:
            return None
    return out


def draw_level(n, text, mode):
    colors, extra_white, features = parse_schedule(text)
    kinds = ELEMENTS.get(n, "").split()
    if "switch" in kinds or "movers" in kinds:
        # The switch wall and the movers' loop run across the table: no other wall across it.
        features = [f for f in features if f not in ("gate", "divider", "screen")]
    rng = random.Random(n * 7919)
    for attempt in range(20000):
        walls, fixed = [], []
        for feature in features:
            walls += feature_walls(rng, feature, fixed)
        seen = {}
        for w in walls:
            seen[w[0]] = seen.get(w[0], 0) + 1
        count = {}
        for i, w in enumerate(walls):  # sibling names must be unique: Pillar1, Pillar2
            if seen[w[0]] > 1:
                count[w[0]] = count.get(w[0], 0) + 1
                walls[i] = (f"{w[0]}{count[w[0]]}",) + w[1:]
        walls = [(name, round(x, 2), round(z, 2), round(sx, 2), round(sz, 2)) for name, x, z, sx, sz in walls]
        # Elements that bring a hole or a wall of their own.
        switch_walls, fixed_elements, loop = [], [], None
        if "switch" in kinds:
            wz = round(rng.uniform(*SWITCH_WALL_Z), 2)
            switch_walls.append(("SwitchWall", 0.0, wz, 2 * HALF_W, RAIL))
            fixed.append((rng.uniform(-2.6, 2.6), rng.uniform(-14.3, wz - 1.7), False))
            side = rng.choice((-1, 1))
            fixed_elements.append({"kind": "switch", "x": round(side * rng.uniform(2.2, 2.8), 2),
                                   "z": round(rng.uniform(-6.5, -4.6), 2), "color": "NoColor"})
        if "barrier" in kinds:
            hx, hz = rng.uniform(-2.4, 2.4), rng.uniform(-13.0, -9.0)
            if switch_walls:
                hz = rng.uniform(switch_walls[0][2] + 2.0, -7.0) if switch_walls[0][2] + 2.0 < -7.0 else -7.0
            fixed.append((hx, hz, False))
            fixed_elements.append({"kind": "barrier", "x": round(hx, 2), "z": round(hz + 1.05, 2)})
        if "movers" in kinds:
            za, zb = MOVER_LOOP
            loop = [(-2.6, za), (2.6, za), (2.6, zb), (-2.6, zb)]
            fixed_elements.append({"kind": "movers", "x": 0.0, "z": (za + zb) / 2, "loop": loop})
        if any(point_box(p, w) < 0.9 for w in walls for p in (loop or [])):
            continue
        if any(point_box((x, z), w) < 1.2 for (x, z, _) in fixed for w in walls + switch_walls):
            continue
        if len(fixed) > len(colors):
            raise ValueError(f"level {n}: more screened holes than holes")
        # The screened and narrowed holes take the coloured holes' colours first.
        order = sorted(range(len(colors)), key=lambda i: colors[i] == "NoColor")
        spots = [None] * len(colors)
        must_bank = set()
        for (x, z, bank), i in zip(fixed, order):
            spots[i] = (round(x, 2), round(z, 2))
            if bank:
                must_bank.add(spots[i])
        # Fixed spots first, then one hole at a time where every hole placed so far keeps a way in
        # (the switch wall opens: the model leaves it out).
        placed = [(colors[i], spots[i][0], spots[i][1]) for i in range(len(colors)) if spots[i] is not None]
        if not all_reachable(placed, walls, must_bank):
            continue
        if loop and any(seg_clear((h[1], h[2]), loop) < 1.0 for h in placed):
            continue
        elements = place_elements(rng, kinds, colors, walls + switch_walls, placed, fixed_elements)
        if elements is None:
            continue
        for i in range(len(colors)):
            if spots[i] is not None:
                continue
            for _ in range(300):
                x, z = round(rng.uniform(-3.25, 3.25), 2), round(rng.uniform(-14.5, -5.0), 2)
                if math.hypot(x, z) < MIN_REACH:
                    continue
                if any(math.hypot(h[1] - x, h[2] - z) < HOLE_SPACING for h in placed):
                    continue
                if any(point_box((x, z), w) < HOLE_RADIUS + 0.35 for w in walls + switch_walls):
                    continue
                if any(math.hypot(x - e["x"], z - e["z"]) < REACH[e["kind"]] + HOLE_RADIUS + 0.4 for e in elements):
                    continue
                if loop and seg_clear((x, z), loop) < 1.0:
                    continue
                if any(e["kind"] == "barrier" and abs(x - e["x"]) < 1.9 and abs(z - e["z"]) < 1.2 for e in elements):
                    continue
                if all_reachable(placed + [(colors[i], x, z)], walls, must_bank):
                    placed.append((colors[i], x, z))
                    break
            else:
                break
        if len(placed) < len(colors):
            continue
        # Black holes on the way to a hole, about half way.
        ok = True
        for k in kinds:
            if k != "blackhole":
                continue
            for _ in range(100):
                target = rng.choice(placed)
                f = rng.uniform(0.45, 0.62)
                x, z = round(target[1] * f, 2), round(target[2] * f, 2)
                if z > -4.2 or any(math.hypot(x - h[1], z - h[2]) < 1.2 for h in placed):
                    continue
                if any(math.hypot(x - e["x"], z - e["z"]) < REACH[e["kind"]] + 0.9 for e in elements
                       if e["kind"] not in ("movers",)):
                    continue
                if loop and seg_clear((x, z), loop) < 1.3:
                    continue
                if any(point_box((x, z), w) < 0.8 for w in walls + switch_walls):
                    continue
                elements.append({"kind": "blackhole", "x": x, "z": z})
                break
            else:
                ok = False
        if not ok:
            continue
        # Listed from the launch spot outward.
        holes = sorted(placed, key=lambda h: (-h[2], h[1]))
        ways = [ways_in(i, holes, walls) for i in range(len(holes))]
        spare = 2 if mode == "Arcade" else 4
        stock = {}
        for c in colors:
            stock[c] = stock.get(c, spare) + 1
        if extra_white:
            stock["NoColor"] = stock.get("NoColor", spare) + extra_white
        # Balls the elements cost: the switch's ball, balls a black hole or a mover may take.
        first = next(c for c in ("NoColor", "Blue", "Yellow", "Green", "Red") if c in stock)
        stock[first] += 2 * kinds.count("switch") + kinds.count("blackhole") + kinds.count("movers")
        # White balls come first and only on a table without blue: no button brings them back.
        assert not ("NoColor" in stock and "Blue" in stock), f"level {n}: white and blue balls together"
        return {"stock": stock, "holes": holes, "walls": walls, "switch_walls": switch_walls, "ways": ways,
                "elements": elements}
    raise RuntimeError(f"level {n}: no layout with every hole reachable for {text!r} {kinds}")


def element_objects(layout):
    """The element objects of a layout, named by kind and number."""
    out, counts = [], {}
    switch_wall = layout.get("switch_walls") and layout["switch_walls"][0][0]
    switchable = any(e["kind"] == "switch" for e in layout.get("elements", []))
    for e in layout.get("elements", []):
        kind = e["kind"]
        counts[kind] = counts.get(kind, 0) + 1
        name = {"arrow": "Arrow", "slower": "Slower", "pad": "SpinPad", "switch": "Switch", "blackhole": "BlackHole",
                "spinner": "Spinner", "circular": "CircularMover", "barrier": "BarrierHole",
                "movers": "Movers"}[kind] + str(counts[kind])
        if kind == "arrow":
            o = ep.arrow(name, e["color"], switchable)
        elif kind == "slower":
            o = ep.slower(name, e["color"])
        elif kind == "pad":
            o = ep.spin_pad(name, e["color"])
        elif kind == "switch":
            o = ep.switch(name, e["color"], "Table/Elements/" + switch_wall)
        elif kind == "blackhole":
            o = ep.black_hole(name)
        elif kind == "spinner":
            o = ep.spinner(name)
        elif kind == "circular":
            o = ep.circular_mover(name, e["left"], 8)
        elif kind == "barrier":
            o = ep.barrier_hole(name, 0.9, 2.8)
        else:
            points = [[x, TOP_Y + 0.25, z] for (x, z) in e["loop"]]
            out.append(ep.mover_path(name, points, 2, 3.0))
            continue
        o["position"] = [e["x"], TOP_Y, e["z"]]
        if "yaw" in e or kind == "barrier":
            o["rotation"] = [0, e.get("yaw", 90), 0]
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


def table(n, layout, camera):
    holes = layout["holes"]
    depth = NEAR_Z - FAR_Z
    top = obj("Top", [0, TOP_Y, CENTER_Z], components=[
        {"type": "MeshCollider", "floorSize": [2 * HALF_W, depth],
         "floorHoles": [[x, z - CENTER_Z, HOLE_RADIUS] for (_, x, z) in holes], "holeSegments": 32,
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
    for i, (color, x, z) in enumerate(holes, start=1):
        hole_objects.append(obj(f"Hole{i}", [x, TOP_Y, z], tag="Hole", components=[
            {"type": "HoleAI", "Color": color, "tableController": {"ref": "Table"}},
            # Below the top: only a ball that has dropped into the hole enters it.
            {"type": "CylinderCollider", "isTrigger": True, "radius": HOLE_RADIUS - 0.05, "height": 0.5,
             "center": [0, -0.5, 0]},
        ], children=[
            obj("Rim", [0, 0.005, 0], scale=[2 * HOLE_RADIUS + 0.16, 1, 2 * HOLE_RADIUS + 0.16], components=[
                {"type": "MeshRenderer", "shape": "Ring", "innerRatio": 0.86, "material": MATERIAL_OF[color]}]),
        ]))
    elements = [box(name, x, rail_y, z, sx, RAIL_HEIGHT, sz, "Materials/Rail")
                for (name, x, z, sx, sz) in layout.get("walls", [])]
    elements += [ep.switch_wall(name, x, z, sx, sz) for (name, x, z, sx, sz) in layout.get("switch_walls", [])]
    elements += element_objects(layout)
    controller = {"type": "TableController", "BallPosition": {"ref": "Table/BallPosition"},
                  "CameraPosition": {"ref": "Table/CameraPosition"},
                  "BallInHoleAudioClip": "Sounds/BallInHole", "WrongBallInHoleAudioClip": "Sounds/WrongBall",
                  "NeutralBallHoleFx": "Prefabs/Effects/HoleHit-White", "BlueBallHoleFx": "Prefabs/Effects/HoleHit-Blue",
                  "YellowBallHoleFx": "Prefabs/Effects/HoleHit-Yellow",
                  "GreenBallHoleFx": "Prefabs/Effects/HoleHit-Green", "RedBallHoleFx": "Prefabs/Effects/HoleHit-Red",
                  "WrongBallInHoleFx": "Prefabs/Effects/WrongBall"}
    for field in STOCK_FIELD.values():
        controller[field] = 0
    for color, count in layout["stock"].items():
        controller[STOCK_FIELD[color]] = count
    root = obj("Table", components=[controller, {"type": "AudioSource", "output": "SfxVol"}], children=[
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--all", action="store_true",
                        help="write levels 1 to 5 too (hand-made: their files may have been edited since)")
    parser.add_argument("--report", action="store_true", help="print every drawn level's holes and ways in")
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
    # Every table uses the camera of the first one: move it there and run this again.
    with open(os.path.join(out_dir, "Level1.json")) as f:
        first = json.load(f)["object"]
    camera = next(c for c in first["children"] if c["name"] == "CameraPosition")
    definitions = read_definitions(assets)
    layouts = dict(LEVELS) if args.all else {}
    for n, text in SCHEDULE.items():
        layouts[n] = draw_level(n, text, definitions[n][0])
        if args.report:
            mode, time = definitions[n]
            kinds = " ".join(e["kind"] for e in layouts[n]["elements"])
            print(f"Level{n} {mode} {time}s stock {layouts[n]['stock']} walls {len(layouts[n]['walls'])} elements {kinds}")
            for hole, ways in zip(layouts[n]["holes"], layouts[n]["ways"]):
                print(f"   {hole[0]:8} ({hole[1]:5.2f}, {hole[2]:6.2f}) {' '.join(ways)}")
    for n, layout in sorted(layouts.items()):
        with open(os.path.join(out_dir, f"Level{n}.json"), "w") as f:
            json.dump(table(n, layout, camera), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
