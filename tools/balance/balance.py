#!/usr/bin/env python3
"""The balance report: many seeded runs played by the autopilot, headless and in parallel,
summed up in a Markdown report with pictures.

    python3 tools/balance/balance.py --seeds 100 --skills 1,0.5 --powerups all
    python3 tools/balance/balance.py --each-powerup --seeds 40 --steps 60000

Each seed and skill is one eyebounce-sim run of one game (from the title screen to its game
over, or until the step limit), on a fresh data folder. The report tells the level each run
reached, what ended it, the time spent per level and zone, the powerups caught by kind and
their effect on the level reached, and the currency each run paid. Its path is printed last.

With --each-powerup it measures each powerup's worth instead: the same seeds are played with
no powerup in the pool and with each one alone, and the report compares the levels reached.
"""

import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
POWERUPS = ["Plus", "Ghostballs", "Guard", "Fireball", "Magnet", "Slowmo", "Glue", "Bubble",
            "Boomerang", "Assist", "Bigger", "Reflect"]
ENDS = ["ball lost", "paddle shrunk", "stalled", "unfinished"]
STEPS_PER_SECOND = 60
STALL_STEPS = 30000  # a level that lasts over eight minutes of play: the run log's kStalledLevelSteps


def zone_of(level):
    """The zone a level belongs to: 1 from level 0, a new one every fifth level, 6 from 25."""
    return min(6, level // 5 + 1)


def play(sim, seed, skill, steps, powerups, start_level):
    """One game played by the autopilot; its run record."""
    with tempfile.TemporaryDirectory(prefix="eyebounce-balance-") as tmp:
        summary = Path(tmp) / "summary.json"
        cmd = [sim, "--autopilot", "--skill", str(skill), "--seed", str(seed), "--steps", str(steps),
               "--runs", "1", "--data-dir", str(Path(tmp) / "data"), "--summary", str(summary)]
        if powerups:
            cmd += ["--powerups", powerups]
        if start_level is not None:
            cmd += ["--start-level", str(start_level)]
        done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            raise RuntimeError(f"seed {seed} skill {skill}: eyebounce-sim exited {done.returncode}: "
                               f"{done.stderr.strip()[-400:]}")
        runs = json.loads(summary.read_text())["runs"]
    run = runs[0] if runs else {"level": -1, "end": "unfinished", "levelSteps": [], "caught": [0] * 12,
                                "dropped": [0] * 12, "currency": 0, "bosses": 0, "hurts": {}}
    run["seed"], run["skill"] = seed, skill
    return run


def progress(done, total, started):
    width = 30
    filled = int(width * done / total) if total else width
    elapsed = time.monotonic() - started
    eta = elapsed / done * (total - done) if done else 0
    sys.stderr.write(f"\r[{'#' * filled}{'.' * (width - filled)}] {done}/{total} runs, "
                     f"{elapsed:.0f} s, about {eta:.0f} s left ")
    sys.stderr.flush()


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def pct(n, total):
    return f"{100 * n / total:.0f} %" if total else "-"


def pictures(out, by_skill):
    """The report's pictures; their file names, by what they show."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    skills = sorted(by_skill, reverse=True)
    names = {}

    def save(fig, name):
        fig.tight_layout()
        fig.savefig(out / name, dpi=96)
        plt.close(fig)
        names[name.split(".")[0]] = name

    top = max((r["level"] for runs in by_skill.values() for r in runs), default=0)
    fig, ax = plt.subplots(figsize=(8, 4))
    bins = range(0, max(top, 1) + 2)
    ax.hist([[r["level"] for r in by_skill[s]] for s in skills], bins=bins, label=[f"skill {s}" for s in skills])
    ax.axvline(25, color="grey", linestyle="--", linewidth=1)
    ax.text(25.3, ax.get_ylim()[1] * 0.9, "first boss", color="grey")
    ax.set(xlabel="level reached", ylabel="runs", title="Level reached")
    ax.legend()
    save(fig, "levels.png")

    fig, ax = plt.subplots(figsize=(6, 3.5))
    bottom = [0] * len(skills)
    for end in ENDS:
        counts = [sum(r["end"] == end for r in by_skill[s]) for s in skills]
        ax.bar([f"skill {s}" for s in skills], counts, bottom=bottom, label=end)
        bottom = [b + c for b, c in zip(bottom, counts)]
    ax.set(ylabel="runs", title="What ended each run")
    ax.legend()
    save(fig, "ends.png")

    fig, (ax1, ax2) = plt.subplots(1, 2, figsize=(10, 3.8))
    for s in skills:
        per_level = level_seconds(by_skill[s])
        ax1.plot(range(len(per_level)), per_level, marker=".", label=f"skill {s}")
        zones = zone_seconds(by_skill[s])
        ax2.plot(range(1, 7), zones, marker="o", label=f"skill {s}")
    ax1.set(xlabel="level", ylabel="seconds (median of the runs that played it)", title="Time per level")
    ax2.set(xlabel="zone", ylabel="seconds (median of the runs that reached it)", title="Time per zone")
    ax1.legend()
    save(fig, "time.png")

    fig, (ax1, ax2) = plt.subplots(1, 2, figsize=(11, 4))
    width = 0.8 / len(skills)
    for i, s in enumerate(skills):
        runs = by_skill[s]
        caught = [sum(r["caught"][k] for r in runs) / len(runs) for k in range(12)]
        ax1.bar([k + i * width for k in range(12)], caught, width=width, label=f"skill {s}")
        effect = [level_with(runs, k) for k in range(12)]
        ax2.bar([k + i * width for k in range(12)], [e if e is not None else 0 for e in effect], width=width,
                label=f"skill {s}")
    for ax in (ax1, ax2):
        ax.set_xticks([k + 0.4 - width / 2 for k in range(12)], POWERUPS, rotation=60, ha="right")
    ax1.set(ylabel="caught per run", title="Powerups caught")
    ax2.set(ylabel="mean level of runs that caught it", title="Powerups and the level reached")
    ax1.legend()
    save(fig, "powerups.png")

    fig, ax = plt.subplots(figsize=(6, 3.5))
    ax.boxplot([[r["currency"] for r in by_skill[s]] for s in skills], labels=[f"skill {s}" for s in skills])
    ax.set(ylabel="currency paid", title="Currency per run")
    save(fig, "currency.png")
    return names


def level_seconds(runs):
    """Median seconds spent at each level, over the runs that finished that level."""
    top = max((len(r["levelSteps"]) for r in runs), default=0)
    out = []
    for level in range(top):
        done = [r["levelSteps"][level] for r in runs if len(r["levelSteps"]) > level + 1]
        out.append(statistics.median(done) / STEPS_PER_SECOND if done else float("nan"))
    return out


def zone_seconds(runs):
    out = []
    for zone in range(1, 7):
        spent = [sum(s for level, s in enumerate(r["levelSteps"]) if zone_of(level) == zone)
                 for r in runs if r["levelSteps"] and zone_of(len(r["levelSteps"]) - 1) >= zone]
        out.append(statistics.median(spent) / STEPS_PER_SECOND if spent else float("nan"))
    return out


def level_with(runs, kind):
    levels = [r["level"] for r in runs if r["caught"][kind] > 0]
    return statistics.mean(levels) if levels else None


def report(out, args, by_skill, names, seconds):
    lines = ["# Eyebounce balance report", "",
             f"{args.seeds} seeds from {args.first_seed} for each skill, played by the autopilot to the first game "
             f"over or {args.steps} steps ({args.steps / STEPS_PER_SECOND / 60:.0f} minutes of play); powerups: "
             f"{args.powerups or 'as saved (a fresh folder: Plus only)'}"
             + (f"; first run from level {args.start_level}" if args.start_level is not None else "")
             + f". Made in {seconds:.0f} s.", ""]
    rows = []
    for s in sorted(by_skill, reverse=True):
        runs = by_skill[s]
        levels = [r["level"] for r in runs]
        n = len(runs)
        rows.append([s, n, statistics.median(levels), max(levels), pct(sum(l >= 5 for l in levels), n),
                     pct(sum(l >= 15 for l in levels), n), pct(sum(l >= 25 for l in levels), n),
                     pct(sum(r["bosses"] > 0 for r in runs), n),
                     pct(sum(max(r["levelSteps"], default=0) >= STALL_STEPS for r in runs), n),
                     *[pct(sum(r["end"] == e for r in runs), n) for e in ENDS],
                     f"{statistics.mean(r['currency'] for r in runs):.1f}"])
    lines += ["## Headline", "",
              table(["skill", "runs", "median level", "best", "level 5+", "level 15+", "level 25+", "a boss killed",
                     "a level stalled", *ENDS, "currency a run"], rows), "",
              "*A level stalled*: a run that spent over eight minutes of play on one level (a ball caught in a "
              "loop that never reaches an eye). *Stalled*, as an end: still on such a level at the step limit. "
              "*Unfinished*: still playing at the step limit, its level moving on; such a run has paid "
              "nothing yet, which lowers the currency column.", ""]
    lines += ["## Level reached", "", f"![level reached]({names['levels']})", ""]
    lines += ["## What ended each run", "", f"![ends]({names['ends']})", ""]
    hurt_rows = []
    for s in sorted(by_skill, reverse=True):
        runs = by_skill[s]
        hurt_rows.append([s] + [f"{statistics.mean(r['hurts'].get(k, 0) for r in runs):.1f}"
                                for k in ("laser", "fireball", "iceball", "swirlie")])
    lines += ["Hits the paddle took, per run:", "",
              table(["skill", "laser", "fireball", "iceball", "swirlie"], hurt_rows), ""]
    lines += ["## Time per level and zone", "", f"![time]({names['time']})", ""]
    zone_rows = [[s] + [f"{v:.0f}" if v == v else "-" for v in zone_seconds(by_skill[s])]
                 for s in sorted(by_skill, reverse=True)]
    lines += ["Median seconds per zone:", "", table(["skill"] + [f"zone {z}" for z in range(1, 7)], zone_rows), ""]
    lines += ["## Powerups", "", f"![powerups]({names['powerups']})", ""]
    pu_rows = []
    for s in sorted(by_skill, reverse=True):
        runs = by_skill[s]
        for k, name in enumerate(POWERUPS):
            dropped = sum(r["dropped"][k] for r in runs)
            if not dropped:
                continue
            caught = sum(r["caught"][k] for r in runs)
            with_it = level_with(runs, k)
            without = [r["level"] for r in runs if r["caught"][k] == 0]
            pu_rows.append([s, name, dropped, caught, pct(caught, dropped),
                            f"{with_it:.1f}" if with_it is not None else "-",
                            f"{statistics.mean(without):.1f}" if without else "-"])
    lines += [table(["skill", "powerup", "dropped", "caught", "share", "mean level with", "mean level without"],
                    pu_rows) if pu_rows else "No powerup dropped.", ""]
    lines += ["## Currency per run", "", f"![currency]({names['currency']})", ""]
    (out / "report.md").write_text("\n".join(lines))
    (out / "runs.json").write_text(json.dumps([r for s in by_skill for r in by_skill[s]]))


def need_matplotlib():
    """Debian's python3-matplotlib; a Python of one's own (pyenv, a venv) may lack it, so go
    back to the system's Python then."""
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        system = "/usr/bin/python3"
        if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
            os.execv(system, [system] + sys.argv)
        sys.exit("balance: needs matplotlib (Debian: apt-get install python3-matplotlib)")


def report_each(out, args, results, seconds):
    """The levels reached with each powerup alone against none, on the same seeds."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    skills = sorted(next(iter(results.values())), reverse=True)
    base = {s: statistics.mean(r["level"] for r in results["none"][s]) for s in skills}
    rows, deltas = [], {s: [] for s in skills}
    for label in ["none"] + POWERUPS:
        for s in skills:
            runs = results[label][s]
            levels = [r["level"] for r in runs]
            mean = statistics.mean(levels)
            if label != "none":
                deltas[s].append(mean - base[s])
            caught = sum(sum(r["caught"]) for r in runs) / len(runs)
            rows.append([label, s, len(runs), statistics.median(levels), f"{mean:.1f}",
                         "-" if label == "none" else f"{mean - base[s]:+.1f}",
                         pct(sum(l >= 25 for l in levels), len(levels)), f"{caught:.1f}",
                         pct(sum(r["end"] not in ("unfinished", "stalled") for r in runs), len(runs))])
    fig, ax = plt.subplots(figsize=(9, 4))
    width = 0.8 / len(skills)
    for i, s in enumerate(skills):
        ax.bar([k + i * width for k in range(12)], deltas[s], width=width, label=f"skill {s}")
    ax.axhline(0, color="grey", linewidth=1)
    ax.set_xticks([k + 0.4 - width / 2 for k in range(12)], POWERUPS, rotation=60, ha="right")
    ax.set(ylabel="mean level, alone minus none", title="Each powerup alone against none, same seeds")
    ax.legend()
    fig.tight_layout()
    fig.savefig(out / "each_powerup.png", dpi=96)
    plt.close(fig)
    lines = ["# Eyebounce balance report: each powerup alone", "",
             f"{args.seeds} seeds from {args.first_seed} for each skill and each pool, played by the autopilot to the "
             f"first game over or {args.steps} steps; the pool holds no powerup, or one alone (owned and switched "
             f"on). Made in {seconds:.0f} s.", "",
             table(["pool", "skill", "runs", "median level", "mean level", "against none", "level 25+",
                    "caught a run", "ended"], rows), "",
             "![each powerup](each_powerup.png)", ""]
    (out / "report.md").write_text("\n".join(lines))
    (out / "runs.json").write_text(json.dumps(results))


def main():
    need_matplotlib()
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seeds", type=int, default=100, help="seeds for each skill (default 100)")
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--skills", default="1,0.5", help="comma-separated, 0 to 1 (default 1,0.5)")
    parser.add_argument("--powerups", default=None, help="all, none or indexes such as 0,3,11")
    parser.add_argument("--steps", type=int, default=150000, help="step limit of a run (default 150000)")
    parser.add_argument("--start-level", type=int, default=None, help="begin each run at this level")
    parser.add_argument("--each-powerup", action="store_true",
                        help="compare no powerup with each one alone on the same seeds (ignores --powerups)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--sim", default=str(ROOT / "build" / "eyebounce-sim"))
    parser.add_argument("--out", default=str(ROOT / "build" / "balance"))
    args = parser.parse_args()
    skills = [float(s) for s in args.skills.split(",")]
    if not Path(args.sim).exists():
        sys.exit(f"balance: no {args.sim}; build first (cmake --preset default && cmake --build --preset default)")
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)

    pools = ([("none", "none")] + [(name, str(k)) for k, name in enumerate(POWERUPS)] if args.each_powerup
             else [("as asked", args.powerups)])
    seeds = range(args.first_seed, args.first_seed + args.seeds)
    jobs = [(label, pool, seed, skill) for label, pool in pools for skill in skills for seed in seeds]
    results = {label: {s: [] for s in skills} for label, _ in pools}
    started = time.monotonic()
    progress(0, len(jobs), started)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as workers:
        futures = {workers.submit(play, args.sim, seed, skill, args.steps, pool, args.start_level): label
                   for label, pool, seed, skill in jobs}
        for i, f in enumerate(concurrent.futures.as_completed(futures), 1):
            run = f.result()
            results[futures[f]][run["skill"]].append(run)
            progress(i, len(jobs), started)
    sys.stderr.write("\n")
    for by_skill in results.values():
        for runs in by_skill.values():
            runs.sort(key=lambda r: r["seed"])
    if args.each_powerup:
        report_each(out, args, results, time.monotonic() - started)
    else:
        by_skill = results["as asked"]
        names = pictures(out, by_skill)
        report(out, args, by_skill, names, time.monotonic() - started)
    print(out / "report.md")


if __name__ == "__main__":
    main()
