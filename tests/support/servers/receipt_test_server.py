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
Exits when its standard input closes.
"""
import argparse
import http.server
import sys
import threading

ANSWERS = {
    "/ok": (200, b'{"error-code": 0, "error-info": "verified"}'),
    "/refused": (200, b'{"error-code": 21002, "error-info": "bad receipt"}'),
    "/nocode": (200, b"{}"),
    "/page": (200, b"<html><body>not json</body></html>"),
    "/broken": (500, b'{"error-code": 0}'),
}


_output = threading.Lock()
_seen = set()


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
    parser.add_argument("--port", type=int, default=0)
    port = parser.parse_args().port
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    say("PORT %d" % server.server_address[1])
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
