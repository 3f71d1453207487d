#!/usr/bin/env bash
# Front-end test of the window under a real X server (Xvfb) with Mesa's software GL: starts the
# game with a fresh data folder, taps and drags with real pointer events (xdotool), then closes
# the window and checks what the game reported and left behind: a tap on a button does not start
# the run, a tap outside the UI does (play state Run, the tap prompt gone), the player moved
# sideways with the drag, the screenshot is not blank, the progress file was written. A second
# session plays level 1 to its end down the middle and clicks the end screen's CONTINUE: the
# next level loads and the progress file holds level 2.
# It waits on the game's state file (--state-file), never on fixed sleeps.
# Usage: tests/window/run_xvfb_test.sh [BUILD_DIR]   (default build/debug)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/debug}"
game="$build/src/swatch-dash"
checker="$build/tests/window_tests"
timeout_s="${SD_WINDOW_TEST_TIMEOUT:-60}"  # per wait, seconds: generous for sanitizer builds
keep="${SD_WINDOW_TEST_KEEP:-}"            # a folder to keep the screenshot, state and log in

for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "run_xvfb_test: $tool is not installed (scripts/install-deps.sh)"; exit 1; }
done
[[ -x "$game" ]] || { echo "run_xvfb_test: no game at $game (build it first)"; exit 1; }
[[ -x "$checker" ]] || { echo "run_xvfb_test: no window_tests at $checker (build it first)"; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/sd-xvfb-XXXXXX")"
xvfb_pid=""
game_pid=""
cleanup() {
  if [[ -n "$keep" ]]; then
    mkdir -p "$keep" && cp "$work"/shot.png "$work"/state.json "$work"/game.log "$keep"/ 2>/dev/null || true
  fi
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
fail() {
  echo "run_xvfb_test: FAILED: $*"
  echo "--- last state: $(cat "$work/state.json" 2>/dev/null || echo none)"
  echo "--- game output:"; cat "$work/game.log" 2>/dev/null || true
  echo "xvfb window test: $passed passed, 1 failed"
  exit 1
}
pass() { passed=$((passed + 1)); echo "ok: $*"; }

# The state file is one line of JSON; these read a top-level value from it.
state() { cat "$work/state.json" 2>/dev/null || true; }
value() { state | grep -o "\"$1\":[^,}]*" | head -1 | cut -d: -f2- | tr -d '"'; }
# Polls until the shell condition holds, or fails after the timeout (or $3 seconds).
wait_for() {
  local what="$1" condition="$2" deadline=$((SECONDS + ${3:-$timeout_s}))
  until eval "$condition"; do
    if [[ -n "$game_pid" ]] && ! kill -0 "$game_pid" 2>/dev/null; then fail "the game ended while waiting for: $what"; fi
    (( SECONDS < deadline )) || fail "timed out waiting for: $what"
    sleep 0.1
  done
}
frames() { local f; f="$(value frames)"; echo "${f:-0}"; }
# Waits until the game has run at least `n` more frames than now, so an input is seen by it.
wait_frames() {
  local target=$(( $(frames) + $1 ))
  wait_for "frame $target" "(( \$(frames) >= $target ))"
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# The mean brightness (0 to 765) of what the X server shows in a window, read through libX11.
brightness() {
  python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 2 + [ctypes.c_ulong, ctypes.c_int]
class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]
display = x.XOpenDisplay(None)
image = x.XGetImage(display, int(sys.argv[1]), 0, 0, 540, 960, 0xFFFFFFFF, 2)  # ZPixmap
if not image:
    sys.exit("cannot read the window's pixels")
im = ctypes.cast(image, ctypes.POINTER(XImage)).contents
assert im.bits_per_pixel == 32, im.bits_per_pixel
total = 0
for y in range(0, im.height, 8):
    row = y * im.bytes_per_line
    for xx in range(0, im.width, 8):
        p = row + xx * 4
        total += im.data[p] + im.data[p + 1] + im.data[p + 2]
print(round(total / (((im.height + 7) // 8) * ((im.width + 7) // 8)), 1))
PY
}
# "LABEL X Y" of the first button named in the arguments that a click would press now, in window
# pixels (the state file counts screen pixels with y up); nothing otherwise.
button() {
  python3 - "$work/state.json" "$WIDTH" "$HEIGHT" "$@" <<'PY' 2>/dev/null || true
import json, sys
state = json.load(open(sys.argv[1]))
width, height = float(sys.argv[2]), float(sys.argv[3])
sw, sh = state["screen"]
for b in state.get("buttons", []):
    if b["text"] in sys.argv[4:]:
        print(b["text"], round(b["x"] * width / sw), round((1 - b["y"] / sh) * height))
        break
PY
}
end_button() { button CONTINUE RESTART; }

# scripts/play.sh without a display says what to do instead and fails, before it builds anything.
play_status=0
play_out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$root/scripts/play.sh" 2>&1)" || play_status=$?
(( play_status != 0 )) || fail "scripts/play.sh without a display exited 0: $play_out"
[[ "$play_out" == *"scripts/web.sh"* && "$(wc -l <<<"$play_out")" -eq 1 ]] || fail "scripts/play.sh without a display said: $play_out"
pass "scripts/play.sh without a display points to scripts/web.sh and exits $play_status"

# A display of our own; Xvfb writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for "Xvfb to start" '[[ -s "$work/display" ]]'
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"  # no sound card needed; the bot's session writes to a file
WIDTH=540
HEIGHT=960

assets="${SD_ASSET_DIR:-$root/assets}"
# Starts the game on the data folder and waits for the level with its tap prompt.
launch() {
  rm -f "$work/state.json"
  SD_ASSET_DIR="$assets" "$game" --data-dir "$work/data" --state-file "$work/state.json" \
    --screenshot "$work/shot.png" >"$work/game.log" 2>&1 &
  game_pid=$!
  wait_for "the level to show with the tap prompt" \
    '[[ "$(value tapPrompt)" == true && "$(value paused)" == false && -n "$(value playerX)" && "$(value playerX)" != null ]] && (( $(frames) >= 10 ))'
  [[ "$(value playState)" == Idle ]] || fail "the run started before any tap"
  window="$(timeout 10 xdotool search --sync --name '^Swatch Dash$' | head -1)" || fail "no window named Swatch Dash"
}
# Esc, as a player on a desktop would: the pause panel, then its QUIT; the quit step saves and
# the picture is taken.
close_game() {
  xdotool key Escape
  wait_for "the pause panel" '[[ -n "$(button QUIT)" ]]'
  [[ "$(value paused)" == true ]] || fail "the pause panel is open but the state file does not say paused"
  local label bx by
  read -r label bx by <<<"$(button QUIT)"
  xdotool mousemove --window "$window" "$bx" "$by"
  sleep 0.2
  xdotool click 1
  local deadline=$((SECONDS + timeout_s)) status=0
  while kill -0 "$game_pid" 2>/dev/null; do
    (( SECONDS < deadline )) || fail "the game did not close on QUIT"
    sleep 0.1
  done
  wait "$game_pid" || status=$?
  game_pid=""
  (( status == 0 )) || fail "the game exited with status $status"
  [[ "$(value quit)" == true ]] || fail "the state file does not report the quit step"
}

launch
pass "the level shows, waiting for a tap"

eval "$(xdotool getwindowgeometry --shell "$window")"  # WIDTH, HEIGHT
cx=$((WIDTH / 2))

# A tap on an upgrade button (greyed with no money, but it still takes the pointer) must not start
# the run.
downs="$(value downs)"
xdotool mousemove --window "$window" $((WIDTH * 185 / 1000)) $((HEIGHT * 734 / 1000))
wait_frames 2
xdotool click 1
wait_for "the game to see the tap on the button" '(( $(value ups) > downs ))'
wait_frames 3
[[ "$(value playState)" == Idle && "$(value tapPrompt)" == true ]] || fail "a tap on an upgrade button started the run"
pass "a tap on a button did not start the run"

# A tap in the middle of the track, away from every control.
xdotool mousemove --window "$window" "$cx" $((HEIGHT * 42 / 100))
wait_frames 2
xdotool click 1
wait_for "the run to start" '[[ "$(value playState)" == Run ]]'
pass "a tap outside the UI started the run"
wait_for "the tap prompt to go" '[[ "$(value tapPrompt)" == false ]]'
pass "the tap prompt is gone"

# A drag to the right in steps, each one seen by the game before the next.
x0="$(value playerX)"
xdotool mousemove --window "$window" "$cx" $((HEIGHT / 2))
wait_frames 2
xdotool mousedown 1
wait_frames 2
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$window" $((cx + step * WIDTH * 3 / 100)) $((HEIGHT / 2))
  wait_frames 2
done
xdotool mouseup 1
wait_frames 2
x1="$(value playerX)"
above "$x1" "$x0" || fail "the player did not move right with the drag (x $x0 -> $x1)"
pass "the drag moved the player right (x $x0 -> $x1)"

# Closing.
close_game
pass "Escape opened the pause panel and its QUIT closed the window (exit 0)"

[[ -s "$work/data/Persist Tolvera" ]] || fail "no progress file in the data folder"
grep -q '"LastSceneIndex"' "$work/data/Persist Tolvera" || fail "the progress file lacks LastSceneIndex"
pass "the progress file was written"

SD_CHECK_SCREENSHOT="$work/shot.png" "$checker" --gtest_filter='ScreenshotCheck.*' >"$work/check.log" 2>&1 \
  || { cat "$work/check.log"; fail "the screenshot check failed"; }
grep -q '\[  PASSED  \] 1 test' "$work/check.log" || { cat "$work/check.log"; fail "the screenshot check did not run"; }
pass "the screenshot is a drawn picture"

# A second session on the same data folder: a whole level with no steering, which level 1 is
# won by, then the end screen's CONTINUE, as a player would click it.
launch
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT * 42 / 100))
wait_frames 2
xdotool click 1
wait_for "the run to start" '[[ "$(value playState)" == Run ]]'
wait_for "the level to end" '[[ "$(value playState)" == Finish || "$(value playState)" == Dead ]]' $((timeout_s * 4))
wait_for "the end screen's button" '[[ -n "$(end_button)" ]]'
read -r label bx by <<<"$(end_button)"
[[ "$label" == CONTINUE ]] || fail "the end screen offers $label after a level played down the middle"
pass "a whole level played in the window; the end screen offers CONTINUE"
scene0="$(value scene)"
xdotool mousemove --window "$window" "$bx" "$by"
wait_frames 2
xdotool click 1
wait_for "the next level to load" '[[ "$(value playState)" == Idle && "$(value tapPrompt)" == true && "$(value scene)" != "$scene0" ]]'
scene1="$(value scene)"
pass "CONTINUE loaded the next level (scene $scene0 -> $scene1)"
close_game
grep -q "\"CurrentLevel\":2," "$work/data/Persist Tolvera" || fail "the progress file does not hold level 2: $(cat "$work/data/Persist Tolvera")"
grep -q "\"LastSceneIndex\":$scene1," "$work/data/Persist Tolvera" || fail "the progress file does not name scene $scene1"
pass "the progress file holds level 2 in scene $scene1"

# A third session: the window loses the focus to the desktop (the root window takes it), so the
# game pauses behind "PAUSED", drawn over the dimmed world (its pixels read from the X server),
# and says so in the state file; a tap on the window resumes at once, the focus still away. Then the window is
# turned wide and the settings panel opened: the picture taken as the system stops the game
# (SIGTERM) is dimmed by the panel's backdrop to every corner.
launch
eval "$(xdotool getwindowgeometry --shell "$window")"
root_window="$(xwininfo -root | awk '/Window id/ {print $4}')"
xdotool windowfocus --sync "$window"
wait_frames 2
running_light="$(brightness "$window")"
xdotool windowfocus "$root_window"
wait_for "the pause on the focus loss" '[[ "$(value paused)" == true ]] && state | grep -q "\"PAUSED\""'
sleep 0.5
paused_light="$(brightness "$window")"
above "$(awk -v a="$running_light" 'BEGIN { print a * 0.6 }')" "$paused_light" \
  || fail "the window is not drawn dimmed behind \"PAUSED\" (brightness $running_light running, $paused_light paused)"
pass "a focus loss paused the game (\"paused\": true, \"PAUSED\" drawn: brightness $running_light -> $paused_light)"
# The tap on the window, the focus still on the desktop: the game resumes at once and runs on.
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT * 42 / 100))
sleep 0.2
xdotool click 1
wait_for "the tap to resume" '[[ "$(value paused)" == false ]] && ! state | grep -q "\"PAUSED\""' 2
frames_resumed="$(frames)"
sleep 1
(( $(frames) >= frames_resumed + 20 )) || fail "the frames did not run on after the resuming tap ($frames_resumed -> $(frames) in 1 s)"
pass "a tap resumed the game without the focus back, and its frames run on"
xdotool windowfocus --sync "$window"
xdotool windowsize "$window" 960 540
wait_for "the wide window" 'state | grep -q "\"screen\":\[960.0,540.0\]"'
WIDTH=960
HEIGHT=540
read -r label bx by <<<"$(button "?")"
[[ "$label" == "?" ]] || fail "no settings button in the wide window"
xdotool mousemove --window "$window" "$bx" "$by"
wait_frames 2
xdotool click 1
wait_for "the settings panel" 'state | grep -q "SETTINGS & PRIVACY"'
shown=$(value shown)  # the panel stands the world still: frames are drawn, not stepped
wait_for "the panel drawn" "(( \$(value shown) >= shown + 3 ))"
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=""
(( status == 0 )) || fail "the game stopped by SIGTERM exited with status $status"
SD_CHECK_COVERED_SCREENSHOT="$work/shot.png" "$checker" --gtest_filter='ScreenshotCheck.AWideWindow*' >"$work/check.log" 2>&1 \
  || { cat "$work/check.log"; fail "the settings panel does not cover the wide window"; }
grep -q '\[  PASSED  \] 1 test' "$work/check.log" || { cat "$work/check.log"; fail "the corner check did not run"; }
pass "the settings panel's backdrop covers every corner of a wide window"
[[ -n "$keep" ]] && mkdir -p "$keep" && cp "$work/shot.png" "$keep/wide_settings.png"
WIDTH=540
HEIGHT=960

# A fourth session: the bot plays level 6, the first with gates and paint areas both, in the window
# (--level 6 --autoplay --levels 1) and the game takes its pictures of the level's moments; its
# sounds go to a file through SDL's disk audio driver.
# No frame of the end screen may show a placeholder ("#0 ..."): every state file is read.
rm -f "$work/state.json"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" SD_ASSET_DIR="$assets" "$game" --data-dir "$work/bot-data" \
  --level 6 --autoplay --levels 1 --shots "$work/shots" --state-file "$work/state.json" >"$work/game.log" 2>&1 &
game_pid=$!
seen_placeholder=""
deadline=$((SECONDS + timeout_s * 4))
while kill -0 "$game_pid" 2>/dev/null; do
  (( SECONDS < deadline )) || fail "the bot's level did not end"
  if state | grep -q '"#0 '; then seen_placeholder="$(state)"; fi
  sleep 0.05
done
status=0
wait "$game_pid" || status=$?
game_pid=""
(( status == 0 )) || fail "the bot's window run exited with status $status"
[[ -z "$seen_placeholder" ]] || fail "a placeholder text was on screen: $seen_placeholder"
pass "the bot played level 6 in the window and quit by itself; no placeholder text was shown"
[[ "$(value autoplay)" == true && "$(value scene)" != 7 ]] || fail "the bot's run did not reach the next level"
grep -q '"CurrentLevel":7,' "$work/bot-data/Persist Tolvera" || fail "the bot's run did not save level 7"
pass "the bot's run saved the next level"
for moment in start gate paint finish end; do
  SD_CHECK_SCREENSHOT="$work/shots/L1_$moment.png" "$checker" --gtest_filter='ScreenshotCheck.*' >"$work/check.log" 2>&1 \
    || { cat "$work/check.log"; fail "the $moment picture is not a drawn portrait picture"; }
done
pass "pictures of the start, a gate, a paint area, the finish run and the end screen"
SD_CHECK_END_SCREENSHOT="$work/shots/L1_end.png" "$checker" --gtest_filter='ScreenshotCheck.ThePlayers*' >"$work/check.log" 2>&1 \
  || { cat "$work/check.log"; fail "the player's leaderboard row is not inside the panel"; }
grep -q '\[  PASSED  \] 1 test' "$work/check.log" || { cat "$work/check.log"; fail "the row check did not run"; }
pass "the player's leaderboard row lies inside the panel on the end screen"
# The mix from the first sound on: about -16 dBFS RMS, nothing at full scale, and the music under
# it all: no half second of it silent.
python3 - "$work/audio.raw" <<'PY' || fail "the sound file is not the mix it should be"
import math, struct, sys
data = open(sys.argv[1], "rb").read()
samples = struct.unpack("<%df" % (len(data) // 4), data[: len(data) // 4 * 4])
start = next((i for i, v in enumerate(samples) if abs(v) > 0.001), len(samples))
played = samples[start:]
if len(played) < 44100:
    sys.exit("audio: less than a second of sound")
def db(part):
    return 10 * math.log10(max(sum(v * v for v in part) / len(part), 1e-20))
level, top = db(played), max(abs(v) for v in played)
halves = [db(played[i:i + 22050]) for i in range(0, len(played) - 22050, 22050)]
print("audio: %.1f s, %.1f dBFS RMS, peak %.3f, quietest half second %.1f dBFS" % (len(played) / 44100, level, top, min(halves)))
sys.exit(0 if -20 <= level <= -12 and top < 0.999 and min(halves) > -45 else 1)
PY
pass "the sounds and the music reached SDL's audio output at about -16 dBFS RMS, unclipped"
[[ -n "$keep" ]] && mkdir -p "$keep/shots" && cp "$work"/shots/*.png "$keep/shots/"

echo "xvfb window test: $passed passed, 0 failed"
