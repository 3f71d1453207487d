# shellcheck shell=bash
# Shared by fuzz_short.sh and fuzz_long.sh (sourced, not run): builds the libFuzzer targets in the
# sanitizer build (preset "asan", in build/asan, or SD_FUZZ_BUILD), whose sanitized libraries the
# asan tests share, and runs one, summing its jobs' inputs.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
FUZZ_TARGETS=(persist_load settings_load scene_load start_play trace_read layers_tuning)
FUZZ_BUILD="${SD_FUZZ_BUILD:-$ROOT/build/asan}"
# Fuzzers that write files do it on tmpfs when there is one: fsync there costs nothing.
FUZZ_TMP="${SD_FUZZ_TMP:-$( [ -d /dev/shm ] && [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")}"
export SD_FUZZ_TMP="$FUZZ_TMP"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

# fuzz_build [TARGET...]: the named targets (default all); SD_FUZZ_NO_BUILD=1 skips it.
fuzz_build() {
  [ "${SD_FUZZ_NO_BUILD:-0}" = 1 ] && return 0
  local targets=("$@")
  [ ${#targets[@]} -eq 0 ] && targets=("${FUZZ_TARGETS[@]}")
  if ! command -v clang++-14 >/dev/null; then
    echo "fuzz: clang++-14 is not installed (scripts/install-deps.sh installs it)" >&2
    return 1
  fi
  local out
  out="$(mktemp)"
  # The asan preset's settings (in any folder), so the sanitized tests reuse these objects.
  if (cd "$ROOT" && cmake --preset asan -B "$FUZZ_BUILD") >"$out" 2>&1 &&
     cmake --build "$FUZZ_BUILD" -j"${SD_JOBS:-$(nproc)}" --target "${targets[@]/%/_fuzzer}" >>"$out" 2>&1; then
    rm -f "$out"
    return 0
  fi
  cat "$out" >&2
  rm -f "$out"
  echo "fuzz: building ${targets[*]} in $FUZZ_BUILD failed" >&2
  return 1
}

# fuzz_run TARGET JOBS RUNS_PER_JOB MAX_SECONDS LOGDIR [WORK_CORPUS]: prints "TARGET inputs=N
# seconds=S findings=F" and fails when a job crashed, leaked or hung (the input is kept in
# LOGDIR). New inputs go to WORK_CORPUS (default: one kept on $FUZZ_TMP from run to run).
fuzz_run() {
  local target=$1 jobs=$2 runs=$3 seconds=$4 logs=$5
  local work="${6:-$FUZZ_TMP/sd-fuzz-corpus-$target}"
  mkdir -p "$logs" "$work"
  local started=$SECONDS status=0
  (cd "$logs" && "$FUZZ_BUILD/fuzz/${target}_fuzzer" -jobs="$jobs" -workers="$jobs" -runs="$runs" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -dict="$ROOT/fuzz/${target}.dict" -artifact_prefix="$logs/" "$work" "$ROOT/fuzz/corpus/$target" \
      >"$logs/$target.out" 2>&1) || status=$?
  local inputs
  inputs=$(cat "$logs"/fuzz-*.log 2>/dev/null | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s+=$1} END {print s+0}')
  local findings
  findings=$(find "$logs" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  echo "$target inputs=$inputs seconds=$((SECONDS - started)) jobs=$jobs findings=$findings"
  if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
    echo "fuzz: $target FAILED (exit $status); logs and inputs in $logs" >&2
    return 1
  fi
}
