#pragma once
// Declaring journal types and registering classes: what the type
// initialisers of the automation units and their static registrants call.
// Declarations are idempotent; handles stay valid for the process.

#include "foundry/types.h"

extern "C" {
typedef struct TEXT_s TEXT_s;
}

namespace Vorn::JAM {
struct Call;
}

extern "C" {

typedef void (*JAM_replay_fn_t)(Vorn::JAM::Call& call);
typedef void (*JAM_print_fn_t)(void* object_address, const char* label, int indent);
typedef void (*JAM_init_fn_t)(tag_t builder, bool defaults);
typedef int (*JAM_find_object_fn_t)(tag_t owner, const TEXT_s* identifier, tag_t* found);
typedef int (*JAM_find_object_name_fn_t)(tag_t owner, const char* identifier, tag_t* found);
// direction 0 record, 1 replay; *out null leaves the text unchanged, else a
// new text the manager frees with SM_free.
typedef void (*JAM_substitution_fn_t)(const char* in, int direction, char** out);

// The class of the name, a placeholder (base "TaggedObject") until
// JAM_create_class gives it its base.
JAM_type_class_s* JAM_lookup_or_create_class(const char* name);
JAM_type_class_s* JAM_create_class(const char* name, const char* base_name);
// A template instance such as "SelectICurve" = "SelectObject" of "ICurve".
JAM_type_class_s* JAM_lookup_or_create_template_class(const char* name, const char* template_name,
                                                      const char* argument_class);
// "Point3d", "Vector3d" (3 doubles), "Matrix3x3" (9); null for other names.
JAM_type_struct_s* JAM_lookup_struct(const char* name);
JAM_type_enum_s* JAM_lookup_or_create_enum(const char* name, int bytes);
// Members in declaration order; the same member twice is kept once.
void JAM_add_enum_member(JAM_type_enum_s* enumeration, const char* member, int value);
void JAM_add_interface(JAM_type_class_s* cls, const char* interface_name);
// An object-valued property the manager can read through the getter's
// replay callback; flag 1 marks a child object (visited by traversal and
// printed as a subobject), 0 a reference.
void JAM_declare_tag_property_accessor(JAM_type_class_s* cls, const char* property, JAM_replay_fn_t getter,
                                       int attribute, int flag);
void JAM_declare_ptr_property_accessor(JAM_type_class_s* cls, const char* property, JAM_replay_fn_t getter,
                                       int attribute, int flag);
void JAM_declare_find_object_fn(JAM_type_class_s* cls, JAM_find_object_fn_t fn);
void JAM_test_register_print_fn(const char* class_name, JAM_print_fn_t fn);
void JAM_register_initialisation_function(const char* class_name, JAM_init_fn_t fn);
void JAM_destroy_class(const char* name, const char* base_name);
void JAM_register_creator_method_name(const char* collection_class, const char* method);
void JAM_register_substitution_fn(const char* class_name, JAM_substitution_fn_t fn);

}  // extern "C"

namespace Vorn::JAM {

// Registers a class's type initialiser and destroy function under its
// journal class name for the life of the object; the manager runs the
// destroy function when the registration ends.
class FileInitializer {
 public:
  FileInitializer(const char* class_name, void (*type_initialiser)(), void (*destroy)());
  ~FileInitializer();
  FileInitializer(const FileInitializer&) = delete;
  FileInitializer& operator=(const FileInitializer&) = delete;
  // Runs the type initialiser registered for the key once; a key of
  // another library runs the built-in declarations of it, an unknown key
  // does nothing.
  static void Initialize(const char* key);
  // A key registered by a file initializer or known to the catalogue.
  static bool IsKnown(const char* key);

 private:
  const char* name_;
};

// Facts about declared types, for the manager's own use and for tests.
const char* ClassName(const JAM_type_class_s* cls);
const char* BaseName(const JAM_type_class_s* cls);  // "" for a placeholder
bool IsDefined(const char* class_name);
int EnumMemberCount(const JAM_type_enum_s* enumeration);
// The member name of a value, null when none has it.
const char* EnumMemberName(const JAM_type_enum_s* enumeration, int value);
bool EnumMemberValue(const JAM_type_enum_s* enumeration, const char* member, int* value);
const char* EnumName(const JAM_type_enum_s* enumeration);
int StructDoubles(const JAM_type_struct_s* structure);
const char* StructName(const JAM_type_struct_s* structure);
JAM_print_fn_t PrintFunctionOf(const char* class_name);
JAM_init_fn_t InitialisationFunctionOf(const char* class_name);
JAM_find_object_fn_t FindObjectFunctionOf(const char* class_name);
JAM_substitution_fn_t SubstitutionFunctionOf(const char* class_name);
bool IsCreatorMethod(const char* collection_class, const char* method);
int CreatorMethodCount();
// One class is the other or derives from it along the journal bases.
bool RelatedClasses(const char* a, const char* b);

struct PropertyAccessor {
  const char* property;
  JAM_replay_fn_t getter;
  bool pointer;
  int flag;
};
// The object properties declared for the class and its bases, own first.
int PropertyAccessorCount(const char* class_name, bool with_bases);
PropertyAccessor PropertyAccessorAt(const char* class_name, bool with_bases, int index);

}  // namespace Vorn::JAM
