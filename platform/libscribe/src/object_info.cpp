// Information-window listings of objects, written through the listing window.

#include "scribe/object_info.h"

#include <cstdio>

#include "toolbox/toolbox.h"

extern "C" void JAUTL_OBJECT_INFO_list_type_info(tag_t, int type, int subtype) {
  char line[64];
  std::snprintf(line, sizeof line, "type %d subtype %d", type, subtype);
  base_ListWin_OutputLine(line);
}
