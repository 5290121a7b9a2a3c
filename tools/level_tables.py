#!/usr/bin/env python3
"""Writes the table resources assets/Prefabs/Levels/Level{N}.json from the layouts below.

Frame (see docs/level-format.md): the table top is at y = 2, x from -4 to 4, z from 1.5 to
-15.5; the launch spot is (0, 2.25, 0) facing -z; the camera looks down the table from behind
the launch spot. Run it again after changing a layout; the JSON files are what the game reads.
"""
import json
import os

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


def table(n, layout):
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
        obj("CameraPosition", [0, 22, 10], rotation=[52, 180, 0]),
        top, rails, obj("Holes", children=hole_objects),
        # Table elements of later levels (arrows, slowers, spinners, switches...) go here.
        obj("Elements", children=elements or None),
    ])
    return {"object": root}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = os.path.join(here, "..", "assets", "Prefabs", "Levels")
    os.makedirs(out_dir, exist_ok=True)
    for n, layout in sorted(LEVELS.items()):
        with open(os.path.join(out_dir, f"Level{n}.json"), "w") as f:
            json.dump(table(n, layout), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
