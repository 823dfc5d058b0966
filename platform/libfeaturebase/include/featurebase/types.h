#pragma once
// Types of the feature core that callers pass around by pointer only.

#include "foundry/om.h"

namespace Vorn {
class FEATURE_RECORD;
class CM_part;
class PART_part;
class CMCP_closure;
class EXP_expression;
class SC_collector;
class OM_tag_map;
struct PatternDataReuse;
namespace OM {
class Set;
}
namespace ModlFeature {
struct PatternSupportModes;
}
namespace ModlUtils {
class CachedTethraLinkData;
}
}  // namespace Vorn

class CMCP_parent_select_c;
struct INQUIRE_PARAMETERS;
