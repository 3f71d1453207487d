#!/usr/bin/env bash
# Builds the release preset and measures every figure of BENCHMARKS.md: the benchmark programs,
# the autoplay timing, the 1000-level memory run, the callgrind instruction counts and the
# performance guard's figures, into one JSON (bench/results.json by default), from which
# scripts/bench_tables.py --write BENCHMARKS.md writes the tables.
# Usage: scripts/bench.sh [out.json] [part...]
#   parts: contacts growth channel tween draw level memory load autoplay counts guard (default: all)
#   draw alone re-measures the window frame (e.g. after a change of the window's look):
#     scripts/bench.sh draw.json draw
#   BENCH_BASE=<commit> also builds that commit (in a temporary worktree) and measures the guard's
#   instruction counts, the load and the autoplay on it in the same run, as "base".
# The long parts that count instructions or memory (counts, guard, memory, growth) run beside the
# timed ones, so a whole run takes about as long as the longest part (BENCHMARKS.md says how long);
# the timed parts run one at a time. Every run goes to a fresh temporary data folder; the machine's
# load (/proc/loadavg) is kept beside each figure, since the machine may be shared.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$root/bench/results.json}")"
shift || true
parts=("$@")
[ ${#parts[@]} -eq 0 ] && parts=(contacts growth channel tween draw level memory load autoplay counts guard)
jobs="${BENCH_JOBS:-3}"
cd "$root"
started="$(date -u +%Y-%m-%dT%H:%M:%SZ)"
t0="$(date +%s)"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" >/dev/null
bin="$root/build/release"
work="$(mktemp -d)"
base_tree=""
cleanup() {
  [ -n "$base_tree" ] && git -C "$root" worktree remove --force "$base_tree" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

load() { cut -d' ' -f1-3 /proc/loadavg; }
want() { local p; for p in "${parts[@]}"; do [ "$p" = "$1" ] && return 0; done; return 1; }

# One Google Benchmark program into $work/<name>.bench.json, with the load before and after.
gbench() {
  local name="$1" program="$2"
  shift 2
  echo "bench.sh: $name" >&2
  local before after s
  before="$(load)"
  s="$(date +%s)"
  "$bin/bench/$program" --benchmark_out="$work/$name.bench.json" --benchmark_out_format=json "$@" >"$work/$name.log"
  after="$(load)"
  printf '{"load_before": "%s", "load_after": "%s", "seconds": %s}\n' "$before" "$after" "$(($(date +%s) - s))" >"$work/$name.load.json"
}

# Autoplay with the bot, by CPU time: simulated seconds (frames / 60) per CPU second.
autoplay() {
  local tag="$1" program="$2" levels="$3"
  echo "bench.sh: autoplay $levels ($tag)" >&2
  local before data
  before="$(load)"
  data="$(mktemp -d -p "$work")"
  /usr/bin/time -f '%U %S %M' -o "$work/$tag.time" \
    "$program" --headless --autoplay --levels "$levels" --data-dir "$data" --report "$work/$tag.report.json" 2>"$work/$tag.log"
  printf '{"levels": %s, "load_before": "%s", "load_after": "%s"}\n' "$levels" "$before" "$(load)" >"$work/$tag.load.json"
}

# Instruction counts of the contact pass per frame (each contender, layout and size), 3 at a time.
contact_counts() {
  : >"$work/counts.list"
  for layout in strip square clustered; do
    for size in 2000,64 10000,64 9000,1000; do
      for who in ours bullet bulletsap box2d; do echo "$who,$layout,$size,100" >>"$work/counts.list"; done
    done
  done
  count_one() {
    local frames="$1" file="$2"
    valgrind --tool=callgrind --callgrind-out-file="$file.out" --toggle-collect='*runFrames*' \
      "$3/bench/contacts_bench" --frames="$frames" >/dev/null 2>"$file.err"
    printf '%s %s\n' "$frames" "$(callgrind_annotate "$file.out" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')" >"$file.ir"
    rm -f "$file.out"
  }
  export -f count_one
  local n=0
  while read -r frames; do
    n=$((n + 1))
    echo "$frames $work/count$n $bin"
  done <"$work/counts.list" | xargs -P "${BENCH_COUNT_JOBS:-3}" -n 3 bash -c 'count_one "$0" "$1" "$2"'
  cat "$work"/count*.ir >"$work/counts.ir"
}

# The base commit, built beside this tree, for the side-by-side figures.
if [ -n "${BENCH_BASE:-}" ]; then
  base_tree="$work/base"
  echo "bench.sh: building the base $BENCH_BASE" >&2
  git -C "$root" worktree add --detach "$base_tree" "$BENCH_BASE" >/dev/null 2>&1
  (cd "$base_tree" && cmake --preset release >/dev/null && cmake --build --preset release -j "$jobs" >/dev/null)
  git -C "$base_tree" rev-parse --short HEAD >"$work/base.commit"
fi

# The untimed parts, beside the timed ones.
pids=()
if want counts; then
  (echo "bench.sh: callgrind counts" >&2; contact_counts) & pids+=($!)
fi
if want guard; then
  (echo "bench.sh: guard" >&2
   PERF_GUARD_OUT="$work/guard.json" "$root/scripts/perf_guard.sh" "$bin" >"$work/guard.log" 2>&1 || true
   if [ -n "$base_tree" ]; then
     PERF_GUARD_OUT="$work/guard_base.json" "$root/scripts/perf_guard.sh" "$base_tree/build/release" >"$work/guard_base.log" 2>&1 || true
   fi) & pids+=($!)
fi
if want memory; then
  (gbench memory1000 level_bench --benchmark_filter=BM_ThousandLevelsMemory
   gbench memory100 level_bench --benchmark_filter=BM_HundredLevelsMemory) & pids+=($!)
fi
if want growth; then
  gbench growth contacts_bench --growth --benchmark_min_time=0.1 '--benchmark_filter=statics:(1000|2000|5000|10000|20000|40000)/moving:64|statics:10000/moving:' &
  pids+=($!)
fi

# The timed parts, one at a time.
if want contacts; then
  gbench contacts contacts_bench --benchmark_min_time=0.2 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
fi
if want channel; then
  gbench channel channel_bench --benchmark_min_time=0.1 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
fi
if want tween; then
  gbench tween tween_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
fi
if want draw; then
  LP_NUM_THREADS=2 gbench draw draw_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
fi
if want level; then
  gbench level level_bench --benchmark_filter=BM_WholeLevel
fi
if want load; then
  gbench load load_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
  if [ -n "$base_tree" ]; then
    bin_now="$bin"
    bin="$base_tree/build/release"
    gbench load_base load_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
    bin="$bin_now"
  fi
fi
if want autoplay; then
  autoplay autoplay100 "$bin/src/swatch-dash" 100
  [ -n "$base_tree" ] && autoplay autoplay100_base "$base_tree/build/release/src/swatch-dash" 100
fi
for pid in "${pids[@]}"; do wait "$pid"; done

python3 - "$work" "$out" "$(git -C "$root" rev-parse --short HEAD)" "$started" "$(($(date +%s) - t0))" <<'PY'
import glob, json, os, subprocess, sys
work, out, commit, started, seconds = sys.argv[1:6]
def compiler():
    try:
        return subprocess.run(["g++", "--version"], capture_output=True, text=True).stdout.splitlines()[0]
    except Exception:
        return None
cpu = None
try:
    cpu = next(l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name"))
except Exception:
    pass
result = {"commit": commit, "started": started, "seconds": int(seconds),
          "machine": {"cores": os.cpu_count(), "usable_cores": len(os.sched_getaffinity(0)), "cpu": cpu, "uname": " ".join(os.uname()), "compiler": compiler()}}
base = os.path.join(work, "base.commit")
if os.path.exists(base):
    result["base_commit"] = open(base).read().strip()
for path in sorted(glob.glob(os.path.join(work, "*.bench.json"))):
    name = os.path.basename(path)[:-len(".bench.json")]
    with open(path) as f:
        data = json.load(f)
    with open(os.path.join(work, name + ".load.json")) as f:
        loadinfo = json.load(f)
    rows = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") not in ("median", "min"):
            continue
        key = b["name"]
        rows[key] = {k: v for k, v in b.items() if isinstance(v, (int, float)) and k not in ("family_index", "per_family_instance_index", "repetition_index", "threads", "repetitions")}
        rows[key]["time_unit"] = b.get("time_unit")
    result[name] = {"load": loadinfo, "context_load_avg": data["context"].get("load_avg"), "results": rows}
for tag in ("autoplay100", "autoplay100_base"):
    t = os.path.join(work, f"{tag}.time")
    if not os.path.exists(t):
        continue
    user, system, maxrss = open(t).read().split()[-3:]
    with open(os.path.join(work, f"{tag}.report.json")) as f:
        report = json.load(f)
    frames = sum(l["frames"] for l in report["levels"])
    cpu_s = float(user) + float(system)
    with open(os.path.join(work, f"{tag}.load.json")) as f:
        loadinfo = json.load(f)
    result[tag] = {"levels": loadinfo["levels"], "frames": frames, "cpu_seconds": cpu_s, "max_rss_kib": int(maxrss),
                   "realtime_x_by_cpu": frames / 60.0 / cpu_s if cpu_s else None, "hash": report["hash"], "load": loadinfo}
ir = os.path.join(work, "counts.ir")
if os.path.exists(ir):
    counts = {}
    for line in open(ir):
        parts = line.split()
        if len(parts) == 2:
            who, layout, statics, moving, frames = parts[0].split(",")
            counts[f"{who}/{layout}/{statics}/{moving}"] = int(parts[1]) / int(frames)
    result["contact_instructions_per_frame"] = counts
for tag in ("guard", "guard_base"):
    g = os.path.join(work, f"{tag}.json")
    if os.path.exists(g):
        result[tag] = json.load(open(g))
with open(out, "w") as f:
    json.dump(result, f, indent=1)
print(f"bench.sh: wrote {out} in {seconds} s", file=sys.stderr)
PY
