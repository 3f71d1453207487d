#!/usr/bin/python3
"""Figures for BENCHMARKS.md's web section: download sizes (raw, gzipped), time to the first frame
in headless Chromium, the game's own cost per frame in the browser against the native build on
this machine (ten autoplay levels, headless, seed 7), and the frame rate the page holds at 540x960.

  scripts/web/measure.py [PAGE_DIR] [NATIVE_BINARY]
"""
import functools
import gzip
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
sys.argv, args = sys.argv[:1], sys.argv[1:]
import browser_test as bt  # noqa: E402  (the same DevTools driver)

PAGE = args[0] if args else os.path.join(ROOT, "build", "web", "page")
NATIVE = args[1] if len(args) > 1 else os.path.join(ROOT, "build", "release", "src", "swatch-dash")
RUN = "--headless --autoplay --levels 10 --seed 7"


def sizes():
    rows, raw_total, gz_total = [], 0, 0
    for name in ("swatch-dash.wasm", "swatch-dash.data", "swatch-dash.js", "index.html", "page.js", "sw.js"):
        data = open(os.path.join(PAGE, name), "rb").read()
        packed = len(gzip.compress(data, 9))
        rows.append((name, len(data), packed))
        raw_total += len(data)
        gz_total += packed
    rows.append(("total", raw_total, gz_total))
    return rows


def frames_of(lines):
    return sum(int(l.split(" in ")[1].split(" frames")[0]) for l in lines if l.startswith("level ") and " frames" in l)


def native_cost():
    data = tempfile.mkdtemp(prefix="sd-measure-")
    best = None
    for _ in range(3):
        start = time.perf_counter()
        out = subprocess.run([NATIVE, *RUN.split(), "--data-dir", os.path.join(data, str(time.time()))],
                             capture_output=True, text=True, check=True)
        seconds = time.perf_counter() - start
        frames = frames_of((out.stdout + out.stderr).splitlines())
        best = min(best or 1e9, seconds * 1e6 / frames)
    return best, frames


def main():
    for name, raw, packed in sizes():
        print(f"size {name}: {raw / 1e6:.2f} MB raw, {packed / 1e6:.2f} MB gzipped")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(bt.Quiet, directory=PAGE))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    profile = tempfile.mkdtemp(prefix="sd-chromium-")
    browser = bt.Browser(profile)
    try:
        browser.call("Page.enable")
        browser.call("Emulation.setDeviceMetricsOverride", width=bt.WIDTH, height=bt.HEIGHT, deviceScaleFactor=1, mobile=True)
        start = time.time()
        browser.call("Page.navigate", url=base)
        browser.wait_for("the first frame", lambda s: s["frames"] >= 1)
        print(f"first frame: {time.time() - start:.2f} s after navigation")
        browser.tap(bt.WIDTH / 2, bt.HEIGHT * 0.42)
        browser.wait_for("the run", lambda s: s["playState"] == "Run")
        time.sleep(5)
        state = browser.state()
        print(f"frame rate while running at {bt.WIDTH}x{bt.HEIGHT}: {state['fps']} fps")
        costs = []
        for _ in range(3):
            browser.call("Page.navigate", url=base + "?args=" + RUN.replace(" ", "%20") + "%20--data-dir%20/tmp/m" + str(len(costs)))
            deadline = time.time() + 300
            timing = {}
            while time.time() < deadline and "mainEnded" not in timing:
                time.sleep(0.5)
                timing = browser.evaluate("window.swatchDash && swatchDash.timing()") or {}
            lines = browser.evaluate("swatchDash.output()")
            frames = frames_of(lines)
            costs.append((timing["mainEnded"] - timing["mainStarts"]) * 1000 / frames)
        web = min(costs)
        native, frames = native_cost()
        print(f"game frame cost over {frames} frames: browser {web:.1f} us, native {native:.1f} us, ratio {web / native:.2f}x")
    finally:
        browser.close()
        server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
