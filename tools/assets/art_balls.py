"""Balls in every mode, their jumbo looks, the fire tail and fire particles."""
import math

from canvas import Canvas, PALETTE
from registry import sprite


def shaded_disc(size, light, mid, dark, outline=None):
    """A ball lit from the top left: a round highlight, the body, a shadow crescent, a glint."""
    c = Canvas(size, size)
    r = size / 2
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            d = math.hypot(px - r, py - r)
            if d > r - 0.05:
                continue
            if outline and d > r - 1.0:
                c.put(x, y, outline)
                continue
            hi = math.hypot(px - r * 0.7, py - r * 0.7)
            lo = math.hypot(px - r * 0.8, py - r * 0.8)
            if hi < r * 0.42:
                col = light
            elif lo > r * 0.78:
                col = dark
            else:
                col = mid
            c.put(x, y, col)
    if size > 4:
        c.put(int(r * 0.55), int(r * 0.55), "w")
    return c


def small(rows):
    c = Canvas(4, 4)
    c.grid(rows)
    return c


def ball_plain():
    return small([".ww.", "wwwl", "wwll", ".ll."])


def ball_ghost():
    return small([".aa.", "a.ai", "aiii", ".ii."])


def magnet_frames(size):
    """Red and blue halves turning a quarter each frame."""
    frames = []
    r = size / 2
    for k in range(4):
        c = Canvas(size, size)
        ang = math.radians(k * 90 + 45)
        for y in range(size):
            for x in range(size):
                dx, dy = x + 0.5 - r, y + 0.5 - r
                d = math.hypot(dx, dy)
                if d > r - 0.05:
                    continue
                side = dx * math.cos(ang) + dy * math.sin(ang)
                if size > 4 and d > r - 1:
                    col = "x" if side > 0 else "b"
                else:
                    col = "r" if side > 0 else "u"
                    if size > 4 and (-dx - dy) / (r * 1.41) > 0.45:
                        col = "q" if side > 0 else "i"
                c.put(x, y, col)
        if size == 4:
            c.put(1, 1, "w")
        else:
            c.put(int(r * 0.6), int(r * 0.6), "w")
        frames.append(c)
    return frames


def boomerang_frames(size, body, edge, spin):
    """A ball with a boomerang blade painted on it, turning a quarter each frame."""
    frames = []
    r = size / 2
    for k in range(4):
        c = shaded_disc(size, "h" if body == "y" else "y", body, edge, outline=("t" if size > 4 else None))
        a0 = math.radians(spin * k * 90)
        for t in range(-10, 11):
            # a bent blade: two arms from the centre, 100 degrees apart
            for arm in (0, 1):
                ang = a0 + (math.radians(50) if arm else -math.radians(50))
                f = abs(t) / 10 * (r - 1.2)
                if t < 0:
                    continue
                x = r + math.cos(ang) * f - 0.5
                y = r + math.sin(ang) * f - 0.5
                if size > 4:
                    c.put(round(x), round(y), "x")
        if size == 4:
            c = Canvas(4, 4)
            shapes = [["yy..", "yo..", "oo..", ".oy."]]
            base = [".hy.", "hyyo", "yyoo", ".oo."]
            c.grid(base)
            marks = [(0, 1), (1, 0)], [(1, 0), (2, 0)]
            spots = [[(1, 1), (2, 1)], [(2, 1), (2, 2)], [(2, 2), (1, 2)], [(1, 2), (1, 1)]]
            for (x, y) in spots[(k * spin) % 4]:
                c.put(x, y, edge)
        frames.append(c)
    return frames


def fire_tail():
    c = Canvas(8, 4)
    c.grid(["..rooy..", "rooyyh..", "rooyyh..", "..rooy.."])
    return c


def fire_particles():
    f = []
    for rows in ([".y.", "yhy", ".y."], ["o.o", ".y.", "o.o"], [".r.", "ror", ".r."]):
        c = Canvas(3, 3)
        c.grid(rows)
        f.append(c)
    return f


def register():
    sprite("spr_ball", 4, 4, (2, 2), [ball_plain()])
    sprite("spr_ball_ghost", 4, 4, (2, 2), [ball_ghost()])
    sprite("spr_ball_magnet", 4, 4, (2, 2), magnet_frames(4))
    sprite("spr_ball_boomerang", 4, 4, (2, 2), boomerang_frames(4, "y", "t", 1))
    sprite("spr_ball_boomerang_return", 4, 4, (2, 2), boomerang_frames(4, "o", "x", -1))
    sprite("spr_ball_jumbo", 12, 12, (6, 6), [shaded_disc(12, "w", "l", "v", outline="p")])
    sprite("spr_ball_jumbo_ghost", 12, 12, (6, 6), [shaded_disc(12, "a", "i", "u", outline="b")])
    sprite("spr_ball_jumbo_magnet", 12, 12, (6, 6), magnet_frames(12))
    sprite("spr_ball_boomerang_jumbo", 12, 12, (6, 6), boomerang_frames(12, "y", "o", 1))
    sprite("spr_ball_boomerang_return_jumbo", 12, 12, (6, 6), boomerang_frames(12, "o", "r", -1))
    sprite("spr_ball_fire", 8, 4, (5, 2), [fire_tail()])
    sprite("spr_fireparticles", 3, 3, (1, 1), fire_particles())
