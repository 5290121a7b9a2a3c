"""The 80 levels as they are designed: each one's definition (mode, time), stock, holes, walls and
table elements, with the idea it teaches or asks for. tools/level_tables.py writes them out.

The frame (docs/level-format.md): the table top is at y = 2, x from -4 to 4, z from 1.5 (near
rail) to -15.5 (far rail); the launch spot is (0, 0) and the player shoots toward -z. Every
level is designed for hands: the shot it asks for has a window a person hits (the player model
measures it), and each element has a job: on the winning line (it must be used) or guarding a
hole. Sections: the builders, then the episodes.
"""
import math

HALF_W = 4.0
NEAR_Z = 1.5
FAR_Z = -15.5


# --- builders ------------------------------------------------------------------------------------

def hole(color, x, z, r=0.5):
    """A hole of the colour ("NoColor": white balls only) at table point (x, z), radius r."""
    return {"color": color, "x": x, "z": z, "r": r}


def wall(x, z, sx, sz, name="Wall"):
    """A fixed wall (a box of rail) centred at (x, z), sx wide (x) and sz deep (z)."""
    return {"name": name, "x": x, "z": z, "sx": sx, "sz": sz}


def yaw_toward(x, z, tx, tz):
    """The yaw (degrees) that turns an element's forward (+z) from (x, z) toward (tx, tz)."""
    return round(math.degrees(math.atan2(tx - x, tz - z)) % 360, 2)


def arrow(x, z, toward, color="NoColor", force=6.5, switchable=False):
    """An arrow at (x, z) pushing toward the point `toward`; a switchable one turns 180 degrees
    when a switch of a matching colour is hit."""
    return {"kind": "arrow", "x": x, "z": z, "yaw": yaw_toward(x, z, *toward), "color": color, "force": force,
            "switchable": switchable}


def slower(x, z, color="NoColor", size=1.2):
    """A braking patch size x size: a ball of its colour keeps 70 % of its speed at the first
    contact and 90 % every physics step on it."""
    return {"kind": "slower", "x": x, "z": z, "color": color, "size": size}


def pad(x, z, toward, color="NoColor"):
    """A spin pad that kicks a ball (5 N s) toward `toward`. The game reads the pad's yaw in
    degrees as radians: the yaw written is the first one from 5 to 355 whose radian reading
    points that way."""
    theta = math.atan2(toward[1] - z, toward[0] - x)
    yaw = next(theta + 2 * math.pi * k for k in range(-2, 60) if 5 <= theta + 2 * math.pi * k <= 355)
    return {"kind": "pad", "x": x, "z": z, "yaw": round(yaw, 4), "color": color}


def switch(x, z, color="NoColor", wall=None):
    """A switch: a ball of its colour opens its wall (the switch wall named `wall`, if any) for
    10 s and turns the switchable arrows of a matching colour."""
    return {"kind": "switch", "x": x, "z": z, "color": color, "wall": wall}


def switch_wall(x, z, sx, sz, name="SwitchWall"):
    """The wall a switch opens for 10 s."""
    return {"name": name, "x": x, "z": z, "sx": sx, "sz": sz, "switch": True}


def black_hole(x, z):
    """Swallows any ball that touches it (radius 0.3)."""
    return {"kind": "blackhole", "x": x, "z": z}


def spinner(x, z):
    """A cross 2.4 long turning once every 2 s, with a bar turning the other way."""
    return {"kind": "spinner", "x": x, "z": z}


def circular(x, z, left=False, time=8.0):
    """A block on an arm of 1.5 turning about (x, z) once every `time` seconds."""
    return {"kind": "circular", "x": x, "z": z, "left": left, "time": time}


def barrier(x, z, delta=0.9, cycle=2.8, yaw=90):
    """A barrier swinging `delta` either way across its local z, a cycle every `cycle` seconds
    (turned 90 degrees it swings across the table, in front of a hole)."""
    return {"kind": "barrier", "x": x, "z": z, "delta": delta, "cycle": cycle, "yaw": yaw}


def movers(points, cars=2, speed=3.0):
    """Movers driving round a loop of table points, `cars` of them (one per point at most)."""
    return {"kind": "movers", "x": 0.0, "z": sum(p[1] for p in points) / len(points), "loop": points, "cars": cars,
            "speed": speed}


def level(mode, time, stock, holes, walls=(), elements=(), idea="", hint=None):
    """`hint`: a table point the tutorial hand's swipe aims at until the first shot."""
    return {"mode": mode, "time": time, "stock": dict(stock), "holes": list(holes), "walls": list(walls),
            "elements": list(elements), "idea": idea, "hint": hint}


def arcade(stock, holes, walls=(), elements=(), time=0, idea="", hint=None):
    return level("Arcade", time, stock, holes, walls, elements, idea, hint)


def max_hits(time, stock, holes, walls=(), elements=(), idea=""):
    return level("MaxHits", time, stock, holes, walls, elements, idea)


# --- blocks that later levels put together (side -1: the left half, 1: the right half) ---------

def arrow_screen(side, color="Blue", z=-11.0, r=0.6, arrow_color="NoColor", switchable=False, force=6.5):
    """A hole by the side rail behind a screen; an arrow from the other half carries the ball across
    to it (level 6)."""
    return ([hole(color, side * 2.8, z, r)], [wall(side * 2.7, z + 1.0, 2.6, 0.3, "Screen")],
            [arrow(-side * 1.6, z - 0.7, (side * 4.0, z - 0.7), arrow_color, force, switchable)])


def corner_arrow(side, color="Blue", r=0.55, arrow_color="NoColor", switchable=False):
    """A hole in a far corner behind a screen; an arrow across the far table takes the ball there
    (level 7)."""
    return ([hole(color, side * 2.9, -13.6, r)], [wall(side * 2.4, -11.6, 3.2, 0.3, "Screen")],
            [arrow(-side * 1.3, -14.25, (side * 4.0, -14.25), arrow_color, 6.5, switchable)])


def arrow_brake(side, color="Blue", slower_color="NoColor"):
    """A strong arrow, and a slower at the hole's lip that takes its speed (level 9)."""
    return ([hole(color, side * 1.35, -12.2, 0.5)], [wall(side * 1.85, -10.6, 4.3, 0.3, "Screen")],
            [arrow(-side * 1.4, -12.85, (side * 4.0, -12.85), force=9.0), slower(side * 0.6, -12.2, slower_color, 0.5)])


def side_pocket(side, z, color="Blue", r=0.5, arrow_color="NoColor", switchable=False, away=False):
    """A hole against the side rail between two short walls, open toward the middle; an arrow in
    the middle pushes the ball in (`away`: it starts pointing the other way, for a switch to turn)."""
    target = (-side * 4.0, z - 0.65) if away else (side * 4.0, z - 0.65)
    return ([hole(color, side * 3.05, z, r)],
            [wall(side * 2.9, z + 0.85, 2.2, 0.3, "PocketNear"), wall(side * 2.9, z - 0.85, 2.2, 0.3, "PocketFar")],
            [arrow(-side * 0.5, z - 0.65, target, arrow_color, 6.5, switchable)])


def cup(x, color="Blue", r=0.5):
    """A hole against the far rail between two short walls: a ball shot up into it stays."""
    return ([hole(color, x, -14.6, r)], [wall(x - 0.95, -14.4, 0.3, 2.0, "CupL"), wall(x + 0.95, -14.4, 0.3, 2.0, "CupR")], [])


def merge(*blocks):
    holes, walls, elements = [], [], []
    for h, w, e in blocks:
        holes += h
        walls += w
        elements += e
    return holes, walls, elements


# --- episode 1: the table, then one element at a time ---------------------------------------------

LEVELS = {}

LEVELS[1] = arcade({"Blue": 10}, [hole("Blue", 0.0, -9.0)], idea="the swipe: one blue hole straight ahead")
LEVELS[2] = arcade({"Blue": 5, "Yellow": 5}, [hole("Blue", -2.0, -10.0), hole("Yellow", 2.0, -7.0)],
                   idea="two colours: each ball to its own hole")
LEVELS[3] = arcade({"NoColor": 3, "Red": 3}, [hole("NoColor", 0.0, -6.0, 0.55), hole("Red", 2.0, -11.0, 0.55)],
                   idea="white balls: the white hole takes only them, a white ball fits any hole")
LEVELS[4] = max_hits(60, {"Blue": 12}, [hole("Blue", -2.5, -5.0, 0.6), hole("Blue", 2.5, -5.0, 0.6), hole("Blue", 0.0, -8.0, 0.6),
                                         hole("Blue", -2.5, -11.0, 0.6), hole("Blue", 2.5, -11.0, 0.6),
                                         hole("Blue", -1.0, -12.0, 0.6)],
                     idea="hits against the clock")
LEVELS[5] = arcade({"Blue": 6}, [hole("Blue", 2.5, -12.0)], [wall(2.5, -8.0, 3.0, 0.3, "Barrier")],
                   idea="the bank: a barrier hides the hole, the way in is off the left rail (the hand shows it)",
                   hint=(-12.8064, -11.1576))

# Arrows: a ball that enters one is stopped and pushed along it, whatever its speed, on the line on
# which it came in (a ball from below meets an arrow that points across at about 0.65 in front of
# its centre). Every later table that needs one hides its hole from the other ways.
LEVELS[6] = arcade({"Blue": 4, "Yellow": 3},
                   [hole("Blue", -2.8, -11.0, 0.6), hole("Yellow", -2.0, -5.8, 0.6)],
                   [wall(-2.4, -10.0, 3.2, 0.3, "Screen")],
                   [arrow(1.6, -11.7, (-3.0, -11.7))],
                   idea="arrow: the screen hides the blue hole; the arrow carries the ball behind it")
LEVELS[7] = arcade({"Blue": 4, "Yellow": 3, "Red": 3},
                   [hole("Blue", 2.9, -13.6, 0.55), hole("Yellow", -2.4, -7.5, 0.55), hole("Red", 2.2, -7.0, 0.55)],
                   [wall(2.4, -11.6, 3.2, 0.3, "Screen")],
                   [arrow(-1.3, -14.25, (3.0, -14.25))],
                   idea="arrow, further: across the far table into the corner behind a screen")
# Slowers: a ball of its colour keeps 70 % of its speed at the first touch and loses 5.3 units a second
# for every unit it rolls on it: a small one just before a hole lets a hard ball drop in.
LEVELS[8] = arcade({"Blue": 4, "Yellow": 3},
                   [hole("Blue", -1.9, -11.6, 0.5), hole("Yellow", 2.4, -7.0, 0.6)],
                   [],
                   [slower(-1.72, -10.76, size=0.6)],
                   idea="slower: a hard shot through it stops at the blue hole's lip")
LEVELS[9] = arcade({"Blue": 4, "Yellow": 4},
                   [hole("Blue", 1.35, -12.2, 0.5), hole("Yellow", -2.6, -8.0, 0.55)],
                   [wall(1.85, -10.6, 4.3, 0.3, "Screen")],
                   [arrow(-1.4, -12.85, (3.0, -12.85), force=9.0), slower(0.6, -12.2, size=0.5)],
                   idea="a strong arrow, and a slower that takes its speed before the hole")
# Spin pads: the first touch kicks the ball one way (5 N s) on top of its own speed.
LEVELS[10] = arcade({"Blue": 4, "Yellow": 3},
                    [hole("Blue", -1.2, -13.3, 0.6), hole("Yellow", 2.5, -6.5, 0.6)],
                    [wall(-1.5, -10.0, 5.0, 0.3, "Screen"), wall(-2.0, -14.2, 4.0, 0.3, "Back")],
                    [pad(2.1, -11.2, (-1.0, -12.4))],
                    idea="spin pad: rolled onto it, the ball is kicked behind the screen")
LEVELS[11] = arcade({"Blue": 4, "Yellow": 3, "Green": 3},
                    [hole("Blue", 1.2, -13.3, 0.6), hole("Yellow", -2.5, -6.5, 0.55), hole("Green", 2.6, -6.0, 0.55)],
                    [wall(1.5, -10.0, 5.0, 0.3, "Screen"), wall(2.0, -14.2, 4.0, 0.3, "Back")],
                    [pad(-2.1, -11.2, (1.0, -12.4))],
                    idea="the spin pad again, the other way: behind the right screen, between two plain holes")
# Black holes swallow any ball that touches them: they guard a hole.
LEVELS[12] = arcade({"Blue": 5, "Yellow": 3},
                    [hole("Blue", 1.4, -12.8, 0.6), hole("Yellow", -2.5, -6.5, 0.6)],
                    [],
                    [black_hole(0.7, -6.4)],
                    idea="black hole on the straight line: bank round it off the left rail")
LEVELS[13] = arcade({"Blue": 3, "Yellow": 3, "Red": 3},
                    [hole("Blue", -2.6, -12.0, 0.55), hole("Yellow", 2.6, -12.0, 0.55), hole("Red", 0.0, -6.2, 0.55)],
                    [wall(0.0, -13.2, 3.0, 0.3, "Shelf")],
                    [black_hole(0.0, -10.2)],
                    idea="a black hole in the middle guards the straight ways; the far holes from the sides")
# Switches: a ball of its colour opens the switch's wall for 10 s.
LEVELS[14] = arcade({"Blue": 5, "Yellow": 3},
                    [hole("Blue", 0.8, -12.8, 0.6), hole("Yellow", -2.5, -6.5, 0.6)],
                    [switch_wall(0.0, -10.2, 8.0, 0.3)],
                    [switch(2.6, -6.2, wall="SwitchWall")],
                    idea="switch: hit it, the wall opens for 10 s")
LEVELS[15] = arcade({"Blue": 5, "Yellow": 3},
                    [hole("Blue", -2.8, -12.0, 0.6), hole("Yellow", 2.4, -7.5, 0.55)],
                    [wall(-2.1, -10.2, 3.8, 0.3, "Screen")],
                    [switch(2.4, -4.6), arrow(1.6, -12.65, (3.8, -12.65), switchable=True)],
                    idea="the switch turns the arrow round: then it points at the hole behind the screen")
# Moving guards: a spinner, a barrier, a circular mover in the way of a hole.
LEVELS[16] = arcade({"Blue": 5, "Yellow": 3},
                    [hole("Blue", 1.0, -13.6, 0.6), hole("Yellow", -2.6, -7.0, 0.6)],
                    [wall(-1.5, -12.4, 4.4, 0.3, "Left"), wall(3.3, -12.4, 1.4, 0.3, "Right")],
                    [spinner(-0.6, -10.8)],
                    idea="spinner: its arms sweep the left of the way in; keep right of it")
LEVELS[17] = arcade({"Blue": 4, "Yellow": 3, "Red": 3},
                    [hole("Blue", -2.7, -12.8, 0.55), hole("Yellow", 2.7, -12.8, 0.55), hole("Red", 0.0, -8.0, 0.55)],
                    [wall(0.0, -11.0, 2.4, 0.3, "Middle")],
                    [black_hole(-1.3, -8.6)],
                    idea="a black hole on the red way, a wall between the far holes")
LEVELS[18] = arcade({"Blue": 5, "Yellow": 3},
                    [hole("Blue", -1.8, -12.6, 0.6), hole("Yellow", 2.4, -7.0, 0.6)],
                    [wall(-1.8, -13.5, 1.8, 0.3, "Back"), wall(-3.0, -12.5, 0.3, 2.0, "SideL"), wall(-0.6, -12.5, 0.3, 2.0, "SideR")],
                    [barrier(-1.8, -11.5, 0.9, 2.8)],
                    idea="barrier: it swings across the pocket's mouth; shoot when it is out of the way")
LEVELS[19] = max_hits(50, {"Blue": 9}, [hole("Blue", -2.5, -6.0, 0.6), hole("Blue", 2.5, -6.0, 0.6), hole("Blue", 0.0, -9.5, 0.6),
                                        hole("Blue", -2.6, -13.0, 0.6), hole("Blue", 2.6, -13.0, 0.6)],
                      [],
                      [slower(0.0, -8.2)],
                      idea="hits against the clock, a slower to make the middle hole easy")
LEVELS[20] = arcade({"Blue": 5, "Yellow": 3},
                    [hole("Blue", 1.5, -12.6, 0.5), hole("Yellow", -2.5, -6.5, 0.6)],
                    [],
                    [circular(1.5, -12.6, time=6.0)],
                    idea="circular mover: its block sweeps round the blue hole")


# --- episode 2: the movers, colours on elements, and pairs ----------------------------------------

LEVELS[21] = arcade({"Blue": 3, "Yellow": 3, "Red": 2},
                    [hole("Blue", 2.6, -12.8, 0.55), hole("Yellow", -2.6, -12.8, 0.55), hole("Red", 2.8, -5.6, 0.55)],
                    [],
                    [circular(0.0, -9.6, left=True, time=5.0)],
                    idea="circular mover in the middle: its block crosses both long ways; time the shots")
LEVELS[22] = arcade({"Blue": 4, "Yellow": 4, "Green": 3},
                    [hole("Blue", -1.6, -12.8, 0.55), hole("Yellow", 1.8, -13.4, 0.55), hole("Green", -2.8, -5.4, 0.55)],
                    [],
                    [movers([(-2.8, -7.6), (2.8, -7.6), (2.8, -9.4), (-2.8, -9.4)], cars=1, speed=2.5)],
                    time=60, idea="movers: one car drives round a loop across the table; shoot behind it")
LEVELS[23] = arcade({"Blue": 3, "Yellow": 3},
                    *merge(arrow_screen(-1, "Blue", z=-9.0, arrow_color="Blue"),
                           corner_arrow(1, "Yellow", arrow_color="Yellow")),
                    idea="coloured arrows: each pushes its own colour and white, and lets the others roll through")
LEVELS[24] = arcade({"Blue": 3, "Red": 3},
                    *merge(arrow_screen(-1, "Red", z=-8.8, arrow_color="Red", switchable=True),
                           corner_arrow(1, "Blue", arrow_color="Blue", switchable=True)),
                    idea="a red switch turns the red arrow round toward its hole, and leaves the blue arrow alone")
LEVELS[24]["elements"][0] = arrow(1.6, -9.5, (-4.0, -9.5), "Red", switchable=True)
LEVELS[24]["elements"][0]["yaw"] = 90.0  # it starts pointing away from the red hole
LEVELS[24]["elements"].append(switch(-2.6, -4.6, "Red"))
LEVELS[25] = arcade({"Blue": 3, "Yellow": 3, "Red": 2},
                    [hole("Blue", 2.7, -12.8, 0.55), hole("Yellow", -2.7, -12.8, 0.55), hole("Red", 2.8, -5.4, 0.55)],
                    [],
                    [black_hole(1.35, -6.4), black_hole(-1.35, -6.4), arrow(0.0, -9.6, (2.7, -12.8))],
                    idea="black holes on both long ways: the middle arrow takes blue round one, a bank the other")
LEVELS[26] = arcade({"Blue": 3, "Yellow": 3},
                    [hole("Blue", -1.2, -13.3, 0.55), hole("Yellow", 2.4, -6.5, 0.55)],
                    [wall(-2.3, -10.0, 3.4, 0.3, "Screen"), wall(-2.0, -14.2, 4.0, 0.3, "Back")],
                    [pad(1.4, -11.0, (-1.0, -12.0), "Blue"), slower(-0.45, -12.55, "Blue", 0.5)],
                    time=60, idea="a blue pad kicks the ball behind the screen, a blue slower lets it drop at the lip")
LEVELS[27] = arcade({"Blue": 4, "Yellow": 3, "Red": 2},
                      [hole("Blue", -1.8, -12.6, 0.7), hole("Blue", 1.8, -12.6, 0.7), hole("Yellow", -2.6, -6.5, 0.6),
                       hole("Yellow", 2.6, -6.5, 0.6), hole("Red", 0.0, -9.4, 0.6)],
                      [wall(-1.8, -13.65, 1.8, 0.3, "BackL"), wall(1.8, -13.65, 1.8, 0.3, "BackR")],
                      [barrier(-1.8, -11.5, 0.7, 2.8), barrier(1.8, -11.5, 0.7, 3.2)],
                      idea="two barriers at different paces in front of the far blue holes")
LEVELS[28] = arcade({"Yellow": 3, "Green": 3},
                    *merge(arrow_screen(1, "Yellow", z=-9.0, arrow_color="Yellow", switchable=True),
                           corner_arrow(-1, "Green", arrow_color="Green", switchable=True)),
                    idea="a yellow switch: the yellow arrow turns toward its hole, the green one keeps its way")
LEVELS[28]["elements"][0] = arrow(-1.6, -9.7, (4.0, -9.7), "Yellow", switchable=True)
LEVELS[28]["elements"][0]["yaw"] = 270.0
LEVELS[28]["elements"].append(switch(2.6, -4.6, "Yellow"))
# A third colour, and a swipe that must time its barrier.
LEVELS[28]["stock"]["Red"] = 1
LEVELS[28]["holes"].append(hole("Red", -2.6, -6.2, 0.5))
LEVELS[28]["elements"].append(barrier(-2.6, -5.1, 0.9, 2.6))
LEVELS[28]["idea"] = "the yellow switch turns the yellow arrow toward its hole, the green one keeps its way; a red hole behind a barrier"
LEVELS[29] = max_hits(59, {"Blue": 6, "Yellow": 5},
                      [hole("Blue", -2.4, -12.8, 0.6), hole("Blue", 0.0, -13.6, 0.6), hole("Yellow", 2.4, -12.8, 0.6),
                       hole("Blue", -2.8, -5.2, 0.6), hole("Yellow", 2.8, -5.2, 0.6)],
                      [],
                      [movers([(-3.0, -7.2), (3.0, -7.2), (3.0, -9.0), (-3.0, -9.0)], cars=3, speed=2.5)],
                      idea="three movers round the middle, against the clock")
LEVELS[30] = arcade({"Blue": 3, "Yellow": 3, "Red": 2},
                    [hole("Blue", 3.3, -13.5, 0.55), hole("Yellow", -2.6, -7.0, 0.55), hole("Red", 2.8, -8.2, 0.55)],
                    [wall(-1.5, -12.4, 4.4, 0.3, "Left"), wall(3.3, -12.4, 1.4, 0.3, "Right")],
                    [spinner(1.65, -10.4), arrow(-2.6, -9.6, (1.65, -12.4), force=8.5)],
                    idea="a spinner guards the gap: a strong arrow sends the ball past it from the side")
LEVELS[31] = arcade({"Blue": 3, "Yellow": 3, "Red": 2},
                    *merge(arrow_screen(-1, "Blue", z=-9.0), corner_arrow(1, "Yellow")),
                    idea="a breather: two arrows, two holes behind screens")
LEVELS[31]["holes"].append(hole("Red", 0.2, -6.0, 0.55))
# The red hole is guarded: a slow barrier swings across its way.
LEVELS[31]["elements"].append(barrier(0.2, -4.9, 0.8, 3.2))
LEVELS[31]["idea"] = "two arrows, two holes behind screens; a slow barrier before the red hole"
LEVELS[32] = arcade({"Blue": 4, "Red": 2},
                    [hole("Blue", 0.6, -12.9, 0.55), hole("Red", 3.0, -9.6, 0.55)],
                    [switch_wall(0.0, -10.9, 8.0, 0.3)],
                    [switch(2.5, -6.0, wall="SwitchWall"), black_hole(2.9, -7.7)],
                    idea="the switch's ball rolls on: the black hole behind the switch takes it before the red hole")
LEVELS[33] = arcade({"Blue": 3, "Yellow": 3},
                    [hole("Blue", -1.9, -11.6, 0.5), hole("Yellow", 1.6, -12.6, 0.55)],
                    [],
                    [slower(-1.72, -10.76, size=0.6), circular(1.6, -12.6, time=7.0)],
                    time=60, idea="a slower at the blue lip; a circular mover sweeping the yellow hole")
LEVELS[34] = max_hits(40, {"Blue": 8},
                      *merge(arrow_screen(-1, "Blue", z=-9.0), corner_arrow(1, "Blue")),
                      idea="hits against the clock: two arrows, two plain holes")
LEVELS[34]["holes"] += [hole("Blue", 2.6, -6.0, 0.55), hole("Blue", -2.6, -5.6, 0.55)]
LEVELS[35] = arcade({"Blue": 4, "Red": 2},
                    *merge(arrow_screen(1, "Blue", z=-8.8, arrow_color="Blue", switchable=True),
                           corner_arrow(-1, "Red", arrow_color="Red", switchable=True)),
                    idea="a blue switch: the blue arrow turns, the red one does not")
LEVELS[35]["elements"][0] = arrow(-1.6, -9.5, (4.0, -9.5), "Blue", switchable=True)
LEVELS[35]["elements"][0]["yaw"] = 270.0
LEVELS[35]["elements"].append(switch(-2.6, -4.6, "Blue"))
# A third colour, and a swipe that must time its barrier.
LEVELS[35]["stock"]["Yellow"] = 1
LEVELS[35]["holes"].append(hole("Yellow", 2.6, -6.2, 0.45))
LEVELS[35]["elements"].append(barrier(2.6, -5.1, 1.0, 2.2))
LEVELS[35]["idea"] = "a blue switch: the blue arrow turns, the red one does not; a yellow hole behind a barrier"
LEVELS[36] = arcade({"Blue": 3, "Yellow": 3, "Green": 2},
                    [hole("Blue", -2.2, -13.2, 0.6), hole("Yellow", 2.2, -13.2, 0.6), hole("Green", 0.0, -14.2, 0.55)],
                    [],
                    [movers([(-3.2, -7.0), (3.2, -7.0), (3.2, -9.6), (-3.2, -9.6)], cars=4, speed=2.0)],
                    idea="four slow movers make a fence; shoot through a gap")
LEVELS[37] = arcade({"Blue": 3, "Yellow": 3},
                    [hole("Blue", -1.2, -13.3, 0.55), hole("Yellow", 2.6, -13.0, 0.55)],
                    [wall(-2.3, -10.0, 3.4, 0.3, "Screen"), wall(-2.0, -14.2, 4.0, 0.3, "Back")],
                    [pad(1.4, -11.0, (-1.0, -12.0)), black_hole(1.9, -8.0)],
                    time=60, idea="the pad again, a black hole on the straight way to the yellow hole")
LEVELS[38] = arcade({"Blue": 4, "Yellow": 3},
                    *merge(arrow_screen(1, "Blue", z=-11.0, arrow_color="Blue"), cup(-1.8, "Yellow", 0.6),
                           ([], [], [barrier(-1.8, -13.0, 0.7, 3.2)])),
                    idea="a blue arrow lets the yellow ball through to its cup, where a barrier swings")
LEVELS[39] = arcade({"Blue": 3, "Yellow": 3, "Green": 2},
                      [hole("Blue", -2.4, -13.0, 0.6), hole("Yellow", 2.4, -13.0, 0.6), hole("Green", 0.0, -11.6, 0.5),
                       hole("Yellow", 2.8, -5.2, 0.6), hole("Blue", -2.8, -5.2, 0.6)],
                      [],
                      [movers([(-3.0, -7.4), (3.0, -7.4), (3.0, -9.2), (-3.0, -9.2)], cars=2, speed=4.0)],
                      idea="two fast movers across the middle")
LEVELS[40] = arcade({"Green": 3, "Red": 3},
                    *merge(side_pocket(-1, -9.0, "Red", arrow_color="Red", switchable=True, away=True),
                           corner_arrow(1, "Green", arrow_color="Green", switchable=True),
                           ([], [], [switch(2.6, -5.0, "Red"), spinner(2.5, -8.6)])),
                    idea="a red switch turns the red arrow to its pocket; the green one stays; a spinner beside")
# A third colour, and a swipe that must time its barrier.
LEVELS[40]["stock"]["Blue"] = 1
LEVELS[40]["holes"].append(hole("Blue", -2.6, -6.2, 0.45))
LEVELS[40]["elements"].append(barrier(-2.6, -5.1, 1.0, 2.2))
LEVELS[40]["idea"] = "a red switch turns the red arrow to its pocket; the green one stays; a spinner beside, a blue hole behind a barrier"


# --- episode 3: colours and guards together, narrower ways ----------------------------------------

LEVELS[41] = arcade({"Blue": 3, "Yellow": 3, "Red": 2},
                    *merge(side_pocket(-1, -8.8, "Blue"), corner_arrow(1, "Yellow"),
                           ([hole("Red", 2.6, -6.4, 0.5)], [], [barrier(2.6, -5.3, 0.8, 3.0)])),
                    idea="a pocket, a corner, and a plain hole behind a slow barrier")
LEVELS[42] = arcade({"Blue": 3, "Yellow": 2},
                    *merge(arrow_brake(1, "Blue"), ([hole("Yellow", -2.7, -14.2, 0.5)], [], [black_hole(-1.35, -7.1)])),
                    time=60, idea="the strong arrow and its slower; a black hole on the yellow way: bank round it")
LEVELS[43] = arcade({"Blue": 3, "Yellow": 2, "Green": 2},
                    *merge(arrow_brake(-1, "Blue"),
                           ([hole("Yellow", -2.6, -6.5, 0.5), hole("Green", 2.6, -11.0, 0.5)], [],
                            [slower(2.42, -10.22, "Green", 0.6)])),
                    time=60, idea="the strong arrow and its slower, the other way; a green slower at the green lip")
LEVELS[44] = arcade({"Blue": 3, "Green": 3},
                    *merge(side_pocket(1, -9.0, "Green", arrow_color="Green", switchable=True, away=True),
                           ([hole("Blue", -1.8, -13.6, 0.5)], [wall(-1.8, -14.5, 1.8, 0.3, "Back")],
                            [barrier(-1.8, -12.5, 1.0, 2.4), switch(-2.6, -4.8, "Green"),
                             arrow(-0.5, -12.0, (-0.5, -16.0), "Blue", switchable=True)])),
                    idea="a green switch turns the green arrow to its pocket; the blue arrow is not green and stays")
LEVELS[45] = arcade({"Blue": 3, "Yellow": 3, "Green": 2},
                      [hole("Blue", -2.4, -13.0, 0.55), hole("Yellow", 2.4, -13.0, 0.55), hole("Green", 0.0, -14.4, 0.55),
                       hole("Yellow", 2.8, -5.0, 0.55), hole("Blue", -2.8, -5.0, 0.55)],
                      [],
                      [movers([(-3.0, -7.0), (3.0, -7.0), (3.0, -9.2), (-3.0, -9.2)], cars=3, speed=2.5)],
                      idea="three movers across the middle, smaller holes")
LEVELS[46] = arcade({"Blue": 3, "Yellow": 2, "Red": 2},
                    [hole("Blue", 3.3, -13.5, 0.5), hole("Yellow", -2.6, -7.0, 0.5), hole("Red", 2.8, -7.0, 0.5)],
                    [wall(-1.5, -12.4, 4.4, 0.3, "Left"), wall(3.3, -12.4, 1.4, 0.3, "Right")],
                    [spinner(1.65, -10.4), arrow(-2.6, -9.6, (1.65, -12.4), force=8.5), black_hole(-1.2, -11.0)],
                    idea="the spinner at the gap, the strong arrow past it; a black hole behind the arrow")
LEVELS[47] = arcade({"Blue": 3, "Yellow": 3},
                    *merge(side_pocket(-1, -11.0, "Blue"), ([hole("Yellow", 2.2, -13.8, 0.5)], [], [circular(1.6, -8.4, time=6.0)])),
                    time=60, idea="a pocket; a circular mover sweeping the way to the far yellow hole")
LEVELS[48] = arcade({"Blue": 3, "Yellow": 3},
                    [hole("Blue", 2.6, -12.4, 0.65), hole("Yellow", -2.6, -12.4, 0.65)],
                    [wall(2.6, -8.6, 2.8, 0.3, "ScreenR"), wall(-2.6, -8.6, 2.8, 0.3, "ScreenL"), wall(0.0, -10.8, 0.3, 3.2, "Divider")],
                    [],
                    idea="banks only: each screened hole from the other rail")
LEVELS[49] = max_hits(50, {"Blue": 8},
                      [hole("Blue", 1.5, -12.5, 0.55), hole("Blue", -2.6, -13.2, 0.55), hole("Blue", -2.6, -6.0, 0.55),
                       hole("Blue", 2.6, -6.0, 0.55), hole("Blue", 0.0, -9.0, 0.55)],
                      [],
                      [circular(1.5, -12.5, time=5.0)],
                      idea="against the clock, a circular mover round one hole")
LEVELS[50] = arcade({"Blue": 3, "Green": 3},
                    *merge(side_pocket(-1, -9.0, "Green", arrow_color="Green", switchable=True, away=True),
                           side_pocket(1, -12.5, "Blue", arrow_color="Blue", switchable=True)),
                    idea="a green switch: the green arrow turns to its pocket, the blue one keeps pointing at its own")
LEVELS[50]["elements"].append(switch(2.6, -5.0, "Green"))
# A third colour, and a swipe that must time its barrier.
LEVELS[50]["stock"]["Red"] = 1
LEVELS[50]["holes"].append(hole("Red", -2.6, -6.2, 0.45))
LEVELS[50]["elements"].append(barrier(-2.6, -5.1, 1.0, 2.2))
LEVELS[50]["idea"] = "a green switch: the green arrow turns to its pocket, the blue one keeps pointing at its own; a red hole behind a barrier"
LEVELS[51] = arcade({"Blue": 3, "Yellow": 3},
                    *merge(side_pocket(-1, -8.6, "Blue"),
                           ([hole("Yellow", 2.0, -12.6, 0.5)], [wall(2.0, -13.5, 1.8, 0.3, "Back")], [barrier(2.0, -11.5, 0.9, 2.6)])),
                    idea="a pocket and its arrow, and a far hole behind a barrier")
LEVELS[52] = arcade({"Blue": 3, "Yellow": 3},
                    *merge(corner_arrow(-1, "Blue"), ([hole("Yellow", 2.6, -6.4, 0.45)], [],
                                                      [movers([(-3.0, -8.0), (3.0, -8.0), (3.0, -9.6), (-3.0, -9.6)], cars=1, speed=4.0),
                                                       barrier(2.6, -5.3, 0.8, 2.6)])),
                    idea="one fast mover across the way to the corner arrow; a barrier before the yellow hole")
LEVELS[53] = arcade({"Blue": 4, "Yellow": 2},
                    [hole("Blue", 0.6, -13.4, 0.5), hole("Yellow", -2.6, -6.8, 0.5)],
                    [switch_wall(0.0, -11.0, 8.0, 0.3)],
                    [switch(2.6, -6.0, wall="SwitchWall"), spinner(1.6, -8.6), arrow(-1.2, -9.6, (0.6, -13.4))],
                    time=40, idea="switch, then the arrow through the open wall, past the spinner, before the clock")
LEVELS[54] = arcade({"Blue": 3, "Yellow": 3},
                    [hole("Blue", -1.8, -12.6, 0.5), hole("Yellow", 1.8, -12.6, 0.5)],
                    [wall(-1.8, -13.5, 1.8, 0.3, "BackL"), wall(1.8, -13.5, 1.8, 0.3, "BackR")],
                    [barrier(-1.8, -11.5, 1.1, 2.2), barrier(1.8, -11.5, 1.1, 3.0), slower(0.0, -8.0, "Yellow", 0.8)],
                    idea="two barriers at their own paces; a yellow slower in the middle")
LEVELS[55] = max_hits(50, {"Blue": 8},
                      [hole("Blue", -1.9, -11.6, 0.5), hole("Blue", -1.2, -13.3, 0.5), hole("Blue", 2.6, -6.0, 0.5),
                       hole("Blue", 2.6, -13.0, 0.5), hole("Blue", -2.6, -6.0, 0.5)],
                      [wall(-2.3, -10.0, 0.5, 0.3, "Stub")],
                      [slower(-1.72, -10.76, size=0.6), pad(1.4, -11.0, (-1.0, -12.0))],
                      idea="against the clock: a slower, a pad")
LEVELS[56] = arcade({"NoColor": 4, "Yellow": 2, "Red": 2},
                    *merge(side_pocket(-1, -9.0, "NoColor"), side_pocket(1, -12.4, "NoColor"),
                           ([hole("Yellow", 2.6, -6.0, 0.5), hole("Red", -2.2, -13.8, 0.5)], [], [])),
                    idea="white pockets first: no button brings the white balls back")
LEVELS[57] = arcade({"Blue": 3, "Red": 3},
                    *merge(side_pocket(1, -9.0, "Red", arrow_color="Red", switchable=True, away=True),
                           ([hole("Blue", -2.0, -13.4, 0.45)], [], [black_hole(0.4, -6.0), switch(-2.6, -4.8, "Red")])),
                    idea="a red switch and its pocket; a black hole between the two ways")
LEVELS[58] = arcade({"Blue": 3, "Yellow": 3},
                    [hole("Blue", -1.6, -12.6, 0.5), hole("Yellow", 1.6, -8.4, 0.5)],
                    [],
                    [circular(-1.6, -12.6, time=6.0), circular(1.6, -8.4, left=True, time=4.5)],
                    idea="two circular movers, each round its hole, at their own paces")
LEVELS[59] = arcade({"Blue": 3, "Yellow": 3, "Green": 2, "Red": 2},
                      [hole("Blue", -2.4, -13.0, 0.65), hole("Yellow", 2.4, -13.0, 0.65), hole("Green", 0.0, -14.4, 0.65),
                       hole("Yellow", 2.8, -5.0, 0.65), hole("Blue", -2.8, -5.0, 0.65), hole("Red", 0.5, -11.4, 0.65)],
                      [],
                      [movers([(-3.2, -6.8), (3.2, -6.8), (3.2, -9.4), (-3.2, -9.4)], cars=4, speed=2.0)],
                      idea="four movers, four colours")
LEVELS[60] = arcade({"Blue": 4, "Yellow": 2, "Red": 2},
                    [hole("Blue", 0.6, -13.4, 0.5), hole("Yellow", -2.6, -6.8, 0.5), hole("Red", 3.0, -9.6, 0.5)],
                    [switch_wall(0.0, -11.0, 8.0, 0.3)],
                    [switch(2.5, -6.0, wall="SwitchWall"), black_hole(2.9, -7.7), spinner(-1.8, -9.0),
                     arrow(0.0, -8.6, (0.6, -13.4))],
                    idea="switch, its ball caught by the black hole; the arrow through the open wall; the spinner beside")


# --- episode 4: everything together ---------------------------------------------------------------

LEVELS[61] = arcade({"Blue": 3, "Yellow": 3, "Red": 2},
                    *merge(side_pocket(-1, -8.6, "Blue"), corner_arrow(1, "Yellow"),
                           ([hole("Red", 2.6, -6.6, 0.45)], [], [barrier(2.6, -5.5, 0.9, 2.4)])),
                    idea="a pocket and a corner, and a small red hole behind a quick barrier")
LEVELS[62] = arcade({"Blue": 3, "Yellow": 3, "Green": 2},
                      [hole("Blue", -2.4, -13.0, 0.5), hole("Yellow", 2.4, -13.0, 0.5), hole("Green", 0.0, -14.4, 0.5),
                       hole("Yellow", 2.8, -5.0, 0.5), hole("Blue", -1.8, -4.4, 0.5)],
                      [],
                      [movers([(-3.0, -7.0), (3.0, -7.0), (3.0, -9.2), (-3.0, -9.2)], cars=2, speed=3.5)],
                      idea="movers across the middle: the near holes first, then the far ones through the gaps")
LEVELS[63] = arcade({"Blue": 3, "Yellow": 3},
                    *merge(side_pocket(-1, -9.0, "Yellow", arrow_color="Yellow", switchable=True, away=True),
                           ([hole("Blue", 1.8, -13.6, 0.5)], [wall(1.8, -14.5, 1.8, 0.3, "Back")],
                            [barrier(1.8, -12.5, 1.0, 2.2), switch(2.6, -4.8, "Yellow"),
                             arrow(0.5, -12.0, (0.5, -16.0), "Blue", switchable=True)])),
                    idea="a yellow switch turns the yellow arrow; the blue arrow stays; a barrier at the blue hole")
LEVELS[64] = arcade({"Blue": 3, "Yellow": 2, "Green": 2},
                    [hole("Blue", 1.0, -10.2, 0.5), hole("Yellow", 2.8, -6.0, 0.5), hole("Green", -1.2, -14.2, 0.5)],
                    [wall(1.35, -9.0, 2.1, 0.3, "Ledge")],
                    [pad(-2.2, -8.6, (1.0, -8.6)), black_hole(0.1, -7.0)],
                    idea="the pad kicks the blue ball behind the ledge; a black hole narrows the green way")
LEVELS[65] = arcade({"Blue": 3, "Yellow": 2, "Red": 2},
                    [hole("Blue", 3.3, -13.5, 0.5), hole("Yellow", -2.6, -7.0, 0.5), hole("Red", 2.8, -7.0, 0.5)],
                    [wall(-1.5, -12.4, 4.4, 0.3, "Left"), wall(3.3, -12.4, 1.4, 0.3, "Right")],
                    [spinner(1.65, -10.4), arrow(-2.6, -9.6, (1.65, -12.4), force=8.5), black_hole(-2.2, -3.8),
                     black_hole(0.9, -4.2)],
                    idea="the spinner at the gap, the strong arrow past it; two black holes narrow the near ways")
LEVELS[66] = arcade({"Blue": 3, "Yellow": 3, "Green": 2, "Red": 2},
                      [hole("Blue", 0.6, -13.6, 0.65), hole("Green", -2.6, -12.6, 0.65), hole("Yellow", 2.8, -5.0, 0.65),
                       hole("Red", -2.8, -5.0, 0.65), hole("Yellow", 2.6, -12.6, 0.65)],
                      [switch_wall(0.0, -11.2, 8.0, 0.3)],
                      [switch(0.0, -6.0, wall="SwitchWall"),
                       movers([(-3.0, -7.6), (3.0, -7.6), (3.0, -9.4), (-3.0, -9.4)], cars=1, speed=2.5)],
                      idea="movers before the switch; the far holes only while its wall is open")
LEVELS[67] = arcade({"Blue": 3, "Yellow": 3},
                    *merge(arrow_brake(1, "Blue"),
                           ([hole("Yellow", -3.0, -14.4, 0.5)], [], [barrier(-3.0, -13.2, 0.8, 2.4)])),
                    time=40, idea="the strong arrow and its slower; a barrier at the far corner; against the clock")
LEVELS[68] = arcade({"Blue": 4, "Yellow": 2},
                    [hole("Blue", 0.6, -13.4, 0.45), hole("Yellow", -2.6, -6.8, 0.5)],
                    [switch_wall(0.0, -11.0, 8.0, 0.3)],
                    [switch(2.6, -6.0, wall="SwitchWall"), spinner(1.6, -8.6), arrow(-1.2, -9.6, (0.6, -13.4))],
                    time=35, idea="switch, arrow, spinner, a small hole, against the clock")
LEVELS[69] = arcade({"Blue": 3, "Yellow": 3},
                    [hole("Blue", -1.6, -13.0, 0.5), hole("Yellow", 1.8, -13.6, 0.5)],
                    [],
                    [circular(-1.6, -13.0, time=5.5),
                     movers([(-3.0, -7.6), (3.0, -7.6), (3.0, -9.4), (-3.0, -9.4)], cars=2, speed=3.0)],
                    idea="movers across the middle, a circular mover round the blue hole")
LEVELS[70] = arcade({"Blue": 3, "Yellow": 3},
                    [hole("Blue", -1.2, -13.3, 0.5), hole("Yellow", 1.8, -13.6, 0.5)],
                    [wall(-2.3, -10.0, 3.4, 0.3, "Screen"), wall(-2.0, -14.2, 4.0, 0.3, "Back"), wall(1.8, -14.5, 1.8, 0.3, "BackR")],
                    [pad(1.4, -11.0, (-1.0, -12.0)), barrier(1.8, -12.5, 0.8, 3.0), black_hole(0.6, -7.0)],
                    idea="pad, barrier and a black hole")
LEVELS[71] = arcade({"Blue": 3, "Green": 3, "Red": 2},
                    *merge(side_pocket(-1, -9.0, "Green", arrow_color="Green", switchable=True, away=True),
                           side_pocket(1, -12.5, "Blue", arrow_color="Blue", switchable=True),
                           ([hole("Red", 2.6, -6.0, 0.45)], [], [switch(-2.6, -5.0, "Green"), barrier(2.6, -4.9, 1.0, 2.2)])),
                    idea="a green switch: only the green arrow turns; a quick barrier before the red hole")
LEVELS[72] = max_hits(50, {"Blue": 8},
                      [hole("Blue", 1.5, -12.5, 0.5), hole("Blue", -2.6, -13.4, 0.5), hole("Blue", -2.6, -6.0, 0.5),
                       hole("Blue", 2.6, -6.0, 0.5), hole("Blue", 0.4, -8.6, 0.45)],
                      [],
                      [circular(1.5, -12.5, time=5.0), spinner(-1.6, -10.8)],
                      idea="a spinner and a circular mover, against the clock")
LEVELS[73] = arcade({"Blue": 3, "Yellow": 3},
                    [hole("Blue", -2.2, -13.2, 0.5), hole("Yellow", 2.2, -13.2, 0.5)],
                    [],
                    [movers([(-3.2, -7.0), (3.2, -7.0), (3.2, -9.6), (-3.2, -9.6)], cars=3, speed=2.5),
                     black_hole(0.0, -11.6)],
                    idea="a fence of movers, a black hole between the far holes")
LEVELS[74] = arcade({"Blue": 4, "Yellow": 2},
                    [hole("Blue", 1.8, -13.6, 0.5), hole("Yellow", -2.6, -6.8, 0.5)],
                    [switch_wall(0.0, -11.0, 8.0, 0.3), wall(1.8, -14.5, 1.8, 0.3, "Back")],
                    [switch(2.6, -6.0, wall="SwitchWall"), barrier(1.8, -12.5, 1.0, 2.4)],
                    idea="switch, then through the wall while the barrier is out of the way")
LEVELS[75] = arcade({"Blue": 3, "Yellow": 3},
                    [hole("Blue", -1.2, -13.3, 0.5), hole("Yellow", 0.9, -13.9, 0.5)],
                    [wall(-2.3, -10.0, 3.4, 0.3, "Screen"), wall(-2.0, -14.2, 4.0, 0.3, "Back"), wall(3.0, -12.4, 2.0, 0.3, "Right")],
                    [pad(1.4, -11.0, (-1.0, -12.0)), spinner(-0.6, -8.0), slower(0.9, -12.95, "Yellow", 0.5)],
                    idea="pad behind the screen; a spinner on the yellow way, a yellow slower at the yellow lip")
LEVELS[76] = arcade({"Blue": 3, "Yellow": 3},
                    *merge(corner_arrow(-1, "Blue"),
                           ([hole("Yellow", 2.6, -6.4, 0.45)], [],
                            [movers([(-3.0, -8.0), (3.0, -8.0), (3.0, -9.6), (-3.0, -9.6)], cars=2, speed=3.5),
                             circular(2.2, -9.0, time=6.0), barrier(2.6, -5.3, 1.0, 2.2)])),
                    idea="movers and a circular mover on the way to the corner arrow, a quick barrier before the yellow hole")
LEVELS[77] = arcade({"Blue": 4, "Yellow": 2, "Red": 2},
                    [hole("Blue", 0.6, -13.4, 0.5), hole("Yellow", -2.6, -6.8, 0.5), hole("Red", 3.0, -9.6, 0.5)],
                    [switch_wall(0.0, -11.0, 8.0, 0.3)],
                    [switch(2.5, -6.0, wall="SwitchWall"), black_hole(2.9, -7.7), spinner(-1.8, -9.0),
                     arrow(0.0, -8.6, (0.6, -13.4)), black_hole(-0.9, -4.0)],
                    idea="switch, its ball caught by the black hole, the arrow through the wall, a second black hole by the yellow way")
LEVELS[78] = arcade({"Blue": 3, "Yellow": 3, "Green": 2},
                      [hole("Blue", 1.5, -12.5, 0.6), hole("Yellow", -2.6, -13.4, 0.6), hole("Green", -2.6, -6.0, 0.6),
                       hole("Yellow", 2.6, -6.0, 0.6), hole("Blue", -0.6, -9.2, 0.6)],
                      [wall(-2.6, -14.5, 1.8, 0.3, "Back")],
                      [circular(1.5, -12.5, time=4.5), barrier(-2.6, -12.3, 0.8, 2.6), slower(-0.42, -8.35, size=0.5)],
                      idea="a circular mover, a barrier and a slower")
LEVELS[79] = arcade({"Blue": 4, "Yellow": 2, "Red": 2},
                    [hole("Blue", -0.6, -13.4, 0.5), hole("Yellow", 2.6, -6.8, 0.5), hole("Red", -3.0, -9.6, 0.5)],
                    [switch_wall(0.0, -11.0, 8.0, 0.3)],
                    [switch(-2.5, -6.0, wall="SwitchWall"), black_hole(-2.9, -7.7), spinner(1.8, -9.0),
                     arrow(0.0, -8.6, (-0.6, -13.4))],
                    idea="the switch, its black hole and the arrow through the wall, the other way round")
LEVELS[80] = arcade({"Blue": 4, "Yellow": 3},
                    [hole("Blue", 1.8, -13.6, 0.65), hole("Yellow", -2.6, -13.0, 0.6)],
                    [switch_wall(0.0, -11.0, 8.0, 0.3), wall(1.8, -14.5, 1.8, 0.3, "Back")],
                    [switch(2.6, -4.8, wall="SwitchWall"), barrier(1.8, -12.5, 0.8, 3.0),
                     movers([(-3.0, -6.2), (3.0, -6.2), (3.0, -7.8), (-3.0, -7.8)], cars=2, speed=2.5)],
                    idea="the finale: movers, a switch, and through its wall past a barrier")


# --- the stock and clocks that put each level on its place on the curve ---------------------------
# Found with `vendrix_player_model --tune` (docs/level-format.md): from the balls each stored win
# uses, a ball more at a time of the colour that helps most while the model's win rate is under the
# curve; for a timed level first its clock, a little over the model's median time (1.3 times it on
# the levels where the time is to matter, twice it on the others). More balls change no shot of a
# stored win, so the stock is set last. Levels 1 to 5 keep their hand-made stock.
TIGHT = [26, 33, 34, 42, 43, 47, 49, 53, 55, 67, 68, 72]  # timed levels where the time matters
TUNED = {
    6: {"stock": {"Blue": 2, "Yellow": 2}},
    7: {"stock": {"Blue": 2, "Red": 2, "Yellow": 2}},
    8: {"stock": {"Blue": 7, "Yellow": 2}},
    9: {"stock": {"Blue": 2, "Yellow": 2}},
    10: {"stock": {"Blue": 5, "Yellow": 2}},
    11: {"stock": {"Blue": 4, "Green": 2, "Yellow": 2}},
    12: {"stock": {"Blue": 3, "Yellow": 2}},
    13: {"stock": {"Blue": 3, "Red": 2, "Yellow": 4}},
    14: {"stock": {"Blue": 5, "Yellow": 2}},
    15: {"stock": {"Blue": 3, "Yellow": 2}},
    16: {"stock": {"Blue": 4, "Yellow": 2}},
    17: {"stock": {"Blue": 4, "Red": 2, "Yellow": 3}},
    18: {"stock": {"Blue": 8, "Yellow": 2}},
    19: {"stock": {"Blue": 7}, "time": 45},
    20: {"stock": {"Blue": 4, "Yellow": 2}},
    21: {"stock": {"Blue": 3, "Red": 1, "Yellow": 4}},
    22: {"stock": {"Blue": 5, "Green": 2, "Yellow": 5}, "time": 55},
    23: {"stock": {"Blue": 1, "Yellow": 1}},
    24: {"stock": {"Blue": 1, "Red": 2}},
    25: {"stock": {"Blue": 1, "Red": 1, "Yellow": 4}},
    26: {"stock": {"Blue": 12, "Yellow": 1}, "time": 24},
    27: {"stock": {"Blue": 14, "Red": 1, "Yellow": 2}},
    28: {"stock": {"Green": 1, "Red": 1, "Yellow": 2}},
    29: {"stock": {"Blue": 4, "Yellow": 4}, "time": 46},
    30: {"stock": {"Blue": 6, "Red": 1, "Yellow": 1}},
    31: {"stock": {"Blue": 1, "Red": 1, "Yellow": 1}},
    32: {"stock": {"Blue": 6, "Red": 5}},
    33: {"stock": {"Blue": 11, "Yellow": 2}, "time": 25},
    34: {"stock": {"Blue": 4}, "time": 25},
    35: {"stock": {"Blue": 9, "Red": 1, "Yellow": 6}},
    36: {"stock": {"Blue": 4, "Green": 4, "Yellow": 3}},
    37: {"stock": {"Blue": 2, "Yellow": 1}, "time": 22},
    38: {"stock": {"Blue": 1, "Yellow": 2}},
    39: {"stock": {"Blue": 5, "Green": 3, "Yellow": 5}},
    40: {"stock": {"Blue": 1, "Green": 1, "Red": 2}},
    41: {"stock": {"Blue": 1, "Red": 1, "Yellow": 1}},
    42: {"stock": {"Blue": 2, "Yellow": 2}, "time": 24},
    43: {"stock": {"Blue": 10, "Green": 3, "Yellow": 1}, "time": 26},
    44: {"stock": {"Blue": 8, "Green": 2}},
    45: {"stock": {"Blue": 8, "Green": 2, "Yellow": 3}},
    46: {"stock": {"Blue": 9, "Red": 1, "Yellow": 1}},
    47: {"stock": {"Blue": 1, "Yellow": 3}, "time": 37},
    48: {"stock": {"Blue": 5, "Yellow": 5}},
    49: {"stock": {"Blue": 7}, "time": 41},
    50: {"stock": {"Blue": 1, "Green": 2, "Red": 2}},
    51: {"stock": {"Blue": 1, "Yellow": 5}},
    52: {"stock": {"Blue": 1, "Yellow": 2}},
    53: {"stock": {"Blue": 2, "Yellow": 1}, "time": 21},
    54: {"stock": {"Blue": 4, "Yellow": 6}},
    55: {"stock": {"Blue": 9}, "time": 59},
    56: {"stock": {"NoColor": 6, "Red": 1, "Yellow": 1}},
    57: {"stock": {"Blue": 3, "Red": 2}},
    58: {"stock": {"Blue": 2, "Yellow": 1}},
    59: {"stock": {"Blue": 2, "Green": 1, "Red": 1, "Yellow": 2}},
    60: {"stock": {"Blue": 3, "Red": 3, "Yellow": 1}},
    61: {"stock": {"Blue": 1, "Red": 2, "Yellow": 1}},
    62: {"stock": {"Blue": 7, "Green": 2, "Yellow": 5}},
    63: {"stock": {"Blue": 9, "Yellow": 2}},
    64: {"stock": {"Blue": 2, "Green": 1, "Yellow": 1}},
    65: {"stock": {"Blue": 6, "Red": 1, "Yellow": 1}},
    66: {"stock": {"Blue": 12, "Green": 3, "Red": 1, "Yellow": 2}},
    67: {"stock": {"Blue": 2, "Yellow": 4}, "time": 44},
    68: {"stock": {"Blue": 2, "Yellow": 1}, "time": 21},
    69: {"stock": {"Blue": 7, "Yellow": 2}},
    70: {"stock": {"Blue": 3, "Yellow": 7}},
    71: {"stock": {"Blue": 1, "Green": 2, "Red": 1}},
    72: {"stock": {"Blue": 8}, "time": 50},
    73: {"stock": {"Blue": 2, "Yellow": 2}},
    74: {"stock": {"Blue": 2, "Yellow": 1}},
    75: {"stock": {"Blue": 4, "Yellow": 5}},
    76: {"stock": {"Blue": 1, "Yellow": 1}},
    77: {"stock": {"Blue": 4, "Red": 2, "Yellow": 3}},
    78: {"stock": {"Blue": 2, "Green": 1, "Yellow": 4}},
    79: {"stock": {"Blue": 3, "Red": 5, "Yellow": 1}},
    80: {"stock": {"Blue": 4, "Yellow": 4}},
}
for _n, _tuned in TUNED.items():
    LEVELS[_n]["stock"] = dict(_tuned["stock"])
    if "time" in _tuned:
        LEVELS[_n]["time"] = _tuned["time"]
