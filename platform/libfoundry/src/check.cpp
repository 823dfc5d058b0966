// Messages of validity checks, collected in the check control.

#include "foundry/check.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "om_internal.h"

namespace {

void AddMessage(Vorn::OM::OM_check_control_s* control, Vorn::OM::Object* object, Vorn::OM::AttributeId attribute,
                int severity, const char* format, va_list args) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format != nullptr ? format : "", args);
  control->messages.push_back({object, attribute, severity, text});
}

}  // namespace

extern "C" void OM_check_message_with_severity(Vorn::OM::OM_check_control_s* control, Vorn::OM::Object* object,
                                               Vorn::OM::AttributeId attribute, int severity, const char* format,
                                               ...) {
  if (control == nullptr) return;
  va_list args;
  va_start(args, format);
  AddMessage(control, object, attribute, severity, format, args);
  va_end(args);
}

extern "C" void OM_check_message(Vorn::OM::OM_check_control_s* control, const char* format, ...) {
  if (control == nullptr) return;
  va_list args;
  va_start(args, format);
  AddMessage(control, nullptr, Vorn::OM::AttributeId(), 0, format, args);
  va_end(args);
}

extern "C" void OM_check_referenced_objects(Vorn::OM::Object* object, Vorn::OM::AttributeId attribute,
                                            Vorn::OM::OM_check_control_s* control, int, int severity) {
  using namespace Vorn::OM;
  if (control == nullptr || object == nullptr) return;
  ObjectRecord* rec = RecordForRead(object);
  const AttrInfo* att = CheckedAttr(rec, attribute, Bit(AttTypeTag) | Bit(AttTypePointer), "OM_check_referenced_objects");
  const ElementRange e = Elements(rec, att);
  for (int i = 0; i < e.count; ++i) {
    const unsigned char* elem = e.data + static_cast<size_t>(i) * e.elemSize;
    if (att->type == AttTypeTag) {
      tag_t t;
      std::memcpy(&t, elem, sizeof t);
      if (t == 0) continue;
      const ObjectRecord* target = Store::RecordOfTag(t);
      if (target == nullptr || target->dead())
        OM_check_message_with_severity(control, object, attribute, severity,
                                       "attribute %s of %s element %d refers to the dead tag %u", att->name.c_str(),
                                       OM_ask_debug_object_name(object), i, static_cast<unsigned>(t));
    } else {
      const void* p;
      std::memcpy(&p, elem, sizeof p);
      if (p == nullptr) continue;
      const ObjectRecord* target = Store::RecordOfPointer(p);
      if (target == nullptr || target->dead())
        OM_check_message_with_severity(control, object, attribute, severity,
                                       "attribute %s of %s element %d refers to a dead object", att->name.c_str(),
                                       OM_ask_debug_object_name(object), i);
    }
  }
}
