// Messages of validity checks, collected in the check control.

#include "foundry/check.h"

#include <cstdarg>
#include <cstdio>

extern "C" void OM_check_message_with_severity(Vorn::OM::OM_check_control_s* control, Vorn::OM::Object* object,
                                               Vorn::OM::AttributeId attribute, int severity, const char* format,
                                               ...) {
  if (control == nullptr) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format != nullptr ? format : "", args);
  va_end(args);
  control->messages.push_back({object, attribute, severity, text});
}
