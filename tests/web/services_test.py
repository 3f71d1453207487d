#!/usr/bin/python3
"""The page's remote values and event sending, in headless Chromium through the DevTools protocol.

Serves the page folder on 127.0.0.1 (as scripts/web/serve.py does) plus two stand-ins for the
studio's servers: "remote_config.json" beside the page, absent at first, and an events endpoint
that keeps every POSTed line. The page runs with "?analytics-url=" set to it (consent implied, as
the flag does). Checks that:

- with no remote_config.json (a 404) the game starts and says so in one quiet line;
- with one, the answer that comes while level 1 plays waits, and takes effect at level 2 only;
  the page keeps it in storage with its time;
- the events reach the endpoint; offline, the new ones stay queued in storage (IndexedDB) and
  nothing is lost; while the page is hidden they go by navigator.sendBeacon; online again (the
  browser's "online" event) every event of events.jsonl reaches the endpoint.

Every wait is on the game's state or the stand-ins' records, never on time alone. Ends with
"N passed, N failed".

  tests/web/services_test.py [PAGE_DIR]
"""
import functools
import http.server
import json
import os
import shutil
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as bt  # noqa: E402  (the DevTools driver and the checks' counters)
from browser_test import Browser, Failure, WIDTH, HEIGHT, attempt, check, end_button  # noqa: E402

PAGE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(bt.ROOT, "build", "web", "page")
FOLDER = "/libsdl/TolveraStudio/SwatchDash"
VALUE = 7.0


class Studio:
    """What the stand-in servers saw and answer; shared with the request handlers' threads."""

    def __init__(self):
        self.lock = threading.Lock()
        self.remote = None  # the body of remote_config.json; None answers 404
        self.remote_asked = 0
        self.lines = []  # every event line POSTed, in order


def handler(studio, directory):
    class Handler(bt.serve.PageHandler):
        def answer(self, body):
            if self.path.split("?", 1)[0] != "/remote_config.json":
                return super().answer(body)
            with studio.lock:
                studio.remote_asked += 1
                text = studio.remote
            if text is None:
                self.send_error(404)
                return
            data = text.encode()
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            if body:
                self.wfile.write(data)

        def do_POST(self):
            data = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            if self.path.split("?", 1)[0] != "/events":
                self.send_error(404)
                return
            with studio.lock:
                studio.lines += [line for line in data.decode("utf-8", "replace").split("\n") if line.strip()]
            self.send_response(200)
            self.send_header("Content-Length", "0")
            self.end_headers()

    return functools.partial(Handler, directory=directory)


# Counts the beacons the page sends (and still sends them).
BEACONS = """window.sdBeacons = [];
(function () {
  var send = navigator.sendBeacon.bind(navigator);
  navigator.sendBeacon = function (url, data) {
    window.sdBeacons.push({url: String(url), size: data && data.size});
    return send(url, data);
  };
})();
"""

# A file of the data folder as IndexedDB holds it (what survives the page), or null.
STORED = """new Promise(done => {
  var open = indexedDB.open('/libsdl');
  open.onerror = () => done(null);
  open.onsuccess = () => {
    try {
      var get = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(%s);
      get.onsuccess = () => done(get.result && get.result.contents ? new TextDecoder().decode(get.result.contents) : null);
      get.onerror = () => done(null);
    } catch (e) { done(null); }
  };
})"""


def stored(page, name):
    return page.evaluate(STORED % json.dumps(f"{FOLDER}/{name}"), wait=True)


def ids(text):
    out = []
    for line in (text or "").splitlines():
        try:
            out.append(json.loads(line)["id"])
        except (ValueError, KeyError, TypeError):
            pass
    return out


def sent_ids(studio):
    with studio.lock:
        return ids("\n".join(studio.lines))


def wait_until(what, condition, timeout=bt.WAIT):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    raise Failure(f"timed out waiting for {what}")


def remote_lines(page):
    return [line for line in page.evaluate("swatchDash.output()") or [] if "remote values" in line]


def main():
    if not os.path.exists(os.path.join(PAGE, "swatch-dash.wasm")):
        print(f"services_test: no page in {PAGE} (scripts/web.sh --build-only builds it)")
        print("0 passed, 1 failed")
        return 1
    studio = Studio()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler(studio, PAGE))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    origin = f"http://127.0.0.1:{server.server_address[1]}"
    url = f"{origin}/index.html?analytics-url={origin}/events"
    profile = tempfile.mkdtemp(prefix="sd-chromium-")
    browser = None
    try:
        browser = Browser(profile)
        browser.phone()
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=bt.PHONE_APIS + BEACONS)

        # No remote_config.json beside the page: the game starts, and one quiet line says so.
        with attempt("no remote values on the host"):
            browser.call("Page.navigate", url=url)
            browser.wait_for("the first frames", lambda s: s["frames"] >= 10 and s["tapPrompt"])
            wait_until("the page to ask for its remote values", lambda: studio.remote_asked >= 1)
            state = browser.wait_for("the 404 taken", lambda s: remote_lines(browser))
            lines = remote_lines(browser)
            check(len(lines) == 1 and "404" in lines[0] and state["remote"] == {} and not browser.errors,
                  f"without remote_config.json the game starts on its defaults with one quiet line ({lines})")
            check(wait_until("the first events at the endpoint", lambda: sent_ids(studio)),
                  f"the events reach the endpoint ({len(sent_ids(studio))} so far)")

        # The studio sets a value: the next start fetches it while level 1 plays, and it holds from
        # level 2 on. Offline before the level ends, the end screen's events stay queued.
        with studio.lock:
            studio.remote = json.dumps({"PaintSwerveSlowMultiplier": VALUE})
        browser.call("Page.reload")
        time.sleep(0.5)
        state = browser.wait_for("the answer waiting for the next level",
                                 lambda s: s["frames"] >= 10 and s["tapPrompt"] and s.get("remoteWaiting"))
        check(state["remote"] == {} and state["level"] == 1,
              f"the answer that came during level 1 waits: level 1 plays by the values it started with ({state['remote']})")
        kept = json.loads(stored(browser, "remote_config.json") or "{}")
        check(kept.get("PaintSwerveSlowMultiplier") == VALUE and kept.get("received", "").endswith("Z"),
              f"the answer is kept in storage with its time ({kept})")
        browser.tap(WIDTH / 2, HEIGHT * 0.42)
        browser.wait_for("the run", lambda s: s["playState"] == "Run")
        state = browser.wait_for("the end of level 1", lambda s: end_button(s) is not None, bt.WAIT * 4)
        check(state["remote"] == {}, f"level 1 ended on the values it started with ({state['remote']})")
        wait_until("the events so far at the endpoint",
                   lambda: set(ids(stored(browser, "events.jsonl"))) <= set(sent_ids(studio)))
        before = set(sent_ids(studio))

        browser.call("Network.enable")
        browser.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
        button = end_button(state)
        scene = state["scene"]
        browser.tap(*bt.to_page(state, button["x"], button["y"]))
        state = browser.wait_for("the next level", lambda s: s["scene"] != scene or s["playState"] == "Idle" and s["frames"] > state["frames"] + 30)
        check(state["remote"] == {"PaintSwerveSlowMultiplier": VALUE} and not state["remoteWaiting"],
              f"the next level ({button['text']}) starts with the new value ({state['remote']})")

        with attempt("events while offline"):
            queued = wait_until("the new events in storage", lambda: [i for i in ids(stored(browser, "events.jsonl")) if i not in before])
            time.sleep(2.0)  # a sender that ignored the network would have tried by now
            check(not set(queued) & set(sent_ids(studio)),
                  f"offline, the {len(queued)} new events stay queued in storage (IndexedDB's events.jsonl) and none is lost")
            # The page hides (another tab comes to the front): what is queued goes by beacon.
            other = browser.new_page()
            browser.activate(other)
            beacons = wait_until("a beacon", lambda: browser.evaluate("window.sdBeacons"))
            check(beacons[0]["url"] == f"{origin}/events" and beacons[0]["size"] > 0,
                  f"the page hidden sends the queued events by navigator.sendBeacon ({beacons})")
            browser.activate(browser.page)
            browser.close_page(other)
            time.sleep(0.5)
            bt.resume_if_paused(browser)  # the page shown again may wait behind "PAUSED" for a tap

        with attempt("events when online again"):
            browser.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)
            # The sender waits longer after each failure; the "online" event lets it try at once.
            started = time.time()
            try:
                everything = wait_until("every event at the endpoint", lambda: (lambda file: file and set(file) <= set(sent_ids(studio)) and file)(
                    ids(stored(browser, "events.jsonl"))), timeout=30)
            except Failure:
                missing = [i for i in ids(stored(browser, "events.jsonl")) if i not in sent_ids(studio)]
                state = browser.state() or {}
                raise Failure(f"timed out waiting for every event at the endpoint: {len(missing)} missing; the game "
                              f"{'paused' if state.get('paused') else 'running'} at frame {state.get('frames')}; "
                              f"{[l for l in browser.evaluate('swatchDash.output()') or [] if 'analytics' in l]}")
            check(True, f"online again, all {len(everything)} events of events.jsonl reached the endpoint "
                  f"({time.time() - started:.1f} s after the \"online\" event; {len(sent_ids(studio))} lines posted, "
                  f"{len(set(sent_ids(studio)))} distinct)")
        check(not browser.errors, f"no script errors on the page {browser.errors if browser.errors else ''}".strip())
    except Failure as e:
        check(False, str(e))
    finally:
        if browser:
            browser.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    print(f"{bt.passed} passed, {bt.failed} failed")
    return 0 if bt.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
