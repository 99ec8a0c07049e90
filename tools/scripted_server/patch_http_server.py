#!/usr/bin/env python3
"""A download server for patch tests: serves the files below a folder over HTTP on 127.0.0.1.

Prints "LISTENING <port>" first, logs each request as "GET <path> <user agent>" to the log file,
and stops by itself after --timeout seconds. Options shape the answers:
    --throttle BYTES   send at most this many bytes a second (in small pieces)
    --no-length        answer without a Content-Length header (the body ends with the connection)
    --stall-after N    send the headers and N bytes of the body, then nothing more
A missing file gets a 404 page with a Content-Length. "/redirect/N/PATH" answers with a redirect
to "/redirect/N-1/PATH", and "/redirect/0/PATH" to "/PATH".
"""

import argparse
import http.server
import os
import socketserver
import sys
import threading
import time
import urllib.parse

PIECE = 1024  # while throttled; unthrottled answers go out in large writes
LARGE_PIECE = 65536


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True  # no 40 ms wait on the last small piece of each answer

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass

    def do_GET(self):
        options = self.server.options
        agent = self.headers.get("User-Agent", "")
        with self.server.log_lock:
            with open(options.log, "a", encoding="latin-1") as log:
                log.write("GET %s %s\n" % (self.path, agent))
        if self.redirect():
            return
        relative = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path, encoding="latin-1").lstrip("/")
        root = os.path.abspath(options.root)
        path = os.path.normpath(os.path.join(root, relative))
        if not path.startswith(root + os.sep) or not os.path.isfile(path):
            self.send_error(404, "Not Found")
            return
        with open(path, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if options.no_length:
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        limit = len(data) if options.stall_after is None else min(options.stall_after, len(data))
        sent = 0
        piece_size = PIECE if options.throttle else LARGE_PIECE
        try:
            while sent < limit:
                piece = data[sent:min(sent + piece_size, limit)]
                self.wfile.write(piece)
                self.wfile.flush()
                sent += len(piece)
                if options.throttle:
                    time.sleep(len(piece) / options.throttle)
            if options.stall_after is not None:
                time.sleep(options.timeout)
        except (BrokenPipeError, ConnectionResetError):
            pass


    def redirect(self):
        parts = self.path.split("/", 3)
        if len(parts) == 4 and parts[1] == "redirect" and parts[2].isdigit():
            left = int(parts[2])
            target = "/" + parts[3] if left == 0 else "/redirect/%d/%s" % (left - 1, parts[3])
        else:
            return False
        self.send_response(302)
        self.send_header("Location", target)
        self.send_header("Content-Length", "0")
        self.end_headers()
        return True


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--log", required=True)
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--throttle", type=int, default=0)
    parser.add_argument("--no-length", action="store_true")
    parser.add_argument("--stall-after", type=int)
    options = parser.parse_args(argv)
    open(options.log, "w").close()
    server = Server(("127.0.0.1", options.port), Handler)
    server.options = options
    server.log_lock = threading.Lock()
    print("LISTENING %d" % server.server_address[1], flush=True)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    time.sleep(options.timeout)
    server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
