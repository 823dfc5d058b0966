#!/usr/bin/env python3
"""Turns the class descriptions (drv/*.drv) into C++ units.

Usage:
  brenfold_gen.py --out DIR FILE.drv...          write the generated files
  brenfold_gen.py --out DIR --list FILE.drv...   print the files it would write
  brenfold_gen.py --check FILE.drv...            only check the descriptions

The description format and the rules checked are in docs/class-descriptions.md.
A description that breaks a rule gives "file:line: error: ..." on stderr and
exit status 1; nothing is written then.
"""

import argparse
import math
import os
import re
import sys

TRANSIENT_BASE = 0x80000000
OPTIONAL_HOLDER = "om_opt_att_values"
OPTIONAL_HOLDER_BASE = 0xC0000000

KINDS = {
    "persistent-tagged": 0x0,
    "persistent-sub-object": 0x200,
    "abstract-sub-object": 0x201,
    "transient": 0x1000,
    "abstract-transient": 0x1001,
    "transient-sub-object": 0x1200,
}
CLASS_ABSTRACT = 0x1
CLASS_TRANSIENT = 0x1000

# type word -> (type code, C++ type of a member, member group)
# Groups give the member order the object manager expects: doubles,
# pointers (including the storage of variable arrays, strings and texts),
# 32-bit values, shorts, bytes, logicals.
TYPES = {
    "logical": (0, "logical", 5),
    "short": (2, "short", 3),
    "int": (3, "int", 2),
    "pointer": (4, "Vorn::OM::Object*", 1),
    "double": (6, "double", 0),
    "byte": (7, "unsigned char", 4),
    "tag": (9, "tag_t", 2),
    "string": (13, None, 1),
    "raw-pointer": (15, "void*", 1),
    "text": (16, None, 1),
    "kernel-tag": (17, "tag_t", 2),
}
GROUP_POINTER = 1
GROUP_OPTIONAL = 6

ATTR_FLAGS = {
    "transient": 0x1,
    "variable": 0x200,
    "two-way": 0x4000,
    "optional": 0x8000,
    "owned": 0x10000,
    "text": 0x10000000,
}
REF_BITS = 0x20000 | 0x200000 | 0x400000 | 0x800000 | 0x1000000 | 0x2000000 | 0x4000000 | 0x8000000

VALUE_DEFAULT, VALUE_MIN, VALUE_MAX = 1, 2, 4
COUNT_VARIABLE = 0xFFFF

# Wrapped virtual operations: parameters, arguments, order, hook, and where
# the operation comes from ("om": every object-manager object; "parms": the
# feature parameter base; "introduced": an own class that declares it).
OPERATIONS = {
    "get_navigator_substructure": ("Vorn::OM::Object* navigator", "navigator", "base", "om"),
    "fixup_xfered_object": ("Vorn::OM::MethodicObject* source, Vorn::OM::OM_xfer_data_s* data", "source, data",
                            "base", "om"),
    "init_xfered_object": ("Vorn::OM::MethodicObject* source, Vorn::OM::OM_xfer_data_s* data", "source, data",
                           "base", "om"),
    "check_validity": ("Vorn::OM::OM_check_control_s* control", "control", "base", "om"),
    "traverse_on_xfer": ("Vorn::OM::MethodicObject* owner, Vorn::OM::AttributeId attribute, "
                         "Vorn::OM::MethodicObject* target, Vorn::OM::TRAV_data_s* traversal, "
                         "Vorn::OM::OM_xfer_data_s* data, logical* follow",
                         "owner, attribute, target, traversal, data, follow", "base", "om"),
    "on_reference_deleted": ("Vorn::OM::MethodicObject* owner, const Vorn::OM::AttributeId& attribute, "
                             "Vorn::OM::MethodicObject* deleted, Vorn::OM::OM_deleted_ref_action_t* action",
                             "owner, attribute, deleted, action", "base", "om"),
    "notify_on_update": ("Vorn::OM::MethodicObject* owner, Vorn::OM::AttributeId attribute, "
                         "Vorn::OM::MethodicObject* changed, Vorn::OM::ChangedFlags flags, logical* result",
                         "owner, attribute, changed, flags, result", "base", "om"),
    "allow_delete": ("Vorn::OM::MethodicObject* owner, Vorn::OM::AttributeId attribute, "
                     "Vorn::OM::MethodicObject* object, logical* allowed",
                     "owner, attribute, object, allowed", "base", "om"),
    "ask_more_dependents": ("Vorn::OM::ChangedFlags flags, Vorn::OM::DependentFunction function, void* data",
                            "flags, function, data", "base", "om"),
    "cascade_post_load": ("", "", "base", "om"),
    "cascade_destroy": ("", "", "hook", "om"),
    "cascade_disconnect": ("", "", "hook", "om"),
    "convert_parms": ("Vorn::FEATURE_PARMS* from, Vorn::FEATURE_RECORD* fromRecord, Vorn::FEATURE_RECORD* toRecord",
                      "from, fromRecord, toRecord", "hook", "parms"),
    "prepare_for_xfer": ("Vorn::OM::TRAV_data_s* traversal, Vorn::OM::OM_xfer_data_s* data, "
                         "Vorn::OM::TRAV_result_e* result", "traversal, data, result", "hook", "om"),
    "invalidate": ("", "", "hook", "introduced"),
    "InvalidatePostUndo": ("", "", "hook", "introduced"),
    "CreateSurfaceLine": ("std::vector<tag_t>& curves", "curves", "hook", "introduced"),
}
HOOK_NAMES = {
    "cascade_destroy": "implement_destroy",
    "cascade_post_load": "implement_post_load",
    "cascade_disconnect": "implement_disconnect",
    "InvalidatePostUndo": "ImplementInvalidatePostUndo",
    "CreateSurfaceLine": "ImplementCreateSurfaceLine",
}
HOOKS = {HOOK_NAMES.get(op, "implement_" + op): op for op in OPERATIONS}
FORWARDERS = {"cascade_destroy": "destroy", "cascade_post_load": "post_load", "cascade_disconnect": "disconnect"}

# Bases outside the library: header declaring them and the operations they offer.
OUTSIDE_BASES = {
    "Vorn::OM::MethodicObject": ("foundry/om.h", {"om"}),
    "Vorn::OM::SubObject": ("foundry/om.h", {"om"}),
    "Vorn::OM::TaggedObject": ("foundry/om.h", {"om"}),
    "Vorn::FEATURE_PARMS": ("featurebase/feature_parms.h", {"om", "parms"}),
    "Vorn::JAX_BASE_BUILDER": ("featurebase/builders.h", {"om"}),
    "Vorn::JAX_BUILDER": ("featurebase/builders.h", {"om"}),
    "Vorn::JAX_FEAT_BUILDER": ("featurebase/builders.h", {"om"}),
    "Vorn::CM_object": ("featurebase/cm_object.h", {"om"}),
    "Vorn::FEATURES_SERVICES": ("featurebase/features_services.h", {"om"}),
    "Vorn::COMP_path_evaluator": ("shapeutil/path_evaluator.h", {"om"}),
}

# Callbacks a class constructor registers, in the words of the descriptions.
CLASS_CONSTRUCTOR_ITEMS = ("edit-dialog", "inquire", "highlight", "can-be-inquired")

# Types the support headers declare already; no forward declaration needed.
DECLARED_TYPES = re.compile(r"^Vorn::(OM|Math)::|^Vorn::(FEATURE_RECORD|CM_part|CMCP_closure|EXP_expression|"
                            r"SC_collector|OM_tag_map|FEATURE_PARMS|JAX_BASE_BUILDER|JAX_BUILDER|JAX_FEAT_BUILDER)$")
BUILTIN_TYPE_WORDS = {"int", "double", "unsigned", "bool", "char", "short", "long", "float", "void", "const",
                      "signed", "logical", "tag_t", "size_t"}


class DescriptionError(Exception):
    pass


class Errors:
    def __init__(self):
        self.messages = []

    def add(self, where, message):
        self.messages.append("%s:%d: error: %s" % (where[0], where[1], message))


# ----------------------------------------------------------------------------
# Model


class Attribute:
    def __init__(self, name, where):
        self.name = name
        self.where = where
        self.number = None          # int, or None when transient and auto
        self.transient_number = None  # explicit transient:N, or "auto"
        self.type_word = None
        self.fixed = 0              # n of [n]
        self.variable = False       # []
        self.second_extent = 0      # k of [][k]
        self.flags = []
        self.ref_bits = 0
        self.values = {}            # default/min/max -> text
        self.refs = []
        self.units = None           # list of (code, second, nested)
        self.member = True          # False for optional attributes

    @property
    def code(self):
        return TYPES[self.type_word][0]

    @property
    def is_variable(self):
        return self.variable or self.type_word in ("string", "text")

    @property
    def group(self):
        if not self.member:
            return GROUP_OPTIONAL
        if self.is_variable:
            return GROUP_POINTER
        return TYPES[self.type_word][2]

    @property
    def count(self):
        if self.second_extent:
            return 2
        if self.variable:
            return COUNT_VARIABLE
        return self.fixed

    @property
    def flag_bits(self):
        bits = 0
        for f in self.flags:
            bits |= ATTR_FLAGS[f]
        return bits | self.ref_bits

    def member_type(self):
        if self.is_variable:
            if self.type_word == "pointer" and not self.second_extent:
                return "Vorn::OM::PointerVla*"
            if self.type_word == "tag" and not self.second_extent:
                return "Vorn::OM::TagVla*"
            return "Vorn::OM::ValueVla*"
        return TYPES[self.type_word][1]

    def is_triples(self):
        return self.type_word == "double" and self.second_extent == 3

    def is_point(self):
        return self.type_word == "double" and self.fixed == 3 and not self.variable


class Accessor:
    def __init__(self, name, attr_name, where, access="public", vector=False):
        self.name = name
        self.attr_name = attr_name
        self.where = where
        self.access = access
        self.vector = vector      # points given as Vorn::Math::Vector3
        self.kind = None
        self.attr = None
        self.owner = None  # class that declares the attribute


class Factory:
    def __init__(self, name, params, where, init=None):
        self.name = name
        self.params = params   # list of (type text, name)
        self.where = where
        self.explicit_init = init  # an init method named outright, declared by a base

    @property
    def init_name(self):
        if self.explicit_init:
            return self.explicit_init
        if self.name[:1].isupper():
            return "Init" + self.name
        return "init_" + self.name

    def param_list(self):
        return ", ".join("%s %s" % (t, n) for t, n in self.params)

    def arg_list(self):
        return ", ".join(n for _, n in self.params)


class Klass:
    def __init__(self, name, where, schema):
        self.name = name
        self.where = where
        self.schema = schema
        self.parts = name.split("::")
        self.number = None
        self.transient_number = None   # explicit N, "auto", or None when persistent
        self.kind = None
        self.base = None
        self.former = None
        self.version = None
        self.hooks = []
        self.introduces = []
        self.class_constructor = []
        self.accessors = []
        self.factories = []
        self.attributes = []           # member order
        self.export_class_id_only = False
        self.register_last = False
        self.closed = False
        self.where_of = {}

    @property
    def short(self):
        return self.parts[-1]

    @property
    def namespaces(self):
        return self.parts[:-1]

    @property
    def flags(self):
        return KINDS[self.kind]

    @property
    def abstract(self):
        return bool(self.flags & CLASS_ABSTRACT)

    @property
    def class_id(self):
        return "::".join(self.namespaces + [self.short + "ClassId"])

    @property
    def header(self):
        return "vorn/" + "/".join(self.parts[1:]) + ".h"

    def table_order(self):
        return self.attributes


class Schema:
    def __init__(self, name, where):
        self.name = name
        self.where = where
        self.short = None
        self.version = None
        self.classes = []
        self.files = []

    @property
    def unit(self):
        return "schema_" + "_".join(self.name.split("::")[1:]) + ".cpp"


# ----------------------------------------------------------------------------
# Parsing

NAME_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
CLASS_NAME_RE = re.compile(r"^Vorn(::[A-Za-z_][A-Za-z0-9_]*)+$")
TYPE_RE = re.compile(r"^([a-z-]+)(\[(\d*)\])?(\[(\d+)\])?$")


def parse_int(text):
    try:
        return int(text, 0)
    except ValueError:
        raise DescriptionError("not a number: %r" % text)


def parse_units(text):
    """Unit entries separated by commas. An entry is code[/second], followed
    by its nested entries in braces, {a,b}, or by one nested entry after a
    colon: 2185{0/2:2184} is 2185 holding 0 (second value 2) holding 2184."""
    pos = 0
    number = re.compile(r"(-?\d+)(?:/(-?\d+))?")

    def fail():
        raise DescriptionError("bad units %r" % text)

    def entry():
        nonlocal pos
        m = number.match(text, pos)
        if not m:
            fail()
        pos = m.end()
        nested = []
        if text.startswith("{", pos):
            pos += 1
            nested = entry_list()
            if not text.startswith("}", pos):
                fail()
            pos += 1
        elif text.startswith(":", pos):
            pos += 1
            nested = [entry()]
        return (int(m.group(1)), int(m.group(2) or 0), nested)

    def entry_list():
        nonlocal pos
        out = [entry()]
        while text.startswith(",", pos):
            pos += 1
            out.append(entry())
        return out

    result = entry_list()
    if pos != len(text):
        fail()
    return result


def split_params(text):
    params, depth, cur = [], 0, ""
    for ch in text:
        if ch in "<(":
            depth += 1
        elif ch in ">)":
            depth -= 1
        if ch == "," and depth == 0:
            params.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        params.append(cur.strip())
    return params


def parse_factory(text):
    init = None
    m = re.match(r"^(.*\))\s*init=([A-Za-z_][A-Za-z0-9_]*)$", text)
    if m:
        text, init = m.group(1), m.group(2)
    m = re.match(r"^([A-Za-z_][A-Za-z0-9_]*)\s*\((.*)\)\s*$", text)
    if not m:
        raise DescriptionError("factory needs the form name(type name, ...): %r" % text)
    params = []
    for p in split_params(m.group(2)):
        pm = re.match(r"^(.*?)([A-Za-z_][A-Za-z0-9_]*)$", p)
        if not pm or not pm.group(1).strip() or pm.group(2) in BUILTIN_TYPE_WORDS:
            raise DescriptionError("factory parameter needs a type and a name: %r" % p)
        params.append((pm.group(1).strip(), pm.group(2)))
    return m.group(1), params, init


def parse_attribute(words, where):
    a = Attribute(words[0], where)
    if not NAME_RE.match(a.name):
        raise DescriptionError("bad attribute name %r" % a.name)
    seen = set()
    for w in words[1:]:
        if "=" not in w:
            raise DescriptionError("attribute setting needs key=value: %r" % w)
        key, value = w.split("=", 1)
        if key in seen:
            raise DescriptionError("attribute %s: %s given twice" % (a.name, key))
        seen.add(key)
        if key == "number":
            if value == "transient":
                a.transient_number = "auto"
            elif value.startswith("transient:"):
                a.transient_number = parse_int(value[len("transient:"):])
                if a.transient_number < 0:
                    raise DescriptionError("negative transient number")
            else:
                a.number = parse_int(value)
                if not 0 < a.number <= 0xFFFFFFFF:
                    raise DescriptionError("attribute number out of range: %s" % value)
        elif key == "type":
            m = TYPE_RE.match(value)
            if not m or m.group(1) not in TYPES:
                raise DescriptionError("unknown type %r" % value)
            a.type_word = m.group(1)
            if m.group(2) is not None:
                if m.group(3):
                    a.fixed = int(m.group(3))
                    if a.fixed < 1 or a.fixed >= COUNT_VARIABLE:
                        raise DescriptionError("bad array extent in %r" % value)
                else:
                    a.variable = True
            if m.group(4) is not None:
                if not a.variable:
                    raise DescriptionError("only the first extent of a two-dimensional array may vary: %r" % value)
                a.second_extent = int(m.group(5))
                if a.second_extent < 1:
                    raise DescriptionError("bad array extent in %r" % value)
        elif key == "flags":
            for f in value.split(","):
                if f not in ATTR_FLAGS:
                    raise DescriptionError("unknown attribute flag %r" % f)
                if f in a.flags:
                    raise DescriptionError("flag %s given twice" % f)
                a.flags.append(f)
        elif key == "ref":
            a.ref_bits = parse_int(value)
        elif key in ("default", "min", "max"):
            a.values[key] = value
        elif key == "refs":
            a.refs = value.split(",")
            for r in a.refs:
                if not CLASS_NAME_RE.match(r):
                    raise DescriptionError("bad referenced class name %r" % r)
        elif key == "units":
            a.units = parse_units(value)
        else:
            raise DescriptionError("unknown attribute setting %r" % key)
    if a.type_word is None:
        raise DescriptionError("attribute %s has no type" % a.name)
    if a.number is None and a.transient_number is None:
        raise DescriptionError("attribute %s has no number" % a.name)
    a.member = "optional" not in a.flags
    return a


def parse_files(paths, errors):
    schemas = {}
    order = []
    # Files are read in the byte order of their names, so a schema split over
    # files numbers its classes the same way whatever order the build lists.
    for path in sorted(paths, key=lambda p: os.path.basename(p).encode()):
        try:
            with open(path, encoding="utf-8") as f:
                lines = f.read().split("\n")
        except OSError as e:
            errors.add((path, 0), "cannot read: %s" % e.strerror)
            continue
        schema = None
        klass = None
        for number, raw in enumerate(lines, 1):
            where = (path, number)
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            key, rest = words[0], words[1:]
            try:
                if key == "schema":
                    if klass is not None:
                        raise DescriptionError("class %s has no end" % klass.name)
                    if len(rest) != 1 or not CLASS_NAME_RE.match(rest[0]):
                        raise DescriptionError("schema needs one name Vorn::...")
                    schema = schemas.get(rest[0])
                    if schema is None:
                        schema = Schema(rest[0], where)
                        schemas[rest[0]] = schema
                        order.append(schema)
                    schema.files.append(path)
                    schema.opened = where
                    schema.pending_short = None
                    schema.pending_version = None
                elif key in ("short", "version") and klass is None:
                    if schema is None:
                        raise DescriptionError("%s outside a schema" % key)
                    if len(rest) != 1:
                        raise DescriptionError("%s needs one value" % key)
                    if key == "short":
                        if not NAME_RE.match(rest[0]):
                            raise DescriptionError("bad short schema name %r" % rest[0])
                        if schema.short is not None and schema.short != rest[0]:
                            raise DescriptionError("schema %s has short name %s elsewhere" % (schema.name,
                                                                                              schema.short))
                        schema.short = rest[0]
                    else:
                        v = parse_version(rest[0])
                        if schema.version is not None and schema.version != v:
                            raise DescriptionError("schema %s has version %d elsewhere, not %d"
                                                   % (schema.name, schema.version, v))
                        schema.version = v
                elif key == "class":
                    if schema is None:
                        raise DescriptionError("class outside a schema")
                    if klass is not None:
                        raise DescriptionError("class %s has no end" % klass.name)
                    if len(rest) != 1 or not CLASS_NAME_RE.match(rest[0]):
                        raise DescriptionError("class needs one name Vorn::...")
                    klass = Klass(rest[0], where, schema)
                    schema.classes.append(klass)
                elif key == "end":
                    if klass is None:
                        raise DescriptionError("end without class")
                    klass.closed = True
                    klass = None
                elif klass is None:
                    raise DescriptionError("%s outside a class" % key)
                else:
                    parse_class_line(klass, key, rest, line, where)
            except DescriptionError as e:
                errors.add(where, str(e))
        if klass is not None:
            errors.add(klass.where, "class %s has no end" % klass.name)
    return order


def parse_version(text):
    if not re.match(r"^\d+$", text):
        raise DescriptionError("version must be an unsigned number: %r" % text)
    v = int(text)
    if v > 0xFFFFFFFF:
        raise DescriptionError("version out of range: %s" % text)
    return v


def parse_class_line(klass, key, rest, line, where):
    single = ("number", "kind", "base", "former", "version")
    if key in single:
        if key in klass.where_of:
            raise DescriptionError("%s given twice for %s" % (key, klass.name))
        klass.where_of[key] = where
    if key == "number":
        if rest == ["transient"]:
            klass.transient_number = "auto"
        elif len(rest) == 2 and rest[0] == "transient":
            klass.transient_number = parse_int(rest[1])
            if klass.transient_number < 0:
                raise DescriptionError("negative transient number")
        elif len(rest) == 1:
            klass.number = parse_int(rest[0])
            if not 0 <= klass.number <= 0xFFFFFFFF:
                raise DescriptionError("class number out of range")
        else:
            raise DescriptionError("number needs N or transient [N]")
    elif key == "kind":
        if len(rest) != 1 or rest[0] not in KINDS:
            raise DescriptionError("kind must be one of %s" % ", ".join(KINDS))
        klass.kind = rest[0]
    elif key == "base":
        if len(rest) != 1 or not CLASS_NAME_RE.match(rest[0]):
            raise DescriptionError("base needs one class name")
        klass.base = rest[0]
    elif key == "former":
        if len(rest) != 1 or not NAME_RE.match(rest[0]):
            raise DescriptionError("former needs one plain name")
        klass.former = rest[0]
    elif key == "version":
        if len(rest) != 1:
            raise DescriptionError("version needs one value")
        klass.version = parse_version(rest[0])
    elif key == "hooks":
        for h in rest:
            if h not in HOOKS:
                raise DescriptionError("unknown hook %r" % h)
            if h in klass.hooks:
                raise DescriptionError("hook %s given twice" % h)
            klass.hooks.append(h)
    elif key == "introduces":
        for op in rest:
            if op not in OPERATIONS or OPERATIONS[op][3] != "introduced":
                raise DescriptionError("%r is not an operation a class can introduce" % op)
            klass.introduces.append(op)
    elif key == "class-constructor":
        for item in rest:
            if item not in CLASS_CONSTRUCTOR_ITEMS:
                raise DescriptionError("class-constructor items are %s, not %r"
                                       % (", ".join(CLASS_CONSTRUCTOR_ITEMS), item))
            if item in klass.class_constructor:
                raise DescriptionError("class-constructor item %s given twice" % item)
            klass.class_constructor.append(item)
    elif key == "accessors":
        access = "public"
        if rest and rest[0] in ("protected", "private"):
            access, rest = rest[0], rest[1:]
        for item in rest:
            name, _, target = item.partition("=")
            attr, _, option = target.partition(":")
            if not NAME_RE.match(name) or not (name.startswith("Set") or name.startswith("Get")):
                raise DescriptionError("accessor names start with Set or Get: %r" % item)
            if (target and not NAME_RE.match(attr)) or option not in ("", "vector"):
                raise DescriptionError("accessor target is =attribute or =attribute:vector: %r" % item)
            klass.accessors.append(Accessor(name, attr or None, where, access, option == "vector"))
    elif key == "factory":
        name, params, init = parse_factory(line[len("factory"):].strip())
        klass.factories.append(Factory(name, params, where, init))
    elif key == "export":
        if rest != ["class-id"]:
            raise DescriptionError("export takes only class-id")
        klass.export_class_id_only = True
    elif key == "register":
        if rest != ["last"]:
            raise DescriptionError("register takes only last")
        klass.register_last = True
    elif key == "attr":
        if not rest:
            raise DescriptionError("attr needs a name")
        klass.attributes.append(parse_attribute(rest, where))
    else:
        raise DescriptionError("unknown keyword %r" % key)


# ----------------------------------------------------------------------------
# Checks


def lower_first(s):
    return s[:1].lower() + s[1:]


def check(schemas, errors):
    classes = {}
    for s in schemas:
        for c in s.classes:
            if c.name in classes:
                errors.add(c.where, "class %s described twice (first at %s:%d)"
                           % (c.name, classes[c.name].where[0], classes[c.name].where[1]))
                continue
            classes[c.name] = c
    for s in schemas:
        check_schema(s, errors)
    for s in schemas:
        for c in s.classes:
            check_class(c, classes, errors)
    return classes


def check_schema(s, errors):
    if s.version is None:
        errors.add(s.where, "schema %s has no version" % s.name)
    nested = len(s.name.split("::")) > 2
    if s.short is not None and nested:
        errors.add(s.where, "schema %s is nested and takes no short name" % s.name)
    if s.short is None and not nested:
        errors.add(s.where, "schema %s needs its short name" % s.name)
    if s.short is not None and s.short != s.name.split("::")[-1]:
        errors.add(s.where, "short name %s does not match schema %s" % (s.short, s.name))

    # Class numbers and persistent attribute numbers share one number space.
    numbers = {}

    def claim(number, what, where):
        if number in numbers:
            errors.add(where, "number %d of %s is already taken by %s" % (number, what, numbers[number]))
        else:
            numbers[number] = what

    for c in s.classes:
        if c.version is not None and s.version is not None and c.version != s.version:
            errors.add(c.where_of["version"], "class %s has version %d but schema %s has version %d"
                       % (c.name, c.version, s.name, s.version))
        if c.number is not None:
            claim(c.number, "class " + c.name, c.where_of.get("number", c.where))
        for a in c.attributes:
            if a.number is not None:
                claim(a.number, "attribute %s of %s" % (a.name, c.name), a.where)

    # The one transient counter: attributes in class and declaration order,
    # then the transient classes in class order.
    # Within a class the numbers follow its declaration order, which may
    # differ from member order: the class takes one block of the counter.
    counter = 0
    for c in s.classes:
        transients = [a for a in c.attributes if a.transient_number is not None]
        explicit = [a for a in transients if a.transient_number != "auto"]
        block = range(counter, counter + len(transients))
        if explicit and len(explicit) != len(transients):
            errors.add(transients[0].where, "class %s: give every transient number or none" % c.name)
        elif explicit:
            taken = set()
            for a in explicit:
                if a.transient_number not in block or a.transient_number in taken:
                    errors.add(a.where, "attribute %s of %s is transient %d, but the class's transient "
                               "attributes take %s by the schema's counter"
                               % (a.name, c.name, a.transient_number, block_text(block)))
                taken.add(a.transient_number)
                a.number = TRANSIENT_BASE + a.transient_number
        else:
            for n, a in zip(block, transients):
                a.number = TRANSIENT_BASE + n
        counter += len(transients)
    for c in s.classes:
        if c.transient_number is None:
            continue
        if c.transient_number != "auto" and c.transient_number != counter:
            errors.add(c.where_of.get("number", c.where), "class %s is transient %d by the schema's counter, not %d"
                       % (c.name, counter, c.transient_number))
        c.number = TRANSIENT_BASE + counter
        counter += 1


def block_text(block):
    if len(block) == 1:
        return "%d" % block[0]
    return "%d to %d" % (block[0], block[-1]) if len(block) else "nothing"


MEMBER_ORDER = "doubles, pointers and variable storage, 32-bit values, shorts, bytes, logicals, optional last"


def check_class(c, classes, errors):
    where = c.where
    for key in ("number", "kind", "base"):
        if key not in c.where_of:
            errors.add(where, "class %s has no %s" % (c.name, key))
    if c.kind is None or c.number is None or c.base is None:
        return
    transient_kind = bool(c.flags & CLASS_TRANSIENT)
    if transient_kind != (c.transient_number is not None):
        errors.add(c.where_of["number"], "class %s is of kind %s but its number is %s"
                   % (c.name, c.kind, "transient" if c.transient_number is not None else "persistent"))
    in_vorn = len(c.parts) == 2
    if in_vorn and c.former is None:
        errors.add(where, "class %s directly in Vorn needs its former name" % c.name)
    if not in_vorn and c.former is not None:
        errors.add(c.where_of["former"], "nested class %s takes no former name" % c.name)
    if c.former is not None and c.former != c.short:
        errors.add(c.where_of["former"], "former name of %s must be %s" % (c.name, c.short))
    nested_schema = len(c.schema.name.split("::")) > 2
    if nested_schema != (not in_vorn):
        errors.add(where, "class %s belongs in a schema %s" % (c.name, "named after a class of its namespace"
                                                                  if not in_vorn else "directly in Vorn"))

    # Base chain: own classes up to an outside base.
    seen = {c.name}
    b = c.base
    while b in classes:
        if b in seen:
            errors.add(c.where_of["base"], "class %s derives from itself" % c.name)
            return
        seen.add(b)
        b = classes[b].base
    if b not in OUTSIDE_BASES:
        errors.add(c.where_of["base"], "unknown base class %s" % b)
        return
    c.outside_base = b

    names = set()
    last_group = -1
    for a in c.attributes:
        if a.group < last_group:
            errors.add(a.where, "attribute %s of %s is out of member order (%s)" % (a.name, c.name, MEMBER_ORDER))
        last_group = max(last_group, a.group)
        if a.name in names:
            errors.add(a.where, "attribute %s given twice in %s" % (a.name, c.name))
        names.add(a.name)
        check_attribute(c, a, errors)
    members = [a for a in c.attributes if a.member]
    optional = [a for a in c.attributes if not a.member]
    if optional and not any(a.name == OPTIONAL_HOLDER for k in own_chain(c, classes) for a in k.attributes):
        errors.add(optional[0].where, "class %s has optional attributes but neither it nor an own base declares %s"
                   % (c.name, OPTIONAL_HOLDER))
    for a in members:
        if a.name == OPTIONAL_HOLDER and a.number != OPTIONAL_HOLDER_BASE + c.number:
            errors.add(a.where, "%s of %s must be numbered 0x%X" % (OPTIONAL_HOLDER, c.name,
                                                                   OPTIONAL_HOLDER_BASE + c.number))

    # Operations.
    offered = set(OUTSIDE_BASES[b][1])
    for k in own_chain(c, classes)[1:]:
        offered.update(k.introduces)
    for op in c.introduces:
        if op in offered:
            errors.add(where, "class %s introduces %s, which a base already has" % (c.name, op))
    for h in c.hooks:
        op = HOOKS[h]
        source = OPERATIONS[op][3]
        if source == "introduced":
            if op not in offered and op not in c.introduces:
                errors.add(where, "hook %s of %s: no base introduces %s" % (h, c.name, op))
        elif source not in offered:
            errors.add(where, "hook %s of %s: base %s has no %s" % (h, c.name, b, op))
    for op in c.introduces:
        if HOOK_NAMES.get(op, "implement_" + op) not in c.hooks:
            errors.add(where, "class %s introduces %s and needs its hook %s"
                       % (c.name, op, HOOK_NAMES.get(op, "implement_" + op)))

    if c.class_constructor and "parms" not in offered:
        errors.add(where, "class %s registers feature methods but is no feature parameter class" % c.name)
    if c.abstract and c.factories:
        errors.add(c.factories[0].where, "abstract class %s cannot have a factory" % c.name)
    signatures = set()
    for f in c.factories:
        signature = (f.name, tuple(re.sub(r"\s+", " ", t) for t, _ in f.params))
        if signature in signatures:
            errors.add(f.where, "factory %s given twice with the same parameters" % f.name)
        signatures.add(signature)

    anames = set()
    for acc in c.accessors:
        if acc.name in anames:
            errors.add(acc.where, "accessor %s given twice" % acc.name)
        anames.add(acc.name)
        resolve_accessor(c, acc, classes, errors)


def own_chain(c, classes):
    chain = [c]
    while chain[-1].base in classes and len(chain) < 64:
        chain.append(classes[chain[-1].base])
    return chain


def check_attribute(c, a, errors):
    w = a.where
    transient_flag = "transient" in a.flags
    if transient_flag != (a.transient_number is not None):
        errors.add(w, "attribute %s of %s: transient flag and transient number must go together" % (a.name, c.name))
    variable_type = a.is_variable
    if ("variable" in a.flags) != variable_type:
        errors.add(w, "attribute %s: the variable flag belongs exactly to variable arrays, strings and texts"
                   % a.name)
    if a.type_word in ("string", "text") and (a.fixed or a.variable):
        errors.add(w, "attribute %s: strings and texts are not arrays" % a.name)
    if ("text" in a.flags) != (a.type_word == "text"):
        errors.add(w, "attribute %s: the text flag belongs exactly to text attributes" % a.name)
    if "owned" in a.flags and a.type_word != "pointer":
        errors.add(w, "attribute %s: only pointers can own" % a.name)
    if "two-way" in a.flags and a.type_word not in ("pointer", "tag"):
        errors.add(w, "attribute %s: only pointers and tags are two-way" % a.name)
    if a.ref_bits:
        if a.type_word not in ("pointer", "tag"):
            errors.add(w, "attribute %s: reference bits only on pointers and tags" % a.name)
        if a.ref_bits & ~REF_BITS:
            errors.add(w, "attribute %s: 0x%X holds bits that are no reference bits" % (a.name, a.ref_bits))
    if a.refs and a.type_word not in ("pointer", "tag"):
        errors.add(w, "attribute %s: referenced classes only on pointers and tags" % a.name)
    if a.values:
        if a.type_word not in ("double", "int", "logical") or a.fixed or a.variable:
            errors.add(w, "attribute %s: default, min and max only on single double, int and logical" % a.name)
        for k, v in a.values.items():
            try:
                if a.type_word == "double":
                    if not math.isfinite(float(v)):
                        raise ValueError
                else:
                    n = parse_logical_or_int(v, a.type_word)
                    if not -2**31 <= n < 2**31:
                        raise ValueError
            except (ValueError, DescriptionError):
                errors.add(w, "attribute %s: bad %s value %r" % (a.name, k, v))
    if a.second_extent and a.type_word != "double":
        errors.add(w, "attribute %s: two-dimensional arrays are of doubles" % a.name)
    if a.name == OPTIONAL_HOLDER and (a.type_word != "pointer" or "owned" not in a.flags
                                      or a.refs != ["Vorn::OM::OptAttValue"]):
        errors.add(w, "%s is an owned pointer to Vorn::OM::OptAttValue" % OPTIONAL_HOLDER)


def parse_logical_or_int(v, type_word):
    if type_word == "logical":
        if v in ("0", "false"):
            return 0
        if v in ("1", "true"):
            return 1
        raise DescriptionError("logical values are 0 or 1")
    return int(v, 0)


def is_length_name(name):
    return name.startswith("SetNum") or name.endswith("Count") or name.endswith("Length")


def resolve_accessor(c, acc, classes, errors):
    """Finds the attribute of an accessor (named after =, or derived from the
    accessor's name) and the accessor's form, which follows from the
    attribute's type and, for variable arrays, from the name."""
    name = acc.name
    chain = own_chain(c, classes)

    def find(attr_name):
        for k in chain:
            for a in k.attributes:
                if a.name == attr_name:
                    return k, a
        return None, None

    if acc.attr_name:
        owner, a = find(acc.attr_name)
        if a is None:
            errors.add(acc.where, "accessor %s: %s has no attribute %s" % (name, c.name, acc.attr_name))
            return
        candidates = [(owner, a)]
    else:
        stems = [name[3:]]
        if name.endswith("At"):
            stems.append(name[3:-2])
        if name.endswith("Count"):
            stems.append(name[3:-5])
        if name.endswith("Length"):
            stems.append(name[3:-6])
        if name.startswith("SetNum"):
            stems.append(name[6:])
        candidates = []
        for stem in stems:
            for attr_name in (lower_first(stem), "m_" + lower_first(stem), stem, "m_" + stem):
                owner, a = find(attr_name)
                if a is not None:
                    candidates.append((owner, a))
    for owner, a in candidates:
        kind = accessor_kind(name, a)
        if kind:
            acc.kind, acc.attr, acc.owner = kind, a, owner
            if acc.vector and kind not in ("point-set", "point-get", "triple-set", "triple-get"):
                errors.add(acc.where, "accessor %s: only point and triple accessors take :vector" % name)
            return
    if acc.attr_name:
        errors.add(acc.where, "accessor %s of %s: no accessor form for attribute %s" % (name, c.name, acc.attr_name))
    else:
        errors.add(acc.where, "accessor %s of %s: no attribute of a fitting type (name it with %s=attribute)"
                   % (name, c.name, name))


def accessor_kind(name, a):
    if not a.member:
        return None
    getter = name.startswith("Get")
    ref_type = a.type_word in ("pointer", "tag")
    if a.variable:
        if getter:
            return "triple-get" if a.is_triples() else None
        if is_length_name(name):
            return "length"
        if a.is_triples():
            return "triple-set"
        if ref_type and not a.second_extent:
            return "element-set"
        return None
    if a.is_point():
        return "point-get" if getter else "point-set"
    if getter or a.type_word in ("string", "text"):
        return None
    if a.fixed:
        return "fixed-element" if ref_type else None
    if ref_type:
        return "subobject" if "owned" in a.flags else "reference"
    return None


# ----------------------------------------------------------------------------
# Emission

HEADER_NOTE = "// Generated by tools/gen/brenfold_gen.py from %s; do not edit.\n"


def ns_open(parts):
    return "".join("namespace %s {\n" % p for p in parts)


def ns_close(parts):
    return "".join("}  // namespace %s\n" % p for p in reversed(parts))


def qualified(c):
    return "::" + c.name


def value_type(a):
    return "tag_t" if a.type_word == "tag" else "Vorn::OM::Object*"


def accessor_decl(acc):
    a = acc.attr
    k = acc.kind
    if k in ("reference", "subobject"):
        return "void %s(%s value)" % (acc.name, value_type(a))
    if k in ("fixed-element", "element-set"):
        return "void %s(int index, %s value)" % (acc.name, value_type(a))
    if k == "length":
        return "void %s(int length)" % acc.name
    point = "Vorn::Math::Vector3" if acc.vector else "Vorn::Math::Point3"
    if k == "point-set":
        return "void %s(%s value)" % (acc.name, point)
    if k == "point-get":
        return "void %s(%s* value) const" % (acc.name, point)
    if k == "triple-get":
        return "void %s(int index, %s* value) const" % (acc.name, point)
    if k == "triple-set":
        return "void %s(int index, %s value)" % (acc.name, point)
    raise AssertionError(k)


def hook_decl(h):
    op = HOOKS[h]
    return "void %s(%s)" % (h, OPERATIONS[op][0])


def forward_declarations(c, classes):
    """Declarations of the types that factory parameters name: classes in
    Vorn, and plain C records (a struct declaration also fits a record that
    is typedef'd under its own tag name)."""
    names = set()
    records = set()
    for f in c.factories:
        for t, _ in f.params:
            for m in re.finditer(r"Vorn(?:::[A-Za-z_][A-Za-z0-9_]*)+", t):
                names.add(m.group(0))
            for m in re.finditer(r"(?<![:\w])([A-Za-z_]\w*)(?![\w:])", t):
                if m.group(1) not in BUILTIN_TYPE_WORDS:
                    records.add(m.group(1))
    out = "".join("struct %s;\n" % r for r in sorted(records))
    for n in sorted(names):
        if DECLARED_TYPES.search(n) or n == c.name:
            continue
        parts = n.split("::")
        out += "".join("namespace %s { " % p for p in parts[:-1]) + "class %s; " % parts[-1] + "}" * (len(parts) - 1)
        out += "\n"
    return out


def emit_header(c, classes, source):
    base = c.base
    if base in classes:
        base_include = '#include "%s"' % classes[base].header
    else:
        base_include = '#include "%s"' % OUTSIDE_BASES[base][0]
    out = ["#pragma once\n", HEADER_NOTE % source, "\n", '#include "schema_support.h"\n', base_include + "\n"]
    if (any(HOOKS[h] == "CreateSurfaceLine" for h in c.hooks)
            or any("std::vector" in t for f in c.factories for t, _ in f.params)):
        out.append("\n#include <vector>\n")
    out.append("\n")
    fwd = forward_declarations(c, classes)
    if fwd:
        out.append(fwd + "\n")
    out.append(ns_open(c.namespaces))
    out.append("\nBRENFOLD_API extern int %sClassId;\n" % c.short)
    if c.factories:
        out.append("class %sFactory;\n" % c.short)
    out.append("class %sRegistrantHolder;\n\n" % c.short)
    export = "" if c.export_class_id_only else "BRENFOLD_API "
    out.append("class %s%s : public %s {\n public:\n" % (export, c.short, "::" + base))
    out.append("  static int& ThisClassId;\n  static const char* ThisClassName();\n")
    for a in c.attributes:
        out.append("  static Vorn::OM::AttributeId %sAttId;\n" % a.name)

    public = [acc for acc in c.accessors if acc.access == "public"]
    if public:
        out.append("\n")
        for acc in public:
            out.append("  %s;\n" % accessor_decl(acc))
    own_inits = [f for f in c.factories if not f.explicit_init]
    if own_inits:
        out.append("\n")
        for f in own_inits:
            out.append("  void %s(%s);\n" % (f.init_name, f.param_list()))

    wrapped = [HOOKS[h] for h in c.hooks]
    if wrapped:
        out.append("\n")
        for op in OPERATIONS:
            if op not in wrapped:
                continue
            params = OPERATIONS[op][0]
            if op in c.introduces:
                out.append("  virtual void %s(%s);\n" % (op, params))
            else:
                out.append("  void %s(%s) override;\n" % (op, params))
        for op, fwd_name in FORWARDERS.items():
            if op in wrapped:
                out.append("  void %s() override;\n" % fwd_name)

    out.append("\n  ~%s() override;\n" % c.short)
    out.append("\n protected:\n  %s(int memoryType, void* context);\n" % c.short)
    for acc in c.accessors:
        if acc.access == "protected":
            out.append("  %s;\n" % accessor_decl(acc))
    out.append("\n private:\n  friend class %sRegistrantHolder;\n" % c.short)
    for acc in c.accessors:
        if acc.access == "private":
            out.append("  %s;\n" % accessor_decl(acc))
    if c.factories:
        out.append("  friend class %sFactory;\n" % c.short)
    out.append("  static Vorn::OM::Object* Create%sCallback(void* memory, int memoryType, void* context);\n"
               % c.short)
    if not c.abstract:
        out.append("  static size_t SizeCallback(void* context);\n")
    if c.class_constructor:
        out.append("  static void %s_ClassConstructor(Vorn::OM::ClassConstructorCallReason reason);\n" % c.short)
        if "edit-dialog" in c.class_constructor:
            out.append("  static int EditDialogHook(Vorn::FEATURE_RECORD* record, int* out);\n")
        if "inquire" in c.class_constructor:
            out.append("  static int InquireCallback(Vorn::FEATURE_RECORD* record, unsigned int what, "
                       "INQUIRE_PARAMETERS* parameters, int* out);\n")
        if "highlight" in c.class_constructor:
            out.append("  static int HighlightCallback(Vorn::FEATURE_RECORD* record, logical on);\n")
    for h in c.hooks:
        out.append("  %s;\n" % hook_decl(h))

    members = [a for a in c.table_order() if a.member]
    if members:
        out.append("\n public:\n")
        for a in members:
            t = a.member_type()
            if a.fixed and not a.is_variable:
                out.append("  %s %s[%d];\n" % (t, a.name, a.fixed))
            else:
                out.append("  %s %s;\n" % (t, a.name))
    out.append("};\n")

    if c.factories:
        out.append("\nclass %s%sFactory {\n public:\n" % (export, c.short))
        for f in c.factories:
            out.append("  static %s* %s(%s);\n" % (c.short, f.name, f.param_list()))
        out.append("};\n")
    out.append("\n" + ns_close(c.namespaces))
    return "".join(out)


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def c_double(v):
    text = repr(float(v))
    if text in ("inf", "-inf", "nan"):
        raise DescriptionError("value %s is not finite" % v)
    return text


def emit_units(prefix, entries, out):
    """Emits nested entries first; returns the array name."""
    rows = []
    for i, (code, second, nested) in enumerate(entries):
        nested_name = "nullptr"
        if nested:
            nested_name = emit_units("%s_%d" % (prefix, i), nested, out)
        rows.append("{%d, %d, %d, %s}" % (code, second, len(nested), nested_name))
    out.append("const Vorn::OM::UnitEntry %s[] = {%s};\n" % (prefix, ", ".join(rows)))
    return prefix


def emit_attribute_table(c, out):
    rows = []
    cls = qualified(c)
    for a in c.table_order():
        p = "k%s_%s" % (c.short, a.name)
        dims = refs = values = units = "nullptr"
        if a.second_extent:
            out.append("const int %s_dims[2] = {-1, %d};\n" % (p, a.second_extent))
            dims = p + "_dims"
        if a.refs:
            out.append("const char* const %s_refs[] = {%s};\n" % (p, ", ".join(c_string(r) for r in a.refs)))
            refs = p + "_refs"
        value_bits = 0
        if a.values:
            slots = []
            for bit, key in ((VALUE_DEFAULT, "default"), (VALUE_MIN, "min"), (VALUE_MAX, "max")):
                v = a.values.get(key)
                if v is not None:
                    value_bits |= bit
                if a.type_word == "double":
                    slots.append(c_double(v) if v is not None else "0.0")
                else:
                    slots.append(str(parse_logical_or_int(v, a.type_word)) if v is not None else "0")
            ctype = "double" if a.type_word == "double" else "int32_t"
            out.append("const %s %s_values[3] = {%s};\n" % (ctype, p, ", ".join(slots)))
            values = p + "_values"
        if a.units:
            entries = emit_units(p + "_unitEntries", a.units, out)
            out.append("const Vorn::OM::UnitsBlock %s_units = {%d, %s};\n" % (p, len(a.units), entries))
            units = "&" + p + "_units"
        position = "static_cast<int32_t>(offsetof(%s, %s))" % (cls, a.name) if a.member else "-1"
        type_count = (a.count << 16) | a.code
        value_refs = (len(a.refs) << 16) | value_bits
        rows.append("    {&%s, &%s::%sAttId, %s, %s, %s, %s, nullptr, %s, nullptr, 0, -1, -1, 0x%08Xu, 0, %s, "
                    "0x%08Xu, 0, 0x%08Xu, 0x%08Xu},\n"
                    % (c.short + "ClassId", c.short, a.name, c_string(a.name), dims, values, refs, units, a.number,
                       position, a.flag_bits, type_count, value_refs))
    out.append("const Vorn::OM::ClassAttributeStruct k%sAttributes[] = {\n%s};\n" % (c.short, "".join(rows)))


def emit_accessor(c, acc):
    a = acc.attr
    k = acc.kind
    att = "%s::%sAttId" % ("::" + acc.owner.name, a.name)
    head = "%s %s::%s" % ("void", c.short, accessor_decl(acc)[len("void "):])
    body = []
    if k == "reference":
        body.append("  Vorn::OM::SetReferencedObject(this, %s, value);" % att)
    elif k == "subobject":
        body.append("  Vorn::OM::SetReferencedSubObject(this, %s, value);" % att)
    elif k == "fixed-element":
        body.append("  if (static_cast<unsigned int>(index) > %du) Vorn::OM::ThrowIndexOutOfRange(index, 0, %d);"
                    % (a.fixed - 1, a.fixed))
        body.append("  Vorn::OM::SetReferencedObject(this, %s, index, value);" % att)
    elif k == "length":
        length = "3 * length" if a.is_triples() else "length"
        if a.second_extent and a.second_extent != 3:
            length = "%d * length" % a.second_extent
        body.append("  OM_vset_array_length(this, %s, %s, 0);" % (att, length))
    elif k == "element-set":
        body.append("  const int length = %s != nullptr ? %s->Length() : 0;" % (a.name, a.name))
        body.append("  if (static_cast<unsigned int>(index) > static_cast<unsigned int>(length))")
        body.append("    Vorn::OM::ThrowIndexOutOfRange(index, 0, -1);")
        body.append("  if (index == length) OM_set_array_length(this, %s, length + 1);" % att)
        if a.type_word == "pointer":
            if "owned" in a.flags:
                body.append("  %s->SetSubObjectPointerValue(index, value);" % a.name)
            elif "two-way" in a.flags:
                body.append("  %s->SetTwoWayPointerValue(%s, index, value);" % (a.name, att))
            else:
                body.append("  %s->SetOneWayPointerValue(%s, index, value);" % (a.name, att))
        else:
            if "two-way" in a.flags:
                body.append("  %s->SetTwoWayTagValue(%s, index, value);" % (a.name, att))
            else:
                body.append("  %s->SetOneWayTagValue(%s, index, value);" % (a.name, att))
    elif k == "point-set":
        body.append("  if ((GetOmFlags() & Vorn::OM::ObjectFlagLogged) == 0) Vorn::OM::OM__log(this);")
        body.append("  %s[0] = value.x;\n  %s[1] = value.y;\n  %s[2] = value.z;" % (a.name, a.name, a.name))
    elif k == "point-get":
        body.append("  value->x = %s[0];\n  value->y = %s[1];\n  value->z = %s[2];" % (a.name, a.name, a.name))
    elif k == "triple-get":
        # Compared as a count of whole triples so that 3 * index cannot overflow.
        body.append("  const int triples = OM_vask_array_length(this, %s) / 3;" % att)
        body.append("  if (static_cast<unsigned int>(index) >= static_cast<unsigned int>(triples))")
        body.append("    Vorn::OM::ThrowIndexOutOfRange(index, 0, -1);")
        body.append("  const double* d = static_cast<const Vorn::OM::ValueVla*>(%s)->Doubles() + 3 * index;" % a.name)
        body.append("  value->x = d[0];\n  value->y = d[1];\n  value->z = d[2];")
    elif k == "triple-set":
        body.append("  const int triples = OM_vask_array_length(this, %s) / 3;" % att)
        body.append("  if (static_cast<unsigned int>(index) > static_cast<unsigned int>(triples))")
        body.append("    Vorn::OM::ThrowIndexOutOfRange(index, 0, -1);")
        body.append("  if (index == triples) OM_vset_array_length(this, %s, 3 * (triples + 1), 0);" % att)
        body.append("  // Writable access to the storage logs the storage object for undo first.")
        body.append("  double* d = %s->Doubles() + 3 * index;" % a.name)
        body.append("  d[0] = value.x;\n  d[1] = value.y;\n  d[2] = value.z;")
    return head + " {\n" + "\n".join(body) + "\n}\n"


def emit_class_code(c, classes, out):
    base = "::" + c.base
    s = c.short
    out.append("int %sClassId = 0;\n" % s)
    out.append("int& %s::ThisClassId = %sClassId;\n\n" % (s, s))
    out.append("const char* %s::ThisClassName() { return %s; }\n\n" % (s, c_string(c.name)))
    out.append("%s::%s(int memoryType, void* context) : %s(memoryType, context) {}\n\n" % (s, s, base))
    out.append("%s::~%s() = default;\n\n" % (s, s))
    out.append("Vorn::OM::Object* %s::Create%sCallback(void* memory, int memoryType, void* context) {\n"
               "  if (memory == nullptr) return nullptr;\n"
               "  return ::new (memory) %s(memoryType, context);\n}\n\n" % (s, s, s))
    if not c.abstract:
        out.append("size_t %s::SizeCallback(void*) { return sizeof(%s); }\n\n" % (s, s))

    wrapped = [HOOKS[h] for h in c.hooks]
    for op in OPERATIONS:
        if op not in wrapped:
            continue
        params, args, order, _ = OPERATIONS[op]
        hook = HOOK_NAMES.get(op, "implement_" + op)
        hook_call = "  %s(%s);\n" % (hook, args)
        if op in c.introduces:
            calls = hook_call
        elif order == "base":
            calls = "  %s::%s(%s);\n" % (base, op, args) + hook_call
        else:
            calls = hook_call + "  %s::%s(%s);\n" % (base, op, args)
        out.append("void %s::%s(%s) {\n%s}\n\n" % (s, op, params, calls))
    for op, fwd_name in FORWARDERS.items():
        if op in wrapped:
            out.append("void %s::%s() { %s(); }\n\n" % (s, fwd_name, op))

    for acc in c.accessors:
        out.append(emit_accessor(c, acc) + "\n")

    if c.class_constructor:
        calls = []
        for item in c.class_constructor:
            if item == "edit-dialog":
                calls.append("  FMI_set_do_edit_dialog(%sClassId, &%s::EditDialogHook);" % (s, s))
            elif item == "inquire":
                calls.append("  FMI_set_inquire(%sClassId, &%s::InquireCallback);" % (s, s))
            elif item == "highlight":
                calls.append("  FMI_set_highlight(%sClassId, &%s::HighlightCallback);" % (s, s))
            elif item == "can-be-inquired":
                calls.append("  FMA_set_can_be_inquired(%sClassId, true);" % s)
        out.append("void %s::%s_ClassConstructor(Vorn::OM::ClassConstructorCallReason reason) {\n"
                   "  if (reason != 0) return;\n%s\n}\n\n" % (s, s, "\n".join(calls)))
        if "edit-dialog" in c.class_constructor:
            out.append("int %s::EditDialogHook(Vorn::FEATURE_RECORD* record, int* out) {\n"
                       "  return Vorn::Schema::InvokeEditDialog(typeid(%s).name(), record, out);\n}\n\n" % (s, s))

    for f in c.factories:
        out.append("%s* %sFactory::%s(%s) {\n"
                   "  %s* object = static_cast<%s*>(Vorn::OM::ObjectFactory::CreateObject(%sClassId, 1, nullptr));\n"
                   "  object->%s(%s);\n  return object;\n}\n\n"
                   % (s, s, f.name, f.param_list(), s, s, s, f.init_name, f.arg_list()))


def emit_registration(c, out):
    s = c.short
    sch = c.schema
    attrs = c.table_order()
    for a in attrs:
        out.append("Vorn::OM::AttributeId %s::%sAttId;\n" % (s, a.name))
    out.append("\nnamespace {\n")
    if attrs:
        emit_attribute_table(c, out)
    if c.former:
        out.append("const char* const k%sFormerNames[] = {%s};\n" % (s, c_string(c.former)))
    out.append("}  // namespace\n\n")
    out.append("class %sRegistrantHolder {\n public:\n  %sRegistrantHolder();\n  ~%sRegistrantHolder();\n\n"
               " private:\n  Vorn::OM::ClassRegistrant* m_registrant;\n};\n\n" % (s, s, s))
    schema_names = ("2, kSchemaNames", "0, nullptr")[sch.short is None]
    out.append("%sRegistrantHolder::%sRegistrantHolder() {\n" % (s, s))
    out.append("  m_registrant = nullptr;\n")
    out.append("  void* memory = Vorn::Memory::CppMemory::allocate(sizeof(Vorn::OM::ClassRegistrant));\n")
    out.append("  Vorn::OM::ClassRegistrant* registrant = nullptr;\n")
    out.append("  if (memory != nullptr) {\n    try {\n")
    out.append("      registrant = ::new (memory) Vorn::OM::ClassRegistrant(\n")
    out.append("          %s, %s, &%sClassId, 0x%08Xu, 0x%Xu,\n"
               % (c_string(c.name), ("1, k%sFormerNames" % s) if c.former else "0, nullptr", s, c.number, c.flags))
    out.append("          %s, %s, %s, %s,\n          %du, &%s::Create%sCallback, %s, nullptr, nullptr);\n"
               % (("%d, k%sAttributes" % (len(attrs), s)) if attrs else "0, nullptr", c_string(c.base),
                  c_string(sch.name), schema_names, sch.version, s, s,
                  "nullptr" if c.abstract else "&%s::SizeCallback" % s))
    out.append("    } catch (...) {\n      Vorn::OM::ClassRegistrant::operator delete(memory);\n      throw;\n"
               "    }\n  }\n")
    out.append("  m_registrant = registrant;\n")
    if c.class_constructor:
        out.append("  if (m_registrant != nullptr) m_registrant->SetClassConstructor(&%s::%s_ClassConstructor);\n"
                   % (s, s))
    out.append("}\n\n")
    out.append("%sRegistrantHolder::~%sRegistrantHolder() {\n"
               "  if (m_registrant != nullptr) Vorn::OM::ClassRegistrant::Destroy(m_registrant);\n"
               "  m_registrant = nullptr;\n}\n\n" % (s, s))
    out.append("namespace {\n%sRegistrantHolder g%sRegistrantHolder;\n}  // namespace\n" % (s, s))


def emit_schema_unit(sch, classes, source):
    out = [HEADER_NOTE % source, "// Registration of schema %s, version %d, and the generated operations of its "
           "classes.\n\n" % (sch.name, sch.version)]
    out.append("#include <cstddef>\n#include <cstdint>\n#include <new>\n#include <typeinfo>\n\n")
    out.append('#include "edit_ui_invoker.h"\n#include "featurebase/fmi.h"\n#include "foundry/memory.h"\n')
    for c in sch.classes:
        out.append('#include "%s"\n' % c.header)
    out.append("\nnamespace {\n")
    if sch.short is not None:
        out.append("const char* const kSchemaNames[] = {%s, %s};\n" % (c_string(sch.short), c_string(sch.name)))
    out.append("}  // namespace\n")
    for c in sch.classes:
        out.append("\n" + ns_open(c.namespaces) + "\n")
        emit_class_code(c, classes, out)
        out.append("\n" + ns_close(c.namespaces))
    # Registration in class order, with "register last" classes at the end;
    # each class's attribute identifiers come right before its registrant.
    ordered = [c for c in sch.classes if not c.register_last] + [c for c in sch.classes if c.register_last]
    for c in ordered:
        out.append("\n" + ns_open(c.namespaces) + "\n")
        emit_registration(c, out)
        out.append("\n" + ns_close(c.namespaces))
    return "".join(out)


def emit_defaults(schemas, source):
    """Weak empty definitions of every hand-written part, so the library links
    while a class's home subsystem is not written yet; a definition in a
    hand-written source takes precedence at link time."""
    out = [HEADER_NOTE % source, "// Weak defaults of the hand-written hooks, init methods and feature callbacks.\n\n"]
    for s in schemas:
        for c in s.classes:
            out.append('#include "%s"\n' % c.header)
    out.append("\n#define BRENFOLD_WEAK __attribute__((weak))\n")
    for s in schemas:
        for c in s.classes:
            defs = []
            for h in c.hooks:
                defs.append("BRENFOLD_WEAK void %s::%s(%s) {}\n" % (c.short, h, OPERATIONS[HOOKS[h]][0]))
            for f in c.factories:
                if not f.explicit_init:
                    defs.append("BRENFOLD_WEAK void %s::%s(%s) {}\n" % (c.short, f.init_name, f.param_list()))
            if "inquire" in c.class_constructor:
                defs.append("BRENFOLD_WEAK int %s::InquireCallback(Vorn::FEATURE_RECORD*, unsigned int, "
                            "INQUIRE_PARAMETERS*, int*) { return 0; }\n" % c.short)
            if "highlight" in c.class_constructor:
                defs.append("BRENFOLD_WEAK int %s::HighlightCallback(Vorn::FEATURE_RECORD*, logical) { return 0; }\n"
                            % c.short)
            if defs:
                out.append("\n" + ns_open(c.namespaces) + "".join(defs) + ns_close(c.namespaces))
    return "".join(out)


def outputs(schemas):
    files = []
    for s in schemas:
        for c in s.classes:
            files.append("include/" + c.header)
    for s in schemas:
        files.append("src/" + s.unit)
    files.append("src/hook_defaults.cpp")
    return files


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                os.utime(path)
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    ap = argparse.ArgumentParser(description="Generate C++ from class descriptions.")
    ap.add_argument("--out", help="output folder")
    ap.add_argument("--list", action="store_true", help="print the output files, one per line")
    ap.add_argument("--check", action="store_true", help="only check the descriptions")
    ap.add_argument("files", nargs="+")
    args = ap.parse_args(argv)
    if not args.check and not args.out:
        ap.error("--out is needed unless --check is given")

    errors = Errors()
    schemas = parse_files(args.files, errors)
    classes = {}
    if not errors.messages:
        classes = check(schemas, errors)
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
        texts["src/hook_defaults.cpp"] = emit_defaults(schemas, source)
    except DescriptionError as e:
        print("error: %s" % e, file=sys.stderr)
        return 1
    for rel, text in texts.items():
        write_if_changed(os.path.join(args.out, rel), text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
