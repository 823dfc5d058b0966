#!/usr/bin/env python3
"""The class generator refuses broken descriptions with file and line.

Usage: generator_test.py path/to/brenfold_gen.py
"""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

GENERATOR = None

GOOD = """\
schema Vorn::PROBE
  short PROBE
  version 2

class Vorn::PROBE_PARMS
  number 100
  kind persistent-sub-object
  base Vorn::FEATURE_PARMS
  former PROBE_PARMS
  attr length  number=101 type=double units=2185
  attr mode    number=102 type=int default=1
  attr busy    number=transient:0 type=logical flags=transient
end

class Vorn::PROBE_BUILDER
  number transient 1
  kind transient
  base Vorn::JAX_FEAT_BUILDER
  former PROBE_BUILDER
end
"""


def run(files, *options, read=None):
    """Runs the generator; with read, also returns the text of that written file."""
    with tempfile.TemporaryDirectory() as out:
        result = subprocess.run([sys.executable, GENERATOR, "--out", out, *options, *files],
                                capture_output=True, text=True)
        written = [os.path.join(d, f) for d, _, fs in os.walk(out) for f in fs]
        if read is None:
            return result, written
        text = next((open(p).read() for p in written if os.path.basename(p) == read), None)
    return result, written, text


class GeneratorTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w") as f:
            f.write(textwrap.dedent(text))
        return path

    def assertRefused(self, text, line, fragment, name="probe.drv"):
        path = self.write(name, text)
        result, written = run([path])
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("%s:%d: error: " % (path, line), result.stderr)
        self.assertIn(fragment, result.stderr)
        self.assertEqual(written, [])

    def test_good_description_lists_and_writes_its_files(self):
        path = self.write("probe.drv", GOOD)
        result, written = run([path], "--list")
        self.assertEqual(result.returncode, 0, result.stderr)
        listed = sorted(os.path.basename(p) for p in result.stdout.split())
        self.assertEqual(listed, ["PROBE_BUILDER.h", "PROBE_PARMS.h", "hook_defaults.cpp", "outside_types.h",
                                  "schema_PROBE.cpp"])
        result, written = run([path])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(os.path.basename(p) for p in written), listed)

    def test_duplicate_numbers(self):
        # Attribute against attribute, and attribute against class.
        self.assertRefused(GOOD.replace("number=102", "number=101"), 11, "number 101 of attribute mode")
        self.assertRefused(GOOD.replace("number=102", "number=100"), 11, "already taken by class Vorn::PROBE_PARMS")

    def test_wrong_version(self):
        self.assertRefused(GOOD.replace("  former PROBE_PARMS", "  former PROBE_PARMS\n  version 3"), 10,
                           "has version 3 but schema Vorn::PROBE has version 2")
        self.assertRefused(GOOD.replace("version 2", "version two"), 3, "version must be an unsigned number")
        # A schema continued in a second file keeps its version.
        first = self.write("a.drv", GOOD)
        second = self.write("b.drv", """\
            schema Vorn::PROBE
              short PROBE
              version 4
            """)
        result, _ = run([second, first])
        self.assertEqual(result.returncode, 1)
        self.assertIn("%s:3: error: schema Vorn::PROBE has version 2 elsewhere, not 4" % second, result.stderr)

    def test_transient_flag_and_number_disagree(self):
        self.assertRefused(GOOD.replace("number=transient:0 type=logical", "number=103 type=logical"), 12,
                           "transient flag and transient number must go together")
        self.assertRefused(GOOD.replace("number transient 1", "number 200"), 16,
                           "is of kind transient but its number is persistent")

    def test_transient_counter(self):
        # The attribute takes transient 0, so the class is transient 1.
        self.assertRefused(GOOD.replace("number=transient:0", "number=transient:2"), 12, "take 0 by the schema's counter")
        self.assertRefused(GOOD.replace("number transient 1", "number transient 0"), 16,
                           "is transient 1 by the schema's counter, not 0")

    def test_member_order(self):
        self.assertRefused(GOOD.replace("  attr length  number=101 type=double units=2185\n", "")
                           .replace("  attr busy", "  attr length  number=101 type=double\n  attr busy"), 11,
                           "attribute length of Vorn::PROBE_PARMS is out of member order")

    def test_unknown_words(self):
        self.assertRefused(GOOD.replace("type=int", "type=integer"), 11, "unknown type 'integer'")
        self.assertRefused(GOOD.replace("base Vorn::FEATURE_PARMS", "base Vorn::NO_SUCH_BASE"), 8,
                           "unknown base class Vorn::NO_SUCH_BASE")

    def test_declared_members(self):
        # Written into the class header as given, one ';' at the end, a
        # trailing comment left out.
        declared = GOOD.replace("  attr length", "  declare virtual bool ask_busy() const override;  # hand-written\n"
                                "  declare void set_mode(int mode)\n  attr length")
        path = self.write("probe.drv", declared)
        result, _, header = run([path], read="PROBE_PARMS.h")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("  virtual bool ask_busy() const override;\n", header)
        self.assertIn("  void set_mode(int mode);\n", header)
        self.assertNotIn("hand-written", header)
        for text in ["declare", "declare int mode", "declare void set_mode(int mode) junk"]:
            with self.subTest(text=text):
                self.assertRefused(GOOD.replace("  attr length", "  %s\n  attr length" % text), 10,
                                   "declare needs one member function declaration")

    def test_hook_defaults_only_for_listed_classes(self):
        hooked = (GOOD.replace("  former PROBE_PARMS", "  former PROBE_PARMS\n  hooks implement_destroy")
                  .replace("  former PROBE_BUILDER", "  former PROBE_BUILDER\n  hooks implement_destroy"))
        path = self.write("probe.drv", hooked)
        result, _, text = run([path], read="hook_defaults.cpp")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("implement_destroy", text)
        listed = self.write("defaults.list", "# not built yet\nVorn::PROBE_BUILDER  # builder\n")
        result, _, text = run([path], "--defaults", listed, read="hook_defaults.cpp")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("BRENFOLD_WEAK void PROBE_BUILDER::implement_destroy() {}", text)
        self.assertNotIn("PROBE_PARMS::implement_destroy", text)

    def test_hook_defaults_list_refused(self):
        hooked = GOOD.replace("  former PROBE_PARMS", "  former PROBE_PARMS\n  hooks implement_destroy")
        path = self.write("probe.drv", hooked)
        cases = [
            ("Vorn::PROBE_PARMS\nVorn::NO_SUCH_PARMS\n", 2, "class Vorn::NO_SUCH_PARMS is not described"),
            ("Vorn::PROBE_PARMS\n\nVorn::PROBE_PARMS\n", 3, "class Vorn::PROBE_PARMS listed twice"),
            ("Vorn::PROBE_BUILDER\n", 1, "class Vorn::PROBE_BUILDER has no hooks, init methods or callbacks"),
            ("Vorn::PROBE_PARMS Vorn::PROBE_BUILDER\n", 1, "a line of the list names one class"),
        ]
        for text, line, fragment in cases:
            with self.subTest(text=text):
                listed = self.write("defaults.list", text)
                result, written = run([path], "--defaults", listed)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("%s:%d: error: %s" % (listed, line, fragment), result.stderr)
                self.assertEqual(written, [])


if __name__ == "__main__":
    GENERATOR = sys.argv.pop(1)
    unittest.main()
