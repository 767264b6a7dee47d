#!/usr/bin/python3
"""tally against cat of its inputs, in paired rounds.

    tally_bench.py BUILD_DIR INPUT_DIR [ROUNDS]      (default 11 rounds, at least 9)

Makes once, in INPUT_DIR/tally (a stamp file says which version made them):

  obs/      reference.csv and impact.csv: MODFLOW 6 observation output in its text form,
            1000 observations and 2400 records (100 years of 24), about 37 MB each, the
            numbers written as the model writes them with DIGITS 10 (122.5678522,
            -0.4100445844E-01), CR LF; params.txt: 32 points of 16 names each, in mixed case
  hydmod/   reference.hyd and impact.hyd: 16384 items and 241 framed records of 8-byte
            reals (one passed over, then 10 years of 24), about 32 MB each; params.txt: 32
            points of 16 labels, spread over the directory

Each round runs, one right after the other, tally on the two text files and cat of them,
then tally on the two HYDMOD files and cat of them; the order within a pair alternates
from round to round. It prints the load average before and after, the median and range
of each run's wall-clock time, and the median and range of the ratios of the pairs.
"""
import array
import math
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import time

STAMP = "tally inputs version 1\n"
OBSERVATIONS = 1000
RECORDS = 2400
ITEMS = 16384
HYDMOD_RECORDS = 1 + 10 * 24


def g10(x):
    """A value as the model writes it with 10 significant digits: plain from 0.1 up to
    1e10, else 0.dddddddddd and an exponent; right-justified in 13 characters."""
    a = abs(x)
    if a == 0:
        return "  0.000000000"
    e = math.floor(math.log10(a))
    if -1 <= e < 10:
        s = f"{x:.{10 - (e + 1)}f}"
    else:
        m = round(a / 10 ** (e + 1) * 1e10)
        if m >= 10 ** 10:
            m //= 10
            e += 1
        s = ("-" if x < 0 else "") + f"0.{m:010d}E{e + 1:+03d}"
    return s.rjust(13)


def make_text(path, run):
    rng = random.Random(run)
    with open(path, "w", newline="") as f:
        f.write("time," + ",".join(f"OBS_{k:04d}" for k in range(OBSERVATIONS)) + "\r\n")
        for r in range(RECORDS):
            t = (r + 1) * 365.25 / 24
            values = []
            for k in range(OBSERVATIONS):
                if k % 2:
                    values.append(g10(rng.uniform(-1e6, 1e6)))
                else:
                    values.append(g10(rng.uniform(-1, 1) * 10 ** rng.randint(-4, 0)))
            f.write(f"{t:16.13g}".rjust(16) + "," + ",".join(values) + "\r\n")


def framed(data):
    return struct.pack("<i", len(data)) + data + struct.pack("<i", len(data))


def make_hydmod(path, run):
    rng = random.Random(100 + run)
    labels = b"".join(f"FLOW_{k:05d}".ljust(20).encode() for k in range(ITEMS))
    with open(path, "wb") as f:
        f.write(framed(struct.pack("<ii", ITEMS, 4)))
        f.write(framed(struct.pack("<i", 0) + labels))
        for r in range(HYDMOD_RECORDS):
            record = array.array("d", [15.21875 * r] + [rng.uniform(0, 43560) for _ in range(ITEMS)])
            f.write(framed(record.tobytes()))


def make_params(path, name, count, upper):
    rng = random.Random(7)
    lines = ["0 1900 1999" if upper == "obs" else "1 1990 1999"]
    for p in range(32):
        fields = []
        for g in range(16):
            k = rng.randrange(count)
            label = name(k)
            if upper == "obs" and g % 2:
                label = label.lower()
            fields.append(("-" if g % 3 == 2 else "+") + label)
        lines.append(("*" if p % 4 == 0 else "") + f"Point_{p} " + " ".join(fields))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def make_inputs(folder):
    stamp = os.path.join(folder, "complete")
    if os.path.exists(stamp) and open(stamp).read() == STAMP:
        return
    shutil.rmtree(folder, ignore_errors=True)
    obs, hyd = os.path.join(folder, "obs"), os.path.join(folder, "hydmod")
    os.makedirs(obs)
    os.makedirs(hyd)
    make_text(os.path.join(obs, "reference.csv"), 1)
    make_text(os.path.join(obs, "impact.csv"), 2)
    make_params(os.path.join(obs, "params.txt"), lambda k: f"OBS_{k:04d}", OBSERVATIONS, "obs")
    make_hydmod(os.path.join(hyd, "reference.hyd"), 1)
    make_hydmod(os.path.join(hyd, "impact.hyd"), 2)
    make_params(os.path.join(hyd, "params.txt"), lambda k: f"FLOW_{k:05d}", ITEMS, "hydmod")
    with open(stamp, "w") as f:
        f.write(STAMP)


def timed(argv, cwd):
    start = time.perf_counter()
    done = subprocess.run(argv, cwd=cwd, stdout=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{' '.join(argv)}: exit status {done.returncode}")
    return seconds


def summary(values):
    return f"{statistics.median(values):.4f} ({min(values):.4f} to {max(values):.4f})"


def main():
    build, inputs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = max(9, int(sys.argv[3]) if len(sys.argv) > 3 else 11)
    folder = os.path.join(inputs, "tally")
    os.makedirs(folder, exist_ok=True)
    make_inputs(folder)
    tally = os.path.join(build, "tally", "tally")
    work = os.path.join(folder, "runs")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)

    pairs = {}
    for kind in ("obs", "hydmod"):
        d = os.path.join(folder, kind)
        ext = "csv" if kind == "obs" else "hyd"
        ref, imp = os.path.join(d, f"reference.{ext}"), os.path.join(d, f"impact.{ext}")
        pairs[kind] = ([tally, os.path.join(d, "params.txt"), ref, imp, "Benchmark", "out"],
                       ["cat", ref, imp])
        # A warm cache, and a first run outside the timing.
        timed(["cat", ref, imp], work)
        timed(pairs[kind][0], work)

    print(f"load before: {os.getloadavg()}")
    times = {kind: ([], []) for kind in pairs}
    for r in range(rounds):
        for kind, (run, cat) in pairs.items():
            if r % 2 == 0:
                times[kind][0].append(timed(run, work))
                times[kind][1].append(timed(cat, work))
            else:
                times[kind][1].append(timed(cat, work))
                times[kind][0].append(timed(run, work))
    print(f"load after: {os.getloadavg()}\n")
    print(f"{rounds} paired rounds; seconds: median (range)\n")
    print("| run | tally | cat of both files | ratio of the pairs | target |")
    print("|---|---:|---:|---:|---:|")
    names = {"obs": ("MODFLOW 6 text, 1000 observations x 2400 records", 3),
             "hydmod": ("HYDMOD, 16384 items x 241 records", 2)}
    for kind, (run_times, cat_times) in times.items():
        ratios = [a / b for a, b in zip(run_times, cat_times)]
        name, target = names[kind]
        print(f"| {name} | {summary(run_times)} | {summary(cat_times)} | "
              f"{statistics.median(ratios):.2f} ({min(ratios):.2f} to {max(ratios):.2f}) | "
              f"at most {target} |")


if __name__ == "__main__":
    main()
