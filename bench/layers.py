#!/usr/bin/python3
"""The benchmark of a heads file of several layers: 20 layers of 500 x 500 cells and 120
monthly saved times (about 4.8 GB, made by make_inputs --layers). Runs, in rounds, the
first month of layer 1 and the last month of layer 20 as heads files, the last month of
layer 20 as a table, and a cp of that table's bytes, and prints the median times and
the ratios against their targets.

    layers.py BUILD_DIR INPUT_DIR [ROUNDS]
"""
import os
import shutil
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare import Case, answers, measure_memory, remover, run_timed  # noqa: E402


def main():
    build, inputs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    gridprobe = os.path.join(build, "gridprobe", "gridprobe")
    grid = os.path.join(inputs, "layers20")
    heads = os.path.join(grid, "heads.hds")
    work = os.path.join(inputs, "layer-runs")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    cases = {}

    def gridprobe_case(name, layer, out, form, when):
        folder = os.path.join(work, name.replace(" ", "_"))
        os.makedirs(folder)
        lines = [os.path.join(grid, "model.dis"), heads, str(layer), "1990 1999", out, form]
        if form == "d":
            lines += ["a", os.path.join(grid, "ibound.txt"), "(40I3)"]
        lines += ["y", when]
        answers(os.path.join(folder, "answers.txt"), lines)
        cases[name] = Case(name, [gridprobe], cwd=folder, stdin=os.path.join(folder, "answers.txt"),
                           before=remover(os.path.join(folder, out)))
        return os.path.join(folder, out)

    gridprobe_case("U first month, layer 1", 1, "first.hds", "u", "1 1990")
    u_last = gridprobe_case("U last month, layer 20", 20, "last.hds", "u", "12 1999")
    d_out = gridprobe_case("D last month, layer 20", 20, "table.txt", "d", "12 1999")
    copy = os.path.join(work, "copy.txt")
    cases["cp of the D output"] = Case("cp of the D output", ["cp", d_out, copy],
                                       before=remover(copy))

    # The table made once so that cp has its file; the heads file is not read into the
    # cache whole (it may be larger than the memory): only its headers are read.
    run_timed(cases["D last month, layer 20"])
    cases["D last month, layer 20"].times.clear()
    for _ in range(rounds):
        for case in cases.values():
            run_timed(case)
    for case in cases.values():
        measure_memory(case)

    t = {name: statistics.median(case.times) for name, case in cases.items()}
    print(f"\n{rounds} rounds; load average now {os.getloadavg()[0]:.2f}")
    print(f"heads file: {os.path.getsize(heads) / (1 << 30):.2f} GiB\n")
    print("| run | median time (s) | median processor time (s) | runs | peak memory (MiB) |")
    print("|---|---:|---:|---:|---:|")
    for name, case in cases.items():
        print(f"| {name} | {t[name]:.4f} | {statistics.median(case.cpu):.4f} | {len(case.times)} "
              f"| {case.peak_kib / 1024:.1f} |")
    last_first = t["U last month, layer 20"] / t["U first month, layer 1"]
    d_cp = t["D last month, layer 20"] / t["cp of the D output"]
    print("\n| target | measured | wanted | met |")
    print("|---|---:|---:|---|")
    print(f"| U last month layer 20 / U first month layer 1 | {last_first:.3f} | <= 1.5 | "
          f"{'yes' if last_first <= 1.5 else 'NO'} |")
    print(f"| D last month layer 20 / cp of its output | {d_cp:.3f} | <= 1.5 | "
          f"{'yes' if d_cp <= 1.5 else 'NO'} |")
    print(f"\nU output: {os.path.getsize(u_last)} bytes; D output: {os.path.getsize(d_out)} bytes")


if __name__ == "__main__":
    main()
