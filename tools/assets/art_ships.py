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
    ("r", "q", "x", "y", "k"),
    ("z", "q", "p", "y", "k"),
]


def capsule(x, y, x0, x1, cy, r):
    px = min(max(x, x0), x1)
    return math.hypot(x - px, y - cy) <= r


def make_ship(w, h, hull, sockets, tier, spikes, socket_r=3.6):
    """hull(x, y) -> bool at pixel centres; spikes: (angle, start, end) blades in degrees/px."""
    body, light, shadow, accent, ring = TIERS[tier]
    cx, cy = w / 2, h / 2
    solid = [[hull(x + 0.5, y + 0.5) for x in range(w)] for y in range(h)]
    for a, r0, r1 in spikes:
        a = math.radians(a)
        steps = int((r1 - r0) * 8)
        for t in range(steps + 1):
            d = r0 + (r1 - r0) * t / max(steps, 1)
            x, y = cx + math.cos(a) * d, cy - math.sin(a) * d
            xi, yi = int(x), int(y)
            if 1 <= xi < w - 1 and 1 <= yi < h - 1:
                solid[yi][xi] = True
                if d < (r0 + r1) / 2:  # blades are two pixels thick at the root
                    xj, yj = int(x + math.sin(a) * 0.7), int(y + math.cos(a) * 0.7)
                    if 1 <= xj < w - 1 and 1 <= yj < h - 1:
                        solid[yj][xj] = True

    def socket(x, y):
        return any(math.hypot(x + 0.5 - sx, y + 0.5 - sy) <= socket_r for sx, sy in sockets)

    def open_(x, y):
        return not (0 <= x < w and 0 <= y < h) or not solid[y][x] or socket(x, y)

    c = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            if not solid[y][x]:
                continue
            if socket(x, y):
                c.put(x, y, "k")
                continue
            lit = open_(x - 1, y) or open_(x, y - 1) or open_(x - 1, y - 1)
            dark = open_(x + 1, y) or open_(x, y + 1) or open_(x + 1, y + 1)
            if lit and not dark:
                col = light
            elif dark and not lit:
                col = shadow
            elif lit and dark:
                col = body
            else:
                col = body
            c.put(x, y, col)
    # rivets in the accent colour on a sparse lattice of plain body pixels
    for y in range(2, h - 2, 3):
        for x in range(1 + (y // 3) % 2 * 2, w - 1, 4):
            if c.get(x, y)[:3] == PALETTE[body] and c.get(x + 1, y)[:3] == PALETTE[body] \
                    and c.get(x - 1, y)[:3] == PALETTE[body]:
                c.put(x, y, accent)
    c.outline("k")
    return c


def tier_spikes(tier, angles, r0, r1):
    """Blades at the given angles; later tiers add more and longer ones."""
    out = []
    for i, a in enumerate(angles):
        if i < [0, 2, 2, 4, 4, 8][tier] or (tier >= 3 and i < len(angles)):
            out.append((a, r0, r1 + (0.6 if tier >= 4 else 0)))
    return out


def star(cx, cy, k, r_in, r_out, phase=0.0, sharp=3.0):
    """A k-pointed star around (cx, cy): its radius swells from r_in to r_out at each point."""
    def inside(x, y):
        if k == 0:
            return math.hypot(x - cx, y - cy) <= r_in
        a = math.atan2(-(y - cy), x - cx) - math.radians(phase)
        r = r_in + (r_out - r_in) * max(0.0, math.cos(k * a / 2) ** 2) ** sharp
        return math.hypot(x - cx, y - cy) <= r
    return inside


# per tier: points of the star and how far they reach (the boss's are longest)
SCOUT = [(0, 5.6, 5.6), (2, 5.2, 6.6), (4, 5.0, 6.6), (6, 5.0, 6.6), (8, 4.8, 6.7), (8, 6.4, 9.8)]


def scout(tier):
    k, r_in, r_out = SCOUT[tier]
    hull = star(7, 7, k, r_in, r_out, 0 if tier != 3 else 30, 2 if tier == 5 else 3)
    # the boss rides a scout: its socket fits the big boss eye, its crown reaches the corners
    return make_ship(14, 14, hull, [(7, 7)], tier, [], socket_r=5.6 if tier == 5 else 3.6)


def bar(tier):
    thick = [2.4, 2.6, 3.0, 3.0, 3.4, 3.6][tier]
    k = [0, 2, 4, 4, 6, 8][tier]
    pods = [star(5, 5, k, 4.4, 4.9, 90, 4), star(21, 5, k, 4.4, 4.9, 90, 4)]

    def hull(x, y):
        if capsule(x, y, 8, 18, 5, thick) or any(p(x, y) for p in pods):
            return True
        # the tips: blunt at tier 0, then longer and sharper
        if tier >= 1 and abs(y - 5) <= 1.2 and abs(x - 13) <= 12.4 - abs(y - 5) * (tier < 3):
            return True
        return tier >= 2 and abs(x - 13) <= 1.1 + (tier >= 4) and abs(y - 5) <= 4.5
    return make_ship(26, 10, hull, [(5, 5), (21, 5)], tier, [])


def square(tier):
    d = 6 / math.sqrt(2)
    pods = [(10 + d, 10 - d), (10 - d, 10 + d), (10 + d, 10 + d), (10 - d, 10 - d)]
    r = [6.6, 6.8, 7.0, 7.6, 7.6, 8.0][tier]
    spikes = star(10, 10, [0, 4, 4, 8, 8, 8][tier], 0, 9.4, 0, 6)

    def hull(x, y):
        if abs(x - 10) <= r and abs(y - 10) <= r and abs(x - 10) + abs(y - 10) <= r * 1.75:
            return True
        if any(math.hypot(x - px, y - py) <= 4.9 for px, py in pods):
            return True
        return tier > 0 and spikes(x, y)
    return make_ship(20, 20, hull, pods, tier, [])


def disc(tier):
    slots = [(13 + 9 * math.cos(math.radians(n * 45)), 13 - 9 * math.sin(math.radians(n * 45)))
             for n in range(8)]
    k = [0, 4, 8, 8, 16, 16][tier]
    outer = star(13, 13, k, 11.6, 12.6, 22.5, 2)
    return make_ship(26, 26, outer, slots, tier, [])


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
