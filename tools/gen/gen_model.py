"""The model of the class descriptions: the words of the format and the
schemas, classes and attributes read from them."""

import re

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
# Interface classes of the platform that a class may derive from besides its
# base (no object-manager data of their own), by their header.
OUTSIDE_INTERFACES = {"Vorn::Modl::IProceduralFeature": "featureapp/procedural_feature.h",
                      "Vorn::IGenericObserver": "featurebase/builder_observers.h",
                      "Vorn::IChildOfObservable": "featurebase/builder_observers.h"}
# Plain C records of the platform that factory parameters name, by the header
# defining them; other records are declared as structs.
# Complete types that `uses` brings in by their header.
USES_HEADERS = {"Vorn::Math::Frame": "numerics/layouts.h"}
RECORD_HEADERS = {"PLN3_s": "numerics/types.h", "CSYS_s": "numerics/types.h", "MTX4_s": "numerics/types.h"}
# Section of the generated weak hook defaults in the linked library.
DEFAULTS_SECTION = "brenfold_hook_defaults"
# Header of the forward declarations of outside types, beside the class headers.
OUTSIDE_TYPES_HEADER = "vorn/outside_types.h"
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
        self.introduces_first = False
        self.declarations = []
        self.uses = []                 # outside types the declarations name
        self.interfaces = []           # outside interface classes it also derives from
        self.class_constructor = []
        self.edit_dialog_name = None   # a C function of that name is the edit-dialog hook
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
