#!/usr/bin/env bash
# Builds the game for the web and serves it: installs what is missing (scripts/packages.txt),
# builds SDL2, freetype and SDL2_ttf for the web once (kept in a cache folder outside the clone,
# keyed by their versions, the compiler's and this recipe's), builds the page with the CMake preset "web" and
# serves build/web/page on 127.0.0.1 with its precompressed files (scripts/web/serve.py).
#   scripts/web.sh                    build and serve on http://127.0.0.1:8080/
#   scripts/web.sh --host 0.0.0.0     serve on every address (a phone on the same network)
#   scripts/web.sh --port 9000        another port
#   scripts/web.sh --build-only       build, do not serve (CI)
#   scripts/web.sh --node             also build the node form (preset "web-node", with its tests)
#   scripts/web.sh --deps-only        only SDL2, freetype and SDL2_ttf for the web, into the cache
# SD_WEB_CACHE names the cache folder (default /var/cache/swatch-dash/web-deps where writable,
# else ~/.cache/swatch-dash/web-deps); without a usable one the libraries go under build/.
# SD_WEB_JOBS sets the parallel build jobs (default: every core, nproc).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
host=127.0.0.1
port=8080
serve=1
node=0
deps_only=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --host) host="${2:?--host needs an address}"; shift 2 ;;
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --build-only) serve=0; shift ;;
    --node) node=1; shift ;;
    --deps-only) deps_only=1; shift ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument \"$1\" (see --help)" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-deps.sh"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="${SD_WEB_JOBS:-$(nproc)}"

emcc_version="$(emcc --version 2>/dev/null | head -n1 | grep -o '[0-9]\+\.[0-9]\+\.[0-9]\+' | head -n1)"
recipe="$(sha256sum "$root/scripts/web/build-deps.sh" | cut -c1-8)"  # a changed recipe builds anew
key="sdl2-2.26.5_freetype-2.12.1_ttf-2.20.1_emcc-${emcc_version:-unknown}_${recipe}"
usable() { mkdir -p "$1" 2>/dev/null && [[ -w "$1" ]]; }
cache="${SD_WEB_CACHE:-}"
if [[ -z "$cache" ]]; then
  if usable /var/cache/swatch-dash/web-deps; then cache=/var/cache/swatch-dash/web-deps
  elif [[ -n "${HOME:-}" ]] && usable "$HOME/.cache/swatch-dash/web-deps"; then cache="$HOME/.cache/swatch-dash/web-deps"
  fi
fi
if [[ -z "$cache" ]] || ! usable "$cache"; then cache="$root/build/web-deps"; fi
export SD_WEB_DEPS="$cache/$key"
SD_WEB_JOBS="$jobs" "$root/scripts/web/build-deps.sh" "$SD_WEB_DEPS"
(( deps_only )) && exit 0

cd "$root"
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs" --target swatch-dash
if (( node )); then
  cmake --preset web-node >/dev/null
  cmake --build --preset web-node -j "$jobs"
fi
page="$root/build/web/page"
echo "web.sh: the page is in $page"
(( serve )) || exit 0
echo "web.sh: serving on http://$host:$port/ (Ctrl-C stops)"
exec /usr/bin/python3 "$root/scripts/web/serve.py" "$page" --host "$host" --port "$port"
