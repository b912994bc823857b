"""Prints the benchmark table from tavrel-bench's JSON files: min and median of the runs."""

import json
import statistics
import sys


def runs(files):
    """Each benchmark's repetitions (aggregates left out), by name."""
    by_name = {}
    for path in files:
        with open(path, encoding="utf-8") as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("run_type") == "iteration":
                    # Manual-time runs are named "…/iterations:5/manual_time".
                    name = b["run_name"].split("/iterations:")[0]
                    by_name.setdefault(name, []).append(b)
    return by_name


def spread(values, scale=1.0, digits=2):
    values = [v * scale for v in values]
    return f"{min(values):.{digits}f} / {statistics.median(values):.{digits}f}"


def main():
    by_name = runs(sys.argv[1:])
    print("| Case | min / median of 3 |")
    print("|---|---|")
    for name, label in (("BM_ComposeDistrictWeek", 'Composing a school week on "district"'),
                        ("BM_ComposeFiftySchoolsWeek", "50 schools")):
        rs = by_name.get(name)
        if not rs:
            continue
        print(f"| {label} | {spread([r['real_time'] / 1000 for r in rs])} s "
              f"(CPU {spread([r['compose_cpu_ms'] / 1000 for r in rs])} s) |")
        print(f"| {label}: against the bare scan on libsqlite3 | "
              f"{spread([r['ratio_to_sqlite'] for r in rs if 'ratio_to_sqlite' in r])}× "
              f"(CPU {spread([r['cpu_ratio_to_sqlite'] for r in rs if 'cpu_ratio_to_sqlite' in r])}×) |")
        print(f"| {label}: against the bare scan through QSqlQuery | "
              f"{spread([r['ratio_to_scan'] for r in rs])}× |")
        print(f"| {label}: peak RSS | {spread([r['peak_rss_MB'] for r in rs], digits=0)} MB |")
    for coding, label in ((0, "7-bit"), (2, "UCS-2")):
        rs = by_name.get(f"BM_EncodeReport/coding:{coding}")
        if rs:
            print(f"| `EncodePDU` {label}, whole reports | "
                  f"{spread([r['items_per_second'] for r in rs], 1e-6)} M parts/s |")


if __name__ == "__main__":
    main()
