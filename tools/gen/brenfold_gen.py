#!/usr/bin/env python3
"""Turns the class descriptions (drv/*.drv) into C++ units.

Usage:
  brenfold_gen.py --out DIR FILE.drv...          write the generated files
  brenfold_gen.py --out DIR --list FILE.drv...   print the files it would write
  brenfold_gen.py --check FILE.drv...            only check the descriptions
  brenfold_gen.py --automation ...               the same for automation descriptions
  brenfold_gen.py --automation --frame legacy .. the older build's frame of them

--defaults LIST names the classes whose hand-written parts get weak empty
defaults (classes whose home is not built yet); no other class gets any.
The description format and the rules checked are in docs/class-descriptions.md.
A description that breaks a rule gives "file:line: error: ..." on stderr and
exit status 1; nothing is written then.
"""

import argparse
import os
import sys

# The generator runs from the build; it leaves no bytecode in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gen_automation import check_automation, parse_automation  # noqa: E402
from gen_automation_emit import emit_export_table, emit_interface_header, emit_unit  # noqa: E402
from gen_automation_legacy import emit_legacy_export_table, emit_legacy_exports, emit_legacy_unit  # noqa: E402
from gen_automation_owner import emit_owner  # noqa: E402
from gen_check import check, check_defaults  # noqa: E402
from gen_emit import (emit_defaults, emit_header, emit_outside_types, emit_schema_unit, outputs,  # noqa: E402
                      write_if_changed)
from gen_model import OUTSIDE_TYPES_HEADER, DescriptionError, Errors  # noqa: E402
from gen_parse import parse_default_list, parse_files  # noqa: E402


def main(argv):
    ap = argparse.ArgumentParser(description="Generate C++ from class descriptions.")
    ap.add_argument("--out", help="output folder")
    ap.add_argument("--list", action="store_true", help="print the output files, one per line")
    ap.add_argument("--check", action="store_true", help="only check the descriptions")
    ap.add_argument("--defaults", help="list of the classes that get weak hook defaults")
    ap.add_argument("--automation", action="store_true", help="the files are automation descriptions")
    ap.add_argument("--frame", choices=("standard", "legacy"), default="standard",
                    help="the automation frame to generate (legacy: the older build's)")
    ap.add_argument("files", nargs="+")
    args = ap.parse_args(argv)
    if not args.check and not args.out:
        ap.error("--out is needed unless --check is given")
    if args.automation:
        return automation(args)

    errors = Errors()
    schemas = parse_files(args.files, errors)
    classes = {}
    listed = set()
    if not errors.messages:
        classes = check(schemas, errors)
        if args.defaults:
            listed = check_defaults(parse_default_list(args.defaults, errors), classes, errors)
    if errors.messages:
        for m in errors.messages:
            print(m, file=sys.stderr)
        return 1
    if args.check:
        return 0
    if args.list:
        for f in outputs(schemas):
            print(os.path.join(args.out, f))
        return 0

    source = ", ".join(os.path.basename(p) for p in args.files)
    texts = {}
    try:
        for s in schemas:
            for c in s.classes:
                texts["include/" + c.header] = emit_header(c, classes, os.path.basename(c.where[0]))
            files = ", ".join(sorted({os.path.basename(f) for f in s.files}))
            texts["src/" + s.unit] = emit_schema_unit(s, classes, files)
        texts["src/hook_defaults.cpp"] = emit_defaults(schemas, source, listed)
        texts["include/" + OUTSIDE_TYPES_HEADER] = emit_outside_types(schemas, classes, source)
    except DescriptionError as e:
        print("error: %s" % e, file=sys.stderr)
        return 1
    for rel, text in texts.items():
        write_if_changed(os.path.join(args.out, rel), text)
    return 0


def automation(args):
    errors = Errors()
    autos = []
    for path in sorted(args.files, key=lambda p: os.path.basename(p).encode()):
        auto = parse_automation(path, errors)
        if auto is not None:
            check_automation(auto, errors)
            autos.append(auto)
    seen = {}
    for a in autos:
        for key in ("journal_class", "unit", "prefix", "anchor", "signature"):
            value = getattr(a, key)
            if value is not None and (key, value) in seen:
                errors.add(a.where, "%s %s is also %s's" % (key, value, seen[(key, value)]))
            seen[(key, value)] = a.journal_class
        expected = "ja_%s_jam.drv" % a.unit
        if a.unit is not None and os.path.basename(a.file) != expected:
            errors.add(a.where, "the description of unit %s belongs in %s" % (a.unit, expected))
    if errors.messages:
        for m in errors.messages:
            print(m, file=sys.stderr)
        return 1
    if args.check:
        return 0
    texts = {}
    if args.frame == "legacy":
        for a in autos:
            source = os.path.basename(a.file)
            texts["include/automation/%s_Interface.h" % a.c_name] = emit_interface_header(a, source)
            try:
                texts["src/ja_%s_jam.cpp" % a.unit] = emit_legacy_unit(a, source)
            except DescriptionError as e:
                print("%s: error: %s" % (a.file, e), file=sys.stderr)
                return 1
        sources = ", ".join(os.path.basename(a.file) for a in autos)
        texts["include/automation/ja_legacy_export_table.h"] = emit_legacy_export_table(autos, sources)
        texts["include/automation/ja_legacy_exports.h"] = emit_legacy_exports(autos, sources)
        return write_texts(args, texts)
    for a in autos:
        source = os.path.basename(a.file)
        texts["include/automation/%s_Interface.h" % a.c_name] = emit_interface_header(a, source)
        texts["src/ja_%s_jam.cpp" % a.unit] = emit_unit(a, source)
        owner = emit_owner(a, source)
        if owner is not None:
            texts["src/ja_%s_owner.cpp" % a.unit] = owner
    texts["include/automation/ja_export_table.h"] = emit_export_table(
        autos, ", ".join(os.path.basename(a.file) for a in autos))
    return write_texts(args, texts)


def write_texts(args, texts):
    if args.list:
        for rel in texts:
            print(os.path.join(args.out, rel))
        return 0
    for rel, text in texts.items():
        write_if_changed(os.path.join(args.out, rel), text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
