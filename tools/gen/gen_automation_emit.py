"""Writes the C++ of the automation descriptions: per class the interface
header and the marshalling unit ja_<unit>_jam.cpp (entry points, journaled
wrappers, replay callbacks, interface tables, type initialiser, destroy,
test print, initialisation, registration, load anchor); and one header
listing every exported automation name. The property owner units are
gen_automation_owner.py's."""

import re


GENERATED = "// Generated from %s by tools/gen/brenfold_gen.py; do not edit.\n"


def snake(name):
    s = re.sub(r"(?<=[a-z0-9])([A-Z])", r"_\1", name)
    s = re.sub(r"(?<=[A-Z])([A-Z][a-z])", r"_\1", s)
    return s.lower()


def handle(name):
    return "h_" + re.sub(r"\W", "_", name or "")


class Names:
    def __init__(self, auto, m):
        self.auto, self.m = auto, m
        core = "%s_%s" % (auto.prefix, m.suffix)
        self.entry = ("X%dJA_" % m.number if m.number is not None else "XJA_") + core
        self.wrapper = "JA_" + core
        self.adapter = "JAX_" + core
        self.replay = "Replay_%d_%s" % (m.slot, m.suffix)
        self.slot_fn = "%s%s" % (m.suffix, "_%d" % m.number if m.number is not None else "")


CXX_KEYWORDS = {"delete", "new", "default", "register", "this", "operator", "class", "template", "union"}


def slot_member(m):
    """The interface method of a slot: its suffix, a C++ keyword with "_" after it."""
    return m.suffix + "_" if m.suffix in CXX_KEYWORDS else m.suffix


def this_kind(auto, m=None):
    """How a method journals and takes its object: "tag" or "ptr"."""
    return (m.this if m is not None and m.this else None) or auto.object


def object_type(auto, m=None):
    return "tag_t" if this_kind(auto, m) == "tag" else "%s*" % auto.object_type


def is_cxx(t):
    return t is not None and "::" in t


def self_of(auto, m, var, var_kind):
    """The method's object from a variable holding it as var_kind."""
    k = this_kind(auto, m)
    if k == var_kind:
        return var
    if k == "tag":
        return "OM_ask_object_tag(%s)" % var
    return "PtrOf(%s)" % var


def ptr_of_fn(auto):
    """Tag to the class's object pointer, for the methods that take it."""
    if auto.object_type is None or auto.object != "tag":
        return ""
    if is_cxx(auto.object_type):
        cast = "dynamic_cast<%s*>(TAG_ask_pointer_of_tag(t))" % auto.object_type
    else:
        cast = "reinterpret_cast<%s*>(TAG_ask_pointer_of_tag(t))" % auto.object_type
    return "[[maybe_unused]] %s* PtrOf(tag_t t) { return %s; }\n" % (auto.object_type, cast)


def record_type(auto, cls):
    c = auto.classes.get(cls) or auto.classes_of_templates.get(cls)
    if cls == auto.journal_class and auto.object == "ptr":
        c = auto.object_type
    return c if c else "void"


def params(auto, m):
    """(C parameter text, names) of the arguments after the object."""
    out = []
    for a in m.arguments:
        n = a.ident
        res = a.direction != "in"
        k = a.kind
        if k == "tag":
            out.append(("tag_t* %s" if res else "tag_t %s") % n)
        elif k == "tags":
            out.append(("int* %s_count, tag_t** %s" if res else "int %s_count, const tag_t* %s") % (n, n))
        elif k == "ptr":
            t = record_type(auto, a.type)
            out.append(("%s** %s" if res else "%s* %s") % (t, n))
        elif k == "ptrs":
            t = record_type(auto, a.type)
            out.append(("int* %s_count, %s*** %s" if res else "int %s_count, %s* const* %s") % (n, t, n))
        elif k == "enum":
            out.append(("%s* %s" if res else "%s %s") % (auto.enums[a.type], n))
        elif k in ("int", "double", "logical"):
            out.append(("%s* %s" if res else "%s %s") % (k, n))
        elif k == "doubles":
            out.append("int %s_count, const double* %s" % (n, n))
        elif k == "string":
            out.append(("char** %s" if res else "const char* %s") % n)
        elif k == "utf8":
            out.append("const TEXT_s* %s" % n)
        elif k == "struct":
            out.append(("double* %s" if res else "const double* %s") % n)
        elif k == "structs":
            out.append(("int* %s_count, double** %s" if res else "int %s_count, const double* %s") % (n, n))
    return out


def call_args(m, local=True):
    out = []
    for a in m.arguments:
        n = a.ident
        by_value = a.direction == "in" and a.kind in ("tag", "enum", "int", "double", "logical")
        if a.kind in ("tags", "ptrs", "doubles", "structs"):
            out.append("%s_count" % n)
        out.append("l_%s" % n if by_value and local else n)
    return out


def signature(auto, m):
    return ", ".join(["%s object" % object_type(auto, m)] + params(auto, m))


def arguments(m):
    return ", ".join(["object"] + call_args(m, local=False))


def emit_interface_header(auto, source):
    w = [GENERATED % source, "#pragma once\n",
         "// The automation class \"%s\": its C enumerations, its entry points,\n"
         "// journaled wrappers and adapters, and its interface.\n\n" % auto.journal_class,
         "#include \"brenfold_export.h\"\n#include \"foundry/types.h\"\n#include \"scribe/jam.h\"\n"
         "#include \"scribe/outside_enums.h\"\n" +
         "".join("#include \"%s\"\n" % h for h in sorted(set(auto.enum_headers.values()))) + "\n"]
    records = sorted({t for t in auto.classes.values() if t} | set(auto.classes_of_templates.values()) |
                     ({auto.object_type} if auto.object_type else set()))
    for t in records:
        if is_cxx(t):
            space, _, name = t.rpartition("::")
            w.append("namespace %s {\nclass %s;\n}\n" % (space, name))
    w.append("extern \"C\" {\ntypedef struct TEXT_s TEXT_s;\n")
    for t in records:
        if not is_cxx(t):
            w.append("typedef struct %s %s;\n" % (t, t))
    for name, ctype, members in auto.own_enums:
        if name in auto.enum_headers:
            continue
        # A fixed underlying type: any 32-bit value a journal or a program gives is a value of the type.
        w.append("\n// \"%s\"\ntypedef enum %s : int {\n" % (name, ctype))
        for member, value, _ in members:
            w.append("  %s_%s = %d,\n" % (ctype, snake(member), value))
        w.append("} %s;\n" % ctype)
    w.append("\n")
    for m in auto.methods:
        w.append("BRENFOLD_API int %s(%s);\n" % (Names(auto, m).entry, signature(auto, m)))
    for m in auto.methods:
        if m.export:
            w.append("BRENFOLD_API int %s(%s);\n" % (Names(auto, m).adapter, signature(auto, m)))
    w.append("BRENFOLD_API void XJA_%s_force_load(void);\n}  // extern \"C\"\n\n" % auto.anchor)
    for m in auto.methods:
        n = Names(auto, m)
        w.append("int %s(%s);\n" % (n.wrapper, signature(auto, m)))
        if not m.export:
            w.append("int %s(%s);\n" % (n.adapter, signature(auto, m)))
        if m.slot in auto.peeks:
            w.append("int %s(%s);\n" % (auto.peeks[m.slot], signature(auto, m)))
    w.append("\nnamespace Vorn::JAM {\n\nclass %s_Interface : public IJAInterface {\n public:\n" % auto.c_name)
    dispose = any(m.kind == "dispose" for m in auto.methods)
    if dispose:
        w.append("  using DisposeFunction = int (*)(%s);\n" % object_type(auto))
    for m in auto.methods:
        w.append("  virtual int %s(%s) = 0;\n" % (slot_member(m), signature(auto, m)))
        if m.kind == "dispose":
            w.append("  virtual DisposeFunction GetDisposeFunction() const = 0;\n")
    w.append("};\n\n}  // namespace Vorn::JAM\n")
    return "".join(w)


def _record(auto, a):
    n, q = a.ident, '"%s"' % a.name
    k = a.kind
    if a.direction == "in":
        return {
            "tag": "JAM_in_tag(%s, &l_%s, %s);" % (handle(a.type), n, q),
            "tags": "JAM_in_tag_array(%s, %s_count, %s, %s);" % (handle(a.type), n, n, q),
            "ptr": "JAM_in_ptr(%s, %s, %s);" % (handle(a.type), n, q),
            "ptrs": "JAM_in_ptr_array(%s, %s_count, reinterpret_cast<void* const*>(%s), %s);" % (
                handle(a.type), n, n, q),
            "enum": "JAM_in_enum(%s, &l_%s, %s);" % (handle(a.type), n, q),
            "int": "JAM_in_int(&l_%s, %s);" % (n, q),
            "double": "JAM_in_double(&l_%s, %s, 0);" % (n, q),
            "doubles": "JAM_in_double_array(%s_count, %s, %s);" % (n, n, q),
            "logical": "JAM_in_logical(&l_%s, %s);" % (n, q),
            "string": "JAM_in_string(%s, %s);" % (n, q),
            "utf8": "JAM_in_utf8_string(%s, %s);" % (n, q),
            "struct": "JAM_in_struct(%s, %s, %s);" % (handle(a.type), n, q),
            "structs": "JAM_in_struct_array(%s, %s_count, %s, %s);" % (handle(a.type), n, n, q),
        }[k]
    out = a.direction == "out"
    return {
        "tag": "JAM_result_tag(%s, %s, %s);" % (handle(a.type), n, q),
        "tags": "JAM_result_tag_array(%s, %s_count, %s, %s, 0);" % (handle(a.type), n, n, q),
        "ptr": "JAM_result_ptr(%s, %s, %s);" % (handle(a.type), n, q),
        "ptrs": "JAM_result_ptr_array(%s, %s_count, %s, %s);" % (handle(a.type), n, n, q),
        "enum": "JAM_result_enum(%s, %s, %s);" % (handle(a.type), n, q),
        "int": "JAM_result_int(%s, %s);" % (n, q),
        "double": "JAM_result_double(%s, %s);" % (n, q),
        "logical": "JAM_result_logical(%s, %s);" % (n, q),
        "string": ("JAM_out_string(%s, %s);" if out else "JAM_result_string(%s, %s);") % (n, q),
        "struct": "JAM_result_struct(%s, %s, %s);" % (handle(a.type), n, q),
        "structs": "JAM_out_struct_array(%s, %s_count, %s, %s);" % (handle(a.type), n, n, q),
    }[k]


def _local(auto, a):
    ctype = {"tag": "tag_t", "int": "int", "double": "double", "logical": "logical"}.get(a.kind)
    if a.kind == "enum":
        ctype = auto.enums[a.type]
    return "    %s l_%s = %s;\n" % (ctype, a.ident, a.ident)


def _replay_value(auto, a, j):
    e = "call.arguments[%d]" % j
    k = a.kind
    if a.direction != "in":
        base = {"tag": "tag_t", "enum": auto.enums.get(a.type), "int": "int", "double": "double",
                "logical": "logical", "string": "char*", "struct": "double"}.get(k)
        if k in ("tags", "ptrs", "structs"):
            inner = {"tags": "tag_t*", "ptrs": "%s**" % record_type(auto, a.type), "structs": "double*"}[k]
            return ["(%s.count_pointer = &%s.count)" % (e, e), "static_cast<%s*>(%s.value)" % (inner, e)]
        if k == "ptr":
            return ["static_cast<%s**>(%s.value)" % (record_type(auto, a.type), e)]
        return ["static_cast<%s*>(%s.value)" % (base, e)]
    count = "ReplayCount(%s)" % e
    return {
        "tag": ["*static_cast<tag_t*>(%s.value)" % e],
        "enum": ["*static_cast<%s*>(%s.value)" % (auto.enums.get(a.type), e)],
        "int": ["*static_cast<int*>(%s.value)" % e],
        "double": ["*static_cast<double*>(%s.value)" % e],
        "logical": ["*static_cast<logical*>(%s.value)" % e],
        "tags": [count, "static_cast<const tag_t*>(%s.value)" % e],
        "ptrs": [count, "static_cast<%s* const*>(%s.value)" % (record_type(auto, a.type), e)],
        "ptr": ["static_cast<%s*>(%s.value)" % (record_type(auto, a.type), e)],
        "doubles": [count, "static_cast<const double*>(%s.value)" % e],
        "structs": [count, "static_cast<const double*>(%s.value)" % e],
        "string": ["static_cast<const char*>(%s.value)" % e],
        "utf8": ["static_cast<const TEXT_s*>(%s.value)" % e],
        "struct": ["static_cast<const double*>(%s.value)" % e],
    }[k]


def unit_namespace(auto):
    """The namespace of a unit's file-local names, unique in a unity batch."""
    return "ja_%s_jam" % auto.unit


def _wrapper(auto, m, src):
    n = Names(auto, m)
    ns = unit_namespace(auto)
    w = ["int %s(%s) {\n  using namespace %s;\n  if (s_once == 0) TypeInitialiser();\n  int code = 0;\n"
         "  try {\n" % (n.wrapper, signature(auto, m), ns)]
    if m.kind in ("get", "set"):
        w.append("    JAM_start_property_call(s_class, %d, \"%s\", &%s);\n" % (
            1 if m.kind == "get" else 2, m.journal_name, n.replay))
    else:
        w.append("    JAM_start_call(s_class, \"%s\", &%s);\n" % (m.journal_name, n.replay))
    if m.attribute is not None:
        w.append("    JAM_set_method_attributes(%d);\n" % m.attribute)
    if m.java is not None:
        w.append("    JAM_set_java_method_attributes(\"%s\", \"%s\");\n" % m.java)
    if m.substitution is not None:
        w.append("    JAM_use_string_substitution_fn(%s);\n" % handle(m.substitution))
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
    # Replay: the recorded values to the journaled wrapper, which records again.
    values = []
    for j, a in enumerate(m.arguments):
        values.extend(_replay_value(auto, a, j))
    self_value = "call.tag" if this_kind(auto, m) == "tag" else "static_cast<%s>(call.object)" % object_type(auto, m)
    w.append("namespace %s {\nvoid %s(Vorn::JAM::Call& call) {\n  if (call.argument_count != %d) {\n"
             "    call.result_code = JAM_ERR_unbalanced_call;\n    return;\n  }\n"
             "  call.result_code = %s(%s);\n}\n}  // namespace %s\n\n" % (
                 ns, n.replay, len(m.arguments), n.wrapper, ", ".join([self_value] + values), ns))
    # The entry point's guard.
    body = "return %s(%s);" % (n.wrapper, arguments(m))
    if m.kind == "dispose":
        body = "return JAM_run_disposer(&DisposeJournalled, object);"
    w.append("extern \"C\" int %s(%s) {\n  using namespace %s;\n  const int depth = Vorn::JAM::OpenDepth();\n"
             "  try {\n    %s\n"
             "  } catch (...) {  // the entry point's guard: what the filter takes answers 65, a claimed code passes\n"
             "    if (JAM_wnt_exception(JAM_FOREIGN_EXCEPTION, nullptr) == 0) throw;\n"
             "    Vorn::JAM::CloseOpenCallsAbove(depth, 65);\n    return 65;\n  }\n}\n\n" % (
                 n.entry, signature(auto, m), ns, body))
    return "".join(w)


def _tables(auto):
    w = []
    for journaled in (True, False):
        cls = "%s_%s" % (auto.c_name, "JournalledImpl" if journaled else "UnjournalledImpl")
        w.append("class %s final : public Vorn::JAM::%s_Interface {\n public:\n"
                 "  unsigned Signature() const override { return 0x%08Xu; }\n" % (cls, auto.c_name, auto.signature))
        for m in auto.methods:
            n = Names(auto, m)
            if m.kind == "dispose" and journaled:
                body = "return JAM_run_disposer(&DisposeJournalled, object);"
            else:
                body = "return %s(%s);" % (n.wrapper if journaled else n.adapter, arguments(m))
            w.append("  int %s(%s) override { %s }\n" % (slot_member(m), signature(auto, m), body))
            if m.kind == "dispose":
                w.append("  DisposeFunction GetDisposeFunction() const override { return &%s; }\n" % (
                    n.wrapper if journaled else n.adapter))
        w.append("};\n%s s_%s;\n\n" % (cls, "journalled" if journaled else "unjournalled"))
    return "".join(w)


def _type_initialiser(auto):
    w = ["void TypeInitialiser() {\n  if (s_once != 0) return;\n  s_once = 1;\n"]
    for key in auto.initialize:
        w.append("  Vorn::JAM::FileInitializer::Initialize(\"%s\");\n" % key)
    for cls in auto.classes:
        if cls != auto.journal_class:
            w.append("  %s = JAM_lookup_or_create_class(\"%s\");\n" % (handle(cls), cls))
    for name, (template, argument) in auto.templates.items():
        w.append("  %s = JAM_lookup_or_create_template_class(\"%s\", \"%s\", \"%s\");\n" % (
            handle(name), name, template, argument))
    for s in auto.structs:
        w.append("  %s = JAM_lookup_struct(\"%s\");\n" % (handle(s), s))
    for e in auto.enums:
        w.append("  %s = JAM_lookup_or_create_enum(\"%s\", 4);\n" % (handle(e), e))
    for name, _, members in auto.own_enums:
        for member, value, _ in members:
            w.append("  JAM_add_enum_member(%s, \"%s\", %d);\n" % (handle(name), member, value))
    w.append("  s_class = JAM_create_class(\"%s\", \"%s\");\n" % (auto.journal_class, auto.base))
    if auto.journal_class in auto.classes:
        w.append("  %s = s_class;\n" % handle(auto.journal_class))
    for i in auto.interfaces:
        w.append("  JAM_add_interface(s_class, \"%s\");\n" % i)
    w.append("  JAM_test_register_print_fn(\"%s\", &TestPrint);\n" % auto.journal_class)
    if auto.find_object:
        w.append("  JAM_declare_find_object_fn(s_class, &%s);\n" % auto.find_object)
    if auto.initialisation:
        w.append("  JAM_register_initialisation_function(\"%s\", &Initialise);\n" % auto.journal_class)
    slots = {m.slot: m for m in auto.methods}
    for kind, prop, slot, flag, _ in auto.accessors:
        w.append("  JAM_declare_%s_property_accessor(s_class, \"%s\", &%s, 0, %d);\n" % (
            kind, prop, Names(auto, slots[slot]).replay, flag))
    for m in auto.methods:
        w.append("  Vorn::JAM::RegisterReplayCallback(\"%s\", &%s);\n" % (replay_signature(auto, m), Names(auto, m).replay))
    w.append("}\n\nvoid Destroy() { JAM_destroy_class(\"%s\", \"%s\"); }\n\n" % (auto.journal_class, auto.base))
    return "".join(w)


REPLAY_KINDS = ("tag", "tags", "ptr", "ptrs", "enum", "int", "double", "doubles", "logical", "string", "utf8",
                "struct", "structs")


def replay_signature(auto, m):
    """The manager's signature of a call (Vorn::JAM::SignatureOf)."""
    kind = {"get": 1, "set": 2}.get(m.kind, 0)
    sig = "%s|%d|%s|%s" % (auto.journal_class, kind, m.journal_name, "T" if this_kind(auto, m) == "tag" else "P")
    for a in m.arguments:
        type_name = a.type or ""
        if a.kind == "enum" or a.kind in ("struct", "structs"):
            type_name = a.type
        sig += "|%d%s:%s:%s" % (("in", "result", "out").index(a.direction), a.kind, type_name, a.name)
    return sig


def _print_block(auto, m, method, self_expr, src, indent, param):
    """A method block of the test print: the adapter called, its error code
    printed when it fails, else its objects, with their details when object
    details are asked for, else by tag (structures not printed); the arrays
    it gives freed."""
    n = Names(auto, m)
    pad = " " * indent
    w = [pad + "{\n", pad + "  JAM_test_print_method_start(\"%s\");\n" % method]
    args = []
    for a in m.arguments:
        t = record_type(auto, a.type) if a.kind in ("ptr", "ptrs") else None
        if a.kind == "ptr":
            w.append(pad + "  %s* %s = nullptr;\n" % (t, a.ident))
            args.append("&%s" % a.ident)
        elif a.kind == "ptrs":
            w.append(pad + "  int %s_count = 0;\n%s  %s** %s = nullptr;\n" % (a.ident, pad, t, a.ident))
            args.extend(["&%s_count" % a.ident, "&%s" % a.ident])
        else:
            w.append(pad + "  int %s_count = 0;\n%s  double* %s = nullptr;\n" % (a.ident, pad, a.ident))
            args.extend(["&%s_count" % a.ident, "&%s" % a.ident])
    w.append(pad + "  int code = 0;\n" + pad + "  try {\n" + pad + "    code = %s(%s);\n" % (
        n.adapter, ", ".join([self_expr] + args)) +
        pad + "  } catch (const std::exception& e) {  // a failure is printed as its code\n" +
        pad + "    code = Vorn::JAM::CatchInPrinter(e, \"%s\", __LINE__);\n" % src + pad + "  }\n")
    w.append(pad + "  if (code != 0) {\n" + pad + "    JAM_test_print_error(\"%s\", code);\n" % method +
             pad + "  } else {\n")
    for a in m.arguments:
        if a.kind == "ptr":
            w.append(pad + "    if (Vorn::JAM::Autotest::m_objectDetails == 1 && %s != nullptr)\n" % a.ident + pad +
                     "      JAM_test_print_param_object_ptr(%s, \"%s\", \"%s\", 0);\n" % (a.ident, param, a.type) +
                     pad + "    else\n" + pad +
                     "      JAM_test_print_param_tag(%s ? OM_ask_object_tag(%s) : 0, \"%s\", 0);\n" % (
                         a.ident, a.ident, a.type))
        elif a.kind == "ptrs":
            w.append(pad + "    if (Vorn::JAM::Autotest::m_objectDetails == 1)\n" + pad +
                     "      JAM_test_print_param_object_ptr_array(reinterpret_cast<void* const*>(%s), %s_count, "
                     "\"%s\", \"%s\", 0, 0);\n" % (a.ident, a.ident, param, a.type) + pad + "    else\n" + pad +
                     "      for (int k = 0; k < %s_count; ++k)\n" % a.ident + pad +
                     "        JAM_test_print_param_tag(%s[k] ? OM_ask_object_tag(%s[k]) : 0, \"%s\", 0);\n" % (
                         a.ident, a.ident, a.type))
    w.append(pad + "  }\n")
    for a in m.arguments:
        if a.kind in ("ptrs", "structs"):
            w.append(pad + "  SM_free(%s);\n" % a.ident)
    w.append(pad + "  JAM_test_print_method_end(\"%s\");\n" % method + pad + "}\n")
    return "".join(w)


def _print_struct(auto, m, method, self_expr, src, indent, param, extra):
    """A structure getter's block: the members by name, with the tolerance
    text when one is given; a failure prints its code."""
    n = Names(auto, m)
    pad = " " * indent
    a = m.arguments[0]
    tolerance = '"%s"' % extra[2] if len(extra) == 3 else "nullptr"
    return (pad + "{\n" + pad + "  JAM_test_print_method_start(\"%s\");\n" % method +
            pad + "  double value[9] = {};\n" + pad + "  int code = 0;\n" + pad + "  try {\n" +
            pad + "    code = %s(%s, value);\n" % (auto.peeks.get(m.slot, n.adapter), self_expr) +
            pad + "  } catch (const std::exception& e) {  // a getter's failure is printed as its code\n" +
            pad + "    code = Vorn::JAM::CatchInPrinter(e, \"%s\", __LINE__);\n" % src + pad + "  }\n" +
            pad + "  if (code != 0)\n" + pad + "    JAM_test_print_error(\"%s\", code);\n" % method +
            pad + "  else\n" + pad + "    JAM_test_print_param_struct(%s, value, \"%s\", %s, 0);\n" % (
                handle(a.type), param, tolerance) +
            pad + "  JAM_test_print_method_end(\"%s\");\n" % method + pad + "}\n")


def _print_tag(auto, slots):
    w = ["void TestPrint(void* address, const char* label, int indent) {\n"
         "  const tag_t tag = *static_cast<tag_t*>(address);\n"
         "  if (label != nullptr) JAM_test_print_tag_start(tag, label, indent);\n"
         "  if (Vorn::JAM::Autotest::APIPrintEnabled(\"%s\")) {\n" % auto.journal_class]
    for kind, method, slot, param, extra, _ in auto.prints:
        if kind == "block":
            w.append(_print_block(auto, slots[slot], method, self_of(auto, slots[slot], "tag", "tag"),
                                  "ja_%s_jam.cpp" % auto.unit, 4, param))
            continue
        if kind == "struct":
            w.append(_print_struct(auto, slots[slot], method, self_of(auto, slots[slot], "tag", "tag"),
                                   "ja_%s_jam.cpp" % auto.unit, 4, param, extra))
            continue
        adapter = auto.peeks.get(slot, Names(auto, slots[slot]).adapter)
        a = slots[slot].arguments[0]
        me = self_of(auto, slots[slot], "t", "tag")
        if kind == "enum":
            w.append("    JAM_test_print_enum_prop(\"%s\", tag, [](tag_t t, int* v) {\n"
                     "      %s e{};\n      const int c = %s(%s, &e);\n      *v = static_cast<int>(e);\n"
                     "      return c;\n    }, \"%s\", %s, \"%s\");\n" % (
                         method, auto.enums[a.type], adapter, me, param, handle(extra[0]), extra[1]))
        elif kind == "object":
            w.append("    JAM_test_print_object_prop(\"%s\", tag, [](tag_t t, tag_t* v) { return %s(%s, v); }, "
                     "\"%s\", \"%s\");\n" % (method, adapter, me, param, extra[0] if extra else a.type))
        elif kind == "double" and extra:
            w.append("    JAM_test_print_double_tol_prop(\"%s\", tag, [](tag_t t, double* v) { return %s(%s, v); }, "
                     "\"%s\", \"%s\");\n" % (method, adapter, me, param, extra[1]))
        else:
            ctype = {"string": "char*", "int": "int", "double": "double", "logical": "logical"}[kind]
            w.append("    JAM_test_print_%s_prop(\"%s\", tag, [](tag_t t, %s* v) { return %s(%s, v); }, \"%s\");\n" % (
                kind, method, ctype, adapter, me, param))
    if auto.subobjects:
        w.append("    if (Vorn::JAM::Autotest::m_subobjectNesting == 1) "
                 "JAM_test_print_subobjects_of_object(address, label, 0);\n")
    if auto.base != "TransientObject":
        w.append("    JAM_test_print_tag_of_class(tag, \"%s\", nullptr, 0);\n" % auto.base.split(".")[-1])
    for i in auto.interfaces:
        w.append("    JAM_test_print_tag_of_class(tag, \"%s\", nullptr, 0);\n" % i)
    w.append("  }\n  JAM_test_print_call_custom_print_fn(address, label, \"%s\");\n"
             "  if (label != nullptr) JAM_test_print_tag_end();\n}\n\n" % auto.journal_class)
    return "".join(w)


def _print_ptr(auto, slots, src):
    w = ["void TestPrint(void* address, const char* label, int indent) {\n"
         "  %s object = *static_cast<%s*>(address);\n"
         "  JAM_test_print_ptr_start(object, \"%s\", label, indent);\n"
         "  if (Vorn::JAM::Autotest::APIPrintEnabled(\"%s\")) {\n" % (
             object_type(auto), object_type(auto), auto.journal_class, auto.journal_class)]
    for kind, method, slot, param, extra, _ in auto.prints:
        if kind == "block":
            w.append(_print_block(auto, slots[slot], method, self_of(auto, slots[slot], "object", "ptr"), src, 4,
                                  param))
            continue
        if kind == "struct":
            w.append(_print_struct(auto, slots[slot], method, self_of(auto, slots[slot], "object", "ptr"), src, 4,
                                   param, extra))
            continue
        adapter = auto.peeks.get(slot, Names(auto, slots[slot]).adapter)
        a = slots[slot].arguments[0]
        ctype = {"int": "int", "double": "double", "logical": "logical", "object": "tag_t", "string": "char*"}.get(kind)
        if kind == "enum":
            ctype = auto.enums[a.type]
        w.append("    {\n      JAM_test_print_method_start(\"%s\");\n      %s value{};\n      int code = 0;\n"
                 "      try {\n        code = %s(%s, &value);\n"
                 "      } catch (const std::exception& e) {  // a getter's failure is printed as its code\n"
                 "        code = Vorn::JAM::CatchInPrinter(e, \"%s\", __LINE__);\n      }\n"
                 "      if (code != 0) {\n        JAM_test_print_error(\"%s\", code);\n" % (
                     method, ctype, adapter, self_of(auto, slots[slot], "object", "ptr"), src, method))
        if kind == "enum":
            w.append("      } else if (const char* m = Vorn::JAM::EnumMemberName(%s, static_cast<int>(value))) {\n"
                     "        JAM_test_print_param_enum((std::string(\"%s.\") + m).c_str(), \"%s\", 0);\n"
                     "      } else {\n"
                     "        JAM_test_print_param_invalid_enum(static_cast<int>(value), \"%s\", 0);\n      }\n" % (
                         handle(a.type), extra[1], param, param))
        elif kind == "object":
            cls = extra[0] if extra else a.type
            w.append("      } else if (Vorn::JAM::Autotest::m_objectDetails == 1 && value != 0) {\n"
                     "        JAM_test_print_param_object(value, \"%s\", \"%s\", 0);\n      } else {\n"
                     "        JAM_test_print_param_tag(value, \"%s\", 0);\n      }\n" % (param, cls, cls))
        elif kind == "string":
            w.append("      } else {\n        JAM_test_print_param_string(value, \"%s\", 0);\n"
                     "        SM_free(value);\n      }\n" % param)
        elif kind == "double" and extra:
            w.append("      } else {\n        JAM_test_print_param_double_tol(value, \"%s\", \"%s\", 0);\n"
                     "      }\n" % (param, extra[1]))
        else:
            w.append("      } else {\n        JAM_test_print_param_%s(value, \"%s\", 0);\n      }\n" % (kind, param))
        w.append("      JAM_test_print_method_end(\"%s\");\n    }\n" % method)
    if auto.subobjects:
        w.append("    if (Vorn::JAM::Autotest::m_subobjectNesting == 1) "
                 "JAM_test_print_subobjects_of_object(address, label, 0);\n")
    if auto.base != "TransientObject":
        w.append("    JAM_test_print_ptr_of_class(object, \"%s\", nullptr, 0);\n" % auto.base.split(".")[-1])
    for i in auto.interfaces:
        w.append("    JAM_test_print_ptr_of_class(object, \"%s\", nullptr, 0);\n" % i)
    w.append("  }\n  JAM_test_print_call_custom_print_fn(address, label, \"%s\");\n"
             "  if (label != nullptr) JAM_test_print_ptr_end();\n}\n\n" % auto.journal_class)
    return "".join(w)


def _initialise(auto):
    w = ["void Initialise(tag_t builder, bool defaults) {\n"]
    if auto.initialisation == "standard":
        w.append("  if (!defaults) defaults = ja_builder_needs_defaults(builder);\n"
                 "  JAM_traverse_builder_objects(s_class, builder, defaults);\n")
    else:  # the defaults alone, when asked for: no question to the builder, no traversal
        w.append("  if (MACH__checking_level > 0) OM_check_tag_class(builder, Vorn::OM::ObjectClassId, \"%s\");\n" %
                 auto.unit)
    if auto.defaults:
        w.append("  if (!defaults) return;\n")
        if any(inch is not None for _, _, inch in auto.defaults):
            w.append("  const bool inches = ja_work_part_in_inches();\n")
        w.append("  Vorn::JAM::JournalPauser pause;\n")
        for path, text, inch in auto.defaults:
            value = '"%s"' % text if inch is None else '(inches ? "%s" : "%s")' % (inch, text)
            w.append("  JAM_set_named_attribute_value(builder, \"%s\", %s);\n" % (path, value))
    w.append("}\n\n")
    return "".join(w)


def emit_unit(auto, source):
    src = "ja_%s_jam.cpp" % auto.unit
    slots = {m.slot: m for m in auto.methods}
    w = [GENERATED % source,
         "// The automation class \"%s\": entry points, journaled wrappers, replay\n"
         "// callbacks, interface tables and the class's declaration to the manager.\n\n" % auto.journal_class,
         "#include <exception>\n#include <string>\n\n#include \"automation/%s_Interface.h\"\n"
         "#include \"automation/ja_support.h\"\n#include \"foundry/memory.h\"\n#include \"scribe/jam.h\"\n"
         "#include \"scribe/jam_print.h\"\n#include \"scribe/property_mapper.h\"\n" % auto.c_name,
         "".join("#include \"%s\"\n" % h for h in auto.headers) +
         ("#include \"foundry/om.h\"\n#include \"foundry/services.h\"\n"
          if (auto.object == "tag" and auto.object_type is not None) or auto.initialisation == "defaults" or
          is_cxx(auto.object_type) else "")
         + "\n",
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
    w.append("// An input array's count from a replay: never below 0.\n"
             "[[maybe_unused]] int ReplayCount(const Vorn::JAM::CallArgument& e) {\n"
             "  const int n = e.count_pointer != nullptr ? *e.count_pointer : e.count;\n"
             "  return n > 0 ? n : 0;\n}\n\n}  // namespace\n\n")
    w.append("namespace %s {\n" % unit_namespace(auto))
    for m in auto.methods:
        # Replay callbacks of every method are declared before the wrappers.
        w.append("static void %s(Vorn::JAM::Call& call);\n" % Names(auto, m).replay)
    w.append("}  // namespace %s\n\n" % unit_namespace(auto))
    for m in auto.methods:
        w.append(_wrapper(auto, m, src))
    w.append("namespace {\n\n")
    if auto.methods:
        w.append(_tables(auto))
    w.append(_print_tag(auto, slots) if auto.object == "tag" else _print_ptr(auto, slots, src))
    if auto.initialisation:
        w.append(_initialise(auto))
    w.append(_type_initialiser(auto))
    w.append("}  // namespace\n\n")
    w.append("extern \"C\" void XJA_%s_force_load(void) {}\n\n" % auto.anchor)
    w.append("namespace {\n\n")
    if auto.creator is not None:
        w.append("const bool s_creator = (JAM_register_creator_method_name(\"%s\", \"%s\"), true);\n" % auto.creator)
    w.append("Vorn::JAM::FileInitializer s_file_initializer(\"%s\", &TypeInitialiser, &Destroy);\n" %
             auto.journal_class)
    if auto.methods:
        w.append("Vorn::JAM::ClassInitializer s_class_initializer(\"%s\", &s_journalled, &s_unjournalled);\n" %
                 auto.journal_class)
    w.append("\n}  // namespace\n")
    # The file-local blocks go into the unit's own namespace, so that units
    # compiled together in one unity batch keep their names apart.
    ns = unit_namespace(auto)
    return "".join(w).replace("namespace {\n", "namespace %s {\nnamespace {\n" % ns).replace(
        "}  // namespace\n", "}  // namespace\n}  // namespace %s\n" % ns)


def emit_export_table(autos, source):
    w = [GENERATED % source, "#pragma once\n// Every automation name the library exports, per class.\n\n",
         "namespace automation_exports {\n\nstruct ExportedClass {\n  const char* journal_class;\n"
         "  const char* anchor;\n  const char* const* entries;\n  int count;\n};\n\n"]
    for i, a in enumerate(autos):
        names = ", ".join('"%s"' % Names(a, m).entry for m in a.methods)
        w.append("inline const char* const kEntries%d[] = {%s};\n" % (i, names or "nullptr"))
    w.append("\ninline const ExportedClass kClasses[] = {\n")
    for i, a in enumerate(autos):
        w.append("    {\"%s\", \"XJA_%s_force_load\", kEntries%d, %d},\n" % (
            a.journal_class, a.anchor, i, len(a.methods)))
    w.append("};\n\n}  // namespace automation_exports\n")
    return "".join(w)
