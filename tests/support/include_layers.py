#!/usr/bin/env python3
"""The layers of the tree, kept by its includes.

Includes run downward only: the programs (src/apps/*, tools/sim) -> what watches whole runs
(src/runs, src/autopilot) -> the subsystems -> src/game -> src/engine; each program also
includes its own backend, and a backend includes the engine and itself only. Neither the engine
nor the game names SDL, OpenAL or the browser. Folders of one layer may include each other,
but never in a loop.

include_layers.py ROOT checks the tree at ROOT; include_layers.py --self-test checks that each
rule catches what it is for, on small trees of its own.
"""
import pathlib
import re
import sys
import tempfile

SUBSYSTEMS = ["startup", "level", "player", "enemies", "powerups", "screens", "effects"]
# The layer of each folder: a folder may include lower layers and its own.
LAYERS = {"engine": 0, "game": 1}
LAYERS.update({name: 2 for name in SUBSYSTEMS})
LAYERS.update({"runs": 3, "autopilot": 3})
LAYERS.update({"apps/desktop": 4, "apps/web": 4, "tools/sim": 4})
BACKENDS = ["backends/headless", "backends/desktop", "backends/web"]
# Each program and the backend it runs on.
PROGRAM_BACKEND = {"apps/desktop": "backends/desktop", "apps/web": "backends/web", "tools/sim": "backends/headless"}
# Folders of one layer that may include each other (loops aside); the rest stay apart.
SHARED_LAYERS = {2, 3}
# The platform libraries and who may name them.
PLATFORM = re.compile(r"^(SDL2?/|SDL[_.]|AL/|emscripten[/.])")
PLATFORM_USERS = {"backends/desktop", "backends/web", "apps/desktop", "apps/web"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def folder_of(path):
    """The folder an include path or a source path (relative to src/ or the root) names."""
    parts = pathlib.PurePosixPath(path).parts
    if parts and parts[0] == "src":
        parts = parts[1:]
    if len(parts) >= 3 and parts[0] in ("backends", "apps", "tools"):
        return parts[0] + "/" + parts[1]
    if len(parts) >= 2 and parts[0] in LAYERS:
        return parts[0]
    return None


def sources(root):
    for top in ("src", "tools/sim"):
        base = root / top
        if not base.is_dir():
            continue
        for f in sorted(base.rglob("*")):
            if f.suffix in (".h", ".hpp", ".cpp") and f.is_file():
                yield f.relative_to(root).as_posix()


def allowed(src, dst):
    if src == dst:
        return True
    if dst in BACKENDS:
        return PROGRAM_BACKEND.get(src) == dst
    if src in BACKENDS:
        return dst == "engine"
    a, b = LAYERS.get(src), LAYERS.get(dst)
    if a is None or b is None:
        return True
    return b < a or (a == b and a in SHARED_LAYERS)


def find_loops(edges):
    """The folders that include each other round a loop: strongly connected groups of two or more."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return groups


def check(root):
    root = pathlib.Path(root)
    faults = []
    edges = {}  # folder -> {folder: first file that makes the edge}
    for rel in sources(root):
        src = folder_of(rel)
        if src is None:
            continue
        text = (root / rel).read_text(encoding="utf-8", errors="replace")
        for quote, name in INCLUDE.findall(text):
            if PLATFORM.match(name):
                if src not in PLATFORM_USERS:
                    faults.append(f"{rel}: {src} includes the platform library {name}")
                continue
            if quote != '"':
                continue
            dst = folder_of(name)
            if dst is None or dst == src:
                continue
            edges.setdefault(src, {}).setdefault(dst, f"{rel} includes {name}")
            if not allowed(src, dst):
                faults.append(f"{rel}: {src} may not include {dst} ({name})")
    for group in find_loops({k: set(v) for k, v in edges.items()}):
        members = set(group)
        why = [
            edges[a][b]
            for a in group
            for b in sorted(edges.get(a, {}))
            if b in members
        ]
        faults.append("folders include each other in a loop: " + " -> ".join(group) + "\n    " + "\n    ".join(why))
    return faults


def self_test():
    # Each case: files of a small tree, and a word every fault message must show (None: clean).
    cases = [
        ({"src/player/ball.cpp": '#include "engine/world.h"\n#include "game/globals.h"'}, None),
        ({"src/backends/web/a.cpp": '#include "backends/desktop/sdl_window.h"'}, "backends/desktop"),
        ({"src/game/a.cpp": "#include <SDL.h>"}, "SDL.h"),
        ({"src/engine/a.cpp": "#include <AL/al.h>"}, "AL/al.h"),
        ({"src/level/a.cpp": '#include "backends/headless/headless.h"'}, "backends/headless"),
        ({"src/engine/a.cpp": '#include "game/globals.h"'}, "game"),
        ({"src/game/a.cpp": '#include "player/ball.h"'}, "player"),
        ({"src/player/a.cpp": '#include "runs/run_log.h"'}, "runs"),
        ({"src/autopilot/a.cpp": '#include "apps/desktop/frame_loop.h"'}, "apps/desktop"),
        ({"src/apps/web/a.cpp": '#include "apps/desktop/frame_loop.h"'}, "apps/desktop"),
        ({"src/apps/web/a.cpp": '#include "backends/desktop/sdl_window.h"'}, "backends/desktop"),
        (
            {
                "src/player/a.cpp": '#include "level/b.h"',
                "src/level/b.cpp": '#include "enemies/c.h"',
                "src/enemies/c.cpp": '#include "player/a.h"',
            },
            "loop",
        ),
        ({"src/apps/desktop/a.cpp": '#include <SDL.h>\n#include "backends/desktop/w.h"'}, None),
    ]
    bad = 0
    for files, word in cases:
        with tempfile.TemporaryDirectory() as tmp:
            for rel, text in files.items():
                path = pathlib.Path(tmp) / rel
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text + "\n")
            faults = check(tmp)
        ok = not faults if word is None else bool(faults) and all(word in f for f in faults)
        if not ok:
            bad += 1
            print(f"self-test: {sorted(files)} expected {word or 'no fault'}, got {faults}")
    return bad


def main(argv):
    if argv[1:] == ["--self-test"]:
        return 1 if self_test() else 0
    if len(argv) != 2:
        print("usage: include_layers.py ROOT | --self-test", file=sys.stderr)
        return 2
    faults = check(argv[1])
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
