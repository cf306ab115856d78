#!/usr/bin/env python3
"""What a player must read at a glance, drawn as the game puts it together: every eye in each
of its frames (shut, open with its iris, struck) on every hull it rides, level and turned as
ships spin; the shop tiles in their three states; the coin inline beside its digits. One row
per eye sprite, one cell per hull and frame, over the zone's own background.

    python3 tools/assets/glance_sheet.py [OUT.png] [--scale N]
"""
import argparse
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from canvas import Canvas, PALETTE  # noqa: E402
import fonts  # noqa: E402
from png import read_png, write_png  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))

# ship sprite -> eye layout: (distance, angle offsets in degrees)
HULLS = [("spr_ship_scout", 0, [0]), ("spr_ship_bar", 8, [0, 180]),
         ("spr_ship_square", 6, [45, -135, -45, -225]), ("spr_ship_disc", 9, [n * 45 for n in range(8)])]
# tier -> eye sprites that ride that tier's hulls (the boss only rides the scout)
EYES = [(0, "spr_eye"), (0, "spr_bumper"), (1, "spr_eye_1"), (1, "spr_bumper_1"), (2, "spr_eye_2"),
        (2, "spr_bumper_2"), (3, "spr_eye_3"), (3, "spr_bumper_3"), (4, "spr_eye_4"), (4, "spr_bumper_4"),
        (4, "spr_bumper_3"), (5, "spr_eye_5")]
ZONE_BACKGROUND = ["spr_background0", "spr_background1", "spr_background2", "spr_background3",
                   "spr_background5", "spr_background6"]
CELL = 30
ANGLES = (0, 30)


class Sheets:
    def __init__(self):
        with open(os.path.join(ASSETS, "sprites.json")) as f:
            self.manifest = json.load(f)
        self.cache = {}

    def frame(self, name, k):
        m = self.manifest[name]
        if name not in self.cache:
            self.cache[name] = read_png(os.path.join(ASSETS, m["file"]))[2]
        rows = self.cache[name]
        return [[rows[y][k * m["width"] + x] for x in range(m["width"])] for y in range(m["height"])]

    def draw(self, canvas, name, k, x, y, angle=0.0, alpha=1.0):
        """Draws frame k with its origin at (x, y), turned by angle degrees (nearest pixel)."""
        m = self.manifest[name]
        px, ox, oy = self.frame(name, k), m["originX"], m["originY"]
        ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        reach = int(math.hypot(m["width"], m["height"])) + 1
        for dy in range(-reach, reach + 1):
            for dx in range(-reach, reach + 1):
                # screen y grows down, so a positive angle turns counter-clockwise on screen
                sx = ca * (dx + 0.5) - sa * (dy + 0.5) + ox
                sy = sa * (dx + 0.5) + ca * (dy + 0.5) + oy
                ix, iy = math.floor(sx), math.floor(sy)
                if 0 <= ix < m["width"] and 0 <= iy < m["height"]:
                    blend(canvas, int(x) + dx, int(y) + dy, px[iy][ix], alpha)


def blend(canvas, x, y, p, alpha=1.0):
    a = p[3] / 255 * alpha
    if a <= 0:
        return
    under = canvas.get(x, y)
    canvas.put(x, y, tuple(int(round(c * a + u * (1 - a))) for c, u in zip(p[:3], under[:3])))


def eye_cell(sheets, canvas, x0, y0, tier, ship, dist, slots, eye, k, angle):
    cx, cy = x0 + CELL // 2, y0 + CELL // 2
    sheets.draw(canvas, ship, tier, cx, cy, angle)
    spots = [(cx + dist * math.cos(math.radians(angle + s)), cy - dist * math.sin(math.radians(angle + s)))
             for s in slots]
    for ex, ey in spots:
        sheets.draw(canvas, eye, k, round(ex), round(ey))
        if k == 1 and eye.startswith("spr_eye") and tier < 5:
            sheets.draw(canvas, "spr_iris_robot" if tier >= 3 else "spr_iris", 1, round(ex), round(ey))
    if eye == "spr_eye_5":  # the satellites orbit the boss eye, at least 8 px out
        for a in (angle + 90, angle + 210, angle + 330):
            sheets.draw(canvas, "spr_bumper_6", k, round(cx + 8 * math.cos(math.radians(a))),
                        round(cy - 8 * math.sin(math.radians(a))))


def label(canvas, text, x, y, col=(230, 230, 230)):
    fonts.draw_text(canvas, "fnt_teeny", text, x, y, col)


def shop_row(sheets, canvas, y0):
    """Each tile on its plate, in its three states: not bought, bought but off, on."""
    names = ["plus", "ghost", "block", "fireball", "magnet", "slowmo", "glue", "bubble", "boomerang",
             "assist", "big", "parry"]
    plate = PALETTE["d"]
    for i, t in enumerate(names):
        x0 = 4 + i * 62
        label(canvas, t, x0, y0)
        for s in range(3):
            cx, cy = x0 + 10 + s * 19, y0 + 18
            canvas.rect(cx - 9, cy - 9, cx + 8, cy + 8, plate)
            if s < 2:
                sheets.draw(canvas, f"spr_pu_{t}_1", 0, cx, cy, alpha=0.5)
            if s == 1:  # bought but switched off: its colours laid faintly over the grey
                sheets.draw(canvas, f"spr_pu_{t}", 0, cx, cy + 1, alpha=0.5)
            if s == 2:
                sheets.draw(canvas, f"spr_pu_{t}", 0, cx, cy)


def coin_row(sheets, canvas, y0):
    """The coin inline, laid out as the game's text does: a sprite advances by its width."""
    x = 4
    for text in ("[spr_currency]137", "[spr_payment]20", "Lvl 1: +[spr_currency]1", "[spr_currency]0"):
        pen = x
        for part in text.replace("]", "[").split("["):
            if part.startswith("spr_"):
                sheets.draw(canvas, part, 0, pen, y0 + 1)
                pen += sheets.manifest[part]["width"]
            elif part:
                label(canvas, part, pen, y0 + 1, (255, 255, 255))
                pen += fonts.text_width("fnt_teeny", part) + 1  # each glyph advances by its width + 1
        x = pen + 14


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out", nargs="?", default="/tmp/eyebounce_glance.png")
    ap.add_argument("--scale", type=int, default=1)
    a = ap.parse_args()
    sheets = Sheets()
    cols = len(HULLS) * 3 * len(ANGLES)
    width = max(64 + cols * CELL, 12 * 62 + 8)
    height = len(EYES) * CELL + 60
    c = Canvas(width, height)
    c.rect(0, 0, width - 1, height - 1, (40, 40, 48))
    for r, (tier, eye) in enumerate(EYES):
        y0 = r * CELL
        bg = sheets.frame(ZONE_BACKGROUND[tier], 0)
        for y in range(CELL):
            for x in range(cols * CELL):
                c.put(64 + x, y0 + y, bg[(y0 + y + 40) % len(bg)][x % len(bg[0])][:3])
        label(c, eye[4:], 2, y0 + 12)
        col = 0
        for ship, dist, slots in HULLS:
            if tier == 5 and ship != "spr_ship_scout":
                col += 3 * len(ANGLES)
                continue
            for angle in ANGLES:
                for k in range(3):
                    eye_cell(sheets, c, 64 + col * CELL, y0, tier, ship, dist, slots, eye, k, angle)
                    col += 1
    shop_row(sheets, c, len(EYES) * CELL + 4)
    coin_row(sheets, c, len(EYES) * CELL + 34)
    S = a.scale
    big = [[c.px[y // S][x // S] for x in range(width * S)] for y in range(height * S)]
    write_png(a.out, width * S, height * S, big)
    print(a.out)


if __name__ == "__main__":
    main()
