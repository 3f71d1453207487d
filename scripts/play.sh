#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it in a window.
# Extra arguments go to the game, e.g. scripts/play.sh --data-dir /tmp/sd
# Without a display there is nothing to play in: it says what to do instead and stops (status 2)
# before installing or building anything.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [[ "$(uname -s)" == Linux && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${SDL_VIDEODRIVER:-}" ]]; then
  echo "play.sh: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set): run it on a desktop, or run scripts/web.sh and open http://127.0.0.1:8080/ in a browser" >&2
  exit 2
fi
"$root/scripts/install-deps.sh"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target swatch-dash
exec "$root/build/release/src/swatch-dash" "$@"
