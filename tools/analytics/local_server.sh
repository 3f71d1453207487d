#!/usr/bin/env bash
# A local events store for development and tests: Debian's clickhouse-server on 127.0.0.1, with
# its config, users, data and logs all in DIR (never the system's service or its folders).
#   tools/analytics/local_server.sh start DIR   start (or start again over DIR's data); prints
#                                                the game's endpoint URL
#   tools/analytics/local_server.sh stop DIR    stop it (the data stays in DIR)
#   tools/analytics/local_server.sh url DIR     the game's endpoint URL
#   tools/analytics/local_server.sh query DIR SQL   run SQL as the reading user, TSV out
#   tools/analytics/local_server.sh proxy DIR   start nginx before it (nginx.conf.in) on a port of
#                                                its own; prints the public endpoint URL
#   tools/analytics/local_server.sh proxy-stop DIR
# The ports are picked free at the first start and kept in DIR, so a restart keeps the URL.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
usage() { echo "usage: local_server.sh start|stop|url|proxy|proxy-stop DIR, or query DIR SQL" >&2; exit 2; }
[[ $# -ge 2 ]] || usage
command="$1"
dir="$(mkdir -p "$2" && cd "$2" && pwd)"

# Both live in /usr/sbin, which a user's PATH may lack.
clickhouse_server="$(command -v clickhouse-server || echo /usr/sbin/clickhouse-server)"
nginx="$(command -v nginx || echo /usr/sbin/nginx)"
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
http_port() { cat "$dir/http_port"; }
base() { echo "http://127.0.0.1:$(http_port)/"; }
# The URL the game posts to: the public user and the one INSERT the store takes from it.
url() { echo "$(base)?user=game&password=swatch-dash-public&query=INSERT%20INTO%20swatch_dash.events%20FORMAT%20JSONEachRow"; }
# SQL through the HTTP interface as the reading user; fails on an error answer.
query() { curl -sS --fail-with-body --max-time 30 "$(base)?user=analyst" --data-binary "$1"; }
running() { [[ -f "$dir/server.pid" ]] && kill -0 "$(cat "$dir/server.pid")" 2>/dev/null; }

start() {
  if running; then url; return; fi
  [[ -f "$dir/http_port" ]] || free_port >"$dir/http_port"
  [[ -f "$dir/tcp_port" ]] || free_port >"$dir/tcp_port"
  mkdir -p "$dir/log" "$dir/data" "$dir/tmp" "$dir/user_files" "$dir/format_schemas"
  sed -e "s|@DIR@|$dir|g" -e "s|@HTTP_PORT@|$(http_port)|g" -e "s|@TCP_PORT@|$(cat "$dir/tcp_port")|g" \
    "$here/config.xml.in" >"$dir/config.xml"
  cp "$here/users.xml" "$dir/users.xml"
  # Started in the background from DIR (it writes a status file in its working folder).
  (cd "$dir" && exec "$clickhouse_server" --config-file="$dir/config.xml" >"$dir/log/stdout.log" 2>&1) &
  echo $! >"$dir/server.pid"
  for _ in $(seq 1 300); do
    if [[ "$(curl -s --max-time 1 "$(base)ping" || true)" == "Ok." ]]; then
      # The schema, one statement at a time (the HTTP interface takes one per request).
      python3 - "$here/schema.sql" <<'PY' | while IFS= read -r -d '' statement; do query "$statement" >/dev/null; done
import re, sys
text = re.sub(r"--[^\n]*", "", open(sys.argv[1]).read())
for statement in text.split(";"):
    if statement.strip():
        sys.stdout.write(statement.strip() + "\0")
PY
      url
      return
    fi
    running || { echo "local_server: clickhouse-server stopped at start; see $dir/log" >&2; tail -5 "$dir/log/error.log" >&2 || true; exit 1; }
    sleep 0.1
  done
  echo "local_server: clickhouse-server did not answer on $(base) within 30 s; see $dir/log" >&2
  exit 1
}

stop() {
  running || { rm -f "$dir/server.pid"; return; }
  local pid; pid="$(cat "$dir/server.pid")"
  kill "$pid"
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || { rm -f "$dir/server.pid"; return; }; sleep 0.1; done
  echo "local_server: clickhouse-server ($pid) did not stop within 30 s" >&2
  exit 1
}

proxy_running() { [[ -f "$dir/nginx.pid" ]] && kill -0 "$(cat "$dir/nginx.pid")" 2>/dev/null; }
proxy_url() { echo "http://127.0.0.1:$(cat "$dir/proxy_port")/events"; }

proxy() {
  [[ -f "$dir/http_port" ]] || { echo "local_server: start the server in $dir first" >&2; exit 1; }
  if proxy_running; then proxy_url; return; fi
  [[ -f "$dir/proxy_port" ]] || free_port >"$dir/proxy_port"
  mkdir -p "$dir/log" "$dir/nginx"
  sed -e "s|@DIR@|$dir|g" -e "s|@PORT@|$(cat "$dir/proxy_port")|g" -e "s|@UPSTREAM@|127.0.0.1:$(http_port)|g" \
    "$here/nginx.conf.in" >"$dir/nginx.conf"
  "$nginx" -e "$dir/log/nginx-error.log" -p "$dir" -c "$dir/nginx.conf"
  for _ in $(seq 1 100); do proxy_running && { proxy_url; return; }; sleep 0.1; done
  echo "local_server: nginx did not start; see $dir/log/nginx-error.log" >&2
  exit 1
}

proxy_stop() {
  proxy_running || return 0
  local pid; pid="$(cat "$dir/nginx.pid")"
  kill -QUIT "$pid"
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  echo "local_server: nginx ($pid) did not stop" >&2
  exit 1
}

case "$command" in
  start) start ;;
  stop) stop ;;
  url) url ;;
  query) [[ $# -eq 3 ]] || usage; query "$3" ;;
  proxy) proxy ;;
  proxy-stop) proxy_stop ;;
  *) usage ;;
esac
