"""Bitmap fonts from the text grids in fonts/: an atlas PNG and glyph metrics each."""
import os

from canvas import Canvas
from png import write_png

HERE = os.path.dirname(os.path.abspath(__file__))

# name -> (grid file, line height, advance of a space, rows above the baseline) in grid pixels
FONTS = {
    "fnt_teeny": ("teeny.txt", 7, 3, 5),
    "fnt_cyber": ("cyber.txt", 10, 4, 7),
}
# The game draws fnt_cyber at scale 0.5 (labels, headings) and its outlined copy at scale 1 (the
# level counter), so its atlas holds every grid pixel as a 2x2 block: halved it is the crisp
# 5x7 face, whole it is a bold one.
ATLAS_SCALE = {"fnt_teeny": 1, "fnt_cyber": 2}
PAD = 3  # room between glyphs so the outlined copy made at start-up never bleeds


def load_glyphs(gridfile):
    glyphs = {}
    ch = None
    with open(os.path.join(HERE, "fonts", gridfile)) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("@ "):
                ch = line[2:]
                glyphs[ch] = []
            elif ch is not None and line:
                glyphs[ch].append(line)
    return glyphs


def glyph_table(name):
    gridfile, _, space, _ = FONTS[name]
    g = load_glyphs(gridfile)
    g[" "] = ["." * max(space - 1, 1)]
    return g


def build(outdir):
    manifest = {}
    for name, (gridfile, line_height, space, _) in FONTS.items():
        glyphs = glyph_table(name)
        k = ATLAS_SCALE[name]
        cols = 16
        cell_w = max(len(r[0]) for r in glyphs.values()) * k + PAD
        cell_h = max(len(r) for r in glyphs.values()) * k + PAD
        rows = (95 + cols - 1) // cols
        img = Canvas(cols * cell_w + PAD, rows * cell_h + PAD)
        metrics = []
        for i, code in enumerate(range(32, 127)):
            rows_ = glyphs[chr(code)]
            w, h = len(rows_[0]), len(rows_)
            gx, gy = PAD + (i % cols) * cell_w, PAD + (i // cols) * cell_h
            if code != 32:
                for y, row in enumerate(rows_):
                    for x, c in enumerate(row):
                        if c == "#":
                            img.rect(gx + x * k, gy + y * k, gx + x * k + k - 1, gy + y * k + k - 1,
                                     (255, 255, 255))
            advance = space if code == 32 else w + 1
            metrics.append([gx, gy, w * k, h * k, 0, 0, advance * k])
        rel = f"fonts/{name}.png"
        write_png(os.path.join(outdir, rel), img.w, img.h, img.px)
        manifest[name] = {"file": rel, "lineHeight": line_height * k, "glyphs": metrics}
    return manifest


def text_width(name, text):
    g = glyph_table(name)
    space = FONTS[name][2]
    return sum(space if c == " " else len(g[c][0]) + 1 for c in text) - 1


def draw_text(canvas, name, text, x, y, col, shadow=None, center=False):
    """Draws text with its top-left at (x, y) (or centred on x); optional 1 px drop shadow."""
    g = glyph_table(name)
    space = FONTS[name][2]
    if center:
        x = x - text_width(name, text) // 2
    for c in text:
        if c == " ":
            x += space
            continue
        rows = g[c]
        for yy, row in enumerate(rows):
            for xx, p in enumerate(row):
                if p == "#":
                    if shadow:
                        canvas.put(x + xx + 1, y + yy + 1, shadow)
                    canvas.put(x + xx, y + yy, col)
        if shadow:  # shadow must not cover the glyph itself
            for yy, row in enumerate(rows):
                for xx, p in enumerate(row):
                    if p == "#":
                        canvas.put(x + xx, y + yy, col)
        x += len(rows[0]) + 1
    return x
