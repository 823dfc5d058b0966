#!/usr/bin/env python3
"""The generator refuses automation descriptions whose slots, overload
numbers, owner slots or enumeration values disagree, with file and line.

Usage: automation_generator_test.py path/to/brenfold_gen.py
"""

import os
import subprocess
import sys
import tempfile
import unittest

GENERATOR = None

GOOD = """\
automation Test.Widget
  base TaggedObject
  unit test_widget
  prefix WIDGET
  object tag
  anchor Widget
  signature 0x1234
  own-enum Test.Widget.Mode JA_WIDGET_mode
    member Off 0
    member On 1
  end
  method 1 get_mode get "Mode"
    result enum Test.Widget.Mode "mode"
  method 2 set_mode set "Mode"
    in enum Test.Widget.Mode "mode"
  method 3 place_a method "Place" number 2
    in int "a"
  method 4 place_b method "Place" number 3
    in double "b"
  owner Test_WidgetPropertyOwner
    property Mode enum get=1 set=2 names=Off,On values=0,1
  end
end
"""


def run(path):
    with tempfile.TemporaryDirectory() as out:
        return subprocess.run([sys.executable, GENERATOR, "--automation", "--out", out, path],
                              capture_output=True, text=True)


class AutomationGeneratorTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def check(self, text, line, message, name="ja_test_widget_jam.drv"):
        path = os.path.join(self.dir.name, name)
        with open(path, "w") as f:
            f.write(text)
        result = run(path)
        if line is None:
            self.assertEqual(result.returncode, 0, result.stderr)
            return
        self.assertEqual(result.returncode, 1)
        self.assertIn("%s:%d: error: " % (path, line), result.stderr)
        self.assertIn(message, result.stderr)

    def test_a_good_description_is_generated(self):
        self.check(GOOD, None, "")

    def test_disagreements_are_refused_with_their_line(self):
        rows = [
            # (what is changed, replacement, line, message)
            ("method 2 set_mode", "method 3 set_mode", 14, "stands at slot 2, not 3"),
            ('method 3 place_a method "Place" number 2', 'method 3 place_a method "Place" number 0', 16,
             "has number 0, but its 0-based position is 2"),
            ('method 4 place_b method "Place" number 3', 'method 4 place_b method "Place"', 18, "needs its number"),
            ("property Mode enum get=1 set=2", "property Mode enum get=2 set=2", 21, "is no property getter"),
            ("property Mode enum get=1 set=2", "property Mode enum get=1 set=3", 21, "but its setter at slot 3 takes int"),
            ("names=Off,On values=0,1", "names=Off,On values=0,0", 21, "gives one value twice"),
            ("names=Off,On values=0,1", "names=Off,On values=0", 21, "of one length"),
            ("    member On 1", "    member On 0", 10, "value 0 of Test.Widget.Mode given to two members"),
            ('    in int "a"', '    in int "a"\n    result int "r"\n    in int "late"', 19,
             "inputs are recorded before results"),
            ("  signature 0x1234\n", "", 1, "lacks its signature line"),
            ('    result enum Test.Widget.Mode "mode"', '    result enum Test.Widget.Kind "mode"', 13,
             "enumeration Test.Widget.Kind is not declared"),
        ]
        for old, new, line, message in rows:
            with self.subTest(old=old, new=new):
                self.assertIn(old, GOOD)
                self.check(GOOD.replace(old, new, 1), line, message)

    def test_a_description_belongs_in_the_file_of_its_unit(self):
        self.check(GOOD, 1, "belongs in ja_test_widget_jam.drv", name="ja_other_jam.drv")

    def test_an_unfinished_block_is_refused(self):
        self.check(GOOD[: GOOD.rindex("end")], 23, "has no end")


if __name__ == "__main__":
    GENERATOR = sys.argv.pop(1)
    unittest.main()
