"""The six zone backgrounds, the tutorial pages and the title logo (all drawn from code)."""
import math
import random

import fonts
from canvas import Canvas, PALETTE
from registry import SPRITES, sprite

W, H = 96, 160
BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither(x, y, t):
    """True when an ordered-dither threshold at (x, y) lies below t in [0, 1]."""
    return (BAYER[y % 4][x % 4] + 0.5) / 16 < t


class Noise:
    """Smooth value noise on a lattice, a few octaves."""

    def __init__(self, seed, cell=16, octaves=3):
        self.r = random.Random(seed)
        self.cell, self.octaves = cell, octaves
        self.grid = {}

    def _v(self, i, j, o):
        k = (i, j, o)
        if k not in self.grid:
            self.grid[k] = self.r.random()
        return self.grid[k]

    def at(self, x, y):
        total, amp, norm = 0.0, 1.0, 0.0
        cell = self.cell
        for o in range(self.octaves):
            gx, gy = x / cell, y / cell
            i, j = math.floor(gx), math.floor(gy)
            fx, fy = gx - i, gy - j
            fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
            a = self._v(i, j, o) * (1 - fx) + self._v(i + 1, j, o) * fx
            b = self._v(i, j + 1, o) * (1 - fx) + self._v(i + 1, j + 1, o) * fx
            total += amp * (a * (1 - fy) + b * fy)
            norm += amp
            amp *= 0.5
            cell /= 2
        return total / norm


def gradient(c, top, bottom, start=0.0, most=1.0):
    """Top colour dithering into the bottom one from `start` down, reaching `most` cover."""
    for y in range(H):
        t = max(0.0, (y / (H - 1) - start) / (1 - start)) * most if start < 1 else 0
        for x in range(W):
            c.put(x, y, bottom if dither(x, y, t) else top)


def stars(c, seed, count, cols=("s", "c", "l", "w")):
    r = random.Random(seed)
    for _ in range(count):
        x, y = r.randrange(W), r.randrange(H)
        col = r.choice(cols[:-1]) if r.random() < 0.85 else cols[-1]
        c.put(x, y, col)
        if col == cols[-1] and r.random() < 0.5:  # a rare twinkle cross
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                c.put(x + dx, y + dy, cols[0])


def bg_orbit():
    """Zone 1: quiet deep space above a dark blue planet."""
    c = Canvas(W, H)
    gradient(c, "n", "d", 0.3)
    stars(c, 1, 70)
    cx, cy, r = 80, 196, 70
    for y in range(H):
        for x in range(W):
            d = math.hypot(x - cx, y - cy)
            if d <= r:
                lit = (cx - x + cy - y) / (r * 1.4)
                t = max(0.0, min(1.0, (d - r + 6) / 6))
                col = "b" if dither(x, y, 0.35 + lit * 0.5) else "n"
                if r - d < 1.5:
                    col = "u" if lit > 0.3 else "b"
                c.put(x, y, col)
    return c


def bg_nebula():
    """Zone 2: violet nebula clouds."""
    c = Canvas(W, H)
    n = Noise(2, 40, 4)
    for y in range(H):
        for x in range(W):
            v = n.at(x, y * 0.8)
            col = "n"
            if dither(x, y, (v - 0.45) * 3):
                col = "d"
            if dither(x, y, (v - 0.62) * 3):
                col = "p"
            c.put(x, y, col)
    stars(c, 3, 55, ("s", "v", "l", "w"))
    return c


def bg_ice():
    """Zone 3: a drift of ice rocks in a cold blue dark."""
    c = Canvas(W, H)
    gradient(c, "n", "b", 0.55, 0.7)
    stars(c, 4, 45, ("s", "u", "i", "a"))
    r = random.Random(5)
    for _ in range(9):
        cx, cy, rad = r.uniform(0, W), r.uniform(0, H), r.uniform(3, 9)
        for y in range(int(cy - rad - 1), int(cy + rad + 2)):
            for x in range(int(cx - rad - 1), int(cx + rad + 2)):
                d = math.hypot(x - cx, (y - cy) * 1.2)
                wob = rad + math.sin(math.atan2(y - cy, x - cx) * 5) * 0.8
                if d <= wob:
                    lit = (cx - x + cy - y) / (rad * 1.4)
                    col = "b"
                    if lit > 0.45 and d > wob - 1.6:
                        col = "u"
                    elif lit < -0.3:
                        col = "n"
                    c.put(x, y, col)
    return c


def bg_ember():
    """Zone 4: a dying red sun over drifting embers."""
    c = Canvas(W, H)
    gradient(c, "k", "x", 0.35, 0.45)
    for y in range(H):
        for x in range(W):
            d = math.hypot(x - 26, y - 30)
            if d < 18:  # the sun glows darkly: maroon, red only toward its heart
                col = "x" if d > 16 or not dither(x, y, (16 - d) / 26) else "r"
                c.put(x, y, col)
    r = random.Random(6)
    for _ in range(26):
        x, y = r.randrange(W), r.randrange(H)
        c.put(x, y, r.choice("ttxo"))
    return c


def bg_machine():
    """Zone 5: the machine deep, circuit traces over a floor grid."""
    c = Canvas(W, H)
    gradient(c, "k", "n", 0.0)
    r = random.Random(7)
    for _ in range(14):  # circuit traces
        x, y = r.randrange(4, W - 4), r.randrange(4, H - 60)
        for _ in range(r.randrange(3, 7)):
            dx, dy = r.choice(((1, 0), (-1, 0), (0, 1), (0, -1)))
            for _ in range(r.randrange(4, 14)):
                x, y = x + dx, y + dy
                if 0 <= x < W and 0 <= y < H - 50:
                    c.put(x, y, "d")
        c.put(x, y, "p")
        c.put(x + 1, y, "p")
    horizon = H - 48
    for y in range(horizon, H):
        depth = (y - horizon + 1) / 48
        for x in range(W):
            on = False
            # receding floor lines get denser toward the horizon
            row = math.log(depth * 8 + 1) * 4
            if abs(row - round(row)) < 0.09:
                on = True
            u = (x - W / 2) / (depth * 40 + 1)
            if abs(u - round(u)) < 0.04:
                on = True
            if on:
                c.put(x, y, "d" if depth > 0.35 or dither(x, y, 0.5) else "n")
    return c


def bg_void():
    """Zone 6: the boss's void, a huge faint eye inside slow rings."""
    c = Canvas(W, H)
    gradient(c, "k", "n", 0.0)
    cx, cy = 48, 70
    for y in range(H):
        for x in range(W):
            d = math.hypot(x - cx, (y - cy) * 0.9)
            a = math.atan2(y - cy, x - cx)
            wave = math.sin(d * 0.35 - a * 2)
            if d > 30 and wave > 0.93 and dither(x, y, 0.6 - d / 250):
                c.put(x, y, "d")
            # the faint eye
            ex = (x - cx) / 34
            ey = (y - cy) / 14
            if ex * ex + ey * ey * (1 + ex * ex) <= 1:
                c.put(x, y, "d" if dither(x, y, 0.55) else "n")
            if math.hypot(x - cx, y - cy) < 9:
                c.put(x, y, "p" if math.hypot(x - cx, y - cy) > 3 else "k")
    stars(c, 8, 25, ("d", "p", "v", "z"))
    return c


def stamp(c, name, frame, x, y):
    s = SPRITES[name]
    c.blit(s["frames"][frame], int(x - s["origin"][0]), int(y - s["origin"][1]))


def shop_plate(c, x, y):
    """The shop's button plate under a tile, scaled as the shop scales it (half as wide, a
    quarter taller), centred on (x, y)."""
    f = SPRITES["spr_button"]["frames"][0]
    for dy in range(15):
        for dx in range(20):
            p = f.px[int(dy / 1.25)][dx * 2]
            if p[3]:
                c.put(x - 10 + dx, y - 7 + dy, p[:3])


def page_frame(c, title, page, pages):
    gradient(c, "n", "d", 0.4)
    stars(c, 20 + page, 25, ("s", "s", "c", "l"))
    fonts.draw_text(c, "fnt_cyber", title, W // 2, 8, "y", shadow="k", center=True)
    for i in range(pages):
        x = W // 2 - pages * 3 + i * 6 + 1
        c.rect(x, H - 8, x + 2, H - 7, "w" if i == page else "s")
    fonts.draw_text(c, "fnt_teeny", "click to go on" if page < pages - 1 else "click to play!",
                    W // 2, H - 18, "c", center=True)


def say(c, lines, y, col="w"):
    for i, line in enumerate(lines):
        fonts.draw_text(c, "fnt_teeny", line, W // 2, y + i * 8, col, shadow="k", center=True)


def dotted(c, pts, col="l", step=3):
    k = 0
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        n = int(max(abs(x1 - x0), abs(y1 - y0)))
        for i in range(n):
            if k % step == 0:
                c.put(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n, col)
            k += 1


def arrow(c, x, y, d, col="y"):
    """A small arrow pointing left (d=-1) or right (d=1) with its tip at (x, y)."""
    for i in range(5):
        c.put(x - d * i, y, col)
    for i in (1, 2):
        c.put(x - d * i, y - i, col)
        c.put(x - d * i, y + i, col)


def eye_at(c, eye, iris, frame, x, y):
    stamp(c, eye, 1, x, y)
    if iris:
        stamp(c, iris, frame, x, y)


def tutorial_pages():
    pages = []
    n = 5
    text_y = 92
    # 1: steering
    c = Canvas(W, H)
    page_frame(c, "STEER", 0, n)
    mouse = ["..kkkk..", ".klllwk.", "klllkwwk", "klllkwwk", "kllllllk", "kllllllk",
             "kllllllk", "kllllllk", ".kllllk.", "..kkkk.."]
    c.grid(mouse, 44, 24)
    arrow(c, 36, 29, -1)
    arrow(c, 59, 29, 1)
    dotted(c, [(14, 48), (44, 78), (72, 50)])
    stamp(c, "spr_ball", 0, 72, 50)
    stamp(c, "spr_paddle_slice", 0, 44, 80)
    arrow(c, 30, 80, -1, "v")
    arrow(c, 58, 80, 1, "v")
    say(c, ["Move the mouse", "to steer the paddle."], text_y)
    say(c, ["Keep the ball", "in the air!"], text_y + 22, "c")
    pages.append(c)
    # 2: eyes
    c = Canvas(W, H)
    page_frame(c, "EYES", 1, n)
    stamp(c, "spr_ship_bar", 1, 48, 36)
    eye_at(c, "spr_eye_1", "spr_iris", 2, 40, 36)
    stamp(c, "spr_bumper_1", 2, 56, 36)
    dotted(c, [(36, 78), (55, 42)])
    stamp(c, "spr_ball", 0, 55, 42)
    stamp(c, "spr_paddle_slice", 0, 36, 80)
    say(c, ["Hit every eye.", "A ship with no eyes", "explodes."], text_y - 6)
    say(c, ["Clear the wave", "for the next level."], text_y + 22, "c")
    pages.append(c)
    # 3: projectiles
    c = Canvas(W, H)
    page_frame(c, "DODGE", 2, n)
    rows = [("spr_laser", "shrinks you"), ("spr_fireball", "shrinks you"),
            ("spr_iceball", "slows you"), ("spr_swirlie", "dazes you")]
    for i, (name, text) in enumerate(rows):
        y = 28 + i * 12
        stamp(c, name, 0, 24, y)
        fonts.draw_text(c, "fnt_teeny", text, 34, y - 2, "w", shadow="k")
    # a shooter eye with its reload ring closing in, and its laser on the way down
    eye_at(c, "spr_eye_1", "spr_iris", 2, 62, 80)
    c.ring(61.5, 79.5, 7.5, 8.4, "l")
    stamp(c, "spr_laser", 0, 50, 96)
    stamp(c, "spr_paddle_slice", 1, 36, 112)
    stamp(c, "spr_dazed", 0, 36, 112)
    fonts.draw_text(c, "fnt_teeny", "ring closes:", 4, 70, "c", shadow="k")
    fonts.draw_text(c, "fnt_teeny", "a shot!", 4, 78, "c", shadow="k")
    say(c, ["Dodge the shots!"], text_y + 30)
    pages.append(c)
    # 4: powerups
    c = Canvas(W, H)
    page_frame(c, "POWERUPS", 3, n)
    stamp(c, "spr_ship_scout", 2, 48, 30)
    eye_at(c, "spr_eye_2", "spr_iris", 1, 48, 30)
    dotted(c, [(48, 38), (48, 62)], "v", 2)
    stamp(c, "spr_powerup", 3, 48, 66)
    stamp(c, "spr_paddle_slice", 0, 48, 80)
    say(c, ["The last ship of a", "wave may drop one.", "Catch it!"], text_y)
    pages.append(c)
    # 5: shop
    c = Canvas(W, H)
    page_frame(c, "SHOP", 4, n)
    for i, t in enumerate(("spr_pu_fireball", "spr_pu_magnet_1", "spr_pu_bubble")):
        shop_plate(c, 26 + i * 22, 40)
        stamp(c, t, 0, 26 + i * 22, 41)
    for i in range(3):
        stamp(c, "spr_currency", 0, 34 + i * 10, 58)
    fonts.draw_text(c, "fnt_teeny", "+", 29, 58, "y", shadow="k")
    say(c, ["Every run pays out.", "Spend it on powerups", "in the shop."], text_y - 14)
    say(c, ["Switch powerups on", "or off there too."], text_y + 16, "c")
    pages.append(c)
    return pages


def title_eye(c, cx, cy, look):
    """A 9x9 watching eye for the logo; look is -1 (left) or 1 (right)."""
    rows = ["..kkkkk..", ".keeeeek.", "kewwwwwek", "kewwwwwek", "kewwwwwek", "kelwwwlek",
            "kellllek"[:0] + "kelllllek", ".keeeeek.", "..kkkkk.."]
    c.grid(rows, cx - 4, cy - 4)
    ix = cx + look
    c.grid(["uuu", "uku", "uuu"], ix - 1, cy - 1)
    c.put(ix - 1, cy - 1, "a")


def title():
    c = Canvas(80, 24)
    # "EYE" doubled on top in gold shading to orange; "BOUNCE" below, hopping, its O an eye
    big = Canvas(80, 24)
    x = 40 - (fonts.text_width("fnt_cyber", "EYE") * 2 + 1) // 2
    small = Canvas(40, 10)
    fonts.draw_text(small, "fnt_cyber", "EYE", 0, 0, "w")
    for y in range(small.h):
        for xx in range(small.w):
            if small.solid(xx, y):
                col = "h" if y < 2 else ("y" if y < 5 else "o")
                big.rect(x + 2 * xx, 1 + 2 * y, x + 2 * xx + 1, 2 + 2 * y, col)
    word = "BOUNCE"
    x = 40 - fonts.text_width("fnt_cyber", word) // 2
    hops = [0, -1, 0, 1, 0, -1]
    eye_at_o = None
    for i, ch in enumerate(word):
        y = 16 + hops[i]
        if ch == "O":
            eye_at_o = (x, y)
            big.grid([".www.", "wwwww", "wwwww", "wwwww", "wwwww", "wwwww", ".www."], x, y)
        else:
            fonts.draw_text(big, "fnt_cyber", ch, x, y, "l")
        x += fonts.text_width("fnt_cyber", ch) + 1
    big.outline("k", diagonal=True)
    if eye_at_o:
        ox, oy = eye_at_o
        big.grid(["uu", "kk", "uu"], ox + 2, oy + 2)
        big.put(ox + 2, oy + 2, "a")
    c.blit(big, 0, 0)
    title_eye(c, 10, 10, 1)
    title_eye(c, 69, 10, -1)
    return c


def register():
    bgs = [("spr_background0", bg_orbit), ("spr_background1", bg_nebula), ("spr_background2", bg_ice),
           ("spr_background3", bg_ember), ("spr_background5", bg_machine), ("spr_background6", bg_void)]
    for name, fn in bgs:
        sprite(name, W, H, (0, 0), [fn()], mask="box")
    sprite("spr_tutorial", W, H, (0, 0), tutorial_pages(), mask="box")
    sprite("spr_title", 80, 24, (40, 12), [title()])
