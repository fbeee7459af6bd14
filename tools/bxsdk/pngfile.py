"""Writes 8-bit RGBA PNG files without an image library, for the scripts
that draw the account screens' small images into bundle/BXSDK."""
import struct
import zlib


def write_png(path, width, height, pixels):
    """pixels: width * height * 4 byte values, row after row."""
    stride = width * 4
    raw = b"".join(b"\x00" + bytes(pixels[y * stride:(y + 1) * stride]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def draw_png(path, width, height, pixel, offset=0.5):
    """pixel(x, y) -> (r, g, b, a), sampled at each pixel's corner plus offset."""
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            pixels.extend(pixel(x + offset, y + offset))
    write_png(path, width, height, pixels)
