#!/usr/bin/env bash
# The CI form of the fuzzing check: builds the libFuzzer targets (clang-14, ASan + UBSan)
# and runs each for 200k inputs or 60 s, whichever comes first, from the seeds alone (a fresh
# working corpus). Exit 0 when none crashed, leaked or hung.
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
for target in "${FUZZ_TARGETS[@]}"; do
  fuzz_run "$target" 1 200000 "$seconds" "$logs/$target" "$logs/corpus-$target" || failed=1
done
[ "$failed" -eq 0 ] && rm -rf "$logs" && echo "fuzz short: every target clean"
exit "$failed"
