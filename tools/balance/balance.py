#!/usr/bin/env python3
"""The balance report of Swatch Dash: the autoplay bot of each skill plays the first N levels
with K seeds, and the results come out as balance.json, PNG charts, an HTML page and
levels_table.md (the table of docs/LEVELS.md).

    tools/balance/balance [--seeds K] [--levels N] [--out DIR] [--game PATH] [--jobs J]

A (skill, seed) pair is one player: it plays level 1, 2, ... N in order, one process a level
(`--level L --levels 1`), in its own temporary data folder, so its money and upgrades carry from
level to level and a lost level is still followed by the next one (each level is tried once).
The players run in parallel, one process per core. Level L of seed S runs with game seed
S * 1000 + L. The game is build/release/src/swatch-dash when it is built, else build/debug.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SKILLS = ["expert", "average", "novice"]
UPGRADES = ["power", "speed", "income"]
# Upgrade levels a player can reach: the shop's caps (PersistData's MaxBulletPowerLevel and
# MaxSpeedLevel; income has no cap, so its share is read against the speed cap).
UPGRADE_CAPS = {"power": 200, "speed": 20, "income": 20}


def default_game():
    for preset in ("release", "debug"):
        path = os.path.join(ROOT, "build", preset, "src", "swatch-dash")
        if os.access(path, os.X_OK):
            return path
    return None


def play(game, skill, seed, levels):
    """One player's levels, in order; a list of level entries (with skill and seed)."""
    folder = tempfile.mkdtemp(prefix=f"balance-{skill}-{seed}-")
    entries = []
    try:
        for level in range(1, levels + 1):
            report = os.path.join(folder, f"level_{level:02d}.json")
            command = [game, "--headless", "--autoplay", "--levels", "1", "--level", str(level), "--bot-skill", skill,
                       "--seed", str(seed * 1000 + level), "--data-dir", os.path.join(folder, "save"), "--report", report]
            run = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if run.returncode != 0 and not os.path.exists(report):
                raise RuntimeError(f"{' '.join(command)} failed ({run.returncode}):\n{run.stderr.strip()}")
            with open(report, encoding="utf-8") as f:
                entry = json.load(f)["levels"][0]
            entry.update({"skill": skill, "seed": seed})
            entries.append(entry)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return entries


def mean(values):
    return sum(values) / len(values) if values else 0.0


def summarise(runs, levels):
    summary = {}
    for skill in SKILLS:
        rows = []
        for level in range(1, levels + 1):
            here = [r for r in runs if r["skill"] == skill and r["level"] == level]
            if not here:
                continue
            rows.append({
                "level": level,
                "scene": here[0]["scene"],
                "runs": len(here),
                "winRate": mean([1.0 if r["result"] == "win" else 0.0 for r in here]),
                "seconds": mean([r["frames"] / 60.0 for r in here]),
                "moneyBefore": mean([r["moneyBefore"] for r in here]),
                "money": mean([r["money"] for r in here]),
                "bought": mean([r["bought"] for r in here]),
                "upgrades": {u: mean([r["upgrades"][u] for r in here]) for u in UPGRADES},
                "model": mean([r["model"] for r in here]),
                "modelMax": max(r["model"] for r in here),
                "stack": mean([r["stack"] for r in here]),
                "paintStack": mean([max(r["paintStacks"]) if r["paintStacks"] else 0 for r in here]),
                "multiplier": mean([r["multiplier"] for r in here if r["result"] == "win"]),
            })
        summary[skill] = rows
    return summary


COLOURS = {"expert": "#2b6cb0", "average": "#dd8a1e", "novice": "#c53030"}


def charts(summary, out):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import matplotlib.ticker

    def each(ax, key, label, scale=1.0):
        for skill in SKILLS:
            rows = summary[skill]
            ax.plot([r["level"] for r in rows], [r[key] * scale for r in rows], marker="o", ms=3, label=skill,
                    color=COLOURS[skill])
        ax.set_xlabel("level")
        ax.xaxis.set_major_locator(matplotlib.ticker.MaxNLocator(integer=True))
        ax.set_ylabel(label)
        ax.grid(alpha=0.3)
        ax.legend()

    files = []

    def save(fig, name):
        path = os.path.join(out, name)
        fig.tight_layout()
        fig.savefig(path, dpi=100)
        plt.close(fig)
        files.append(name)

    fig, ax = plt.subplots(figsize=(8, 4))
    each(ax, "winRate", "win rate (%)", 100.0)
    ax.set_ylim(-5, 105)
    ax.set_title("Win rate per level")
    save(fig, "win_rate.png")

    fig, axes = plt.subplots(1, 2, figsize=(12, 4))
    each(axes[0], "money", "money after the level")
    axes[0].set_title("Money")
    for skill in SKILLS:
        rows = summary[skill]
        for u, style in zip(UPGRADES, ["-", "--", ":"]):
            axes[1].plot([r["level"] for r in rows], [r["upgrades"][u] for r in rows], style, color=COLOURS[skill],
                         label=f"{skill} {u}")
    axes[1].set_xlabel("level")
    axes[1].xaxis.set_major_locator(matplotlib.ticker.MaxNLocator(integer=True))
    axes[1].set_ylabel("upgrade level")
    axes[1].set_title("Upgrade levels (power, speed, income)")
    axes[1].grid(alpha=0.3)
    axes[1].legend(fontsize=7, ncol=3)
    save(fig, "economy.png")

    fig, ax = plt.subplots(figsize=(8, 4))
    each(ax, "model", "brush model reached (mean, 0 = first)")
    for skill in SKILLS:
        rows = summary[skill]
        ax.plot([r["level"] for r in rows], [r["modelMax"] for r in rows], ":", color=COLOURS[skill])
    ax.set_ylim(-0.2, 5.4)
    ax.set_title("Brush model reached (dotted: the best seed)")
    save(fig, "brush.png")

    fig, ax = plt.subplots(figsize=(8, 4))
    each(ax, "seconds", "seconds of play")
    ax.set_title("Level duration")
    save(fig, "duration.png")
    return files


def html(summary, files, meta, out):
    head = "".join(f"<th>{s} win</th><th>{s} money</th><th>{s} upgrades</th><th>{s} brush</th><th>{s} s</th>" for s in SKILLS)
    rows = []
    levels = max(len(summary[s]) for s in SKILLS)
    for i in range(levels):
        cells = [f"<td>{summary[SKILLS[0]][i]['level']}</td>"]
        for s in SKILLS:
            r = summary[s][i]
            upgrades = "/".join(f"{r['upgrades'][u]:.1f}" for u in UPGRADES)
            cells.append(f"<td>{r['winRate'] * 100:.0f}%</td><td>{r['money']:.0f}</td><td>{upgrades}</td>"
                         f"<td>{r['model']:.1f} ({r['modelMax']})</td><td>{r['seconds']:.0f}</td>")
        rows.append("<tr>" + "".join(cells) + "</tr>")
    images = "".join(f'<p><img src="{f}" alt="{f}"></p>' for f in files)
    page = f"""<!doctype html>
<html><head><meta charset="utf-8"><title>Swatch Dash balance</title>
<style>body{{font-family:sans-serif;margin:2em}}table{{border-collapse:collapse;font-size:13px}}
td,th{{border:1px solid #ccc;padding:3px 6px;text-align:right}}th{{background:#eee}}</style></head>
<body><h1>Swatch Dash balance</h1>
<p>{meta['seeds']} seeds x {len(SKILLS)} skills x {meta['levels']} levels, {meta['seconds']:.1f} s on {meta['jobs']} processes.
Upgrades: power/speed/income levels after the level (mean). Brush: mean model reached (best seed).</p>
{images}
<table><tr><th>level</th>{head}</tr>
{''.join(rows)}
</table></body></html>
"""
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)


def markdown(summary, out):
    """The per-level table of docs/LEVELS.md, to paste there after a new run."""
    lines = ["| level | expert win | average win | novice win | expert model | average model (best) | novice model (best) "
             "| average money after | average power / speed / income | expert seconds |",
             "|---|---|---|---|---|---|---|---|---|---|"]
    for e, a, n in zip(summary["expert"], summary["average"], summary["novice"]):
        u = a["upgrades"]
        lines.append(f"| {e['level']} | {e['winRate'] * 100:.0f}% | {a['winRate'] * 100:.0f}% | {n['winRate'] * 100:.0f}% "
                     f"| {e['model']:.0f} | {a['model']:.1f} ({a['modelMax']}) | {n['model']:.1f} ({n['modelMax']}) "
                     f"| {a['money']:.0f} | {u['power']:.1f} / {u['speed']:.1f} / {u['income']:.1f} | {e['seconds']:.0f} |")
    with open(os.path.join(out, "levels_table.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def write_json(path, data):
    temp = path + ".tmp"
    with open(temp, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    os.replace(temp, path)


def main():
    parser = argparse.ArgumentParser(description="Bot players of three skills over the first levels.")
    parser.add_argument("--seeds", type=int, default=20, help="seeds per skill (default 20)")
    parser.add_argument("--levels", type=int, default=20, help="levels from level 1 (default 20)")
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "balance"), help="output folder (default build/balance)")
    parser.add_argument("--game", default=default_game(), help="the swatch-dash program")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="processes at once (default: every core)")
    parser.add_argument("--no-charts", action="store_true", help="balance.json only")
    args = parser.parse_args()
    if args.seeds < 1 or args.levels < 1 or args.jobs < 1:
        parser.error("--seeds, --levels and --jobs must be 1 or more")
    if not args.game or not os.access(args.game, os.X_OK):
        parser.error("no swatch-dash program: build it (cmake --preset release && cmake --build --preset release) or give --game")
    os.makedirs(args.out, exist_ok=True)

    players = [(skill, seed) for skill in SKILLS for seed in range(1, args.seeds + 1)]
    total = len(players)
    done = [0]
    lock = threading.Lock()
    start = time.monotonic()
    tty = sys.stderr.isatty()

    def progress():
        with lock:
            done[0] += 1
            line = f"balance: {done[0]}/{total} players ({done[0] * args.levels} level runs), {time.monotonic() - start:.1f} s"
            if tty:
                print("\r" + line, end="" if done[0] < total else "\n", file=sys.stderr, flush=True)
            elif done[0] == total or done[0] % max(1, total // 10) == 0:
                print(line, file=sys.stderr, flush=True)

    runs = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(play, args.game, skill, seed, args.levels) for skill, seed in players]
        try:
            for future in concurrent.futures.as_completed(futures):
                runs.extend(future.result())
                progress()
        except RuntimeError as e:
            for f in futures:
                f.cancel()
            print(f"balance: {e}", file=sys.stderr)
            return 1
    seconds = time.monotonic() - start
    runs.sort(key=lambda r: (SKILLS.index(r["skill"]), r["seed"], r["level"]))
    keep = ["skill", "seed", "level", "scene", "result", "frames", "moneyBefore", "money", "paintStacks", "stack",
            "model", "brush", "multiplier", "upgrades", "bought", "pickups"]
    meta = {"seeds": args.seeds, "levels": args.levels, "skills": SKILLS, "jobs": args.jobs, "seconds": round(seconds, 2),
            "game": os.path.relpath(args.game, ROOT)}
    summary = summarise(runs, args.levels)
    write_json(os.path.join(args.out, "balance.json"),
               dict(meta, runs=[{k: r[k] for k in keep} for r in runs], summary=summary))
    markdown(summary, args.out)
    if not args.no_charts:
        files = charts(summary, args.out)
        html(summary, files, meta, args.out)
    shown = os.path.relpath(args.out)
    shown = args.out if shown.startswith("..") else shown
    print(f"balance: {len(runs)} level runs in {seconds:.1f} s; {shown}/balance.json"
          + ("" if args.no_charts else ", index.html and the charts"), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
