#!/usr/bin/python3
"""Draws the user centre's small images into bundle/BXSDK/ (RGBA PNG).

Each image is a few flat shapes: the tab icons (grey when normal, the tab
bar's blue when selected), placeholders, cell backgrounds and arrows. Run it
again after changing a shape; the files are committed.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "bxsdk"))
from pngfile import draw_png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "BXSDK")

GREY = (153, 153, 153, 255)
BLUE = (0x49, 0x88, 0xFD, 255)
ACCENT = (0x61, 0x37, 0xE7, 255)
LIGHT = (230, 230, 236, 255)
WHITE = (255, 255, 255, 255)


def png(name, w, h, pixel):
    draw_png(os.path.join(OUT, name), w, h, pixel, offset=0)


def clear(_x, _y):
    return (0, 0, 0, 0)


def shape(test, colour, back=clear):
    return lambda x, y: colour if test(x + 0.5, y + 0.5) else back(x, y)


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 <= math.hypot(x - cx, y - cy) <= r1


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def union(*tests):
    return lambda x, y: any(t(x, y) for t in tests)


# Tab icons, 30 x 30: a person, a gift, a check list, a book, a headset.
TABS = {
    "one": union(disc(15, 10, 6), box(6, 19, 24, 27)),
    "two": union(box(5, 12, 25, 26), box(14, 6, 16, 26), box(3, 9, 27, 13)),
    "three": union(box(6, 4, 24, 6), box(6, 4, 8, 27), box(22, 4, 24, 27), box(6, 25, 24, 27), box(11, 11, 19, 13),
                   box(11, 17, 19, 19)),
    "four": union(box(5, 5, 14, 26), box(16, 5, 25, 26)),
    "five": union(ring(15, 15, 9, 11), box(3, 14, 7, 22), box(23, 14, 27, 22)),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, test in TABS.items():
        png("bx_tabbar_%s0.png" % name, 30, 30, shape(test, GREY))
        png("bx_tabbar_%s1.png" % name, 30, 30, shape(test, BLUE))
    png("bx_tab_gamePlace.png", 70, 70, shape(box(20, 20, 50, 50), WHITE, lambda x, y: LIGHT))
    png("bx_su_couponCellBg.png", 343, 100,
        shape(lambda x, y: x < 130, ACCENT, lambda x, y: WHITE))
    png("bx_tab_myCouponBg0.png", 343, 90, shape(lambda x, y: x > 230, (190, 190, 196, 255), lambda x, y: WHITE))
    png("bx_tab_myCouponBg1.png", 343, 90, shape(lambda x, y: x > 230, ACCENT, lambda x, y: WHITE))
    png("bx_su_subArrow.png", 15, 15, shape(lambda x, y: 3 <= x <= 10 and abs(y - 7.5) <= (10 - x) * 0.7, GREY))
    return 0


if __name__ == "__main__":
    sys.exit(main())
