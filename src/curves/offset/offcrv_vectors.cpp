// Vectors of an offset chain (start point, tangent, plane normal, side), the
// linearity of a profile, the input profile builder from strings, and the two-line
// intersection and tangent arc utilities.

#include <cmath>
#include <vector>

#include "curves/offset/offcrv.h"
#include "curves/offset/offcrv_internal.h"
#include "docshape/sweep_curves.h"
#include "docutil/arc_plane.h"
#include "docutil/offset_utils.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "drafter/sketch.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/om.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/arcui.h"
#include "shapes/curve_entities.h"
#include "vorn/OFFCRV_feature_parms.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
namespace math = Vorn::Math;
using namespace offcrv;

namespace {

// Snapshots of the profile's curves (null ones skipped); 0 or the first error.
int ProfileSnapshots(CM_profile* profile, FEATURE_RECORD* record, std::vector<tag_t>* out) {
  return SnapshotsOf(profile, record, out);
}

// An empty set is not linear. A single curve is judged by its own type or box, where a kind 2
// curve still counts when its second value is within the planar tolerance; several curves are
// judged together as one joined path.
bool CurvesAreLinear(const std::vector<tag_t>& curves) {
  if (curves.empty()) return false;
  if (curves.size() == 1) {
    if (RM_ask_entity_type(curves[0]) == RM_type_datum_axis) return true;
    int kind = 0;
    double values[3] = {0, 0, 0};
    if (SWEEP_ask_curve_box(curves[0], &kind, values) != 0) return false;
    return kind == 1 || (kind == 2 && values[1] <= kPlanarTol);
  }
  return JoinedIsStraight(curves);
}

// The profile check of a new profile: coplanar unless axial.
int CheckProfile(CMP_profile_s* selection, int offset_method) {
  if (selection->num_strings < 1) return OFFCRV_ERR_no_profile;
  CMP_STRING_s& s = selection->strings[0];
  // The flag is set on the selection itself, so the CM profile made from it later carries the
  // result of this test.
  if (!(s.flags & CMP_STRING_planar) && CMP_ask_curves_coplanar_tol(s.num_curves, s.curves, kPlanarTol))
    s.flags |= CMP_STRING_planar;
  if (!(s.flags & CMP_STRING_planar) && offset_method != 3) return OFFCRV_ERR_no_plane;
  return 0;
}

}  // namespace

extern "C" {

// False also covers a missing profile and curves that could not be read, so it does not prove that
// the profile is curved.
bool OFFCRV_is_linear_cm_profile(CM_profile* profile, FEATURE_RECORD* record) {
  std::vector<tag_t> curves;
  if (!profile || ProfileSnapshots(profile, record, &curves) != 0) return false;
  return CurvesAreLinear(curves);
}

// The reference is both input and output: a usable one orients the normal, a missing one is filled
// with the normal found. The linear code, and the no-plane code for curves that are not coplanar,
// come back with all vectors filled; the early no-plane returns stop before the normal and side
// are computed.
int OFFCRV_compute_vectors_curves(int count, const tag_t* curves, bool no_projection, double reference[3],
                                  int direction, int version, double point[3], double tangent[3], double normal[3],
                                  double side[3]) {
  if (count < 1 || !curves) return OFFCRV_ERR_no_plane;
  // A sketch projection needs the active sketch's plane; this host has no
  // sketches, so the curves are used as they are.
  (void)no_projection;
  (void)SKET_ask_active_sketch();
  const std::vector<tag_t> list(curves, curves + count);
  const bool coplanar = CMP_ask_curves_coplanar_tol(count, curves, kPlanarTol) != 0;
  const Vorn::CurveRecord first(evcrvu(curves[0]));
  double lim[2], pd[6];
  if (!first || evcrvp(first.get(), lim) != 0) return OFFCRV_ERR_no_plane;
  // Below version 3000 a single curve starts at its lower limit whatever the direction. With
  // direction -1, one curve gives lim[0] at version 1900 but lim[1] at version 3000; a chain gives
  // lim[1] at both.
  const double t = (count == 1 && version < 3000) ? lim[0] : direction == 1 ? lim[0] : lim[1];
  if (evcrve(first.get(), 1, t, pd) != 0) return OFFCRV_ERR_no_plane;
  math::copy(pd, point);
  // Here pd holds the point followed by the first derivative. Older versions keep the curve's own
  // tangent even on a reversed profile, so existing features keep their side vector.
  if (version >= 1900 && direction == -1) math::scale(pd + 3, -1.0, pd + 3);
  double length = 0.0;
  VEC3_unitize(pd + 3, kZeroTol, &length, tangent);
  int result = 0;
  const double lt = EQ_ask_length_tolerance();
  if (coplanar) {
    // A straight chain lies in many planes, so the normal is derived from the point and tangent
    // instead, and the linear code tells the caller that the plane was a choice.
    if (CurvesAreLinear(list)) {
      k7521(point, tangent, normal);
      result = OFFCRV_ERR_linear;
    } else {
      PlanarNormal(list, normal);
    }
    // Squared length against squared tolerance: a reference no longer than the length tolerance
    // counts as not given.
    if (math::dot(reference, reference) > lt * lt)
      OrientToReference(reference, normal);
    else
      math::copy(normal, reference);
  } else {
    // Without a common plane the normal falls back to the z axis. A given reference is left as it
    // is and does not turn this normal.
    normal[0] = normal[1] = 0.0;
    normal[2] = 1.0;
    if (!(math::dot(reference, reference) > lt * lt)) math::copy(normal, reference);
    result = OFFCRV_ERR_no_plane;
  }
  double unit[3];
  // A normal that cannot be unitized is kept unchanged. The side is normal x tangent: normal
  // (0,0,1) and tangent (1,0,0) give (0,1,0).
  if (VEC3_unitize(normal, kZeroTol, &length, unit) == 0) math::copy(unit, normal);
  math::cross(normal, tangent, side);
  return result;
}

int OFFCRV_compute_vectors_profile(CM_profile* profile, FEATURE_RECORD* record, double reference[3], int* direction,
                                   double point[3], double tangent[3], double normal[3], double side[3]) {
  // Cleared first, so a failed read or an empty profile leaves zero vectors; the empty profile
  // even returns 0, and callers cannot take that code as proof of a direction.
  for (int i = 0; i < 3; ++i) point[i] = tangent[i] = normal[i] = side[i] = 0.0;
  *direction = profile && (profile->flags & CMP_PROFILE_reversed) ? -1 : 1;
  std::vector<tag_t> curves;
  if (const int code = ProfileSnapshots(profile, record, &curves)) return code;
  if (curves.empty()) return 0;
  auto* p = record ? ParmsOf(record) : nullptr;
  // A record gives 1900 with mask bit 8 and 1801 without it or without parameters. Both are below
  // 3000, so a single curve of an existing feature is evaluated at its lower limit, and only 1900
  // turns the tangent of a reversed profile.
  const int version = !record ? OFFCRV_latest_version() : (p && (p->version_mask & 8)) ? 1900 : 1801;
  return OFFCRV_compute_vectors_curves(static_cast<int>(curves.size()), curves.data(), record != nullptr, reference,
                                       *direction, version, point, tangent, normal, side);
}

// Takes one of two routes, by whether all strings are sections. On success the caller gets the new
// profile; on any error the pointer is null. Only offset method 3 accepts curves that are not
// coplanar.
int OFFCRV_create_profile(const CMP_string_list_s* strings, FEATURE_RECORD* record, int offset_method,
                          CM_profile** profile) {
  *profile = nullptr;
  if (!strings || strings->num_strings < 1) return OFFCRV_ERR_no_profile;
  const double tols[3] = {TOLER_ask_distance_tol(), TOLER_ask_angular_tol(), 0.02};
  CMP_profile_s selection{};
  CMP_reset_cmp_profile(&selection);
  CMP_create_cmp_profile(&selection);
  int result = 0;
  if (AllSections(strings)) {
    // This route builds the profile straight from the strings, so the selection is released before
    // it starts.
    CMP_free_cmp_profile(&selection);
    const int code = Vorn::Error::firewall("offcrv_vectors", __LINE__,
                                           [&] { return ProfileFromSectionStrings(strings, record, profile); });
    if (code != 0) return OFFCRV_ERR_no_profile;
    std::vector<tag_t> curves;
    // The curves can be read only once the profile exists, so the checks come after creation and a
    // failed one has to delete the profile again.
    int error = ProfileSnapshots(*profile, record, &curves);
    if (!error && curves.empty()) error = OFFCRV_ERR_no_profile;
    if (!error && offset_method != 3 &&
        !CMP_ask_curves_coplanar_tol(static_cast<int>(curves.size()), curves.data(), kPlanarTol))
      error = OFFCRV_ERR_no_plane;
    if (error) {
      CMP_delete_profile(1, record, *profile);
      *profile = nullptr;
    }
    return error;
  }
  const int code = Vorn::Error::firewall("offcrv_vectors", __LINE__, [&] {
    CMP_validate_strings(3, record, 1, 6, 0, strings, tols, &selection, &result);
    return result;
  });
  // Whatever the validation reports is flattened to the no-profile code.
  int error = code ? OFFCRV_ERR_no_profile : 0;
  // Checked before the CM profile is made, so a rejected selection leaves nothing to delete in the
  // record.
  if (!error) error = CheckProfile(&selection, offset_method);
  if (!error) {
    *profile = CMP_set_cm_from_cmp(&selection, 0, 0, record, TOLER_ask_distance_tol(), 1);
    if (!*profile) error = OFFCRV_ERR_no_profile;
  }
  // Reached on success and failure alike; the selection is only a working copy on this route.
  CMP_free_cmp_profile(&selection);
  return error;
}

// Solves in a frame whose z axis is d1 x d2, with p1 as origin. Any offset between the lines along
// that axis is dropped, so for skew lines the result is the point of the first line where the two
// cross when seen along the axis.
int OFFCRV_find_2_vec_int(const double p1[3], const double d1[3], const double p2[3], const double d2[3],
                          double out[3]) {
  double n[3];
  math::cross(d1, d2, n);
  // The directions are not unitized yet, so very short ones are rejected here too. The later
  // determinant test works on unit vectors and measures the angle alone.
  if (math::dot(n, n) <= kSquaredZero) return OFFCRV_ERR_parallel;
  double raw[9];
  MTX3_init_z(n, raw);
  const Vorn::Math::Orientation frame = Vorn::Math::Orientation::of(raw);
  double a[3], b[3], q[3], e1[3], e2[3];
  frame.apply(d1, a);
  frame.apply(d2, b);
  double rel[3];
  math::difference(p2, p1, rel);
  frame.apply(rel, q);
  double length = 0.0;
  const double a2[2] = {a[0], a[1]}, b2[2] = {b[0], b[1]};
  double u[2], v[2];
  if (VEC2_unitize(a2, kZeroTol, &length, u) != 0 || VEC2_unitize(b2, kZeroTol, &length, v) != 0)
    return OFFCRV_ERR_parallel;
  const double det = u[0] * v[1] - u[1] * v[0];
  if (std::fabs(det) <= kZeroTol) return OFFCRV_ERR_parallel;
  // p1 + s u = q + w v in the plane.
  const double s = (q[0] * v[1] - q[1] * v[0]) / det;
  e1[0] = s * u[0];
  e1[1] = s * u[1];
  e1[2] = 0.0;
  frame.apply_transpose(e1, e2);
  math::sum(p1, e2, out);
  return 0;
}

// Each failure, parallel lines included, returns the no-arc code and leaves the arc at 0.
int OFFCRV_create_tangent_arc(const double p1[3], const double d1[3], const double p2[3], const double d2[3],
                              tag_t* arc) {
  *arc = 0;
  double x[3];
  if (OFFCRV_find_2_vec_int(p1, d1, p2, d2, x) != 0) return OFFCRV_ERR_no_arc;
  double n[3], a1[3], a2[3], length = 0.0;
  math::cross(d1, d2, n);
  if (VEC3_unitize(d1, kZeroTol, &length, a1) != 0 || VEC3_unitize(d2, kZeroTol, &length, a2) != 0)
    return OFFCRV_ERR_no_arc;
  double unit_n[3];
  if (VEC3_unitize(n, kZeroTol, &length, unit_n) != 0) return OFFCRV_ERR_no_arc;
  const double phi = VEC3_angle_between(a1, a2, unit_n);
  const double l = math::distance(x, p1);
  double w[3], u[3];
  math::cross(a1, unit_n, w);
  if (VEC3_unitize(w, kZeroTol, &length, u) != 0) return OFFCRV_ERR_no_arc;
  double centre[3];
  // The formula fits directions that both run towards the crossing point. With p1 (0,0,0), d1
  // (1,0,0), p2 (1,1,0) and d2 (0,-1,0), the crossing is (1,0,0), l is 1 and phi is 90 degrees; u
  // is (0,1,0), so the centre is (0,1,0), at distance 1 from both points.
  math::add_scaled(p1, l * std::tan(0.5 * phi), u, centre);
  double raw[9];
  tag_t matrix = 0;
  int status = 0;
  k0541(p1, p2, centre, raw, &matrix, &status);
  // Here a zero status means failure, the reverse of the other calls in this function.
  if (!status) return OFFCRV_ERR_no_arc;
  // The arc runs counter-clockwise from p1 along d1: its frame's normal is
  // (p1 - centre) x d1.
  double radial[3], along[3];
  math::difference(p1, centre, radial);
  math::cross(radial, a1, along);
  Vorn::Math::Orientation frame = Vorn::Math::Orientation::of(raw);
  // Turning y and z together reverses the normal but keeps the frame right-handed; turning z alone
  // would mirror it.
  if (math::dot(along, frame.z()) < 0.0) {
    math::scale(frame.y(), -1.0, frame.y());
    math::scale(frame.z(), -1.0, frame.z());
  }
  // The arc keeps a matrix of its own (the plane's is a temporary one).
  double columns[9];
  frame.transposed().store(columns);
  if (ES_create_matrix_in_part(CONTEXT_ask_work_part(), columns, &matrix) != 0) return OFFCRV_ERR_no_arc;
  // Three axes followed by the centre, taken after the turn above so that the arc data and the
  // stored matrix describe the same frame.
  double values[12];
  math::copy(frame.x(), values);
  math::copy(frame.y(), values + 3);
  math::copy(frame.z(), values + 6);
  math::copy(centre, values + 9);
  double data[6];
  if (ARCUI_ask_circle_cent_two_pts(centre, p1, p2, values, data) != 0) return OFFCRV_ERR_no_arc;
  if (ES_create_arc(data, matrix, arc) != 0) return OFFCRV_ERR_no_arc;
  return 0;
}

}  // extern "C"
