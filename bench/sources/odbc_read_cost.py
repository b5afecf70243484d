#!/usr/bin/env python3
"""The cost of reading a table through the SQLite ODBC driver: one unattended run of Pelko per build over the same
table, taking the CPU time of Pelko and its reader process (getrusage of Pelko once ended: its own time and that of the
children it waited for) and the peak of the two processes' resident memory together, sampled every few milliseconds.

    bench/sources/odbc_read_cost.py BUILD_DIR [BUILD_DIR ...] [--rows 200000] [--rounds 3] [--report]
    bench/sources/odbc_read_cost.py BUILD_DIR [BUILD_DIR ...] --long-cell 4 --long-cell 20

Each BUILD_DIR holds src/pelko and the reader program beside it; tallysim is taken from the first. The table is
named "Ledgers" and has no NAME column, so each run reads, sorts and shows the whole table and then stops before
posting anything: what it measures is the read. No report path is given unless --report asks for one: a run that ends
before posting writes a line for each of the 200,000 rows, which older builds did not, and that is no cost of the read.
Runs are taken by turns; the median of each build is printed.

With --long-cell MB the table is instead one ledger whose Narration is a text of MB megabytes (each given size a table
of its own), and the wall time of each run is printed beside the CPU time: a driver that hands a long text over in
pieces may cost time in the square of its length, which a run of ordinary rows does not show.
"""

import argparse
import os
import random
import re
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

DRIVER = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"
FIELDS = 20


def make_table(path, rows):
    """Twenty columns as a ledger export holds them: a few repeated texts, numbers of both kinds, dates, long
    texts that hardly repeat."""
    rng = random.Random(46)
    groups = [f"Sundry Debtors - Region {i}" for i in range(40)]
    states = ["Karnataka", "Kerala", "Tamil Nadu", "Maharashtra", "Gujarat", "Delhi"]
    db = sqlite3.connect(path)
    columns = (
        "Parent TEXT, Alias TEXT, Address1 TEXT, Address2 TEXT, State TEXT, PinCode INTEGER, Phone TEXT, "
        "Email TEXT, OpeningBalance NUMERIC, CreditLimit REAL, CreditDays INTEGER, BillWise INTEGER, "
        "OpenedOn DATE, Pan TEXT, GstIn TEXT, Contact TEXT, Narration TEXT, Category TEXT, Rate DOUBLE, Code INTEGER"
    )
    db.execute(f"CREATE TABLE Ledgers ({columns})")

    def record(i):
        return (
            groups[i % len(groups)],
            f"L{i:07d}",
            f"{rng.randint(1, 999)} Main Road, Block {i % 97}",
            f"Ward {i % 31}",
            states[i % len(states)],
            560000 + i % 400,
            f"+91 80 {rng.randint(10000000, 99999999)}",
            f"ledger{i}@example.in",
            f"{rng.randint(-99999, 99999)}.{rng.randint(0, 99):02d}",
            float(rng.randint(0, 500) * 1000),
            (i % 6) * 15,
            i % 2,
            f"20{10 + i % 14:02d}-{1 + i % 12:02d}-{1 + i % 28:02d}",
            f"ABCDE{i % 10000:04d}F",
            f"29ABCDE{i % 10000:04d}F1Z{i % 10}",
            f"Contact person {i % 5000}",
            f"Opened for the account of customer number {i} in the books of the branch",
            ["A", "B", "C"][i % 3],
            rng.random() * 100,
            i,
        )

    db.executemany(f"INSERT INTO Ledgers VALUES ({','.join('?' * FIELDS)})", (record(i) for i in range(rows)))
    db.commit()
    db.close()


def make_long_cell_table(path, megabytes):
    """One ledger whose Narration is a text of that many megabytes, of words that do not repeat in step with any
    piece's length."""
    words = "".join(f"word{i} " for i in range(1000))
    size = megabytes * 1024 * 1024
    text = (words * (size // len(words) + 1))[:size]
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE Ledgers (Parent TEXT, OpeningBalance REAL, Narration TEXT)")
    db.execute("INSERT INTO Ledgers VALUES (?, ?, ?)", ("Sundry Debtors", 123456.7, text))
    db.commit()
    db.close()


def tree_rss_kib(root):
    """The resident memory of the process and its children, in KiB."""
    total = 0
    pids = [root]
    try:
        with open(f"/proc/{root}/task/{root}/children") as f:
            pids += [int(p) for p in f.read().split()]
    except OSError:
        return 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/status") as f:
                match = re.search(r"^VmRSS:\s+(\d+)", f.read(), re.M)
            total += int(match.group(1)) if match else 0
        except OSError:
            pass
    return total


def run_once(build, env, port, report):
    pelko = os.path.join(build, "src", "pelko")
    args = [pelko, "ODBC", "BenchLedgers", "Ledgers", "Bench Traders", report, "127.0.0.1", str(port), "POSTSILENT"]
    start = time.monotonic()
    process = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peak = 0
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid == process.pid:
            break
        peak = max(peak, tree_rss_kib(process.pid))
        time.sleep(0.005)
    process.returncode = os.waitstatus_to_exitcode(status)
    return usage.ru_utime + usage.ru_stime, peak / 1024, time.monotonic() - start, process.returncode


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("builds", nargs="+")
    parser.add_argument("--rows", type=int, default=200_000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--report", action="store_true", help="give each run a report path")
    parser.add_argument("--long-cell", type=int, action="append", metavar="MB",
                        help="read one ledger whose narration has MB megabytes instead (may be given again)")
    options = parser.parse_args()

    work = tempfile.mkdtemp(prefix="pelko-odbc-cost-")
    tables = []
    if options.long_cell:
        for megabytes in options.long_cell:
            database = os.path.join(work, f"long-{megabytes}.sqlite")
            make_long_cell_table(database, megabytes)
            tables.append((f"{megabytes} MB cell", database))
    else:
        database = os.path.join(work, "ledgers.sqlite")
        make_table(database, options.rows)
        tables.append(("", database))
    with open(os.path.join(work, "odbcinst.ini"), "w") as f:
        f.write(f"[BenchSQLite]\nDriver={DRIVER}\nUsageCount=1\n")
    for folder in ("home", "config", "runtime"):
        os.makedirs(os.path.join(work, folder), mode=0o700)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(ODBCSYSINI=work, ODBCINI=os.path.join(work, "odbc.ini"), PELKO_HOME=os.path.join(work, "home"),
               XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_RUNTIME_DIR=os.path.join(work, "runtime"))

    tallysim = os.path.join(options.builds[0], "tools", "tallysim", "tallysim")
    sim = subprocess.Popen([tallysim, "--port", "0", "--company", "Bench Traders", "--current", "Bench Traders"],
                           stdout=subprocess.PIPE, text=True)
    try:
        port = None
        for line in sim.stdout:
            found = re.search(r"127\.0\.0\.1:(\d+)", line)
            if found:
                port = int(found.group(1))
                break
        for title, database in tables:
            with open(os.path.join(work, "odbc.ini"), "w") as f:
                f.write(f"[BenchLedgers]\nDriver=BenchSQLite\nDatabase={database}\n")
            results = {build: [] for build in options.builds}
            for round_ in range(options.rounds):
                for build in options.builds:
                    report = os.path.join(work, "report.txt") if options.report else ""
                    cpu, peak, wall, status = run_once(build, env, port, report)
                    results[build].append((cpu, peak, wall))
                    run = f"{title} {build}" if title else build
                    print(f"round {round_ + 1} {run}: cpu {cpu:.2f} s, peak {peak:.0f} MiB, wall {wall:.2f} s, "
                          f"exit {status}", file=sys.stderr)
            base = None
            for build in options.builds:
                cpu = statistics.median(r[0] for r in results[build])
                peak = statistics.median(r[1] for r in results[build])
                wall = statistics.median(r[2] for r in results[build])
                ratio = "" if base is None else f"  ({cpu / base[0]:.2f}x cpu, {peak / base[1]:.2f}x peak)"
                base = base or (cpu, peak)
                walled = f", wall {wall:.2f} s" if options.long_cell else ""
                print(f"{title + ': ' if title else ''}{build}: cpu {cpu:.2f} s{walled}, "
                      f"peak of both processes {peak:.0f} MiB{ratio}")
    finally:
        sim.kill()
        sim.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
