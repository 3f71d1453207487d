#!/usr/bin/python3
"""The remote values fetched natively (libcurl) from a tiny HTTP server on 127.0.0.1.

Three short recorded runs on one data folder, each with --remote-url:
1. the server has values: the run plays by the folder's (none), since a recorded run keeps the
   values it started with, and the answer lands in the folder's remote_config.json with its time;
2. the server answers garbage: the run starts with the values received before (the trace's start
   says so), one warning names the address, and the folder's file is left as it was;
3. no server at all: the run starts all the same, with one quiet line.
Then the second trace replays in a fresh folder to its own report. Ends with "N passed, N failed".

  tests/remote/remote_values_check.py [BINARY]
"""
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BINARY = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "debug", "src", "swatch-dash")
results = {"passed": 0, "failed": 0}


def check(ok, what):
    results["passed" if ok else "failed"] += 1
    print(f"{'ok' if ok else 'FAILED'}: {what}", flush=True)


class Values(http.server.BaseHTTPRequestHandler):
    body = b""

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(Values.body)))
        self.end_headers()
        self.wfile.write(Values.body)

    def log_message(self, *args):
        pass


def run(folder, trace, url, report):
    args = [BINARY, "--headless", "--autoplay", "--levels", "2", "--data-dir", folder, "--record", trace,
            "--report", report, "--remote-url", url]
    return subprocess.run(args, capture_output=True, text=True, timeout=300)


def start_line(trace):
    with open(trace) as f:
        return next(line.strip() for line in f if line.startswith("start remote "))


def main():
    work = tempfile.mkdtemp(prefix="sd-remote-")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Values)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/remote_config.json"
    folder = os.path.join(work, "data")
    file = os.path.join(folder, "remote_config.json")
    try:
        Values.body = b'{"PaintSwerveSlowMultiplier": 6}'
        done = run(folder, os.path.join(work, "1.trace"), url, os.path.join(work, "1.json"))
        kept = open(file).read() if os.path.exists(file) else ""
        check(done.returncode == 0 and start_line(os.path.join(work, "1.trace")) == "start remote {}"
              and re.fullmatch(r'\{"PaintSwerveSlowMultiplier":6,"received":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ"\}\n', kept),
              f"a recorded run plays by the values it started with; the answer is kept with its time ({kept.strip()})")

        Values.body = b'{"PaintSwerveSlowMultiplier": oops}'
        trace = os.path.join(work, "2.trace")
        done = run(folder, trace, url, os.path.join(work, "2.json"))
        warnings = [line for line in done.stderr.splitlines() if "remote values" in line]
        check(done.returncode == 0 and start_line(trace) == 'start remote {"PaintSwerveSlowMultiplier":6}'
              and open(file).read() == kept and len(warnings) == 1 and url in warnings[0] and "warning" in warnings[0],
              f"a bad answer keeps the values received before, with one warning ({warnings})")

        server.shutdown()
        server.server_close()
        done = run(folder, os.path.join(work, "3.trace"), url, os.path.join(work, "3.json"))
        lines = [line for line in done.stderr.splitlines() if "remote values" in line]
        check(done.returncode == 0 and len(lines) == 1 and lines[0].startswith("info") and open(file).read() == kept,
              f"with no server the run starts all the same, with one quiet line ({lines})")

        replayed = subprocess.run([BINARY, "--headless", "--replay", trace, "--report", os.path.join(work, "replay.json")],
                                  capture_output=True, text=True, timeout=300)
        same = replayed.returncode == 0 and json.load(open(os.path.join(work, "replay.json"))) == json.load(
            open(os.path.join(work, "2.json")))
        check(same, "the run that started with fetched values replays to its own report")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{results['passed']} passed, {results['failed']} failed")
    return 0 if results["failed"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
