#!/usr/bin/env python3
"""Measures every sound and song in assets/ as they ship: loudness (an effect's loudest
400 ms, a song's gated integrated loudness and loudness range), sample peak and DC.

    python3 tools/assets/loudness_report.py [--songs-only | --sounds-only]
"""
import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import tempfile
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import loudness  # noqa: E402
import synth  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))


def read(path):
    if not path.endswith(".ogg"):
        return synth.read_wav(path)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "s.wav")
        subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
        return synth.read_wav(wav)


def measure(item):
    name, path = item
    s = read(path)
    peak = max(abs(v) for v in s) or 1e-9
    row = {"name": name, "peak": 20 * math.log10(peak), "dc": loudness.dc(s)}
    if name.startswith("snd_song"):
        row["lufs"] = loudness.integrated(s)
        row["lra"] = loudness.loudness_range(s)
    else:
        row["lufs"] = loudness.momentary_max(s)
    return row


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--songs-only", action="store_true")
    ap.add_argument("--sounds-only", action="store_true")
    a = ap.parse_args()
    with open(os.path.join(ASSETS, "sounds.json")) as f:
        manifest = json.load(f)
    items = [(n, os.path.join(ASSETS, m["file"])) for n, m in sorted(manifest.items())
             if not (a.songs_only and not n.startswith("snd_song"))
             and not (a.sounds_only and n.startswith("snd_song"))]
    with Pool(min(6, os.cpu_count() or 1)) as pool:
        rows = pool.map(measure, items)
    effects = [r["lufs"] for r in rows if not r["name"].startswith("snd_song")]
    median = statistics.median(effects) if effects else 0.0
    print(f"{'name':20} {'LUFS':>7} {'vs med':>7} {'peak dB':>8} {'DC':>9} {'LRA':>5}")
    for r in rows:
        song = r["name"].startswith("snd_song")
        rel = "" if song else f"{r['lufs'] - median:+7.1f}"
        lra = f"{r['lra']:5.1f}" if song else ""
        print(f"{r['name']:20} {r['lufs']:7.1f} {rel:>7} {r['peak']:8.1f} {r['dc']:+9.5f} {lra}")
    if effects:
        print(f"effects' median {median:.1f} LUFS")


if __name__ == "__main__":
    main()
