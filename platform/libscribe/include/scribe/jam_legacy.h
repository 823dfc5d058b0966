#pragma once
// The manager's declaration and test-print forms that the older automation
// frame calls: enumerations created rather than looked up, class attributes,
// custom print functions with their options, and the creator registrar.

#include "scribe/jam_declare.h"

extern "C" {

// Attributes of a journal class; the manager keeps them, the frame only
// passes them on.
typedef int JAM_class_attribute_t;
// 0: the generated printing runs, then the custom function; any other
// value: only the custom function.
typedef int JAM_custom_print_option_t;

// Creates the enumeration of the name; an existing one is returned as it is.
JAM_type_enum_s* JAM_create_enum(const char* name, int bytes);
// The enumeration of the name, null when none was created.
JAM_type_enum_s* JAM_lookup_enum(const char* name);
void JAM_set_class_attribute(JAM_type_class_s* cls, JAM_class_attribute_t attribute);
// Registers (fn null: removes) the custom print function of a class.
void JAM_test_register_custom_print_fn(const char* class_name, JAM_print_fn_t fn,
                                       JAM_custom_print_option_t option);
JAM_print_fn_t JAM_test_get_custom_print_fn(const char* class_name);
// The option registered with the custom function, 0 for a class without one.
JAM_custom_print_option_t JAM_test_get_custom_print_option(const char* class_name);

}  // extern "C"

namespace Vorn::JAM {

// The attributes set on a class, 0 when none were.
JAM_class_attribute_t ClassAttribute(const JAM_type_class_s* cls);

// A unit's static registration of a creator method of a collection class.
class CreatorRegistrar {
 public:
  CreatorRegistrar(const char* collection_class, const char* method);
  CreatorRegistrar(const CreatorRegistrar&) = delete;
  CreatorRegistrar& operator=(const CreatorRegistrar&) = delete;
};

}  // namespace Vorn::JAM
