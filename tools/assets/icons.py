#!/usr/bin/env python3
"""Draws the application icon from the game's own sprites and writes it at every size the
desktop asks for, scaled by whole factors so its pixels stay square.

    python3 tools/assets/icons.py      # into packaging/icons/hicolor/NxN/apps/eyebounce.png

The picture: the field's night sky, one of the game's eyes doubled with its iris looking down
at a ball about to strike it. Rebuild after changing the eye, iris, ball or background art.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

from png import read_png, write_png  # noqa: E402

BASE = 16
SIZES = (16, 32, 48, 64, 128, 256)


def frame(name, index, width):
    """Frame `index` of a horizontal sprite sheet whose frames are `width` px wide."""
    _, h, rows = read_png(os.path.join(ROOT, "assets", "sprites", name + ".png"))
    return [row[index * width:(index + 1) * width] for row in rows[:h]]


def paste(canvas, img, x0, y0, scale=1):
    for y, row in enumerate(img):
        for x, px in enumerate(row):
            if px[3] == 0:
                continue
            for dy in range(scale):
                for dx in range(scale):
                    cx, cy = x0 + x * scale + dx, y0 + y * scale + dy
                    if 0 <= cx < BASE and 0 <= cy < BASE:
                        canvas[cy][cx] = px


def compose():
    _, _, sky = read_png(os.path.join(ROOT, "assets", "sprites", "spr_background0.png"))
    canvas = [list(row[40:40 + BASE]) for row in sky[24:24 + BASE]]
    paste(canvas, frame("spr_eye", 0, 7), 1, 0, 2)
    paste(canvas, frame("spr_iris", 0, 7), 3, 1, 2)  # looking down, at the ball
    paste(canvas, frame("spr_ball", 0, 4), 11, 11)
    return canvas


def scaled(canvas, size):
    f = size // BASE
    assert f * BASE == size, "icon sizes are whole multiples of the base"
    return [[canvas[y // f][x // f] for x in range(size)] for y in range(size)]


def main():
    canvas = compose()
    for size in SIZES:
        out = os.path.join(ROOT, "packaging", "icons", "hicolor", f"{size}x{size}", "apps")
        os.makedirs(out, exist_ok=True)
        write_png(os.path.join(out, "eyebounce.png"), size, size, scaled(canvas, size))
    print("icons:", ", ".join(f"{s}x{s}" for s in SIZES))


if __name__ == "__main__":
    main()
