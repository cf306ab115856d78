"""Collects every sprite (name, frame size, origin, mask, frames) and writes the sheets."""
import os

from canvas import Canvas, PALETTE
from png import write_png

SPRITES = {}


def sprite(name, w, h, origin, frames, mask="precise"):
    assert name not in SPRITES, name
    for f in frames:
        assert (f.w, f.h) == (w, h), (name, f.w, f.h)
    SPRITES[name] = dict(w=w, h=h, origin=origin, frames=frames, mask=mask)


def write_all(outdir):
    manifest = {}
    for name in sorted(SPRITES):
        s = SPRITES[name]
        n = len(s["frames"])
        colours = set(PALETTE.values())
        for f in s["frames"]:
            for row in f.px:
                for p in row:
                    assert p[3] == 0 or p[:3] in colours, f"{name}: {p} is not in the palette"
        sheet = Canvas(s["w"] * n, s["h"])
        for i, f in enumerate(s["frames"]):
            sheet.blit(f, i * s["w"], 0)
        rel = f"sprites/{name}.png"
        write_png(os.path.join(outdir, rel), sheet.w, sheet.h, sheet.px)
        manifest[name] = {"file": rel, "width": s["w"], "height": s["h"], "frames": n,
                          "originX": s["origin"][0], "originY": s["origin"][1], "mask": s["mask"]}
    return manifest
