#!/usr/bin/env python3
"""Writes the table elements' prefabs (assets/Prefabs/Elements) and their materials.

Every element is drawn from the generated table textures (texture_gen: Arrow, Slower, Pad, Wall,
BlackHole) tinted by a material per colour. Coloured elements carry a small badge with the hole
pattern of their colour (Materials/Hole-<Colour>), so a player who cannot tell the colours apart
reads the colour from the pattern, as on balls and holes. Run it again after changing a look:

    tools/element_prefabs.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
COLORS = {"NoColor": "#F2F2F2", "Blue": "#2F6FE4", "Yellow": "#F2C230", "Green": "#2FB457", "Red": "#E2413A"}
SFX = {"type": "AudioSource", "output": "SfxVol"}


def write(rel, doc):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".tmp", "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    os.replace(path + ".tmp", path)


def material(name, **fields):
    write("Materials/%s.json" % name, fields)


def renderer(shape, mat, **extra):
    r = {"type": "MeshRenderer", "shape": shape, "material": mat}
    r.update(extra)
    return r


def badge(color, y):
    """A small ring with the colour's hole pattern: the colour-blind reading of the element."""
    return {"name": "Badge", "position": [0, y, 0], "scale": [0.42, 1, 0.42],
            "components": [renderer("Ring", "Materials/Hole-%s" % ("White" if color == "NoColor" else color), innerRatio=0.35)]}


def materials():
    for c, hexcol in COLORS.items():
        material("Arrow%s" % c, color=hexcol, texture="Textures/Arrow", textureScale=[2, 1], transparent=True,
                 emission=0.35)
        material("Slower-%s" % c, color=hexcol, texture="Textures/Slower", emission=0.1)
        material("Pad-%s" % c, color=hexcol, texture="Textures/Pad", emission=0.2)
        material("Switch-%s" % c, color=hexcol, texture="Textures/Pad", emission=0.3)
    material("Wall", color="#66E0FF", texture="Textures/Wall", transparent=True, emission=0.6)
    material("BlackHole", color="#FFFFFF", texture="Textures/BlackHole", transparent=True, emission=0.5)
    material("Spinner", color="#B8C2CC", texture="Textures/Wood", emission=0.05)
    material("Mover", color="#8E5BD8", emission=0.1)
    material("Barrier", color="#D8873A", texture="Textures/Wood", emission=0.05)
    material("Countdown", color="#FFE066", emission=0.8)


# --- element objects (the prefabs below, and the tables' elements written by level_tables.py) --------

def relay_trigger(relay, field, element, collider):
    """The element's sensitive area as a child of its own: a trigger whose entries the relay hands
    to the element. It sits where the element does and only feels (a trigger never pushes a ball).
    First among the children, so the physics world meets its collider where it met the element's."""
    return {"name": "Trigger", "components": [{"type": relay, field: {"ref": element}}, collider]}


def arrow(name="Arrow", color="NoColor", switchable=False, force=6.5):
    """A trigger over the felt (its Trigger child); its pattern scrolls along its forward (+z)."""
    return {"name": name, "tag": "Arrow",
            "components": [
                {"type": "ArrowAI", "Color": color, "arrowRenderer": {"ref": name + "/Pattern"},
                 "CanBeSwitched": switchable, "Force": force, "ArrowAudioClip": "Sounds/Arrow"},
                SFX],
            "children": [
                relay_trigger("ArrowColliderAI", "arrowAI", name,
                              {"type": "BoxCollider", "isTrigger": True, "size": [0.9, 0.5, 1.3],
                               "center": [0, 0.25, 0]}),
                {"name": "Pattern", "position": [0, 0.006, 0], "rotation": [0, -90, 0], "scale": [1.3, 1, 0.9],
                 "components": [renderer("Plane", "Materials/Arrow%s" % color)]},
                badge(color, 0.008)]}


def slower(name="Slower", color="NoColor"):
    """A braking patch whose top sits a few millimetres over the felt."""
    return {"name": name,
            "components": [{"type": "SlowerAI", "Color": color, "SlowerAudioClip": "Sounds/Slower"}, SFX],
            "children": [
                {"name": "Patch", "position": [0, -0.046, 0], "scale": [1.2, 0.1, 1.2],
                 "components": [{"type": "SlowerColliderAI", "slowerAI": {"ref": name}},
                                {"type": "BoxCollider", "friction": 0.6, "restitution": 0.1},
                                renderer("Box", "Materials/Slower-%s" % color)]},
                badge(color, 0.006)]}


def spin_pad(name="SpinPad", color="NoColor"):
    """A flat disc; the pad's angle about y picks the kick's direction."""
    return {"name": name,
            "components": [{"type": "SpinAI", "Color": color, "SpinAudioClip": "Sounds/Spin"},
                           {"type": "CylinderCollider", "radius": 0.5, "height": 0.1, "center": [0, -0.046, 0],
                            "friction": 0.6, "restitution": 0.1},
                           SFX],
            "children": [
                {"name": "Disc", "position": [0, -0.046, 0], "scale": [1.0, 0.1, 1.0],
                 "components": [renderer("Cylinder", "Materials/Pad-%s" % color)]},
                badge(color, 0.006)]}


def switch(name="Switch", color="NoColor", wall=None):
    """A plate with a trigger over it (its Trigger child); the wall it opens is another object of
    the table (its Wall)."""
    ai = {"type": "SwitchAI", "Color": color, "SwitchFx": "Prefabs/Effects/SwitchFx",
          "Countdown": {"ref": name + "/Countdown"}, "Arc": {"ref": name + "/Plate"},
          "SwitchAudioClipOff": "Sounds/SwitchOff", "SwitchAudioClipOn": "Sounds/SwitchOn"}
    if wall:
        ai["Wall"] = {"ref": wall}
    return {"name": name,
            "components": [ai, SFX],
            "children": [
                relay_trigger("SwitchColliderAI", "switchAI", name,
                              {"type": "CylinderCollider", "isTrigger": True, "radius": 0.45, "height": 0.5,
                               "center": [0, 0.25, 0]}),
                {"name": "Plate", "position": [0, 0.004, 0], "scale": [1.0, 0.008, 1.0],
                 "components": [renderer("Cylinder", "Materials/Switch-%s" % color)]},
                badge(color, 0.01),
                {"name": "Countdown", "position": [0, 0.012, 0], "scale": [1.25, 1, 1.25], "active": False,
                 "components": [renderer("Ring", "Materials/Countdown", innerRatio=0.82)]}]}


def switch_wall(name, x, z, sx, sz):
    """The wall a switch opens: a see-through barrier with a drifting pattern."""
    return {"name": name, "position": [x, 2.15, z], "scale": [sx, 0.5, sz],
            "components": [{"type": "BoxCollider", "friction": 0.2, "restitution": 1.0},
                           renderer("Box", "Materials/Wall")]}


def black_hole(name="BlackHole"):
    """Touching it swallows the ball (tag "BlackHole"); the swirl spins with it."""
    return {"name": name, "tag": "BlackHole",
            "components": [
                {"type": "BlackHoleAI", "BlackHoleFx": "Prefabs/Effects/BlackHoleFx",
                 "BlackHoleAudioClip": "Sounds/BlackHole"},
                {"type": "CylinderCollider", "isTrigger": True, "radius": 0.3, "height": 0.5, "center": [0, 0.25, 0]},
                SFX],
            "children": [
                {"name": "Swirl", "position": [0, 0.007, 0], "scale": [1.2, 1, 1.2],
                 "components": [renderer("Plane", "Materials/BlackHole")]},
                {"name": "Gem", "position": [0, 0.6, 0], "scale": [0.18, 0.18, 0.18],
                 "components": [{"type": "Rotator"}, renderer("Box", "Materials/BlackHole")]}]}


def _bar(name, length, rot):
    return {"name": name, "position": [0, 0.2, 0], "rotation": [0, rot, 0], "scale": [length, 0.4, 0.16],
            "components": [{"type": "BoxCollider", "friction": 0.2, "restitution": 0.8},
                           renderer("Box", "Materials/Spinner")]}


def spinner(name="Spinner"):
    """An outer cross and an inner bar turning opposite ways (kinematic pieces). Reach: 1.2."""
    return {"name": name,
            "components": [{"type": "SpinnerAI", "Outer": {"ref": name + "/Outer"}, "Inner": {"ref": name + "/Inner"}}],
            "children": [
                {"name": "Outer", "children": [_bar("ArmA", 2.4, 0), _bar("ArmB", 2.4, 90)]},
                {"name": "Inner", "position": [0, 0.25, 0], "children": [_bar("Arm", 1.1, 45)]}]}


def circular_mover(name="CircularMover", left=False, time=8):
    """A block on an arm turning about the element's centre. Reach: 1.85."""
    return {"name": name,
            "components": [{"type": "MovCircularAI", "left": left, "time": time}],
            "children": [
                {"name": "Block", "position": [1.5, 0.25, 0], "scale": [0.7, 0.5, 0.7],
                 "components": [{"type": "BoxCollider", "friction": 0.2, "restitution": 0.8},
                                renderer("Box", "Materials/Mover")]},
                {"name": "Hub", "position": [0, 0.01, 0], "scale": [0.3, 1, 0.3],
                 "components": [renderer("Ring", "Materials/Spinner", innerRatio=0.5)]}]}


def barrier_hole(name="BarrierHole", delta=0.7, cycle=2.8):
    """A barrier swinging across its local z in front of a hole (turn the element to aim the swing)."""
    return {"name": name,
            "children": [
                {"name": "Barrier", "position": [0, 0.2, 0],
                 "components": [{"type": "BarrierHoleAI", "MovementDelta": delta, "MovementTime": cycle}],
                 "children": [{"name": "Block", "scale": [0.3, 0.4, 1.0],
                               "components": [{"type": "BoxCollider", "friction": 0.2, "restitution": 0.8},
                                              renderer("Box", "Materials/Barrier")]}]}]}


def mover(name="Mover"):
    """A kinematic block with a sensor ahead of it ("Sensor": other movers ignore it); a MoverPath
    drives it."""
    return {"name": name,
            "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False, "mass": 5}],
            "children": [
                {"name": "Sensor", "components": [
                    {"type": "MoverSensor"},
                    {"type": "BoxCollider", "isTrigger": True, "size": [0.7, 0.2, 1.3], "center": [0, 0.05, 0.35]}]},
                {"name": "Body", "scale": [0.7, 0.45, 0.9],
                 "components": [{"type": "BoxCollider", "friction": 0.2, "restitution": 0.8},
                                renderer("Box", "Materials/Mover")]},
                {"name": "Lamp", "components": [{"type": "FollowObject", "Offset": [0, 0.45, 0]},
                                                renderer("Sphere", "Materials/Countdown")], "scale": [0.2, 0.2, 0.2]}]}


def mover_path(name, points, cars=2, speed=3.0):
    """A loop of waypoints (table points at the ball's height) driven round by `cars` movers."""
    return {"name": name,
            "components": [{"type": "WaypointPath", "points": points},
                           {"type": "MoverPath", "Cars": ["Prefabs/Elements/Mover"] * cars, "Speed": speed}]}


def prefabs():
    for make in (arrow, slower, spin_pad, switch, black_hole, spinner, circular_mover, barrier_hole, mover):
        o = make()
        write("Prefabs/Elements/%s.json" % o["name"], {"object": o})
    # Effects.
    burst = lambda count, color, life: {"type": "ParticleBurst", "count": count, "lifetime": life, "speed": 2.0,
                                        "size": 0.14, "endSize": 0.0, "gravity": -2.0, "upward": 1.0,
                                        "startColor": color + [1], "endColor": color + [0], "playOnAwake": True}
    write("Prefabs/Effects/SwitchFx.json", {"object": {"name": "SwitchFx",
                                                       "components": [burst(30, [0.4, 0.88, 1.0], 0.9)]}})
    write("Prefabs/Effects/BlackHoleFx.json", {"object": {"name": "BlackHoleFx",
                                                          "components": [burst(36, [0.55, 0.3, 0.9], 1.1)]}})


if __name__ == "__main__":
    materials()
    prefabs()
