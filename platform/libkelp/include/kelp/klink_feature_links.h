#pragma once
// Rule-language services of the curve feature bindings: rule errors raised
// with a code, numbers and object lists of values, filling object values,
// duplicate removal, the model object behind a tag, the instantiation test
// and the recreate hooks of a feature's link, and the link classes of the
// intersection, projection and offset curves.

#include "kelp/klink.h"

namespace Vorn {

class KLINK_intersect_curve_feat : public KLINK_feat {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::KLINK_intersect_curve_feat"; }
  KLINK_intersect_curve_feat(int memoryType, void* context) : KLINK_feat(memoryType, context) {}
};
struct KLINK_intersect_curve_featFactory {
  static KLINK_intersect_curve_feat* klink_intersect_curve_feat(OM::Object* instance, OM::Object* record);
};

class KLINK_projection_curve_feat : public KLINK_feat {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::KLINK_projection_curve_feat"; }
  KLINK_projection_curve_feat(int memoryType, void* context) : KLINK_feat(memoryType, context) {}
};
struct KLINK_projection_curve_featFactory {
  static KLINK_projection_curve_feat* klink_projection_curve_feat(OM::Object* instance, OM::Object* record);
};

class KLINK_trim_curve_feat : public KLINK_feat {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::KLINK_trim_curve_feat"; }
  KLINK_trim_curve_feat(int memoryType, void* context) : KLINK_feat(memoryType, context) {}
};
struct KLINK_trim_curve_featFactory {
  static KLINK_trim_curve_feat* klink_trim_curve_feat(OM::Object* instance, OM::Object* record);
};
class KLINK_offset_curve_feat : public KLINK_feat {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::KLINK_offset_curve_feat"; }
  KLINK_offset_curve_feat(int memoryType, void* context) : KLINK_feat(memoryType, context) {}
};
struct KLINK_offset_curve_featFactory {
  static KLINK_offset_curve_feat* klink_offset_curve_feat(OM::Object* instance, OM::Object* record);
};

}  // namespace Vorn

extern "C" {

enum {
  KLINK_ERR_value_count = 5530020,     // a list with too few values (KLINK_error_raise_on_n_values)
  KLINK_ERR_feature_failed = 5530021,  // a feature the instance drives failed to build
};

// Raises code with the text (the caller's fixed text); logged with the
// instance, the attribute token (0 for none) and the text. Does not return.
[[noreturn]] void KLINK_error_raise(int code, Vorn::OM::Object* instance, unsigned token, const char* text);
// Raises KLINK_ERR_value_count with the text; does not return.
[[noreturn]] void KLINK_error_raise_on_n_values(Vorn::OM::Object* instance, unsigned token, const char* text);

// Raises KLINK_ERR_feature_failed with the text (the decoded code of the
// failure), logged with the instance and the token of its class name. Does
// not return.
[[noreturn]] void KLINK_error_raise_on_feature_creation_failure(Vorn::OM::Object* instance, unsigned token,
                                                                const char* text);
// The boolean target of an instance: the first tag of its "Target" rule (an
// object value or a list of them), 0 when it has none.
tag_t KLINK_ask_target_of_rule(Vorn::OM::Object* instance);
// The boolean operation of an instance from its "Operation" name: 0
// "Create" (also when the rule has no value), 1 "Unite", 2 "Subtract", 3
// "Intersect"; another name raises KLINK_ERR_rule on the rule.
int KLINK_ask_operation_of_rule(Vorn::OM::Object* instance);

// Numbers of a value as a new array (SM_free): a number or integer value
// gives one, a list the numbers and integers among its items in order.
// Codes: 0 (possibly none); KLINK_ERR_bad_value for another kind (*count 0).
int KLINK_ask_numbers_of_rule(Vorn::IM::InstanceValue* value, int* count, double** numbers);
// Tags of an object value or of the object values of a list, in order, as a
// new array (SM_free; null for none). Codes: 0; KLINK_ERR_bad_value.
int KLINK_get_eids_from_input_list(Vorn::IM::InstanceValue* value, int* count, tag_t** tags);
// Fills a value with tags: an object value takes them, a list gains one
// object value per tag. Codes: 0; KLINK_ERR_bad_value.
int KLINK_set_tags_of_rule(Vorn::IM::InstanceValue* value, int count, const tag_t* tags);
// Drops repeated tags in place (the first kept, order otherwise kept).
void KLINK_remove_duplicate_eids(int* count, tag_t* tags);
// The model object a value's tag stands for: the tag itself when it names a
// live object (rule values hand model tags through), else 0.
tag_t KLINK_ask_external_wb_object(tag_t tag);

// Whether a record is driven by a rule instance (has a link).
logical KLINK_is_object_instantiated(Vorn::OM::Object* record);
// Recreate hooks of a linked feature: logged with the record (the link) and
// the name; the children's links are the rule language's own.
void KLINK_clean_feature_children_links(Vorn::OM::Object* record);
void KLINK_adopt_feature_children(Vorn::OM::Object* link, const char* name);

// The rule text of an expression: the text a rule instance gave it, null
// when no rule wrote it (expressions of this host are not written in the
// rule language). The text is the service's.
const char* KLINK_ask_rule_text_of_exp(Vorn::OM::Object* expression);

// --- values of the skin feature bindings
// Raises KLINK_ERR_bad_value for a list item of the wrong kind: the text
// formatted printf-style (the caller's fixed format), logged with the
// expected kind and the item's class. Does not return.
[[noreturn]] void KLINK_error_raise_on_list_item_value_type(Vorn::OM::Object* instance, unsigned token,
                                                            const char* expected, const char* actual,
                                                            const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// The number of item index of a list (a number or integer item; index 0 of
// a plain number value is the value). Codes: 0; KLINK_ERR_bad_value
// (*number 0).
int KLINK_ask_number_of_rule(Vorn::IM::InstanceValue* value, int index, double* number);
// The model object an object value stands for (its first tag's live
// object); null for another value, no tag or a dead tag.
Vorn::OM::Object* KLINK_ask_object_of_value(Vorn::IM::InstanceValue* value);
// A list gains one number value per number / one point value per three
// doubles. Codes: 0; KLINK_ERR_bad_value (not a list; unchanged).
int KLINK_set_numbers_of_list(Vorn::IM::InstanceValue* list, int count, const double* numbers);
int KLINK_set_points_of_list(Vorn::IM::InstanceValue* list, int count, const double* points);
// One new object value per tag: a new array (SM_free) of count values, the
// values the caller's (a list takes them with Append). Null for none.
Vorn::IM::InstanceValue** KLINK_create_objects_for_array(int count, const tag_t* tags);
// A new object value naming the face (a face or face reference tag).
Vorn::IM::InstanceValue* KLINK_create_face_value(tag_t face);
// Writes the name of a feature's boolean operation (its sign: 0 "Create",
// 1 "Unite", 2 "Subtract", 3 "Intersect") into a name value; the instance
// and token are the caller's (logged). Codes: 0; KLINK_ERR_bad_value (not a
// name value, or another sign; unchanged).
int KLINK_set_operation_of_value(Vorn::OM::Object* instance, unsigned token, Vorn::IM::InstanceValue* value,
                                 int sign);

// A link of a class derived from Vorn::KLINK_feat that another library
// registered: made by class identifier, holding the instance and record and
// found again by the record (KLINK_ask_klink_of_object). Null for a class
// that is no link class.
Vorn::KLINK_feat* KLINK_create_link_of_class(int class_id, Vorn::OM::Object* instance, Vorn::OM::Object* record);

}  // extern "C"
