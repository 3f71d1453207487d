#!/usr/bin/env bash
# The performance guard: instructions a frame (callgrind, independent of the machine's load) of the
# largest level's frames on recorded bot input and of a short autoplay with the bot, against the
# budgets in bench/perf_budget.json. Fails when a figure passes its budget by more than 10%.
# A change that makes the game slower on purpose raises the budget in the same commit, saying why.
# Usage: scripts/perf_guard.sh [build-dir]   (default build/release; it must hold bench/level_bench
#        and src/swatch-dash, built with benchmarks: cmake --preset release)
#        PERF_GUARD_OUT=file.json also writes the figures there (scripts/bench.sh keeps them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$(realpath "${1:-$root/build/release}")"
budget="$root/bench/perf_budget.json"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for program in bench/level_bench src/swatch-dash; do
  [ -x "$bin/$program" ] || { echo "perf_guard: no $bin/$program (build the release preset)" >&2; exit 2; }
done
levels="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["autoplay_levels"])' "$budget")"

total() { callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}'; }

# The largest level: only its frame steps are collected (the bench toggles collection per frame).
valgrind --tool=callgrind --callgrind-out-file="$work/level.out" --collect-atstart=no \
  "$bin/bench/level_bench" --benchmark_filter=BM_LevelFramesForCallgrind --benchmark_format=json \
  >"$work/level.json" 2>"$work/level.err" || { cat "$work/level.err" >&2; exit 2; }
# A short autoplay as the program runs it, start-up and level loads included.
valgrind --tool=callgrind --callgrind-out-file="$work/autoplay.out" \
  "$bin/src/swatch-dash" --headless --autoplay --levels "$levels" --data-dir "$work/data" --report "$work/report.json" \
  >"$work/autoplay.log" 2>&1 || { cat "$work/autoplay.log" >&2; exit 2; }

python3 - "$budget" "$work" "$(total "$work/level.out")" "$(total "$work/autoplay.out")" "${PERF_GUARD_OUT:-}" <<'PY'
import json, os, sys
budget_path, work, level_ir, autoplay_ir, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
budget = json.load(open(budget_path))
level_frames = json.load(open(os.path.join(work, "level.json")))["benchmarks"][0]["frames"]
report = json.load(open(os.path.join(work, "report.json")))
autoplay_frames = sum(l["frames"] for l in report["levels"])
figures = {"level_instructions_per_frame": level_ir / level_frames,
           "autoplay_instructions_per_frame": autoplay_ir / autoplay_frames}
failed = False
for name, value in figures.items():
    allowed = budget[name] * 1.10
    verdict = "ok" if value <= allowed else "OVER"
    failed = failed or value > allowed
    print(f"perf_guard: {name} {value:,.0f} (budget {budget[name]:,}, fails above {allowed:,.0f}) {verdict}")
print(f"perf_guard: level {int(level_frames)} frames, {level_ir:,} instructions; "
      f"autoplay {len(report['levels'])} levels, {autoplay_frames} frames, {autoplay_ir:,} instructions")
if out:
    with open(out, "w") as f:
        json.dump({"figures": figures, "budget": {k: budget[k] for k in figures}, "failed": failed,
                   "level": {"frames": level_frames, "instructions": level_ir},
                   "autoplay": {"levels": len(report["levels"]), "frames": autoplay_frames, "instructions": autoplay_ir}}, f, indent=1)
sys.exit(1 if failed else 0)
PY
