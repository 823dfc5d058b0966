"""The automation descriptions (drv/automation/*.drv): their model, reader
and checks. One file describes one automation class: its journal class and
base, unit, object kind, the journal types its methods name, the method
table in interface-slot order, test printing, initialisation defaults and
property owner. The format is in docs/class-descriptions.md ("Automation
blocks"); gen_automation_emit.py writes the C++."""

import re
import shlex

from gen_model import DescriptionError

ARG_KINDS = ("tag", "tags", "ptr", "ptrs", "enum", "int", "double", "doubles", "logical", "string", "utf8",
             "struct", "structs")
TYPED = ("tag", "tags", "ptr", "ptrs", "enum", "struct", "structs")
DIRECTIONS = ("in", "result", "out")
METHOD_KINDS = ("method", "get", "set", "dispose")
PRINT_KINDS = ("string", "int", "double", "logical", "enum", "object", "block", "struct")
PROPERTY_KINDS = ("logical", "int", "double", "string", "enum", "tag", "subobject", "records", "contents")
STRUCTS = {"Point3d": 3, "Vector3d": 3, "Matrix3x3": 9}
JOURNAL_NAME_RE = re.compile(r"^[A-Za-z][A-Za-z0-9_.]*$")
IDENT_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


class Argument:
    def __init__(self, direction, kind, type_name, name, where):
        self.direction, self.kind, self.type, self.name, self.where = direction, kind, type_name, name, where

    @property
    def ident(self):
        return re.sub(r"\W", "_", self.name)


class Method:
    def __init__(self, slot, suffix, kind, journal_name, where):
        self.slot, self.suffix, self.kind, self.journal_name, self.where = slot, suffix, kind, journal_name, where
        self.number = None      # n of X<n>JA_, when given
        self.substitution = None
        self.attribute = None
        self.java = None
        self.arguments = []
        self.associate = None   # template class a pointer result is tied to
        self.this = None        # "tag" or "ptr" where it differs from the class's object
        self.export = False     # the adapter is exported, with C linkage, for other libraries


class Property:
    def __init__(self, name, kind, where):
        self.name, self.kind, self.where = name, kind, where
        self.get_slot = None
        self.set_slot = None
        self.readonly = None    # None writable, "ignored" or "passed"
        self.names = None
        self.values = None
        self.subobject_class = None


class Automation:
    def __init__(self, journal_class, where):
        self.journal_class = journal_class
        self.where = where
        self.file = where[0]
        self.base = None
        self.unit = None
        self.prefix = None
        self.object = None          # "tag" or "ptr"
        self.object_type = None     # C record type of a pointer class
        self.headers = []           # included by the generated units (complete types)
        self.find_object = None     # the class's find-object function
        self.peeks = {}             # getter slot -> reader that leaves the object as it is
        self.anchor = None
        self.signature = None
        self.initialize = []
        self.classes = {}           # journal class -> C record type or None
        self.templates = {}         # name -> (template, argument)
        self.classes_of_templates = {}  # template class -> C type of its pointers
        self.enums = {}             # journal enumeration -> C type
        self.own_enums = []         # (name, C type, [(member, value, where)])
        self.enum_headers = {}      # own enumeration -> header declaring its C type
        self.structs = []
        self.methods = []
        self.prints = []            # (kind, printed method, slot, parameter, extra, where)
        self.subobjects = False
        self.older_tables = False  # the older frame keeps the interface tables
        self.initialisation = None  # None, "standard"
        self.defaults = []          # (path, text, text in an inch part or None)
        self.accessors = []         # (tag|ptr, property, getter slot, flag, where)
        self.interfaces = []
        self.creator = None         # (collection class, creator method)
        self.owner = None           # owner class name
        self.properties = []

    @property
    def c_name(self):
        return self.journal_class.replace(".", "_")


def _quoted_name(word, where):
    if not JOURNAL_NAME_RE.match(word):
        raise DescriptionError("bad journal name %r" % word)
    return word


def parse_automation(path, errors):
    """Reads one automation description; None when it has errors."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except OSError as e:
        errors.add((path, 0), "cannot read: %s" % e.strerror)
        return None
    auto = None
    method = None
    in_owner = False
    enum = None
    ended = False
    before = len(errors.messages)
    for number, raw in enumerate(lines, 1):
        where = (path, number)
        try:
            words = shlex.split(raw, comments=True)
        except ValueError as e:
            errors.add(where, "cannot read the line: %s" % e)
            continue
        if not words:
            continue
        key, rest = words[0], words[1:]
        try:
            if ended:
                raise DescriptionError("text after the end of the automation block")
            if key == "automation":
                if auto is not None or len(rest) != 1:
                    raise DescriptionError("one automation block a file, with its journal class")
                auto = Automation(_quoted_name(rest[0], where), where)
                continue
            if auto is None:
                raise DescriptionError("%s before the automation line" % key)
            if enum is not None and key != "member" and key != "end":
                raise DescriptionError("enumeration %s has no end" % enum[0])
            if key == "member":
                if enum is None or len(rest) != 2:
                    raise DescriptionError("member NAME VALUE belongs in an enum block")
                enum[2].append((rest[0], _int(rest[1]), where))
            elif key == "end":
                if rest:
                    raise DescriptionError("end takes nothing")
                if enum is not None:
                    enum = None
                elif in_owner:
                    in_owner = False
                else:
                    ended = True
            elif in_owner:
                _owner_line(auto, key, rest, where)
            elif key in ("in", "result", "out"):
                if method is None:
                    raise DescriptionError("argument outside a method")
                method.arguments.append(_argument(key, rest, where))
            elif key == "assoc":
                if method is None or len(rest) != 1:
                    raise DescriptionError("assoc TEMPLATE-CLASS follows a method")
                method.associate = rest[0]
            elif key == "method":
                method = _method(rest, where)
                auto.methods.append(method)
            else:
                method = None
                _class_line(auto, key, rest, where)
                if key == "own-enum":
                    enum = auto.own_enums[-1]
                elif key == "owner":
                    in_owner = True
        except DescriptionError as e:
            errors.add(where, str(e))
    if auto is not None and not ended and len(errors.messages) == before:
        errors.add((path, len(lines)), "automation %s has no end" % auto.journal_class)
    if auto is None and len(errors.messages) == before:
        errors.add((path, 1), "no automation block")
    return auto if len(errors.messages) == before else None


def _int(word):
    try:
        return int(word, 0)
    except ValueError:
        raise DescriptionError("%r is no integer" % word)


def _argument(direction, rest, where):
    if not rest or rest[0] not in ARG_KINDS:
        raise DescriptionError("argument kind must be one of %s" % ", ".join(ARG_KINDS))
    kind = rest[0]
    if kind in TYPED:
        if len(rest) != 3:
            raise DescriptionError("%s %s TYPE \"name\"" % (direction, kind))
        return Argument(direction, kind, rest[1], rest[2], where)
    if len(rest) != 2:
        raise DescriptionError("%s %s \"name\"" % (direction, kind))
    return Argument(direction, kind, None, rest[1], where)


def _method(rest, where):
    if len(rest) < 4:
        raise DescriptionError("method SLOT SUFFIX KIND \"JournalName\" [options]")
    m = Method(_int(rest[0]), rest[1], rest[2], rest[3], where)
    if m.kind not in METHOD_KINDS:
        raise DescriptionError("method kind must be one of %s" % ", ".join(METHOD_KINDS))
    if not IDENT_RE.match(m.suffix):
        raise DescriptionError("bad entry-point suffix %r" % m.suffix)
    options = rest[4:]
    while options:
        o = options.pop(0)
        if o == "number" and options:
            m.number = _int(options.pop(0))
        elif o == "subst" and options:
            m.substitution = options.pop(0)
        elif o == "attr" and options:
            m.attribute = _int(options.pop(0))
        elif o == "java" and len(options) >= 2:
            m.java = (options.pop(0), options.pop(0))
        elif o == "this" and options and options[0] in ("tag", "ptr"):
            m.this = options.pop(0)
        elif o == "export":
            m.export = True
        else:
            raise DescriptionError("unknown method option %r" % o)
    return m


def _class_line(auto, key, rest, where):
    single = {"base": "base", "unit": "unit", "prefix": "prefix", "anchor": "anchor"}
    if key in single:
        if len(rest) != 1:
            raise DescriptionError("%s takes one word" % key)
        setattr(auto, single[key], rest[0])
    elif key == "signature":
        if len(rest) != 1:
            raise DescriptionError("signature takes one number")
        auto.signature = _int(rest[0])
    elif key == "object":
        if not rest or rest[0] not in ("tag", "ptr") or len(rest) != (2 if rest[0] == "ptr" else 1):
            raise DescriptionError("object tag, or object ptr C-RECORD-TYPE")
        auto.object = rest[0]
        auto.object_type = rest[1] if rest[0] == "ptr" else None
    elif key == "pointer":
        if len(rest) != 1 or auto.object != "tag":
            raise DescriptionError("pointer C-TYPE follows object tag: the object of the ptr methods")
        auto.object_type = rest[0]
    elif key == "find-object":
        if len(rest) != 1 or not IDENT_RE.match(rest[0]):
            raise DescriptionError("find-object FUNCTION: declared to the manager for the class")
        auto.find_object = rest[0]
    elif key == "peek":
        if len(rest) != 2 or not IDENT_RE.match(rest[1]):
            raise DescriptionError("peek GETTER-SLOT FUNCTION")
        auto.peeks[_int(rest[0])] = rest[1]
    elif key == "header":
        if len(rest) != 1:
            raise DescriptionError("header PATH")
        auto.headers.append(rest[0])
    elif key == "initialize":
        auto.initialize.extend(rest)
    elif key == "class":
        if len(rest) not in (1, 2):
            raise DescriptionError("class NAME [C-RECORD-TYPE]")
        auto.classes[rest[0]] = rest[1] if len(rest) == 2 else None
    elif key == "template":
        if len(rest) not in (3, 4) or rest[1] not in ("SelectObject", "SelectObjectList", "ObjectList"):
            raise DescriptionError("template NAME SelectObject|SelectObjectList|ObjectList ARGUMENT-CLASS [C-TYPE]")
        auto.templates[rest[0]] = (rest[1], rest[2])
        if len(rest) == 4:
            auto.classes_of_templates[rest[0]] = rest[3]
    elif key == "enum":
        if len(rest) != 2:
            raise DescriptionError("enum NAME C-TYPE")
        auto.enums[rest[0]] = rest[1]
    elif key == "own-enum":
        if len(rest) not in (2, 4) or (len(rest) == 4 and rest[2] != "header"):
            raise DescriptionError("own-enum NAME C-TYPE [header PATH], then member lines and end")
        auto.own_enums.append((rest[0], rest[1], []))
        auto.enums[rest[0]] = rest[1]
        if len(rest) == 4:  # the C enumeration is another library's, declared in its header
            auto.enum_headers[rest[0]] = rest[3]
    elif key == "struct":
        if len(rest) != 1 or rest[0] not in STRUCTS:
            raise DescriptionError("struct Point3d|Vector3d|Matrix3x3")
        auto.structs.append(rest[0])
    elif key == "creator":
        if len(rest) != 2:
            raise DescriptionError("creator COLLECTION-CLASS METHOD")
        auto.creator = (rest[0], rest[1])
    elif key == "interface":
        if len(rest) != 1:
            raise DescriptionError("interface NAME")
        auto.interfaces.append(rest[0])
    elif key == "print":
        if len(rest) < 4 or rest[0] not in PRINT_KINDS:
            raise DescriptionError("print KIND GetMethod SLOT param [enum-type short-name | class]")
        auto.prints.append((rest[0], rest[1], _int(rest[2]), rest[3], rest[4:], where))
    elif key == "subobjects":
        auto.subobjects = True
    elif key == "older-tables":
        if rest:
            raise DescriptionError("older-tables takes no words")
        auto.older_tables = True
    elif key == "initialisation":
        if len(rest) != 1 or rest[0] not in ("standard", "defaults"):
            raise DescriptionError("initialisation standard|defaults")
        auto.initialisation = rest[0]
    elif key == "default":
        if len(rest) == 4 and rest[2] == "inch":
            auto.defaults.append((rest[0], rest[1], rest[3]))
        elif len(rest) == 2:
            auto.defaults.append((rest[0], rest[1], None))
        else:
            raise DescriptionError("default PATH \"text\" [inch \"text\"]")
    elif key == "accessor":
        if len(rest) != 4 or rest[0] not in ("tag", "ptr"):
            raise DescriptionError("accessor tag|ptr PROPERTY GETTER-SLOT FLAG")
        auto.accessors.append((rest[0], rest[1], _int(rest[2]), _int(rest[3]), where))
    elif key == "owner":
        if len(rest) != 1:
            raise DescriptionError("owner CLASS, then property lines and end")
        auto.owner = rest[0]
    else:
        raise DescriptionError("unknown word %r" % key)


def _owner_line(auto, key, rest, where):
    if key != "property" or len(rest) < 2:
        raise DescriptionError("property NAME KIND [get=SLOT] [set=SLOT] [readonly=ignored|passed] ...")
    p = Property(rest[0], rest[1], where)
    if p.kind not in PROPERTY_KINDS:
        raise DescriptionError("property kind must be one of %s" % ", ".join(PROPERTY_KINDS))
    for word in rest[2:]:
        name, _, value = word.partition("=")
        if name == "get":
            p.get_slot = _int(value)
        elif name == "set":
            p.set_slot = _int(value)
        elif name == "readonly" and value in ("ignored", "passed"):
            p.readonly = value
        elif name == "names":
            p.names = value.split(",")
        elif name == "values":
            p.values = [_int(v) for v in value.split(",")]
        elif name == "class":
            p.subobject_class = value
        else:
            raise DescriptionError("unknown property word %r" % word)
    auto.properties.append(p)


def check_automation(auto, errors):
    """The rules a description must keep; errors carry file:line."""
    def err(where, message):
        errors.add(where, message)

    for name in ("base", "unit", "prefix", "object", "anchor", "signature"):
        if getattr(auto, name) is None:
            err(auto.where, "automation %s lacks its %s line" % (auto.journal_class, name))
    # Slots 1 to N in order, overload numbers the 0-based position.
    for i, m in enumerate(auto.methods):
        if m.slot != i + 1:
            err(m.where, "method %s stands at slot %d, not %d" % (m.suffix, i + 1, m.slot))
    by_name = {}
    for m in auto.methods:
        by_name.setdefault((m.journal_name, m.kind in ("get", "set") and m.kind), []).append(m)
    for group in by_name.values():
        for m in group:
            if len(group) > 1 and m.number is None:
                err(m.where, "method %s shares its journal name %s: it needs its number" % (m.suffix, m.journal_name))
            if m.number is not None and m.number != m.slot - 1:
                err(m.where, "method %s has number %d, but its 0-based position is %d" %
                    (m.suffix, m.number, m.slot - 1))
            if m.number is not None and len(group) == 1:
                err(m.where, "method %s is numbered but shares its journal name with none" % m.suffix)
    suffixes = {}
    for m in auto.methods:
        if m.number is None and m.suffix in suffixes:
            err(m.where, "entry point suffix %s used twice" % m.suffix)
        suffixes.setdefault(m.suffix, m)
        if m.this == "ptr" and auto.object_type is None:
            err(m.where, "method %s takes its object by pointer: the class needs its pointer line" % m.suffix)
        if m.kind == "dispose" and (m.arguments or auto.object != "ptr"):
            err(m.where, "a dispose method takes no arguments and belongs to a pointer class")
        if m.kind == "get" and [a.direction for a in m.arguments] != ["result"]:
            err(m.where, "a property getter has exactly one result")
        if m.kind == "set" and [a.direction for a in m.arguments] != ["in"]:
            err(m.where, "a property setter has exactly one input")
        seen_result = False
        for a in m.arguments:
            if a.direction != "in":
                seen_result = True
            elif seen_result:
                err(a.where, "inputs are recorded before results and outputs")
            if a.kind in ("tag", "tags", "ptr", "ptrs") and a.type not in auto.classes and \
                    a.type not in auto.templates and a.type != auto.journal_class:
                err(a.where, "class %s is not looked up (class line)" % a.type)
            if a.kind == "enum" and a.type not in auto.enums:
                err(a.where, "enumeration %s is not declared (enum or own-enum line)" % a.type)
            if a.kind in ("struct", "structs") and a.type not in auto.structs:
                err(a.where, "structure %s is not looked up (struct line)" % a.type)
            if a.kind in ("doubles", "utf8", "logical", "double", "int") and a.direction == "out":
                err(a.where, "no %s output recorder" % a.kind)
        if m.associate is not None and m.associate not in auto.templates:
            err(m.where, "template class %s is not declared" % m.associate)
    for name, _, members in auto.own_enums:
        values = [v for _, v, _ in members]
        names = [n for n, _, _ in members]
        for member, value, where in members:
            if names.count(member) > 1:
                err(where, "member %s of %s given twice" % (member, name))
            if values.count(value) > 1:
                err(where, "value %d of %s given to two members" % (value, name))
    slots = {m.slot: m for m in auto.methods}
    for kind, method, slot, param, extra, where in auto.prints:
        m = slots.get(slot)
        if kind == "block":
            if m is None or any(a.direction == "in" for a in m.arguments) or \
                    any(a.kind not in ("ptr", "ptrs", "structs") for a in m.arguments):
                err(where, "print block %s: slot %d takes no input and gives pointers or structures" % (method, slot))
        elif m is None or m.kind != "get":
            err(where, "print %s: slot %d is no property getter" % (method, slot))
        elif kind == "enum" and (len(extra) != 2 or extra[0] not in auto.enums):
            err(where, "print enum needs the enumeration and its short name")
        elif kind == "double" and extra and (len(extra) != 2 or extra[0] != "tolerance"):
            err(where, "print double takes nothing more, or tolerance \"text\"")
        elif kind == "struct" and ([a.kind for a in m.arguments] != ["struct"] or not extra or
                                   extra[0] != m.arguments[0].type or
                                   (len(extra) != 1 and (len(extra) != 3 or extra[1] != "tolerance"))):
            err(where, "print struct %s: slot %d gives one structure; name it, then optionally tolerance \"text\"" %
                (method, slot))
    for kind, prop, slot, flag, where in auto.accessors:
        m = slots.get(slot)
        if m is None or m.kind != "get" or m.journal_name != prop:
            err(where, "accessor %s: slot %d is not its getter" % (prop, slot))
        if flag not in (0, 1):
            err(where, "accessor flag is 0 or 1")
    for p in auto.properties:
        _check_property(auto, p, slots, err)
    for slot in auto.peeks:
        if slot not in slots or slots[slot].kind != "get":
            err(auto.where, "peek %s: no property getter at that slot" % slot)
    if auto.initialisation is None and auto.defaults:
        err(auto.where, "defaults need an initialisation line")


def _check_property(auto, p, slots, err):
    getter = slots.get(p.get_slot) if p.get_slot is not None else None
    setter = slots.get(p.set_slot) if p.set_slot is not None else None
    if p.kind == "records":
        if p.readonly is None or p.get_slot is not None or p.set_slot is not None:
            err(p.where, "a records property is read-only and has no slots")
        return
    if p.kind == "contents":
        if getter is None or [(a.direction, a.kind) for a in getter.arguments] != [("result", "ptrs")] or \
                setter is None or [(a.direction, a.kind) for a in setter.arguments] != [("in", "ptrs")]:
            err(p.where, "contents property %s: get= gives and set= takes one pointer array" % p.name)
        return
    if getter is None or getter.kind != "get":
        err(p.where, "property %s: get=%s is no property getter" % (p.name, p.get_slot))
    elif getter.journal_name != p.name:
        err(p.where, "property %s: slot %d is the getter of %s" % (p.name, p.get_slot, getter.journal_name))
    if p.readonly is None:
        if setter is None or setter.kind not in ("set", "method") or len(setter.arguments) != 1 or \
                setter.arguments[0].direction != "in":
            err(p.where, "property %s: set=%s is no setter of one input" % (p.name, p.set_slot))
    elif p.set_slot is not None:
        err(p.where, "read-only property %s has a setter slot" % p.name)
    wanted = {"subobject": ("ptr", "tag")}.get(p.kind, (p.kind,))
    for what, m in (("getter", getter), ("setter", setter)):
        if m is not None and len(m.arguments) == 1 and m.arguments[0].kind not in wanted:
            err(p.where, "property %s is %s, but its %s at slot %d takes %s" %
                (p.name, p.kind, what, m.slot, m.arguments[0].kind))
    if p.kind == "enum":
        if not p.names or not p.values or len(p.names) != len(p.values):
            err(p.where, "enumeration property %s needs names= and values= of one length" % p.name)
        elif len(set(p.values)) != len(p.values):
            err(p.where, "enumeration property %s gives one value twice" % p.name)
