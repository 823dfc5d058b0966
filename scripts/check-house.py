#!/usr/bin/env python3
"""Holds the library's sources to the shared kits.

usage: check-house.py [--list] [ROOT]

Four checks over ROOT/src (ROOT defaults to the repository):
  frame-reads     a 3x3 frame read as rows by index arithmetic on raw doubles
                  (m + 3, frame + 6, matrix + 3 * i, m[3 + i], m[3 * i + j]):
                  frames travel as Vorn::Math::Orientation (numerics/layouts.h)
  vector-headers  a header that defines its own dot or cross product: vector
                  operations come from numerics/vec3.h
  catch-comments  a catch block without a comment on its line or the line
                  above saying why it is there: catches go through the error
                  kit (foundry/error_kit.h), and one the kit cannot express
                  says what it catches
  reference-casts a referenced object cast without asking its class
                  (static_cast, reinterpret_cast or a C cast of OM_ask_pointer,
                  OM_ask_pointer_elem or TAG_ask_pointer_of_tag):
                  Vorn::OM::AskPointerAs, AskPointerElemAs, TagAs or ObjectAs
                  (foundry/referenced.h) read a wrong class as none

A check reports its hits; it fails the run only when enforced. Enforced are the
checks named in scripts/house-checks.enforce (one a line, # comments) and in
the environment variable BRENFOLD_HOUSE_ENFORCE (comma-separated; "all" for
every check). --list prints every hit, not only the counts per file.
"""
import os
import re
import sys

CHECKS = ("frame-reads", "vector-headers", "catch-comments", "reference-casts")

# Names under which the sources hold a 3x3 frame, optionally as a member.
FRAME_NAME = (r"(?<![\w.>])(?:\w+(?:\.|->))?\b(?:m|mtx|mat|matrix|\w+_matrix|matrix_\w+|frame|\w+_frame|frame_\w+"
              r"|triad|rows|axes|\w+_axes|orientation|rotation|rot)\b")
# Row pointers: NAME + 3, NAME + 6, NAME + 3 * i (not NAME + 3.0, NAME + 3 * 2.0 or NAME + 36).
FRAME_ROW = re.compile(FRAME_NAME + r"\s*\+\s*(?:[36](?![\w.])(?!\s*\*)|3\s*\*\s*[A-Za-z_]\w*)")
# Entries by row offset: NAME[3 + i], NAME[i + 6], NAME[3 * i], NAME[3 * i + j].
FRAME_INDEX = re.compile(FRAME_NAME + r"\s*\[\s*(?:[36]\s*\+\s*[A-Za-z_]\w*|[A-Za-z_]\w*\s*\+\s*[36]"
                         r"|3\s*\*\s*[A-Za-z_]\w*(?:\s*\+\s*\w+)?)\s*\]")

# A function definition named like a dot or cross product (dot, Dot, dot3,
# cross3, v_cross, Cross2, ShapingCross, ...), or the cross product written out.
VECTOR_FUNCTION = re.compile(r"^\s*(?:(?:inline|static|constexpr)\s+)*[\w:<>]+[\s*&]+"
                             r"(?:\w+_|[A-Z]\w*?)?(?:[Dd]ot|[Cc]ross)(?:\d|_\w*)?\s*\([^;{]*\)\s*(?:const\s*)?\{")
CROSS_WRITTEN = re.compile(r"\b(\w+)\[1\]\s*\*\s*(\w+)\[2\]\s*-\s*\1\[2\]\s*\*\s*\2\[1\]"
                           r"|\b(\w+)\.y\s*\*\s*(\w+)\.z\s*-\s*\3\.z\s*\*\s*\4\.y")

CATCH = re.compile(r"(?:^|[};]\s*)catch\s*\(")

# A cast whose operand is a referenced object as the object manager answers it;
# matched over the whole file, so a cast split over lines is found too.
REFERENCE_CAST = re.compile(r"(?:\b(?:static_cast|reinterpret_cast)\s*<[^;{}()]*>\s*\(|\(\s*(?:const\s+)?[\w:]+\s*\*\s*\))"
                            r"\s*(?:OM_ask_pointer(?:_elem)?|TAG_ask_pointer_of_tag)\s*\(")


# Lines each check must and must not flag; run before every scan so that a
# pattern that stops matching fails loudly instead of passing silently.
SAMPLES = {
    "frame-reads": (
        ["copy(m + 6, n);", "dot(d, frame + 3 * r)", "t[i] = m[3 + i] * c[1];", "const double* y = r->root_matrix + 3;",
         "q[i] = m[3 * i] * p[0];", "matrix->m[6 + i]", "rows + 3 * c"],
        ["n = count + 3;", "copy(e + 3, tangent);", "plane + 3", "m + 3.0", "points + 3 * i", "m_total + 6",
         "mm + 3", "m + 36", "frame_count + 3 * 2.0"],
    ),
    "vector-headers": (
        ["inline double dot(const double* a, const double* b) { return 0; }", "inline V Cross(const V& a, const V& b) {",
         "static void v_cross3(const double* a, const double* b, double* r) {", "r[0] = a[1] * b[2] - a[2] * b[1];",
         "return {a.y * b.z - a.z * b.y, 0, 0};", "void ShapingCross(const double a[3], const double b[3], double out[3]) {"],
        ["double dot(const double* a, const double* b);", "const double d = dot(a, b);", "bool crossing(int a) {", "int Dotted(int a) {"],
    ),
    "reference-casts": (
        ["auto* e = static_cast<EXP_expression_t*>(OM_ask_pointer(p, a));",
         "return static_cast<const Vorn::CM_LIST*>(\n      OM_ask_pointer_elem(p, a, i));",
         "x = reinterpret_cast<Vorn::BREF*>( OM_ask_pointer_elem(p, a, 0));", "f((Vorn::BREF*)OM_ask_pointer(p, a));",
         "auto* e = static_cast<Vorn::EDGE_REFERENCE*>(TAG_ask_pointer_of_tag(tag));"],
        ["auto* e = Vorn::OM::AskPointerAs<EXP_expression_t>(p, a);", "OM_object_t* o = OM_ask_pointer(p, a);",
         "static_cast<int>(OM_vask_array_length(p, a))", "if (OM_ask_pointer(p, a)) f();",
         "auto* e = Vorn::OM::TagAs<Vorn::EDGE_REFERENCE>(tag);", "static_cast<tag_t>(TAG_ask_tag_loaded(t))"],
    ),
}


def self_test():
    checks = {"frame-reads": lambda l: any(rx.search(l) for rx in (FRAME_ROW, FRAME_INDEX)),
              "vector-headers": lambda l: bool(VECTOR_FUNCTION.search(l) or CROSS_WRITTEN.search(l)),
              "reference-casts": lambda l: bool(REFERENCE_CAST.search(l))}
    wrong = [f"{name}: {'missed' if want else 'flagged'} {line!r}"
             for name, (hits, misses) in SAMPLES.items()
             for want, lines in ((True, hits), (False, misses)) for line in lines
             if checks[name](line) != want]
    if wrong:
        raise SystemExit("check-house.py: patterns broken:\n  " + "\n  ".join(wrong))


def strip_comment(line):
    return line.split("//", 1)[0]


def sources(root):
    for folder, _, files in os.walk(os.path.join(root, "src")):
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                yield os.path.join(folder, name)


def frame_reads(path, lines):
    for number, line in enumerate(lines, 1):
        code = strip_comment(line)
        found = [m.group(0) for rx in (FRAME_ROW, FRAME_INDEX) for m in rx.finditer(code)]
        if found:
            yield number, ", ".join(found)


def vector_headers(path, lines):
    if not path.endswith(".h"):
        return
    for number, line in enumerate(lines, 1):
        code = strip_comment(line)
        if VECTOR_FUNCTION.search(code):
            yield number, "defines " + code.strip()[:80]
        elif CROSS_WRITTEN.search(code):
            yield number, "writes a cross product: " + code.strip()[:80]


def catch_comments(path, lines):
    for number, line in enumerate(lines, 1):
        if not CATCH.search(strip_comment(line)):
            continue
        above = lines[number - 2] if number >= 2 else ""
        if "//" in line or above.strip().startswith("//"):
            continue
        yield number, line.strip()[:80]


def reference_casts(path, lines):
    text = "\n".join(strip_comment(line) for line in lines)
    for m in REFERENCE_CAST.finditer(text):
        yield text.count("\n", 0, m.start()) + 1, " ".join(m.group(0).split())[:80]


def enforced():
    names = set()
    flag = os.path.join(os.path.dirname(os.path.abspath(__file__)), "house-checks.enforce")
    if os.path.exists(flag):
        with open(flag) as f:
            names.update(l.split("#", 1)[0].strip() for l in f)
    names.update(n.strip() for n in os.environ.get("BRENFOLD_HOUSE_ENFORCE", "").split(","))
    names.discard("")
    if "all" in names:
        names = set(CHECKS)
    unknown = names - set(CHECKS)
    if unknown:
        raise SystemExit("check-house.py: unknown checks enforced: " + ", ".join(sorted(unknown)))
    return names


def main(argv):
    args = [a for a in argv[1:] if a != "--list"]
    listing = "--list" in argv[1:]
    if len(args) > 1 or any(a.startswith("-") for a in args):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    self_test()
    strict = enforced()
    runs = {"frame-reads": frame_reads, "vector-headers": vector_headers, "catch-comments": catch_comments,
            "reference-casts": reference_casts}
    hits = {name: [] for name in CHECKS}
    for path in sources(root):
        with open(path, errors="replace") as f:
            lines = f.read().split("\n")
        rel = os.path.relpath(path, root)
        for name in CHECKS:
            hits[name] += [(rel, n, what) for n, what in runs[name](path, lines)]
    failed = False
    for name in CHECKS:
        found = hits[name]
        mode = "enforced" if name in strict else "report only"
        print(f"check-house: {name}: {len(found)} hits ({mode})")
        if listing or (found and name in strict):
            for rel, n, what in found:
                print(f"  {rel}:{n}: {what}")
        elif found:
            per_file = {}
            for rel, _, _ in found:
                per_file[rel] = per_file.get(rel, 0) + 1
            for rel, count in sorted(per_file.items(), key=lambda kv: (-kv[1], kv[0]))[:10]:
                print(f"  {count:4d}  {rel}")
            if len(per_file) > 10:
                print(f"  ... {len(per_file) - 10} more files (--list shows every hit)")
        failed = failed or (found and name in strict)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
