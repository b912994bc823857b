#!/usr/bin/env python3
"""Kills tavrel-cli with SIGKILL at random moments of a backup, a restore and a rollover, then
checks that the store opens, passes integrity_check and holds all of the change or none of it.

Usage: kill_during_maintenance.py TAVREL_CLI [RUNS]   (RUNS per operation, 50 by default)
"""
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import zipfile

CLI = sys.argv[1]
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 50
PUPILS_PER_CLASS = 200


def cli(folder, *args):
    return subprocess.run([CLI, "--data", folder, *args], capture_output=True, text=True)


def seed(folder):
    assert cli(folder, "init").returncode == 0
    db = sqlite3.connect(os.path.join(folder, "SmsBase.sqlite"))
    classes = ["%d%s" % (n, l) for n in range(1, 12) for l in "АБВ"]
    db.executemany("INSERT INTO Klass (Klass) VALUES (?)", [(c,) for c in classes])
    for c in classes:
        db.executemany("INSERT INTO Ucheniki (Scho, Klass, Fam) VALUES ('Школа', ?, ?)",
                       [(c, "Ученик %d" % i) for i in range(PUPILS_PER_CLASS)])
    db.execute("INSERT INTO Base (Ssil, Klass) SELECT Schet, Klass FROM Ucheniki")
    db.commit()
    db.close()


def state(folder):
    db = sqlite3.connect(os.path.join(folder, "SmsBase.sqlite"))
    ok = db.execute("PRAGMA integrity_check").fetchone()[0]
    classes = sorted(r[0] for r in db.execute("SELECT Klass FROM Klass"))
    pupils = sorted(r[0] for r in db.execute("SELECT Klass FROM Ucheniki"))
    grades = db.execute("SELECT COUNT(*) FROM Base").fetchone()[0]
    db.close()
    return ok, (classes, pupils, grades)


def killed_run(folder, args, window):
    p = subprocess.Popen([CLI, "--data", folder, *args], stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    time.sleep(random.uniform(0, window))
    p.send_signal(signal.SIGKILL)
    p.wait()


def timed(folder, args):
    start = time.monotonic()
    assert cli(folder, *args).returncode == 0, args
    return time.monotonic() - start


def main():
    random.seed(14)
    work = tempfile.mkdtemp(prefix="tavrel-kill-")
    template = os.path.join(work, "template")
    os.mkdir(template)
    seed(template)
    _, before = state(template)
    archive = os.path.join(work, "copy.zip")
    assert cli(template, "backup", "--to", archive).returncode == 0

    # The states after each operation, from uninterrupted runs.
    after_rollover = os.path.join(work, "after-rollover")
    shutil.copytree(template, after_rollover)
    rollover_time = timed(after_rollover, ["rollover"])
    _, rolled = state(after_rollover)
    changed = os.path.join(work, "changed")
    shutil.copytree(template, changed)
    db = sqlite3.connect(os.path.join(changed, "SmsBase.sqlite"))
    db.execute("DELETE FROM Ucheniki WHERE Klass LIKE '1%'")
    db.commit()
    db.close()
    _, changed_state = state(changed)
    restore_time = timed(shutil.copytree(changed, os.path.join(work, "r")), ["restore", archive])
    backup_time = timed(template, ["backup", "--to", os.path.join(work, "t.zip")])

    cases = {
        "backup": (template, lambda f: ["backup", "--to", os.path.join(f, "b.zip")], backup_time,
                   [before]),
        "restore": (changed, lambda f: ["restore", archive], restore_time,
                    [changed_state, before]),
        "rollover": (template, lambda f: ["rollover"], rollover_time, [before, rolled]),
    }
    failures = 0
    for name, (source, args, duration, allowed) in cases.items():
        seen = {i: 0 for i in range(len(allowed))}
        for run in range(RUNS):
            folder = os.path.join(work, "%s-%d" % (name, run))
            shutil.copytree(source, folder)
            killed_run(folder, args(folder), duration * 1.2)
            ok, now = state(folder)
            if ok != "ok" or now not in allowed:
                failures += 1
                print("FAIL %s run %d: integrity %s, state matches none" % (name, run, ok))
            else:
                seen[allowed.index(now)] += 1
            b = os.path.join(folder, "b.zip")
            if os.path.exists(b):
                with zipfile.ZipFile(b) as z:
                    if z.testzip() is not None:
                        failures += 1
                        print("FAIL backup run %d: damaged archive" % run)
            shutil.rmtree(folder)
        print("%s: %d runs killed within %.2f s; states: %s" % (name, RUNS, duration * 1.2, seen))
    print("uninterrupted: backup %.2f s, restore %.2f s, rollover %.2f s"
          % (backup_time, restore_time, rollover_time))
    shutil.rmtree(work)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
