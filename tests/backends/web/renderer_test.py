#!/usr/bin/env python3
"""Runs the renderer's test page (build-web/tests/renderer_test.html) in headless Chromium and
prints what it found; fails when any drawing check failed.

    renderer_test.py TESTS_DIR
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from cdp import BrowserError, browser, served  # noqa: E402


def main():
    b = None
    try:
        with served(sys.argv[1]) as base:
            b = browser(base + "renderer_test.html")
            b.wait_for("typeof Module !== 'undefined' && Module.testsDone === true", 30, "the renderer's checks")
            print(b.evaluate("Module.testReport"), end="")
            failures = b.evaluate("Module.testFailures")
            errors = b.console_errors()
            if errors:
                print("errors on the page:", errors)
            if failures or errors:
                print(f"web renderer: {failures} checks failed", file=sys.stderr)
                return 1
    except BrowserError as e:
        print("FAILED:", e, file=sys.stderr)
        return 1
    finally:
        if b:
            b.close()
    print("web renderer: every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
