#!/usr/bin/env python3
"""Writes every sound effect (or, with --songs, the seam of every song) into one WAV, with
a short gap between them, for listening in any player.

    python3 tools/assets/listen.py [OUT.wav] [--pitch 0.5] [--songs | --sections]

The effects come tier by tier, loudest first, so the steps of the mix can be heard; --pitch
plays them at that pitch (the game plays them at 0.5 to 1.2). --songs puts the last 4 s and
first 4 s of each song back to back, so the loop seam can be heard; --sections plays the
first 4 s of every section of every song in order, to hear each song's form and instruments.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import music  # noqa: E402
import sfx  # noqa: E402
import synth  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))


def repitch(samples, pitch):
    if pitch == 1:
        return samples
    out, pos = [], 0.0
    while pos < len(samples) - 1:
        i = int(pos)
        f = pos - i
        out.append(samples[i] * (1 - f) + samples[i + 1] * f)
        pos += pitch
    return out


def decoded(path):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "s.wav")
        subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
        return synth.read_wav(wav)


def section_starts(k):
    """(token, first sample) of each section of song k, in play order."""
    song = music.Song(music.parse(os.path.join(HERE, "scores", f"song{k}.txt")))
    bar, out = 0, []
    for token in song.score["form"]:
        out.append((token, song.at(bar, 0, 1)))
        bar += song.score["sections"][music.section_of(token)[0]]["bars"]
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out", nargs="?", default="/tmp/eyebounce_sounds.wav")
    ap.add_argument("--pitch", type=float, default=1.0)
    ap.add_argument("--songs", action="store_true")
    ap.add_argument("--sections", action="store_true")
    a = ap.parse_args()
    with open(os.path.join(ASSETS, "sounds.json")) as f:
        manifest = json.load(f)
    out = []
    gap = [0.0] * synth.n(0.35)
    if a.sections:
        for k in range(1, 6):
            s = decoded(os.path.join(ASSETS, manifest[f"snd_song{k}"]["file"]))
            for token, at in section_starts(k):
                out += s[at:at + synth.n(4)] + gap
                print(f"snd_song{k} {token}")
            out += gap * 3
    elif a.songs:
        for k in range(1, 6):
            s = decoded(os.path.join(ASSETS, manifest[f"snd_song{k}"]["file"]))
            n = synth.n(4)
            out += s[-n:] + s[:n] + gap
            print(f"snd_song{k}")
    else:
        for tier, offset, names in sfx.TIERS:
            for name in names:
                out += repitch(synth.read_wav(os.path.join(ASSETS, manifest[name]["file"])), a.pitch) + gap
                print(f"{tier:10} {offset:+5.2f}  {name}")
            out += gap * 2
    synth.write_wav(a.out, out)
    print("wrote", a.out)


if __name__ == "__main__":
    main()
