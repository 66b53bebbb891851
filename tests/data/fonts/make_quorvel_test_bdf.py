#!/usr/bin/env python3
"""Writes QuorvelTest.bdf, the bitmap test font with known metrics.

One strike, 13-pixel cell (ascent 10, descent 3). Advances: digits 7, "%" 6, every other
printable ASCII character 6. Each glyph other than the space is a frame standing on the
baseline with its character code written in binary inside, so every glyph differs from every
other one and each is easy to recognise in a pixel dump.
"""
import sys

ASCENT, DESCENT = 10, 3
GLYPH_ROWS = 9  # from the baseline up; rows 1..7 inside the frame carry the code's bits


def advance(code):
    return 7 if chr(code).isdigit() else 6


def glyph_rows(code):
    width = advance(code) - 1
    rows = []
    for r in range(GLYPH_ROWS):
        bits = [0] * width
        if r in (0, GLYPH_ROWS - 1):
            bits = [1] * width
        else:
            bits[0] = bits[-1] = 1
            for c in range(1, width - 1):
                bit = (r - 1) * (width - 2) + (c - 1)
                bits[c] = (code >> bit) & 1
        rows.append(bits)
    return width, rows


def hex_row(bits):
    value = 0
    for b in bits:
        value = (value << 1) | b
    padded = (len(bits) + 7) // 8 * 8
    value <<= padded - len(bits)
    return format(value, "0%dX" % (padded // 4))


def main(path):
    codes = list(range(32, 127))
    out = [
        "STARTFONT 2.1",
        "FONT -Quorvel-Quorvel Test-Medium-R-Normal--13-130-75-75-P-60-ISO10646-1",
        "SIZE 13 75 75",
        "FONTBOUNDINGBOX 7 13 0 -3",
        "STARTPROPERTIES 14",
        'FAMILY_NAME "Quorvel Test"',
        'FOUNDRY "Quorvel"',
        'WEIGHT_NAME "Medium"',
        'SLANT "R"',
        'SETWIDTH_NAME "Normal"',
        "PIXEL_SIZE 13",
        "POINT_SIZE 130",
        "RESOLUTION_X 75",
        "RESOLUTION_Y 75",
        'SPACING "P"',
        "FONT_ASCENT %d" % ASCENT,
        "FONT_DESCENT %d" % DESCENT,
        'CHARSET_REGISTRY "ISO10646"',
        'CHARSET_ENCODING "1"',
        "ENDPROPERTIES",
        "CHARS %d" % len(codes),
    ]
    for code in codes:
        adv = advance(code)
        out += ["STARTCHAR U+%04X" % code, "ENCODING %d" % code,
                "SWIDTH %d 0" % round(adv * 1000 * 72 / (13 * 75)), "DWIDTH %d 0" % adv]
        if code == 32:
            out += ["BBX 1 1 0 0", "BITMAP", "00"]
        else:
            width, rows = glyph_rows(code)
            out += ["BBX %d %d 0 0" % (width, GLYPH_ROWS), "BITMAP"]
            out += [hex_row(bits) for bits in reversed(rows)]
        out.append("ENDCHAR")
    out.append("ENDFONT")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "QuorvelTest.bdf")
