#pragma once
// What reading and writing the styled blend's parameters share: the trace,
// the class test and the record's profiles.

#include <cstdio>
#include <vector>

#include "featurebase/profile.h"
#include "foundry/services.h"
#include "surfaces/styled/blend/stybld_data.h"
#include "vorn/STYBLD_crv_opt_parms.h"
#include "vorn/STYBLD_law_opt_parms.h"
#include "vorn/STYBLD_proj_crv_opt_parms.h"
#include "vorn/STYBLD_shape_transition.h"

namespace stybld_parms {

using Vorn::CM_profile;
using Vorn::EXP_expression;
using Vorn::FACE_REFERENCE;
using Vorn::FEATURE_RECORD;
using Vorn::MODL_law;
using Vorn::STYBLD_crv_opt_parms;
using Vorn::STYBLD_curve_transition;
using Vorn::STYBLD_feature_parms;
using Vorn::STYBLD_law_opt_parms;
using Vorn::STYBLD_proj_crv_opt_parms;
using Vorn::STYBLD_shape_transition;
using Vorn::OM::AttributeId;
using Vorn::OM::Object;

inline constexpr int kNoPreviousType = 6;

inline void Trace(const char* text) {
  if (MACH__checking_level > 0 && RDEBUG_ask_flag("Styled Blend", 1) == 1) std::fputs(text, stdout);
}

// The object when it is of the class (or derives from it); null otherwise.
template <class T>
T* OfClass(Object* o, int class_id) {
  return o && OM_is_subclass(OM_ask_object_class(o), class_id) ? static_cast<T*>(o) : nullptr;
}

// The record's profiles in profile order: first and second tangent curve,
// project curve, center curve, spine.
inline std::vector<CM_profile**> RecordProfiles(STYBLD_data_s* data) {
  return {&data->tangent_crv1_profile, &data->tangent_crv2_profile, &data->project_crv_profile,
          &data->center_crv_profile, &data->spine_profile};
}

inline CM_profile* Profile(Object* o) { return OfClass<CM_profile>(o, Vorn::CM_profileClassId); }

}  // namespace stybld_parms
