#!/usr/bin/env bash
# The CI form of the fuzzing check: builds the libFuzzer targets (clang-14, ASan + UBSan)
# and runs each for 200k inputs or 60 s, whichever comes first, from the seeds alone (a fresh
# working corpus), as many targets side by side as the machine has cores (each on one core, so a
# target's share of inputs does not depend on the machine). Exit 0 when none crashed, leaked or hung.
#   scripts/reliability/fuzz_short.sh [SECONDS_EACH]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/fuzz_lib.sh"
seconds="${1:-60}"
fuzz_build "${FUZZ_TARGETS[@]}"
logs="$(mktemp -d "${TMPDIR:-/tmp}/sd-fuzz-short-XXXXXX")"
# The fuzzers' scratch files, gone with the run even when a fuzzer died before its own clean-up.
SD_FUZZ_TMP="$(mktemp -d "$FUZZ_TMP/sd-fuzz-short-XXXXXX")"
export SD_FUZZ_TMP
trap 'rm -rf "$SD_FUZZ_TMP"' EXIT
failed=0
lanes="$(nproc)"
pids=()
for target in "${FUZZ_TARGETS[@]}"; do
  fuzz_run "$target" 1 200000 "$seconds" "$logs/$target" "$logs/corpus-$target" &
  pids+=("$!")
  if [ "${#pids[@]}" -ge "$lanes" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ "$failed" -eq 0 ] && rm -rf "$logs" && echo "fuzz short: every target clean"
exit "$failed"
