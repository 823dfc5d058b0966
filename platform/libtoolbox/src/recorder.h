#pragma once
// The call log of the toolbox: a new entry for the call of that name.

#include "toolbox/toolbox.h"

namespace Vorn::Toolbox {
Call& RecordCall(const char* name);
}  // namespace Vorn::Toolbox
