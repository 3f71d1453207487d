#!/usr/bin/env bash
# Corrupt files at start, end to end: the real game binary started on a progress file and a
# settings file that it cannot fully use. It must run (exit 0), keep each bad file aside byte for
# byte, go on with the readable keys and the defaults for the rest, and save a clean file.
#   scripts/reliability/corrupt_start.sh [FRAMES=120]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/build_lib.sh"
frames="${1:-120}"
reliability_build swatch-dash
game="$BUILD/src/swatch-dash"
data="$(mktemp -d "${TMPDIR:-/tmp}/sd-corrupt-start-XXXXXX")"
log="$data.log"
trap 'rm -rf "$data" "$log"' EXIT

fail() {
  echo "corrupt start: FAILED ($case): $*" >&2
  [ -f "$log" ] && sed 's/^/  game: /' "$log" >&2
  exit 1
}

# kept NAME BYTES: exactly one kept-aside copy of NAME, holding BYTES.
kept() {
  local copies
  mapfile -t copies < <(find "$data" -maxdepth 1 -name "$1.unreadable-*")
  [ "${#copies[@]}" -eq 1 ] || fail "expected one kept-aside copy of $1, found ${#copies[@]}"
  cmp -s "${copies[0]}" <(printf '%b' "$2") || fail "the kept-aside copy of $1 is not the file as it was"
}

# Each case: a progress file, a settings file, then what the saved files must hold afterwards.
run_case() {
  case=$1
  local progress=$2 settings=$3
  shift 3
  rm -rf "${data:?}"/*
  printf '%b' "$progress" >"$data/Persist Tolvera"
  printf '%b' "$settings" >"$data/settings.json"
  "$game" --headless --frames "$frames" --data-dir "$data" 2>"$log" || fail "exit $?"
  grep -q "\"$data/Persist Tolvera\" could not be read" "$log" || fail "no warning names the progress file"
  grep -q "\"$data/settings.json\" could not be read" "$log" || fail "no warning names the settings file"
  kept "Persist Tolvera" "$progress"
  kept "settings.json" "$settings"
  local expected
  for expected in "$@"; do
    grep -qF "$expected" "$data/Persist Tolvera" "$data/settings.json" || fail "the saved files lack $expected"
  done
  echo "corrupt start: $case: ran, kept both files aside, went on"
}

run_case "readable keys kept" \
  '\xEF\xBB\xBF{"CurrentLevel":4,"Money":"lots","Income":7.5,"SpeedLevel":1e99}' \
  '{"HapticMode":0,"4_LevelStart":"yes"}' \
  '"CurrentLevel":4,' '"Money":0.0,' '"Income":7.5,' '"SpeedLevel":1,' '"HapticMode":0'
run_case "all NUL" '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' '\0\0\0\0' '"CurrentLevel":1,' '"Income":5.0,'
run_case "truncated" '\xEF\xBB\xBF{"CurrentLevel":9,"Money":25' '{"HapticMode":1,"3_Lev' '"CurrentLevel":1,'
run_case "valid JSON and a NUL tail" '{"CurrentLevel":6}\0\0\0' '{"HapticMode":0}\0' '"CurrentLevel":1,'
echo "corrupt start: every check held"
