#!/usr/bin/python3
"""Figures for docs/WEB.md and BENCHMARKS.md's web section: download sizes per file (raw, gzip,
brotli: the precompressed files the server hands out), the first frame on a cold cache over two
throttled networks (the DevTools protocol's network emulation: 1.6 Mbps with a 150 ms round trip,
9 Mbps with 60 ms), the game's own cost per frame in the browser against the native build on this
machine (ten autoplay levels, headless, seed 7), and the frame rate the page holds at 540x960.
A measurement, not a test: times on a loaded machine vary.

  scripts/web/measure.py [PAGE_DIR] [NATIVE_BINARY]
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

NETWORKS = (("1.6 Mbps / 150 ms", 1.6e6, 150), ("9 Mbps / 60 ms", 9e6, 60))

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True  # no __pycache__ beside the scripts it imports
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
sys.argv, args = sys.argv[:1], sys.argv[1:]
import browser_test as bt  # noqa: E402  (the same DevTools driver)

PAGE = args[0] if args else os.path.join(ROOT, "build", "web", "page")
NATIVE = args[1] if len(args) > 1 else os.path.join(ROOT, "build", "release", "src", "swatch-dash")
RUN = "--headless --autoplay --levels 10 --seed 7"


def sizes():
    """(name, raw, gzip, brotli) of each file a first load fetches, and the total."""
    rows = []
    for name in ("swatch-dash.wasm", "swatch-dash.data", "swatch-dash.js", "index.html", "page.js", "sw.js",
                 "manifest.webmanifest", "icons/icon-192.png", "icons/icon-512.png"):
        path = os.path.join(PAGE, name)
        raw = os.path.getsize(path)
        packed = [os.path.getsize(path + s) if os.path.exists(path + s) else raw for s in (".gz", ".br")]
        rows.append((name, raw, *packed))
    rows.append(("total", *[sum(r[i] for r in rows) for i in (1, 2, 3)]))
    return rows


def cold_first_frame(base, throughput, latency):
    """Seconds from navigation to the first frame in a fresh profile over a throttled network."""
    profile = tempfile.mkdtemp(prefix="sd-chromium-")
    browser = bt.Browser(profile)
    try:
        browser.phone()
        browser.call("Network.enable")
        browser.call("Network.setCacheDisabled", cacheDisabled=True)
        browser.call("Network.emulateNetworkConditions", offline=False, latency=latency,
                     downloadThroughput=throughput / 8, uploadThroughput=throughput / 8)
        start = time.time()
        browser.call("Page.navigate", url=base)
        browser.wait_for("the first frame", lambda s: s.get("frames", 0) >= 1, 300)
        return time.time() - start
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)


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
    for name, raw, gz, br in sizes():
        print(f"size {name}: {raw / 1e3:.1f} KB raw, {gz / 1e3:.1f} KB gzip, {br / 1e3:.1f} KB brotli")
    server = bt.serve.server(PAGE)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    for name, throughput, latency in NETWORKS:
        print(f"first frame on a cold cache at {name}: {cold_first_frame(base, throughput, latency):.2f} s")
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
