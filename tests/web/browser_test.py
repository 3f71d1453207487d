#!/usr/bin/python3
"""The page played as a player would, in headless Chromium through the DevTools protocol.

Serves build/web/page on 127.0.0.1, opens it at 540x960 with touch emulation, waits for the first
frame, taps the track to start (the tap also unlocks the sound: WebAudio plays what the game
mixes), drags to steer, hides and shows the page (it waits behind "PAUSED" for a tap), waits (on
the state the page exposes, never on time) until level 1 ends, taps CONTINUE, checks level 2
loaded, reloads and checks the progress survived, reloads offline (the worker serves the page),
then with storage switched off (one notice, play goes on), and checks the drawing buffer at pixel
ratio 2 and after a resize, and that a mouse click starts a run. Screenshots at start, mid-run and
on the end screen are checked (portrait, not blank) and kept in the artifacts folder. Ends with
"N passed, N failed".

  tests/web/browser_test.py [PAGE_DIR] [ARTIFACTS_DIR]
"""
import base64
import functools
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

import websocket  # Debian's python3-websocket

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PAGE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "web", "page")
ARTIFACTS = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build", "web", "browser-test")
WIDTH, HEIGHT = 540, 960
WAIT = float(os.environ.get("SD_BROWSER_TEST_TIMEOUT", "120"))  # seconds per wait (swiftshader is slow)

passed = 0
failed = 0


class Failure(Exception):
    pass


def check(ok, what):
    global passed, failed
    if ok:
        passed += 1
        print(f"ok: {what}", flush=True)
    else:
        failed += 1
        print(f"FAILED: {what}", flush=True)
    return ok


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass


class Browser:
    """One Chromium page driven over its DevTools web socket."""

    def __init__(self, profile):
        self.process = subprocess.Popen(
            ["chromium", "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--no-sandbox", "--no-first-run", "--no-default-browser-check", "--disable-gpu-vsync",
             "--remote-debugging-port=0", f"--user-data-dir={profile}", f"--window-size={WIDTH},{HEIGHT}",
             "about:blank"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not (os.path.exists(port_file) and open(port_file).read().strip()):
            if time.time() > deadline or self.process.poll() is not None:
                raise Failure("Chromium did not open its DevTools port")
            time.sleep(0.1)
        port = open(port_file).read().split()[0]
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=WAIT)
        self.next_id = 0
        self.errors = []

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("method") == "Runtime.exceptionThrown":
                self.errors.append(message["params"]["exceptionDetails"].get("text", "?"))
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise Failure(f"{method}: {message['error']}")
                return message.get("result", {})

    def evaluate(self, expression, wait=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=wait)
        if "exceptionDetails" in result:
            return None
        return result["result"].get("value")

    def state(self):
        return self.evaluate("window.swatchDash && swatchDash.state()")

    def wait_for(self, what, condition, timeout=WAIT):
        deadline = time.time() + timeout
        while time.time() < deadline:
            state = self.state()
            if state is not None and condition(state):
                return state
            time.sleep(0.2)
        raise Failure(f"timed out waiting for {what}; last state: {json.dumps(self.state())}")

    def wait_frames(self, count):
        target = (self.state() or {}).get("frames", 0) + count
        self.wait_for(f"frame {target}", lambda s: s["frames"] >= target)

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 0}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        self.wait_frames(2)
        self.touch("touchEnd", x, y)
        self.wait_frames(2)

    def screenshot(self, name):
        data = base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])
        os.makedirs(ARTIFACTS, exist_ok=True)
        path = os.path.join(ARTIFACTS, name)
        with open(path, "wb") as f:
            f.write(data)
        return data

    def close(self):
        try:
            self.socket.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()


def png_summary(data):
    """(width, height, distinct colours among sampled pixels) of an 8-bit RGB/RGBA PNG."""
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    chunks, at = [], 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IDAT":
            chunks.append(data[at + 8:at + 8 + length])
        at += 12 + length
    raw = zlib.decompress(b"".join(chunks))
    channels = {2: 3, 6: 4}[colour]
    stride = width * channels
    rows, previous = [], bytearray(stride)
    at = 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    colours = {bytes(rows[y][x * channels:x * channels + 3]) for y in range(0, height, 16) for x in range(0, width, 16)}
    return width, height, len(colours)


def check_picture(data, name):
    width, height, colours = png_summary(data)
    check(height > width and colours > 8, f"{name}: a portrait picture that is not blank ({width}x{height}, {colours} colours)")


def to_page(state, x, y):
    """A point in the game's screen pixels (y up) to page coordinates."""
    sw, sh = state["screen"]
    return x * WIDTH / sw, (1 - y / sh) * HEIGHT


def end_button(state):
    for b in state.get("buttons", []):
        if b["text"] in ("CONTINUE", "RESTART"):
            return b
    return None


# Wraps the buffer callback of SDL's audio node to keep the count of buffers and their loudest
# sample; gives the AudioContext's state (or why there is none).
AUDIO_TAP = """(function () {
  var audio = Module.SDL2 && Module.SDL2.audio, context = Module.SDL2 && Module.SDL2.audioContext;
  if (!audio || !audio.scriptProcessorNode || !context) return 'no audio node';
  var node = audio.scriptProcessorNode, fill = node.onaudioprocess;
  window.sdAudioHeard = {buffers: 0, peak: 0};
  node.onaudioprocess = function (e) {
    fill.call(this, e);
    var samples = e.outputBuffer.getChannelData(0);
    window.sdAudioHeard.buffers++;
    for (var i = 0; i < samples.length; i++) window.sdAudioHeard.peak = Math.max(window.sdAudioHeard.peak, Math.abs(samples[i]));
  };
  return context.state;
})()"""


def main():
    if not os.path.exists(os.path.join(PAGE, "swatch-dash.wasm")):
        print(f"browser_test: no page in {PAGE} (scripts/web.sh --build-only builds it)")
        print("0 passed, 1 failed")
        return 1
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=PAGE))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    profile = tempfile.mkdtemp(prefix="sd-chromium-")
    browser = None
    try:
        browser = Browser(profile)
        browser.call("Page.enable")
        browser.call("Runtime.enable")
        browser.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=True)
        browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        started = time.time()
        browser.call("Page.navigate", url=url)
        state = browser.wait_for("the first frame", lambda s: s["frames"] >= 1)
        first_frame = time.time() - started
        check(True, f"the first frame after {first_frame:.1f} s")
        state = browser.wait_for("the tap prompt", lambda s: s["tapPrompt"] and s["playerX"] is not None and s["frames"] >= 10)
        check(state["playState"] == "Idle", "the level waits for a tap")
        check_picture(browser.screenshot("start.png"), "start")

        # A tap in the middle of the track, away from every control, starts the run.
        browser.tap(WIDTH / 2, HEIGHT * 0.42)
        state = browser.wait_for("the run to start", lambda s: s["playState"] == "Run")
        check(True, "a tap on the track started the run")
        # The first tap unlocked the sound: count what SDL's WebAudio node hands the speakers.
        audio = browser.evaluate(AUDIO_TAP)

        # A short drag to the right and back, each step seen by the game before the next.
        x0 = state["playerX"]
        browser.touch("touchStart", WIDTH / 2, HEIGHT / 2)
        browser.wait_frames(2)
        for step in range(1, 5):
            browser.touch("touchMove", WIDTH / 2 + step * WIDTH * 0.02, HEIGHT / 2)
            browser.wait_frames(2)
        x1 = browser.state()["playerX"]
        for step in range(3, -1, -1):
            browser.touch("touchMove", WIDTH / 2 + step * WIDTH * 0.02, HEIGHT / 2)
            browser.wait_frames(2)
        browser.touch("touchEnd", WIDTH / 2, HEIGHT / 2)
        check(x1 > x0, f"the drag steered the player (x {x0:.3f} -> {x1:.3f})")
        check_picture(browser.screenshot("mid.png"), "mid-run")
        heard = browser.evaluate("JSON.stringify(window.sdAudioHeard || null)")
        heard = json.loads(heard) if heard else None
        check(audio == "running" and heard and heard["buffers"] > 0 and heard["peak"] > 0.01,
              f"after the first tap the sound plays through WebAudio (context {audio}, {heard})")

        # Hiding the page pauses the game (no frames run); shown again it waits behind "PAUSED"
        # until a tap, then goes on.
        browser.evaluate("Module._sd_web_page_hidden(1)")
        # The state file is written a few times a second: the count is the one written once paused.
        frames = browser.wait_for("the game to pause", lambda s: s["paused"])["frames"]
        time.sleep(1.0)
        still = browser.state()["frames"]
        browser.evaluate("Module._sd_web_page_hidden(0)")
        state = browser.wait_for("the pause screen", lambda s: s["paused"] and "TAP TO RESUME" in s["texts"])
        check(still - frames <= 1 and state["frames"] == still,
              f"a hidden page runs no frames ({frames} -> {still}), and shows \"PAUSED\" when it comes back")
        browser.touch("touchStart", WIDTH / 2, HEIGHT * 0.42)  # no frames run to wait on while paused
        browser.touch("touchEnd", WIDTH / 2, HEIGHT * 0.42)
        browser.wait_for("frames after the tap that resumes", lambda s: not s["paused"] and s["frames"] > still + 5)
        check(True, "a tap on the pause screen goes on with the run")

        state = browser.wait_for("the level to end", lambda s: s["playState"] in ("Finish", "Dead"), WAIT * 4)
        state = browser.wait_for("the end screen's button", lambda s: end_button(s) is not None)
        button = end_button(state)
        check(button["text"] == "CONTINUE", f"level 1 ended; the end screen offers {button['text']}")
        check_picture(browser.screenshot("end.png"), "end screen")
        scene1 = state["scene"]
        browser.tap(*to_page(state, button["x"], button["y"]))
        state = browser.wait_for("the next level", lambda s: s["scene"] != scene1 and s["playState"] == "Idle" and s["tapPrompt"])
        level2 = any("LEVEL 2" in t.upper() for t in state["texts"])
        check(level2, f"CONTINUE loaded level 2 (scene {scene1} -> {state['scene']})")

        notices = browser.evaluate("swatchDash.notices()")
        # The progress is in IndexedDB: a reload comes back to level 2.
        browser.call("Page.reload")
        time.sleep(0.5)
        state = browser.wait_for("the reloaded page", lambda s: s["frames"] >= 10 and s["playerX"] is not None)
        progress = json.loads(browser.evaluate(
            "Module.FS.readFile('/libsdl/TolveraStudio/SwatchDash/Persist Tolvera', {encoding: 'utf8'})") or "{}")
        check(progress.get("CurrentLevel") == 2 and any("LEVEL 2" in t.upper() for t in state["texts"]),
              f"after a reload the progress holds level 2 and the game shows it (scene {state['scene']}, "
              f"texts {state['texts']})")
        notices += browser.evaluate("swatchDash.notices()")
        check(notices == [], f"no storage failure reported {notices if notices else ''}".strip())
        check(not browser.errors, f"no script errors on the page {browser.errors if browser.errors else ''}".strip())

        # After the first visit the offline worker has every file: with the network off the page
        # still loads and plays.
        worker = browser.evaluate(
            "navigator.serviceWorker.controller ? true : new Promise(done => {"
            "  navigator.serviceWorker.addEventListener('controllerchange', () => done(true));"
            f"  setTimeout(() => done(!!navigator.serviceWorker.controller), {int(WAIT * 1000)}); }})", wait=True)
        browser.call("Network.enable")
        browser.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
        browser.call("Page.reload")
        time.sleep(0.5)
        state = browser.wait_for("the page offline", lambda s: s["frames"] >= 10 and s["tapPrompt"])
        browser.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)
        check(worker and any("LEVEL 2" in t.upper() for t in state["texts"]), "offline, the page loads from its worker and plays")

        # Without storage (private mode): one notice on screen, and the game plays on from memory.
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=(
            "Object.defineProperty(window, 'indexedDB', {get() { throw new Error('storage is off'); }});"))
        browser.call("Page.reload")
        time.sleep(0.5)
        state = browser.wait_for("the page without storage", lambda s: s["frames"] >= 10 and s["tapPrompt"])
        browser.tap(WIDTH / 2, HEIGHT * 0.42)
        browser.wait_for("the run to start without storage", lambda s: s["playState"] == "Run")
        notices = browser.evaluate("swatchDash.notices()")
        check(len(notices) == 1, f"without storage one notice is shown and the run goes on ({notices})")

        # A high-density screen, then a rotation-like resize: the drawing buffer follows at full density.
        browser.call("Emulation.setDeviceMetricsOverride", width=360, height=640, deviceScaleFactor=2, mobile=True)
        browser.wait_for("a 720x1280 drawing buffer", lambda s: s["screen"] == [720, 1280])
        browser.call("Emulation.setDeviceMetricsOverride", width=400, height=800, deviceScaleFactor=2, mobile=True)
        browser.wait_for("an 800x1600 drawing buffer", lambda s: s["screen"] == [800, 1600])
        check(True, "the drawing buffer is the page size times the pixel ratio, and follows a resize")

        # A desktop browser: no touch, the mouse is the finger.
        browser.call("Emulation.setTouchEmulationEnabled", enabled=False)
        browser.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=False)
        browser.call("Page.reload")
        time.sleep(0.5)
        browser.wait_for("the page for the mouse", lambda s: s["frames"] >= 10 and s["tapPrompt"] and s["screen"] == [WIDTH, HEIGHT])
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            browser.call("Input.dispatchMouseEvent", type=kind, x=WIDTH / 2, y=HEIGHT * 0.42, button="left", clickCount=1)
            browser.wait_frames(2)
        browser.wait_for("the run to start on a click", lambda s: s["playState"] == "Run")
        check(True, "on a desktop browser a click starts the run")
        with open(os.path.join(ARTIFACTS, "timing.json"), "w") as f:
            json.dump({"firstFrameSeconds": round(first_frame, 2)}, f)
    except Failure as e:
        check(False, str(e))
    finally:
        if browser:
            browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
