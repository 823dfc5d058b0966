// Axis routines: the axis of a face, through two points, where two planes
// meet, through a point along a curve's tangent, and along a line.

#include <cmath>

#include "datums/datum_axis_calc.h"
#include "datums/datum_axis_checks.h"
#include "datums/datum_frenet.h"
#include "datums/common/datum_class_test.h"
#include "numerics/vec3.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "datums/solver/solver_internal.h"

namespace constr_solver {

namespace {

// An axis is handed back as two points and runs from start to end, so exchanging them reverses its
// sense and leaves the line in place.
void swap_ends(P3* start, P3* end) { std::swap(*start, *end); }

}  // namespace

int CONSTR_MNGMT_solver_axis_face_coi(Record* r, P3* start, P3* end, int* err) {
  *err = 0;
  OM_object_t* object = TAG_ask_pointer_of_tag(r->cst_data[0].geom_tag);
  auto* fref = datum_class::as_kind<Vorn::FACE_REFERENCE>(object);
  // Only a reference to a solid face is handled. Others give kNotYet, as does a failed axis check
  // below, whereas a failure to read the face data gives kSolved with the error set.
  if (fref == nullptr || !FREF_is_solid_fref(fref)) {
    *err = kErrNotAxial;
    return kNotYet;
  }
  int kind = 0;
  FaceData data;
  CONSTR_MNGMT__ask_face_data(r->cst_data[0].geom_tag, &kind, &data, err);
  if (*err != 0) return kSolved;
  double p[3], d[3];
  // A sphere has no axis of its own, so the x direction through its point is used.
  if (kind == kSurfSphere) {
    copy(data.point, p);
    d[0] = 1, d[1] = 0, d[2] = 0;
  } else {
    Vorn::FACE_REFERENCE* ref = fref;
    check_cyl_daxis_validity(&ref, p, d, err);
    if (*err != 0) return kNotYet;
  }
  copy(p, d3(start));
  // Only the direction matters for the second point, which is why it is simply one d away from the
  // first.
  sum(p, d, d3(end));
  if (r->flip) swap_ends(start, end);
  return kSolved;
}

int CONSTR_MNGMT_solver_axis_2po(Record* r, P3* start, P3* end, int* err) {
  *err = 0;
  CONSTR_MNGMT__ask_point(r->cst_data[0].geom_tag, r->cst_data[0].cst_attribute, d3(start), err);
  if (*err != 0) return kSolved;
  CONSTR_MNGMT__ask_point(r->cst_data[1].geom_tag, r->cst_data[1].cst_attribute, d3(end), err);
  if (*err != 0) return kSolved;
  // An attribute of 1 on the first point reverses the axis. The flip below does the same, so the
  // two together cancel out.
  if (r->cst_data[0].cst_attribute == 1) swap_ends(start, end);
  double d[3];
  difference(d3(end), d3(start), d);
  // Points closer than 1e-7 give no direction. The swap above does not affect the distance.
  if (std::sqrt(dot(d, d)) < 1e-7) {
    *err = kErrPointsTooClose;
    return kSolved;
  }
  if (r->flip) swap_ends(start, end);
  return kSolved;
}

int CONSTR_MNGMT_solver_axis_2pl(Record* r, P3* start, P3* end, int* err) {
  *err = 0;
  double dir[3];
  calculate_int_2pl_data(TAG_ask_pointer_of_tag(r->cst_data[0].geom_tag),
                         TAG_ask_pointer_of_tag(r->cst_data[1].geom_tag), d3(start), d3(end), dir, 128, err);
  if (*err == 0 && r->flip) swap_ends(start, end);
  return kSolved;
}

int CONSTR_MNGMT_solver_axis_curve_poi(Record* r, P3* start, P3* end, int* err) {
  *err = 0;
  int c = -1;
  // The first curve or linear geometry is the curve and the other slot is the point; with two of
  // them, slot 0 is the curve.
  for (int i = 0; i < 2 && c < 0; ++i)
    if (r->cst_data[i].geom_type == kCurve || r->cst_data[i].geom_type == kLinear) c = i;
  if (c < 0) {
    *err = kErrUnsolved;
    return kSolved;
  }
  tag_t curve = r->cst_data[c].geom_tag;
  if (curve == NULL_TAG) {
    *err = kErrNoObject;
    return kSolved;
  }
  if (is_edge_reference(curve)) curve = CONSTR_MNGMT_get_wb_eid(r, curve, err);
  if (*err != 0) return kSolved;
  double p[3];
  CONSTR_MNGMT__ask_point(r->cst_data[1 - c].geom_tag, r->cst_data[1 - c].cst_attribute, p, err);
  if (*err != 0) return kSolved;
  double t = 0;
  // The tangent is taken where the curve comes closest to the point, which itself need not lie on
  // the curve.
  if (!closest_curve_parameter(curve, p, &t)) {
    *err = kErrNoObject;
    return kSolved;
  }
  double pt[3], tangent[3], nn[3], b[3], m[9];
  DATUM_ask_frenet_of_curve(curve, t, true, pt, tangent, nn, b, m, err);
  // The axis starts at the given point, not at the curve point, so a flip turns the tangent round
  // instead of swapping ends. For p (1, 2, 3), tangent (0, 0, 1) and a flip, the end is (1, 2, 2).
  copy(p, d3(start));
  for (int i = 0; i < 3; ++i) d3(end)[i] = *err == 0 && r->flip ? p[i] - tangent[i] : p[i] + tangent[i];
  return kSolved;
}

int CONSTR_MNGMT_solver_axis_linear(Record* r, P3* start, P3* end, int* err) {
  *err = 0;
  double d[3];
  int kind = 0;
  CONSTR_MNGMT__ask_geometry_data(r->cst_data[0].geom_tag, r->within_modeling, d3(start), d3(end), d, &kind, err);
  if (*err == 0 && r->flip) swap_ends(start, end);
  return kSolved;
}

}  // namespace constr_solver
