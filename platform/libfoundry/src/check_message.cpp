// A plain message of a feature check, without object or attribute.

#include <cstdarg>
#include <cstdio>

#include "foundry/check.h"

extern "C" void OM_check_message(Vorn::OM::OM_check_control_s* control, const char* format, ...) {
  if (control == nullptr) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format != nullptr ? format : "", args);
  va_end(args);
  control->messages.push_back({nullptr, Vorn::OM::AttributeId(), 0, text});
}
