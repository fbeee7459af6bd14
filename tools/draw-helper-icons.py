#!/usr/bin/python3
"""Draws the floating helper button's icons into bundle/BXSDK/.

bx_suIcon_center.png: a blue disc with a white ring and dot (while dragged);
bx_suIcon_left.png / bx_suIcon_right.png: the same disc with a white chevron
pointing into the screen (docked at that edge). 120 x 120 pixels (60 pt at 2x).
bx_tab_webMore.png: three grey dots, the web page's open-outside button.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "bundle", "BXSDK")
sys.path.insert(0, os.path.join(HERE, "bxsdk"))
from pngfile import write_png  # noqa: E402

SIZE = 120


def disc(mark):
    c = SIZE / 2
    pixels = []
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            colour = (0, 0, 0, 0)
            if d <= 56:
                colour = (73, 136, 253, 255)
                if 38 <= d <= 46 or mark(x + 0.5 - c, y + 0.5 - c):
                    colour = (255, 255, 255, 255)
            pixels.extend(colour)
    return pixels


def dot(x, y):
    return math.hypot(x, y) <= 12


def chevron(direction):
    def mark(x, y):
        x *= direction
        return abs(abs(y) - (x + 10)) <= 5 and -12 <= x <= 12
    return mark


def more():
    pixels = []
    for y in range(50):
        for x in range(50):
            inside = any(math.hypot(x + 0.5 - cx, y + 0.5 - 25) <= 4.5 for cx in (11, 25, 39))
            pixels.extend((51, 51, 51, 255) if inside else (0, 0, 0, 0))
    return pixels


os.makedirs(OUT, exist_ok=True)
for name, mark in (("bx_suIcon_center", dot), ("bx_suIcon_left", chevron(-1)), ("bx_suIcon_right", chevron(1))):
    write_png(os.path.join(OUT, name + ".png"), SIZE, SIZE, disc(mark))
write_png(os.path.join(OUT, "bx_tab_webMore.png"), 50, 50, more())
