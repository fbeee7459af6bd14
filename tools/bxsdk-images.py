#!/usr/bin/env python3
"""Draws the account screens' small images into bundle/BXSDK/ (plain
zlib-written RGBA PNGs, antialiased by 4x4 supersampling). Each image is a
function of (x, y) in its own pixel space returning coverage 0..1."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "bxsdk"))
from pngfile import write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "BXSDK")


def render(name, width, height, colour, inside):
    pixels = []
    for y in range(height):
        for x in range(width):
            hits = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
            pixels += [colour[0], colour[1], colour[2], round(255 * hits / 16)]
    write_png(os.path.join(OUT, name + ".png"), width, height, pixels)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def polyline(points, half_width):
    def inside(x, y):
        return any(segment_distance(x, y, *points[i], *points[i + 1]) <= half_width for i in range(len(points) - 1))
    return inside


IMAGES = {
    # A left chevron: the navigation bar's back button.
    "BX_nav_back": (24, 24, (51, 51, 51), polyline([(15, 4), (7, 12), (15, 20)], 1.3)),
}


def main(names):
    os.makedirs(OUT, exist_ok=True)
    for name, (w, h, colour, shape) in IMAGES.items():
        if not names or name in names:
            render(name, w, h, colour, shape)


if __name__ == "__main__":
    main(sys.argv[1:])
