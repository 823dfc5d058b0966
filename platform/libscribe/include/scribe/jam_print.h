#pragma once
// Automatic test printing: the printers the generated test-print functions
// call, writing one item a line to the test-print sink (JAMX_test_print_*).
// Lines are indented two spaces a level.

#include "foundry/types.h"
#include "scribe/jam_declare.h"

namespace Vorn::JAM {

class Autotest {
 public:
  // Whether the class prints its readable properties (every class, unless a
  // test turned it off).
  static bool APIPrintEnabled(const char* class_name);
  static void SetAPIPrintEnabled(const char* class_name, bool on);
  static int m_subobjectNesting;
  static int m_objectDetails;
};

}  // namespace Vorn::JAM

extern "C" {

typedef int (*JAM_string_getter_t)(tag_t, char**);
typedef int (*JAM_int_getter_t)(tag_t, int*);
typedef int (*JAM_double_getter_t)(tag_t, double*);
typedef int (*JAM_logical_getter_t)(tag_t, logical*);
typedef int (*JAM_tag_getter_t)(tag_t, tag_t*);

void JAM_test_print_tag_start(tag_t tag, const char* label, int indent);
void JAM_test_print_tag_end(void);
void JAM_test_print_ptr_start(const void* object, const char* class_name, const char* label, int indent);
void JAM_test_print_ptr_end(void);
// The manager calls the getter and prints method start, value or error and end.
void JAM_test_print_string_prop(const char* method, tag_t tag, JAM_string_getter_t getter, const char* param);
void JAM_test_print_int_prop(const char* method, tag_t tag, JAM_int_getter_t getter, const char* param);
void JAM_test_print_double_prop(const char* method, tag_t tag, JAM_double_getter_t getter, const char* param);
void JAM_test_print_double_tol_prop(const char* method, tag_t tag, JAM_double_getter_t getter, const char* param,
                                    const char* tolerance);
void JAM_test_print_logical_prop(const char* method, tag_t tag, JAM_logical_getter_t getter, const char* param);
void JAM_test_print_enum_prop(const char* method, tag_t tag, JAM_int_getter_t getter, const char* param,
                              JAM_type_enum_s* enumeration, const char* short_name);
void JAM_test_print_object_prop(const char* method, tag_t tag, JAM_tag_getter_t getter, const char* param,
                                const char* class_name);
void JAM_test_print_method_start(const char* method);
void JAM_test_print_method_end(const char* method);
void JAM_test_print_param_enum(const char* member, const char* param, int type);
void JAM_test_print_param_invalid_enum(int value, const char* param, int type);
void JAM_test_print_param_double(double value, const char* param, int type);
void JAM_test_print_param_int(int value, const char* param, int type);
void JAM_test_print_param_logical(logical value, const char* param, int type);
void JAM_test_print_param_string(const char* value, const char* param, int type);
void JAM_test_print_param_object(tag_t tag, const char* param, const char* class_name, int type);
// A value a comparison may take within the tolerance text ("0.0001").
void JAM_test_print_param_double_tol(double value, const char* param, const char* tolerance, int type);
// A structure's members by name (Point3d and Vector3d X, Y, Z; Matrix3x3
// Xx ... Zz), each with the tolerance text (null: none).
void JAM_test_print_param_struct(JAM_type_struct_s* structure, const double* values, const char* param,
                                 const char* tolerance, int type);
// An object with its details: its class's test print nested under the
// parameter (a pointer object when the journal knows it so, else the
// object's tag); a class without a print function prints the reference.
void JAM_test_print_param_object_ptr(const void* object, const char* param, const char* class_name, int type);
// The objects of an array: with their details, or by reference.
void JAM_test_print_param_object_ptr_array(void* const* objects, int count, const char* param,
                                           const char* class_name, int type, int flags);
void JAM_test_print_param_ptr_array(void* const* objects, int count, const char* param, const char* class_name,
                                    int type);
void JAM_test_print_error(const char* method, int code);
void JAM_test_print_tag_of_class(tag_t tag, const char* base, const char* label, int indent);
void JAM_test_print_ptr_of_class(const void* object, const char* base, const char* label, int indent);
void JAM_test_print_subobjects_of_object(void* object_address, const char* label, int indent);
void JAM_test_print_call_custom_print_fn(void* object_address, const char* label, const char* class_name);
// Prints one object with its class's test-print function.
void JAMX_test_print_object(const char* class_name, void* object_address, const char* label);
}

// Prints a tag parameter under its class's name.
void JAM_test_print_param_tag(tag_t tag, const char* class_name, int type);
