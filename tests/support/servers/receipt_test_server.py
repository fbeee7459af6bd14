#!/usr/bin/python3
"""Loopback receipt verification server for the store purchase tests.

Prints "PORT <n>" once listening on 127.0.0.1 (on --port N when given), then one line per POST:
  POST <path> <content type> <body>
Answers by path:
  /ok        200 {"error-code": 0, "error-info": "verified"}
  /refused   200 {"error-code": 21002, "error-info": "bad receipt"}
  /nocode    200 {}
  /page      200 an HTML page
  /broken    500 {"error-code": 0}
  /flaky     503 an HTML page at a transaction's first post, then as /ok
  /gated     as /ok once the file named by --gate exists (a minute at most), so
             that a test decides when the verdict comes
Exits when its standard input closes.
"""
import argparse
import http.server
import sys
import os
import threading
import time

ANSWERS = {
    "/ok": (200, b'{"error-code": 0, "error-info": "verified"}'),
    "/refused": (200, b'{"error-code": 21002, "error-info": "bad receipt"}'),
    "/nocode": (200, b"{}"),
    "/page": (200, b"<html><body>not json</body></html>"),
    "/broken": (500, b'{"error-code": 0}'),
}


_output = threading.Lock()
_seen = set()
_gate = None


def say(line):
    # Requests are answered on threads of their own: print() writes the text
    # and its newline apart, so two posts at once could share a line.
    with _output:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("latin-1")
        say("POST %s %s %s" % (self.path, self.headers.get("Content-Type"), body))
        status, answer = ANSWERS.get(self.path, (404, b"{}"))
        if self.path == "/gated":
            for _ in range(3000):
                if _gate and os.path.exists(_gate):
                    break
                time.sleep(0.02)
            status, answer = ANSWERS["/ok"]
        if self.path == "/flaky":
            with _output:
                first = body not in _seen
                _seen.add(body)
            status, answer = (503, b"<html>busy</html>") if first else ANSWERS["/ok"]
        self.send_response(status)
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    global _gate
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--gate")
    arguments = parser.parse_args()
    port, _gate = arguments.port, arguments.gate
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    say("PORT %d" % server.server_address[1])
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
