#!/usr/bin/env python3
"""Renders every sprite and frame of assets/sprites.json at 4x onto one PNG, each labelled,
over a checker so clear pixels show. A sprite whose frames do not fit across the sheet wraps
them onto further rows, so every frame shows whole.

    python3 tools/assets/contact_sheet.py [OUT.png] [--scale N] [--only PREFIX]
"""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from canvas import Canvas  # noqa: E402
import fonts  # noqa: E402
from png import read_png, write_png  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out", nargs="?", default="/tmp/eyebounce_contact_sheet.png")
    ap.add_argument("--scale", type=int, default=4)
    ap.add_argument("--only", default="")
    ap.add_argument("--width", type=int, default=1400)
    a = ap.parse_args()
    with open(os.path.join(ASSETS, "sprites.json")) as f:
        manifest = json.load(f)
    names = [n for n in sorted(manifest) if n.startswith(a.only)]
    S = a.scale
    # lay entries out in rows: label above, frames side by side
    placed, x, y, row_h = [], 4, 4, 0
    across = {}  # frames a row, per sprite
    for name in names:
        m = manifest[name]
        fw, fh = m["width"] * S + 2, m["height"] * S + 2
        across[name] = k = max(1, min(m["frames"], (a.width - 8 + 2) // fw))
        rows = -(-m["frames"] // k)
        w = max(fw * k - 2, fonts.text_width("fnt_teeny", name) * 2)
        h = fh * rows - 2 + 16
        if x + w > a.width and x > 4:
            x, y, row_h = 4, y + row_h + 8, 0
        placed.append((name, x, y))
        x += w + 12
        row_h = max(row_h, h)
    height = y + row_h + 8
    sheet = Canvas(a.width, height)
    sheet.rect(0, 0, a.width - 1, height - 1, (40, 40, 48))
    label = Canvas(a.width // 2, 8)
    for name, x, y in placed:
        m = manifest[name]
        w, h, fr = m["width"], m["height"], m["frames"]
        _, _, rows = read_png(os.path.join(ASSETS, m["file"]))
        label = Canvas(fonts.text_width("fnt_teeny", name) + 2, 8)
        fonts.draw_text(label, "fnt_teeny", name, 0, 0, (255, 255, 255))
        for ly in range(label.h):
            for lx in range(label.w):
                if label.solid(lx, ly):
                    sheet.rect(x + 2 * lx, y + 2 * ly, x + 2 * lx + 1, y + 2 * ly + 1, (230, 230, 230))
        for k in range(fr):
            col, row = k % across[name], k // across[name]
            ox, oy = x + col * (w * S + 2), y + 14 + row * (h * S + 2)
            for py in range(h):
                for px in range(w):
                    r, g, b, al = rows[py][k * w + px]
                    chk = 70 if ((px + py) % 2) else 90
                    col = tuple(int(c * al / 255 + chk * (1 - al / 255)) for c in (r, g, b))
                    sheet.rect(ox + px * S, oy + py * S, ox + px * S + S - 1, oy + py * S + S - 1, col)
            # origin marker
            oxm, oym = ox + int(m["originX"] * S), oy + int(m["originY"] * S)
            sheet.put(oxm, oym, (255, 0, 255))
    write_png(a.out, sheet.w, sheet.h, sheet.px)
    print(a.out)


if __name__ == "__main__":
    main()
