#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus: one small valid BMP file of every header, depth and
compression the reader handles. Run from anywhere; the files land in fuzz/corpus/."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def bmp(width, height, bpp, pixels, header_size=40, compression=0, palette=(), colors_used=0,
        masks=None):
    core = header_size == 12
    if core:
        header = struct.pack('<IHHHH', 12, width, height, 1, bpp)
    else:
        header = struct.pack('<IiiHHIIiiII', header_size, width, height, 1, bpp, compression,
                             len(pixels), 0, 0, colors_used, 0)
        if masks is not None:
            header += struct.pack('<III', *masks)
        if header_size > 40:
            header = header.ljust(header_size, b'\0')
    table = b''.join(bytes(entry) + (b'' if core else b'\0') for entry in palette)
    offset = 14 + len(header) + len(table)
    return b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + header + table + pixels


def rows(*row_bytes):
    return b''.join(r + b'\0' * (-len(r) % 4) for r in row_bytes)


def grey(n):
    return [(i * 255 // max(n - 1, 1),) * 3 for i in range(n)]


SEEDS = {
    'rgb24-3x2.bmp': bmp(3, 2, 24, rows(bytes(range(9)), bytes(range(9, 18)))),
    'rgb24-top-down-v4.bmp': bmp(2, -2, 24, rows(bytes(range(6)), bytes(range(6, 12))), 108),
    'rgb32-2x2.bmp': bmp(2, 2, 32, bytes(range(16))),
    'rgb32-bitfields-v5.bmp': bmp(2, 1, 32, bytes(range(8)), 124, 3,
                                  masks=(0xFF, 0xFF00, 0xFF0000)),
    'rgb16-555-3x1.bmp': bmp(3, 1, 16, rows(b'\x00\x7c\x10\x42\x1f\x00')),
    'rgb16-565-bitfields.bmp': bmp(2, 2, 16, rows(b'\x00\xf8\xe0\x07', b'\x1f\x00\xff\xff'), 40, 3,
                                   masks=(0xF800, 0x07E0, 0x001F)),
    'pal1-10x2.bmp': bmp(10, 2, 1, rows(b'\x80\x40', b'\x7f\x80'), palette=grey(2)),
    'pal4-short-table.bmp': bmp(3, 2, 4, rows(b'\x10\x20', b'\x21\x00'), palette=grey(3),
                                colors_used=3),
    'pal8-core.bmp': bmp(5, 2, 8, rows(b'\x00\x01\x02\x03\x04', b'\x04\x03\x02\x01\x00'), 12,
                         palette=grey(256)),
    'rle8-6x3.bmp': bmp(6, 3, 8, bytes([3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 2, 0, 2, 5, 0, 0,
                                        8, 6, 0, 1]), compression=1, palette=grey(8),
                        colors_used=8),
    'rle4-7x2.bmp': bmp(7, 2, 4, bytes([3, 0xAB, 0, 3, 0xCD, 0xE0, 0, 0, 0, 5, 0x12, 0x34, 0x50,
                                        0, 4, 0x67, 0, 1]), compression=2, palette=grey(16)),
}

if __name__ == '__main__':
    for name, data in SEEDS.items():
        with open(os.path.join(HERE, 'corpus', name), 'wb') as f:
            f.write(data)
