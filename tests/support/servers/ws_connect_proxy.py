#!/usr/bin/python3
"""A small HTTP CONNECT proxy on 127.0.0.1 for the WebSocket proxy tests.

Prints "PORT <n>" once listening, then one line "CONNECT <target>" for each
tunnel it opens. Tunnels only to 127.0.0.1 and ::1. Runs until its standard
input closes.
"""
import asyncio
import os
import sys


async def pipe(reader, writer):
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            writer.write(data)
            await writer.drain()
    except (ConnectionError, asyncio.CancelledError):
        pass
    finally:
        writer.close()


async def handle(reader, writer):
    head = await reader.readuntil(b"\r\n\r\n")
    request = head.split(b"\r\n")[0].decode("latin-1").split(" ")
    if len(request) < 2 or request[0] != "CONNECT":
        writer.write(b"HTTP/1.1 405 Method Not Allowed\r\n\r\n")
        writer.close()
        return
    target = request[1]
    host, _, port = target.rpartition(":")
    host = host.strip("[]")
    if host not in ("127.0.0.1", "::1", "localhost"):
        writer.write(b"HTTP/1.1 403 Forbidden\r\n\r\n")
        writer.close()
        return
    print("CONNECT %s" % target, flush=True)
    up_reader, up_writer = await asyncio.open_connection(host, int(port))
    writer.write(b"HTTP/1.1 200 Connection established\r\n\r\n")
    await writer.drain()
    await asyncio.gather(pipe(reader, up_writer), pipe(up_reader, writer))


async def main():
    server = await asyncio.start_server(handle, "127.0.0.1", 0)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    await asyncio.get_running_loop().run_in_executor(None, sys.stdin.read)
    # Open connections are not waited for: the test is over.
    os._exit(0)


if __name__ == "__main__":
    asyncio.run(main())
