"""The older automation frame (brenfold_gen.py --automation --frame legacy):
per class the same entry points and journaled wrappers as the standard
frame, with the wrappers and adapters exported under their decorated (C++)
names; replay callbacks through the older call record's accessors; the
older declaration forms (enumerations created, template classes by their
template only); a test print generated in full and switched by the class's
custom print function and option; file initializers keyed by the class name
without its namespace; creators by a registrar. No interface tables, class
initializers or property owners (but for a class marked older-tables, whose
interface tables library code fetches by name): a builder's defaults are
set through its journaled setters, with the values read at generation
time."""

import copy

from gen_automation_emit import (GENERATED, Names, _record, _local, _tables, arguments, call_args, handle, is_cxx,
                                 object_type, params, ptr_of_fn, record_type, replay_signature, self_of, signature,
                                 snake, this_kind, _initialise)
from gen_model import DescriptionError


def key_of(journal_class):
    """The file initializer's key: the class name without its namespace."""
    return journal_class.split(".")[-1]


def emit_legacy_exports(autos, source):
    """The wrappers and adapters of every class declared again, exported.
    The interface headers stay those of the standard frame, so that the
    units both builds share compile the same; only the units that define
    the wrappers and adapters see this header."""
    w = [GENERATED % source, "#pragma once\n// The older frame's journaled wrappers and adapters, exported under their\n"
         "// decorated (C++) names beside the plain entry points.\n\n#include \"brenfold_export.h\"\n"]
    for a in autos:
        w.append("#include \"automation/%s_Interface.h\"\n" % a.c_name)
    for a in autos:
        w.append("\n// \"%s\"\n" % a.journal_class)
        for m in a.methods:
            n = Names(a, m)
            w.append("BRENFOLD_API int %s(%s);\n" % (n.wrapper, signature(a, m)))
            if not m.export:
                w.append("BRENFOLD_API int %s(%s);\n" % (n.adapter, signature(a, m)))
    return "".join(w)


def _replay_value(auto, a, j):
    """Argument j of a replayed call through the older accessors."""
    k = a.kind
    if a.direction != "in":
        if k in ("tags", "ptrs", "structs"):
            inner = {"tags": "tag_t*", "ptrs": "%s**" % record_type(auto, a.type), "structs": "double*"}[k]
            return ["call.GetOutputCount(%d)" % j, "static_cast<%s*>(call.GetOutputPointer(%d))" % (inner, j)]
        if k == "tag":
            return ["call.GetOutputTag(%d)" % j]
        if k == "int":
            return ["call.GetOutputInt(%d)" % j]
        if k == "logical":
            return ["call.GetOutputLogical(%d)" % j]
        if k == "double":
            return ["call.GetOutputDouble(%d)" % j]
        if k == "enum":
            return ["static_cast<%s*>(call.GetOutputPointer(%d))" % (auto.enums[a.type], j)]
        if k == "ptr":
            return ["static_cast<%s**>(call.GetOutputPointer(%d))" % (record_type(auto, a.type), j)]
        if k == "string":
            return ["static_cast<char**>(call.GetOutputPointer(%d))" % j]
        return ["static_cast<double*>(call.GetOutputPointer(%d))" % j]
    return {
        "tag": ["call.GetInputTag(%d)" % j],
        "enum": ["static_cast<%s>(call.GetInputInt(%d))" % (auto.enums.get(a.type), j)],
        "int": ["call.GetInputInt(%d)" % j],
        "double": ["call.GetInputDouble(%d)" % j],
        "logical": ["call.GetInputLogical(%d)" % j],
        "string": ["call.GetInputString(%d)" % j],
        "utf8": ["static_cast<const TEXT_s*>(call.GetInputArray(%d))" % j],
        "struct": ["static_cast<const double*>(call.GetInputArray(%d))" % j],
        "ptr": ["static_cast<%s*>(const_cast<void*>(call.GetInputArray(%d)))" % (record_type(auto, a.type), j)],
        "tags": ["call.GetInputCount(%d)" % j, "static_cast<const tag_t*>(call.GetInputArray(%d))" % j],
        "ptrs": ["call.GetInputCount(%d)" % j,
                 "static_cast<%s* const*>(call.GetInputArray(%d))" % (record_type(auto, a.type), j)],
        "doubles": ["call.GetInputCount(%d)" % j, "static_cast<const double*>(call.GetInputArray(%d))" % j],
        "structs": ["call.GetInputCount(%d)" % j, "static_cast<const double*>(call.GetInputArray(%d))" % j],
    }[k]


def _wrapper(auto, m, src):
    n = Names(auto, m)
    w = ["int %s(%s) {\n  if (s_once == 0) TypeInitialiser();\n  int code = 0;\n  try {\n" % (
        n.wrapper, signature(auto, m))]
    if m.kind in ("get", "set"):
        w.append("    JAM_start_property_call(s_class, %d, \"%s\", &%s);\n" % (
            1 if m.kind == "get" else 2, m.journal_name, n.replay))
    else:
        w.append("    JAM_start_call(s_class, \"%s\", &%s);\n" % (m.journal_name, n.replay))
    if m.attribute is not None:
        w.append("    JAM_set_method_attributes(%d);\n" % m.attribute)
    w.append("    JAM_this%s(object);\n" % ("" if this_kind(auto, m) == "tag" else "_ptr"))
    for a in m.arguments:
        if a.direction == "in" and a.kind in ("tag", "enum", "int", "double", "logical"):
            w.append(_local(auto, a))
    for a in m.arguments:
        w.append("    %s\n" % _record(auto, a))
    if m.kind == "dispose":
        w.append("    JAM_destroy_ptr(object);\n")
    w.append("    JAM_end_of_arguments();\n")
    w.append("    code = %s(%s);\n" % (n.adapter, ", ".join(["object"] + call_args(m))))
    if m.associate is not None:
        for a in m.arguments:
            if a.direction == "result" and a.kind == "ptr":
                w.append("    if (code == 0) JAM_AssociateTemplateTypeClass(*%s, %s);\n" % (
                    a.ident, handle(m.associate)))
    w.append("  } catch (const std::exception& e) {  // the frame's catch: a claimed code passes on, the call open\n"
             "    code = Vorn::JAM::CatchInWrapper(e, \"%s\", __LINE__);\n  }\n"
             "  JAM_end_call(code);\n  return code;\n}\n\n" % src)
    values = []
    for j, a in enumerate(m.arguments):
        values.extend(_replay_value(auto, a, j))
    self_value = "call.tag" if this_kind(auto, m) == "tag" else \
        "static_cast<%s>(call.GetThisPointer())" % object_type(auto, m)
    w.append("void %s(Vorn::JAM::Call& call) {\n  if (call.argument_count != %d) {\n"
             "    call.SetStatus(JAM_ERR_unbalanced_call);\n    return;\n  }\n"
             "  call.SetStatus(%s(%s));\n}\n\n" % (n.replay, len(m.arguments), n.wrapper,
                                                 ", ".join([self_value] + values)))
    body = "return %s(%s);" % (n.wrapper, arguments(m))
    if m.kind == "dispose":
        body = "return JAM_run_disposer(&DisposeJournalled, object);"
    w.append("extern \"C\" int %s(%s) {\n  const int depth = Vorn::JAM::OpenDepth();\n  try {\n    %s\n"
             "  } catch (...) {  // the entry point's guard: what the filter takes answers 65, a claimed code passes\n"
             "    if (JAM_wnt_exception(JAM_FOREIGN_EXCEPTION, nullptr) == 0) throw;\n"
             "    Vorn::JAM::CloseOpenCallsAbove(depth, 65);\n    return 65;\n  }\n}\n\n" % (
                 n.entry, signature(auto, m), body))
    return "".join(w)


def _print_getter(auto, m, src, self_expr):
    """One getter's block of the full test print."""
    n = Names(auto, m)
    a = m.arguments[0]
    printed = "Get" + m.journal_name
    param = snake(a.name)
    k = a.kind
    local = {"tag": "tag_t value = 0;", "int": "int value = 0;", "logical": "logical value = false;",
             "double": "double value = 0;", "string": "char* value = nullptr;", "struct": "double value[9] = {};",
             "enum": "%s value{};" % auto.enums.get(a.type),
             "ptr": "%s* value = nullptr;" % record_type(auto, a.type),
             "tags": "int value_count = 0;\n      tag_t* value = nullptr;",
             "ptrs": "int value_count = 0;\n      %s** value = nullptr;" % record_type(auto, a.type),
             "structs": "int value_count = 0;\n      double* value = nullptr;"}[k]
    pass_value = {"struct": "value", "tags": "&value_count, &value", "ptrs": "&value_count, &value",
                  "structs": "&value_count, &value"}.get(k, "&value")
    w = ["    {\n      JAM_test_print_method_start(\"%s\");\n      %s\n      int code = 0;\n      try {\n"
         "        code = %s(%s, %s);\n"
         "      } catch (const std::exception& e) {  // a getter's failure is printed as its code\n"
         "        code = Vorn::JAM::CatchInPrinter(e, \"%s\", __LINE__);\n      }\n"
         "      if (code != 0) {\n        JAM_test_print_error(\"%s\", code);\n      } else {\n" % (
             printed, local, auto.peeks.get(m.slot, n.adapter), self_expr, pass_value, src, printed)]
    if k == "tag":
        w.append("        JAM_test_print_param_tag(value, \"%s\", 0);\n" % param)
    elif k == "enum":
        short = a.type.split(".")[-1]
        w.append("        if (const char* member = Vorn::JAM::EnumMemberName(%s, static_cast<int>(value)))\n"
                 "          JAM_test_print_param_enum((std::string(\"%s.\") + member).c_str(), \"%s\", 0);\n"
                 "        else\n          JAM_test_print_param_invalid_enum(static_cast<int>(value), \"%s\", 0);\n" % (
                     handle(a.type), short, param, param))
    elif k in ("int", "logical", "double"):
        w.append("        JAM_test_print_param_%s(value, \"%s\", 0);\n" % (k, param))
    elif k == "string":
        w.append("        JAM_test_print_param_string(value, \"%s\", 0);\n        SM_free(value);\n" % param)
    elif k == "struct":
        w.append("        JAM_test_print_param_struct(%s, value, \"%s\", nullptr, 0);\n" % (handle(a.type), param))
    elif k == "ptr":
        w.append("        void* const objects[1] = {value};\n"
                 "        JAM_test_print_param_ptr_array(objects, 1, \"%s\", \"%s\", 0);\n" % (param, a.type))
    elif k == "tags":
        w.append("        for (int i = 0; i < value_count; ++i) JAM_test_print_param_tag(value[i], \"%s\", 0);\n"
                 "        SM_free(value);\n" % param)
    elif k == "ptrs":
        w.append("        JAM_test_print_param_ptr_array(reinterpret_cast<void* const*>(value), value_count, "
                 "\"%s\", \"%s\", 0);\n        SM_free(value);\n" % (param, a.type))
    else:
        w.append("        SM_free(value);\n")
    w.append("      }\n      JAM_test_print_method_end(\"%s\");\n    }\n" % printed)
    return "".join(w)


def _test_print(auto, src):
    tag = auto.object == "tag"
    w = ["void TestPrint(void* address, const char* label, int indent) {\n"]
    if tag:
        w.append("  const tag_t tag = *static_cast<tag_t*>(address);\n"
                 "  if (label != nullptr) JAM_test_print_tag_start(tag, label, indent);\n")
    else:
        w.append("  %s object = *static_cast<%s*>(address);\n"
                 "  if (label != nullptr) JAM_test_print_ptr_start(object, \"%s\", label, indent);\n" % (
                     object_type(auto), object_type(auto), auto.journal_class))
    w.append("  const JAM_print_fn_t custom = JAM_test_get_custom_print_fn(\"%s\");\n"
             "  if (custom == nullptr || JAM_test_get_custom_print_option(\"%s\") == 0) {\n" % (
                 auto.journal_class, auto.journal_class))
    for m in auto.methods:
        if m.kind == "get":
            w.append(_print_getter(auto, m, src, self_of(auto, m, "tag" if tag else "object", "tag" if tag else "ptr")))
    if auto.base != "TransientObject":
        if tag:
            w.append("    JAM_test_print_tag_of_class(tag, \"%s\", nullptr, 0);\n" % auto.base.split(".")[-1])
        else:
            w.append("    JAM_test_print_ptr_of_class(object, \"%s\", nullptr, 0);\n" % auto.base.split(".")[-1])
    w.append("  }\n  if (custom != nullptr) custom(address, label, indent);\n")
    w.append("  if (label != nullptr) JAM_test_print_%s_end();\n}\n\n" % ("tag" if tag else "ptr"))
    return "".join(w)


def _default_value(auto, prop, a, text):
    """The C value of a default's text for the setter's argument."""
    k = a.kind
    where = "default %s \"%s\"" % (prop.name, text)
    if k == "logical":
        t = text.lower()
        if t not in ("1", "0", "true", "false"):
            raise DescriptionError("%s: not a logical" % where)
        return "true" if t in ("1", "true") else "false"
    if k == "int":
        try:
            return str(int(text, 10))
        except ValueError:
            raise DescriptionError("%s: not an integer" % where)
    if k == "double":
        try:
            float(text)
        except ValueError:
            raise DescriptionError("%s: not a number" % where)
        return text if any(c in text for c in ".eE") else text + ".0"
    if k == "string":
        return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')
    if k == "enum":
        value = None
        if prop.names and text in prop.names:
            value = prop.values[prop.names.index(text)]
        else:
            try:
                value = int(text, 10)
            except ValueError:
                raise DescriptionError("%s: no member of %s" % (where, a.type))
        return "static_cast<%s>(%d)" % (auto.enums[a.type], value)
    raise DescriptionError("%s: the older frame sets no %s default" % (where, k))


def _initialise_legacy(auto):
    """The standard initialisation, with each default set through the
    journaled setter of its property while the journal is paused."""
    plain = copy.copy(auto)
    plain.defaults = []
    text = _initialise(plain)
    if not auto.defaults:
        return text
    props = {p.name: p for p in auto.properties}
    slots = {m.slot: m for m in auto.methods}
    w = ["  if (!defaults) return;\n"]
    if any(inch is not None for _, _, inch in auto.defaults):
        w.append("  const bool inches = ja_work_part_in_inches();\n")
    w.append("  Vorn::JAM::JournalPauser pause;\n")
    for path, value, inch in auto.defaults:
        prop = props.get(path)
        if "." in path or prop is None or prop.set_slot not in slots:
            raise DescriptionError("default %s: the older frame sets defaults through a setter of the class's "
                                   "own properties only" % path)
        m = slots[prop.set_slot]
        a = m.arguments[0]
        v = _default_value(auto, prop, a, value)
        if inch is not None:
            v = "(inches ? %s : %s)" % (_default_value(auto, prop, a, inch), v)
        target = self_of(auto, m, "builder", "tag")
        if this_kind(auto, m) == "ptr" and auto.object == "ptr":  # a record class's object from the builder's tag
            cast = "dynamic_cast" if is_cxx(auto.object_type) else "reinterpret_cast"
            target = "%s<%s*>(TAG_ask_pointer_of_tag(builder))" % (cast, auto.object_type)
        w.append("  %s(%s, %s);\n" % (Names(auto, m).wrapper, target, v))
    return text[:-3] + "".join(w) + "}\n\n"


def _type_initialiser(auto):
    w = ["void TypeInitialiser() {\n  if (s_once != 0) return;\n  s_once = 1;\n"]
    for key in auto.initialize:
        w.append("  Vorn::JAM::FileInitializer::Initialize(\"%s\");\n" % key_of(key))
    for cls in auto.classes:
        if cls != auto.journal_class:
            w.append("  %s = JAM_lookup_or_create_class(\"%s\");\n" % (handle(cls), cls))
    for name, (template, _argument) in auto.templates.items():
        w.append("  %s = JAM_lookup_or_create_template_class(\"%s\", \"%s\", nullptr);\n" % (
            handle(name), name, template))
    for s in auto.structs:
        w.append("  %s = JAM_lookup_struct(\"%s\");\n" % (handle(s), s))
    own = [name for name, _, _ in auto.own_enums]
    for e in auto.enums:
        if e not in own:
            w.append("  %s = JAM_lookup_enum(\"%s\");\n" % (handle(e), e))
    for name in own:
        w.append("  %s = JAM_create_enum(\"%s\", 4);\n" % (handle(name), name))
    for name, _, members in auto.own_enums:
        for member, value, _ in members:
            w.append("  JAM_add_enum_member(%s, \"%s\", %d);\n" % (handle(name), member, value))
    w.append("  s_class = JAM_create_class(\"%s\", \"%s\");\n" % (auto.journal_class, auto.base))
    if auto.journal_class in auto.classes:
        w.append("  %s = s_class;\n" % handle(auto.journal_class))
    w.append("  JAM_test_register_print_fn(\"%s\", &TestPrint);\n" % auto.journal_class)
    if auto.initialisation:
        w.append("  JAM_register_initialisation_function(\"%s\", &Initialise);\n" % auto.journal_class)
    slots = {m.slot: m for m in auto.methods}
    for kind, prop, slot, flag, _ in auto.accessors:
        w.append("  JAM_declare_%s_property_accessor(s_class, \"%s\", &%s, 0, %d);\n" % (
            kind, prop, Names(auto, slots[slot]).replay, flag))
    if auto.find_object:
        w.append("  JAM_declare_find_object_fn(s_class, &%s);\n" % auto.find_object)
    for m in auto.methods:
        w.append("  Vorn::JAM::RegisterReplayCallback(\"%s\", &%s);\n" % (replay_signature(auto, m),
                                                                          Names(auto, m).replay))
    w.append("}\n\nvoid Destroy() { JAM_destroy_class(\"%s\", \"%s\"); }\n\n" % (auto.journal_class, auto.base))
    return "".join(w)


def emit_legacy_unit(auto, source):
    src = "ja_%s_jam.cpp" % auto.unit
    w = [GENERATED % source,
         "// The automation class \"%s\" in the older frame: entry points, exported\n"
         "// journaled wrappers, replay callbacks, the full test print and the\n"
         "// class's declaration to the manager.\n\n" % auto.journal_class,
         "#include <exception>\n#include <string>\n\n#include \"automation/%s_Interface.h\"\n"
         "#include \"automation/ja_legacy_exports.h\"\n"
         "#include \"automation/ja_support.h\"\n#include \"foundry/memory.h\"\n#include \"scribe/jam.h\"\n"
         "#include \"scribe/jam_legacy.h\"\n#include \"scribe/jam_print.h\"\n" % auto.c_name +
         ("#include \"scribe/property_mapper.h\"\n" if auto.initialisation == "standard" else ""),
         "".join("#include \"%s\"\n" % h for h in auto.headers) +
         ("#include \"foundry/om.h\"\n#include \"foundry/services.h\"\n"
          if auto.object == "tag" or auto.initialisation == "defaults" or auto.defaults else "") + "\n",
         "namespace {\n\nunsigned char s_once = 0;\nJAM_type_class_s* s_class = nullptr;\n"]
    for cls in auto.classes:
        w.append("JAM_type_class_s* %s = nullptr;\n" % handle(cls))
    for t in auto.templates:
        w.append("JAM_type_class_s* %s = nullptr;\n" % handle(t))
    for s in auto.structs:
        w.append("JAM_type_struct_s* %s = nullptr;\n" % handle(s))
    for e in auto.enums:
        w.append("JAM_type_enum_s* %s = nullptr;\n" % handle(e))
    w.append("\nvoid TypeInitialiser();\n")
    w.append(ptr_of_fn(auto))
    if any(m.kind == "dispose" for m in auto.methods):
        d = [m for m in auto.methods if m.kind == "dispose"][0]
        w.append("int DisposeJournalled(void* object) { return %s(static_cast<%s>(object)); }\n" % (
            Names(auto, d).wrapper, object_type(auto)))
    w.append("\n}  // namespace\n\n")
    for m in auto.methods:
        w.append("static void %s(Vorn::JAM::Call& call);\n" % Names(auto, m).replay)
    w.append("\n")
    for m in auto.methods:
        w.append(_wrapper(auto, m, src))
    w.append("namespace {\n\n")
    if auto.older_tables and auto.methods:
        w.append(_tables(auto))
    w.append(_test_print(auto, src))
    if auto.initialisation:
        w.append(_initialise_legacy(auto))
    w.append(_type_initialiser(auto))
    w.append("}  // namespace\n\n")
    w.append("extern \"C\" void XJA_%s_force_load(void) {}\n\n" % auto.anchor)
    w.append("namespace {\n\n")
    if auto.creator is not None:
        w.append("const Vorn::JAM::CreatorRegistrar s_creator(\"%s\", \"%s\");\n" % auto.creator)
    w.append("Vorn::JAM::FileInitializer s_file_initializer(\"%s\", &TypeInitialiser, &Destroy);\n" %
             key_of(auto.journal_class))
    if auto.older_tables and auto.methods:
        w.append("Vorn::JAM::ClassInitializer s_class_initializer(\"%s\", &s_journalled, &s_unjournalled);\n" %
                 auto.journal_class)
    w.append("\n}  // namespace\n")
    return "".join(w)


def emit_legacy_export_table(autos, source):
    w = [GENERATED % source, "#pragma once\n// Every automation name the older frame exports, per class: entry points,\n"
         "// journaled wrappers and adapters (the last two under decorated names;\n"
         "// an adapter other libraries call keeps its plain name, plain[i]).\n\n",
         "namespace legacy_automation_exports {\n\nstruct ExportedClass {\n  const char* journal_class;\n"
         "  const char* anchor;\n  const char* const* entries;\n  const char* const* wrappers;\n"
         "  const char* const* adapters;\n  const bool* plain;\n  int count;\n};\n\n"]
    for i, a in enumerate(autos):
        for kind, attr in (("Entries", "entry"), ("Wrappers", "wrapper"), ("Adapters", "adapter")):
            names = ", ".join('"%s"' % getattr(Names(a, m), attr) for m in a.methods)
            w.append("inline const char* const k%s%d[] = {%s};\n" % (kind, i, names or "nullptr"))
        flags = ", ".join("true" if m.export else "false" for m in a.methods)
        w.append("inline const bool kPlain%d[] = {%s};\n" % (i, flags or "false"))
    w.append("\ninline const ExportedClass kClasses[] = {\n")
    for i, a in enumerate(autos):
        w.append("    {\"%s\", \"XJA_%s_force_load\", kEntries%d, kWrappers%d, kAdapters%d, kPlain%d, %d},\n" % (
            a.journal_class, a.anchor, i, i, i, i, len(a.methods)))
    w.append("};\n\n}  // namespace legacy_automation_exports\n")
    return "".join(w)
