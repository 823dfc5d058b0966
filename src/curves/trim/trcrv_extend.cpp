// Extension of string ends towards a bounding object (natural, linear and
// circular), of bounding strings towards the string to trim, and the trim of
// a string to an arc length.

#include <algorithm>
#include <cmath>

#include "curves/trim/trcrv_internal.h"
#include "curves/trim/trim_curves.h"
#include "docshape/gen_vxtpad.h"
#include "docshape/gen_vxtpad_order.h"
#include "docshape/sweep_curves.h"
#include "docutil/bcurve_entity.h"
#include "docutil/crv_length.h"
#include "docutil/curve_entity.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/owned.h"
#include "numerics/dgeom_curve.h"
#include "numerics/layouts.h"
#include "numerics/line_nearest.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Math::add_scaled;
using Vorn::Math::cross;
using Vorn::Math::dot;
using Vorn::Math::scale;
using Vorn::Trcrv::kTrcrvSource;
using Vorn::Trcrv::RemoveCurve;
using Vorn::Trcrv::Temporary;

constexpr double kSmall = 1e-10;
constexpr double kTwoPi = 6.283185307179586;
// 0.99 of a full turn: a circular extension never closes on itself.
constexpr double kCircularSweep = 6.220353454107791;

// Point, outward unit tangent and the first three derivatives at an end
// (1 start, else the end).
bool EndFrame(tag_t curve, int end, double P[3], double T[3], double d[12]) {
  const Vorn::CurveRecord c(evcrvu(curve));
  double lim[2];
  if (!c || evcrvp(c.get(), lim) != 0) return false;
  if (evcrve(c.get(), 3, end == TRCRV_END_start ? lim[0] : lim[1], d) != 0) return false;
  double tangent[3];
  for (int k = 0; k < 3; ++k) tangent[k] = std::fabs(d[3 + k]) <= kSmall ? 0.0 : d[3 + k];
  if (!Vorn::Math::unit(tangent, kSmall, T)) return false;
  if (end == TRCRV_END_start) scale(T, -1.0, T);
  Vorn::Math::copy(d, P);
  return true;
}

// The arc of the end's osculating circle leaving the end along T, 0.99 of
// a turn; -1 when the end has no curvature.
int OsculatingArc(tag_t part, int end, const double P[3], const double d[12], tag_t* arc, tag_t* matrix) {
  double t[3], n[3], b[3], curvature = 0.0;
  if (DGEOM_crv_diff_property(d + 3, d + 6, d + 9, t, n, b, &curvature, nullptr) != 0) return 1;
  if (std::fabs(curvature) <= kSmall) return -1;
  const double r = 1.0 / curvature;
  double centre[3];
  add_scaled(P, r, n, centre);
  // X from the centre to the end, Y the outward tangent, Z the binormal.
  const double sense = end == TRCRV_END_start ? -1.0 : 1.0;
  Vorn::Math::Orientation frame;
  scale(n, -1.0, frame.row(0));
  scale(t, sense, frame.row(1));
  scale(b, sense, frame.row(2));
  const Vorn::Math::Orientation columns = frame.transposed();
  double stored[9];
  columns.store(stored);
  if (ES_create_matrix_in_part(part, stored, matrix) != 0) return 1;
  double local[3];
  frame.apply(centre, local);
  const double values[6] = {0.0, kCircularSweep, local[0], local[1], local[2], r};
  return ES_create_arc_in_part(part, values, *matrix, arc) == 0 ? 0 : 1;
}

// An arc whose circle never meets the target plane grows by the angle whose
// arc length is the distance from its end to the plane along the outward
// tangent, at most to 0.99 of a turn. Answers false (nothing done) when the
// circle meets the plane, which the plain extension then reaches.
bool ArcGrowsByAngle(tag_t curve, int end, const double P[3], const double T[3], const double region[6],
                     int* result) {
  const Vorn::CurveRecord c(evcrvu(curve));
  EVC_arc_data_s arc;
  if (!c || EVC_ask_arc_data(c.get(), &arc) != 0 || arc.full_circle) return false;
  double w[3];
  Vorn::Math::difference(region, arc.centre, w);
  const double* n = region + 3;
  const double reach = arc.radius * std::hypot(dot(arc.x_axis, n), dot(arc.y_axis, n));
  if (std::fabs(dot(w, n)) <= reach) return false;
  const double along = dot(T, n);
  if (std::fabs(along) <= kSmall) return false;
  double toward[3];
  Vorn::Math::difference(region, P, toward);
  const double s = dot(toward, n) / along;
  if (s <= 0.0) return false;
  double values[6], matrix[9];
  if (ES_ask_data_of_arc(curve, values) != 0 || ES_ask_matrix_values_of_entity(curve, matrix) != 0) return false;
  const double room = kCircularSweep - (values[1] - values[0]);
  const double phi = std::min(s / arc.radius, room);
  *result = 0;
  if (phi <= 1e-12) return true;
  if (end == TRCRV_END_end)
    values[1] += phi;
  else
    values[0] -= phi;
  *result = ES_edit_arc(curve, values, matrix) == 0 ? 1 : 0;
  return true;
}

// Replaces the curve's data by the join of the curve and the piece; false
// (curve unchanged) when the join fails.
bool JoinInto(tag_t curve, tag_t piece, int end, double tol) {
  // The piece goes before the curve at its start, so the join runs the
  // curve's way.
  const tag_t pieces[2] = {end == TRCRV_END_start ? piece : curve, end == TRCRV_END_start ? curve : piece};
  tag_t joined = 0;
  if (GEN_VXTPAD_combine_curves(2, pieces, 11, tol, &joined) != 0 || !joined) return false;
  Vorn::ScratchEntity kernel(static_cast<int>(joined));
  const Vorn::BCurveData bc(es0950(joined));
  const tag_t fresh = bc ? k09evb(bc.get()) : 0;
  return fresh && RM_replace_object_data(curve, fresh) == 0;
}

// Replaces the data of `target` by the join of the curves (one curve: its
// data); false when the join fails.
bool JoinAllInto(int count, const tag_t* curves, double tol, tag_t target) {
  tag_t joined = 0;
  if (GEN_VXTPAD_combine_curves(count, curves, 11, tol, &joined) != 0 || !joined) return false;
  Vorn::ScratchEntity kernel(static_cast<int>(joined));
  const Vorn::BCurveData bc(es0950(joined));
  const tag_t fresh = bc ? k09evb(bc.get()) : 0;
  return fresh && RM_replace_object_data(target, fresh) == 0;
}

// The chain end of a string end curve: its point and outward direction.
bool ChainEnd(tag_t curve, bool chain_start, bool back, double P[3], double D[3]) {
  double sp[3], st[3], ep[3], et[3];
  if (SWEEP_ask_wb_endpoints(curve, sp, st, ep, et) != 0) return false;
  // The chain leaves the curve at its own end at the chain's end of a
  // forward curve or the chain's start of a reversed one.
  const bool own_end = chain_start == back;
  Vorn::Math::copy(own_end ? ep : sp, P);
  if (own_end)
    Vorn::Math::copy(et, D);
  else
    scale(st, -1.0, D);
  return Vorn::Math::unit(D, kSmall, D);
}

bool IsPeriodicCurve(tag_t curve) {
  const int type = RM_ask_entity_type(curve);
  if (type != RM_type_arc && type != RM_type_conic && type != RM_type_spline) return false;
  const Vorn::CurveRecord c(evcrvu(curve));
  double lim[2], a[3], b[3];
  if (!c || evcrvp(c.get(), lim) != 0 || evcrve(c.get(), 0, lim[0], a) != 0 || evcrve(c.get(), 0, lim[1], b) != 0)
    return false;
  return Vorn::Math::distance(a, b) <= kSmall * (1.0 + Vorn::Math::length(a));
}

// The end-curve extension; kernel failures are raised by the caller.
int ExtendEndCurve(tag_t curve, int method, int end, const double* vector, double distance_tol, tag_t bound,
                   const double* extra_box) {
  double P[3], T[3], d[12];
  if (!EndFrame(curve, end, P, T, d)) return 0;
  double region[6];
  logical plane = false;
  if (TRCRV_get_ent_bound_box(bound, T, vector, region, &plane) != 0) return 0;
  if (!plane && extra_box)
    for (int k = 0; k < 3; ++k) {
      region[k] = std::min(region[k], extra_box[k]);
      region[k + 3] = std::max(region[k + 3], extra_box[k + 3]);
    }
  const tag_t part = PART_ask_part_of_object(curve);
  const int type = RM_ask_entity_type(curve);
  Temporary piece, matrix;
  int result = 0;
  bool done = false;
  if (method == TRCRV_EXT_linear && type != RM_type_line) {
    double ends[6];
    if (end == TRCRV_END_start) {
      add_scaled(P, 1.0, T, ends);
      Vorn::Math::copy(P, ends + 3);
    } else {
      Vorn::Math::copy(P, ends);
      add_scaled(P, 1.0, T, ends + 3);
    }
    if (ES_create_line_in_part(part, ends, piece.out()) != 0) return 0;
  } else if (method == TRCRV_EXT_circular && type != RM_type_line && type != RM_type_arc) {
    const int code = OsculatingArc(part, end, P, d, piece.out(), matrix.out());
    if (code == -1) return -1;
    if (code != 0) return 0;
    result = 1;
    done = true;
  }
  if (!done && !piece.get() && type == RM_type_arc && plane)
    done = ArcGrowsByAngle(curve, end, P, T, region, &result);
  if (!done) {
    const tag_t target = piece.get() ? piece.get() : curve;
    result = CRV_extend_through_box(target, plane ? -2 - end : end + 3, vector, region);
  }
  // A failed join leaves the curve as it was; the flag stands.
  if (piece.get() && result == 1) JoinInto(curve, piece.get(), end, distance_tol);
  return result;
}

// The bound-string extension; kernel failures are raised by the caller.
void ExtendBoundString(int bound_count, const tag_t* bound, int method, int bound_end, int join, int count,
                       const tag_t* curves, const int* reversed, int side, const double* vector, double distance_tol,
                       tag_t result, int* index) {
  if (!index) return;
  *index = -1;
  if (!bound || bound_count < 1 || !curves || count < 1) return;
  if (bound_count == 1 && IsPeriodicCurve(bound[0])) {
    *index = 0;
    return;
  }
  // The bound in chain order.
  Vorn::PoolArray<tag_t> order(static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * bound_count)));
  for (int i = 0; i < bound_count; ++i) order.get()[i] = bound[i];
  int* flags = nullptr;
  tag_t replacement = 0;
  const bool ordered = GEN_VXTPAD_order_curves(distance_tol, bound_count, order.get(), 0, &flags, &replacement) == 0;
  Vorn::PoolArray<int> senses(flags);
  auto back = [&](int i) { return ordered && senses.get() && senses.get()[i] != 0; };
  const int end_index = bound_end == 1 ? 0 : bound_count - 1;

  // What the bound grows towards: the string to trim continued at its
  // searched end.
  Temporary target, line;
  const bool at_end = side == 2;
  const int own = at_end ? count - 1 : 0;
  const int own_type = count == 1 ? RM_ask_entity_type(curves[0]) : 0;
  if (count == 1 && (own_type == RM_type_arc || own_type == RM_type_conic)) {
    *target.out() = TRCRV_curve_copy(curves[0]);
    const double box[6] = {-1000, -1000, -1000, 1000, 1000, 1000};
    if (target.get()) CRV_extend_through_box(target.get(), CRV_EXTEND_both_ends_box, nullptr, box);
  } else {
    double P[3], D[3], Q[3], V[3];
    if (!curves[own] || !ChainEnd(curves[own], !at_end, reversed && reversed[own] != 0, P, D)) return;
    if (!ChainEnd(order.get()[end_index], bound_end == 1, back(end_index), Q, V)) return;
    const double length = TRCRV_extension_line_length(P, D, Q, V);
    double ends[6];
    Vorn::Math::copy(P, ends);
    add_scaled(P, length, D, ends + 3);
    if (ES_create_line_in_part(PART_ask_part_of_object(curves[own]), ends, line.out()) != 0) return;
    Vorn::PoolArray<tag_t> all(static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * (count + 1))));
    int n = 0;
    if (!at_end) all.get()[n++] = line.get();
    for (int i = 0; i < count; ++i)
      if (curves[i]) all.get()[n++] = curves[i];
    if (at_end) all.get()[n++] = line.get();
    tag_t joined = 0;
    if (GEN_VXTPAD_combine_curves(n, all.get(), 11, distance_tol, &joined) != 0 || !joined) return;
    Vorn::ScratchEntity kernel(static_cast<int>(joined));
    const Vorn::BCurveData bc(es0950(joined));
    *target.out() = bc ? k09evb(bc.get()) : 0;
  }
  if (!target.get()) return;

  Temporary copy;
  *copy.out() = TRCRV_curve_copy(order.get()[end_index]);
  if (!copy.get()) return;
  // The curve's own start when the chain leaves through it.
  const int end_kind = (bound_end == 1) != back(end_index) ? TRCRV_END_start : TRCRV_END_end;
  const int extended = ExtendEndCurve(copy.get(), method, end_kind, vector, distance_tol, target.get(), nullptr);
  if (extended == -1) {
    *index = -2;
    return;
  }
  if (extended != 1) return;
  if (join && bound_count > 1) {
    tag_t* pieces = order.get();
    const tag_t kept = pieces[end_index];
    pieces[end_index] = copy.get();
    const bool ok = JoinAllInto(bound_count, pieces, distance_tol, result);
    pieces[end_index] = kept;
    if (!ok) Vorn::Trcrv::RaiseQuietKernelFailure();
    if (!ok)
      ERROR_raise(kTrcrvSource, __LINE__, TRCRV_ERR_bound_join, "%s", "Unexpected error combining extended bound string.");
  } else {
    // The result takes the copy's data; the copy goes with the update.
    if (RM_replace_object_data(result, copy.get()) != 0) return;
    RM_set_sleep_state(copy.release(), true);
  }
  *index = end_index;
}

}  // namespace

extern "C" {

int TRCRV_extend_end_curve(tag_t curve, int method, int end, const double* vector, double distance_tol, tag_t bound,
                           const double* extra_box) {
  if (!curve || !bound) return 0;
  VX_ERROR_clear_last();
  const int result = ExtendEndCurve(curve, method, end, vector, distance_tol, bound, extra_box);
  Vorn::Trcrv::RaiseQuietKernelFailure();
  return result;
}

double TRCRV_extension_line_length(const double P[3], const double D[3], const double Q[3], const double V[3]) {
  const double longest = 450.0 * pxsfac[1];
  double n[3];
  cross(D, V, n);
  if (Vorn::Math::length(n) <= kSmall) return longest;
  double X[3];
  const int result = h632(P, D, Q, V, X);
  if (result != H632_crossing && result != H632_skew) return longest;
  return std::min(1.2 * Vorn::Math::distance(P, X), longest);
}

void TRCRV_extend_bound_string(int bound_count, const tag_t* bound, int method, int bound_end, int join, int count,
                               const tag_t* curves, const int* reversed, int side, const double* vector,
                               double distance_tol, tag_t result, int* index) {
  VX_ERROR_clear_last();
  ExtendBoundString(bound_count, bound, method, bound_end, join, count, curves, reversed, side, vector, distance_tol,
                    result, index);
  Vorn::Trcrv::RaiseQuietKernelFailure();
}

void TRCRV_trim_by_arc_length(int length_mode, int trim_region, int extension, const char* arc_length_text,
                              double distance_tol, int count, tag_t* curves, const int* reversed) {
  double L = 0.0;
  // The text is "name=formula" or a formula: its right-hand side is the length.
  Vorn::PoolArray<char> name, formula;
  if (!arc_length_text || EXP_dissect_assignment(arc_length_text, name.out(), formula.out()) != 0 ||
      EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), formula.get(), &L) != 0)
    ERROR_raise(kTrcrvSource, __LINE__, TRCRV_ERR_length_value, "%s", "Error in getting input length value");
  if (!curves || count < 1)
    ERROR_raise(kTrcrvSource, __LINE__, TRCRV_ERR_length_value, "%s", "Invalid arc length");
  VX_ERROR_clear_last();
  const bool both = trim_region == 2;
  const bool incremental = length_mode == 2;
  auto back = [&](int i) { return reversed && reversed[i] != 0; };
  for (int pass = 0; pass < (both ? 2 : 1); ++pass) {
    const bool at_start = both ? pass == 0 : trim_region == 0;
    int first = 0, last = count - 1;
    while (first < count && !curves[first]) ++first;
    while (last >= 0 && !curves[last]) --last;
    if (first > last) ERROR_raise(kTrcrvSource, __LINE__, TRCRV_ERR_length_value, "%s", "Invalid arc length");
    double F = TRCRV_length(count, curves);
    Vorn::Trcrv::RaiseQuietKernelFailure();
    double keep_length = 0.0;
    if (at_start)
      keep_length = both ? (incremental ? F + L / 2 : (F + L) / 2) : (incremental ? F + L : L);
    else
      keep_length = both ? (incremental ? F + L / 2 : L) : (incremental ? F + L : L);
    if (F < keep_length) {
      if (extension == TRCRV_EXT_none)
        ERROR_raise(kTrcrvSource, __LINE__, TRCRV_ERR_no_extension, "%s",
                    "Invalid option specified with arc length trimming.");
      const int i = at_start ? first : last;
      double P[3], D[3];
      if (ChainEnd(curves[i], at_start, back(i), P, D)) {
        double at[3];
        add_scaled(P, keep_length - F + 10.0, D, at);
        Temporary point;
        if (ES_create_point(at, point.out()) == 0) {
          const int end = at_start != back(i) ? TRCRV_END_start : TRCRV_END_end;
          if (TRCRV_extend_end_curve(curves[i], extension, end, nullptr, distance_tol, point.get(), nullptr) == -1)
            ERROR_raise(kTrcrvSource, __LINE__, TRCRV_ERR_circular_string, "%s",
                        "Cannot extend string to trim with the circular option.");
        }
      }
      F = TRCRV_length(count, curves);
      Vorn::Trcrv::RaiseQuietKernelFailure();
    }
    double H = at_start ? F - keep_length : keep_length;
    const double slack = 1e-9 * (1.0 + F);
    if (first == last && IsPeriodicCurve(curves[first])) {
      H = std::clamp(H, 0.0, F);
    } else {
      if (H < -slack || H > F + slack)
        ERROR_raise(kTrcrvSource, __LINE__, TRCRV_ERR_length_value, "%s", "Invalid arc length");
      H = std::clamp(H, 0.0, F);
    }
    TRCRV_trim_pt_t point{-1, 0.0, {0, 0, 0}, 0.0};
    if (TRCRV_parm_at_length(count, curves, reversed, H, &point.index, &point.parm) < 0)
      ERROR_raise(kTrcrvSource, __LINE__, TRCRV_ERR_length_value, "%s", "Invalid arc length");
    TRCRV_trim_curves_to_one_parm(&point, at_start ? 0 : 1, count, curves, reversed);
    Vorn::Trcrv::RaiseQuietKernelFailure();
  }
}

}  // extern "C"
