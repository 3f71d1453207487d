#!/usr/bin/env bash
# Builds the release preset and runs every benchmark, the callgrind instruction counts and the
# autoplay timings, writing one JSON of all figures (BENCHMARKS.md's tables come from it).
# Usage: scripts/bench.sh [out.json] [part...]
#   parts: contacts growth channel tween draw level memory load autoplay counts (default: all)
#   draw alone re-measures the window frame (e.g. after a change of the window's look):
#     scripts/bench.sh draw.json draw
# Every run goes to a fresh temporary data folder; the machine's load (uptime) is kept beside
# each figure, since the machine may be shared.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-bench-results.json}")"
shift || true
parts=("$@")
[ ${#parts[@]} -eq 0 ] && parts=(contacts growth channel tween draw level memory load autoplay counts)
jobs="${BENCH_JOBS:-6}"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" >/dev/null
bin="$root/build/release"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

load() { cut -d' ' -f1-3 /proc/loadavg; }
want() { local p; for p in "${parts[@]}"; do [ "$p" = "$1" ] && return 0; done; return 1; }

# One Google Benchmark program into $work/<name>.json, with the load before and after.
gbench() {
  local name="$1" program="$2"
  shift 2
  echo "bench.sh: $name" >&2
  local before after
  before="$(load)"
  "$bin/bench/$program" --benchmark_out="$work/$name.bench.json" --benchmark_out_format=json "$@" >"$work/$name.log"
  after="$(load)"
  printf '{"load_before": "%s", "load_after": "%s"}\n' "$before" "$after" >"$work/$name.load.json"
}

if want contacts; then
  gbench contacts contacts_bench --benchmark_min_time=0.2 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
fi
if want growth; then
  gbench growth contacts_bench --growth --benchmark_min_time=0.1 '--benchmark_filter=statics:(1000|2000|5000|10000|20000|40000)/moving:64|statics:10000/moving:'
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
if want memory; then
  gbench memory100 level_bench --benchmark_filter=BM_HundredLevelsMemory
  gbench memory1000 level_bench --benchmark_filter=BM_ThousandLevelsMemory
fi
if want load; then
  gbench load load_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
fi

# Autoplay with the bot, by CPU time: simulated seconds (frames / 60) per CPU second.
if want autoplay; then
  for levels in 100 1000; do
    echo "bench.sh: autoplay $levels" >&2
    before="$(load)"
    data="$(mktemp -d -p "$work")"
    /usr/bin/time -f '%U %S %M' -o "$work/autoplay$levels.time" \
      "$bin/src/swatch-dash" --headless --autoplay --levels "$levels" --data-dir "$data" --report "$work/autoplay$levels.report.json" \
      2>"$work/autoplay$levels.log"
    printf '{"levels": %s, "load_before": "%s", "load_after": "%s"}\n' "$levels" "$before" "$(load)" >"$work/autoplay$levels.load.json"
  done
fi

# Instruction counts under callgrind: the contact pass per frame (each contender, layout and size)
# and the whole level per frame.
if want counts; then
  echo "bench.sh: callgrind counts" >&2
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
  }
  export -f count_one
  n=0
  while read -r frames; do
    n=$((n + 1))
    echo "$frames $work/count$n $bin"
  done <"$work/counts.list" | xargs -P "${BENCH_COUNT_JOBS:-3}" -n 3 bash -c 'count_one "$0" "$1" "$2"'
  cat "$work"/count*.ir >"$work/counts.ir"
  valgrind --tool=callgrind --callgrind-out-file="$work/level.out" --collect-atstart=no \
    "$bin/bench/level_bench" --benchmark_filter=BM_LevelFramesForCallgrind --benchmark_format=json >"$work/levelcount.json" 2>/dev/null
  callgrind_annotate "$work/level.out" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}' >"$work/level.ir"
fi

python3 - "$work" "$out" "$(git -C "$root" rev-parse --short HEAD)" <<'PY'
import glob, json, os, sys
work, out, commit = sys.argv[1:4]
result = {"commit": commit, "machine": {"cores": os.cpu_count(), "uname": " ".join(os.uname())}}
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
for levels in (100, 1000):
    t = os.path.join(work, f"autoplay{levels}.time")
    if not os.path.exists(t):
        continue
    user, system, maxrss = open(t).read().split()[-3:]
    with open(os.path.join(work, f"autoplay{levels}.report.json")) as f:
        report = json.load(f)
    frames = sum(l["frames"] for l in report["levels"])
    cpu = float(user) + float(system)
    with open(os.path.join(work, f"autoplay{levels}.load.json")) as f:
        loadinfo = json.load(f)
    result[f"autoplay{levels}"] = {"levels": levels, "frames": frames, "cpu_seconds": cpu, "max_rss_kib": int(maxrss),
                                   "realtime_x_by_cpu": frames / 60.0 / cpu if cpu else None, "hash": report["hash"], "load": loadinfo}
ir = os.path.join(work, "counts.ir")
if os.path.exists(ir):
    counts = {}
    for line in open(ir):
        parts = line.split()
        if len(parts) == 2:
            who, layout, statics, moving, frames = parts[0].split(",")
            counts[f"{who}/{layout}/{statics}/{moving}"] = int(parts[1]) / int(frames)
    result["contact_instructions_per_frame"] = counts
    lvl = open(os.path.join(work, "level.ir")).read().strip()
    try:
        frames = json.load(open(os.path.join(work, "levelcount.json")))["benchmarks"][0].get("frames")
    except Exception:
        frames = None
    result["level_instructions"] = {"total": int(lvl) if lvl else None, "frames": frames}
with open(out, "w") as f:
    json.dump(result, f, indent=1)
print(f"bench.sh: wrote {out}", file=sys.stderr)
PY
