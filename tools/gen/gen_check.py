"""The rules a description must keep; fills in the numbers the rules give."""

import math
import re

from gen_model import *  # noqa: F401,F403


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


def has_hand_written_parts(c):
    """Hooks, own init methods, inquire or highlight callbacks: what a class's
    home must define."""
    return bool(c.hooks or any(not f.explicit_init for f in c.factories) or c.edit_dialog_name
                or "inquire" in c.class_constructor or "highlight" in c.class_constructor)


def check_defaults(entries, classes, errors):
    """The classes of a hook-defaults list: described, listed once, and with
    hand-written parts to stand in for."""
    listed = {}
    for name, where in entries:
        if name in listed:
            errors.add(where, "class %s listed twice (first at %s:%d)" % (name, listed[name][0], listed[name][1]))
        elif name not in classes:
            errors.add(where, "class %s is not described" % name)
        elif not has_hand_written_parts(classes[name]):
            errors.add(where, "class %s has no hooks, init methods or callbacks to default" % name)
        else:
            listed[name] = where
    return set(listed)
