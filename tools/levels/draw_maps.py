#!/usr/bin/env python3
"""Top-down maps of the planned levels, one PNG per level, to check a plan by eye before playing it.

    tools/levels/maps [--out DIR] [--level N ...]

Reads tools/levels/levels.txt through the generator's own parser (so a map shows exactly what
make_levels.py writes) and draws, with the run going up the page: the track and its walls, every
piece at its place (pickups and bottles in their colour, coins, plain and numbered obstacles with
their numbers, gate pairs with their amounts), the paint areas and the finish wall. Default
output: build/levels/maps/level_NN.png.
"""
import argparse
import os
import sys

import make_levels as plan

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TRACK_HALF_WIDTH = 5.0  # the ground segment is 10 wide
PAINT_HALF_WIDTH = 3.0  # the paintable surface is 6 wide


def draw(level, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.patches import Rectangle

    length = level.finish + 6
    # Sideways is drawn about 4 times as wide as forward, so a 10-wide track of 450 is readable.
    fig, ax = plt.subplots(figsize=(5.0, max(6.0, length / 22.0)))
    ax.add_patch(Rectangle((-TRACK_HALF_WIDTH, 0), 2 * TRACK_HALF_WIDTH, level.finish, color="#e8e4dc", zorder=0))
    for side in (-1, 1):
        ax.plot([side * 5.2, side * 5.2], [0, level.finish], color="#8a8275", lw=2, zorder=1)
    ax.plot([-TRACK_HALF_WIDTH, TRACK_HALF_WIDTH], [level.finish, level.finish], color="black", lw=3, zorder=5)
    ax.text(0, level.finish + 1.5, "FINISH", ha="center", va="bottom", fontsize=7, weight="bold")
    ax.plot([0], [0], marker="^", color="black", ms=8, zorder=6)

    for item in level.items:
        x, z = item.x, item.z
        if item.kind == "pickup":
            ax.plot([x], [z], "o", ms=4, color=plan.PALETTE[item.args["colour"]], mec="#333", mew=0.3, zorder=3)
        elif item.kind == "bottle":
            ax.add_patch(Rectangle((x - 0.6, z - 0.6), 1.2, 1.2, color=plan.PALETTE[item.args["colour"]], ec="#222",
                                   lw=0.6, zorder=3))
        elif item.kind == "money":
            ax.plot([x], [z], "o", ms=5, color="#f2c230", mec="#8a6a00", mew=0.5, zorder=3)
        elif item.kind == "block":
            ax.add_patch(Rectangle((x - 1, z - 0.5), 2, 1, color="#6b6b6b", zorder=4))
        elif item.kind == "number":
            ax.add_patch(Rectangle((x - 1, z - 0.6), 2, 1.2, color="#b83232", zorder=4))
            ax.text(x, z, str(item.args["value"]), ha="center", va="center", fontsize=7, color="white", weight="bold", zorder=5)
        elif item.kind == "gates":
            ax.plot([-TRACK_HALF_WIDTH, TRACK_HALF_WIDTH], [z, z], color="#3a6fd8", lw=1.6, zorder=2)
            for side, (skill, amount) in ((-2.5, item.args["left"]), (2.5, item.args["right"])):
                label = f"{'Rng' if skill == 'Range' else 'Fire'}{amount:+g}"
                ax.text(side, z + 0.8, label, ha="center", va="bottom", fontsize=7,
                        color="#1d7a2e" if amount > 0 else "#a31d1d", zorder=5)
        elif item.kind == "paint":
            ax.add_patch(Rectangle((-PAINT_HALF_WIDTH, z), 2 * PAINT_HALF_WIDTH, plan.PAINT_AREA_LENGTH, fc="#ffffff",
                                   ec="#9b59b6", hatch="///", lw=1, zorder=2))
            ax.text(0, z + plan.PAINT_AREA_LENGTH / 2, "PAINT", ha="center", va="center", fontsize=6, color="#6c3483",
                    zorder=5)
    ax.set_xlim(-6, 6)
    ax.set_ylim(-4, length)
    ax.set_xticks([-4, -2, 0, 2, 4])
    ax.set_yticks(range(0, int(level.finish) + 1, 25))
    ax.grid(axis="y", alpha=0.25, zorder=0)
    ax.tick_params(labelsize=7)
    ax.set_xlabel("x", fontsize=7)
    ax.set_ylabel("z (the run goes up)", fontsize=7)
    ax.set_title(f"{level.name} (finish z {level.finish:g})", fontsize=8)
    fig.tight_layout()
    temp = path + ".tmp.png"
    fig.savefig(temp, dpi=110)
    plt.close(fig)
    os.replace(temp, path)


def main():
    parser = argparse.ArgumentParser(description="Top-down PNG maps of the planned levels.")
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "levels", "maps"), help="output folder")
    parser.add_argument("--level", type=int, action="append", help="only this level (repeatable)")
    args = parser.parse_args()
    try:
        with open(plan.PLAN, encoding="utf-8") as f:
            levels = plan.parse_plan(f.read())
    except plan.PlanError as e:
        print(e, file=sys.stderr)
        return 1
    wanted = set(args.level or [])
    unknown = wanted - {level.number for level in levels}
    if unknown:
        print(f"maps: the plan has no level {', '.join(map(str, sorted(unknown)))}", file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    drawn = 0
    for level in levels:
        if wanted and level.number not in wanted:
            continue
        draw(level, os.path.join(args.out, f"level_{level.number:02d}.png"))
        drawn += 1
    print(f"maps: {drawn} level maps in {os.path.relpath(args.out)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
