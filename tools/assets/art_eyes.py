"""Eyes (shooters), bumper eyes, the boss eye and its satellites, and the two irises.

Every eye has three frames: 0 inactive (lid shut, while its ship flies in), 1 active,
2 struck. Tier colours: 0 green, 1 ember orange, 2 ice, 3 machine steel, 4 blood red.

A shut eye rides a hull of its own tier's colour, so its colour alone cannot set it apart: it
wears an ink rim all round and, for a shooter, a pale lid crossed by a dark lash curve, which
reads as a closed eye on every hull and background at 1x.
"""
from canvas import Canvas
from registry import sprite

# tier -> rim, rim shadow, lid, lid shadow, bright
TIERS = [
    ("e", "f", "m", "f", "m"),
    ("o", "t", "y", "t", "h"),
    ("i", "u", "a", "b", "a"),
    ("c", "s", "l", "s", "w"),
    ("r", "x", "q", "x", "q"),
]


def grid(rows, sub):
    c = Canvas(len(rows[0]), len(rows))
    c.grid(["".join(sub.get(ch, ch) for ch in r) for r in rows])
    return c


SHOOTER = {
    0: ["..kkk..", ".kLLDk.", "kLDDDDk", "kkDDDkk", "kSkkkSk", ".kSSSk.", "..kkk.."],
    1: ["..RRR..", ".RwwwR.", "RwwwwwR", "RwwwwwR", "RlwwwlR", ".RllwR.", "..RRR.."],
    2: ["..www..", ".wqqqw.", "wqwqwqw", "wqqwqqw", "wqwqwqw", ".wqqqw.", "..www.."],
}


def shooter(tier):
    rim, rims, lid, lids, bright = TIERS[tier]
    out = []
    for k in range(3):
        sub = {"R": rim, "D": lid, "L": bright if bright != lid else "w", "S": rim if k == 0 else lids}
        out.append(grid(SHOOTER[k], sub))
    return out


# Bumper eyes: a thick studded ring around a pupil whose shape tells what the eye releases.
CORES = {
    "plain": [".k.", "kkk", ".k."],
    "fire": [".o.", "oyo", ".r."],
    "ice": [".a.", "awa", ".a."],
    "laser": ["q.q", ".w.", "q.q"],
    "swirl": ["zz.", "z.z", ".zz"],
}


def bumper(rim, rims, light, core):
    frames = []
    base = ["..RRR..", ".RHHHR.", "RHSSSHR", "RHSSSHR", "RHSSSHR", ".RHHHR.", "..RRR.."]
    for k in range(3):
        if k == 0:
            sub = {"R": "k", "H": "c", "S": "d"}
        elif k == 1:
            sub = {"R": rims, "H": rim, "S": "w"}
        else:
            sub = {"R": "w", "H": light, "S": "w"}
        c = grid(base, sub)
        if k == 0:
            c.put(3, 3, "s")
        else:
            rows = CORES[core]
            if k == 2:
                rows = [r.replace("k", "x") for r in rows]
            c.grid(rows, 2, 2)
        c.put(2, 1, "w" if k else "l")  # a glint on the ring
        frames.append(c)
    return frames


BOSS = {
    0: ["...kkkkk...", "..kLLDDDk..", ".kLDDDDDDk.", "kLDDDDDDDDk", "kDDDDDDDDDk",
        "kkDDDDDDDkk", "kSkkDDDkkSk", "kSSSkkkSSSk", ".kSSSSSSSk.", "..kSSSSSk..", "...kkkkk..."],
    1: ["...RRRRR...", "..RwwwwwR..", ".RwwrwwwwR.", "RwwwwkwwrwR", "RwrwykywwwR",
        "RwwwykywwwR", "RwwwykywrwR", "RwwwwkwwwwR", ".RllwwwllR.", "..RlllllR..", "...RRRRR..."],
    2: ["...wwwww...", "..wqqqqqw..", ".wqwqqqwqw.", "wqqqwqwqqqw", "wqqqqwqqqqw",
        "wqqqwqwqqqw", "wqqwqqqwqqw", "wqqqqqqqqqw", ".wqqqqqqqw.", "..wqqqqqw..", "...wwwww..."],
}


def boss():
    shut = {"D": "v", "L": "l", "S": "p"}
    return [grid(BOSS[k], shut if k == 0 else {"R": "z", "D": "p", "L": "q", "S": "d"}) for k in range(3)]


def satellite():
    rows = [".RRR.", "RHHHR", "RHCHR", "RHHHR", ".RRR."]
    subs = [{"R": "k", "H": "s", "C": "c"}, {"R": "p", "H": "z", "C": "w"},
            {"R": "w", "H": "q", "C": "w"}]
    return [grid(rows, s) for s in subs]


def iris(ring, centre, glint, robot=False):
    frames = []
    for dx in (-1, 0, 1):
        c = Canvas(7, 7)
        cx, cy = 3 + dx, 4
        if robot:
            rows = ["xrx", "rhr", "xrx"]
        else:
            rows = [ring * 3, ring + centre + ring, "." + ring + "."]
        c.grid(rows, cx - 1, cy - 1)
        if not robot:
            c.put(cx - 1, cy - 1, glint)
        frames.append(c)
    return frames


def register():
    names = ["spr_eye", "spr_eye_1", "spr_eye_2", "spr_eye_3", "spr_eye_4"]
    for tier, name in enumerate(names):
        sprite(name, 7, 7, (3, 3), shooter(tier))
    bumpers = [("spr_bumper", 0, "plain"), ("spr_bumper_1", 1, "fire"), ("spr_bumper_2", 2, "ice"),
               ("spr_bumper_3", 3, "laser"), ("spr_bumper_4", 4, "swirl")]
    for name, tier, core in bumpers:
        rim, rims, _, _, bright = TIERS[tier]
        if core == "laser":
            rim, rims, bright = "v", "p", "l"
        sprite(name, 7, 7, (3, 3), bumper(rim, rims, bright, core))
    sprite("spr_eye_5", 11, 11, (5, 5), boss())
    sprite("spr_bumper_6", 5, 5, (2, 2), satellite())
    sprite("spr_iris", 7, 7, (3, 3), iris("u", "k", "a"))
    sprite("spr_iris_robot", 7, 7, (3, 3), iris("r", "h", "w", robot=True))
