// File heads: part files here keep no head.

#include "foundry/file_head.h"

extern "C" Vorn::OM_file_head* OM_ask_file_head(const OM_object_t*) { return nullptr; }
