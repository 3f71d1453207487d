#!/usr/bin/env bash
# Disk full: the data folder on a tiny tmpfs, filled up. The game must still run (exit 0), report
# each failed save on stderr naming the file, leave the old progress and settings files byte for
# byte, leave no temporary file, and load the old save once there is room again.
#   scripts/reliability/disk_full.sh [FRAMES=120]
# Needs a private mount namespace: as root (CI) it always runs; unprivileged it uses a user
# namespace where the kernel allows one, and otherwise says SKIPPED and exits 0.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/build_lib.sh"
frames="${1:-120}"

if [ "${SD_DISK_FULL_INSIDE:-0}" != 1 ]; then
  reliability_build swatch-dash
  if [ "$(id -u)" -eq 0 ]; then ns=(unshare --mount --propagation private); else ns=(unshare --user --map-root-user --mount); fi
  if "${ns[@]}" true 2>/dev/null; then
    SD_DISK_FULL_INSIDE=1 SD_DISK_FULL_ROOT="$(id -u)" exec "${ns[@]}" bash "${BASH_SOURCE[0]}" "$@"
  fi
  if [ "$(id -u)" -eq 0 ]; then
    echo "disk full: FAILED: cannot make a private mount namespace as root" >&2
    exit 1
  fi
  echo "disk full: SKIPPED: no root and no user namespaces here, so no tmpfs can be mounted"
  exit 0
fi

game="$BUILD/src/swatch-dash"
data="$(mktemp -d "${TMPDIR:-/tmp}/sd-disk-full-XXXXXX")"
log="$data.log"
if ! mount -t tmpfs -o size=256k,mode=0700 sd-disk-full "$data"; then
  [ "${SD_DISK_FULL_ROOT:-1}" -eq 0 ] && { echo "disk full: FAILED: cannot mount a tmpfs as root" >&2; exit 1; }
  echo "disk full: SKIPPED: this kernel does not let a user namespace mount a tmpfs"
  exit 0
fi
# The namespace takes the mount with it when the script ends; the folders go here.
trap 'umount "$data" 2>/dev/null; rm -rf "$data" "$log" "$data.before" "$data.settings"' EXIT

fail() {
  echo "disk full: FAILED: $*" >&2
  [ -f "$log" ] && sed 's/^/  game: /' "$log" >&2
  exit 1
}
run() { "$game" --headless --frames "$frames" --data-dir "$data" 2>"$log"; }
temporaries() { find "$data" -name '*.tmp-*' | wc -l; }

# 1. With room, the game runs and saves on the tmpfs.
run || fail "the game did not run on an empty tmpfs (exit $?)"
[ -f "$data/Persist Tolvera" ] || fail "no progress file after a run with room"

# 2. An earlier save and settings (hand-written, shorter than what the game would write now),
#    then the disk filled to the last page.
rm -f "$data"/*
printf '\xEF\xBB\xBF{"CurrentLevel":3,"Money":250.5}' >"$data/Persist Tolvera"
printf '{"HapticMode":0}' >"$data/settings.json"
cp "$data/Persist Tolvera" "$data.before"
cp "$data/settings.json" "$data.settings"
dd if=/dev/zero of="$data/filler" bs=4096 2>/dev/null || true
head -c 65536 /dev/zero >"$data/filler-2" 2>/dev/null || true
free_kb=$(df -k --output=avail "$data" | tail -1 | tr -d ' ')
[ "$free_kb" -eq 0 ] || fail "the tmpfs still has ${free_kb} KiB free"

# 3. Disk full: play goes on, every failed save is reported, nothing is lost or left over.
status=0
run || status=$?
[ "$status" -eq 0 ] || fail "the game stopped with exit $status on a full disk"
grep -q "could not save \"$data/Persist Tolvera\".*No space left on device" "$log" ||
  fail "no error line names the progress file and the full disk"
grep -q "could not save \"$data/settings.json\".*No space left on device" "$log" ||
  fail "no error line names the settings file and the full disk"
cmp -s "$data/Persist Tolvera" "$data.before" || fail "the progress file changed on a full disk"
cmp -s "$data/settings.json" "$data.settings" || fail "the settings file changed on a full disk"
[ "$(temporaries)" -eq 0 ] || fail "a temporary file was left on the full disk"
errors=$(grep -c '^error' "$log" || true)
[ -n "${SD_DISK_FULL_KEEP_LOG:-}" ] && cp "$log" "$SD_DISK_FULL_KEEP_LOG"

# 4. Room again: the old save loads (its values reach the new file) and the save goes through.
rm -f "$data/filler" "$data/filler-2"
run || fail "the game did not run once there was room again (exit $?)"
grep -q '"CurrentLevel":3,' "$data/Persist Tolvera" || fail "the old save's level did not load"
grep -q '"Money":250.5,' "$data/Persist Tolvera" || fail "the old save's money did not load"
grep -q '"HapticMode":0' "$data/settings.json" || fail "the old settings did not load"
[ -z "$(find "$data" -name '*.unreadable-*')" ] || fail "a file was kept aside as unreadable"
[ "$(temporaries)" -eq 0 ] || fail "a temporary file was left"
echo "disk full: every check held ($errors failed writes reported on the full disk, exit 0, old files intact)"
