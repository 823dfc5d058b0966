#pragma once
// The n-sided surface's methods for moving the feature, taking tangent
// faces from their collector and listing its parents for a dialog.

namespace nsidecrown_methods {

// Registers them for the parameter class.
void Register(int class_id);

}  // namespace nsidecrown_methods
