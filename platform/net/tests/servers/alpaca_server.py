#!/usr/bin/env python3
"""Local Alpaca server for the Alpaca client's tests: 127.0.0.1 on a free port.

Usage: alpaca_server.py ROOT LOG [HOLD]
Prints "PORT <n>" once listening. The listening queue holds 5 connections,
as socketserver's does by default. With HOLD (seconds), the server takes
its first connection, then takes none for HOLD, then all those waiting at
once, and logs "waiting <n>": the connections opened at the same moment
(beyond the queue's room, a connection is dropped and the client tries
again a second later). Each request is appended to LOG as
"<connection number> <method> <member>", so that a test sees which requests
shared a connection. Connections are kept open (HTTP/1.1 keep-alive).
Members (the last segment of the path), each answering a JSON reply whose
Value is the member's name unless said otherwise:
  plain     with Content-Length
  chunked   in chunks of 7 bytes (Transfer-Encoding: chunked)
  late      the reply 1 s late
  later     the reply 5 s late: past a short time-out however starved the
            client's loop is
  trickle   a chunked body that never ends, one byte every 50 ms
  flood     a chunked body that never ends, as fast as it goes
  parked    ErrorNumber 1032 with its message
  status    HTTP 500
  dropped   no reply: the connection closed 100 ms after the request, as a
            keep-alive proxy does that gives up on a slow device
  silent    no reply at all for 30 s
The server ends by itself after a bounded number of seconds.
"""
import json
import os
import socketserver
import sys
import threading
import time

MAX_SECONDS = 300
HANG_SECONDS = 30

log_path = sys.argv[2]
lock = threading.Lock()
connections = [0]


def log(text):
    with lock:
        with open(log_path, "a") as f:
            f.write(text + "\n")


def reply_body(value, error=0, message=""):
    return json.dumps({"Value": value, "ClientTransactionID": 0, "ServerTransactionID": 1,
                       "ErrorNumber": error, "ErrorMessage": message}).encode()


class Handler(socketserver.StreamRequestHandler):
    def head(self, code, extra):
        reason = "OK" if code == 200 else "Error"
        lines = ["HTTP/1.1 %d %s" % (code, reason), "Content-Type: application/json"] + extra
        self.wfile.write(("\r\n".join(lines) + "\r\n\r\n").encode())

    def answer(self, code, data):
        self.head(code, ["Content-Length: %d" % len(data)])
        self.wfile.write(data)
        self.wfile.flush()

    def endless(self, pause):
        self.head(200, ["Transfer-Encoding: chunked"])
        deadline = time.time() + HANG_SECONDS
        while time.time() < deadline:
            self.wfile.write(b"400\r\n" + b"x" * 1024 + b"\r\n" if pause == 0 else b"1\r\nx\r\n")
            self.wfile.flush()
            if pause:
                time.sleep(pause)

    def handle(self):
        with lock:
            connections[0] += 1
            number = connections[0]
        try:
            while True:
                line = self.rfile.readline()
                if not line:
                    return
                method, target = line.decode("latin-1").split(" ")[:2]
                length = 0
                while True:
                    h = self.rfile.readline()
                    if h in (b"\r\n", b"\n", b""):
                        break
                    name, _, value = h.decode("latin-1").partition(":")
                    if name.strip().lower() == "content-length":
                        length = int(value.strip())
                if length:
                    self.rfile.read(length)
                member = target.split("?")[0].rstrip("/").split("/")[-1]
                log("%d %s %s" % (number, method, member))
                if member == "chunked":
                    data = reply_body("chunked")
                    self.head(200, ["Transfer-Encoding: chunked"])
                    for i in range(0, len(data), 7):
                        piece = data[i:i + 7]
                        self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                        self.wfile.flush()
                    self.wfile.write(b"0\r\n\r\n")
                    self.wfile.flush()
                elif member == "late":
                    time.sleep(1.0)
                    self.answer(200, reply_body("late"))
                elif member == "later":
                    time.sleep(5.0)
                    self.answer(200, reply_body("later"))
                elif member == "trickle":
                    self.endless(0.05)
                    return
                elif member == "flood":
                    self.endless(0)
                    return
                elif member == "parked":
                    self.answer(200, reply_body(None, 1032, "the mount is parked"))
                elif member == "status":
                    self.answer(500, b"Internal error")
                elif member == "dropped":
                    time.sleep(0.1)
                    return
                elif member == "silent":
                    time.sleep(HANG_SECONDS)
                    return
                else:
                    self.answer(200, reply_body(member))
        except (BrokenPipeError, ConnectionResetError):
            log("%d closed" % number)


class HoldingServer(socketserver.ThreadingTCPServer):
    request_queue_size = 5

    def __init__(self, address, handler, hold):
        super().__init__(address, handler)
        self.hold = hold

    def get_request(self):
        request = self.socket.accept()
        if self.hold <= 0:
            return request
        time.sleep(self.hold)
        self.hold = 0
        waiting = []
        self.socket.setblocking(False)
        try:
            while True:
                waiting.append(self.socket.accept())
        except BlockingIOError:
            pass
        finally:
            self.socket.setblocking(True)
        log("waiting %d" % (1 + len(waiting)))
        for connection, address in waiting:
            connection.setblocking(True)
            self.process_request(connection, address)
        return request


def main():
    socketserver.ThreadingTCPServer.allow_reuse_address = True
    socketserver.ThreadingTCPServer.daemon_threads = True
    hold = float(sys.argv[3]) if len(sys.argv) > 3 else 0
    server = HoldingServer(("127.0.0.1", 0), Handler, hold)
    threading.Timer(MAX_SECONDS, lambda: os._exit(0)).start()
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
