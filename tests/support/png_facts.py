#!/usr/bin/env python3
"""Facts about a PNG picture, decoded by Python's imaging library (Debian: python3-pil),
for tests that check pictures without trusting the program's own encoder.

    python3 png_facts.py FILE QUERY...

Each query prints lines:
    size             "size W H MODE"
    pixel X Y        "pixel X Y R G B A"
    row Y            "row Y" then runs of equal pixels along row Y from the left,
                     each "COUNT R G B A", one a line
    transparent      "transparent" then one line "X0 X1 Y0 Y1" (half-open) for each
                     stretch of rows whose pixels of alpha 0 lie in the same spans
                     X0 to X1; one line per span
    ink X0 Y0 X1 Y1  "ink X0 Y0 X1 Y1" then the rows Y0 to Y1 (half-open) of the columns
                     X0 to X1, one a line: "#" for opaque black, "." for opaque white
                     and "+" for any other pixel
    grid             "grid X0 X1 Y0 Y1" (half-open): the rectangle of the cells, found
                     from the first pixel, in reading order, that is neither opaque
                     white nor opaque black (the margin and the text), to the right and
                     down as far as such pixels go
"""
import sys

from PIL import Image


def runs(pixels):
    out = []
    for p in pixels:
        if out and out[-1][1] == p:
            out[-1][0] += 1
        else:
            out.append([1, p])
    return out


def main(argv):
    image = Image.open(argv[1])
    image.load()
    rgba = image.convert("RGBA")
    width, height = image.size
    at = rgba.load()
    args = argv[2:]
    while args:
        query = args.pop(0)
        if query == "size":
            print("size", width, height, image.mode)
        elif query == "pixel":
            x, y = int(args.pop(0)), int(args.pop(0))
            print("pixel", x, y, *at[x, y])
        elif query == "row":
            y = int(args.pop(0))
            print("row", y)
            for count, p in runs([at[x, y] for x in range(width)]):
                print(count, *p)
        elif query == "transparent":
            print("transparent")
            blocks = []  # [spans, first row, end row]
            for y in range(height):
                spans = []
                x = 0
                for count, p in runs([at[x, y][3] == 0 for x in range(width)]):
                    if p:
                        spans.append((x, x + count))
                    x += count
                if spans and blocks and blocks[-1][0] == spans and blocks[-1][2] == y:
                    blocks[-1][2] = y + 1
                elif spans:
                    blocks.append([spans, y, y + 1])
            for spans, y0, y1 in blocks:
                for x0, x1 in spans:
                    print(x0, x1, y0, y1)
        elif query == "ink":
            x0, y0, x1, y1 = (int(args.pop(0)) for _ in range(4))
            print("ink", x0, y0, x1, y1)
            marks = {(0, 0, 0, 255): "#", (255, 255, 255, 255): "."}
            for y in range(y0, y1):
                print("".join(marks.get(at[x, y], "+") for x in range(x0, x1)))
        elif query == "grid":
            plain = {(255, 255, 255, 255), (0, 0, 0, 255)}
            first = next(((x, y) for y in range(height) for x in range(width)
                          if at[x, y] not in plain), None)
            if first is None:
                sys.exit("no cells in the picture")
            x0, y0 = first
            x1, y1 = x0, y0
            while x1 < width and at[x1, y0] not in plain:
                x1 += 1
            while y1 < height and at[x0, y1] not in plain:
                y1 += 1
            print("grid", x0, x1, y0, y1)
        else:
            sys.exit("unknown query " + query)


if __name__ == "__main__":
    main(sys.argv)
