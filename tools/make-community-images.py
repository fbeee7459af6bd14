#!/usr/bin/env python3
"""Draws the welfare and community screens' small images into bundle/BXSDK.

Plain shapes on a transparent ground, written as RGBA PNGs with zlib only,
so the images are ours and need no imaging library."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "bxsdk"))
from pngfile import draw_png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "BXSDK")
PURPLE = (0x61, 0x37, 0xE7)
GREY = (0xB4, 0xB4, 0xB4)
GOLD = (0xE6, 0xA0, 0x4D)


def png(name, width, height, shade):
    draw_png(os.path.join(OUT, name), width, height, shade)


def cover(distance):
    """Alpha of a pixel whose centre is distance inside (+) or outside (-) a shape."""
    return max(0.0, min(1.0, distance + 0.5))


def paint(colour, alpha):
    return (*colour, int(round(255 * alpha)))


def circle(cx, cy, r):
    return lambda x, y: r - math.hypot(x - cx, y - cy)


def ring(cx, cy, r, w):
    return lambda x, y: w / 2 - abs(math.hypot(x - cx, y - cy) - r)


def union(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def triangle_down(x, y, w, h):
    # Filled downward triangle in a w x h box.
    top, bottom = h * 0.3, h * 0.7
    if y < top or y > bottom:
        return -min(abs(y - top), abs(y - bottom))
    half = (bottom - y) / (bottom - top) * w * 0.35
    return half - abs(x - w / 2)


def heart(x, y, s):
    u, v = (x / s - 0.5) * 2.6, (0.45 - y / s) * 2.6
    f = (u * u + v * v - 1) ** 3 - u * u * v ** 3
    return 1.0 if f <= 0 else -f * 20


def main():
    os.makedirs(OUT, exist_ok=True)
    png("bx_tab_autoArrow.png", 15, 15, lambda x, y: paint((0x66, 0x66, 0x66), cover(triangle_down(x, y, 15, 15))))
    png("bx_tab_ping_good0.png", 20, 20, lambda x, y: paint(GREY, cover(heart(x, y, 20))))
    png("bx_tab_ping_good1.png", 20, 20, lambda x, y: paint(PURPLE, cover(heart(x, y, 20))))
    for level in range(1, 6):
        colour = PURPLE if level == 1 else GOLD
        rings = union(*[ring(12, 12, 10 - 2.5 * i, 1.2) for i in range(min(level, 4))])
        png("bx_tab_ping_gold%d.png" % level, 24, 24, lambda x, y, c=colour, s=rings: paint(c, cover(s(x, y))))
    smile = union(ring(12, 12, 10, 1.6), circle(8.5, 9.5, 1.4), circle(15.5, 9.5, 1.4),
                  lambda x, y: 0.8 - abs(math.hypot(x - 12, y - 12) - 5.5) if y > 13 else -1)
    png("bx_tab_emoji0.png", 24, 24, lambda x, y: paint((0x66, 0x66, 0x66), cover(smile(x, y))))
    png("bx_tab_emoji1.png", 24, 24, lambda x, y: paint(PURPLE, cover(smile(x, y))))
    def no_pic(x, y):
        frame = 1.0 - min(abs(x - 10) if 10 <= y <= 85 else 99, abs(x - 110) if 10 <= y <= 85 else 99,
                          abs(y - 10) if 10 <= x <= 110 else 99, abs(y - 85) if 10 <= x <= 110 else 99)
        hill = 60 - y + 25 * math.cos((x - 40) / 22) if 12 < x < 108 and y < 83 else -1
        sun = circle(85, 32, 8)(x, y)
        return paint((0xCC, 0xCC, 0xCC), cover(max(frame, min(hill, 83 - y), sun)))
    png("bx_tab_noPic.png", 120, 95, no_pic)
    def banner(x, y):
        t = x / 375
        base = tuple(int(a + (b - a) * t) for a, b in zip(PURPLE, (0x49, 0x88, 0xFD)))
        shine = 0.25 * cover(ring(330, 22, 14, 3)(x, y))
        return (*(int(c + (255 - c) * shine) for c in base), 255)
    png("bx_tab_ping_topPic.png", 375, 44, banner)
    return 0


if __name__ == "__main__":
    sys.exit(main())
