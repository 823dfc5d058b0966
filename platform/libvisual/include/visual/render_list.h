#pragma once
// Render lists of the display: while one is open, objects drawn in an
// assembly context take the forced transforms added to it (an occurrence
// with a body of its prototype). The display draws nothing here; it keeps
// what it was given, for tests to read.

#include <utility>
#include <vector>

#include "foundry/types.h"

extern "C" {

// Opens a list (lists nest); the handle closes it.
int DSS_REND_init_list(void);
// A forced transform of the open list: the occurrence's for the body.
// Ignored when no list is open.
void DSS_REND_add_forced_transform(tag_t occurrence, tag_t body);
// Closes the list of the handle and drops its transforms.
void DSS_REND_delete_list(int list);

}  // extern "C"

// Test reads: how many lists are open, the transforms of the innermost.
int DSS_REND_TEST_open_lists();
const std::vector<std::pair<tag_t, tag_t>>& DSS_REND_TEST_forced_transforms();
