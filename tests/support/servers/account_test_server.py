#!/usr/bin/python3
"""Loopback account server for the account platform's tests.

Usage: account_test_server.py --table TABLE [--replies FILE]

--replies FILE preloads scripted replies: a JSON object of path -> reply
value, a path relative to "/sdkapicoupon2/" unless it starts with "/";
"{origin}" in the file stands for the server's own http://127.0.0.1:PORT; a
reply {"_raw": TEXT} is sent as TEXT as it stands (a page, say).

Listens on 127.0.0.1 on a free port, prints "PORT <n>" and exits when its
standard input closes. It speaks both request channels:

  encoded  POST with Content-Type text/html: gzip of "x" n_n_..._n "y", each
           number a Base64 character plus the code of TABLE[i % 64]. The
           client breaks its Base64 into CR LF lines, so they are dropped
           after unshifting. Replies use the same form with unbroken Base64.
  plain    form POST (or GET with a query); the reply is plain JSON.

Control routes:
  POST /_reply   {"path": P, "reply": VALUE} scripts the reply for P (kept
                 until replaced); {"path": P, "raw": TEXT} sends TEXT as the
                 body as it stands (with "status": N, under that HTTP
                 status); {"path": P, "gzip": VALUE} a gzip body of
                 plain JSON; {"path": P, "empty": true} sends no body.
                 Any order may add "delay": SECONDS to answer that late;
                 {"path": P, "hang": SECONDS} closes the connection that
                 late without answering; {"path": P, "twice": true, "reply": V}
                 sends two whole answers on the connection for one request.
  GET  /_log     JSON list of the requests seen: path, method, channel,
                 keys (in order), params (decoded) and "at" (arrival, in
                 seconds on the server's monotonic clock); POST /_clear
                 empties it.
  POST /_decode  body: a client wire body; reply {"ok": bool, "value": V}.
  POST /_encode  body: JSON; reply: the server's wire body for it.
  GET  /pages/NAME  a small static HTML page; GET /_pages lists the pages
                 asked for with their Referer header.
  POST /v2/...   statistics events: the JSON body is logged (channel "stats").
  POST /_wallet  {"ttb": "120", "djq": "10.5", "xingbi": "8"} gives the
                 account a wallet (off until then): a debit (Ttbpaynew/ttbnew,
                 djqpay, starcoinpay) takes its amount "b" from its balance
                 when it arrives, unless its scripted reply refuses it
                 ("z" other than 1) or its order says "take": false (a debit
                 the server never took, its connection closed all the same);
                 pay/getPayWayios answers these balances in place of the
                 scripted ones; a coin top-up (Wxh5ptb/wxpay, Alipay/alipay)
                 not refused is paid at once: ten coins per yuan of its "b".
                 GET /_wallet: the balances, "debits", the list of debits
                 taken (path, amount, user, order), and "topups" (path, amount).
Unscripted account paths answer what "<base>*" was given, else {} on their channel.
"""
import argparse
import base64
import decimal
import gzip
import http.server
import json
import sys
import threading
import time
import urllib.parse

TABLE = ""
_lock = threading.Lock()
_log = []
_replies = {}
_pages = []
_wallet = None
_debit_balances = {"Ttbpaynew/ttbnew": "ttb", "Ttbpaynew/djqpay": "djq", "Ttbpaynew/starcoinpay": "xingbi"}
_top_ups = ("Wxh5ptb/wxpay", "Alipay/alipay")


def decode_wire(body):
    text = gzip.decompress(body).decode("utf-8")
    pieces = text[1:-1].split("_")
    chars = [chr((int(p) - ord(TABLE[i % 64])) % 65536) for i, p in enumerate(pieces)]
    b64 = "".join(chars).replace("\r", "").replace("\n", "")
    return json.loads(base64.b64decode(b64, validate=True).decode("utf-8"))


_encoded = {}


def encode_wire(value):
    # Replies of many megabytes are scripted for every request in turn:
    # encode each once, with a table lookup per character.
    text = json.dumps(value, ensure_ascii=False, separators=(",", ":"))
    with _lock:
        if text in _encoded:
            return _encoded[text]
    b64 = base64.b64encode(text.encode("utf-8"))
    shifted = [[str(code + ord(TABLE[at])) for code in range(128)] for at in range(64)]
    numbers = "_".join([shifted[i & 63][c] for i, c in enumerate(b64)])
    body = gzip.compress(("x" + numbers + "y").encode("ascii"), compresslevel=1)
    with _lock:
        if len(_encoded) > 64:
            _encoded.clear()
        _encoded[text] = body
    return body


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, body, content_type="text/html", status=200):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def record(self, path, channel, pairs):
        with _lock:
            _log.append({"path": path, "method": self.command, "channel": channel,
                         "keys": [k for k, _ in pairs], "params": dict(pairs), "at": time.monotonic()})

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/_log":
            with _lock:
                body = json.dumps(_log, ensure_ascii=False).encode("utf-8")
            return self.send_body(body, "application/json")
        if url.path == "/_wallet":
            with _lock:
                body = json.dumps(_wallet, ensure_ascii=False).encode("utf-8")
            return self.send_body(body, "application/json")
        if url.path == "/_pages":
            with _lock:
                body = json.dumps(_pages, ensure_ascii=False).encode("utf-8")
            return self.send_body(body, "application/json")
        if url.path.startswith("/pages/"):
            name = url.path[len("/pages/"):]
            with _lock:
                _pages.append({"path": url.path, "query": url.query, "referer": self.headers.get("Referer")})
            return self.send_body(("<html><body>%s</body></html>" % name).encode("utf-8"))
        pairs = urllib.parse.parse_qsl(url.query, keep_blank_values=True)
        self.answer(url.path, "plain", pairs)

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        body = self.read_body()
        if url.path == "/_reply":
            order = json.loads(body)
            with _lock:
                _replies[order["path"]] = order
            return self.send_body(b"{}", "application/json")
        if url.path == "/_wallet":
            global _wallet
            with _lock:
                _wallet = dict(json.loads(body), debits=[], topups=[])
            return self.send_body(b"{}", "application/json")
        if url.path == "/_clear":
            with _lock:
                _log.clear()
            return self.send_body(b"{}", "application/json")
        if url.path == "/_decode":
            try:
                result = {"ok": True, "value": decode_wire(body)}
            except Exception:
                result = {"ok": False, "value": None}
            return self.send_body(json.dumps(result, ensure_ascii=False).encode("utf-8"), "application/json")
        if url.path == "/_encode":
            return self.send_body(encode_wire(json.loads(body)))
        if url.path.startswith("/v2/"):
            try:
                event = json.loads(body)
            except Exception:
                event = None
            with _lock:
                _log.append({"path": url.path, "method": "POST", "channel": "stats",
                             "keys": list(event) if isinstance(event, dict) else [], "params": event})
            return self.send_body(b'{"code":1}', "application/json")
        content_type = self.headers.get("Content-Type", "")
        if content_type.startswith("text/html"):
            try:
                params = decode_wire(body)
                pairs = list(params.items()) if isinstance(params, dict) else []
            except Exception:
                pairs = [("__undecodable__", True)]
            return self.answer(url.path, "encoded", pairs)
        pairs = urllib.parse.parse_qsl(body.decode("utf-8"), keep_blank_values=True)
        self.answer(url.path, "plain", pairs)

    def answer(self, path, channel, pairs):
        self.record(path, channel, pairs)
        with _lock:
            order = _replies.get(path) or next(
                (o for p, o in _replies.items() if p.endswith("/*") and path.startswith(p[:-1])), {"reply": {}})
            if _wallet is not None:
                order = self.through_wallet(path, dict(pairs), order)
        if order.get("delay"):
            time.sleep(float(order["delay"]))
        if "hang" in order:
            time.sleep(float(order["hang"]))
            self.close_connection = True
            return
        if order.get("empty"):
            return self.send_body(b"")
        if order.get("twice"):
            # two whole answers on one connection for one request
            for _ in range(2):
                if channel == "encoded":
                    self.send_body(encode_wire(order["reply"]))
                else:
                    self.send_body(json.dumps(order["reply"], ensure_ascii=False).encode("utf-8"), "application/json")
            self.close_connection = True
            return
        if "gzip" in order:
            return self.send_body(gzip.compress(json.dumps(order["gzip"]).encode("utf-8")))
        if "raw" in order:
            return self.send_body(order["raw"].encode("utf-8"), status=int(order.get("status", 200)))
        if channel == "encoded":
            return self.send_body(encode_wire(order["reply"]))
        return self.send_body(json.dumps(order["reply"], ensure_ascii=False).encode("utf-8"), "application/json")


    def through_wallet(self, path, params, order):
        """Takes a debit from the wallet, or answers its balances (under _lock)."""
        kind = next((k for p, k in _debit_balances.items() if path.endswith("/" + p)), None)
        reply = order.get("reply")
        refused = isinstance(reply, dict) and str(reply.get("z", 1)) != "1"
        if kind and order.get("take", True) and not refused:
            left = decimal.Decimal(str(_wallet[kind])) - decimal.Decimal(str(params.get("b") or 0))
            _wallet[kind] = format(left.normalize(), "f")
            _wallet["debits"].append({"path": path, "amount": params.get("b"), "user": params.get("f"),
                                      "order": params.get("x")})
        if any(path.endswith("/" + p) for p in _top_ups) and not refused and "ttb" in _wallet:
            more = decimal.Decimal(str(params.get("b") or 0)) * 10
            _wallet["ttb"] = format((decimal.Decimal(str(_wallet["ttb"])) + more).normalize(), "f")
            _wallet["topups"].append({"path": path, "amount": params.get("b")})
        if path.endswith("/pay/getPayWayios") and isinstance(reply, dict):
            order = dict(order, reply=dict(reply, **{k: _wallet[k] for k in _debit_balances.values() if k in _wallet}))
        return order


def load_replies(name, origin):
    with open(name, encoding="utf-8") as source:
        replies = json.loads(source.read().replace("{origin}", origin))
    for path, reply in replies.items():
        if path.startswith("_"):
            continue
        full = path if path.startswith("/") else "/sdkapicoupon2/" + path
        if isinstance(reply, dict) and "_raw" in reply:
            _replies[full] = {"path": full, "raw": reply["_raw"]}
        else:
            _replies[full] = {"path": full, "reply": reply}


def main():
    global TABLE
    parser = argparse.ArgumentParser()
    parser.add_argument("--table", required=True)
    parser.add_argument("--replies")
    args = parser.parse_args()
    TABLE = args.table
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    if args.replies:
        load_replies(args.replies, "http://127.0.0.1:%d" % server.server_address[1])
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
