#!/usr/bin/python3
"""What a modeller would write instead of gridprobe: numpy takes one month's array out
of a heads file and writes the same dbf-style table.

    peer.py HEADS NCOLS NROWS STEADY BGNYR MONTH YEAR IBOUND OUT

The heads file holds single-subrecord pairs (a 52-byte header record, then the array
record), the steady-state pair first when STEADY is 1; IBOUND holds rows of I3 fields,
40 to a line, each a one-digit value with its sign.
Every head is taken to have 3 integer digits (100 <= head < 1000, as the benchmark
inputs have), which gives the table's 17 significant digits in fixed point.
"""
import sys

import numpy as np


def main():
    heads_path, ncols, nrows, steady, bgnyr, month, year, ibound_path, out = sys.argv[1:]
    ncols, nrows, steady = int(ncols), int(nrows), int(steady)
    cells = ncols * nrows
    pair_bytes = (4 + 52 + 4) + (4 + 8 * cells + 4)
    k = (int(year) - int(bgnyr)) * 12 + int(month)
    array_offset = (steady + k - 1) * pair_bytes + (4 + 52 + 4) + 4
    heads = np.fromfile(heads_path, dtype="<f8", count=cells, offset=array_offset)

    text = np.fromfile(ibound_path, dtype=np.uint8)
    fields = text[text != ord("\n")].reshape(nrows, ncols, 3)
    ibound = np.where(fields[:, :, 1] == ord("-"), -1, 1) * (fields[:, :, 2].astype(np.int64) - ord("0"))

    row, col = np.divmod(np.arange(cells), ncols)
    table = np.column_stack([np.arange(1, cells + 1), row + 1, col + 1, ibound.ravel(), heads])
    np.savetxt(out, table, fmt=" %11d %11d %11d %11d %20.14f     ", newline="\r\n",
               header=" node row col ibound  head", comments="")


if __name__ == "__main__":
    main()
