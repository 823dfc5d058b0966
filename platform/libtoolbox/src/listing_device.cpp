// The listing window's device.

#include "toolbox/listing_device.h"

#include "recorder.h"

namespace {
// Tracks how many opens are still unclosed in one counter, logging both calls.
int g_depth = 0;
}

extern "C" {

void BASE_LISTWIN_open_device(void) {
  Vorn::Toolbox::RecordCall("BASE_LISTWIN_open_device");
  ++g_depth;
}

void BASE_LISTWIN_close_device(void) {
  Vorn::Toolbox::RecordCall("BASE_LISTWIN_close_device");
  // After an extra close the next open counts 1.
  if (g_depth > 0) --g_depth;
}

int BASE_LISTWIN_ask_open_depth(void) { return g_depth; }

}  // extern "C"
