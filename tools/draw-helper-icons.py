#!/usr/bin/python3
"""Draws the floating helper button's icons into bundle/BXSDK/.

bx_suIcon_center.png: a blue disc with a white ring and dot (while dragged);
bx_suIcon_left.png / bx_suIcon_right.png: the same disc with a white chevron
pointing into the screen (docked at that edge). 120 x 120 pixels (60 pt at 2x).
bx_tab_webMore.png: three grey dots, the web page's open-outside button.
"""
import math
import os
import struct
import zlib

SIZE = 120


def png(pixels, size=SIZE):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def draw(mark):
    c = SIZE / 2
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            colour = (0, 0, 0, 0)
            if d <= 56:
                colour = (73, 136, 253, 255)
                if 38 <= d <= 46 or mark(x + 0.5 - c, y + 0.5 - c):
                    colour = (255, 255, 255, 255)
            row.extend(colour)
        rows.append(row)
    return png(rows)


def dot(x, y):
    return math.hypot(x, y) <= 12


def chevron(direction):
    def mark(x, y):
        x *= direction
        return abs(abs(y) - (x + 10)) <= 5 and -12 <= x <= 12
    return mark


def more():
    rows = []
    for y in range(50):
        row = []
        for x in range(50):
            inside = any(math.hypot(x + 0.5 - cx, y + 0.5 - 25) <= 4.5 for cx in (11, 25, 39))
            row.extend((51, 51, 51, 255) if inside else (0, 0, 0, 0))
        rows.append(row)
    return png(rows, 50)


out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "BXSDK")
os.makedirs(out, exist_ok=True)
for name, mark in (("bx_suIcon_center.png", dot), ("bx_suIcon_left.png", chevron(-1)),
                   ("bx_suIcon_right.png", chevron(1))):
    with open(os.path.join(out, name), "wb") as f:
        f.write(draw(mark))
with open(os.path.join(out, "bx_tab_webMore.png"), "wb") as f:
    f.write(more())
