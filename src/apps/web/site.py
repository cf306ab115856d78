#!/usr/bin/env python3
"""Lays out the page's folder from what emscripten built: every file named for a hash of its
contents (so no cache can pair a new eyebounce.js with an old eyebounce.data), the sounds and
songs as files of their own that the page fetches behind the title (each effect also in Ogg
Vorbis, a tenth of its size, for the browsers that decode it: oggenc), the icons, the web app
manifest, the service worker that keeps the page playable offline, and a gzip copy beside each
file that compresses, for hosts that serve those.

    site.py BUILT_DIR SITE_DIR --html index.html --sw sw.js --assets ASSETS --icons ICONS
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

COMPRESS = (".html", ".js", ".wasm", ".data", ".wav", ".webmanifest", ".json")


def digest(data):
    return hashlib.sha256(data).hexdigest()[:12]


def put(site, name, data, hashed=True):
    """Writes `data` into the site as NAME.HASH.EXT (or NAME as it is); returns the name used."""
    if hashed:
        stem, ext = os.path.splitext(name)
        name = f"{stem}.{digest(data)}{ext}"
    path = os.path.join(site, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    if name.endswith(COMPRESS):
        packed = gzip.compress(data, 9, mtime=0)
        if len(packed) < len(data) * 0.95:
            with open(path + ".gz", "wb") as f:
                f.write(packed)
    return name


def vorbis(wav):
    """The effect in Ogg Vorbis, the same bytes from every build (a fixed stream serial), or
    None without oggenc."""
    if not shutil.which("oggenc"):
        return None
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "effect.ogg")
        subprocess.run(["oggenc", "--quiet", "--quality", "5", "--serial", "1", "--discard-comments",
                        "-o", out, wav], check=True)
        return read(out)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("built")
    ap.add_argument("site")
    ap.add_argument("--html", required=True)
    ap.add_argument("--sw", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--icons", required=True)
    a = ap.parse_args()
    shutil.rmtree(a.site, ignore_errors=True)
    os.makedirs(a.site)

    # What the first picture waits for.
    first = {}
    sizes = {}
    for kind in ("js", "wasm", "data"):
        data = read(os.path.join(a.built, "eyebounce." + kind))
        first[kind] = put(a.site, "eyebounce." + kind, data)
        sizes[kind] = len(data)
    # The sounds and songs, by their file in the assets (sounds.json's "file").
    audio, compressed = {}, {}
    for folder in ("sounds", "music"):
        for name in sorted(os.listdir(os.path.join(a.assets, folder))):
            path = os.path.join(a.assets, folder, name)
            audio[f"{folder}/{name}"] = put(a.site, f"audio/{name}", read(path))
            packed = vorbis(path) if name.endswith(".wav") else None
            if packed:
                compressed[f"{folder}/{name}"] = put(a.site, "audio/" + os.path.splitext(name)[0] + ".ogg", packed)
    if not compressed:
        print("site.py: no oggenc, so the effects are sent as they are (WAV)", file=sys.stderr)
    icons = {}
    for size in (32, 128, 256):
        icons[size] = put(a.site, f"icon-{size}.png", read(os.path.join(a.icons, f"{size}x{size}", "apps",
                                                                        "eyebounce.png")))
    manifest = {
        "name": "Eyebounce",
        "short_name": "Eyebounce",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "portrait",
        "background_color": "#000000",
        "theme_color": "#000000",
        "icons": [{"src": icons[s], "sizes": f"{s}x{s}", "type": "image/png"} for s in (128, 256)],
    }
    manifest_name = put(a.site, "manifest.webmanifest", json.dumps(manifest, indent=1).encode())

    site = {"files": first, "sizes": sizes, "audio": audio, "vorbis": compressed}
    html = read(a.html).decode()
    for key, value in {
        "/*SITE*/null": json.dumps(site, separators=(",", ":")),
        "ICON_32": icons[32],
        "ICON_256": icons[256],
        "MANIFEST": manifest_name,
    }.items():
        if key not in html:
            sys.exit(f"site.py: {a.html} has no {key}")
        html = html.replace(key, value)
    put(a.site, "index.html", html.encode(), hashed=False)

    # The service worker keeps what the title needs as it installs, the sounds as the page takes
    # them; its cache is named for the whole build, so a new build's worker fetches the new
    # files and drops the old ones.
    kept = ["./", "index.html", manifest_name, *first.values(), *icons.values()]
    sw = read(a.sw).decode()
    if "/*FILES*/null" not in sw:
        sys.exit(f"site.py: {a.sw} has no /*FILES*/null")
    sw = sw.replace("/*FILES*/null", json.dumps(kept)).replace("CACHE_NAME", "eyebounce-" + digest(html.encode()))
    put(a.site, "sw.js", sw.encode(), hashed=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
