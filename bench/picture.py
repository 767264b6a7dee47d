#!/usr/bin/python3
"""gridprobe's picture of one 1000 x 1000 layer against the dbf-style table of the same
layer, both from the command line, in rounds side by side (compare.py's method), and
prints the median times, their ratio and the peak memory of each run.

    picture.py BUILD_DIR INPUT_DIR [ROUNDS]

Both runs read the benchmark's heads file and the ibound array through (40I3) for June
of 1995 (the 66th month), as the dbf-style benchmark does; the picture is the default
1024 pixels a side. The heads of the benchmark file are drawn at random, cell by cell:
the hardest case for the picture's compression, which a model's smooth heads are not.
So the same two runs are timed again on a heads file made here (runs-picture/smooth):
the steady-state heads of the same grid, a smooth mound, as a plain stream of 8-byte
reals.
"""
import array
import math
import os
import shutil
import struct
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare import Case, measure_memory, median, remover, run_timed  # noqa: E402


def smooth_model(folder):
    """A one-layer 1000 x 1000 model of one steady period and its heads: a mound."""
    os.makedirs(folder)
    with open(os.path.join(folder, "model.dis"), "w") as f:
        f.write("1 1000 1000 1 4 2\n0\nCONSTANT 100.0  DELR\nCONSTANT 100.0  DELC\n"
                "CONSTANT 50.0 top\nCONSTANT 0.0 bottom\n1.0 1 1.0 SS steady\n")
    heads = array.array("d")
    for row in range(1000):
        dr = (row - 400) / 1000.0
        for col in range(1000):
            dc = (col - 600) / 1000.0
            heads.append(500.0 - 300.0 * (dr * dr + dc * dc) + 20.0 * math.sin(col / 40.0))
    with open(os.path.join(folder, "heads.hds"), "wb") as f:
        f.write(struct.pack("<iidd16siii", 1, 1, 1.0, 1.0, b"            HEAD", 1000, 1000, 1))
        f.write(heads.tobytes())


def main():
    build, inputs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    gridprobe = os.path.join(build, "gridprobe", "gridprobe")
    g1 = os.path.join(inputs, "grid1000")
    heads = os.path.join(g1, "heads.hds")
    work = os.path.join(inputs, "runs-picture")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    month = ["--dis", os.path.join(g1, "model.dis"), "--heads", heads, "--month", "6", "--year",
             "1995", "--first-year", "1990", "--last-year", "1999"]
    ibound = ["--ibound", os.path.join(g1, "ibound.txt"), "--ibound-format", "(40I3)"]
    png = os.path.join(work, "month.png")
    table = os.path.join(work, "month.txt")
    smooth = os.path.join(work, "smooth")
    smooth_model(smooth)
    steady = ["--dis", os.path.join(smooth, "model.dis"), "--heads",
              os.path.join(smooth, "heads.hds"), "--steady"]
    smooth_png = os.path.join(work, "smooth.png")
    smooth_table = os.path.join(work, "smooth.txt")
    cases = {
        "gridprobe --png, one layer": Case(
            "gridprobe --png, one layer", [gridprobe] + month + ibound + ["--png", png],
            cwd=work, before=remover(png)),
        "gridprobe --as table, one layer": Case(
            "gridprobe --as table, one layer",
            [gridprobe] + month + ibound + ["--output", table, "--as", "table"],
            cwd=work, before=remover(table)),
        "gridprobe --png, smooth layer": Case(
            "gridprobe --png, smooth layer", [gridprobe] + steady + ibound + ["--png", smooth_png],
            cwd=work, before=remover(smooth_png)),
        "gridprobe --as table, smooth layer": Case(
            "gridprobe --as table, smooth layer",
            [gridprobe] + steady + ibound + ["--output", smooth_table, "--as", "table"],
            cwd=work, before=remover(smooth_table)),
    }
    subprocess.run(["cat", heads], stdout=subprocess.DEVNULL, check=True)  # a warm cache
    for case in cases.values():  # one run each outside the timing
        run_timed(case)
        case.times.clear()
        case.cpu.clear()
    for _ in range(rounds):
        for case in cases.values():
            run_timed(case)
    for case in cases.values():
        measure_memory(case)
    print(f"\n{rounds} rounds; load average now {os.getloadavg()[0]:.2f}\n")
    print("| run | median time (s) | median processor time (s) | peak memory (MiB) |")
    print("|---|---:|---:|---:|")
    for name, case in cases.items():
        print(f"| {name} | {median(case):.4f} | {statistics.median(case.cpu):.4f} "
              f"| {case.peak_kib / 1024:.1f} |")
    print(f"\n| target | measured | wanted | met |")
    print(f"|---|---:|---:|---|")
    for heads_kind, p, t in (("random", *list(cases.values())[0:2]),
                             ("smooth", *list(cases.values())[2:4])):
        ratio = median(p) / median(t)
        cpu = statistics.median(p.cpu) / statistics.median(t.cpu)
        print(f"| picture / table of the same layer, {heads_kind} heads | {ratio:.2f} (processor "
              f"time {cpu:.2f}) | <= 1 | {'yes' if ratio <= 1 else 'NO'} |")
    print(f"\nPNG: {os.path.getsize(png)} bytes random, {os.path.getsize(smooth_png)} smooth; "
          f"table: {os.path.getsize(table)} bytes")


if __name__ == "__main__":
    main()
