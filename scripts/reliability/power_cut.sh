#!/usr/bin/env bash
# Power cuts, after the model of SQLite's crash tests and of the ALICE study: the game's file
# operations on its data folder are recorded with strace during a real run (LEVELS levels of
# autoplay, the bot buying upgrades), then CUTS cut points are replayed into the states a power
# cut could leave and the game is started on each (scripts/reliability/power_cut.py). It fails on
# a failed start, an unreadable file not kept aside or a lost acknowledged save. The same log with
# the progress temporary's fsync removed must lose saves, or the test could not fail.
#   scripts/reliability/power_cut.sh [CUTS=1000] [SEED=1] [LEVELS=5]
# CUTS "every" cuts once after each operation of the run (CI's form: every kind of cut point, each
# state's dropped writes and undone renames drawn from SEED); a number draws that many at random.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/build_lib.sh"
cuts="${1:-1000}"
seed="${2:-1}"
levels="${3:-5}"
command -v strace >/dev/null || { echo "power cut: SKIPPED (no strace)"; exit 0; }
reliability_build swatch-dash
game="$BUILD/src/swatch-dash"
data="$(mktemp -d "${TMPDIR:-/tmp}/sd-power-cut-XXXXXX")"
log="$data.strace"
trap 'rm -rf "$data" "$log"' EXIT

strace -f -qq -y -xx -s 1048576 -o "$log" \
  -e trace=openat,write,pwrite64,fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat \
  "$game" --headless --autoplay --levels "$levels" --seed "$seed" --data-dir "$data" >/dev/null 2>&1
here="$(dirname "${BASH_SOURCE[0]}")"
python3 "$here/power_cut.py" "$log" "$data" "$game" "$cuts" "$seed"
# The test must be able to fail: without the temporary's fsync, saves are lost.
[[ "$cuts" == every ]] && unsafe_cuts=50 || unsafe_cuts=$(( cuts / 4 > 50 ? cuts / 4 : 50 ))
if python3 "$here/power_cut.py" "$log" "$data" "$game" "$unsafe_cuts" "$seed" --drop-file-fsync; then
  echo "power cut: FAILED: with the progress temporary's fsync removed no save was lost" >&2
  exit 1
fi
echo "power cut: OK"
