#!/usr/bin/env python3
"""Draws the pay screens' small images into bundle/BXSDK (no image library
needed): the title icon, the selected and normal marks of a pay way, and
the avatar placeholder.

Usage: pay_images.py OUTPUT_DIR
"""
import math
import sys

from pngfile import draw_png


def disc(size, inside):
    centre = size / 2
    def pixel(x, y):
        d = math.hypot(x - centre, y - centre)
        return inside(d, x, y, centre) if d <= centre - 0.5 else (0, 0, 0, 0)
    return pixel


def selected(d, x, y, c):
    # A blue ring with a tick.
    tick = abs((y - c) - (-(x - c) * 0.9 + 2)) < 1.6 and x > c - 1 or abs((y - c) - ((x - c) * 1.0 + 2)) < 1.6 and x < c
    if tick and d < c * 0.6:
        return (255, 255, 255, 255)
    return (48, 146, 246, 255)


def normal(d, x, y, c):
    return (170, 170, 170, 255) if d > c - 2.5 else (255, 255, 255, 255)


def title_icon(d, x, y, c):
    # A coin: gold disc with a darker rim.
    return (214, 160, 30, 255) if d > c - 3 else (250, 204, 64, 255)


def avatar(d, x, y, c):
    head = math.hypot(x - c, y - c * 0.8) < c * 0.35
    body = y > c * 1.25 and math.hypot(x - c, y - c * 1.9) < c * 0.75
    return (255, 255, 255, 255) if head or body else (200, 200, 200, 255)


def main():
    out = sys.argv[1]
    draw_png(out + "/bex_pay_btnSelectedBg.png", 20, 20, disc(20, selected))
    draw_png(out + "/bex_pay_btnNormalBg.png", 20, 20, disc(20, normal))
    draw_png(out + "/bex_pay_titleIcon.png", 22, 22, disc(22, title_icon))
    draw_png(out + "/bx_noPic.png", 60, 60, disc(60, avatar))


if __name__ == "__main__":
    main()
