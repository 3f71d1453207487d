#!/usr/bin/python3
"""The page's main-thread cost per frame, for docs/WEB.md: headless Chromium at a phone's size
(390x844 CSS px at pixel ratio 3, touch), the bot playing a level in the page, the main thread
slowed down through the DevTools protocol (Emulation.setCPUThrottlingRate) as a phone's is, and
a trace of the run. A frame's cost is the time the renderer's main thread was busy (its top-level
tasks) from one animation frame to the next: the game's frame, its WebGL calls, the page's own
script, input and timers. Prints the median, the 90th percentile and the largest, and the frame
callback's part alone. With --profile FILE also a CPU profile of the page at the first rate
(a .cpuprofile that Chromium's DevTools opens) and the functions that took the most time.
With --calls, after the traces, the WebGL calls a frame by kind: the context's methods are
wrapped in the page for a few seconds (at no slow-down; the wrapping itself costs time, so no
figure above is taken while it is on).
A measurement, not a test: times on a loaded machine vary.

  scripts/web/frame_cost.py [PAGE_DIR] [--level N] [--rates 4,6] [--seconds S] [--profile FILE] [--calls]
"""
import argparse
import collections
import json
import os
import sys
import tempfile
import threading
import shutil
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True  # no __pycache__ beside the scripts it imports
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))

PHONE = (390, 844, 3)  # CSS width, height, pixel ratio
TASKS = ("ThreadControllerImpl::RunTask", "RunTask")  # a top-level task of a thread, by Chromium's version
FRAME = "FireAnimationFrame"


def collect(page, method, done, **params):
    """Calls `method` and gathers the events up to the one named `done`: (result, events)."""
    page.next_id += 1
    page.socket.send(json.dumps({"id": page.next_id, "method": method, "params": params}))
    result, events = None, []
    while True:
        message = json.loads(page.socket.recv())
        if message.get("id") == page.next_id:
            if "error" in message:
                raise RuntimeError(f"{method}: {message['error']}")
            result = message.get("result", {})
        elif message.get("method") == "Tracing.dataCollected":
            events += message["params"]["value"]
        elif message.get("method") == done:
            return result, events


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def frame_costs(events):
    """Per frame of the page's main thread: (busy ms from this frame to the next, the frame
    callback's own ms)."""
    by_thread = collections.defaultdict(list)
    for e in events:
        if e.get("ph") == "X" and "dur" in e:
            by_thread[(e["pid"], e["tid"])].append(e)
    # The page's main thread is the one that runs its animation frames.
    thread = max(by_thread, key=lambda k: sum(1 for e in by_thread[k] if e["name"] == FRAME))
    spans = by_thread[thread]
    frames = sorted((e["ts"], e["dur"], e.get("tdur", 0)) for e in spans if e["name"] == FRAME)
    tasks = sorted((e["ts"], e["dur"], e.get("tdur", 0)) for e in spans if e["name"] in TASKS)
    costs, at = [], 0
    for (start, own, own_cpu), (end, _, _) in zip(frames, frames[1:]):
        while at < len(tasks) and tasks[at][0] + tasks[at][1] <= start:
            at += 1
        busy, cpu, i = 0, 0, at
        while i < len(tasks) and tasks[i][0] < end:
            task_start, task_end = max(tasks[i][0], start), min(tasks[i][0] + tasks[i][1], end)
            inside = max(0, task_end - task_start)
            busy += inside
            cpu += tasks[i][2] * inside / tasks[i][1] if tasks[i][1] else 0
            i += 1
        costs.append((busy / 1000, own / 1000, (end - start) / 1000, cpu / 1000, own_cpu / 1000))
    return costs


# Wraps every method of the WebGL contexts' prototypes with a counter by name, and counts the
# animation frames (the game's frame loop asks for one per frame).
COUNT_CALLS = """(() => {
  const calls = {};
  window.sdCalls = {calls, frames: 0};
  for (const proto of [WebGL2RenderingContext.prototype, WebGLRenderingContext.prototype]) {
    for (const name of Object.getOwnPropertyNames(proto)) {
      const d = Object.getOwnPropertyDescriptor(proto, name);
      if (!d || typeof d.value !== 'function' || name === 'constructor') continue;
      const f = d.value;
      proto[name] = function (...a) { calls[name] = (calls[name] || 0) + 1; return f.apply(this, a); };
    }
  }
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = cb => raf(t => { window.sdCalls.frames++; cb(t); });
  return true;
})()"""


def count_calls(browser, seconds):
    """The WebGL calls a frame by kind over `seconds` of the run: (frames, {name: calls a frame})."""
    browser.evaluate(COUNT_CALLS)
    time.sleep(0.5)  # the frame loop's pending request goes through the wrapper from the next frame on
    start = browser.evaluate("JSON.stringify(window.sdCalls)")
    time.sleep(seconds)
    end = browser.evaluate("JSON.stringify(window.sdCalls)")
    start, end = json.loads(start), json.loads(end)
    frames = end["frames"] - start["frames"]
    per_frame = {name: (n - start["calls"].get(name, 0)) / max(frames, 1) for name, n in end["calls"].items()}
    return frames, per_frame


def top_functions(profile, count=25):
    """(self ms, total share, name) of the functions that took the most time in a CPU profile."""
    nodes = {n["id"]: n for n in profile["nodes"]}
    deltas = profile["timeDeltas"]
    self_time = collections.Counter()
    for sample, delta in zip(profile["samples"][1:], deltas[1:]):
        frame = nodes[sample]["callFrame"]
        where = os.path.basename(frame.get("url", "")) or "-"
        self_time[f"{frame['functionName'] or '(anonymous)'} ({where})"] += delta
    total = sum(self_time.values()) or 1
    return [(t / 1000, t / total, name) for name, t in self_time.most_common(count)]


def main():
    parser = argparse.ArgumentParser(description="The page's main-thread cost per frame in headless Chromium.")
    parser.add_argument("page", nargs="?", default=os.path.join(ROOT, "build", "web", "page"))
    parser.add_argument("--level", type=int, default=20, help="the level the bot plays (default 20, the largest)")
    parser.add_argument("--rates", default="4,6", help="CPU slow-downs, comma separated (default 4,6)")
    parser.add_argument("--seconds", type=float, default=8, help="seconds traced at each rate (default 8)")
    parser.add_argument("--profile", help="also write a CPU profile at the first rate to this file")
    parser.add_argument("--calls", action="store_true", help="also count the WebGL calls a frame, by kind")
    args = parser.parse_args()
    sys.argv = sys.argv[:1]
    import browser_test as bt  # noqa: E402  (the same DevTools driver)

    server = bt.serve.server(args.page)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    run = f"--autoplay --level {args.level} --state-file /tmp/swatch-dash-state.json"
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html?args=" + run.replace(" ", "%20")
    profile_dir = tempfile.mkdtemp(prefix="sd-chromium-")
    browser = bt.Browser(profile_dir)
    width, height, ratio = PHONE
    try:
        browser.phone(width, height, ratio)
        browser.call("Page.navigate", url=url)
        browser.wait_for("the bot's run", lambda s: s.get("playState") == "Run", 300)
        for rate in [float(r) for r in args.rates.split(",")]:
            browser.call("Emulation.setCPUThrottlingRate", rate=rate)
            time.sleep(1)
            state = browser.state()
            if state.get("playState") != "Run":
                print(f"frame_cost: the run is over ({state.get('playState')}) before the {rate:g}x trace; "
                      "fewer --seconds or another --level", file=sys.stderr)
                return 1
            browser.call("Tracing.start", categories="toplevel,devtools.timeline", transferMode="ReportEvents")
            time.sleep(args.seconds)
            _, events = collect(browser.page, "Tracing.end", "Tracing.tracingComplete")
            costs = frame_costs(events)
            busy, own, gaps, cpu, own_cpu = zip(*costs)
            print(f"{rate:g}x slow-down, level {args.level}, {width}x{height} at pixel ratio {ratio}, "
                  f"{len(costs)} frames in {args.seconds:g} s ({state.get('playState')}): "
                  f"main thread per frame median {percentile(busy, 0.5):.1f} ms, 90th percentile "
                  f"{percentile(busy, 0.9):.1f} ms, largest {max(busy):.1f} ms; frame callback median "
                  f"{percentile(own, 0.5):.1f} ms, 90th {percentile(own, 0.9):.1f} ms; frame interval median "
                  f"{percentile(gaps, 0.5):.1f} ms", flush=True)
            # The thread's own CPU time: the slow-down stretches it as it does the wall time, but a
            # loaded machine does not add to it (the wall time also holds the waits for a core).
            print(f"  its CPU time per frame: median {percentile(cpu, 0.5):.2f} ms, 90th percentile "
                  f"{percentile(cpu, 0.9):.2f} ms; frame callback median {percentile(own_cpu, 0.5):.2f} ms, "
                  f"90th {percentile(own_cpu, 0.9):.2f} ms", flush=True)
            if args.profile and rate == float(args.rates.split(",")[0]):
                browser.call("Profiler.enable")
                browser.call("Profiler.setSamplingInterval", interval=200)
                browser.call("Profiler.start")
                time.sleep(args.seconds)
                profile = browser.call("Profiler.stop")["profile"]
                with open(args.profile, "w") as f:
                    json.dump(profile, f)
                print(f"CPU profile at {rate:g}x in {args.profile}; the most self time:")
                for ms, share, name in top_functions(profile):
                    print(f"  {share * 100:5.1f} %  {ms:8.1f} ms  {name}")
        browser.call("Emulation.setCPUThrottlingRate", rate=1)
        if args.calls:
            frames, per_frame = count_calls(browser, min(args.seconds, 4))
            total = sum(per_frame.values())
            print(f"WebGL calls a frame ({frames} frames at no slow-down): {total:.1f} in all")
            for name, n in sorted(per_frame.items(), key=lambda item: -item[1]):
                if n >= 0.05:
                    print(f"  {n:8.1f}  {name}")
    finally:
        browser.close()
        server.shutdown()
        shutil.rmtree(profile_dir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
