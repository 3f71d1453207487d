#!/usr/bin/python3
"""Serves the page folder as a static host should: each file's precompressed form (NAME.br or
NAME.gz, made by precompress.py) when the browser accepts it, with Content-Encoding and
Vary: Accept-Encoding; the right types for .wasm and .webmanifest; and cache headers: the
files keep their names from build to build, so a browser may keep them but asks again each time
(Cache-Control: no-cache with an ETag; an unchanged file costs a 304). Python's http.server alone
sends neither.

  scripts/web/serve.py PAGE_DIR [--host 127.0.0.1] [--port 8080]
"""
import argparse
import email.utils
import functools
import http.server
import mimetypes
import os
import sys

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".data": "application/octet-stream",
         ".js": "text/javascript", ".html": "text/html; charset=utf-8", ".png": "image/png", ".json": "application/json"}
ENCODINGS = ((".br", "br"), (".gz", "gzip"))


class PageHandler(http.server.BaseHTTPRequestHandler):
    """GET and HEAD of the files of one folder (no listings, nothing outside it)."""

    protocol_version = "HTTP/1.1"

    def __init__(self, *args, directory, quiet=True, **kwargs):
        self.directory = os.path.realpath(directory)
        self.quiet = quiet
        super().__init__(*args, **kwargs)

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        local = os.path.realpath(os.path.join(self.directory, *[p for p in path.split("/") if p not in ("", ".", "..")]))
        if not local.startswith(self.directory + os.sep) or not os.path.isfile(local):
            self.send_error(404)
            return
        accepted = {part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")}
        served, encoding = local, None
        for suffix, name in ENCODINGS:
            if name in accepted and os.path.isfile(local + suffix):
                served, encoding = local + suffix, name
                break
        stat = os.stat(served)
        tag = f'"{int(stat.st_mtime_ns):x}-{stat.st_size:x}{"-" + encoding if encoding else ""}"'
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        extension = os.path.splitext(local)[1]
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(extension) or mimetypes.guess_type(local)[0] or "application/octet-stream")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.end_headers()
        if body:
            with open(served, "rb") as f:
                self.wfile.write(f.read())


def server(directory, host="127.0.0.1", port=0, quiet=True):
    return http.server.ThreadingHTTPServer((host, port), functools.partial(PageHandler, directory=directory, quiet=quiet))


def main():
    parser = argparse.ArgumentParser(description="Serves the page folder with its precompressed files.")
    parser.add_argument("page")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    httpd = server(args.page, args.host, args.port, quiet=False)
    print(f"serve.py: {args.page} on http://{args.host}:{httpd.server_address[1]}/ (Ctrl-C stops)", flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
