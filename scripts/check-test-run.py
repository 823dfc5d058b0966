#!/usr/bin/env python3
"""Holds a test run against what the build registered.

usage: check-test-run.py BUILD_DIR

BUILD_DIR/test-programs.txt lists every test program the build registered
(name=path). Each program writes its report into BUILD_DIR/test-reports/ when
CTest runs it (a program split into several CTest entries writes one report
an entry). The run fails when a registered program left no report, did not
run one of the tests it holds, ran one twice, or reported a failure, so that
nothing can drop out of the run without notice.
"""
import collections
import glob
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET


def listed_tests(binary):
    """Names (Suite.Test) of the tests the program holds, disabled ones excepted."""
    out = subprocess.run([binary, "--gtest_list_tests"], capture_output=True, text=True, check=True).stdout
    names = []
    suite = ""
    for line in out.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
            continue
        name = line.split("#")[0].strip()
        if not (name.startswith("DISABLED_") or suite.startswith("DISABLED_")):
            names.append(suite + name)
    return names


def reported(reports, name):
    """Reports, names of the tests run (with repeats) and failures in the
    program's reports (one per process)."""
    ran = []
    failed = files = 0
    pattern = re.compile(re.escape(name) + r"(_\d+)?\.xml")
    for path in glob.glob(os.path.join(reports, name + "*.xml")):
        if not pattern.fullmatch(os.path.basename(path)):
            continue
        root = ET.parse(path).getroot()
        cases = root.findall(".//testcase")
        if cases and all(c.get("status") is None for c in cases):
            continue  # a test listing (written when CTest discovers the tests), not a run
        files += 1
        ran += [c.get("classname") + "." + c.get("name") for c in cases if c.get("status") == "run"]
        failed += int(root.get("failures", 0)) + int(root.get("errors", 0))
    return files, ran, failed


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = argv[1]
    manifest = os.path.join(build, "test-programs.txt")
    reports = os.path.join(build, "test-reports")
    with open(manifest) as f:
        programs = [line.strip().split("=", 1) for line in f if line.strip()]
    if not programs:
        print("check-test-run: no test program is registered", file=sys.stderr)
        return 1
    problems = []
    total = 0
    for name, binary in programs:
        want = listed_tests(binary)
        files, ran, failed = reported(reports, name)
        total += len(ran)
        runs = collections.Counter(ran)
        missing = [t for t in want if t not in runs]
        twice = sorted(t for t, n in runs.items() if n > 1)
        if files == 0:
            problems.append("%s: did not run (no report)" % name)
        elif missing:
            problems.append("%s: ran %d of its %d tests; not run: %s"
                            % (name, len(want) - len(missing), len(want), ", ".join(missing[:10])))
        if twice:
            problems.append("%s: ran more than once: %s" % (name, ", ".join(twice[:10])))
        if failed:
            problems.append("%s: %d failed" % (name, failed))
        if not want:
            problems.append("%s: holds no test" % name)
    for p in problems:
        print("check-test-run: " + p, file=sys.stderr)
    if problems:
        return 1
    print("check-test-run: %d programs, %d tests, all run and passed" % (len(programs), total))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
