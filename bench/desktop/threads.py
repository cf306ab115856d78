#!/usr/bin/env python3
"""Helpers of beside_peer.sh, with no packages beyond Python's own.

threads.py sample PID SECONDS
    CPU of each thread of PID over SECONDS (percent of one core) and its wake-ups a second
    (context switches), threads of one name pattern (llvmpipe-0, llvmpipe-1, ...) summed;
    one line "NAME PERCENT WAKEUPS" a thread group, then "total PERCENT WAKEUPS".
threads.py first-picture START_NS [TIMEOUT_S]
    Polls the X screen ($DISPLAY) until a band across its middle shows anything but black;
    prints the milliseconds from START_NS (wall clock, ns) to then.
"""
import ctypes
import os
import re
import sys
import time

TICKS = os.sysconf("SC_CLK_TCK")


def threads(pid):
    out = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/stat") as f:
                stat = f.read()
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                status = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1 : stat.rindex(")")]
        try:  # nanoseconds on a core, finer than the clock ticks of stat
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                ticks = int(f.read().split()[0]) * TICKS / 1e9
        except OSError:
            fields = stat[stat.rindex(")") + 2 :].split()
            ticks = int(fields[11]) + int(fields[12])
        switches = sum(int(m) for m in re.findall(r"ctxt_switches:\s+(\d+)", status))
        out[tid] = (name, ticks, switches)
    return out


def names(snapshot):
    """A name for each thread: numbered pools (llvmpipe-0, -1, ...) as one; the threads that
    kept the program's own name, but for the first, as one "unnamed" (their order of creation
    varies from run to run, so a rank would not tell the same thread each time); the rest each
    by its name and, among threads of the same name, its rank in order of creation."""
    out, seen = {}, {}
    tids = sorted(snapshot, key=int)
    program = snapshot[tids[0]][0] if tids else None
    for tid in tids:
        name = snapshot[tid][0]
        if name == program and tid != tids[0]:
            out[tid] = "unnamed"
            continue
        if re.search(r"[-_:]\d+$", name):
            out[tid] = re.sub(r"[-_:]\d+$", "-*", name)
            continue
        k = seen.get(name, 0)
        seen[name] = k + 1
        out[tid] = name if k == 0 else f"{name}#{k}"
    return out


def sample(pid, seconds):
    a, t0 = threads(pid), time.monotonic()
    time.sleep(seconds)
    b, t1 = threads(pid), time.monotonic()
    span = t1 - t0
    groups = {}
    label = names(b)
    for tid, (name, ticks, sw) in b.items():
        ticks0, sw0 = (a[tid][1], a[tid][2]) if tid in a else (0, 0)
        g = groups.setdefault(label[tid], [0.0, 0.0])
        g[0] += 100.0 * (ticks - ticks0) / TICKS / span
        g[1] += (sw - sw0) / span
    total = [sum(g[0] for g in groups.values()), sum(g[1] for g in groups.values())]
    for name, (cpu, wake) in sorted(groups.items(), key=lambda kv: -kv[1][0]):
        if cpu >= 0.005 or wake >= 0.5:
            print(f"{name} {cpu:.2f} {wake:.0f}")
    print(f"total {total[0]:.2f} {total[1]:.0f}")


def first_picture(start_ns, timeout):
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XGetImage.restype = ctypes.c_void_p
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    for fn in ("XDisplayWidth", "XDisplayHeight"):
        getattr(x, fn).argtypes = [ctypes.c_void_p, ctypes.c_int]
    d = x.XOpenDisplay(None)
    if not d:
        sys.exit("no X display")
    root = x.XDefaultRootWindow(d)
    w, h = x.XDisplayWidth(d, 0), x.XDisplayHeight(d, 0)
    band = 64

    class XImage(ctypes.Structure):  # the leading fields of Xlib's XImage
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                    ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]

    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        p = x.XGetImage(d, root, 0, (h - band) // 2, w, band, 0xFFFFFFFF, 2)  # ZPixmap
        if p:
            img = XImage.from_address(p)
            data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
            x.XFree(ctypes.c_void_p(img.data))
            x.XFree(ctypes.c_void_p(p))
            if data.strip(b"\0"):
                print(f"{(time.time_ns() - start_ns) / 1e6:.0f}")
                return
        time.sleep(0.002)
    print("none")


if __name__ == "__main__":
    if sys.argv[1] == "sample":
        sample(int(sys.argv[2]), float(sys.argv[3]))
    elif sys.argv[1] == "first-picture":
        first_picture(int(sys.argv[2]), float(sys.argv[3]) if len(sys.argv) > 3 else 10)
