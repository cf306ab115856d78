#!/usr/bin/env python3
"""Writes every sound effect (or, with --songs, the seam of every song) into one WAV, with
a short gap between them, for listening in any player.

    python3 tools/assets/listen.py [OUT.wav] [--pitch 0.5] [--songs]

--songs puts the last 4 s and first 4 s of each song back to back, so the loop seam can be
heard; --pitch plays the effects at that pitch (the game plays them at 0.5 to 1.2).
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out", nargs="?", default="/tmp/eyebounce_sounds.wav")
    ap.add_argument("--pitch", type=float, default=1.0)
    ap.add_argument("--songs", action="store_true")
    a = ap.parse_args()
    with open(os.path.join(ASSETS, "sounds.json")) as f:
        manifest = json.load(f)
    out = []
    gap = [0.0] * synth.n(0.35)
    for name in sorted(manifest):
        path = os.path.join(ASSETS, manifest[name]["file"])
        if name.startswith("snd_song") != a.songs:
            continue
        if a.songs:
            with tempfile.TemporaryDirectory() as tmp:
                wav = os.path.join(tmp, "s.wav")
                subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
                s = synth.read_wav(wav)
            k = synth.n(4)
            out += s[-k:] + s[:k] + gap
        else:
            out += repitch(synth.read_wav(path), a.pitch) + gap
        print(name)
    synth.write_wav(a.out, out)
    print("wrote", a.out)


if __name__ == "__main__":
    main()
