#pragma once
// Rule-language links of the swept, through-curves and curve-mesh features:
// link classes (transient, in the rule language's schema) and their
// factories. A link holds its rule instance and feature record and is found
// again by the record (KLINK_ask_klink_of_object) while it lives.

#include "kelp/klink.h"

namespace Vorn {

#define DOCSHAPE_SKIN_LINK_CLASS(Name, Maker)                                  \
  class Name : public KLINK_feat {                                            \
   public:                                                                    \
    static int& ThisClassId;                                                  \
    static const char* ThisClassName() { return "Vorn::" #Name; }             \
    Name(int memoryType, void* context) : KLINK_feat(memoryType, context) {}  \
  };                                                                          \
  struct Name##Factory {                                                      \
    static Name* Maker(OM::Object* instance, OM::Object* record);             \
  };

DOCSHAPE_SKIN_LINK_CLASS(KLINK_swept_feat, klink_swept_feat)
DOCSHAPE_SKIN_LINK_CLASS(KLINK_thru_curve_feat, klink_thru_curve_feat)
DOCSHAPE_SKIN_LINK_CLASS(KLINK_curve_mesh_feat, klink_curve_mesh_feat)
#undef DOCSHAPE_SKIN_LINK_CLASS

}  // namespace Vorn
