#!/usr/bin/env python3
"""The page around the game, in headless Chromium: two tabs never overwrite each other's saves
(a purchase made in one survives the other's play), a finger held on the glass holds the
button, a hidden page's sound stops, the picture sits on whole device pixels at a fractional
pixel ratio and keeps its size at a finer pixel scale, the page plays offline once loaded and
takes the keys at once in a frame, each thing that can go wrong before the game starts says so in the page (a failed
download with a retry, no WebAssembly, no 2D canvas, a browser storage that refuses), and a
replay given by its address or dropped on the page plays there.

    page_test.py SITE_DIR [REPLAY.ebr]
"""
import argparse
import json
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from cdp import BrowserError, browser, served  # noqa: E402
from end_to_end import PLAY, check, room_to_page, through_tutorial, wait_title  # noqa: E402

MESSAGE = "(() => { const m = document.getElementById('message'); return !m || m.hidden ? '' : m.textContent; })()"


def read_save(b, name):
    return b.evaluate(f"(() => {{ try {{ return FS.readFile('/save/{name}', {{encoding: 'utf8'}}); }}"
                      " catch (e) { return null; } })()")


def two_tabs(url):
    b = browser(url)
    try:
        first = b.session
        wait_title(b)
        # The second tab waits: the first owns the saves.
        second = b.new_tab(url)
        b.wait_for(f"({MESSAGE}).indexOf('open in another tab') >= 0", 20, "the second tab waiting")
        check(b.evaluate("typeof Module.room") == "undefined", "a second tab does not start the game")
        # A purchase in the first tab after the second opened: one more powerup owned.
        b.use(first)
        bought = b.evaluate(
            "(() => { const text = FS.readFile('/save/Bing.bong', {encoding: 'utf8'}).replace(/\\0$/, '');"
            " const j = JSON.parse(text); const i = j.unlocked.indexOf(false); j.unlocked[i] = true;"
            " FS.writeFile('/save/Bing.bong', JSON.stringify(j) + '\\0'); EB.persist(); return i; })()")
        # The second takes over: the first writes its saves, stops, and lets go.
        b.use(second)
        b.evaluate("document.querySelector('#message button').click()")
        b.wait_for("typeof Module.room !== 'undefined' && Module.room === 'title' && Module.steps > 30", 30,
                   "the second tab's game")
        powerups = json.loads(read_save(b, "Bing.bong").rstrip("\0"))
        check(powerups["unlocked"][bought], "the second tab reads the purchase the first made after it opened")
        b.use(first)
        check("another tab" in b.evaluate(MESSAGE), "the first tab says the game went on in the other")
        steps = b.evaluate("Module.steps")
        # The second tab plays: the tutorial done, its settings are written.
        b.show(second)
        b.click(*room_to_page(b, *PLAY))
        b.wait_for("Module.room === 'tutorial'", 10, "the tutorial in the second tab")
        through_tutorial(b)
        b.wait_for("FS.readFile('/save/Ping.pong', {encoding: 'utf8'}).indexOf('forceTutorial=0') >= 0", 10,
                   "the second tab's settings written")
        b.wait_for("!EB.syncing", 10, "the second tab's saves in the browser's storage")
        b.use(first)
        check(b.evaluate("Module.steps") == steps, "the first tab no longer steps")
        # The first asks for the game back: a fresh start there reads both tabs' saves.
        b.evaluate("document.querySelector('#message button').click()")
        time.sleep(0.5)
        b.show(first)  # headless Chromium hides a tab again as it reloads
        b.wait_for("typeof Module !== 'undefined' && Module.room === 'title' && Module.steps > 30", 30,
                   "the game back in the first tab")
        powerups = json.loads(read_save(b, "Bing.bong").rstrip("\0"))
        check(powerups["unlocked"][bought] and "forceTutorial=0" in read_save(b, "Ping.pong"),
              "back in the first tab, the purchase and the second tab's settings are both there")
        b.use(second)
        b.wait_for(f"({MESSAGE}).indexOf('another tab') >= 0", 10, "the second tab handing back")
        check(True, "the second tab hands the game back")
    finally:
        b.close()


def playing(url):
    """A finger held; the sound of a hidden page; whole device pixels at 2.625."""
    b = browser(url)
    try:
        wait_title(b)
        x, y = room_to_page(b, 48, 150)
        b.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y, "id": 1}]})
        time.sleep(0.5)
        held = b.evaluate("Module.pointer[2]")
        b.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        time.sleep(0.2)
        check(held and not b.evaluate("Module.pointer[2]"),
              "a finger held down is the button held, and lifting it lets go")
        b.click(*room_to_page(b, *PLAY))
        b.wait_for("EB.audio.state === 'running'", 5, "the sound running")
        page = b.session
        other = b.new_tab("about:blank")
        b.use(page)
        b.wait_for("document.hidden && EB.audio.state === 'suspended'", 5, "the sound suspended")
        check(True, "a hidden page's sound is suspended")
        b.close_tab(other)
        b.show(page)
        b.wait_for("!document.hidden && EB.audio.state === 'running'", 5, "the sound back")
        check(True, "shown again, the sound goes on")

        b.send("Emulation.setDeviceMetricsOverride",
               {"width": 412, "height": 800, "deviceScaleFactor": 2.625, "mobile": True})
        time.sleep(0.5)
        # In device pixels, as layout has it (in 64ths of a CSS pixel).
        r = b.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                       " return [r.left, r.top, r.width, devicePixelRatio]; })()")
        left, top, width = (v * r[3] for v in r[:3])
        near = lambda v: abs(v - round(v)) < 2.625 / 64  # noqa: E731
        check(near(width) and round(width) % 96 == 0 and near(left) and near(top), f"at a pixel ratio of 2.625 "
              f"each room pixel is whole device pixels, on device pixels ({width:.2f} wide at {left:.2f}, {top:.2f})")
    finally:
        b.close()


def pixel_scale(url):
    """The pixel-scale setting makes the picture finer, never smaller."""
    b = browser(url)
    try:
        wait_title(b)
        rect = "(() => { const r = document.getElementById('screen').getBoundingClientRect(); return [r.width, r.height]; })()"
        before = b.evaluate(rect)
        b.evaluate("FS.writeFile('/save/Ping.pong', FS.readFile('/save/Ping.pong', {encoding: 'utf8'})"
                   ".replace(/pixels=1/, 'pixels=3')); new Promise(done => EB.persist(done))")
        b.reload()
        wait_title(b)
        b.wait_for("document.getElementById('screen').width === 288", 10, "the surface at 3x")
        check(b.evaluate(rect) == before, f"at 3x pixels the picture is as large as at 1x ({before}), and finer")
    finally:
        b.close()


def offline_and_framed(url):
    """Once loaded, the page plays offline; in a frame of another page, the keys work at once."""
    b = browser(url)
    try:
        wait_title(b)
        b.wait_for("caches.keys().then(k => k.length > 0 && caches.open(k[0])).then(c => c && c.keys())"
                   ".then(r => r && r.filter(x => x.url.indexOf('/audio/') >= 0).length === EB.buffers.size)",
                   60, "the page's files and every sound kept by the service worker")
        b.send("Network.enable")
        b.send("Network.emulateNetworkConditions",
               {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        b.reload()
        wait_title(b)
        b.wait_for("EB.buffers.size > 0 && Array.from(EB.buffers.values()).every(x => x.decoded)", 20,
                   "the sounds offline")
        check(True, "offline, a reload plays with every sound (from the service worker's cache)")
    finally:
        b.close()
    b = browser(url.replace("index.html", "frame.html"))
    try:
        # Asked before the frame page has its frame, or the frame its game: null-safe, so a
        # slow machine waits instead of failing.
        framed = "document.querySelector('iframe')?.contentWindow?.Module?.room"
        b.wait_for(framed + " === 'title'", 30, "the framed game")
        time.sleep(0.5)
        for _ in range(2):  # the first shows the focus on Play, the second presses it
            b.key("Enter", "Enter", 13)
        b.wait_for(framed + " === 'tutorial'", 10,
                   "the framed game started by the keys")
        check(True, "in a frame, the keys work without a click first")
    finally:
        b.close()


def error_pages(url):
    cases = [
        ("no WebAssembly", "delete window.WebAssembly;", "needs WebAssembly"),
        ("no 2D canvas", "HTMLCanvasElement.prototype.getContext = function () { return null; };", "2D canvas"),
    ]
    for what, script, text in cases:
        b = browser(url, script)
        try:
            b.wait_for(f"({MESSAGE}).indexOf({json.dumps(text)}) >= 0", 10, what)
            check(True, f"{what}: the page says so")
        finally:
            b.close()

    b = browser()
    try:
        b.send("Network.enable")
        b.send("Network.setBlockedURLs", {"urls": ["*.wasm"]})
        b.navigate(url)
        b.wait_for(f"({MESSAGE}).indexOf('did not download') >= 0", 10, "the failed download")
        check(b.evaluate("document.querySelector('#message button').textContent") == "Try again",
              "a failed download says so, with a retry")
        b.send("Network.setBlockedURLs", {"urls": []})
        with b.loading():
            b.evaluate("document.querySelector('#message button').click()")
        wait_title(b)
        check(True, "the retry starts the game")
    finally:
        b.close()

    b = browser(url, "IDBFactory.prototype.open = function () { throw new DOMException('no', 'SecurityError'); };")
    try:
        wait_title(b)
        check("not keeping the saves" in b.evaluate("document.getElementById('notice').textContent"),
              "a browser storage that refuses: the page says the saves are not kept")
        check(b.evaluate("EB.refused") is None, "the game has been told (its \"Not saved\" notice)")
        b.click(*room_to_page(b, *PLAY))
        b.wait_for("Module.room === 'tutorial'", 10, "the tutorial without storage")
        check(True, "the game goes on without storage")
    finally:
        b.close()


def replay(url, path):
    """`path` is in the site, with a copy cut short beside it (damaged.ebr)."""
    b = browser(f"{url}?replay={os.path.basename(path)}&speed=4")
    try:
        b.wait_for("typeof Module !== 'undefined' && Module.steps > 60", 30, "the replay playing")
        b.key("Space", " ", 32)
        steps = b.evaluate("Module.steps")
        time.sleep(0.3)
        paused = b.evaluate("Module.steps") - steps
        b.key("ArrowRight", "ArrowRight", 39)
        time.sleep(0.2)
        stepped = b.evaluate("Module.steps") - steps - paused
        check(paused == 0 and stepped == 1, f"Space pauses the replay, the right arrow steps it ({stepped})")
        b.key("Space", " ", 32)
        b.wait_for("Module.replay && Module.replay.done", 60, "the replay played")
        check(b.evaluate("Module.replay.ok"), f"a replay given by its address plays in the page as recorded "
              f"({b.evaluate('Module.replay.steps')} steps)")
    finally:
        b.close()
    b = browser(url)
    try:
        wait_title(b)
        data = {"items": [], "files": [os.path.abspath(path)], "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            b.send("Input.dispatchDragEvent", {"type": kind, "x": 100, "y": 100, "data": data})
        b.wait_for("location.search === '?dropped' && typeof Module !== 'undefined'"
                   " && Module.replayControl !== undefined && Module.steps > 30", 30, "the dropped replay playing")
        check(True, "a replay file dropped on the page plays")
    finally:
        b.close()
    for name, what in (("damaged.ebr", "cut short"), ("nothing.ebr", "not there")):
        b = browser(f"{url}?replay={name}")
        try:
            b.wait_for(f"({MESSAGE}).indexOf('it cannot be played') >= 0", 20, f"the replay {what}")
            check(True, f"a replay {what} is refused: {b.evaluate(MESSAGE)}")
        finally:
            b.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("site")
    ap.add_argument("replay", nargs="?")
    a = ap.parse_args()
    # The site with a page that frames it, and the replay to play.
    tmp = tempfile.mkdtemp(prefix="eyebounce-site-")
    site = os.path.join(tmp, "site")
    shutil.copytree(a.site, site)
    with open(os.path.join(site, "frame.html"), "w") as f:
        f.write('<!doctype html><title>A page around the game</title>'
                '<iframe src="index.html" width="400" height="700"></iframe>')
    if a.replay:
        shutil.copy(a.replay, site)
        with open(a.replay, "rb") as f:
            whole = f.read()
        with open(os.path.join(site, "damaged.ebr"), "wb") as f:
            f.write(whole[: len(whole) * 2 // 3])
    try:
        with served(site) as base:
            url = base + "index.html"
            two_tabs(url)
            playing(url)
            pixel_scale(url)
            offline_and_framed(url)
            error_pages(url)
            if a.replay:
                replay(url, a.replay)
    except BrowserError as e:
        print("FAILED:", e, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print("web page tests: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
