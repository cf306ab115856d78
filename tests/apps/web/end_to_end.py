#!/usr/bin/env python3
"""The web build end to end, in headless Chromium: the page loads and shows a 3:5 title
screen that is not blank, every sound decodes, a click on Play starts the sound and leads to
the tutorial, its pages turn into the game, and after a reload the settings written before it
are still there: a finger steers the pointer, and a tap on Play skips the tutorial; the keys
move between the buttons and press Play; Quit stops the game.

    end_to_end.py SITE_DIR [--shots DIR]
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from cdp import BrowserError, browser, served  # noqa: E402

PLAY = (48, 80)  # the Play button, in room pixels
QUIT = (48, 128)


def room_to_page(b, x, y):
    r = b.evaluate(
        "(() => { const r = document.getElementById('screen').getBoundingClientRect();"
        " return [r.left, r.top, r.width, r.height]; })()"
    )
    room = b.evaluate("[EB.roomW, EB.roomH]")
    return r[0] + (x + 0.5) * r[2] / room[0], r[1] + (y + 0.5) * r[3] / room[1]


def wait_title(b, timeout=30):
    b.wait_for("typeof Module !== 'undefined' && Module.firstFrameAt !== undefined", timeout, "the first frame")
    b.wait_for("Module.room === 'title' && Module.steps > 30", timeout, "the title screen")


def through_tutorial(b):
    """Clicks the tutorial's pages through into play."""
    for _ in range(40):
        if b.evaluate("Module.room") == "game":
            break
        b.click(*room_to_page(b, 48, 100))
        time.sleep(0.4)
    b.wait_for("Module.room === 'game'", 5, "the game after the tutorial's pages")


def picture_stats(b):
    """The shown frame's pixels that are not black, and how many colours it has."""
    return b.evaluate(
        "(() => { const s = document.getElementById('screen');"
        " const d = s.getContext('2d').getImageData(0, 0, s.width, s.height).data; let n = 0;"
        " const colours = new Set(); for (let i = 0; i < d.length; i += 4) {"
        " if (d[i] + d[i + 1] + d[i + 2] > 0) n++; colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]); }"
        " return [n, colours.size]; })()"
    )


def check(cond, what):
    if not cond:
        raise BrowserError(what)
    print("ok:", what, flush=True)


def run(url, shots):
    b = browser(url)
    try:
        wait_title(b)
        size = b.evaluate(
            "(() => { const s = document.getElementById('screen'); const r = s.getBoundingClientRect();"
            " return [s.width, s.height, r.width, r.height]; })()"
        )
        check(size[0] * 5 == size[1] * 3 and abs(size[2] * 5 - size[3] * 3) < 1e-6, f"the picture is 3:5 ({size})")
        check(size[2] >= size[0] and (size[2] / size[0]).is_integer(), "scaled by a whole factor")
        lit, colours = picture_stats(b)
        check(lit > size[0] * size[1] // 2 and colours >= 8,
              f"the title screen is not blank ({lit} lit pixels, {colours} colours)")
        if shots:
            b.screenshot(os.path.join(shots, "title.png"))
        check(b.evaluate("FS.readFile('/save/Ping.pong', {encoding: 'utf8'})").find("forceTutorial=1") >= 0,
              "a fresh profile starts with the tutorial due")

        b.wait_for("EB.buffers.size > 0 && Array.from(EB.buffers.values()).every(x => x.decoded)", 20,
                   "every sound decoded")
        check(True, f"every sound and song decodes ({b.evaluate('EB.buffers.size')})")
        fetched = b.evaluate("performance.getEntriesByType('resource').map(e => e.name)")
        check(any("/audio/snd_blip." in u and u.endswith(".ogg") for u in fetched)
              and not any(u.endswith(".wav") for u in fetched), "the effects come in Ogg Vorbis, not WAV")
        check(b.evaluate("EB.audio.state === 'running' || Array.from(EB.voices.values()).every(v => v.waiting)"),
              "before the first press nothing sounds; a song waits for it")

        b.click(*room_to_page(b, *PLAY))
        b.wait_for("Module.room === 'tutorial'", 10, "the tutorial")
        check(True, "Play leads to the tutorial")
        b.wait_for("EB.audio.state === 'running' && Array.from(EB.voices.values()).some(v => v.loop && !v.waiting)",
                   5, "the song playing after the first press")
        check(True, "the first press starts the sound")
        check(b.evaluate("Module.earlyEffects || 0") >= 1, "the first press's own sound plays (started as the sound wakes)")
        if shots:
            time.sleep(0.5)
            b.screenshot(os.path.join(shots, "tutorial.png"))
        through_tutorial(b)
        check(True, "the tutorial's pages turn into play")
        b.wait_for("FS.readFile('/save/Ping.pong', {encoding: 'utf8'}).indexOf('forceTutorial=0') >= 0", 10,
                   "the settings written")
        # The write reaches IndexedDB once the storage sync is done.
        b.wait_for("!EB.syncing", 10, "the saves in the browser's storage")
        time.sleep(0.5)
        if shots:
            b.screenshot(os.path.join(shots, "game.png"))

        b.reload()
        wait_title(b)
        text = b.evaluate("FS.readFile('/save/Ping.pong', {encoding: 'utf8'})")
        check("forceTutorial=0" in text, "after the reload the settings are still written")
        x, y = room_to_page(b, *PLAY)
        b.swipe([(x - 60, y + 200), (x - 30, y + 200), (x, y + 200)])
        b.wait_for("Math.abs(EB.input.x - 48.5) < 1 && EB.input.y > 110", 5, "the finger steering the pointer")
        check(True, "a finger steers the pointer without pressing")
        check(b.evaluate("Module.room") == "title", "the swipe pressed nothing")
        b.tap(x, y)
        b.wait_for("Module.room === 'game'", 10, "the game straight from Play")
        check(True, "after the reload a tap on Play skips the tutorial")

        b.reload()
        wait_title(b)
        b.key("Enter", "Enter", 13)  # the focus shows on the first button, Play
        check(b.evaluate("Module.room") == "title", "the first key press only shows the focus")
        b.key("ArrowDown", "ArrowDown", 40)
        b.key("ArrowUp", "ArrowUp", 38)
        b.key("Enter", "Enter", 13)
        b.wait_for("Module.room === 'game'", 10, "the game from the keyboard")
        check(True, "the keys move the focus and press Play")
        time.sleep(0.5)
        x0 = b.evaluate("Module.pointer[0]")
        b.hold_key("ArrowLeft", "ArrowLeft", 37, 0.4)
        time.sleep(0.1)
        x1 = b.evaluate("Module.pointer[0]")
        check(x1 < x0 - 20, f"a held arrow steers the pointer ({x0:.1f} to {x1:.1f})")
        mx, my = room_to_page(b, 70, 140)
        b.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": mx, "y": my})
        b.wait_for("Math.abs(Module.pointer[0] - 70.5) < 1", 5, "the mouse taking over")
        check(True, "the mouse takes the pointer back")

        b.reload()
        wait_title(b)
        b.click(*room_to_page(b, *QUIT))
        b.wait_for("Module.ended === true", 5, "the game ending on Quit")
        steps = b.evaluate("Module.steps")
        time.sleep(0.3)
        check(b.evaluate("Module.steps") == steps and "Play again" in b.evaluate(
            "document.getElementById('message').textContent"), "Quit stops the game and the page says so")
        with b.loading():
            b.evaluate("document.querySelector('#message button').click()")
        wait_title(b)
        check(True, "the page's button starts the game again")
        errors = b.console_errors()
        check(not errors, "no errors on the page" + ("" if not errors else f": {errors}"))
    finally:
        b.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("site")
    ap.add_argument("--shots", help="save screenshots into this folder")
    a = ap.parse_args()
    if a.shots:
        os.makedirs(a.shots, exist_ok=True)
    try:
        with served(a.site) as base:
            run(base + "index.html", a.shots)
    except BrowserError as e:
        print("FAILED:", e, file=sys.stderr)
        return 1
    print("web end-to-end: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
