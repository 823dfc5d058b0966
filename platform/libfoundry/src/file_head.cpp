// File heads: found by the library that keeps the part's lists.

#include "foundry/file_head.h"

#include "foundry/file.h"

namespace {
OM_file_head_finder_t g_finder = nullptr;
}  // namespace

extern "C" {

void OM_register_file_head_finder(OM_file_head_finder_t finder) { g_finder = finder; }

Vorn::OM_file_head* OM_ask_file_head(const OM_object_t* record) {
  if (!record || !g_finder || !OM_valid_pointer(record)) return nullptr;
  if (!OM_ask_file_of_object(record)) return nullptr;
  return g_finder(record);
}

}  // extern "C"
