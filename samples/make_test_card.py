#!/usr/bin/env python3
"""Draws the lettered test card samples/test-card.bmp (320 x 240, 24-bit BMP).

A card of four coloured quadrants under a 20-pixel grid, a ring around the centre, a row of
colour bars and the word LUSTROWIDY in block letters in the lower half, where the default
scene's sphere shows the plane, so that an anamorphosis of it shows at a glance how the
mirror bends straight lines and letters.
Uses the standard library only; run it again to regenerate the file byte for byte.
"""
import struct
import sys
from pathlib import Path

WIDTH, HEIGHT = 320, 240

# 5 x 7 block letters, one string per row, '#' for ink.
GLYPHS = {
    "L": ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "U": ["#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "S": [" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "W": ["#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"],
    "I": [" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "D": ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    "Y": ["#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "],
}

def card():
    """Returns the card as rows (top first) of (r, g, b) pixels."""
    quadrants = [[(255, 214, 170), (170, 210, 255)], [(190, 240, 180), (250, 190, 220)]]
    pixels = [[quadrants[y * 2 // HEIGHT][x * 2 // WIDTH] for x in range(WIDTH)] for y in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if x % 20 == 0 or y % 20 == 0:
                pixels[y][x] = (90, 90, 90)
            dx, dy = x - WIDTH / 2 + 0.5, y - HEIGHT / 2 + 0.5
            if 90 ** 2 <= dx * dx + dy * dy <= 96 ** 2:
                pixels[y][x] = (200, 30, 30)
    scale, gap = 5, 1
    word = "LUSTROWIDY"
    text_width = len(word) * (5 + gap) * scale - gap * scale
    left, top = (WIDTH - text_width) // 2, 165
    for y in range(top - 6, top + 7 * scale + 6):
        for x in range(left - 6, left + text_width + 6):
            pixels[y][x] = (255, 255, 255)
    for n, letter in enumerate(word):
        for row, bits in enumerate(GLYPHS[letter]):
            for col, bit in enumerate(bits):
                if bit == "#":
                    for y in range(top + row * scale, top + (row + 1) * scale):
                        for x in range(left + (n * (5 + gap) + col) * scale,
                                       left + (n * (5 + gap) + col + 1) * scale):
                            pixels[y][x] = (20, 20, 120)
    bars = [(255, 255, 0), (0, 255, 255), (0, 200, 0), (255, 0, 255), (230, 0, 0), (0, 0, 230), (0, 0, 0)]
    for y in range(135, 153):
        for x in range(40, WIDTH - 40):
            pixels[y][x] = bars[(x - 40) * len(bars) // (WIDTH - 80)]
    return pixels

def bmp(pixels):
    """A 24-bit bottom-up BMP file of the pixels."""
    row_size = (3 * WIDTH + 3) // 4 * 4
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        data += line + bytes(row_size - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(data), 0, 0, 0, 0)
    return header + info + bytes(data)

if __name__ == "__main__":
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("test-card.bmp")
    target.write_bytes(bmp(card()))
