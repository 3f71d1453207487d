#!/usr/bin/env bash
# The long form of the fuzzing check, for the figures in docs/RELIABILITY.md: each target for
# INPUTS inputs (default 10 million) spread over JOBS parallel jobs, the targets at once, each
# stopped after SD_FUZZ_HOURS hours (default 6) if it has not finished.
#   scripts/reliability/fuzz_long.sh [INPUTS] [JOBS] [TARGET...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/fuzz_lib.sh"
inputs="${1:-10000000}"
jobs="${2:-4}"
shift $(($# > 2 ? 2 : $#))
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${FUZZ_TARGETS[@]}")
hours="${SD_FUZZ_HOURS:-6}"
fuzz_build "${targets[@]}"
logs="${SD_FUZZ_LOGS:-$(mktemp -d "${TMPDIR:-/tmp}/sd-fuzz-long-XXXXXX")}"
mkdir -p "$logs"
echo "fuzz long: $inputs inputs per target, $jobs jobs each, logs in $logs ($(nproc) cores, $(uname -m))"
pids=()
for target in "${targets[@]}"; do
  fuzz_run "$target" "$jobs" $(((inputs + jobs - 1) / jobs)) $((hours * 3600)) "$logs/$target" >"$logs/$target.summary" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed=1
  cat "$logs/${targets[$i]}.summary"
done
exit "$failed"
