// Geometry of shaped curves and their shaping points.

#include "curves/shaping/shape_curve_geometry.h"

#include <algorithm>
#include <cmath>

#include "document/es.h"
#include "document/rm.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "curves/shaping/procedural_displacement_curve_factory.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "shapes/point.h"

namespace Vorn::ModlCurveJA {

namespace {

// Converts between three ways of naming a place on a curve: the evaluator's own parameter, a
// parameter normalised to 0 to 1, and a fraction of the arc length. Some routines take a curve tag
// and obtain their own evaluator record, others use a record the caller holds. Where a result
// depends on the parameter range, ShapeCurveLimits checks that range first, so the divisions by
// its width never meet zero. Failure comes back as false, null, 0 or an unchanged value, except in
// ShapeCurveAsBCurve, which raises.
constexpr int kSplineEntityType = 9;

// The strict comparison turns down an empty or reversed range and also a NaN limit.
bool ShapeCurveLimits(const OZ_CURVE_struct_s* record, double limits[2]) {
  return record && evcrvp(record, limits) == 0 && limits[1] > limits[0];
}


}  // namespace

CurveRecord ShapeCurveAsBCurve(tag_t curve) {
  CurveRecord record;
  if (curve != 0 && RM_ask_entity_type(curve) == kSplineEntityType) {
    record.reset(evcrvu(curve));
  } else if (curve != 0) {
    PROFILE_CURVES profile{};
    tag_t one = curve;
    profile.num_curves = 1;
    profile.curves = &one;
    int error = 0;
    record.reset(convert_profile_2_cv(&profile, 0.0, &error));
    // Drops whatever came back with an error code, so the shared check below raises. A zero tag
    // reaches that check with an empty record and raises too.
    if (error != 0) record.reset();
  }
  if (!record || record->type != OZ_CURVE_BCURVE || !record->data)
    ERROR_raise(__FILE__, __LINE__, ModlCurve::CURVE_SHAPING_ERR_not_bcurve, "The curve cannot be read as a B-curve.");
  return record;
}

BCURVE_DATA* ShapeCurveBCurveData(const OZ_CURVE_struct_s* record) {
  if (!record || record->type != OZ_CURVE_BCURVE) return nullptr;
  return BCEV_copy(static_cast<const BCURVE_DATA*>(record->data));
}

bool ShapePointLocation(tag_t point, double location[3]) {
  return point != 0 && ES_ask_coordinates_of_point(point, location) == 0;
}

// Limits 2 and 6 turn 0.25 into 3. The input is not clamped, so 1.5 gives 8, and a record without
// a usable range returns the input as it is.
double ShapeCurveParameter(const OZ_CURVE_struct_s* record, double normalised) {
  double lim[2] = {0.0, 1.0};
  if (!ShapeCurveLimits(record, lim)) return normalised;
  return lim[0] + normalised * (lim[1] - lim[0]);
}

bool ShapePointOnCurve(tag_t point, tag_t curve, double* parameter) {
  double p[3];
  if (!ShapePointLocation(point, p) || curve == 0) return false;
  CurveRecord record(evcrvu(curve));
  double lim[2];
  if (!ShapeCurveLimits(record.get(), lim)) return false;
  double t = 0.0, foot[3];
  if (EVC_ask_closest_point(record.get(), p, 0, &t, foot) != 0) return false;
  const double d = std::sqrt((foot[0] - p[0]) * (foot[0] - p[0]) + (foot[1] - p[1]) * (foot[1] - p[1]) +
                             (foot[2] - p[2]) * (foot[2] - p[2]));
  // The search yields a nearest foot even for a distant point, so only this distance decides
  // whether the point is on the curve.
  if (d > TOLER_ask_distance_tol()) return false;
  // With limits 2 and 6, t = 5 gives 0.75. The clamp absorbs rounding just outside the ends.
  if (parameter) *parameter = std::clamp((t - lim[0]) / (lim[1] - lim[0]), 0.0, 1.0);
  return true;
}

bool ShapePointPlaceOnCurve(tag_t point, tag_t curve, double parameter) {
  CurveRecord record(curve ? evcrvu(curve) : nullptr);
  double p[3];
  if (!record || evcrve(record.get(), 0, ShapeCurveParameter(record.get(), parameter), p) != 0) return false;
  return ES_edit_point(point, p) == 0;
}

bool ShapeCurveLengths(const OZ_CURVE_struct_s* record, double normalised, double* partial, double* whole) {
  double lim[2];
  if (!ShapeCurveLimits(record, lim)) return false;
  EV_arclrepar_s all{};
  const int filled = ev_fill_arclrepar(record, lim[0], lim[1] - lim[0], &all);
  // The holders take over the tables before the status is tested, so the early return does not
  // leave them behind.
  const PoolArray<double> allParams(all.params), allLengths(all.lengths);
  if (filled != 0) return false;
  *whole = all.total;
  const double span = std::clamp(normalised, 0.0, 1.0) * (lim[1] - lim[0]);
  // At the curve start there is no stretch to measure; the whole length is already set by then.
  if (!(span > 0.0)) {
    *partial = 0.0;
    return true;
  }
  EV_arclrepar_s part{};
  const int filledPart = ev_fill_arclrepar(record, lim[0], span, &part);
  const PoolArray<double> partParams(part.params), partLengths(part.lengths);
  if (filledPart != 0) return false;
  *partial = part.total;
  return true;
}

bool ShapeCurveParameterAtFraction(const OZ_CURVE_struct_s* record, double fraction, double* normalised) {
  double lim[2];
  if (!ShapeCurveLimits(record, lim)) return false;
  EV_arclrepar_s all{};
  const int filled = ev_fill_arclrepar(record, lim[0], lim[1] - lim[0], &all);
  const PoolArray<double> allParams(all.params), allLengths(all.lengths);
  if (filled != 0) return false;
  double t = 0.0;
  // A fraction of 0.25 on a curve 80 long asks for the parameter at length 20. The table is still
  // read here, so its holders must outlive this call.
  if (ev_cv_par_by_arcl(record, &all, std::clamp(fraction, 0.0, 1.0) * all.total, &t) != 0) return false;
  *normalised = std::clamp((t - lim[0]) / (lim[1] - lim[0]), 0.0, 1.0);
  return true;
}

// The parameter is written only when a curve is returned.
tag_t ShapeSmartPointCurve(tag_t point, double* parameter) {
  if (point == 0 || !POINT_is_point(point) || !POINT_is_on_curve(point)) return 0;
  const tag_t curve = POINT_on_curve_ask_curve(point);
  double u = 0.0;
  if (curve == 0 || POINT_ask_curve_u_value(point, &u) != 0) return 0;
  if (parameter) *parameter = u;
  return curve;
}

}  // namespace Vorn::ModlCurveJA
