#!/usr/bin/env python3
"""Measures the built web page in headless Chromium: what the page downloads (and how much of
it is music), how soon after the page starts loading the title screen is drawn (several cold
loads, each in a fresh profile), the bytes that came over the network before it, the same on a
throttled line (10 Mbit/s, 40 ms latency, Chromium's network throttling), and what a step costs in the page — the game's update and its
drawing — over half a minute of busy play: the page's own autopilot playing from a late level
(index.html?autopilot&start-level=N).

    bench/web/measure.py build-web/site [--loads 5] [--play-seconds 30] [--start-level 12]
                                        [--mbit 10] [--latency-ms 40]

Not a test: it prints figures, to be read on a quiet machine.
"""
import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
sys.path.insert(0, os.path.join(ROOT, "tests", "apps", "web"))
from cdp import Browser, served  # noqa: E402
import end_to_end as e2e  # noqa: E402


def downloads(site):
    """The site's files (not counting their gzip copies), those copies, and the songs."""
    files = [os.path.join(d, f) for d, _, names in os.walk(site) for f in names]
    total = sum(os.path.getsize(f) for f in files if not f.endswith(".gz"))
    packed = sum(os.path.getsize(f) for f in files if f.endswith(".gz"))
    music_dir = os.path.join(ROOT, "assets", "music")
    music = sum(os.path.getsize(os.path.join(music_dir, f)) for f in os.listdir(music_dir))
    return total, packed, len(files), music


def cold_load(url, mbit=None, latency_ms=0):
    """The first frame's and the title's time after the page starts loading (ms), and the bytes
    that had come over the network when the title was drawn."""
    b = Browser()
    try:
        b.open_page()
        b.send("Network.enable")
        b.send("Network.setCacheDisabled", {"cacheDisabled": True})
        if mbit:
            rate = mbit * 1e6 / 8
            b.send("Network.emulateNetworkConditions",
                   {"offline": False, "latency": latency_ms, "downloadThroughput": rate, "uploadThroughput": rate})
        b.navigate(url)
        e2e.wait_title(b, 120)
        first, title = b.evaluate("[Module.firstFrameAt, Module.titleAt]")
        # Each response's bytes as they arrived (dataReceived), up to the title's drawing; the
        # events' timestamps share one clock, the page's time origin is the first request's.
        received = [e["params"] for e in b.events if e.get("method") == "Network.dataReceived"]
        sent = [e["params"] for e in b.events if e.get("method") == "Network.requestWillBeSent"]
        start = min(p["timestamp"] for p in sent)
        upto = start + title / 1000
        heads = [e["params"] for e in b.events if e.get("method") == "Network.responseReceived"]
        before = sum(p["encodedDataLength"] for p in received if p["timestamp"] <= upto)
        before += sum(p["response"].get("encodedDataLength", 0) for p in heads if p["timestamp"] <= upto)
        return first, title, before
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
    ap.add_argument("--mbit", type=float, default=10, help="the throttled line's speed")
    ap.add_argument("--latency-ms", type=float, default=40, help="the throttled line's latency")
    a = ap.parse_args()
    total, packed, count, music = downloads(a.site)
    print(f"downloads: {total / 1e6:.2f} MB in {count} files (with {packed / 1e6:.2f} MB of gzip copies), "
          f"of which music {music / 1e6:.2f} MB")
    with served(a.site) as base:
        url = base + "index.html"
        loads = [cold_load(url) for _ in range(a.loads)]
        firsts = [f for f, _, _ in loads]
        titles = [t for _, t, _ in loads]
        print(f"first frame after the page starts loading: median {statistics.median(firsts):.0f} ms, "
              f"worst {max(firsts):.0f} ms")
        print(f"title screen drawn: median {statistics.median(titles):.0f} ms, worst {max(titles):.0f} ms "
              f"({a.loads} cold loads)")
        print(f"bytes over the network before the title: median {statistics.median(n for _, _, n in loads) / 1e3:.0f} KB")
        slow = [cold_load(url, a.mbit, a.latency_ms) for _ in range(max(1, a.loads // 2))]
        print(f"title screen drawn at {a.mbit:g} Mbit/s and {a.latency_ms:g} ms latency: median "
              f"{statistics.median(t for _, t, _ in slow):.0f} ms, worst {max(t for _, t, _ in slow):.0f} ms, "
              f"{statistics.median(n for _, _, n in slow) / 1e3:.0f} KB before it ({len(slow)} cold loads)")
        steps, gaps, room = play(f"{url}?autopilot&start-level={a.start_level}", a.play_seconds)
        print(f"a step of busy play from level {a.start_level} ({len(steps)} steps, ending in room {room}): "
              f"median {statistics.median(steps):.2f} ms, 99th percentile {pct(steps, 99):.2f} ms, "
              f"worst {max(steps):.2f} ms, over 4 ms: {sum(t > 4 for t in steps)}")
        print(f"animation frames: {len(gaps)}, median gap {statistics.median(gaps):.1f} ms, "
              f"longer than 20 ms: {sum(g > 20 for g in gaps)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
