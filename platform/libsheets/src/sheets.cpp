// The drawing-sheet hand-over of output curves, kept as a log.

#include "sheets/sheets.h"

namespace {

std::vector<tag_t>& calls() {
  static std::vector<tag_t> given;
  return given;
}

}  // namespace

extern "C" {

void es0025(tag_t curve) { calls().push_back(curve); }

}  // extern "C"

const std::vector<tag_t>& ES0025_TEST_ask_calls() { return calls(); }

void ES0025_TEST_reset() { calls().clear(); }
