#!/usr/bin/env python3
"""Writes the icon's PNG pictures as pixels built into the program (res/CalcIconPictures.h), so
that the window hands them to the window system without decoding a PNG at every start.

usage: icon_pixels.py OUTPUT.cpp ID SIZE=PNG [SIZE=PNG ...]
Each PNG is 8-bit RGBA, not interlaced (what tools/icon writes); anything else is refused. The
pixels are 0xAARRGGBB, straight alpha, rows from the top.
"""
import struct
import sys
import zlib


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def rgba_rows(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG file")
    pos, header, idat = 8, None, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        raise SystemExit(f"{path}: not 8-bit RGBA without interlace")
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = previous[x]
            corner = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                line[x] = (line[x] + paeth(left, up, corner)) & 0xFF
            elif kind != 0:
                raise SystemExit(f"{path}: unknown row filter {kind}")
        rows.append(bytes(line))
        previous = line
    if (width, height) != (len(rows), len(rows)):
        raise SystemExit(f"{path}: not square")
    return width, rows


def main():
    output, icon_id, pictures = sys.argv[1], sys.argv[2], sys.argv[3:]
    arrays, entries = [], []
    for picture in pictures:
        size_text, path = picture.split("=", 1)
        size, rows = rgba_rows(path)
        if size != int(size_text):
            raise SystemExit(f"{path}: {size} pixels wide, not {size_text}")
        words = []
        for line in rows:
            for x in range(0, len(line), 4):
                r, g, b, a = line[x:x + 4]
                words.append(f"0x{a:02x}{r:02x}{g:02x}{b:02x}u,")
        lines = [" ".join(words[i:i + 8]) for i in range(0, len(words), 8)]
        arrays.append(f"constexpr std::uint32_t kPixels{size}[] = {{\n    " + "\n    ".join(lines) + "\n};\n")
        entries.append(f"    IconPicture{{{size}, kPixels{size}}},\n")
    text = (f"// Made by res/icon_pixels.py from res/icons/NxN/{icon_id}.png.\n"
            "#include \"res/CalcIconPictures.h\"\n\n#include <cstdint>\n\nnamespace tq {\n\nnamespace {\n\n"
            + "\n".join(arrays) + "\n} // namespace\n\n"
            f"const std::array<IconPicture, {len(entries)}> kCalcIconPictures{{{{\n"
            + "".join(entries) + "}};\n\n} // namespace tq\n")
    with open(output, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
