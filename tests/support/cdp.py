"""A small client of the browser's DevTools protocol over --remote-debugging-pipe (JSON
messages ended by a zero byte on file descriptors 3 and 4), for Debian's headless Chromium.
"""
import base64
import contextlib
import fcntl
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

# The page's own little server (what scripts/web.sh serves the site with).
SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "apps", "web", "serve.py")


class BrowserError(RuntimeError):
    pass


@contextlib.contextmanager
def served(site):
    """The site on the page's own server at a free port, for the length of the block; gives its
    address (ending in a slash)."""
    server = subprocess.Popen([sys.executable, SERVE, site, "--port", "0"], stdout=subprocess.PIPE, text=True)
    try:
        yield server.stdout.readline().strip()
    finally:
        server.terminate()
        server.wait()


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise BrowserError("no chromium on the PATH")


class Browser:
    def __init__(self, width=600, height=1000):
        self.profile = tempfile.mkdtemp(prefix="eyebounce-chromium-")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        args = [
            find_chromium(),
            "--headless",
            "--disable-gpu",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--no-default-browser-check",
            f"--user-data-dir={self.profile}",
            f"--window-size={width},{height}",
            "--remote-debugging-pipe",
        ]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to start as root with its sandbox
        args.append("about:blank")

        def fds():
            # Out of the way first, so neither end is overwritten by the other's move.
            r = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 10)
            w = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 10)
            os.dup2(r, 3)
            os.dup2(w, 4)

        self.proc = subprocess.Popen(
            args,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.profile, "stderr.log"), "wb"),
            preexec_fn=fds,
            pass_fds=(3, 4),  # kept open past the dup2 above
        )
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._next = 0
        self._buffer = b""
        self.events = []
        self.session = None

    def close(self):
        try:
            self.send("Browser.close", session=False, wait=False)
        except OSError:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        for fd in (self._to_browser, self._from_browser):
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self):
        while b"\0" not in self._buffer:
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise BrowserError("the browser closed its pipe")
            self._buffer += chunk
        raw, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(raw)

    def send(self, method, params=None, session=True, wait=True):
        self._next += 1
        msg = {"id": self._next, "method": method, "params": params or {}}
        if session and self.session:
            msg["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(msg).encode() + b"\0")
        if not wait:
            return None
        while True:
            reply = self._read_message()
            if reply.get("id") == self._next:
                if "error" in reply:
                    raise BrowserError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            self.events.append(reply)

    def open_page(self):
        targets = self.send("Target.getTargets", session=False)["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.send(
            "Target.attachToTarget", {"targetId": page["targetId"], "flatten": True}, session=False
        )["sessionId"]
        self.targets = {self.session: page["targetId"]}
        self.send("Page.enable")
        self.send("Runtime.enable")

    def new_tab(self, url):
        """Opens another tab (which hides the one before it) and attaches to it; returns its
        session, which `use` switches between."""
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                            session=False)["sessionId"]
        self.targets[session] = target
        self.use(session)
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.navigate(url)
        return session

    def use(self, session):
        self.session = session

    def show(self, session):
        """Brings a tab to the front (which hides the others) and talks to it."""
        self.use(session)
        self.send("Page.bringToFront")

    def close_tab(self, session):
        self.send("Target.closeTarget", {"targetId": self.targets.pop(session)}, session=False)

    def on_new_document(self, script):
        """JavaScript run in the page before any of its own, from the next load on."""
        self.send("Page.addScriptToEvaluateOnNewDocument", {"source": script})

    def navigate(self, url):
        self.send("Page.navigate", {"url": url})

    def reload(self, timeout=30):
        """Reloads the page and returns once the new document has loaded, so that nothing read
        after it comes from the old one."""
        with self.loading(timeout):
            self.send("Page.reload", {"ignoreCache": True})

    @contextlib.contextmanager
    def loading(self, timeout=30):
        """For a block that makes the page load again (a reload, or a click on a button that
        reloads it): returns once the new document has loaded."""
        seen = len(self.events)
        yield
        end = time.monotonic() + timeout
        while not any(e.get("method") == "Page.loadEventFired" and e.get("sessionId") == self.session
                      for e in self.events[seen:]):
            left = end - time.monotonic()
            if b"\0" not in self._buffer and (left <= 0 or not select.select([self._from_browser], [], [], left)[0]):
                raise BrowserError("timed out waiting for the page to load again")
            self.events.append(self._read_message())

    def evaluate(self, expression):
        r = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True})
        if "exceptionDetails" in r:
            raise BrowserError(f"{expression}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def wait_for(self, expression, timeout, what):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.05)
        raise BrowserError(f"timed out waiting for {what} ({expression})")

    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.send(
                "Input.dispatchMouseEvent",
                {"type": kind, "x": x, "y": y, "button": "left", "buttons": 1 if kind == "mousePressed" else 0,
                 "clickCount": 1},
            )
            time.sleep(0.05)

    def key(self, code, key, vk):
        """A key pressed and let go, as the keyboard sends it."""
        for kind in ("keyDown", "keyUp"):
            self.send("Input.dispatchKeyEvent",
                      {"type": kind, "code": code, "key": key, "windowsVirtualKeyCode": vk})
            time.sleep(0.1)

    def hold_key(self, code, key, vk, seconds):
        self.send("Input.dispatchKeyEvent", {"type": "keyDown", "code": code, "key": key, "windowsVirtualKeyCode": vk})
        time.sleep(seconds)
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", "code": code, "key": key, "windowsVirtualKeyCode": vk})

    def tap(self, x, y):
        """A finger down and up again at once, in one place."""
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y, "id": 1}]})
        time.sleep(0.05)
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def swipe(self, points):
        """A finger down at the first point, along the others, and up."""
        self.send("Input.dispatchTouchEvent",
                  {"type": "touchStart", "touchPoints": [{"x": points[0][0], "y": points[0][1], "id": 1}]})
        for x, y in points[1:]:
            time.sleep(0.05)
            self.send("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": [{"x": x, "y": y, "id": 1}]})
        time.sleep(0.05)
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def console_errors(self):
        out = []
        for e in self.events:
            if e.get("method") == "Runtime.exceptionThrown":
                out.append(json.dumps(e["params"]["exceptionDetails"])[:500])
            if e.get("method") == "Runtime.consoleAPICalled" and e["params"]["type"] in ("error", "warning"):
                out.append(" ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"]))
        return out


def browser(url=None, before=None):
    """A browser with its page attached, which runs `before` ahead of the page's own scripts
    and opens `url`; closed again when any of that fails."""
    b = Browser()
    try:
        b.open_page()
        if before:
            b.on_new_document(before)
        if url:
            b.navigate(url)
    except BaseException:
        b.close()
        raise
    return b
