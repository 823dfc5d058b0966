#pragma once
// What the curve-shaping builder's files share: its event and method
// numbers, tolerances, the notification lock and the lookups of its maps,
// curve ranges, point fractions and view frames.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "curves/shaping/curve_shaping_builder_observer.h"
#include "curves/shaping/curve_shaping_evaluator.h"
#include "docshape/geometric_constraint_data_manager.h"
#include "docshape/quick_aim_builder.h"
#include "docshape/smart_constraint.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/select_object_list.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/tag_object_map.h"
#include "numerics/layouts.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "curves/shaping/procedural_displacement_curve_factory.h"
#include "reckon/curve.h"
#include "reckon/curve_shaping_data.h"
#include "reckon/entity.h"
#include "shapes/dirr_axis_queries.h"
#include "curves/shaping/shape_curve_geometry.h"
#include "visual/view_matrix.h"
#include "vorn/ModlCurveJA/CurveShapingBuilder.h"
#include "vorn/ModlCurveJA/ShapeCurveData.h"
#include "vorn/ModlCurveJA/ShapeCurvePoint.h"

namespace Vorn::ModlCurveJA {
namespace {

enum ShapingInsertion { kShapingUniform = 0, kShapingThroughPoints = 1, kShapingBetweenPoints = 2 };
enum ShapingMovement { kShapingWcs = 0, kShapingView = 1, kShapingVector = 2, kShapingPlane = 3, kShapingNormal = 4 };
enum ShapingEvent {
  kShapingEventActivePoints = 1,
  kShapingEventDeformAlong = 2,
  kShapingEventParameter = 3,
  kShapingEventDeform = 4,
  kShapingEventInsert = 5,
  kShapingEventDelete = 6,
  kShapingEventAddCurve = 7,
  kShapingEventDeleteCurve = 8,
  kShapingEventLinear = 9,
};
constexpr double kShapingRangeTol = 1e-10;
constexpr int kShapingUpdateOption = 1;

// A smart-point utility object for one operation, deleted at its end.
struct ShapingSmartDeleter {
  void operator()(ModlUtils::SmartConstraint* s) const { OM_delete_object(s); }
};
using ShapingSmartHolder = std::unique_ptr<ModlUtils::SmartConstraint, ShapingSmartDeleter>;
constexpr double kShapingUnitTol = 1e-10;

// Sets the builder's notification lock for a scope, restoring the old state.
class ShapingNotificationLock {
 public:
  explicit ShapingNotificationLock(CurveShapingBuilder* b) : m_builder(b), m_was(b->IsNotificationLocked()) {
    b->SetIsNotificationLocked(true);
  }
  ~ShapingNotificationLock() { m_builder->SetIsNotificationLocked(m_was); }
  ShapingNotificationLock(const ShapingNotificationLock&) = delete;
  ShapingNotificationLock& operator=(const ShapingNotificationLock&) = delete;

 private:
  CurveShapingBuilder* m_builder;
  bool m_was;
};

inline OM_tag_object_map* ShapingPointMap(const CurveShapingBuilder* b) {
  return dynamic_cast<OM_tag_object_map*>(b->m_pointShapeCurveMap);
}
inline OM::Set* ShapingCurveSet(const CurveShapingBuilder* b) { return dynamic_cast<OM::Set*>(b->m_curveSet); }

struct ShapingCurveRange {
  CurveRecord record;
  double limits[2] = {0.0, 1.0};
  double length = 0.0;
  bool periodic = false;
};

// The curve's evaluator, parameter range, length and periodicity.
inline bool ShapingRangeOf(tag_t curve, ShapingCurveRange* out) {
  if (curve == 0) return false;
  out->record.reset(evcrvu(curve));
  if (!out->record || evcrvp(out->record.get(), out->limits) != 0 || !(out->limits[1] > out->limits[0]))
    return false;
  double partial = 0.0;
  if (!ShapeCurveLengths(out->record.get(), 1.0, &partial, &out->length)) return false;
  CurveRecord b = ShapeCurveAsBCurve(curve);
  const auto* data = static_cast<const BCURVE_DATA*>(b->data);
  out->periodic = data && data->periodic == 1;
  return true;
}

// Fraction of the curve's length from its start to the point.
inline bool ShapingFractionOf(tag_t point, tag_t curve, double* fraction) {
  double t = 0.0;
  if (!ShapePointOnCurve(point, curve, &t)) return false;
  CurveRecord record(evcrvu(curve));
  double partial = 0.0, whole = 0.0;
  if (!ShapeCurveLengths(record.get(), t, &partial, &whole) || !(whole > 0.0)) return false;
  *fraction = partial / whole;
  return true;
}

// The view's axes as a frame's rows; false when the display has no such view.
inline bool ShapingViewFrame(tag_t view, Math::Frame* frame) {
  return DSS_VIEW_ask_3x3(view, frame->axes) == 0;
}

}  // namespace
}  // namespace Vorn::ModlCurveJA
