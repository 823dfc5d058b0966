// The spline law feature: a B-curve whose coordinates in a coordinate system
// of the feature are three laws of a common parameter.

#include "foundry/memory.h"
#include "vorn/SPLINE_LAW_feature_parms.h"

namespace Vorn {

char* SPLINE_LAW_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Law Defined Spline"); }

char* SPLINE_LAW_feature_parms::ask_journal_class_name() { return SM_string_copy_persistent("Features.LawCurve"); }

}  // namespace Vorn
