#!/usr/bin/env python3
"""Writes docs/performance.md from the benchmark programs' JSON output.

usage: report.py AIMS OUT_MD RESULTS_DIR [--machine FILE]

RESULTS_DIR holds <program>.json (the program run with repetitions) and,
when the isolation check ran, <program>.alone.json (each benchmark run alone
in a fresh process, one file of concatenated runs per program). The report
gives for each pair of bench/aims.tsv the median ratio, its spread over the
repetitions and the aim, the growth per doubling of every family run at
several sizes, and every benchmark's median. It exits 1 after writing the
report when a baseline's median is below FLOOR_NS, when a row of the aims
table matches no benchmark, or when a benchmark alone and in its program
differ by more than ALONE_LIMIT.
"""

import json
import math
import os
import statistics
import sys

FLOOR_NS = 3.0  # a baseline faster than this is folded away by the optimiser
ALONE_LIMIT = 1.5  # alone / in program, either way, beyond the noise of a loaded machine

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load_runs(path):
    """name -> list of per-repetition records (cpu time in ns, counters)."""
    runs = {}
    if not os.path.exists(path):
        return runs
    with open(path) as f:
        text = f.read()
    # An .alone file is one JSON document per benchmark, one after another.
    decoder = json.JSONDecoder()
    pos = 0
    while pos < len(text):
        while pos < len(text) and text[pos].isspace():
            pos += 1
        if pos >= len(text):
            break
        doc, pos = decoder.raw_decode(text, pos)
        for b in doc.get("benchmarks", []):
            if b.get("run_type") != "iteration" or b.get("error_occurred"):
                continue
            name = b.get("run_name", b["name"])
            ns = b["cpu_time"] * UNIT_NS[b.get("time_unit", "ns")]
            counters = {k: v for k, v in b.items() if isinstance(v, (int, float)) and k not in (
                "iterations", "real_time", "cpu_time", "repetitions", "repetition_index", "threads",
                "family_index", "per_family_instance_index")}
            runs.setdefault(name, []).append({"ns": ns, "counters": counters})
    return runs


def split_name(name):
    parts = name.split("/")
    return parts[0], parts[1:]


def fmt_time(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return "%.3g %s" % (ns / scale, unit)
    return "%.3g ns" % ns


def median_ns(records):
    return statistics.median(r["ns"] for r in records)


def read_aims(path):
    rows = []
    with open(path) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            cols = line.rstrip("\n").split("\t")
            if len(cols) != 5:
                raise SystemExit("%s: five tab-separated columns expected: %r" % (path, line))
            program, ours, base, aim, what = cols
            rows.append({"program": program, "ours": ours, "base": base,
                         "aim": None if aim == "-" else float(aim), "what": what})
    return rows


def matching(runs, pattern):
    """Runs named `pattern` exactly or `pattern/<args>`: {args suffix: records}."""
    out = {}
    for name, recs in runs.items():
        if name == pattern:
            out[""] = recs
        elif name.startswith(pattern + "/"):
            out[name[len(pattern):]] = recs
    return out


def pairs_of(row, runs):
    """(label, ours records, baseline records or None for a counter ratio)."""
    ours = matching(runs, row["ours"])
    if row["base"].startswith("counter:"):
        return [(row["ours"] + k, v, None, None) for k, v in sorted(ours.items())]
    base = matching(runs, row["base"])
    out = []
    if "" in ours and "" in base:
        return [(row["ours"], ours[""], base[""], row["base"])]
    for k in sorted(ours, key=sort_key):
        if k in base:
            out.append((row["ours"] + k, ours[k], base[k], row["base"] + k))
        elif len(base) == 1 and "" in base:
            out.append((row["ours"] + k, ours[k], base[""], row["base"]))
    return out


def sort_key(suffix):
    return [int(a) if a.isdigit() else a for a in suffix.strip("/").split("/") if a]


def ratio_stats(ours, base, counter):
    if base is None:
        values = [r["counters"].get(counter) for r in ours if r["counters"].get(counter) is not None]
        if not values:
            return None
        return statistics.median(values), min(values), max(values)
    per_rep = [o["ns"] / b["ns"] for o, b in zip(ours, base) if b["ns"] > 0]
    med = median_ns(ours) / median_ns(base)
    return med, min(per_rep), max(per_rep)


def growth_rows(runs):
    """Families run at several sizes: growth of the median per doubling of the first argument."""
    families = {}
    for name, recs in runs.items():
        base, args = split_name(name)
        if not args or not args[0].isdigit():
            continue
        key = (base, tuple(args[1:]))
        families.setdefault(key, []).append((int(args[0]), median_ns(recs)))
    out = []
    for (base, rest), points in sorted(families.items()):
        points.sort()
        if len(points) < 2 or points[0][0] == points[-1][0]:
            continue
        (n0, t0), (n1, t1) = points[0], points[-1]
        doublings = math.log2(n1 / n0)
        growth = (t1 / t0) ** (1.0 / doublings)
        label = base + "/N" + "".join("/" + a for a in rest)
        sizes = ", ".join("%d: %s" % (n, fmt_time(t)) for n, t in points)
        out.append((label, sizes, growth))
    return out


def kept_notes(path):
    """The report's "## Notes" section as it stands (to the next section), kept
    from one run to the next: what was found slow and why is written by hand."""
    if not os.path.exists(path):
        return []
    with open(path) as f:
        old = f.read().split("\n")
    notes, inside = [], False
    for line in old:
        if line.startswith("## "):
            inside = line.strip() == "## Notes"
        if inside:
            notes.append(line)
    while notes and not notes[-1].strip():
        notes.pop()
    return notes + [""] if notes else []


def main():
    args = sys.argv[1:]
    machine = ""
    if "--machine" in args:
        i = args.index("--machine")
        with open(args[i + 1]) as f:
            machine = f.read().strip()
        del args[i:i + 2]
    if len(args) != 3:
        raise SystemExit(__doc__)
    aims_path, out_path, results = args
    aims = read_aims(aims_path)
    programs = sorted({r["program"] for r in aims} |
                      {f[:-5] for f in os.listdir(results) if f.endswith(".json") and ".alone" not in f})
    runs = {p: load_runs(os.path.join(results, p + ".json")) for p in programs}
    alone = {p: load_runs(os.path.join(results, p + ".alone.json")) for p in programs}

    failures = []
    notes = kept_notes(out_path)
    lines = ["# Performance", "",
             "Written by `scripts/bench.sh`; do not edit by hand, but for the notes, which it",
             "keeps. Optimised build, each program pinned to one core, every benchmark repeated;",
             "times are CPU time medians over the repetitions. A ratio is ours / baseline (below",
             "1: ours is faster); its spread is the lowest and highest ratio of one repetition to",
             "the same repetition of the baseline. Growth per doubling is how much the median",
             "grows each time the first argument doubles (1.00: flat, 2.00: linear), from the",
             "smallest to the largest size.",
             ""]
    lines += notes
    if machine:
        lines += ["## Machine", "", machine, ""]

    lines += ["## Pairs against their baselines", "",
              "| program | pair | ours | baseline | ratio | spread | aim | |",
              "| --- | --- | --- | --- | --- | --- | --- | --- |"]
    ran = {p for p in programs if os.path.exists(os.path.join(results, p + ".json"))}
    programs = sorted(ran)
    for row in aims:
        if row["program"] not in ran:
            continue
        prog_runs = runs.get(row["program"], {})
        pairs = pairs_of(row, prog_runs)
        if not pairs:
            failures.append("aims table: %s %s / %s matches no benchmark" % (row["program"], row["ours"], row["base"]))
            continue
        counter = row["base"][len("counter:"):] if row["base"].startswith("counter:") else None
        for label, ours, base, base_name in pairs:
            stats = ratio_stats(ours, base, counter)
            if stats is None:
                failures.append("%s %s: no counter %s" % (row["program"], label, counter))
                continue
            med, lo, hi = stats
            if base is not None:
                base_label, base_time = base_name, fmt_time(median_ns(base))
            else:
                base_ns = statistics.median(r["counters"].get("baseline_ns", 0) for r in ours)
                base_label, base_time = "plain struct", fmt_time(base_ns) if base_ns else "-"
            aim = row["aim"]
            verdict = "" if aim is None else ("met" if med <= aim else "**missed**")
            lines.append("| %s | %s: %s against %s | %s | %s | %.2f | %.2f to %.2f | %s | %s |" % (
                row["program"], row["what"], label, base_label, fmt_time(median_ns(ours)), base_time,
                med, lo, hi, "-" if aim is None else "%g" % aim, verdict))
            base_ns = median_ns(base) if base is not None else statistics.median(
                r["counters"].get("baseline_ns", FLOOR_NS) for r in ours)
            if base_ns < FLOOR_NS:
                failures.append("%s: baseline %s takes %.2f ns, below %.0f ns: the optimiser folds it" % (
                    row["program"], base_name if base is not None else label, base_ns, FLOOR_NS))
    lines.append("")

    growth = [(p,) + g for p in programs for g in growth_rows(runs[p])]
    if growth:
        lines += ["## Growth with size", "", "| program | family | medians by size | growth per doubling |",
                  "| --- | --- | --- | --- |"]
        for p, label, sizes, g in growth:
            lines.append("| %s | %s | %s | %.2f |" % (p, label, sizes, g))
        lines.append("")

    lines += ["## Every benchmark", ""]
    checked = any(alone[p] for p in programs)
    if checked:
        lines += ["Alone: the benchmark run by itself in a fresh process (median of three) against",
                  "its median in the whole program; beyond %.1f times either way the run fails." % ALONE_LIMIT, ""]
        lines += ["| program | benchmark | median | spread | alone / in program |", "| --- | --- | --- | --- | --- |"]
    else:
        lines += ["| program | benchmark | median | spread |", "| --- | --- | --- | --- |"]
    for p in programs:
        for name in sorted(runs[p], key=lambda n: (split_name(n)[0], sort_key("/".join(split_name(n)[1])))):
            recs = runs[p][name]
            med = median_ns(recs)
            spread = "%s to %s" % (fmt_time(min(r["ns"] for r in recs)), fmt_time(max(r["ns"] for r in recs)))
            if checked:
                a = alone[p].get(name)
                if a:
                    q = median_ns(a) / med
                    cell = "%.2f" % q
                    if q > ALONE_LIMIT or q < 1 / ALONE_LIMIT:
                        cell = "**%s**" % cell
                        failures.append("%s %s: %s alone against %s in its program" % (
                            p, name, fmt_time(median_ns(a)), fmt_time(med)))
                else:
                    cell = "-"
                lines.append("| %s | %s | %s | %s | %s |" % (p, name, fmt_time(med), spread, cell))
            else:
                lines.append("| %s | %s | %s | %s |" % (p, name, fmt_time(med), spread))
    lines.append("")
    if failures:
        lines += ["## Failed checks", ""] + ["- " + f for f in failures] + [""]
    with open(out_path, "w") as f:
        f.write("\n".join(lines))
    for f in failures:
        print("bench: FAILED: " + f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
