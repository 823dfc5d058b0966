#!/usr/bin/env python3
"""Compile cost per thousand lines, from the Ninja logs of the build trees.

usage: build-cost.py SOURCE_DIR FACTOR RUN_LOG BUILD_DIR...

Splits the compile time of each BUILD_DIR/.ninja_log into library code (src/,
platform/, the units generated from drv/) and test code (tests/, bench/),
counts the lines of each in SOURCE_DIR, and projects the phases that
scripts/test.sh printed into RUN_LOG for a tree FACTOR times larger.
"""
import os
import re
import sys

LIBRARY = ("src", "platform", "include", "drv")
TESTS = ("tests", "bench")
CODE = (".cpp", ".h", ".hxx", ".drv", ".inc")


def lines_under(root, folders):
    total = 0
    for folder in folders:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith(CODE):
                    with open(os.path.join(base, name), errors="replace") as f:
                        total += sum(1 for _ in f)
    return total


def compile_seconds(build):
    """CPU seconds of compiles (library, tests) and of links, each edge once."""
    seen = set()
    lib = tests = links = 0.0
    with open(os.path.join(build, ".ninja_log")) as f:
        for line in f:
            if line.startswith("#"):
                continue
            start, end, _, out, command = line.rstrip("\n").split("\t")
            if (start, command) in seen:
                continue
            seen.add((start, command))
            seconds = (int(end) - int(start)) / 1000.0
            if out.endswith((".o", ".gch")):
                if out.startswith(("tests/", "bench/")):
                    tests += seconds
                else:
                    lib += seconds
            elif out.startswith(("bin/", "lib/")):
                links += seconds
    return lib, tests, links


def main(argv):
    if len(argv) < 5:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source, factor, log, builds = argv[1], float(argv[2]), argv[3], argv[4:]
    phases = []
    cores = 2
    with open(log) as f:
        for line in f:
            if line.startswith("test.sh:") and not line.startswith("test.sh: phase"):
                phases = [(name, int(wall), int(cpu))
                          for name, wall, cpu in re.findall(r"([\w-]+) (\d+) s \(cpu (\d+) s\)", line)
                          if name != "total"]
                m = re.search(r"on (\d+) cores", line)
                if m:
                    cores = int(m.group(1))
    lib_lines, test_lines = lines_under(source, LIBRARY), lines_under(source, TESTS)
    for build in builds:
        lib_s, test_s, link_s = compile_seconds(build)
        print("%s:" % os.path.basename(build.rstrip("/")))
        print("  library code: %d lines, %.0f s of compiles, %.1f s per 1000 lines" %
              (lib_lines, lib_s, 1000 * lib_s / lib_lines))
        print("  test code:    %d lines, %.0f s of compiles, %.1f s per 1000 lines" %
              (test_lines, test_s, 1000 * test_s / test_lines))
        print("  links:        %.0f s" % link_s)
    if phases:
        # Every phase grows with the code; configuration grows with the
        # generated classes, so it is scaled too.
        wall = sum(p[1] for p in phases)
        cpu = sum(p[2] for p in phases)
        print("projection at %gx the code: %s, total %.1f min" %
              (factor, ", ".join("%s %.0f s" % (p[0], p[1] * factor) for p in phases), wall * factor / 60))
        # On a busy machine the wall times include waiting for the cores; the
        # CPU time spread over the cores is what the run costs when it has
        # them to itself.
        print("CPU time %.0f s, at %gx the code %.0f s: %.1f min on %d cores when nothing waits" %
              (cpu, factor, cpu * factor, cpu * factor / cores / 60, cores))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
