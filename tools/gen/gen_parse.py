"""Reads .drv files into the model."""

import os
import re

from gen_model import *  # noqa: F401,F403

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
        if rest and rest[-1] == "first":
            # the introduced virtuals take the first new slots, ahead of the declared ones
            klass.introduces_first = True
            rest = rest[:-1]
        for op in rest:
            if op not in OPERATIONS or OPERATIONS[op][3] != "introduced":
                raise DescriptionError("%r is not an operation a class can introduce" % op)
            klass.introduces.append(op)
    elif key == "class-constructor":
        for item in rest:
            # edit-dialog=NAME: the hook is the hand-written C function NAME
            if item.startswith("edit-dialog="):
                name = item.partition("=")[2]
                if not NAME_RE.match(name):
                    raise DescriptionError("edit-dialog hook name %r is no C name" % name)
                klass.edit_dialog_name = name
                item = "edit-dialog"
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
    elif key == "interface":
        if len(rest) != 1 or rest[0] not in OUTSIDE_INTERFACES:
            raise DescriptionError("interface names one of %s" % ", ".join(sorted(OUTSIDE_INTERFACES)))
        klass.interfaces.append(rest[0])
    elif key == "uses":
        if not rest:
            raise DescriptionError("uses needs one or more type names")
        klass.uses.extend(rest)
    elif key == "declare":
        text = line[len("declare"):].strip().rstrip(";").strip()
        if not text or "(" not in text or not text.endswith((")", "const", "override", "= 0")):
            raise DescriptionError("declare needs one member function declaration: %r" % text)
        klass.declarations.append(text)
    elif key == "attr":
        if not rest:
            raise DescriptionError("attr needs a name")
        klass.attributes.append(parse_attribute(rest, where))
    else:
        raise DescriptionError("unknown keyword %r" % key)


def parse_default_list(path, errors):
    """Class names of a hook-defaults list, one per line with '#' comments:
    [(name, (path, line))]."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except OSError as e:
        errors.add((path, 0), "cannot read: %s" % e.strerror)
        return []
    entries = []
    for number, raw in enumerate(lines, 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        if len(line.split()) != 1 or not CLASS_NAME_RE.match(line):
            errors.add((path, number), "a line of the list names one class Vorn::...")
            continue
        entries.append((line, (path, number)))
    return entries
