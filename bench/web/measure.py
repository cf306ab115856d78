#!/usr/bin/env python3
"""Measures the built web page in headless Chromium: what the page downloads (and how much of
it is music), how soon after the page starts loading the title screen is drawn (several cold
loads, each in a fresh profile), and what a step costs in the page — the game's update and its
drawing — over half a minute of busy play: the page's own autopilot playing from a late level
(index.html?autopilot&start-level=N).

    bench/web/measure.py build-web/site [--loads 5] [--play-seconds 30] [--start-level 12]

Not a test: it prints figures, to be read on a quiet machine.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
sys.path.insert(0, os.path.join(ROOT, "tests", "apps", "web"))
from cdp import SERVE, Browser  # noqa: E402
import end_to_end as e2e  # noqa: E402


def downloads(site):
    total = sum(os.path.getsize(os.path.join(site, f)) for f in os.listdir(site))
    music_dir = os.path.join(ROOT, "assets", "music")
    music = sum(os.path.getsize(os.path.join(music_dir, f)) for f in os.listdir(music_dir))
    return total, music


def cold_load(url):
    b = Browser()
    try:
        b.open_page()
        b.navigate(url)
        e2e.wait_title(b)
        return b.evaluate("[Module.firstFrameAt, Module.titleAt]")
    finally:
        b.close()


def play(url, seconds):
    b = Browser()
    try:
        b.open_page()
        b.navigate(url)
        b.wait_for("typeof Module !== 'undefined' && Module.room === 'game'", 60, "the autopilot in the game")
        # Frames from here on: each animation frame's time, and each step's cost and room.
        b.evaluate(
            "Module.stepTimes = []; window.frameGaps = []; (() => { let last = performance.now();"
            " const f = (t) => { window.frameGaps.push(t - last); last = t; requestAnimationFrame(f); };"
            " requestAnimationFrame(f); })()"
        )
        time.sleep(seconds)
        steps = b.evaluate("Module.stepTimes.slice()")
        gaps = b.evaluate("window.frameGaps.slice(1)")
        room = b.evaluate("Module.room")
        return steps, gaps, room
    finally:
        b.close()


def pct(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(len(s) * p / 100))]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("site")
    ap.add_argument("--loads", type=int, default=5)
    ap.add_argument("--play-seconds", type=float, default=30)
    ap.add_argument("--start-level", type=int, default=12)
    a = ap.parse_args()
    total, music = downloads(a.site)
    print(f"downloads: {total / 1e6:.2f} MB in {len(os.listdir(a.site))} files, of which music {music / 1e6:.2f} MB")
    server = subprocess.Popen([sys.executable, SERVE, a.site, "--port", "0"], stdout=subprocess.PIPE, text=True)
    try:
        url = server.stdout.readline().strip() + "index.html"
        loads = [cold_load(url) for _ in range(a.loads)]
        firsts = [f for f, _ in loads]
        titles = [t for _, t in loads]
        print(f"first frame after the page starts loading: median {statistics.median(firsts):.0f} ms, "
              f"worst {max(firsts):.0f} ms")
        print(f"title screen drawn: median {statistics.median(titles):.0f} ms, worst {max(titles):.0f} ms "
              f"({a.loads} cold loads)")
        steps, gaps, room = play(f"{url}?autopilot&start-level={a.start_level}", a.play_seconds)
        print(f"a step of busy play from level {a.start_level} ({len(steps)} steps, ending in room {room}): "
              f"median {statistics.median(steps):.2f} ms, 99th percentile {pct(steps, 99):.2f} ms, "
              f"worst {max(steps):.2f} ms, over 4 ms: {sum(t > 4 for t in steps)}")
        print(f"animation frames: {len(gaps)}, median gap {statistics.median(gaps):.1f} ms, "
              f"longer than 20 ms: {sum(g > 20 for g in gaps)}")
    finally:
        server.terminate()
        server.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
