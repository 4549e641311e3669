#!/usr/bin/env python3
"""Local FTP server for the transfer tests: 127.0.0.1 on a free port.

Usage: ftp_server.py ROOT LOG USER:PASSWORD...
Prints "PORT <n>" once listening. Each account given (the password may
hold ":", the user name not) and an anonymous login read ROOT. Every login
("login USER") and retrieval ("retr PATH", the path as the server resolved
it) is appended to LOG. The server ends by itself after a bounded time.
"""
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

MAX_SECONDS = 600

root, log_path = sys.argv[1], sys.argv[2]


def log(text):
    with open(log_path, "a") as f:
        f.write(text + "\n")


class Handler(FTPHandler):
    def on_login(self, username):
        log("login " + username)

    def on_login_failed(self, username, password):
        log("refused " + username)

    def ftp_RETR(self, file):
        log("retr " + os.path.relpath(file, root))
        return FTPHandler.ftp_RETR(self, file)


def main():
    authorizer = DummyAuthorizer()
    for account in sys.argv[3:]:
        user, password = account.split(":", 1)
        authorizer.add_user(user, password, root, perm="elr")
    authorizer.add_anonymous(root)
    Handler.authorizer = authorizer
    Handler.passive_ports = None
    Handler.masquerade_address = None
    server = FTPServer(("127.0.0.1", 0), Handler)
    server.max_cons = 64
    threading.Timer(MAX_SECONDS, lambda: os._exit(0)).start()
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
