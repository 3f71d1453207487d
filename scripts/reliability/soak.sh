#!/usr/bin/env bash
# Soak: the autoplay bot plays LEVELS levels back to back in one process built with PRESET
# (default asan: AddressSanitizer + UndefinedBehaviorSanitizer, leak detection on, halting on the
# first report). Then the progress lines are checked: no sanitizer report, every level won or
# lost, each scene starting with the same live objects and tweens on every visit, and the heap at
# the start of each scene flat over the second half of the run (under 1 KiB of growth per level;
# judged from 200 levels on, as pools and high-water marks settle over the first hundred).
#   scripts/reliability/soak.sh [LEVELS=1000] [PRESET=asan]
# The data folder is a fresh one under $TMPDIR (default /tmp); the log is kept when a check fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
levels="${1:-1000}"
preset="${2:-asan}"
cd "$root"
if [ "${SD_NO_BUILD:-0}" != 1 ]; then
  out="$(mktemp)"
  if ! { cmake --preset "$preset" && cmake --build --preset "$preset" --target swatch-dash; } >"$out" 2>&1; then
    cat "$out" >&2
    echo "soak: building the $preset preset failed" >&2
    exit 1
  fi
  rm -f "$out"
fi

work="$(mktemp -d)"
log="$work/soak.log"
keep_log() { echo "soak: the run's log is kept in $log" >&2; }
start=$(date +%s)
status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "build/$preset/src/swatch-dash" --headless --autoplay --levels "$levels" --data-dir "$work/data" \
  --report "$work/report.json" 2>"$log" || status=$?
seconds=$(($(date +%s) - start))
if [ "$status" != 0 ]; then
  tail -n 30 "$log" >&2
  echo "soak: the run exited with $status after $seconds s" >&2
  keep_log
  exit 1
fi

if ! python3 - "$log" "$levels" "$seconds" <<'PY'; then
import re, sys
from collections import defaultdict

log_path, wanted, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
text = open(log_path, encoding="utf-8", errors="replace").read()
line = re.compile(r"^level (\d+) \(scene (\d+)\): (\w+) in (\d+) frames.*; at start (\d+) objects, "
                  r"(\d+) tweens, heap ([0-9.]+) MB$", re.M)
runs = [(int(l), int(s), r, int(o), int(t), float(h)) for l, s, r, f, o, t, h in line.findall(text)]
problems = []
reports = re.findall(r"ERROR: (?:Address|Leak)Sanitizer|runtime error:", text)
if reports:
    problems.append(f"{len(reports)} sanitizer reports")
if len(runs) != wanted:
    problems.append(f"{len(runs)} levels reported, {wanted} asked for")
results = defaultdict(int)
for run in runs:
    results[run[2]] += 1
if set(results) - {"win", "lose"}:
    problems.append(f"results: {dict(results)}")

# The same scene must start with the same objects and tweens on every visit.
starts = defaultdict(set)
for _, scene, _, objects, tweens, _ in runs:
    starts[scene].add((objects, tweens))
for scene, seen in sorted(starts.items()):
    if len(seen) > 1:
        problems.append(f"scene {scene} started with different counts: {sorted(seen)}")

# Heap at level start, per scene over the second half of the run (by then pools, caches and logs
# have reached their size; the first visit loads what later ones reuse); the worst scene counts.
visits = defaultdict(list)
for index, (_, scene, _, _, _, heap) in enumerate(runs):
    visits[scene].append((index, heap))
worst = None
for scene, seen in visits.items():
    later = [v for v in seen[1:] if v[0] >= len(runs) // 2]
    if len(later) >= 2:
        (first, low), (last, high) = later[0], later[-1]
        growth = (high - low) * 1024 / (last - first)
        if worst is None or growth > worst[0]:
            worst = (growth, scene, low, first, high, last)
if worst and len(runs) < 200:
    print(f"soak: heap not judged: {len(runs)} levels are too few to tell warm-up from growth (200 or more)")
elif worst:
    growth, scene, low, first, high, last = worst
    print(f"soak: heap at level start, scene {scene}: {low:.2f} MB (level {first + 1}) -> {high:.2f} MB "
          f"(level {last + 1}), {growth:.3f} KiB per level (the most of any scene)")
    if growth > 1.0:
        problems.append(f"heap grew {growth:.2f} KiB per level at the start of scene {scene}")
counts = ", ".join(f"scene {s}: {sorted(c)[0][0]} objects {sorted(c)[0][1]} tweens" for s, c in sorted(starts.items()))
print(f"soak: {len(runs)} levels in {seconds} s, {results['win']} won, {results['lose']} lost, "
      f"{len(reports)} sanitizer reports; starts: {counts}")
sys.stdout.flush()
for p in problems:
    print(f"soak: {p}", file=sys.stderr)
sys.exit(1 if problems else 0)
PY
  keep_log
  exit 1
fi
rm -rf "$work"
