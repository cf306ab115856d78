#!/usr/bin/env python3
"""Rebuilds every asset of the game into assets/: sprite sheets, fonts, sounds, songs, the
animation curve and the four manifests.

    python3 tools/assets/build.py                 # everything
    python3 tools/assets/build.py --only sprites  # sprites, fonts, sounds, music or curves
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))

import fonts  # noqa: E402
import loudness  # noqa: E402
import registry  # noqa: E402
import synth  # noqa: E402

SONGS = 5


def save_json(name, data):
    with open(os.path.join(OUT, name), "w") as f:
        json.dump(data, f, indent=1, sort_keys=True)
        f.write("\n")


def load_json(name):
    p = os.path.join(OUT, name)
    if os.path.exists(p):
        with open(p) as f:
            return json.load(f)
    return {}


def register_sprites():
    import art_balls, art_paddle, art_eyes, art_ships, art_ui, art_scenes  # noqa: E401
    for mod in (art_balls, art_paddle, art_eyes, art_ships, art_ui, art_scenes):
        mod.register()


def build_sprites():
    os.makedirs(os.path.join(OUT, "sprites"), exist_ok=True)
    register_sprites()
    save_json("sprites.json", registry.write_all(OUT))


def build_fonts():
    os.makedirs(os.path.join(OUT, "fonts"), exist_ok=True)
    save_json("fonts.json", fonts.build(OUT))


def _one_sound(name):
    import sfx
    samples = loudness.highpass(sfx.SOUNDS[name](), 20.0)
    samples = synth.fades(loudness.to_loudness(samples, sfx.level(name), loudness.momentary_max, name))
    synth.write_wav(os.path.join(OUT, "sounds", name + ".wav"), samples)
    return name, len(samples) / synth.RATE


def _one_song(k):
    import music
    samples, seconds = music.render_song(os.path.join(HERE, "scores", f"song{k}.txt"))
    name = f"snd_song{k}"
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, name + ".wav")
        synth.write_wav(wav, samples)
        # a fixed stream serial keeps a rebuild of the same score byte for byte the same
        subprocess.run(["oggenc", "-Q", "-q", "5", "-s", str(1000 + k), "-o",
                        os.path.join(OUT, "music", name + ".ogg"), wav], check=True)
    return name, seconds


def start_audio(pool, sounds, songs):
    import sfx
    os.makedirs(os.path.join(OUT, "sounds"), exist_ok=True)
    os.makedirs(os.path.join(OUT, "music"), exist_ok=True)
    jobs = []
    if songs:
        jobs.append(pool.map_async(_one_song, range(1, SONGS + 1)))
    if sounds:
        jobs.append(pool.map_async(_one_sound, sorted(sfx.SOUNDS)))
    return jobs


def finish_audio(jobs):
    manifest = load_json("sounds.json")
    for j in jobs:
        for name, seconds in j.get():
            folder = "music" if name.startswith("snd_song") else "sounds"
            ext = "ogg" if folder == "music" else "wav"
            manifest[name] = {"file": f"{folder}/{name}.{ext}", "seconds": round(seconds, 4)}
    save_json("sounds.json", manifest)


def build_curves():
    # curve1: a smooth pulse 0 -> 1 -> 0 (the satellites' orbit radius follows it)
    pts = [[round(i / 32, 5), round(0.5 - 0.5 * math.cos(2 * math.pi * i / 32), 5)] for i in range(33)]
    save_json("curves.json", {"curves": [{"name": "ac_orbit", "channels": {"curve1": pts}}]})


def write_readme():
    import canvas
    import descriptions as d
    sprites, sounds, fnts = load_json("sprites.json"), load_json("sounds.json"), load_json("fonts.json")
    lines = [open(os.path.join(HERE, "README.head.md")).read().rstrip(), "", "## Palette", "",
             "Every pixel of every sprite, font and background uses these colours (the letters are",
             "the keys of the text grids in `tools/assets/grids/`):", "",
             "| key | colour | key | colour | key | colour |", "|---|---|---|---|---|---|"]
    pal = list(canvas.PALETTE.items())
    for i in range(0, len(pal), 3):
        cells = [f"`{k}` | #{r:02X}{g:02X}{b:02X}" for k, (r, g, b) in pal[i:i + 3]]
        lines.append("| " + " | ".join(cells) + " |")
    lines += ["", "## Sprites", "", "Size per frame, frames side by side in the sheet, origin, mask.", "",
              "| name | size | frames | origin | mask | for |", "|---|---|---|---|---|---|"]
    for name in sorted(sprites):
        s = sprites[name]
        lines.append(f"| `{name}` | {s['width']}x{s['height']} | {s['frames']} | "
                     f"({s['originX']:g},{s['originY']:g}) | {s['mask']} | {d.SPRITES.get(name, '')} |")
    lines += ["", "## Sounds", "", "WAV, 44.1 kHz 16-bit mono, in `sounds/`; songs are Ogg Vorbis in `music/`,",
              "each a seamless loop.", "", "| name | seconds | for |", "|---|---|---|"]
    for name in sorted(sounds):
        lines.append(f"| `{name}` | {sounds[name]['seconds']:g} | {d.SOUNDS.get(name, '')} |")
    lines += ["", "## Fonts", "", "Printable ASCII 32..126, white on clear, in `fonts/`.", "",
              "| name | line height | for |", "|---|---|---|"]
    for name in sorted(fnts):
        lines.append(f"| `{name}` | {fnts[name]['lineHeight']} | {d.FONTS.get(name, '')} |")
    lines += ["", "## Curve", "", "`curves.json`: channel `curve1`, a smooth pulse 0 -> 1 -> 0 over [0, 1];",
              "the boss's satellites pulse their orbit along it.", ""]
    with open(os.path.join(OUT, "README.md"), "w") as f:
        f.write("\n".join(lines))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--only", default="sprites,fonts,sounds,music,curves")
    what = set(ap.parse_args().only.split(","))
    with Pool(min(6, os.cpu_count() or 1)) as pool:
        jobs = start_audio(pool, "sounds" in what, "music" in what)
        if "fonts" in what:
            build_fonts()
        if "sprites" in what:
            build_sprites()
        if "curves" in what:
            build_curves()
        finish_audio(jobs)
    write_readme()
    print("assets written to", OUT)


if __name__ == "__main__":
    main()
