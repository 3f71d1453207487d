#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it in a window (headless without a display).
# Extra arguments go to the game, e.g. scripts/play.sh --data-dir /tmp/sd
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target swatch-dash
exec "$root/build/release/src/swatch-dash" "$@"
