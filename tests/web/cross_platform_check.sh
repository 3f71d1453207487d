#!/usr/bin/env bash
# The web build plays exactly as the native one: ten autoplay levels with the same seed give the
# same report, trace, data folder and state hash, byte for byte; and a trace recorded by either
# replays on the other to the recorder's report.
#   tests/web/cross_platform_check.sh NATIVE_BINARY NODE_FORM_JS
set -euo pipefail
native="${1:?usage: cross_platform_check.sh NATIVE_BINARY NODE_FORM_JS}"
wasm_js="${2:?usage: cross_platform_check.sh NATIVE_BINARY NODE_FORM_JS}"
[[ -x "$native" ]] || { echo "cross_platform_check: no native binary at $native"; exit 1; }
[[ -f "$wasm_js" ]] || { echo "cross_platform_check: no node form at $wasm_js"; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/sd-cross-XXXXXX")"
trap 'rm -rf "$work"' EXIT
# Runs a program with its output in a log, shown when it fails.
quiet() { "$@" >"$work/output.log" 2>&1 || { cat "$work/output.log"; return 1; }; }
wasm() { quiet node --no-experimental-fetch "$wasm_js" "$@"; }
native() { quiet "$native" "$@"; }
passed=0
failed=0
result() {
  if [[ "$1" == 0 ]]; then passed=$((passed + 1)); echo "ok: $2"; else failed=$((failed + 1)); echo "FAILED: $2"; fi
}

run=(--headless --autoplay --levels 10 --seed 7)
native "${run[@]}" --data-dir "$work/native/data" --report "$work/native/report.json" --record "$work/native/run.trace"
wasm "${run[@]}" --data-dir "$work/wasm/data" --report "$work/wasm/report.json" --record "$work/wasm/run.trace"
status=0
# The native game's folder lock is left out: a page is one process and takes none. Each folder
# has its own install id and each event its time, so the event lines are compared without them.
diff -r -x swatch-dash.lock -x event_ids.json -x events.jsonl "$work/native" "$work/wasm" || status=1
unstamped() { sed -E 's/,"id":"[0-9a-f]+-[0-9]+","time":[0-9]+//' "$1"; }
cmp <(unstamped "$work/native/data/events.jsonl") <(unstamped "$work/wasm/data/events.jsonl") || status=1
hash="$(grep -o '"hash": *"[^"]*"' "$work/native/report.json" || true)"
result "$status" "ten levels, seed 7: every file the same on both (report, trace, data folder; $hash)"

native --headless --replay "$work/wasm/run.trace" --data-dir "$work/on-native/data" --report "$work/on-native/report.json"
cmp "$work/wasm/report.json" "$work/on-native/report.json" && status=0 || status=1
result "$status" "the web build's trace replays natively to its report"

wasm --headless --replay "$work/native/run.trace" --data-dir "$work/on-wasm/data" --report "$work/on-wasm/report.json"
cmp "$work/native/report.json" "$work/on-wasm/report.json" && status=0 || status=1
result "$status" "the native trace replays in the web build to its report"

echo "$passed passed, $failed failed"
(( failed == 0 ))
