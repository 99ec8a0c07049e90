#!/usr/bin/env python3
"""An FTP download server for patch tests (python3-pyftpdlib): the files below a folder, one user
with a password, passive mode, on 127.0.0.1. Prints "LISTENING <port>" first, logs each command
but PASS to the log file, and stops by itself after --timeout seconds.

    --no-size          refuse SIZE (502), as servers do that keep no size or do not know it

Run it with the system's /usr/bin/python3, which sees the Debian package.
"""

import argparse
import logging
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--no-size", action="store_true")
    options = parser.parse_args(argv)
    # Its own start and session lines would fill the test output.
    logging.getLogger("pyftpdlib").disabled = True
    log = open(options.log, "w", encoding="latin-1", buffering=1)

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            if cmd != "PASS":
                log.write(line + "\n")
            if cmd == "SIZE" and options.no_size:
                self.respond("502 Command not implemented.")
                return None
            return super().pre_process_command(line, cmd, arg)

    authorizer = DummyAuthorizer()
    authorizer.add_user(options.user, options.password, options.root, perm="elr")
    Handler.authorizer = authorizer
    Handler.permit_foreign_addresses = False
    Handler.auth_failed_timeout = 0.1  # a refused login answers at once
    server = FTPServer(("127.0.0.1", options.port), Handler)
    print("LISTENING %d" % server.address[1], flush=True)
    deadline = time.time() + options.timeout
    while time.time() < deadline:
        server.serve_forever(timeout=0.2, blocking=False, handle_exit=False)
    server.close_all()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
