// Rule errors with codes, numbers and object lists of values, the feature
// link hooks of a recreate, and the link classes of the intersection,
// projection, trim and offset curves (registered here, in the library's schema).

#include <new>
#include <vector>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "kelp/klink_link_registration.h"
#include "kelp/klink_feature_links.h"
#include "kelp_state.h"

int KLINK_intersect_curve_featClassId = 0;
int KLINK_projection_curve_featClassId = 0;
int KLINK_trim_curve_featClassId = 0;
int KLINK_offset_curve_featClassId = 0;

namespace Vorn {

int& KLINK_intersect_curve_feat::ThisClassId = KLINK_intersect_curve_featClassId;
int& KLINK_projection_curve_feat::ThisClassId = KLINK_projection_curve_featClassId;
int& KLINK_trim_curve_feat::ThisClassId = KLINK_trim_curve_featClassId;
int& KLINK_offset_curve_feat::ThisClassId = KLINK_offset_curve_featClassId;

namespace KelpCurveLinks {

using Kelp::state;

template <class T>
T* makeLink(OM::Object* instance, OM::Object* record) {
  return static_cast<T*>(KLINK_create_link_of_class(T::ThisClassId, instance, record));
}

// Numbers after the 19 classes of the library's first registration.
constexpr unsigned kFirstNumber = 0x80000000u | 40u;

struct CurveLinkRegistration {
  OM::ClassRegistrant* registrants[4] = {};
  CurveLinkRegistration() {
    registrants[0] = Kelp::LinkRegistrant<KLINK_intersect_curve_feat>(kFirstNumber);
    registrants[1] = Kelp::LinkRegistrant<KLINK_projection_curve_feat>(kFirstNumber + 1);
    registrants[2] = Kelp::LinkRegistrant<KLINK_trim_curve_feat>(kFirstNumber + 2);
    registrants[3] = Kelp::LinkRegistrant<KLINK_offset_curve_feat>(kFirstNumber + 6);
  }
  ~CurveLinkRegistration() {
    for (int i = 3; i >= 0; --i)
      if (registrants[i] != nullptr) OM::ClassRegistrant::Destroy(registrants[i]);
  }
};

CurveLinkRegistration g_curveLinkRegistration;

void appendObjectTags(IM::InstanceValue* value, std::vector<tag_t>* out) {
  if (auto* o = dynamic_cast<IM::ObjectInstanceValue*>(value)) {
    for (tag_t t : o->Tags()) out->push_back(t);
    return;
  }
  if (auto* list = dynamic_cast<IM::ListInstanceValue*>(value))
    for (int i = 0; i < list->Count(); ++i)
      if (IM::InstanceValue* item = list->Item(i)) appendObjectTags(item, out);
}

}  // namespace KelpCurveLinks

KLINK_intersect_curve_feat* KLINK_intersect_curve_featFactory::klink_intersect_curve_feat(OM::Object* instance,
                                                                                         OM::Object* record) {
  return KelpCurveLinks::makeLink<KLINK_intersect_curve_feat>(instance, record);
}
KLINK_projection_curve_feat* KLINK_projection_curve_featFactory::klink_projection_curve_feat(OM::Object* instance,
                                                                                            OM::Object* record) {
  return KelpCurveLinks::makeLink<KLINK_projection_curve_feat>(instance, record);
}

KLINK_trim_curve_feat* KLINK_trim_curve_featFactory::klink_trim_curve_feat(OM::Object* instance, OM::Object* record) {
  return KelpCurveLinks::makeLink<KLINK_trim_curve_feat>(instance, record);
}
KLINK_offset_curve_feat* KLINK_offset_curve_featFactory::klink_offset_curve_feat(OM::Object* instance,
                                                                                OM::Object* record) {
  return KelpCurveLinks::makeLink<KLINK_offset_curve_feat>(instance, record);
}

}  // namespace Vorn

using Vorn::Kelp::state;

extern "C" {

void KLINK_error_raise(int code, Vorn::OM::Object* instance, unsigned token, const char* text) {
  Vorn::Kelp::Call& call = Vorn::Kelp::LogCall("KLINK_error_raise");
  call.tags.push_back(Vorn::Kelp::TagOf(instance));
  call.tokens = {token, static_cast<unsigned>(code)};
  call.text = text != nullptr ? text : "";
  ERROR_raise(__FILE__, __LINE__, code, "%s", call.text.c_str());
}

void KLINK_error_raise_on_n_values(Vorn::OM::Object* instance, unsigned token, const char* text) {
  Vorn::Kelp::Call& call = Vorn::Kelp::LogCall("KLINK_error_raise_on_n_values");
  call.tags.push_back(Vorn::Kelp::TagOf(instance));
  call.tokens.push_back(token);
  call.text = text != nullptr ? text : "";
  ERROR_raise(__FILE__, __LINE__, KLINK_ERR_value_count, "%s", call.text.c_str());
}

void KLINK_error_raise_on_feature_creation_failure(Vorn::OM::Object* instance, unsigned token, const char* text) {
  Vorn::Kelp::Call& call = Vorn::Kelp::LogCall("KLINK_error_raise_on_feature_creation_failure");
  call.tags.push_back(Vorn::Kelp::TagOf(instance));
  call.tokens.push_back(token);
  call.text = text != nullptr ? text : "";
  ERROR_raise(__FILE__, __LINE__, KLINK_ERR_feature_failed, "%s", call.text.c_str());
}

tag_t KLINK_ask_target_of_rule(Vorn::OM::Object* instance) {
  Vorn::Kelp::LogCall("KLINK_ask_target_of_rule").tags.push_back(Vorn::Kelp::TagOf(instance));
  auto* i = instance != nullptr ? dynamic_cast<Vorn::IM::Instance*>(instance) : nullptr;
  Vorn::IM::InstanceValue* v = i != nullptr ? i->RuleValue(DFK_get_token("Target")) : nullptr;
  if (auto* list = v != nullptr ? dynamic_cast<Vorn::IM::ListInstanceValue*>(v) : nullptr)
    v = list->Count() > 0 ? list->Item(0) : nullptr;
  auto* o = v != nullptr ? dynamic_cast<Vorn::IM::ObjectInstanceValue*>(v) : nullptr;
  return o != nullptr && !o->Tags().empty() ? o->Tags().front() : 0;
}

int KLINK_ask_operation_of_rule(Vorn::OM::Object* instance) {
  Vorn::Kelp::LogCall("KLINK_ask_operation_of_rule").tags.push_back(Vorn::Kelp::TagOf(instance));
  auto* i = instance != nullptr ? dynamic_cast<Vorn::IM::Instance*>(instance) : nullptr;
  const unsigned token = DFK_get_token("Operation");
  Vorn::IM::InstanceValue* v = i != nullptr ? i->RuleValue(token) : nullptr;
  auto* name = v != nullptr ? dynamic_cast<Vorn::IM::NameInstanceValue*>(v) : nullptr;
  if (name == nullptr) return 0;
  static const char* const names[] = {"Create", "Unite", "Subtract", "Intersect"};
  for (int k = 0; k < 4; ++k)
    if (name->Text() == names[k]) return k;
  KLINK_error_raise_on_value(instance, token, "Unrecognized operation '%s'", name->Text().c_str());
}

int KLINK_ask_numbers_of_rule(Vorn::IM::InstanceValue* value, int* count, double** numbers) {
  Vorn::Kelp::LogCall("KLINK_ask_numbers_of_rule").tags.push_back(Vorn::Kelp::TagOf(value));
  *count = 0;
  *numbers = nullptr;
  std::vector<double> found;
  auto take = [&found](Vorn::IM::InstanceValue* v) {
    if (auto* n = dynamic_cast<Vorn::IM::NumberInstanceValue*>(v)) found.push_back(n->Value());
    else if (auto* i = dynamic_cast<Vorn::IM::IntegerInstanceValue*>(v)) found.push_back(i->Value());
  };
  if (auto* list = value != nullptr ? dynamic_cast<Vorn::IM::ListInstanceValue*>(value) : nullptr) {
    for (int i = 0; i < list->Count(); ++i) take(list->Item(i));
  } else if (value != nullptr && (dynamic_cast<Vorn::IM::NumberInstanceValue*>(value) ||
                                  dynamic_cast<Vorn::IM::IntegerInstanceValue*>(value))) {
    take(value);
  } else {
    return KLINK_ERR_bad_value;
  }
  if (found.empty()) return 0;
  *numbers = static_cast<double*>(SM_alloc(found.size() * sizeof(double)));
  for (size_t i = 0; i < found.size(); ++i) (*numbers)[i] = found[i];
  *count = static_cast<int>(found.size());
  return 0;
}

int KLINK_get_eids_from_input_list(Vorn::IM::InstanceValue* value, int* count, tag_t** tags) {
  Vorn::Kelp::LogCall("KLINK_get_eids_from_input_list").tags.push_back(Vorn::Kelp::TagOf(value));
  *count = 0;
  *tags = nullptr;
  if (value == nullptr || (!dynamic_cast<Vorn::IM::ObjectInstanceValue*>(value) &&
                           !dynamic_cast<Vorn::IM::ListInstanceValue*>(value)))
    return KLINK_ERR_bad_value;
  std::vector<tag_t> found;
  Vorn::KelpCurveLinks::appendObjectTags(value, &found);
  if (found.empty()) return 0;
  *tags = static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
  for (size_t i = 0; i < found.size(); ++i) (*tags)[i] = found[i];
  *count = static_cast<int>(found.size());
  return 0;
}

int KLINK_set_tags_of_rule(Vorn::IM::InstanceValue* value, int count, const tag_t* tags) {
  Vorn::Kelp::LogCall("KLINK_set_tags_of_rule").tags.push_back(Vorn::Kelp::TagOf(value));
  if (auto* o = value != nullptr ? dynamic_cast<Vorn::IM::ObjectInstanceValue*>(value) : nullptr) {
    o->Set(count, tags);
    return 0;
  }
  auto* list = value != nullptr ? dynamic_cast<Vorn::IM::ListInstanceValue*>(value) : nullptr;
  if (list == nullptr) return KLINK_ERR_bad_value;
  for (int i = 0; tags != nullptr && i < count; ++i) list->Append(Vorn::IM::ObjectInstanceValue::Create(1, &tags[i]));
  return 0;
}

void KLINK_remove_duplicate_eids(int* count, tag_t* tags) {
  if (count == nullptr || tags == nullptr) return;
  int kept = 0;
  for (int i = 0; i < *count; ++i) {
    bool seen = false;
    for (int k = 0; k < kept && !seen; ++k) seen = tags[k] == tags[i];
    if (!seen) tags[kept++] = tags[i];
  }
  *count = kept;
}

tag_t KLINK_ask_external_wb_object(tag_t tag) { return TAG_ask_pointer_of_tag(tag) != nullptr ? tag : NULL_TAG; }

logical KLINK_is_object_instantiated(Vorn::OM::Object* record) {
  return record != nullptr && state().links.count(record) != 0;
}

void KLINK_clean_feature_children_links(Vorn::OM::Object* record) {
  Vorn::Kelp::LogCall("KLINK_clean_feature_children_links").tags.push_back(Vorn::Kelp::TagOf(record));
}

void KLINK_adopt_feature_children(Vorn::OM::Object* link, const char* name) {
  Vorn::Kelp::Call& call = Vorn::Kelp::LogCall("KLINK_adopt_feature_children");
  call.tags.push_back(Vorn::Kelp::TagOf(link));
  call.text = name != nullptr ? name : "";
}

const char* KLINK_ask_rule_text_of_exp(Vorn::OM::Object* expression) {
  Vorn::Kelp::LogCall("KLINK_ask_rule_text_of_exp").tags.push_back(Vorn::Kelp::TagOf(expression));
  return nullptr;
}

}  // extern "C"
