#pragma once
// Validity checks of objects. A check control collects what the objects'
// check_validity operations report, in order; nothing is repaired. Callers
// make a control, run the checks and read the messages back.

#include <string>
#include <vector>

#include "foundry/om.h"

namespace Vorn {
namespace OM {

struct OM_check_message_s {
  Object* object = nullptr;  // the object that reported
  AttributeId attribute;     // the attribute found wrong
  int severity = 0;
  std::string text;  // the formatted message
};

struct OM_check_control_s {
  std::vector<OM_check_message_s> messages;
};

}  // namespace OM
}  // namespace Vorn

extern "C" {
// Adds a message (printf format) to the control, with no object, attribute
// or severity; a null control is ignored.
void OM_check_message(Vorn::OM::OM_check_control_s* control, const char* format, ...);
// Adds a message (printf format) to the control; a null control is ignored.
void OM_check_message_with_severity(Vorn::OM::OM_check_control_s* control, Vorn::OM::Object* object,
                                    Vorn::OM::AttributeId attribute, int severity, const char* format, ...);
// Adds a message of severity 0 about no particular object (printf format).
void OM_check_message(Vorn::OM::OM_check_control_s* control, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// Reports, with the given severity, each element of a tag or pointer
// attribute that names an object no longer alive (a null element is no
// reference). Check type 0 asks for dangling and stub references; parts load
// whole here, so there are no stubs to report. A null control is ignored.
void OM_check_referenced_objects(Vorn::OM::Object* object, Vorn::OM::AttributeId attribute,
                                 Vorn::OM::OM_check_control_s* control, int check_type, int severity);
}
