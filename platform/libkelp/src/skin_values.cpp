// Value services of the skin feature bindings: list item kind errors,
// numbers, objects, points and operation names of values, and links of
// classes registered by other libraries.

#include <cstdarg>
#include <string>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "kelp/klink_feature_links.h"
#include "kelp_state.h"

namespace Vorn {
namespace KelpSkinValues {

using Vorn::Kelp::state;
using Vorn::IM::InstanceValue;

Vorn::IM::ListInstanceValue* skinAsList(InstanceValue* value) {
  return value != nullptr ? dynamic_cast<Vorn::IM::ListInstanceValue*>(value) : nullptr;
}

bool skinNumberOf(InstanceValue* value, double* number) {
  if (auto* n = value != nullptr ? dynamic_cast<Vorn::IM::NumberInstanceValue*>(value) : nullptr) {
    *number = n->Value();
    return true;
  }
  if (auto* i = value != nullptr ? dynamic_cast<Vorn::IM::IntegerInstanceValue*>(value) : nullptr) {
    *number = i->Value();
    return true;
  }
  return false;
}

}  // namespace KelpSkinValues
}  // namespace Vorn

using namespace Vorn::KelpSkinValues;
using Vorn::Kelp::state;
using Vorn::IM::InstanceValue;

extern "C" {

void KLINK_error_raise_on_list_item_value_type(Vorn::OM::Object* instance, unsigned token, const char* expected,
                                               const char* actual, const char* format, ...) {
  Vorn::Kelp::Call& call = Vorn::Kelp::LogCall("KLINK_error_raise_on_list_item_value_type");
  call.tags.push_back(Vorn::Kelp::TagOf(instance));
  call.tokens.push_back(token);
  va_list args;
  va_start(args, format);
  const std::string text = Vorn::Kelp::FormatV(format, args);
  va_end(args);
  call.text = text + " [expected " + (expected != nullptr ? expected : "") + ", got " +
              (actual != nullptr ? actual : "") + "]";
  ERROR_raise(__FILE__, __LINE__, KLINK_ERR_bad_value, "%s", text.c_str());
}

int KLINK_ask_number_of_rule(InstanceValue* value, int index, double* number) {
  *number = 0.0;
  if (auto* list = skinAsList(value)) return skinNumberOf(list->Item(index), number) ? 0 : KLINK_ERR_bad_value;
  return index == 0 && skinNumberOf(value, number) ? 0 : KLINK_ERR_bad_value;
}

Vorn::OM::Object* KLINK_ask_object_of_value(InstanceValue* value) {
  auto* o = value != nullptr ? dynamic_cast<Vorn::IM::ObjectInstanceValue*>(value) : nullptr;
  if (o == nullptr || o->Tags().empty()) return nullptr;
  return TAG_ask_pointer_of_tag(o->Tags().front());
}

int KLINK_set_numbers_of_list(InstanceValue* value, int count, const double* numbers) {
  auto* list = skinAsList(value);
  if (list == nullptr) return KLINK_ERR_bad_value;
  for (int i = 0; numbers != nullptr && i < count; ++i) list->Append(Vorn::IM::NumberInstanceValue::Create(numbers[i]));
  return 0;
}

int KLINK_set_points_of_list(InstanceValue* value, int count, const double* points) {
  auto* list = skinAsList(value);
  if (list == nullptr) return KLINK_ERR_bad_value;
  for (int i = 0; points != nullptr && i < count; ++i) list->Append(Vorn::IM::PointInstanceValue::Create(points + 3 * i));
  return 0;
}

InstanceValue** KLINK_create_objects_for_array(int count, const tag_t* tags) {
  if (count <= 0 || tags == nullptr) return nullptr;
  auto** values = static_cast<InstanceValue**>(SM_alloc(static_cast<size_t>(count) * sizeof(InstanceValue*)));
  for (int i = 0; i < count; ++i) values[i] = Vorn::IM::ObjectInstanceValue::Create(1, &tags[i]);
  return values;
}

InstanceValue* KLINK_create_face_value(tag_t face) { return Vorn::IM::ObjectInstanceValue::Create(1, &face); }

int KLINK_set_operation_of_value(Vorn::OM::Object* instance, unsigned token, InstanceValue* value, int sign) {
  Vorn::Kelp::Call& call = Vorn::Kelp::LogCall("KLINK_set_operation_of_value");
  call.tags.push_back(Vorn::Kelp::TagOf(instance));
  call.tokens = {token, static_cast<unsigned>(sign)};
  static const char* const names[] = {"Create", "Unite", "Subtract", "Intersect"};
  auto* name = value != nullptr ? dynamic_cast<Vorn::IM::NameInstanceValue*>(value) : nullptr;
  if (name == nullptr || sign < 0 || sign > 3) return KLINK_ERR_bad_value;
  name->Set(names[sign]);
  return 0;
}

Vorn::KLINK_feat* KLINK_create_link_of_class(int class_id, Vorn::OM::Object* instance, Vorn::OM::Object* record) {
  if (class_id == 0 || !OM_is_subclass(class_id, Vorn::KLINK_feat::ThisClassId)) return nullptr;
  auto* link = dynamic_cast<Vorn::KLINK_feat*>(OM_create_object(class_id));
  if (link == nullptr) return nullptr;
  Vorn::Kelp::Payload& p = state().payloads[link];
  p.instance = instance;
  p.record = record;
  if (record != nullptr) state().links[record] = link;
  return link;
}

}  // extern "C"
