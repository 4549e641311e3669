#!/usr/bin/env python3
"""Local Alpaca server for the Alpaca client's tests: 127.0.0.1 on a free port.

Usage: alpaca_server.py ROOT LOG [HOLD [EVERY [ANSWER [stamped]]]]
Prints "PORT <n>" once listening. The listening queue holds 5 connections,
as socketserver's does by default. With HOLD (seconds), the server takes
its first connection, then takes none for HOLD, then all those waiting at
once, and logs "waiting <n>": the connections opened at the same moment
(beyond the queue's room, a connection is dropped and the client tries
again a second later). With EVERY (seconds), the server is slow to take
connections: it takes one every EVERY at most, and logs
"taken <n> queued <q>": the connections taken so far, and how many stood in
its listening queue just before (the most since the one before, as only
taking one shortens it). With ANSWER (seconds), the server is slow to
answer: each request is answered ANSWER after it came in, each on its own
connection side by side, as a loaded device does (listendrops at once).
Each request is appended to LOG as "<connection number> <method> <member>",
so that a test sees which requests shared a connection; with EVERY or
ANSWER, or with "stamped", as "<connection number> <method> <device
type>/<member> <ClientTransactionID> <seconds>", in the order the server
read them, with the time (the system's clock, seconds) the request's data
reached the machine, stamped by the kernel: a server starved of the
processor reads the requests of several connections in any order. Connections are kept open (HTTP/1.1
keep-alive).
Members (the last segment of the path), each answering a JSON reply whose
Value is the member's name unless said otherwise:
  plain     with Content-Length
  chunked   in chunks of 7 bytes (Transfer-Encoding: chunked)
  late      the reply 1 s late
  later     the reply 5 s late: past a short time-out however starved the
            client's loop is
  held      the reply once the file "release" stands in ROOT: as late as
            the test wants it, whatever the machine's load
  trickle   a chunked body that never ends, one byte every 50 ms
  flood     a chunked body that never ends, as fast as it goes
  parked    ErrorNumber 1032 with its message
  status    HTTP 500
  dropped   no reply: the connection closed 100 ms after the request, as a
            keep-alive proxy does that gives up on a slow device
  silent    no reply at all for 30 s
  listendrops  the Value is the count of connection requests the system
            dropped at the server's listening socket (its queue full)
The server ends by itself after a bounded number of seconds.
"""
import json
import os
import socket
import socketserver
import struct
import sys
import threading
import time
from urllib.parse import parse_qs

MAX_SECONDS = 300
SO_TIMESTAMPNS = 35  # Linux
HANG_SECONDS = 30

root = sys.argv[1]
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
    # Each reply goes out as written, as a server that sends a whole reply
    # at once does.
    disable_nagle_algorithm = True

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

    # When the next request reached this machine (the kernel's stamp of its
    # first bytes, waited for without taking them): a server starved of the
    # processor reads its requests late, and its threads in any order, but
    # the stamp is the client's doing alone.
    def arrived(self):
        try:
            _, ancillary, _, _ = self.connection.recvmsg(1, socket.CMSG_SPACE(16), socket.MSG_PEEK)
        except OSError:
            return time.time()
        for level, kind, data in ancillary:
            if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS and len(data) >= 16:
                seconds, nanoseconds = struct.unpack("qq", data[:16])
                return seconds + nanoseconds / 1e9
        return time.time()

    def handle(self):
        with lock:
            connections[0] += 1
            number = connections[0]
        try:
            while True:
                came = self.arrived() if self.server.detailed() else 0.0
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
                body = self.rfile.read(length) if length else b""
                path, _, query = target.partition("?")
                member = path.rstrip("/").split("/")[-1]
                if self.server.detailed():
                    fields = parse_qs(query if method == "GET" else body.decode("latin-1"))
                    device = path.rstrip("/").split("/")[-3]
                    log("%d %s %s/%s %s %.3f" % (number, method, device, member,
                                                 fields.get("ClientTransactionID", ["-"])[0], came))
                else:
                    log("%d %s %s" % (number, method, member))
                if self.server.answer > 0 and member != "listendrops":
                    time.sleep(self.server.answer)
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
                elif member == "held":
                    release = os.path.join(root, "release")
                    while not os.path.exists(release):
                        time.sleep(0.02)
                    self.answer(200, reply_body("held"))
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
                elif member == "listendrops":
                    self.answer(200, reply_body(self.server.listen_drops()))
                else:
                    self.answer(200, reply_body(member))
        except (BrokenPipeError, ConnectionResetError):
            log("%d closed" % number)


class HoldingServer(socketserver.ThreadingTCPServer):
    request_queue_size = 5

    def __init__(self, address, handler, hold, every, answer, stamped=False):
        super().__init__(address, handler)
        self.stamped = stamped
        self.hold = hold
        self.every = every
        self.next_take = time.monotonic() + every
        # The connections taken inherit it: each request's data is stamped
        # by the kernel as it arrives.
        self.socket.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
        self.answer = answer
        self.taken = 0

    def detailed(self):
        return self.every > 0 or self.answer > 0 or self.stamped

    # The connection requests the system dropped at the listening socket:
    # the socket's own count (SO_MEMINFO), which no other program's
    # connections touch.
    def listen_drops(self):
        meminfo = self.socket.getsockopt(socket.SOL_SOCKET, 55, 9 * 4)  # SO_MEMINFO
        return struct.unpack("9I", meminfo)[8]  # SK_MEMINFO_DROPS

    # The connections standing in the listening queue, not yet taken.
    def queued(self):
        port = self.server_address[1]
        with open("/proc/net/tcp") as f:
            for line in f.readlines()[1:]:
                fields = line.split()
                if fields[3] == "0A" and int(fields[1].split(":")[1], 16) == port:
                    return int(fields[4].split(":")[1], 16)
        return -1

    def get_request(self):
        if self.every > 0:
            # One connection every EVERY, on the server's clock: the work of
            # taking one does not stretch the pace (a loaded machine would
            # otherwise make the server slower than it says).
            time.sleep(max(0.0, self.next_take - time.monotonic()))
            queued = self.queued()
            request = self.socket.accept()
            took = time.monotonic()
            # Idle longer than the pace: the next one EVERY after this one.
            self.next_take = self.next_take + self.every if took < self.next_take + self.every else took + self.every
            self.taken += 1
            log("taken %d queued %d" % (self.taken, queued))
            return request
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
    every = float(sys.argv[4]) if len(sys.argv) > 4 else 0
    answer = float(sys.argv[5]) if len(sys.argv) > 5 else 0
    stamped = len(sys.argv) > 6 and sys.argv[6] == "stamped"
    server = HoldingServer(("127.0.0.1", 0), Handler, hold, every, answer, stamped)
    threading.Timer(MAX_SECONDS, lambda: os._exit(0)).start()
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
