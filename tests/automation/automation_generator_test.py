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


def run(path, read=None):
    """Runs the generator; with read, also returns the text of that written file."""
    with tempfile.TemporaryDirectory() as out:
        result = subprocess.run([sys.executable, GENERATOR, "--automation", "--out", out, path],
                                capture_output=True, text=True)
        if read is None:
            return result
        with open(os.path.join(out, read)) as f:
            return result, f.read()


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

    def test_what_the_unit_holds(self):
        text = GOOD.replace("  method 1 get_mode", "  initialisation standard\n  default Mode \"On\"\n"
                            "  creator Test.Collection CreateWidget\n  method 1 get_mode")
        path = os.path.join(self.dir.name, "ja_test_widget_jam.drv")
        with open(path, "w") as f:
            f.write(text)
        result, unit = run(path, "src/ja_test_widget_jam.cpp")
        self.assertEqual(result.returncode, 0, result.stderr)
        # Overloads of one journal name: numbered entry points, one journal name.
        self.assertIn('extern "C" int X2JA_WIDGET_place_a(', unit)
        self.assertIn('extern "C" int X3JA_WIDGET_place_b(', unit)
        self.assertEqual(unit.count('JAM_start_call(s_class, "Place"'), 2)
        # Defaults under a pause, after the traversal; the creator before the initializers.
        self.assertLess(unit.index("JAM_traverse_builder_objects"), unit.index("Vorn::JAM::JournalPauser pause;"))
        self.assertIn('JAM_set_named_attribute_value(builder, "Mode", "On");', unit)
        self.assertLess(unit.index('JAM_register_creator_method_name("Test.Collection", "CreateWidget")'),
                        unit.index("Vorn::JAM::FileInitializer s_file_initializer"))
        self.assertLess(unit.index("Vorn::JAM::FileInitializer s_file_initializer"),
                        unit.index("Vorn::JAM::ClassInitializer s_class_initializer"))
        self.assertIn('JAM_add_enum_member(h_Test_Widget_Mode, "On", 1);', unit)
        self.assertIn('extern "C" void XJA_Widget_force_load(void) {}', unit)

    def test_a_peek_reader_and_an_enumeration_declared_elsewhere(self):
        text = GOOD.replace("  own-enum Test.Widget.Mode JA_WIDGET_mode\n",
                            "  own-enum Test.Widget.Mode JA_WIDGET_mode header widgets/modes.h\n")
        text = text.replace("  owner Test_WidgetPropertyOwner", "  peek 1 JAX_WIDGET_peek_mode\n"
                            "  print enum GetMode 1 mode Test.Widget.Mode Mode\n  owner Test_WidgetPropertyOwner")
        path = os.path.join(self.dir.name, "ja_test_widget_jam.drv")
        with open(path, "w") as f:
            f.write(text)
        result, header = run(path, "include/automation/Test_Widget_Interface.h")
        self.assertEqual(result.returncode, 0, result.stderr)
        # The C type is the other header's; the members are still added.
        self.assertIn('#include "widgets/modes.h"', header)
        self.assertNotIn("typedef enum JA_WIDGET_mode", header)
        self.assertIn("int JAX_WIDGET_peek_mode(tag_t object, JA_WIDGET_mode* mode);", header)
        result, unit = run(path, "src/ja_test_widget_jam.cpp")
        self.assertIn('JAM_add_enum_member(h_Test_Widget_Mode, "On", 1);', unit)
        # The print reads through the reader, the journaled getter stays the adapter's.
        print_at = unit.index("void TestPrint")
        self.assertIn("JAX_WIDGET_peek_mode", unit[print_at:])
        self.assertIn("JAX_WIDGET_get_mode(", unit[:print_at])
        result, owner = run(path, "src/ja_test_widget_owner.cpp")
        self.assertIn("peek ? JAX_WIDGET_peek_mode(", owner)
        self.assertIn("Read(object, i, u, true)", owner)
        self.check(text.replace("peek 1 ", "peek 2 "), 1, "peek 2: no property getter at that slot")

    def test_tolerance_and_structure_print_words(self):
        words = ('  struct Point3d\n  method 5 get_size get "Size"\n    result double "size"\n'
                 '  method 6 get_at get "At"\n    result struct Point3d "at"\n'
                 '  print double GetSize 5 size tolerance "0.0001"\n'
                 '  print struct GetAt 6 at Point3d tolerance "0.001"\n  owner Test_WidgetPropertyOwner')
        text = GOOD.replace("  owner Test_WidgetPropertyOwner", words, 1)
        path = os.path.join(self.dir.name, "ja_test_widget_jam.drv")
        for obj in ("tag", "ptr Widget_s"):
            with self.subTest(object=obj):
                with open(path, "w") as f:
                    f.write(text.replace("  object tag", "  object " + obj, 1))
                result, unit = run(path, "src/ja_test_widget_jam.cpp")
                self.assertEqual(result.returncode, 0, result.stderr)
                printer = unit[unit.index("void TestPrint"):]
                self.assertIn('"size", "0.0001"', printer)
                self.assertIn('JAM_test_print_param_struct(h_Point3d, value, "at", "0.001", 0);', printer)
                self.assertIn("JAX_WIDGET_get_at(", printer)
        rows = [
            ('GetSize 5 size tolerance "0.0001"', 'GetSize 5 size "0.0001"', "takes nothing more, or tolerance"),
            ("GetAt 6 at Point3d", "GetAt 5 at Point3d", "gives one structure"),
            ("GetAt 6 at Point3d", "GetAt 6 at Vector3d", "gives one structure"),
        ]
        for old, new, message in rows:
            with self.subTest(old=old, new=new):
                changed = text.replace(old, new, 1)
                line = next(i for i, t in enumerate(changed.split("\n"), 1) if new in t)
                self.check(changed, line, message)

    def test_the_older_frame(self):
        text = GOOD.replace("automation Test.Widget", "automation Tools.Widget").replace("Test.Widget.Mode", "Tools.Widget.Mode")
        text = text.replace("  method 1 get_mode", "  initialisation standard\n  default Mode \"On\"\n"
                            "  creator Test.Collection CreateWidget\n"
                            "  enum Other.Kind JA_OTHER_kind\n  method 1 get_mode")
        path = os.path.join(self.dir.name, "ja_test_widget_jam.drv")
        with open(path, "w") as f:
            f.write(text)
        with tempfile.TemporaryDirectory() as out:
            result = subprocess.run([sys.executable, GENERATOR, "--automation", "--frame", "legacy", "--out", out, path],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            written = sorted(os.path.relpath(os.path.join(d, f), out) for d, _, fs in os.walk(out) for f in fs)
            with open(os.path.join(out, "src/ja_test_widget_jam.cpp")) as f:
                unit = f.read()
            with open(os.path.join(out, "include/automation/Tools_Widget_Interface.h")) as f:
                header = f.read()
            with open(os.path.join(out, "include/automation/ja_legacy_exports.h")) as f:
                exports = f.read()
            standard = subprocess.run([sys.executable, GENERATOR, "--automation", "--out", out + "/std", path],
                                      capture_output=True, text=True)
            self.assertEqual(standard.returncode, 0, standard.stderr)
            with open(os.path.join(out, "std/include/automation/Tools_Widget_Interface.h")) as f:
                standard_header = f.read()
        # No owner unit; the export table and the exports of the older frame.
        self.assertEqual(written, ["include/automation/Tools_Widget_Interface.h",
                                   "include/automation/ja_legacy_export_table.h",
                                   "include/automation/ja_legacy_exports.h", "src/ja_test_widget_jam.cpp"])
        # The interface header is the standard frame's, so that the units both
        # builds share compile the same; wrappers and adapters are declared
        # again, exported with C++ linkage, in the exports header the unit includes.
        self.assertEqual(header, standard_header)
        self.assertIn('#include "automation/Tools_Widget_Interface.h"', exports)
        self.assertIn("BRENFOLD_API int JA_WIDGET_get_mode(tag_t object, JA_WIDGET_mode* mode);", exports)
        self.assertIn("BRENFOLD_API int JAX_WIDGET_get_mode(tag_t object, JA_WIDGET_mode* mode);", exports)
        self.assertNotIn("extern", exports)
        self.assertIn('#include "automation/ja_legacy_exports.h"', unit)
        # No property owners: a default goes through the journaled setter, the journal paused.
        init = unit[unit.index("void Initialise("):unit.index("void TypeInitialiser() {")]
        self.assertLess(init.index("Vorn::JAM::JournalPauser pause;"),
                        init.index("JA_WIDGET_set_mode(builder, static_cast<JA_WIDGET_mode>(1));"))
        self.assertNotIn("JAM_set_named_attribute_value", unit)
        # No interface tables or class initializers; keys without namespace; the registrar.
        for absent in ("JournalledImpl", "ClassInitializer", "JAM_lookup_or_create_enum"):
            self.assertNotIn(absent, unit)
        self.assertIn('Vorn::JAM::FileInitializer s_file_initializer("Widget", &TypeInitialiser, &Destroy);', unit)
        self.assertIn('Vorn::JAM::CreatorRegistrar s_creator("Test.Collection", "CreateWidget");', unit)
        self.assertIn('h_Tools_Widget_Mode = JAM_create_enum("Tools.Widget.Mode", 4);', unit)
        self.assertIn('h_Other_Kind = JAM_lookup_enum("Other.Kind");', unit)
        # Replays read through the older call record; the print is switched by the custom option.
        self.assertIn("call.SetStatus(JA_WIDGET_set_mode(call.tag, static_cast<JA_WIDGET_mode>(call.GetInputInt(0))));",
                      unit)
        self.assertIn("call.SetStatus(JA_WIDGET_get_mode(call.tag, static_cast<JA_WIDGET_mode*>(call.GetOutputPointer(0))));",
                      unit)
        self.assertIn('JAM_test_get_custom_print_option("Tools.Widget") == 0', unit)
        self.assertIn('JAM_test_print_param_enum((std::string("Mode.") + member).c_str(), "mode", 0);', unit)

    def test_older_tables_keep_the_interface_tables_in_the_older_frame_only(self):
        path = os.path.join(self.dir.name, "ja_test_widget_jam.drv")
        units = {}
        for marked in (False, True):
            with open(path, "w") as f:
                f.write(GOOD.replace("  method 1 get_mode", "  older-tables\n  method 1 get_mode") if marked else GOOD)
            for frame in ("standard", "legacy"):
                with tempfile.TemporaryDirectory() as out:
                    result = subprocess.run([sys.executable, GENERATOR, "--automation", "--frame", frame, "--out", out,
                                             path], capture_output=True, text=True)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    with open(os.path.join(out, "src/ja_test_widget_jam.cpp")) as f:
                        units[(marked, frame)] = f.read()
        # The standard frame is the same with or without the word.
        self.assertEqual(units[(True, "standard")], units[(False, "standard")])
        older = units[(True, "legacy")]
        self.assertIn("class Test_Widget_JournalledImpl final", older)
        self.assertIn("override { return JA_WIDGET_get_mode(object, mode); }", older)
        self.assertIn("override { return JAX_WIDGET_get_mode(object, mode); }", older)
        self.assertIn('Vorn::JAM::ClassInitializer s_class_initializer("Test.Widget", &s_journalled, &s_unjournalled);',
                      older)
        self.assertNotIn("ClassInitializer", units[(False, "legacy")])

    def test_the_older_frame_sets_only_defaults_it_can_read(self):
        base = GOOD.replace("  method 1 get_mode", "  initialisation standard\n  DEFAULT\n  method 1 get_mode")
        rows = [('default Mode "Sideways"', "no member of Test.Widget.Mode"),
                ('default Mode.Value "1"', "setter of the class's own properties only"),
                ('default Size "1"', "setter of the class's own properties only")]
        path = os.path.join(self.dir.name, "ja_test_widget_jam.drv")
        for line, message in rows:
            with self.subTest(default=line):
                with open(path, "w") as f:
                    f.write(base.replace("DEFAULT", line))
                with tempfile.TemporaryDirectory() as out:
                    result = subprocess.run([sys.executable, GENERATOR, "--automation", "--frame", "legacy", "--out",
                                             out, path], capture_output=True, text=True)
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(message, result.stderr)
                    self.assertFalse(os.path.exists(os.path.join(out, "src")))

    def test_a_description_belongs_in_the_file_of_its_unit(self):
        self.check(GOOD, 1, "belongs in ja_test_widget_jam.drv", name="ja_other_jam.drv")

    def test_an_unfinished_block_is_refused(self):
        self.check(GOOD[: GOOD.rindex("end")], 23, "has no end")


if __name__ == "__main__":
    GENERATOR = sys.argv.pop(1)
    unittest.main()
