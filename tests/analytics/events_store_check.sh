#!/usr/bin/env bash
# The events reach the store once each, whatever happens to it on the way: a local ClickHouse on
# 127.0.0.1 behind the nginx front (both started and stopped here), ten headless levels sent to
# it, the server stopped while they play and started again, then a short run that sends what was
# left. The store must hold every event of events.jsonl exactly once (by distinct id, and with
# FINAL), the run must play exactly as one without an endpoint, and the funnel report must draw
# from the store.
#   tests/analytics/events_store_check.sh GAME
set -euo pipefail
game="$(realpath "${1:?usage: events_store_check.sh GAME}")"
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
server=tools/analytics/local_server.sh
work="$(mktemp -d "${TMPDIR:-/tmp}/sd-events-XXXXXX")"
store="$work/store"
game_pid=""
cleanup() {
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null || true
  "$server" proxy-stop "$store" || true
  "$server" stop "$store" || true
  rm -rf "$work"
}
trap cleanup EXIT
q() { "$server" query "$store" "$1"; }

"$server" start "$store" >/dev/null
url="$("$server" proxy "$store")"
echo "store: clickhouse-server on 127.0.0.1:$(cat "$store/http_port"), nginx on $url"

run=(--headless --autoplay --levels 10 --data-dir "$work/data")
"$game" "${run[@]}" --analytics-url "$url" --report "$work/sent.json" >"$work/sent.log" 2>&1 &
game_pid=$!
# The first batch arrives within the run's first frames; then the server goes away mid-run.
for _ in $(seq 1 300); do
  [[ "$(q "SELECT count() FROM swatch_dash.events")" -gt 0 ]] && break
  sleep 0.05
done
kill -0 "$game_pid" 2>/dev/null || { echo "FAILED: the run ended before the server could be stopped in its middle"; exit 1; }
lines() { cat "$work/data"/events.jsonl* 2>/dev/null | grep -c . || true; }
at_stop="$(lines)"
"$server" stop "$store"
sleep 1
at_start="$(lines)"
"$server" start "$store" >/dev/null
echo "server stopped mid-run after ${at_stop} event lines and started again after ${at_start}"
wait "$game_pid" || { cat "$work/sent.log"; echo "FAILED: the run with an endpoint"; exit 1; }
game_pid=""
# What the run could not send before its end goes with the next start.
"$game" --headless --frames 1 --data-dir "$work/data" --analytics-url "$url" >"$work/rest.log" 2>&1 || {
  cat "$work/rest.log"; echo "FAILED: the short run"; exit 1; }

# The same run without an endpoint plays the same: the same report, byte for byte.
"$game" --headless --autoplay --levels 10 --data-dir "$work/local" --report "$work/local.json" >/dev/null 2>&1
cmp "$work/sent.json" "$work/local.json" || { echo "FAILED: sending changed the run"; exit 1; }
[[ ! -e "$work/local/events_cursor.json" ]] || { echo "FAILED: a run without an endpoint wrote a cursor"; exit 1; }

q "SELECT id FROM swatch_dash.events GROUP BY id ORDER BY id" >"$work/stored_ids"
python3 - "$work/data" "$work/stored_ids" "$(q "SELECT count() FROM swatch_dash.events FINAL")" \
  "$(q "SELECT count() FROM swatch_dash.events")" <<'PY'
import glob, json, sys
folder, stored_path, final_rows, raw_rows = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
lines = []
for path in sorted(glob.glob(folder + "/events.jsonl*")):
    lines += [json.loads(l) for l in open(path) if l.strip()]
ids = [l["id"] for l in lines]
stored = open(stored_path).read().split()
assert len(ids) == len(set(ids)), "an id repeats in events.jsonl"
assert sorted(ids) == stored, f"{len(set(ids) - set(stored))} event(s) missing, {len(set(stored) - set(ids))} unknown"
assert final_rows == len(ids), f"{final_rows} rows with FINAL for {len(ids)} events"
levels = {l["level"] for l in lines if l["event"] == "level_started"}
assert levels >= set(range(1, 11)), f"levels started: {sorted(levels)}"
print(f"store: every one of the {len(ids)} events once ({raw_rows} rows before the merge drops repeats)")
PY

tools/analytics/funnel --url "http://127.0.0.1:$(cat "$store/http_port")/" --out "$work/funnel" 2>/dev/null
python3 - "$work/funnel" <<'PY'
import json, os, sys
out = sys.argv[1]
funnel = json.load(open(os.path.join(out, "funnel.json")))
levels = {r["level"]: r for r in funnel["levels"]}
for level in range(1, 11):
    r = levels[level]
    assert r["started"] == 1 and r["failed"] + r["completed"] >= 1, r
for f in ("index.html", "funnel.png", "per_day.png", "funnel_table.md"):
    assert os.path.getsize(os.path.join(out, f)) > 100, f
won = sum(levels[l]["completed"] for l in range(1, 11))
print(f"funnel: levels 1-10 started once each, {won} completed, from the store")
PY
