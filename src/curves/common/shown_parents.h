#pragma once
// The parents of a smart object that dialogs let the user reselect.

#include <vector>

#include "foundry/types.h"

namespace curve_ui {

// The feature core's UI parents of the smart object, with the helpers it is
// built from looked through: a smart scalar or offset stands for its own
// parents, and a smart direction reached through an offset for its parents.
// In order, each tag once.
std::vector<tag_t> shown_parents(tag_t so);

}  // namespace curve_ui
