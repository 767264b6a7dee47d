#!/usr/bin/python3
"""gridprobe's picture of one 1000 x 1000 layer against the dbf-style table of the same
layer, both from the command line, in rounds side by side (compare.py's method), and
prints the median times, their ratio and the peak memory of each run.

    picture.py BUILD_DIR INPUT_DIR [ROUNDS]

Both runs read the benchmark's heads file and the ibound array through (40I3) for June
of 1995 (the 66th month), as the dbf-style benchmark does; the picture is the default
1024 pixels a side. The heads of the benchmark file are drawn at random, cell by cell:
the hardest case for the picture's compression, which a model's smooth heads are not.
"""
import os
import shutil
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare import Case, measure_memory, median, remover, run_timed  # noqa: E402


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
    cases = {
        "gridprobe --png, one layer": Case(
            "gridprobe --png, one layer", [gridprobe] + month + ibound + ["--png", png],
            cwd=work, before=remover(png)),
        "gridprobe --as table, one layer": Case(
            "gridprobe --as table, one layer",
            [gridprobe] + month + ibound + ["--output", table, "--as", "table"],
            cwd=work, before=remover(table)),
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
    p, t = (cases[n] for n in cases)
    ratio = median(p) / median(t)
    cpu = statistics.median(p.cpu) / statistics.median(t.cpu)
    print(f"\n| target | measured | wanted | met |")
    print(f"|---|---:|---:|---|")
    print(f"| picture / table of the same layer | {ratio:.2f} (processor time {cpu:.2f}) | <= 1 "
          f"| {'yes' if ratio <= 1 else 'NO'} |")
    print(f"\nPNG: {os.path.getsize(png)} bytes; table: {os.path.getsize(table)} bytes")


if __name__ == "__main__":
    main()
