#!/usr/bin/env python3
"""The help's element pictures from the real elements: runs the game offscreen, opens a level
that has each element, takes a picture and cuts the element out of it (around the point the main
camera sees it at) into assets/Sprites/Help/Element*.png.

    tools/element_icons.py --game build/vendrix
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib
import json

# Help picture -> (level, element object, half size of the cut in screen pixels at 1536 x 2048).
ICONS = {
    "ElementArrow": (6, "Table/Elements/Arrow1", 90),
    "ElementTrap": (8, "Table/Elements/Slower1", 90),
    "ElementSpinPad": (10, "Table/Elements/SpinPad1", 90),
    "ElementBlackHole": (12, "Table/Elements/BlackHole1", 80),
    "ElementSwitch": (14, "Table/Elements/Switch1", 90),
    "ElementSpinner": (16, "Table/Elements/Spinner1", 130),
    "ElementBarrier": (18, "Table/Elements/BarrierHole1", 110),
    "ElementCircularMover": (20, "Table/Elements/CircularMover1", 150),
    "ElementMovers": (22, "Table/Elements/Movers1/Mover", 160),
    # The page's own picture: a table of episode 4 with a switch, its wall, a barrier and movers.
    "Help4": (80, "Table/Elements/BarrierHole1", (450, 300)),
}


ALL_KINDS = "Arrow,Slower,SpinPad,BlackHole,Switch,Spinner,Barrier,CircularMover,Movers"


def unique(n):
    return 10000 + ((n - 1) // 20 + 1) * 100 + (n - 1) % 20 + 1


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width, height, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (2, 6)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        f = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def write_png(path, width, height, bpp, rows):
    raw = b"".join(b"\x00" + r for r in rows)
    chunk = lambda k, b: struct.pack(">I", len(b)) + k + b + struct.pack(">I", zlib.crc32(k + b) & 0xffffffff)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if bpp == 4 else 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path + ".tmp", "wb") as f:
        f.write(png)
    os.replace(path + ".tmp", path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "assets", "Sprites", "Help")
    with tempfile.TemporaryDirectory() as tmp:
        # Every kind met already: no element card over the pictures.
        with open(os.path.join(tmp, "preferences.json"), "w") as f:
            json.dump({"SeenElements": ALL_KINDS}, f)
        lines = ["advance 8", "unlock %d" % unique(80), "seed 1"]
        for name, (level, path, _) in ICONS.items():
            # The playing screen hidden: its round buttons and small table view would show in the cuts.
            # In the first episode's look: green felt, on which every element reads clearly.
            lines += ["level %d" % unique(level), "advance 2.5", "hud hide", "theme 1", "advance 0.1", "where %s" % path,
                      "screenshot %s" % os.path.join(tmp, name + ".png"), "hud show"]
        lines.append("quit")
        run = subprocess.run([args.game, "--headless", "--render", "--screen", "1536x2048", "--data-dir", tmp,
                              "--script", "-"], input="\n".join(lines) + "\n", text=True, capture_output=True)
        answers = [json.loads(l) for l in run.stdout.splitlines() if l.startswith("{")]
        wheres = [a for a in answers if "world" in a]
        assert len(wheres) == len(ICONS), run.stdout + run.stderr
        for (name, (_, _, half)), where in zip(ICONS.items(), wheres):
            width, height, bpp, rows = read_png(os.path.join(tmp, name + ".png"))
            sx, sy = where["screen"]
            cx, cy = int(sx), int(height - sy)  # the screen's origin is at the bottom left
            hw, hh = half if isinstance(half, tuple) else (half, half)
            cx, cy = min(max(cx, hw), width - hw), min(max(cy, hh), height - hh)
            x0, y0 = max(0, cx - hw), max(0, cy - hh)
            x1, y1 = min(width, cx + hw), min(height, cy + hh)
            crop = [r[x0 * bpp:x1 * bpp] for r in rows[y0:y1]]
            write_png(os.path.join(out, name + ".png"), x1 - x0, y1 - y0, bpp, crop)
            print("element_icons:", name, x1 - x0, "x", y1 - y0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
