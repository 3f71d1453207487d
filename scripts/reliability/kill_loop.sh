#!/usr/bin/env bash
# Kill loop: sd_kill_loop starts sd_save_loop (which saves the progress record through the game's
# own PersistData, over and over) and kills it with SIGKILL at seeded random moments; after each
# kill the game's loader must read the last reported save or a newer one, with no unreadable,
# kept-aside or left-over temporary file.
#   scripts/reliability/kill_loop.sh [KILLS=300] [SEED=1] [MAX_DELAY_MS=60]
# The data folder is a fresh one under $TMPDIR (default /tmp). Exit 0 when every check held.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/build_lib.sh"
reliability_build sd_save_loop sd_kill_loop
exec "$BUILD/tools/reliability/sd_kill_loop" --kills "${1:-300}" --seed "${2:-1}" --max-delay-ms "${3:-60}"
