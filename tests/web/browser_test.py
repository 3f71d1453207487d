#!/usr/bin/python3
"""The page played as a player would, in headless Chromium through the DevTools protocol.

Serves build/web/page on 127.0.0.1, opens it at 540x960 with touch emulation, waits for the first
frame, taps the track to start (the tap also unlocks the sound: WebAudio plays what the game
mixes), drags to steer, hides and shows the page (it waits behind "PAUSED" for a tap), waits (on
the state the page exposes, never on time) until level 1 ends, taps CONTINUE, checks level 2
loaded, reloads and checks the progress survived, reloads offline (the worker serves the page),
then with storage switched off (one notice, play goes on), and checks the drawing buffer at pixel
ratio 2 and after a resize, and that a mouse click starts a run. On the way, what a phone player
expects: every control a thumb can reach at least 48 CSS pixels on two phone sizes, the settings
panel standing the run still and taking the drag, the HUD's pause button (and Escape) pausing and
resuming, nothing drawn over the end screen after a hide and show, a second tab that waits behind
a notice and takes over without losing progress, the coins of a run kept through a reload, a
close-and-reopen and a back-forward, and a landscape phone paused behind a notice. Screenshots at
start, mid-run and on the end screen are checked (portrait, not blank) and kept in the artifacts
folder. Ends with "N passed, N failed".

  tests/web/browser_test.py [PAGE_DIR] [ARTIFACTS_DIR]
"""
import base64
import contextlib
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
sys.dont_write_bytecode = True  # no __pycache__ beside the scripts it imports
sys.path.insert(0, os.path.join(ROOT, "scripts", "web"))
import serve  # noqa: E402  (the page's own server: precompressed files, cache headers)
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


ANOTHER_TAB = "Swatch Dash is open in another tab"
UPRIGHT = "Turn your phone upright to play"
PHONES = ((390, 844, 3), (360, 640, 2))  # CSS width, height, pixel ratio
THUMB = 48  # CSS pixels, the least touch area of a control


class Browser:
    """One Chromium; its pages are driven over their DevTools web sockets. Calls go to the current
    page (`page`)."""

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
        self.port = open(port_file).read().split()[0]
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list"))
        self.page = Page(next(t for t in targets if t["type"] == "page"))
        self.errors = self.page.errors

    def __getattr__(self, name):
        if name == "page":
            raise AttributeError(name)
        return getattr(self.page, name)

    def new_page(self):
        """A new tab on about:blank (not made current)."""
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}/json/new?about:blank", method="PUT")
        return Page(json.load(urllib.request.urlopen(request)))

    def activate(self, page):
        """Brings the tab to the front: a tab behind another is hidden and runs no frames."""
        urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/activate/{page.target}")

    def close_page(self, page):
        urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/close/{page.target}")
        page.socket.close()

    def close(self):
        try:
            self.page.socket.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()


class Page:
    """One tab."""

    def __init__(self, target):
        self.target = target["id"]
        self.socket = websocket.create_connection(target["webSocketDebuggerUrl"], timeout=WAIT)
        self.next_id = 0
        self.errors = []

    def phone(self, width=WIDTH, height=HEIGHT, ratio=1):
        """Page and Runtime events on, a phone-like touch screen of this CSS size and pixel ratio."""
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio, mobile=True)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)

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

    def tap_still(self, x, y):
        """A tap while the world stands still (no frames run to wait on)."""
        self.touch("touchStart", x, y)
        time.sleep(0.3)
        self.touch("touchEnd", x, y)
        time.sleep(0.3)

    def tap_control(self, state, name, still=False):
        c = control(state, name)
        if c is None:
            raise Failure(f"no control \"{name}\" on screen; controls: {state.get('controls')}")
        (self.tap_still if still else self.tap)(c["x"] + c["w"] / 2, c["y"] + c["h"] / 2)

    def key(self, name, code):
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=name, code=name, windowsVirtualKeyCode=code)
            time.sleep(0.2)

    def progress(self):
        return json.loads(self.evaluate(
            "Module.FS.readFile('/libsdl/TolveraStudio/SwatchDash/Persist Tolvera', {encoding: 'utf8'})") or "{}")

    def screenshot(self, name):
        data = base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])
        os.makedirs(ARTIFACTS, exist_ok=True)
        path = os.path.join(ARTIFACTS, name)
        with open(path, "wb") as f:
            f.write(data)
        return data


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


@contextlib.contextmanager
def attempt(what):
    """One behaviour's steps: a wait that times out fails that behaviour, and the run goes on."""
    try:
        yield
    except (Failure, KeyError, TypeError) as e:
        check(False, f"{what}: {type(e).__name__} {e}")


def resume_if_paused(page):
    """Goes on from a pause screen that a failed step left (no frames run to wait on)."""
    if page.state()["paused"]:
        page.tap_still(WIDTH / 2, HEIGHT * 0.42)
    page.wait_for("the game going on", lambda s: not s["paused"])


def control(state, name):
    return next((c for c in state.get("controls") or [] if c["name"] == name), None)


def check_thumb_sizes(browser, what):
    """Every control on screen now at least THUMB CSS pixels square on each phone size; then back."""
    small, names = [], set()
    try:
        for width, height, ratio in PHONES:
            browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio, mobile=True)
            browser.wait_for(f"a {width}x{height} page", lambda s: s["screen"] == [width * ratio, height * ratio])
            time.sleep(0.5)  # the state file of the new layout
            controls = browser.state().get("controls") or []
            names |= {c["name"] for c in controls}
            small += [f"{c['name']} {c['w']:.0f}x{c['h']:.0f} at {width}x{height}"
                      for c in controls if c["w"] < THUMB - 0.5 or c["h"] < THUMB - 0.5]
    finally:
        browser.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=True)
        browser.wait_for("the page size again", lambda s: s["screen"] == [WIDTH, HEIGHT])
    check(names and not small, f"{what}: every control at least {THUMB} CSS px on both phones "
          f"({', '.join(sorted(names))}){'; too small: ' + ', '.join(small) if small else ''}")


def wait_lock_free(page):
    """Until no tab holds the writer's lock (a closed tab lets go of it a moment later)."""
    page.evaluate("new Promise(done => { (function poll() { navigator.locks.query().then(s => "
                  "s.held.length ? setTimeout(poll, 100) : done(true)); })(); })", wait=True)


def coins_mid_run(page, what):
    """Starts the level's run and waits until coins come in: the money before and after."""
    state = page.wait_for(f"the tap prompt ({what})", lambda s: s["tapPrompt"] and s["frames"] >= 10)
    before = state["money"]
    page.tap(WIDTH / 2, HEIGHT * 0.42)
    state = page.wait_for(f"coins in the run ({what})", lambda s: s["money"] > before or s["playState"] in ("Finish", "Dead"))
    time.sleep(0.3)
    return before, page.state()["money"]


def end_button(state):
    for b in state.get("buttons", []):
        if b["text"] in ("CONTINUE", "RESTART"):
            return b
    return None


# Wraps the buffer callback of SDL's audio node to keep the count of buffers and their loudest
# sample; gives the AudioContext's state (or why there is none).
# Stand-ins that count the page's calls (headless Chromium refuses full screen without a window
# and may lack the wake lock): full screen asked, the wake lock asked, held and let go, persist().
PHONE_APIS = """window.sdApis = {fullscreen: 0, wakeAsked: 0, wakeHeld: false, persist: 0};
Element.prototype.requestFullscreen = function () { sdApis.fullscreen++; return Promise.resolve(); };
Object.defineProperty(navigator, 'wakeLock', {configurable: true, value: {request: function () {
  sdApis.wakeAsked++; sdApis.wakeHeld = true;
  var lock = new EventTarget();
  lock.release = function () { sdApis.wakeHeld = false; return Promise.resolve(); };
  return Promise.resolve(lock);
}}});
if (navigator.storage) navigator.storage.persist = function () { sdApis.persist++; return Promise.resolve(false); };
"""


# The first load comes over a throttled network, so the wasm's download takes a while; the
# loading bar's width is sampled until the loading screen goes (its last sample: the width then).
LOAD_NETWORK = {"latency": 40, "downloadThroughput": 4e6 / 8, "uploadThroughput": 4e6 / 8}  # 4 Mbps, 40 ms
BAR_SAMPLES = """window.sdBar = [];
(function sample() {
  var bar = document.querySelector('#bar div'), loading = document.getElementById('loading');
  var showing = !loading || loading.style.display !== 'none';
  if (bar) sdBar.push([performance.now(), parseFloat(bar.style.width) || 0, showing]);
  if (showing) setTimeout(sample, 40);
})();
"""


def check_loading_bar(page):
    """The bar moves while the wasm downloads (its middle half sees the bar between 5 and 95 %,
    rising, in several steps) and is full when the loading screen gives way to the game."""
    samples = page.evaluate("window.sdBar") or []
    wasm = page.evaluate("(performance.getEntriesByType('resource').filter(e => /swatch-dash\\.wasm$/.test(e.name))"
                         ".map(e => [e.responseStart, e.responseEnd]))[0] || null")
    if not samples or not wasm:
        return check(False, f"the loading bar: no samples ({len(samples)}) or no wasm download ({wasm})")
    start, end = wasm
    quarter = (end - start) / 4
    during = [w for t, w, showing in samples if start + quarter <= t <= end - quarter and showing]
    rising = all(a <= b for a, b in zip(during, during[1:]))
    last = samples[-1]
    check(len(set(during)) >= 3 and rising and all(5 <= w <= 95 for w in during) and not last[2] and last[1] >= 100,
          f"the loading bar follows the wasm's download ({(end - start) / 1000:.1f} s: "
          f"{', '.join(f'{w:.0f}' for w in during[:12])}{' ...' if len(during) > 12 else ''} %) "
          f"and is full ({last[1]:.0f} %) when the game shows")


def wait_apis(page, what, condition):
    """Waits until the counted calls (PHONE_APIS) meet the condition; the page checks the wake
    lock once a second."""
    deadline = time.time() + WAIT
    while time.time() < deadline:
        apis = page.evaluate("window.sdApis")
        if apis and condition(apis):
            return apis
        time.sleep(0.2)
    raise Failure(f"timed out waiting for {what}; calls: {page.evaluate('window.sdApis')}")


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
    server = serve.server(PAGE)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    profile = tempfile.mkdtemp(prefix="sd-chromium-")
    browser = None
    try:
        browser = Browser(profile)
        browser.phone()
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=PHONE_APIS)
        loading = browser.call("Page.addScriptToEvaluateOnNewDocument", source=BAR_SAMPLES)["identifier"]
        browser.call("Network.enable")
        browser.call("Network.setCacheDisabled", cacheDisabled=True)
        browser.call("Network.emulateNetworkConditions", offline=False, **LOAD_NETWORK)
        started = time.time()
        browser.call("Page.navigate", url=url)
        state = browser.wait_for("the first frame", lambda s: s["frames"] >= 1)
        first_frame = time.time() - started
        browser.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)
        browser.call("Network.setCacheDisabled", cacheDisabled=False)
        browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=loading)
        check(True, f"the first frame after {first_frame:.1f} s at 4 Mbps / 40 ms")
        check_loading_bar(browser)
        # What the first load fetched, as it came over the wire: compressed, and within 1.0 MB.
        fetched = browser.evaluate("performance.getEntriesByType('navigation').concat(performance.getEntriesByType("
                                   "'resource')).map(e => [e.name.split('/').pop(), e.encodedBodySize, e.decodedBodySize])")
        wire = sum(e[1] for e in fetched)
        big = {name: (packed, raw) for name, packed, raw in fetched if name.endswith((".wasm", ".data", ".js"))}
        check(len(big) >= 3 and all(packed < raw * 0.8 for packed, raw in big.values()) and wire <= 1_000_000,
              f"the files come compressed, {wire / 1e6:.3f} MB in all (at most 1.0 MB): "
              + ", ".join(f"{n} {p / 1e3:.0f}/{r / 1e3:.0f} KB" for n, (p, r) in sorted(big.items())))
        state = browser.wait_for("the tap prompt", lambda s: s["tapPrompt"] and s["playerX"] is not None and s["frames"] >= 10)
        check(state["playState"] == "Idle", "the level waits for a tap")
        before_tap = browser.evaluate("window.sdApis")
        check_picture(browser.screenshot("start.png"), "start")
        with attempt("the start screen's controls"):
            check(state["notice"] is None and state["level"] == 1 and state["money"] == 0,
                  f"the state tells the progress (level {state.get('level')}, money {state.get('money')}) and no notice")
            check_thumb_sizes(browser, "the start screen")
            # The settings panel before the run: its switches and its close button.
            browser.tap_control(state, "PrivacyButton", still=True)
            state = browser.wait_for("the settings panel", lambda s: control(s, "CloseButton") is not None)
            check_thumb_sizes(browser, "the settings panel")
            browser.tap_control(browser.state(), "CloseButton", still=True)
            browser.wait_for("the settings panel to close", lambda s: control(s, "CloseButton") is None and s["tapPrompt"])

        with attempt("the safe area"):
            # A phone with a notch and a home bar: the HUD stays inside the safe area.
            top, bottom, (width, height, ratio) = 47, 34, PHONES[0]
            browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio, mobile=True)
            browser.call("Emulation.setSafeAreaInsetsOverride", insets={"top": top, "bottom": bottom, "left": 0, "right": 0})
            try:
                state = browser.wait_for("the game inside the safe area",
                                         lambda s: s["screen"] == [width * ratio, (height - top - bottom) * ratio])
                time.sleep(0.5)
                state = browser.state()
                outside = [c["name"] for c in state["controls"] if c["y"] < top - 0.5 or c["y"] + c["h"] > height - bottom + 0.5]
                check(state["controls"] and not outside,
                      f"with a {top} px notch and a {bottom} px home bar every control is inside the safe area "
                      f"({', '.join(c['name'] for c in state['controls'])}{'; outside: ' + ', '.join(outside) if outside else ''})")
            finally:
                browser.call("Emulation.setSafeAreaInsetsOverride", insets={"top": 0, "bottom": 0, "left": 0, "right": 0})
                browser.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=True)
                browser.wait_for("the page size again", lambda s: s["screen"] == [WIDTH, HEIGHT])

        # A tap in the middle of the track, away from every control, starts the run.
        browser.tap(WIDTH / 2, HEIGHT * 0.42)
        state = browser.wait_for("the run to start", lambda s: s["playState"] == "Run")
        check(True, "a tap on the track started the run")
        with attempt("full screen and the wake lock"):
            apis = wait_apis(browser, "the wake lock of the run", lambda a: a["wakeHeld"])
            check(before_tap["fullscreen"] == 0 and apis["fullscreen"] == 1 and apis["wakeAsked"] == 1,
                  f"the first tap asked for full screen once, and the run holds the wake lock ({before_tap} -> {apis})")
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

        # The settings panel opened mid-run stands the run still and takes the drag; closed, the run goes on.
        with attempt("the settings panel mid-run"):
            browser.tap_control(browser.state(), "PrivacyButton", still=True)
            state = browser.wait_for("the settings panel mid-run", lambda s: control(s, "CloseButton") is not None)
            time.sleep(0.5)
            state = browser.state()
            browser.touch("touchStart", WIDTH / 2, HEIGHT * 0.7)
            for step in range(1, 6):
                time.sleep(0.1)
                browser.touch("touchMove", WIDTH / 2 + step * WIDTH * 0.04, HEIGHT * 0.7)
            browser.touch("touchEnd", WIDTH / 2 + 5 * WIDTH * 0.04, HEIGHT * 0.7)
            time.sleep(1.0)
            still = browser.state()
            check(still["frames"] - state["frames"] <= 1 and still["playerX"] == state["playerX"] and still["playState"] == "Run",
                  f"the settings panel mid-run stands the run still and takes the drag (frames {state['frames']} -> "
                  f"{still['frames']}, x {state['playerX']:.3f} -> {still['playerX']:.3f})")
            browser.tap_control(still, "CloseButton", still=True)
            browser.wait_for("the run after the panel", lambda s: control(s, "CloseButton") is None and s["frames"] > still["frames"] + 5)
            check(True, "closing the settings panel goes on with the run")

        # The HUD's pause button opens the pause panel; on the web Escape (or the button) resumes.
        with attempt("the pause button"):
            state = browser.wait_for("the pause button", lambda s: control(s, "pause") is not None)
            browser.tap_control(state, "pause", still=True)
            state = browser.wait_for("the pause panel", lambda s: s["paused"] and "RESUME" in s["texts"])
            apis = wait_apis(browser, "the wake lock let go", lambda a: not a["wakeHeld"])
            check(True, "the pause panel lets the wake lock go")
            check_thumb_sizes(browser, "the pause panel")
            browser.key("Escape", 27)
            state = browser.wait_for("the run after Escape", lambda s: not s["paused"] and not s["quit"])
            frames = state["frames"]
            browser.wait_for("frames after Escape", lambda s: s["frames"] > frames + 5)
            browser.tap_control(browser.state(), "pause", still=True)
            state = browser.wait_for("the pause panel again", lambda s: s["paused"] and "RESUME" in s["texts"])
            browser.tap_control(state, "pause", still=True)
            state = browser.wait_for("the run after the pause button", lambda s: not s["paused"] and not s["quit"])
            check(True, "the pause button pauses and resumes; Escape on the panel resumes the run")
            wait_apis(browser, "the wake lock again", lambda a: a["wakeHeld"])
            check(True, "the run resumed holds the wake lock again")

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
        with attempt("the end screen after a hide and show"):
            # Hidden and shown again, the end screen has nothing drawn over its own texts.
            texts = browser.state()["texts"]
            browser.evaluate("Module._sd_web_page_hidden(1)")
            browser.wait_for("the end screen hidden", lambda s: s["paused"])
            browser.evaluate("Module._sd_web_page_hidden(0)")
            time.sleep(0.5)
            state = browser.wait_for("the end screen shown again", lambda s: not s["paused"] or "PAUSED" in s["texts"])
            check("PAUSED" not in state["texts"] and end_button(state) is not None,
                  f"the end screen shown again has no pause text over it ({texts} -> {state['texts']})")
        resume_if_paused(browser)
        with attempt("the end screen's controls"):
            check_thumb_sizes(browser, "the end screen")

        # A second tab waits behind a notice while this one writes.
        with attempt("the second tab"):
            other = browser.new_page()
            other.phone()
            other.call("Page.navigate", url=url)
            state = other.wait_for("the second tab", lambda s: s.get("notice") == ANOTHER_TAB or s.get("frames", 0) >= 10)
            check(state.get("notice") == ANOTHER_TAB, f"a second tab shows \"{ANOTHER_TAB}\" ({state.get('notice')})")
            browser.activate(browser.page)
        time.sleep(0.5)
        resume_if_paused(browser)

        state = browser.state()
        button = end_button(state)
        scene1 = state["scene"]
        browser.tap(*to_page(state, button["x"], button["y"]))
        state = browser.wait_for("the next level", lambda s: s["scene"] != scene1 and s["playState"] == "Idle" and s["tapPrompt"])
        level2 = any("LEVEL 2" in t.upper() for t in state["texts"])
        check(level2, f"CONTINUE loaded level 2 (scene {scene1} -> {state['scene']})")
        # The progress is saved by now, many times (the first save comes as the game starts): the
        # page asked once for storage that stays.
        apis = browser.evaluate("window.sdApis")
        check(apis["persist"] == 1, f"storage that stays asked for once, whatever the saves (persist() {apis['persist']})")

        # The second tab hides (a tab that writes would save its level 1 now), then takes over: the
        # first stops behind the notice, the second plays on from level 2.
        with attempt("the take-over"):
            other.evaluate("Module._sd_web_page_hidden && Module._sd_web_page_hidden(1)")
            browser.activate(other)
            other.evaluate("swatchDash.takeOver()")
            state = other.wait_for("the tab that took over", lambda s: s.get("frames", 0) >= 10 and s.get("tapPrompt"))
            first = browser.wait_for("the first tab's notice", lambda s: s.get("notice") == ANOTHER_TAB)
            check(state["level"] == 2 and state["notice"] is None and any("LEVEL 2" in t.upper() for t in state["texts"]),
                  f"the tab that took over plays on at level 2 (level {state['level']}, notice {state['notice']}); "
                  f"the first shows \"{first['notice']}\"")
            browser.errors += other.errors
            browser.close_page(other)
            browser.activate(browser.page)
            wait_lock_free(browser.page)

        notices = browser.evaluate("swatchDash.notices()")
        # The progress is in IndexedDB: a reload comes back to level 2.
        browser.call("Page.reload")
        time.sleep(0.5)
        state = browser.wait_for("the reloaded page", lambda s: s["frames"] >= 10 and s["playerX"] is not None)
        progress = browser.progress()
        check(progress.get("CurrentLevel") == 2 and any("LEVEL 2" in t.upper() for t in state["texts"]),
              f"after a reload the progress holds level 2 and the game shows it (scene {state['scene']}, "
              f"texts {state['texts']})")
        notices += browser.evaluate("swatchDash.notices()")

        # The quit save reaches storage: the coins of a run survive a reload, a close and reopen,
        # and a back-forward.
        with attempt("the coins through a reload"):
            before, money = coins_mid_run(browser, "before a reload")
            browser.call("Page.reload")
            time.sleep(0.5)
            state = browser.wait_for("the page after a reload mid-run", lambda s: s["frames"] >= 10)
            check(money > before and state["money"] >= money,
                  f"a reload mid-run keeps the coins ({before} -> {money} -> {state['money']})")
            notices += browser.evaluate("swatchDash.notices()")
        with attempt("the coins through a close and reopen"):
            before, money = coins_mid_run(browser, "before closing the tab")
            reopened = browser.new_page()
            browser.errors += browser.page.errors
            browser.close_page(browser.page)
            browser.page = reopened
            reopened.phone()
            reopened.call("Page.navigate", url=url)
            state = browser.wait_for("the page opened again", lambda s: s.get("frames", 0) >= 10)
            check(money > before and state["money"] >= money,
                  f"closing the tab mid-run and opening it again keeps the coins ({before} -> {money} -> {state['money']})")
            notices += browser.evaluate("swatchDash.notices()")
        with attempt("the coins through a back-forward"):
            before, money = coins_mid_run(browser, "before going back and forward")
            browser.call("Page.navigate", url="about:blank")
            time.sleep(1.0)
            history = browser.call("Page.getNavigationHistory")
            browser.call("Page.navigateToHistoryEntry", entryId=history["entries"][history["currentIndex"] - 1]["id"])
            state = browser.wait_for("the page after back", lambda s: s.get("frames", 0) >= 10)
            check(money > before and state["money"] >= money,
                  f"going to another page mid-run and back keeps the coins ({before} -> {money} -> {state['money']})")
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

        # A phone held sideways pauses behind a notice; upright again, it waits for a tap.
        with attempt("a sideways phone"):
            browser.tap(200, 800 * 0.42)
            browser.wait_for("the run before turning", lambda s: s["playState"] == "Run")
            browser.call("Emulation.setDeviceMetricsOverride", width=844, height=390, deviceScaleFactor=2, mobile=True,
                         screenOrientation={"type": "landscapePrimary", "angle": 90})
            # The notice may show a frame before the pause reaches the game: count from the pause.
            state = browser.wait_for("the sideways notice", lambda s: s.get("notice") == UPRIGHT and s["paused"])
            frames = state["frames"]
            time.sleep(1.0)
            sideways = browser.state()
            browser.call("Emulation.setDeviceMetricsOverride", width=400, height=800, deviceScaleFactor=2, mobile=True,
                         screenOrientation={"type": "portraitPrimary", "angle": 0})
            state = browser.wait_for("upright again", lambda s: s.get("notice") is None and s["screen"] == [800, 1600])
            check(sideways["paused"] and sideways["frames"] - frames <= 1 and state["paused"] and "TAP TO RESUME" in state["texts"],
                  f"a phone held sideways pauses behind \"{UPRIGHT}\"; upright, it waits for a tap ({state['texts']})")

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
            json.dump({"firstFrameSeconds": round(first_frame, 2), "network": "4 Mbps / 40 ms"}, f)
        check(not browser.errors, f"no script errors on the pages {browser.errors if browser.errors else ''}".strip())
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
