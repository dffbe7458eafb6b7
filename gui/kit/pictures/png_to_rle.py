#!/usr/bin/python3
"""Turns 8-bit RGBA (or RGB) PNG pictures into the program's run-length arrays.

Usage: png_to_rle.py OUT.hpp NAME=PICTURE.png [NAME=PICTURE.png ...]

Each array reads: one unused byte, the width, the height, then runs of (count, red, green,
blue, alpha) filling the pixels row by row, a run holding at most 255 pixels. Only the standard
library is used, so the build needs nothing but the system python3.
"""
import struct
import sys
import zlib


def fail(message):
    sys.stderr.write("png_to_rle: %s\n" % message)
    sys.exit(1)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("%s: not a PNG file" % path)
    pos, header, idat = 8, None, b""
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        fail("%s: no header" % path)
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        fail("%s: only 8-bit RGB or RGBA pictures without interlacing are read" % path)
    if not (0 < width < 256 and 0 < height < 256):
        fail("%s: width and height must lie in 1..255" % path)
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    if len(raw) != height * (stride + 1):
        fail("%s: picture data of the wrong size" % path)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                line[i] = (line[i] + paeth(left, up, corner)) & 255
            elif kind != 0:
                fail("%s: unknown row filter %d" % (path, kind))
        rows.append(line)
        previous = line
    pixels = []
    for line in rows:
        for x in range(width):
            p = tuple(line[x * channels:(x + 1) * channels])
            pixels.append(p if channels == 4 else p + (255,))
    return width, height, pixels


def encode(width, height, pixels):
    out = [0, width, height]
    i = 0
    while i < len(pixels):
        run = 1
        while i + run < len(pixels) and run < 255 and pixels[i + run] == pixels[i]:
            run += 1
        out.append(run)
        out.extend(pixels[i])
        i += run
    return out


def main(argv):
    if len(argv) < 3:
        fail("usage: png_to_rle.py OUT.hpp NAME=PICTURE.png ...")
    lines = ["#pragma once",
             "// Made at build time from the PNG pictures of the tree; do not edit.",
             ""]
    for item in argv[2:]:
        name, sep, path = item.partition("=")
        if not sep or not name.isidentifier():
            fail("bad argument %r" % item)
        values = encode(*read_png(path))
        lines.append("inline constexpr unsigned char %s[] = {" % name)
        for k in range(0, len(values), 16):
            lines.append("    " + ", ".join(str(v) for v in values[k:k + 16]) + ",")
        lines.append("};")
        lines.append("")
    text = "\n".join(lines)
    try:
        with open(argv[1], "r") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(argv[1], "w", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main(sys.argv)
