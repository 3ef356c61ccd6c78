#!/usr/bin/env python3
"""How well the sheets of a print on several sheets line up, measured on the PDF as printed.

Usage: scripts/sheet_registration.py PRINT.pdf REPORT.json [DPI]

Every registration cross that two neighbouring sheets share (the report's "crosses_px") is
found on both pages, rendered by pdftoppm at DPI (600) around where it should be; its centre is
the darkness-weighted mean of the pixels near its two arms (the cross is symmetric). Each page's
centre is taken to the whole print by the report's rectangle of that sheet, and the two sheets'
centres compared: laid over each other by the report's positions, they should coincide. Prints
each pair's offset and the largest, in millimetres. Standard Python and pdftoppm only.
"""
import json
import math
import subprocess
import sys


def render_window(pdf, page, dpi, x0, y0, width, height):
    """The page's pixels in the window, grey, as rows of bytes."""
    data = subprocess.run(
        ["pdftoppm", "-r", str(dpi), "-f", str(page), "-l", str(page), "-x", str(x0), "-y",
         str(y0), "-W", str(width), "-H", str(height), "-gray", pdf],
        check=True, capture_output=True).stdout
    # PGM (P5): the header's four fields, then the pixels.
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    at += 1
    w, h = int(fields[1]), int(fields[2])
    return [data[at + row * w:at + (row + 1) * w] for row in range(h)]


def cross_centre(pdf, page, dpi, x_mm, y_mm, arm_mm, half_mm=3.0, arm_band_mm=0.3):
    """The cross's centre on the page, in millimetres from its top-left corner: the pixels
    within arm_band_mm of its arms' lines and arm_mm of its centre."""
    px = dpi / 25.4
    x0 = int(round((x_mm - half_mm) * px))
    y0 = int(round((y_mm - half_mm) * px))
    size = int(round(2 * half_mm * px))
    rows = render_window(pdf, page, dpi, x0, y0, size, size)
    band = arm_band_mm * px
    arm = arm_mm * px
    cx = x_mm * px - x0
    cy = y_mm * px - y0
    total = sx = sy = 0.0
    for j, row in enumerate(rows):
        for i, value in enumerate(row):
            dx = abs(i + 0.5 - cx)
            dy = abs(j + 0.5 - cy)
            if not ((dx <= band and dy <= arm) or (dy <= band and dx <= arm)):
                continue  # away from both arms
            weight = 255 - value
            if weight < 64:
                continue
            total += weight
            sx += weight * (i + 0.5)
            sy += weight * (j + 0.5)
    if total == 0:
        return None
    return ((x0 + sx / total) / px, (y0 + sy / total) / px)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    pdf, report_path = sys.argv[1], sys.argv[2]
    dpi = int(sys.argv[3]) if len(sys.argv) > 3 else 600
    report = json.load(open(report_path))
    print_dpi = report["print"]["dpi"]
    margin = report["sheets"]["margin_mm"]
    mm = print_dpi / 25.4
    # The arms reach a quarter of the overlap less a gap; a little less is looked at.
    arm_mm = report["sheets"]["overlap_mm"] / 4 - 0.6
    shared = {}
    for sheet in report["sheets"]["list"]:
        for cross in sheet["crosses_px"]:
            shared.setdefault(tuple(cross), []).append(sheet)
    worst = 0.0
    pairs = 0
    for (x, y), sheets in sorted(shared.items()):
        if len(sheets) != 2:
            print("cross at %d, %d: on %d sheets" % (x, y, len(sheets)))
            continue
        found = []
        for sheet in sheets:
            rx, ry = sheet["rect_px"][0], sheet["rect_px"][1]
            on_page = cross_centre(pdf, sheet["page"], dpi, margin + (x - rx) / mm,
                                   margin + (y - ry) / mm, arm_mm)
            if on_page is None:
                break
            # Back to the whole print, by the report's rectangle.
            found.append((on_page[0] - margin + rx / mm, on_page[1] - margin + ry / mm))
        if len(found) != 2:
            print("cross at %d, %d: not found on %s" % (x, y, sheets[len(found)]["name"]))
            continue
        offset = math.hypot(found[0][0] - found[1][0], found[0][1] - found[1][1])
        pairs += 1
        worst = max(worst, offset)
        print("%s/%s cross at (%.2f, %.2f) mm: %.3f mm apart" %
              (sheets[0]["name"], sheets[1]["name"], x / mm, y / mm, offset))
    print("%d shared crosses, largest offset %.3f mm" % (pairs, worst))


if __name__ == "__main__":
    main()
