#pragma once
// What the minimum-distance queries and the staged trim point search share:
// vector operations, tolerances and the records of a minimum-distance call.

#include <algorithm>
#include <cmath>
#include <vector>
#include "curves/trim/trcrv_internal.h"
#include "curves/trim/trim_curves.h"
#include "docshape/gen_vxtpad.h"
#include "docshape/gen_vxtpad_sheets.h"
#include "docshape/min.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/cmp.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/evc_evaluate.h"
#include "shapes/curve_entities.h"
#include "shapes/multi_int_point_data.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace trcrv_search {


using Vorn::Math::copy;
using Vorn::Math::cross;
using Vorn::Math::difference;
using Vorn::Math::distance;
using Vorn::Math::distance2;
using Vorn::Math::dot;
using Vorn::Math::length;
using Vorn::Math::unit;
using Vorn::Trcrv::CurveLimits;
using Vorn::Trcrv::kTrcrvSource;
using Vorn::Trcrv::RemoveCurve;
using Vorn::Trcrv::Temporary;

constexpr double kTiny = 1e-10;
constexpr double kPerpendicular = 9.519e-06;
constexpr double kDegree = 0.017453292519943295;

// The records of a minimum-distance call, freed at scope exit.
struct MinList {
  int count = 0;
  MIN_info_s** records = nullptr;
  MinList() = default;
  MinList(const MinList&) = delete;
  MinList& operator=(const MinList&) = delete;
  ~MinList() { clear(); }
  void clear() {
    for (int i = 0; i < count; ++i) SM_free(records[i]);
    if (records) SM_free(records);
    count = 0;
    records = nullptr;
  }
};

inline bool IsPoint(tag_t t) { return t && RM_ask_entity_type(t) == RM_type_point; }

}  // namespace trcrv_search
