#!/usr/bin/python3
"""WebSocket peer for the client tests, on 127.0.0.1 (or ::1 with --ipv6).

Prints "PORT <n>" once listening. Behaviour by request path:
  /echo         sends every message back as it came (text or binary)
  /fragments    on any message sends "ab"+"cd"+"ef" as three fragments, then
                100,000 binary bytes in four fragments
  /big          on any message sends N binary bytes (N = the text received,
                default 100000), byte i = i % 251
  /close        closes right after the handshake with code 1000
  /reject       answers the handshake with 403
  /stall        never answers the handshake
  /headers      sends back the request's Origin and Host headers as text
  /badutf8      sends a text frame that is not UTF-8, then prints
                "CLOSE <code>" with the code the client closed with
  /badframe     the same with a frame that sets a reserved bit
  /shortclose   the same with a close frame of a one-byte payload
  /hugeframe    the same with a binary frame whose header announces
                2^63 - 1 bytes, followed by 200,000 of them
  /hugeheader   the same with only the header of that frame
  /b63frame     the same with a frame header announcing 2^63 bytes
  /drop         drops the connection right after the handshake
Runs until killed or its standard input closes.
"""
import argparse
import asyncio
import os
import http
import logging
import ssl
import sys

import websockets


def pattern(n):
    return bytes(i % 251 for i in range(n))


BROKEN_FRAMES = {"/badutf8": b"\x81\x02\xc3\x28", "/badframe": b"\xc1\x01a", "/shortclose": b"\x88\x01\x03",
                 "/hugeframe": b"\x82\x7f\x7f" + b"\xff" * 7 + b"abcd" * 50000,
                 "/hugeheader": b"\x82\x7f\x7f" + b"\xff" * 7, "/b63frame": b"\x82\x7f\x80" + b"\x00" * 7}


async def handler(ws, path):
    if path in BROKEN_FRAMES:
        ws.transport.write(BROKEN_FRAMES[path])
        try:
            await asyncio.wait_for(ws.wait_closed(), 10)
        except asyncio.TimeoutError:
            pass
        print("CLOSE %s" % ws.close_code, flush=True)
        return
    if path == "/drop":
        ws.transport.abort()
        return
    if path == "/close":
        await ws.close(1000, "bye")
        return
    if path == "/headers":
        await ws.send("origin=%s host=%s" % (ws.request_headers.get("Origin", ""),
                                             ws.request_headers.get("Host", "")))
    async for message in ws:
        if path == "/fragments":
            await ws.send(["ab", "cd", "ef"])
            data = pattern(100000)
            await ws.send([data[0:10], data[10:40000], data[40000:99999], data[99999:]])
        elif path == "/big":
            n = int(message) if isinstance(message, str) and message.isdigit() else 100000
            await ws.send(pattern(n))
        else:
            await ws.send(message)


async def process_request(path, headers):
    if path == "/reject":
        return http.HTTPStatus.FORBIDDEN, [], b"forbidden\n"
    if path == "/stall":
        await asyncio.sleep(3600)
    return None


async def main():
    # Clients that drop the connection are part of the tests, not news.
    logging.getLogger("websockets").setLevel(logging.CRITICAL)
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--ipv6", action="store_true")
    args = parser.parse_args()
    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
    host = "::1" if args.ipv6 else "127.0.0.1"
    server = await websockets.serve(handler, host, 0, ssl=context,
                                    process_request=process_request,
                                    max_size=None, compression=None)
    port = server.sockets[0].getsockname()[1]
    print("PORT %d" % port, flush=True)
    loop = asyncio.get_running_loop()
    await loop.run_in_executor(None, sys.stdin.read)
    # Open connections are not waited for: the test is over.
    os._exit(0)


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        pass
