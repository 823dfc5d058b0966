"""Writes the property owner unit of an automation description: its
properties by name, read through the unjournaled interface and written,
journaled, through the journaled one."""

from gen_automation_emit import GENERATED, is_cxx, object_type, record_type, this_kind


def owner_namespace(auto):
    """The owner's own namespace: the names of owners compiled together in one
    unity batch stay apart."""
    return "ja_%s_owner" % auto.unit


def emit_owner(auto, source):
    if auto.owner is None:
        return None
    if not auto.properties:
        return emit_passing_owner(auto, source)
    slots = {m.slot: m for m in auto.methods}
    cls = auto.owner
    iface = "Vorn::JAM::%s_Interface" % auto.c_name
    src = "ja_%s_owner.cpp" % auto.unit
    def self_arg(m):
        if this_kind(auto, m) == "tag":
            return "OM_ask_object_tag(object)"
        cast = "dynamic_cast" if is_cxx(auto.object_type) else "reinterpret_cast"
        return "%s<%s>(object)" % (cast, object_type(auto, m))
    w = [GENERATED % source,
         "// The property owner of \"%s\": its properties by name, read through the\n"
         "// unjournaled interface and written, journaled, through the journaled one;\n"
         "// other names go to the owner of \"%s\". SetAllProperties leaves a\n"
         "// writable property the list lacks as it was and goes on.\n\n" % (auto.journal_class, auto.base),
         "#include <cstdio>\n#include <memory>\n#include <string>\n\n#include \"automation/%s_Interface.h\"\n"
         "#include \"foundry/errors.h\"\n#include \"foundry/memory.h\"\n#include \"foundry/om.h\"\n"
         "#include \"foundry/property.h\"\n#include \"foundry/services.h\"\n"
         "#include \"scribe/property_mapper.h\"\n" % auto.c_name +
         "".join("#include \"%s\"\n" % h for h in auto.headers) + "\n",
         "namespace Vorn::JAM::%s {\n\nclass %s final : public TaggedObjectPropertyOwner {\n public:\n"
         "  explicit %s(const char* class_name) {\n"
         "    PropertyMapper::RegisterPropertyOwner(class_name, \"%s\", this);\n  }\n"
         "  void GetAllProperties(OM::Object* object, Property::List& list) override;\n"
         "  void SetAllProperties(OM::Object* object, const Property::List& list) override;\n"
         "  std::unique_ptr<Property::Value> GetOneProperty(OM::Object* object, const char* name) override;\n"
         "  void SetOneProperty(OM::Object* object, const char* name, const Property::Value& value) override;\n\n"
         " private:\n  std::unique_ptr<Property::Value> Read(OM::Object* object, int index, %s_Interface* u, "
         "bool peek = false);\n"
         "};\n\n" % (owner_namespace(auto), cls, cls, auto.base, auto.c_name),
         "namespace {\n\nconst char* const kNames[] = {%s};\n\n" % ", ".join(
             '"%s"' % p.name for p in auto.properties)]
    for i, p in enumerate(auto.properties):
        if p.kind == "enum":
            w.append("const Property::EnumMap& Table%d() {\n"
                     "  static const Property::EnumMap table = Property::Enum::CreateEnumMap(\n"
                     "      Property::Enum::CreateStringVector(\"%s\"), {%s});\n  return table;\n}\n\n" % (
                         i, ",".join(p.names), ", ".join(str(v) for v in p.values)))
    w.append("int Find(const char* name) {\n  for (int i = 0; i < %d; ++i)\n"
             "    if (PropertyNameMatches(kNames[i], name)) return i;\n  return -1;\n}\n\n" % len(auto.properties))
    w.append("[[noreturn]] void Raise(int line, int code, const char* text) {\n"
             "  ERROR_raise(\"%s\", line, code, \"%%s\", text);\n}\n\n" % src)
    # The interfaces register once, at load: each is kept after the first
    # lookup that finds it. Writes go through the journaled interface; an
    # owner of read-only properties has none.
    lookups = [("Unjournalled", "GetUnjournalledInterface")]
    if any(p.readonly is None or p.kind == "contents" for p in auto.properties):
        lookups.append(("Journalled", "GetJournalledInterface"))
    for fn, lookup in lookups:
        w.append("%s* %s() {\n  static %s* kept = nullptr;\n"
                 "  if (kept == nullptr) kept = static_cast<%s*>(ClassInitializer::%s(\"%s\"));\n"
                 "  return kept;\n}\n" % (iface, fn, iface, iface, lookup, auto.journal_class))
    w.append("\n}  // namespace\n\n")
    # Read: the value of property index, from the getter when there is an object.
    w.append("std::unique_ptr<Property::Value> %s::Read(OM::Object* object, int index, %s* u, bool peek) {\n"
             "  switch (index) {\n" % (cls, iface))
    for i, p in enumerate(auto.properties):
        w.append("    case %d: {\n" % i)
        getter = slots.get(p.get_slot)
        call = "u->%s(%s, &v)" % (getter.suffix, self_arg(getter)) if getter else None
        if getter is not None and getter.slot in auto.peeks:  # the whole list leaves the object as it is
            call = "peek ? %s(%s, &v) : %s" % (auto.peeks[getter.slot], self_arg(getter), call)
        if p.kind == "records":
            w.append("      return std::make_unique<Property::Integer>();\n    }\n")
            continue
        if p.kind == "contents":
            # One tag value a record, in list order; the getter's array is the caller's.
            t = record_type(auto, getter.arguments[0].type)
            w.append("      auto items = std::make_unique<Property::List>();\n      if (object != nullptr) {\n"
                     "        int count = 0;\n        %s** array = nullptr;\n"
                     "        const int code = u->%s(%s, &count, &array);\n"
                     "        if (code != 0) Raise(__LINE__, code, \"prop err\");\n"
                     "        for (int k = 0; k < count; ++k) {\n"
                     "          auto e = std::make_unique<Property::Tag>();\n"
                     "          e->SetTag(array[k] != nullptr ? OM_ask_object_tag(array[k]) : 0);\n"
                     "          char name[16];\n          std::snprintf(name, sizeof name, \"%%d\", k);\n"
                     "          items->SetValue(name, std::move(e));\n        }\n"
                     "        SM_free(array);\n      }\n"
                     "      auto out = std::make_unique<Property::Array>();\n      out->SetValue(std::move(items));\n"
                     "      return out;\n    }\n" % (t, getter.suffix, self_arg(getter)))
            continue
        vtype = {"logical": "logical", "int": "int", "double": "double", "string": "char*", "tag": "tag_t",
                 "subobject": "void*"}.get(p.kind)
        if p.kind == "enum":
            vtype = auto.enums[getter.arguments[0].type]
        if p.kind == "subobject":
            vtype = "%s*" % record_type(auto, getter.arguments[0].type)
            if getter.arguments[0].kind == "tag":  # the object of the tag the getter gives
                vtype = "tag_t"
        w.append("      %s v{};\n      if (object != nullptr) {\n        const int code = %s;\n"
                 "        if (code != 0) Raise(__LINE__, code, \"prop err\");\n      }\n" % (vtype, call))
        make = {
            "logical": "auto out = std::make_unique<Property::Logical>();\n      out->SetValue(v);\n",
            "int": "auto out = std::make_unique<Property::Integer>();\n      out->SetValue(v);\n",
            "double": "auto out = std::make_unique<Property::Double>();\n      out->SetValue(v);\n",
            "string": "auto out = std::make_unique<Property::String>();\n      out->SetValue(v);\n"
                      "      SM_free(v);\n",
            "tag": "auto out = std::make_unique<Property::Tag>();\n      out->SetTag(v);\n",
            "enum": "auto out = std::make_unique<Property::Enum>(&Table%d());\n"
                    "      out->SetValue(static_cast<int>(v));\n" % i,
            "subobject": "auto out = std::make_unique<Property::Subobject>();\n"
                         "      out->SetClassName(\"%s\");\n      out->SetSubobject(%s);\n" % (
                             p.subobject_class or "", "v" if vtype != "tag_t" else
                             "v != 0 ? (MACH__checking_level > 0 ? OM_check_tag_class(v, OM::ObjectClassId, "
                             "\"%s\") : (void)0, TAG_ask_pointer_of_tag(v)) : nullptr" % auto.unit),
        }[p.kind]
        w.append("      %s      return out;\n    }\n" % make)
    w.append("    default:\n      return nullptr;\n  }\n}\n\n")
    w.append("std::unique_ptr<Property::Value> %s::GetOneProperty(OM::Object* object, const char* name) {\n"
             "  if (object == nullptr) Raise(__LINE__, 68, \"null ptr\");\n  const int index = Find(name);\n"
             "  if (index < 0) return PropertyMapper::GetSuperclassOwner(this)->GetOneProperty(object, name);\n"
             "  return Read(object, index, Unjournalled());\n}\n\n" % cls)
    w.append("void %s::GetAllProperties(OM::Object* object, Property::List& list) {\n"
             "  %s* u = Unjournalled();\n"
             "  for (int i = 0; i < %d; ++i) list.SetValue(kNames[i], Read(object, i, u, true));\n"
             "  PropertyMapper::GetSuperclassOwner(this)->GetAllProperties(object, list);\n}\n\n" % (
                 cls, iface, len(auto.properties)))
    w.append("void %s::SetAllProperties(OM::Object* object, const Property::List& list) {\n" % cls)
    for p in auto.properties:
        if p.readonly is None:
            w.append("  if (const Property::Value* v = list.GetProperty(\"%s\")) SetOneProperty(object, \"%s\", *v);\n"
                     % (p.name, p.name))
    w.append("  PropertyMapper::GetSuperclassOwner(this)->SetAllProperties(object, list);\n}\n\n")
    w.append("void %s::SetOneProperty(OM::Object* object, const char* name, const Property::Value& value) {\n"
             "  const int index = Find(name);\n  int code = 0;\n  switch (index) {\n" % cls)
    for i, p in enumerate(auto.properties):
        if p.readonly == "ignored":
            w.append("    case %d:\n      return;\n" % i)
        elif p.kind == "contents":
            # The tags to their records, handed to one journaled call; the array freed however it ends.
            setter = slots[p.set_slot]
            t = record_type(auto, setter.arguments[0].type)
            w.append("    case %d: {\n      if (value.GetKind() != Property::Kind::Array) "
                     "Raise(__LINE__, 3520001, \"prop err\");\n"
                     "      const Property::List* items = static_cast<const Property::Array&>(value).GetList();\n"
                     "      const int count = items != nullptr ? items->Count() : 0;\n"
                     "      auto** array = static_cast<%s**>(SM_alloc(sizeof(%s*) * (count > 0 ? count : 1)));\n"
                     "      try {\n        for (int k = 0; k < count; ++k) {\n"
                     "          const Property::Value* e = items->ValueAt(k);\n"
                     "          if (e == nullptr || e->GetKind() != Property::Kind::Tag) "
                     "Raise(__LINE__, 3520001, \"prop err\");\n"
                     "          array[k] = %s(TAG_ask_pointer_of_tag(static_cast<const Property::Tag*>(e)->GetTag()));\n"
                     "        }\n        code = Journalled()->%s(%s, count, array);\n"
                     "      } catch (...) {\n        SM_free(array);\n        throw;\n      }\n"
                     "      SM_free(array);\n      break;\n    }\n" % (
                         i, t, t, "dynamic_cast<%s*>" % t if is_cxx(t) else "reinterpret_cast<%s*>" % t,
                         setter.suffix, self_arg(setter)))
        elif p.readonly is None:
            setter = slots[p.set_slot]
            a = setter.arguments[0]
            read = {
                "logical": "static_cast<const Property::Logical&>(value).GetLogical()",
                "int": "static_cast<const Property::Integer&>(value).GetInteger()",
                "double": "static_cast<const Property::Double&>(value).GetDouble()",
                "string": "static_cast<const Property::String&>(value).GetString()",
                "tag": "static_cast<const Property::Tag&>(value).GetTag()",
                "enum": "static_cast<%s>(static_cast<const Property::Enum&>(value).GetEnum())" % (
                    auto.enums.get(a.type, "int")),
            }[p.kind]
            kind = {"logical": "Logical", "int": "Integer", "double": "Double", "string": "String", "tag": "Tag",
                    "enum": "Enum"}[p.kind]
            w.append("    case %d:\n      if (value.GetKind() != Property::Kind::%s) "
                     "Raise(__LINE__, 3520001, \"prop err\");\n"
                     "      code = Journalled()->%s(%s, %s);\n      break;\n" % (
                         i, kind, setter.suffix, self_arg(setter), read))
    w.append("    default:\n      PropertyMapper::GetSuperclassOwner(this)->SetOneProperty(object, name, value);\n"
             "      return;\n  }\n  if (code != 0) Raise(__LINE__, code, \"prop err\");\n}\n\n")
    w.append("namespace {\n%s s_owner(\"%s\");\n}  // namespace\n\n}  // namespace Vorn::JAM::%s\n" % (
        cls, auto.journal_class, owner_namespace(auto)))
    return "".join(w)


def emit_passing_owner(auto, source):
    """An owner without properties of its own: every name goes to the base's."""
    cls = auto.owner
    calls = [("void", "GetAllProperties", "OM::Object* object, Property::List& list", "object, list"),
             ("void", "SetAllProperties", "OM::Object* object, const Property::List& list", "object, list"),
             ("std::unique_ptr<Property::Value>", "GetOneProperty", "OM::Object* object, const char* name",
              "object, name"),
             ("void", "SetOneProperty", "OM::Object* object, const char* name, const Property::Value& value",
              "object, name, value")]
    w = [GENERATED % source,
         "// The property owner of \"%s\": no properties of its own; every name\n"
         "// goes to the owner of \"%s\".\n\n" % (auto.journal_class, auto.base),
         "#include <memory>\n\n#include \"foundry/om.h\"\n#include \"foundry/property.h\"\n#include \"scribe/jam.h\"\n"
         "#include \"scribe/property_mapper.h\"\n\n",
         "namespace Vorn::JAM::%s {\n\nclass %s final : public TaggedObjectPropertyOwner {\n public:\n"
         "  explicit %s(const char* class_name) {\n"
         "    PropertyMapper::RegisterPropertyOwner(class_name, \"%s\", this);\n  }\n" % (
             owner_namespace(auto), cls, cls, auto.base)]
    for result, name, params, args in calls:
        ret = "return " if result != "void" else ""
        w.append("  %s %s(%s) override {\n    %sPropertyMapper::GetSuperclassOwner(this)->%s(%s);\n  }\n" % (
            result, name, params, ret, name, args))
    w.append("};\n\nnamespace {\n%s s_owner(\"%s\");\n}  // namespace\n\n}  // namespace Vorn::JAM::%s\n" % (
        cls, auto.journal_class, owner_namespace(auto)))
    return "".join(w)
