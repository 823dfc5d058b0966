#pragma once
// Rule-language links of the swept, through-curves and curve-mesh features:
// link classes (transient, in the rule language's schema) and their
// factories. A link holds its rule instance and feature record and is found
// again by the record (KLINK_ask_klink_of_object) while it lives.

#include "kelp/klink.h"

namespace Vorn {

KLINK_LINK_CLASS(KLINK_swept_feat, klink_swept_feat)
KLINK_LINK_CLASS(KLINK_thru_curve_feat, klink_thru_curve_feat)
KLINK_LINK_CLASS(KLINK_curve_mesh_feat, klink_curve_mesh_feat)

}  // namespace Vorn
