#pragma once
// What the minimum-distance queries and the staged trim point search share:
// vector operations, tolerances and the records of a minimum-distance call.

#include "curves/trim/trcrv_internal.h"
#include "docshape/min.h"
#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "shapes/curve_entities.h"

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
