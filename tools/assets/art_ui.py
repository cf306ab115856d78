"""Projectiles, powerup tokens and shop tiles, menu pieces and inline text icons."""
import os

from canvas import Canvas, grey, load_grids
from registry import sprite

HERE = os.path.dirname(os.path.abspath(__file__))
ICONS = load_grids(os.path.join(HERE, "grids", "icons.txt"))
UI = load_grids(os.path.join(HERE, "grids", "ui.txt"))
TILE_ICONS = load_grids(os.path.join(HERE, "grids", "tiles.txt"))
POWERUP_ORDER = ["plus", "ghostballs", "guard", "fireball", "magnet", "slowmo", "glue", "bubble",
                 "boomerang", "assist", "bigger", "reflect"]
TILE_NAMES = ["plus", "ghost", "block", "fireball", "magnet", "slowmo", "glue", "bubble",
              "boomerang", "assist", "big", "parry"]


def from_grid(rows):
    c = Canvas(len(rows[0]), len(rows))
    c.grid(rows)
    return c


def doubled(c):
    d = Canvas(c.w * 2, c.h * 2)
    for y in range(c.h):
        for x in range(c.w):
            p = c.px[y][x]
            if p[3]:
                for a in (0, 1):
                    for b in (0, 1):
                        d.put(2 * x + a, 2 * y + b, p[:3], p[3])
    return d


def rounded_box(w, h, outline, border, fill, highlight=None):
    c = Canvas(w, h)
    c.rect(1, 1, w - 2, h - 2, fill)
    for x in range(1, w - 1):
        c.put(x, 0, outline)
        c.put(x, h - 1, outline)
        c.put(x, 1, highlight or border)
        c.put(x, h - 2, border)
    for y in range(1, h - 1):
        c.put(0, y, outline)
        c.put(w - 1, y, outline)
        c.put(1, y, border)
        c.put(w - 2, y, border)
    return c


def token(icon):
    c = Canvas(8, 8)
    c.rect(1, 1, 6, 6, "n")
    for i in range(1, 7):
        for x, y in ((i, 0), (i, 7), (0, i), (7, i)):
            c.put(x, y, "l")
    c.grid(icon, 1, 1)
    return c


def tile(key):
    """A shop tile: the powerup's icon alone, for the button plate under it is its frame. An
    ink rim keeps the icon clear on the plate, lit or not, and on the field (the slow-motion
    mark)."""
    c = Canvas(16, 16)
    if key in TILE_ICONS:
        c.grid(TILE_ICONS[key], 2, 2)
    elif key == "bigger":  # a big lit ball with arrows pushing out to the corners
        from art_balls import shaded_disc
        c.blit(shaded_disc(8, "w", "l", "v", outline="p"), 4, 4)
        for x, y in ((2, 2), (3, 2), (2, 3), (13, 2), (12, 2), (13, 3), (2, 13), (3, 13), (2, 12),
                     (13, 13), (12, 13), (13, 12)):
            c.put(x, y, "y")
    else:
        c.blit(doubled(from_grid(ICONS[key])), 2, 2)
    c.outline("k")
    return c


def coin():
    """The currency: one coin wherever money shows, in the corner and in the prices. Text lays
    an inline sprite out by its width alone, so the coin keeps a clear column on its right,
    as every glyph of the fonts does, and never touches the digits after it."""
    return from_grid(UI["coin"])


def inline_icon(base, level):
    c = from_grid(UI[base])
    c.grid(UI["level_" + level], 0, 1)
    return c


def pause(hover):
    """Two bars with an ink rim; it sits on a button plate, which gives it its box."""
    c = Canvas(10, 10)
    col = "y" if hover else "w"
    c.rect(2, 2, 3, 7, col)
    c.rect(6, 2, 7, 7, col)
    c.outline("k")
    return c


def button(hover):
    """A bevelled plate: light top edge, dark lower lip; brighter under the pointer."""
    fill, top, lip, border = ("p", "v", "d", "l") if hover else ("d", "p", "n", "v")
    c = rounded_box(40, 12, "k", border, fill)
    c.rect(2, 2, 37, 2, top)
    c.rect(2, 9, 37, 9, lip)
    for x, y in ((1, 1), (38, 1), (1, 10), (38, 10)):  # round the inner corners
        c.put(x, y, "k")
    return c


def wall():
    c = Canvas(8, 8)
    c.rect(0, 0, 7, 7, "d")
    return c


def glass():
    c = Canvas(8, 3)
    c.rect(0, 0, 7, 2, "i", 190)
    for x in range(8):
        c.put(x, 0, "a", 230)
    c.put(1, 1, "w")
    c.put(5, 1, "w", 220)
    return c


def laser():
    return from_grid(["rqwwqr", "rqwwqr"])


def register():
    for name, key in (("spr_fireball", "fireball_shot"), ("spr_iceball", "iceball_shot"),
                      ("spr_swirlie", "swirlie_shot")):
        sprite(name, 5, 5, (2, 2), [from_grid(UI[key])])
    sprite("spr_laser", 6, 2, (3, 1), [laser()])
    mask = Canvas(8, 4)
    mask.rect(0, 0, 7, 3, "q")
    sprite("spr_laser_parry_mask", 8, 4, (4, 2), [mask], mask="box")
    sprite("spr_powerup", 8, 8, (4, 4), [token(ICONS[k]) for k in POWERUP_ORDER])
    for key, tname in zip(POWERUP_ORDER, TILE_NAMES):
        t = tile(key)
        sprite(f"spr_pu_{tname}", 16, 16, (8, 8), [t])
        g = t.copy()
        g.recolor(grey)
        sprite(f"spr_pu_{tname}_1", 16, 16, (8, 8), [g])
    sprite("spr_currency", 5, 5, (0, 0), [coin()])
    sprite("spr_payment", 5, 5, (0, 0), [coin()])
    for base, kind in (("speaker", "sfx"), ("note", "music")):
        sprite(f"spr_icon_{kind}", 7, 7, (0, 0), [inline_icon(base, "normal")])
        for level in ("high", "low", "off"):
            sprite(f"spr_icon_{kind}_{level}", 7, 7, (0, 0), [inline_icon(base, level)])
    sprite("spr_icon_pause", 10, 10, (5, 5), [pause(False), pause(True)])
    sprite("spr_button", 40, 12, (20, 6), [button(False), button(True)], mask="box")
    sprite("spr_wall", 8, 8, (0, 0), [wall()], mask="box")
    sprite("spr_glass", 8, 3, (0, 0), [glass()], mask="box")
    wp = Canvas(2, 2)
    wp.rect(0, 0, 1, 1, "m")
    sprite("spr_waypoint", 2, 2, (1, 1), [wp])
    sprite("spr_cloud", 8, 8, (4, 4), [from_grid(UI["cloud"])])
