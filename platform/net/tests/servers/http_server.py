#!/usr/bin/env python3
"""Local HTTP server for the transfer tests: 127.0.0.1 on a free port.

Usage: http_server.py ROOT LOG
Prints "PORT <n>" once listening. Every request's path is appended to LOG,
and "closed <path>" when the client went away during a slow answer.
Routes:
  /files/NAME           the file ROOT/NAME
  /status/CODE          that status with a small body
  /redirect/CODE?to=URL a redirect to URL
  /chain/N              N redirects in a row, then a 200 answer
  /short                Content-Length larger than the body, then closed
  /never                accepts and never answers
  /slow/NAME            the file ROOT/NAME, 64 bytes every 0.2 s
  /stall/NAME           the first 100 bytes of ROOT/NAME, then silence
  /trickle/NAME         the file ROOT/NAME, 1 byte every 0.2 s
The server ends by itself after a bounded number of requests or seconds.
"""
import os
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MAX_REQUESTS = 2000
MAX_SECONDS = 600
HANG_SECONDS = 60

root, log_path = sys.argv[1], sys.argv[2]
lock = threading.Lock()
count = [0]


def log(text):
    with lock:
        with open(log_path, "a") as f:
            f.write(text + "\n")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def body(self, code, data, ctype="text/plain"):
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def read_file(self, name):
        path = os.path.join(root, name)
        if "/" in name or not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def do_GET(self):
        with lock:
            count[0] += 1
            over = count[0] > MAX_REQUESTS
        if over:
            self.body(503, b"too many requests\n")
            return
        url = urllib.parse.urlsplit(self.path)
        path = urllib.parse.unquote(url.path)
        query = urllib.parse.parse_qs(url.query)
        log(path)
        parts = path.strip("/").split("/", 1)
        head, rest = parts[0], parts[1] if len(parts) > 1 else ""
        if head == "files":
            data = self.read_file(rest)
            if data is None:
                self.body(404, b"<html>missing</html>\n")
            else:
                self.body(200, data)
        elif head == "status":
            self.body(int(rest), b"status page\n")
        elif head == "redirect":
            self.send_response(int(rest))
            self.send_header("Location", query.get("to", ["/"])[0])
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif head == "chain":
            n = int(rest)
            if n <= 0:
                self.body(200, b"chain end\n")
            else:
                self.send_response(302)
                self.send_header("Location", "/chain/%d" % (n - 1))
                self.send_header("Content-Length", "0")
                self.end_headers()
        elif head == "short":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            self.close_connection = True
        elif head == "never":
            time.sleep(HANG_SECONDS)
            self.close_connection = True
        elif head in ("slow", "stall", "trickle"):
            data = self.read_file(rest)
            if data is None:
                self.body(404, b"missing\n")
                return
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            try:
                if head == "stall":
                    self.wfile.write(data[:100])
                    self.wfile.flush()
                    time.sleep(HANG_SECONDS)
                else:
                    deadline = time.time() + HANG_SECONDS
                    step = 1 if head == "trickle" else 64
                    for i in range(0, len(data), step):
                        if time.time() > deadline:
                            break
                        self.wfile.write(data[i:i + step])
                        self.wfile.flush()
                        time.sleep(0.2)
            except (BrokenPipeError, ConnectionResetError):
                log("closed " + path)
            self.close_connection = True
        else:
            self.body(404, b"unknown\n")


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Timer(MAX_SECONDS, lambda: os._exit(0)).start()
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
