"""A tiny pixel canvas over the game's palette, and text pixel grids."""
import math

# The one palette of the game. Keys are the single characters used in text grids.
PALETTE = {
    "k": (0x0e, 0x0b, 0x1c),  # ink: outlines, deepest shadow
    "n": (0x1c, 0x18, 0x38),  # night: darkest background
    "d": (0x2e, 0x27, 0x55),  # dusk purple
    "p": (0x4b, 0x3f, 0x86),  # purple
    "v": (0x7c, 0x6b, 0xc4),  # violet
    "l": (0xcc, 0xc5, 0xe1),  # lavender (the reload ring's colour)
    "w": (0xff, 0xff, 0xff),  # white
    "g": (0x80, 0x80, 0x80),  # grey (level counter)
    "s": (0x4f, 0x4d, 0x63),  # slate
    "c": (0xa9, 0xa8, 0xbd),  # cloud grey
    "b": (0x23, 0x45, 0x7a),  # deep blue
    "u": (0x3f, 0x86, 0xd6),  # blue
    "i": (0x7f, 0xd3, 0xff),  # ice
    "a": (0xc8, 0xf4, 0xff),  # aqua highlight
    "f": (0x1b, 0x57, 0x3f),  # forest
    "e": (0x3c, 0xa3, 0x4f),  # green
    "m": (0x9b, 0xe8, 0x5e),  # lime (assist line green lives here)
    "x": (0x5e, 0x1f, 0x2a),  # maroon
    "r": (0xd1, 0x35, 0x3f),  # red
    "o": (0xff, 0x86, 0x3c),  # orange
    "y": (0xff, 0xd3, 0x3f),  # yellow
    "h": (0xff, 0xf4, 0xb8),  # pale yellow highlight
    "t": (0x7b, 0x4a, 0x2f),  # brown
    "z": (0xbd, 0x60, 0xff),  # daze magenta
    "q": (0xff, 0x6b, 0xb5),  # pink
    "j": (0x00, 0x00, 0x00),  # pure black (text outlines)
}


def rgb(key):
    return PALETTE[key]


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0) for _ in range(w)] for _ in range(h)]

    def put(self, x, y, col, alpha=255):
        x, y = int(x), int(y)
        if 0 <= x < self.w and 0 <= y < self.h and col is not None:
            if isinstance(col, str):
                col = PALETTE[col]
            self.px[y][x] = (col[0], col[1], col[2], alpha)

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y][x]
        return (0, 0, 0, 0)

    def solid(self, x, y):
        return self.get(x, y)[3] > 0

    def rect(self, x0, y0, x1, y1, col, alpha=255):
        """Fills x0..x1, y0..y1 inclusive."""
        for y in range(int(y0), int(y1) + 1):
            for x in range(int(x0), int(x1) + 1):
                self.put(x, y, col, alpha)

    def frame(self, x0, y0, x1, y1, col):
        for x in range(x0, x1 + 1):
            self.put(x, y0, col)
            self.put(x, y1, col)
        for y in range(y0, y1 + 1):
            self.put(x0, y, col)
            self.put(x1, y, col)

    def disc(self, cx, cy, r, col, alpha=255):
        for y in range(self.h):
            for x in range(self.w):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.put(x, y, col, alpha)

    def ring(self, cx, cy, r0, r1, col):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if r0 <= d <= r1:
                    self.put(x, y, col)

    def line(self, x0, y0, x1, y1, col):
        x0, y0, x1, y1 = int(x0), int(y0), int(x1), int(y1)
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, col)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def grid(self, rows, ox=0, oy=0, palette=None):
        """Stamps a text grid: '.' or ' ' is transparent, other chars are palette keys."""
        pal = palette or PALETTE
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch in ". ":
                    continue
                self.put(ox + x, oy + y, pal[ch])

    def outline(self, col, diagonal=False):
        """Draws col on every empty pixel next to a filled one."""
        marks = []
        for y in range(self.h):
            for x in range(self.w):
                if self.solid(x, y):
                    continue
                nb = [(1, 0), (-1, 0), (0, 1), (0, -1)]
                if diagonal:
                    nb += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
                if any(self.solid(x + a, y + b) for a, b in nb):
                    marks.append((x, y))
        for x, y in marks:
            self.put(x, y, col)

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                p = other.px[y][x]
                if p[3] > 0:
                    self.put(ox + x, oy + y, p[:3], p[3])

    def recolor(self, fn):
        for y in range(self.h):
            for x in range(self.w):
                p = self.px[y][x]
                if p[3] > 0:
                    self.px[y][x] = fn(p)

    def copy(self):
        c = Canvas(self.w, self.h)
        c.px = [list(r) for r in self.px]
        return c

    def rotated90(self):
        """Quarter turn clockwise (square canvases)."""
        c = Canvas(self.h, self.w)
        for y in range(self.h):
            for x in range(self.w):
                c.px[x][self.h - 1 - y] = self.px[y][x]
        return c

    def flipped(self):
        c = Canvas(self.w, self.h)
        c.px = [list(reversed(r)) for r in self.px]
        return c


def nearest(col):
    """The palette colour closest to an RGB triple."""
    best = None
    for v in PALETTE.values():
        d = sum((a - b) ** 2 for a, b in zip(v, col))
        if best is None or d < best[0]:
            best = (d, v)
    return best[1]


def grey(p):
    """Desaturated, darkened version of a pixel (for greyed-out tiles)."""
    lum = int(0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2])
    lum = int(lum * 0.6 + 34)
    return nearest((lum, lum, lum + 8)) + (p[3],)


def load_grids(path):
    """Reads a grid file: blocks start with '@name' and hold rows of palette keys."""
    grids = {}
    name = None
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("#") and name is None:
                continue
            if line.startswith("@"):
                name = line[1:].strip()
                grids[name] = []
            elif name is not None and line.strip():
                grids[name].append(line.strip())
    return grids
