// Customer defaults of a host that has none.

#include "toolbox/toolbox.h"

extern "C" int cdUIgetDefault(const char*, int, void*) { return 1; }
