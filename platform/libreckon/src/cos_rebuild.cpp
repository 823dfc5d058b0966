// Rebuild options of the older curve-on-surface definitions: they keep none.

#include "reckon/cos_rebuild.h"

extern "C" int bc_rebuild_ask_cos_parm(int[2], const void*) { return 2; }
