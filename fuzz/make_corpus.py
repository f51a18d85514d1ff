#!/usr/bin/env python3
"""Writes the fuzz target's seed corpus: one small BMP file of each kind the reader and the
drawing understand. Run once from this folder; the files are committed in corpus/bmp/."""
import os
import struct


def bmp(width, height, bits, pixels, colours=(), compression=0, clr_used=0, size_fix=0):
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, compression, len(pixels),
                       2835, 2835, clr_used, 0)
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in colours)
    off = 14 + len(info) + len(table)
    size = off + len(pixels) + size_fix
    return struct.pack('<2sIHHI', b'BM', size, 0, 0, off) + info + table + pixels


def rows(width_bytes, lines):
    stride = (width_bytes + 3) // 4 * 4
    return b''.join(bytes(line).ljust(stride, b'\0') for line in lines)


warm = [(40 + 8 * i, 10 + 3 * i, 20) for i in range(16)]
seeds = {
    '1bit-8x4': bmp(8, 4, 1, rows(1, [[0xA5], [0x5A], [0xFF], [0x00]]),
                    colours=[(0, 0, 0), (255, 200, 0)]),
    '4bit-5x3': bmp(5, 3, 4, rows(3, [[0x01, 0x23, 0x40], [0x56, 0x78, 0x90], [0xAB, 0xCD, 0xE0]]),
                    colours=warm),
    '8bit-6x5-clrused20': bmp(6, 5, 8, rows(6, [[i * 3 % 25 for i in range(r, r + 6)]
                                                 for r in range(5)]),
                              colours=warm + warm[:4], clr_used=20),
    '8bit-topdown-4x4': bmp(4, -4, 8, rows(4, [[0, 1, 2, 3]] * 4), colours=warm * 16),
    '16bit-3x3': bmp(3, 3, 16, rows(6, [[0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00]] * 3)),
    '16bit-bitfields-565': bmp(2, 2, 16, rows(4, [[0x00, 0xF8, 0xE0, 0x07]] * 2),
                               colours=[(0, 0xF8, 0), (0x07, 0xE0, 0), (0, 0x1F, 0)],
                               compression=3, clr_used=3),
    '24bit-3x2': bmp(3, 2, 24, rows(9, [[0, 0, 255, 0, 255, 0, 255, 0, 0]] * 2)),
    '32bit-2x2': bmp(2, 2, 32, rows(8, [[1, 2, 3, 0, 250, 251, 252, 0]] * 2)),
    'rle8-8x4': bmp(8, 4, 8, bytes([3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 2, 1, 4, 5, 0, 1]),
                    colours=warm * 16, compression=1),
    'rle4-8x4': bmp(8, 4, 4, bytes([4, 0x12, 0, 5, 0x34, 0x56, 0x70, 0, 0, 0, 0, 2, 1, 1,
                                    3, 0xEF, 0, 1]),
                    colours=warm, compression=2),
    '8bit-short-area': bmp(10, 10, 8, bytes(range(30)), colours=warm * 16),
}
os.makedirs(os.path.join('corpus', 'bmp'), exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join('corpus', 'bmp', name + '.bmp'), 'wb') as f:
        f.write(data)
