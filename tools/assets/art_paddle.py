"""The paddle in its looks (plain, reflect, its outline, glue), daze stars and the bubble."""
import math

from canvas import Canvas
from registry import sprite

# Rows of the paddle: top light, body, shadow, underside; the two centre columns carry a
# marker so the player can see where the straight-up bounce lies.
def paddle(top, body, core, shade, under):
    c = Canvas(16, 4)
    for x in range(16):
        end = x in (0, 15)
        if not end:
            c.put(x, 0, top)
            c.put(x, 3, under)
        c.put(x, 1, under if end else body)
        c.put(x, 2, under if end else shade)
    for x in (7, 8):
        c.put(x, 1, core)
        c.put(x, 2, core)
    return c


PLAIN = [("w", "l", "i", "v", "p"),    # idle
         ("h", "q", "w", "r", "x"),    # hurt: flash
         ("y", "r", "h", "x", "x"),
         ("w", "q", "i", "v", "x")]    # settling back
PARRY = [("h", "y", "w", "o", "t"),
         ("w", "q", "w", "r", "x"),
         ("h", "o", "w", "r", "x"),
         ("h", "y", "w", "o", "x")]


def outline_frames():
    frames = []
    for k in range(4):
        c = Canvas(16, 4)
        col = "w" if k == 0 else "h"
        for x in range(1, 15):
            c.put(x, 0, col)
            c.put(x, 3, col)
        for y in (1, 2):
            c.put(0, y, col)
            c.put(15, y, col)
        frames.append(c)
    return frames


def sticky_frames():
    frames = []
    goo = ["m.mmm.mmmmm.mm.m", "e...e....e...e..", "....e.........e.", "................"]
    for k in range(4):
        c = Canvas(16, 4)
        rows = [list(r) for r in goo]
        if k:  # a hit shakes the goo: drips move
            rows[1] = list(".e...e...e....e.")
            rows[2] = list(".....e......e...") if k == 2 else list("................")
        c.grid(["".join(r) for r in rows])
        frames.append(c)
    return frames


def dazed():
    c = Canvas(12, 6)
    c.grid(["..y.........",
            ".yhy.....z..",
            "..y.....zqz.",
            ".........z..",
            ".....h......",
            "....hyh....."])
    return c


def bubble(flash):
    c = Canvas(24, 10)
    for y in range(10):
        for x in range(24):
            dx, dy = (x + 0.5 - 12) / 12, (y + 0.5 - 5) / 5
            d = math.hypot(dx, dy)
            if d <= 1.0:
                if d > 0.8:
                    c.put(x, y, "w" if flash else "a")
                elif flash:
                    c.put(x, y, "a")
                elif dy < -0.3 and dx < -0.2 and d > 0.55:
                    c.put(x, y, "w")
                else:
                    c.put(x, y, "i", 150)
    return c


def register():
    sprite("spr_paddle_slice", 16, 4, (8, 2), [paddle(*p) for p in PLAIN])
    sprite("spr_paddle_slice_parry", 16, 4, (8, 2), [paddle(*p) for p in PARRY])
    sprite("spr_paddle_slice_parry_outline", 16, 4, (8, 2), outline_frames())
    sprite("spr_paddle_sticky", 16, 4, (8, 2), sticky_frames())
    sprite("spr_dazed", 12, 6, (6, 8), [dazed()])
    sprite("spr_bubble_shield", 24, 10, (12, 5), [bubble(False), bubble(True)])
