"""Ships (one frame per tier, 5 the boss) and the debris they burst into.

A hull is a shape function plus the places where its eyes sit; tiers add spikes and
darker, angrier colours on the same silhouette.
"""
import math

from canvas import Canvas, PALETTE
from registry import sprite

# tier -> hull, light, shadow, accent, socket ring
TIERS = [
    ("c", "l", "s", "e", "f"),
    ("t", "o", "x", "y", "x"),
    ("u", "i", "b", "a", "b"),
    ("s", "c", "d", "v", "k"),
    ("x", "r", "k", "q", "k"),
    ("p", "z", "d", "q", "k"),
]
SPIKES = [0, 2, 4, 4, 6, 8]


def capsule(x, y, x0, x1, cy, r):
    px = min(max(x, x0), x1)
    return math.hypot(x - px, y - cy) <= r


def make_ship(w, h, hull, sockets, tier, spike_len, spike_phase=0.0):
    body, light, shadow, accent, ring = TIERS[tier]
    cx, cy = w / 2, h / 2
    solid = [[hull(x + 0.5, y + 0.5) for x in range(w)] for y in range(h)]
    # spikes: thin blades from the hull outward, more of them each tier
    n = SPIKES[tier]
    for i in range(n):
        a = math.radians(spike_phase + i * 360 / n)
        for t in range(int(spike_len * 10)):
            d = t / 10
            x, y = cx + math.cos(a) * d, cy + math.sin(a) * d
            xi, yi = int(x), int(y)
            if 1 <= xi < w - 1 and 1 <= yi < h - 1:
                solid[yi][xi] = True
    c = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            if not solid[y][x]:
                continue
            up = y > 0 and solid[y - 1][x]
            left = x > 0 and solid[y][x - 1]
            down = y < h - 1 and solid[y + 1][x]
            right = x < w - 1 and solid[y][x + 1]
            if not up or not left:
                col = light
            elif not down or not right:
                col = shadow
            else:
                col = body
            c.put(x, y, col)
    # panel rivets in the accent colour, on a sparse lattice
    for y in range(2, h - 2, 4):
        for x in range(2 + (y // 4) % 2 * 2, w - 2, 4):
            if c.get(x, y)[:3] == PALETTE[body]:
                c.put(x, y, accent)
    for sx, sy in sockets:
        c.disc(sx, sy, 4.6, ring)
        c.disc(sx, sy, 3.6, "k")
        c.put(int(sx) - 3, int(sy) - 1, accent)
        c.put(int(sx) + 2, int(sy) - 1, accent)
    c.outline("k")
    if tier == 5:  # the boss glows at its tips
        for y in range(h):
            for x in range(w):
                if c.get(x, y)[:3] == PALETTE["k"] and (x in (0, w - 1) or y in (0, h - 1)):
                    c.put(x, y, "z")
    return c


def scout(tier):
    return make_ship(14, 14, lambda x, y: math.hypot(x - 7, y - 7) <= 5.0,
                     [(7, 7)], tier, 6.2, 45 if tier % 2 else 0)


def bar(tier):
    def hull(x, y):
        return (capsule(x, y, 6, 20, 5, 3.2) or math.hypot(x - 5, y - 5) <= 4.3
                or math.hypot(x - 21, y - 5) <= 4.3)
    return make_ship(26, 10, hull, [(5, 5), (21, 5)], tier, 4.4, 90)


def square(tier):
    d = 6 / math.sqrt(2)
    pods = [(10 + d, 10 - d), (10 - d, 10 + d), (10 + d, 10 + d), (10 - d, 10 - d)]

    def hull(x, y):
        if abs(x - 10) <= 5.5 and abs(y - 10) <= 5.5:
            return True
        return any(math.hypot(x - px, y - py) <= 4.4 for px, py in pods)
    return make_ship(20, 20, hull, pods, tier, 9.2, 0)


def disc(tier):
    slots = [(13 + 9 * math.cos(math.radians(n * 45)), 13 - 9 * math.sin(math.radians(n * 45)))
             for n in range(8)]

    def hull(x, y):
        r = math.hypot(x - 13, y - 13)
        if 4.5 <= r <= 11.4:
            return True
        return any(math.hypot(x - px, y - py) <= 4.4 for px, py in slots)
    return make_ship(26, 26, hull, slots, tier, 12.2, 22.5)


def debris(tier):
    body, light, shadow, accent, _ = TIERS[tier]
    rows = ["..LL..", ".LBBLk", "LBBASk", "kBBSSk", ".kSSk.", "..kk.."]
    c = Canvas(6, 6)
    c.grid(["".join({"L": light, "B": body, "A": accent, "S": shadow}.get(ch, ch) for ch in r)
            for r in rows])
    return c


def register():
    sprite("spr_ship_scout", 14, 14, (7, 7), [scout(t) for t in range(6)])
    sprite("spr_ship_bar", 26, 10, (13, 5), [bar(t) for t in range(6)])
    sprite("spr_ship_square", 20, 20, (10, 10), [square(t) for t in range(6)])
    sprite("spr_ship_disc", 26, 26, (13, 13), [disc(t) for t in range(6)])
    sprite("spr_debris", 6, 6, (3, 3), [debris(t) for t in range(6)])
