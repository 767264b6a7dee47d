#!/usr/bin/python3
"""Runs our programs, the machine's floor and the numpy peer side by side, in rounds,
and prints the median times, their ratios and the peak memory of each run.

    compare.py BUILD_DIR INPUT_DIR [ROUNDS]
    compare.py --cli BUILD_DIR INPUT_DIR [ROUNDS]   gridprobe's command line alone: the CSV
                                                of one 1000 x 1000 layer against cp of its
                                                bytes, and --list of the 1 GB heads file
                                                against cat of it

Every round runs every case once, so that a change of load on the machine falls on all
of them alike. Times are wall-clock times of the whole process, and beside them the
processor time (user and system) the process took, which a busy machine disturbs less;
peak memory is the largest resident set, from /usr/bin/time -v when it is there, else
from wait4.
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MIB = 1 << 20


class Case:
    def __init__(self, name, argv, cwd=None, stdin=None, stdout=None, before=None, rounds=None):
        self.name = name
        self.argv = argv
        self.cwd = cwd
        self.stdin = stdin
        self.stdout = stdout      # a path, or None for /dev/null
        self.before = before      # called before each run, outside the timing
        self.rounds = rounds      # fewer rounds for slow cases
        self.times = []
        self.cpu = []             # user + system seconds of each timed run
        self.peak_kib = 0


def spawn(case, argv):
    """Runs argv as the case says; returns (seconds, exit status, rusage)."""
    stdin = open(case.stdin, "rb") if case.stdin else subprocess.DEVNULL
    stdout = open(case.stdout, "wb") if case.stdout else subprocess.DEVNULL
    try:
        start = time.perf_counter()
        process = subprocess.Popen(argv, cwd=case.cwd, stdin=stdin, stdout=stdout)
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.perf_counter() - start
        process.returncode = os.waitstatus_to_exitcode(status)
    finally:
        for f in (stdin, stdout):
            if f is not subprocess.DEVNULL:
                f.close()
    if process.returncode != 0:
        sys.exit(f"{case.name}: exit status {process.returncode}")
    return seconds, usage


def run_timed(case):
    if case.before:
        case.before()
    seconds, usage = spawn(case, case.argv)
    case.times.append(seconds)
    case.cpu.append(usage.ru_utime + usage.ru_stime)
    case.peak_kib = max(case.peak_kib, usage.ru_maxrss)


def measure_memory(case):
    """Peak resident set of one run under /usr/bin/time -v, when it is there."""
    if not os.path.exists("/usr/bin/time"):
        return
    report = os.path.join(case.cwd or "/tmp", "time-v.txt")
    if case.before:
        case.before()
    spawn(case, ["/usr/bin/time", "-v", "-o", report] + case.argv)
    with open(report) as f:
        for line in f:
            if "Maximum resident set size" in line:
                case.peak_kib = int(line.split(":")[1])
    os.remove(report)


def bytes_read(case):
    """Bytes that one run reads through read and pread64, from strace when it is there."""
    if not shutil.which("strace"):
        return None
    log = os.path.join(case.cwd or "/tmp", "strace.txt")
    if case.before:
        case.before()
    spawn(case, ["strace", "-qq", "-e", "trace=read,pread64", "-o", log] + case.argv)
    total = 0
    with open(log) as f:
        for line in f:
            result = line.rsplit("= ", 1)[-1].split()[0]
            if result.isdigit():
                total += int(result)
    os.remove(log)
    return total


def answers(path, lines):
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def remover(*paths):
    def remove():
        for p in paths:
            if os.path.exists(p):
                os.remove(p)
    return remove


def command_line_cases(gridprobe, g1, heads1, work, cases):
    """gridprobe run from its options: a CSV of one layer and the list of saved times."""
    folder = os.path.join(work, "command line")
    os.makedirs(folder)
    csv_out = os.path.join(folder, "month.csv")
    cases["gridprobe --as csv one month"] = Case(
        "gridprobe --as csv one month",
        [gridprobe, "--dis", os.path.join(g1, "model.dis"), "--heads", heads1, "--month", "6",
         "--year", "1995", "--first-year", "1990", "--last-year", "1999", "--output", csv_out,
         "--as", "csv"],
        cwd=folder, before=remover(csv_out))
    csv_copy = os.path.join(folder, "copy.csv")
    cases["cp of the CSV output"] = Case("cp of the CSV output", ["cp", csv_out, csv_copy],
                                         before=remover(csv_copy))
    # cp copies inside the kernel (copy_file_range); dd writes the same bytes from a
    # process, as gridprobe must.
    dd_copy = os.path.join(folder, "dd.csv")
    cases["dd bs=1M of the CSV output"] = Case(
        "dd bs=1M of the CSV output", ["dd", f"if={csv_out}", f"of={dd_copy}", "bs=1M", "status=none"],
        before=remover(dd_copy))
    cases["gridprobe --list"] = Case("gridprobe --list", [gridprobe, "--list", "--heads", heads1],
                                     cwd=folder, stdout=os.path.join(folder, "list.csv"))
    return csv_out


def main_command_line(build, inputs, rounds):
    gridprobe = os.path.join(build, "gridprobe", "gridprobe")
    # A folder of its own, so that a full run of this script beside it is not disturbed.
    work = os.path.join(inputs, "runs-command-line")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    g1 = os.path.join(inputs, "grid1000")
    heads1 = os.path.join(g1, "heads.hds")
    cases = {}
    csv_out = command_line_cases(gridprobe, g1, heads1, work, cases)
    cases["cat heads file"] = Case("cat heads file", ["cat", heads1])
    subprocess.run(["cat", heads1], stdout=subprocess.DEVNULL, check=True)
    run_timed(cases["gridprobe --as csv one month"])
    cases["gridprobe --as csv one month"].times.clear()
    cases["gridprobe --as csv one month"].cpu.clear()
    for r in range(rounds):
        for case in cases.values():
            run_timed(case)
    for case in cases.values():
        measure_memory(case)
    t = {name: median(case) for name, case in cases.items()}
    print(f"\n{rounds} rounds; load average now {os.getloadavg()[0]:.2f}\n")
    print(f"| run | median time (s) | median processor time (s) | runs | peak memory (MiB) |")
    print(f"|---|---:|---:|---:|---:|")
    for name, case in cases.items():
        print(f"| {name} | {t[name]:.4f} | {statistics.median(case.cpu):.4f} | {len(case.times)} "
              f"| {case.peak_kib / 1024:.1f} |")
    csv_cp = t["gridprobe --as csv one month"] / t["cp of the CSV output"]
    list_cat = t["gridprobe --list"] / t["cat heads file"]
    csv_dd = t["gridprobe --as csv one month"] / t["dd bs=1M of the CSV output"]
    print(f"\n| target | measured | wanted | met |")
    print(f"|---|---:|---:|---|")
    print(f"| CSV of one layer / cp of its bytes | {csv_cp:.3f} | <= 2 | {'yes' if csv_cp <= 2 else 'NO'} |")
    print(f"| --list of the heads file / cat of it | {list_cat:.3f} | <= 0.25 | "
          f"{'yes' if list_cat <= 0.25 else 'NO'} |")
    print(f"\nCSV of one layer / dd of its bytes: {csv_dd:.3f}")
    print(f"CSV output: {os.path.getsize(csv_out)} bytes")


def main():
    if sys.argv[1] == "--cli":
        del sys.argv[1]
        build, inputs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
        main_command_line(build, inputs, int(sys.argv[3]) if len(sys.argv) > 3 else 7)
        return
    build, inputs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    gridprobe = os.path.join(build, "gridprobe", "gridprobe")
    tally = os.path.join(build, "tally", "tally")
    work = os.path.join(inputs, "runs")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)

    g1, g2, hyd = (os.path.join(inputs, d) for d in ("grid1000", "grid2000", "hydmod"))
    heads1 = os.path.join(g1, "heads.hds")
    cases = {}

    def gridprobe_case(name, grid, years, out, form, when):
        folder = os.path.join(work, name)
        os.makedirs(folder)
        lines = [os.path.join(grid, "model.dis"), os.path.join(grid, "heads.hds"), years, out, form]
        if form == "d":
            lines += ["a", os.path.join(grid, "ibound.txt"), "(40I3)"]
        lines += ["y", "n", when]
        answers(os.path.join(folder, "answers.txt"), lines)
        cases[name] = Case(name, [gridprobe], cwd=folder, stdin=os.path.join(folder, "answers.txt"),
                           before=remover(os.path.join(folder, out)))
        return os.path.join(folder, out)

    u_last = gridprobe_case("gridprobe U last month", g1, "1990 1999", "last.hds", "u", "12 1999")
    gridprobe_case("gridprobe U first month", g1, "1990 1999", "first.hds", "u", "1 1990")
    d_out = gridprobe_case("gridprobe D one month", g1, "1990 1999", "month.txt", "d", "6 1995")
    gridprobe_case("gridprobe U 2000x2000", g2, "1990 1990", "u2000.hds", "u", "3")
    gridprobe_case("gridprobe D 2000x2000", g2, "1990 1990", "d2000.txt", "d", "3")

    cases["cat heads file"] = Case("cat heads file", ["cat", heads1])
    copy = os.path.join(work, "copy.txt")
    cases["cp of the D output"] = Case("cp of the D output", ["cp", d_out, copy],
                                       before=remover(copy))
    peer_out = os.path.join(work, "peer.txt")
    cases["numpy peer, D one month"] = Case(
        "numpy peer, D one month",
        ["/usr/bin/python3", os.path.join(HERE, "peer.py"), heads1, "1000", "1000", "1",
         "1990", "6", "1995", os.path.join(g1, "ibound.txt"), peer_out],
        before=remover(peer_out), rounds=max(1, min(rounds, 3)))
    tally_folder = os.path.join(work, "tally")
    os.makedirs(tally_folder)
    ref, imp = os.path.join(hyd, "reference.hyd"), os.path.join(hyd, "impact.hyd")
    cases["tally 256 items, 128 years"] = Case(
        "tally 256 items, 128 years",
        [tally, os.path.join(hyd, "params.txt"), ref, imp, "Benchmark", "impacts"],
        cwd=tally_folder, stdout=os.path.join(tally_folder, "stdout.txt"))
    cases["cat both HYDMOD files"] = Case("cat both HYDMOD files", ["cat", ref, imp])

    # A warm cache for every input, and the D output made once so that cp has its file.
    for path in (heads1, os.path.join(g2, "heads.hds"), ref, imp):
        subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)
    run_timed(cases["gridprobe D one month"])
    cases["gridprobe D one month"].times.clear()

    for r in range(rounds):
        for case in cases.values():
            if case.rounds is None or r < case.rounds:
                run_timed(case)
    for case in cases.values():
        measure_memory(case)

    same = open(d_out, "rb").read() == open(peer_out, "rb").read()
    passed = bytes_read(cases["gridprobe U last month"])
    report(cases, rounds, same, u_last, d_out, heads1, passed)


def median(case):
    return statistics.median(case.times)


def report(cases, rounds, same, u_out, d_out, heads, passed):
    t = {name: median(case) for name, case in cases.items()}
    print(f"\n{rounds} rounds; load average now {os.getloadavg()[0]:.2f}\n")
    print(f"| run | median time (s) | median processor time (s) | runs | peak memory (MiB) |")
    print(f"|---|---:|---:|---:|---:|")
    for name, case in cases.items():
        print(f"| {name} | {t[name]:.4f} | {statistics.median(case.cpu):.4f} | {len(case.times)} "
              f"| {case.peak_kib / 1024:.1f} |")

    def ratio(a, b):
        return t[a] / t[b]

    u_last, u_first = "gridprobe U last month", "gridprobe U first month"
    d, cat, cp = "gridprobe D one month", "cat heads file", "cp of the D output"
    peer, tl, cat2 = "numpy peer, D one month", "tally 256 items, 128 years", "cat both HYDMOD files"
    mem_limit_1 = (16 * 1000 * 1000 + 16 * MIB) / 1024
    mem_limit_2 = (16 * 2000 * 2000 + 16 * MIB) / 1024
    peak_1 = max(cases[n].peak_kib for n in (u_last, u_first, d))
    peak_2 = max(cases[n].peak_kib for n in ("gridprobe U 2000x2000", "gridprobe D 2000x2000"))
    checks = [
        ("U last month / U first month", ratio(u_last, u_first), "<= 1.5", ratio(u_last, u_first) <= 1.5),
        ("U last month / cat of the heads file", ratio(u_last, cat), "<= 0.25", ratio(u_last, cat) <= 0.25),
        ("D one month / cp of its output", ratio(d, cp), "<= 2", ratio(d, cp) <= 2),
        ("numpy peer / D one month", ratio(peer, d), ">= 10", ratio(peer, d) >= 10),
        ("tally / cat of both HYDMOD files", ratio(tl, cat2), "<= 3", ratio(tl, cat2) <= 3),
        ("gridprobe peak, 1000x1000 (MiB)", peak_1 / 1024, f"<= {mem_limit_1 / 1024:.1f}", peak_1 <= mem_limit_1),
        ("gridprobe peak, 2000x2000 (MiB)", peak_2 / 1024, f"<= {mem_limit_2 / 1024:.1f}", peak_2 <= mem_limit_2),
    ]
    print(f"\n| target | measured | wanted | met |")
    print(f"|---|---:|---:|---|")
    for name, value, wanted, met in checks:
        print(f"| {name} | {value:.3f} | {wanted} | {'yes' if met else 'NO'} |")
    cpu = {name: statistics.median(case.cpu) for name, case in cases.items()}
    print(f"\nprocessor time, D one month / cp of its output: {cpu[d] / cpu[cp]:.2f}")
    print(f"\nU output: {os.path.getsize(u_out)} bytes; D output: {os.path.getsize(d_out)} bytes, "
          f"{'the same bytes as' if same else 'DIFFERENT from'} the numpy peer's")
    # 121 pairs: the steady state and 120 months; the last month passes 119 of them.
    per_pair = (t[u_last] - t[u_first]) / 119
    print(f"a month passed over costs {1000 * per_pair:.3f} ms; "
          f"cat reads one pair in {1000 * t[cat] / 121:.3f} ms")
    if passed is not None:
        print(f"gridprobe U last month read {passed / MIB:.1f} MiB in all "
              f"(the heads file holds {os.path.getsize(heads) / MIB:.1f} MiB)")


if __name__ == "__main__":
    main()
