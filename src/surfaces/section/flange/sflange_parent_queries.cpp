// The flange's checks of a curve against a direction and of faces joined
// smoothly, the radius law carried over from a parent flange, and the conic
// radius tube.

#include <cmath>
#include <vector>

#include "docutil/crv_props.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/ki_sets.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/foot_search.h"
#include "reckon/section_surface.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

namespace M = Vorn::Math;

// Lengths at or below this count as zero here: it is the limit given to each vector normalisation,
// and two curve ends this close make the curve closed.
constexpr double kTol = 1e-10;

// One derivative is asked for, so e holds the point in e[0..2] and the first derivative in
// e[3..5]. The result is false when the evaluation fails or the derivative is too short to give a
// direction, so a caller must test it before using the tangent.
bool UnitTangent(const OZ_CURVE_struct_s* curve, double t, double point[3], double tangent[3]) {
  double e[6];
  if (evcrve(curve, 1, t, e) != 0) return false;
  M::copy(e, point);
  return M::unit(e + 3, kTol, tangent);
}

// Whether the unit tangent runs along the unit direction.
bool Along(const double v[3], const double t[3]) {
  // For unit vectors the cross product's length is the sine of the angle between them, so 1e-5
  // allows about 0.0006 degrees. Opposite directions pass as well, since their sine is also near
  // zero.
  double c[3];
  M::cross(v, t, c);
  return M::length(c) <= 1e-5;
}

// Frees a transient record read from a law it does not own the profiles of.
void FreeTransient(MODL_law_t_data* t) {
  // Both curves still belong to the law the record was read from. They are cleared first so that
  // freeing the record leaves them alone.
  t->spine = nullptr;
  t->law_cv = nullptr;
  MODL_law_td_free(t);
}

}  // namespace

extern "C" {

// Bad input counts as a hit: a null curve, a failed evaluation or a direction without length gives
// 1, the same answer as a closed curve.
int SFLANGE_check_curve_parallel_dir(const OZ_CURVE_struct_s* curve, const double direction[3]) {
  double limits[2], v[3];
  if (!curve || evcrvp(curve, limits) != 0 || !M::unit(direction, kTol, v)) return 1;
  double a[3], b[3];
  if (evcrve(curve, 0, limits[0], a) != 0 || evcrve(curve, 0, limits[1], b) != 0) return 1;
  if (curve->flag == 1 || M::distance(a, b) <= kTol) return 1;
  if (curve->type != OZ_CURVE_BCURVE) return 0;
  // The curve is cut at its inflections so that the bend keeps one sense within each span. The
  // breaks must rise strictly and stay inside the limits, so duplicates and inflections at the
  // ends are dropped. When the inflections can't be computed, the whole curve is one span.
  std::vector<double> breaks{limits[0]};
  int n = 0;
  double* inflections = nullptr;
  if (CRVANL_calc_inflection_pts(curve, &n, &inflections) == 0)
    for (int i = 0; i < n; ++i)
      if (inflections[i] > breaks.back() && inflections[i] < limits[1]) breaks.push_back(inflections[i]);
  SM_free(inflections);
  breaks.push_back(limits[1]);
  for (size_t i = 0; i + 1 < breaks.size(); ++i) {
    double p0[3], p1[3], t0[3], t1[3], chord[3], d[3];
    if (!UnitTangent(curve, breaks[i], p0, t0) || !UnitTangent(curve, breaks[i + 1], p1, t1)) return 1;
    M::difference(p1, p0, chord);
    // A span whose ends coincide has no chord direction to compare with, so it is passed over
    // before its tangents are looked at.
    if (!M::unit(chord, kTol, d)) continue;
    if (Along(v, t0) || Along(v, t1)) return 1;
    // Crossing with the unit direction keeps just the part of a tangent that lies across it. The
    // dot product of the two results is therefore positive when both tangents lean to the same
    // side of the direction.
    double c0[3], c1[3];
    M::cross(v, t0, c0);
    M::cross(v, t1, c1);
    const double turn = M::dot(c0, c1), s = M::dot(t0, d) * M::dot(t1, d);
    if ((s >= 0.0 && turn > 0.0) || (s < 0.0 && turn < 0.0)) return 1;
  }
  return 0;
}

// Flood fill over smooth edges. The result set is both the output and the record of visited faces,
// so it has to outlive the whole recursion. The start face is not added up front; it joins when
// one of its smooth edges lists it and it is among the candidates.
void SFLANGE_collect_g1_faces(int face, int candidates, double tolerance, int result) {
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_edges(face, &n, edges.out()); }) != 0) return;
  for (int i = 0; i < n; ++i) {
    logical smooth = false;
    // A failed smoothness test is treated like a sharp edge: the walk doesn't cross it, but goes
    // on with the face's other edges.
    if (Vorn::Error::KernelCode([&] { return VX_EDGE_is_smooth(edges.get()[i], tolerance, &smooth); }) != 0 ||
        !smooth)
      continue;
    int m = 0;
    Vorn::KernelArray<int> faces;
    if (Vorn::Error::KernelCode([&] { return VX_EDGE_ask_faces(edges.get()[i], &m, faces.out()); }) != 0) continue;
    for (int k = 0; k < m; ++k) {
      const int next = faces.get()[k];
      if (!KI_SET_is_member_of_set(candidates, next) || KI_SET_is_member_of_set(result, next)) continue;
      // The face is added before the recursion. Two neighbours would otherwise call each other
      // without end.
      KI_SET_add_to_set(result, next);
      SFLANGE_collect_g1_faces(next, candidates, tolerance, result);
    }
  }
}

// The returned id is either the parent's own or a newly registered law, and a caller that releases
// ids has to tell them apart by comparing with parent_radius_law_id. Missing curves or a law
// without points fall back to the parent's id with no error set.
int SFLANGE_transfer_parent_law(const SFLANGE_data_t* d, int keep, int* error) {
  *error = 0;
  if (!d->parent_radius_law) return d->parent_radius_law_id;
  const OZ_CURVE_struct_s* slot = d->curves[0];
  const OZ_CURVE_struct_s* parent = d->parent_curve;
  double sl[2], pl[2];
  if (!slot || !parent || evcrvp(slot, sl) != 0 || evcrvp(parent, pl) != 0) return d->parent_radius_law_id;
  double s0[3], s1[3], q0[3], q1[3];
  if (evcrve(slot, 0, sl[0], s0) != 0 || evcrve(slot, 0, sl[1], s1) != 0 || evcrve(parent, 0, pl[0], q0) != 0 ||
      evcrve(parent, 0, pl[1], q1) != 0)
    return d->parent_radius_law_id;
  // An end is free when the first curve starts or stops farther than the distance tolerance from
  // the parent's matching end. If neither end is free and the values are to be kept, the parent's
  // law fits as it stands.
  const bool free_start = M::distance(s0, q0) > d->distance_tol;
  const bool free_end = M::distance(s1, q1) > d->distance_tol;
  if (keep && !free_start && !free_end) return d->parent_radius_law_id;

  auto* t = static_cast<MODL_law_t_data*>(SM_calloc(1, sizeof(MODL_law_t_data)));
  MODL_law_pm_2_td(d->parent_radius_law, t);
  const int n = t->n_points;
  if (n < 1 || !t->params || !t->values) {
    FreeTransient(t);
    return d->parent_radius_law_id;
  }
  // Expressions and smart points of the parent's points no longer give the
  // values of the points made here.
  SM_free(t->exps);
  t->exps = nullptr;
  SM_free(t->smart_points);
  t->smart_points = nullptr;
  if (free_start || free_end) {
    std::vector<int> kinds;
    std::vector<double> params, values;
    // The law is held constant out to a free end: a point at 0 repeats the parent's first value,
    // and one at 1 repeats its last.
    if (free_start) {
      kinds.push_back(1);
      params.push_back(0.0);
      values.push_back(t->values[0]);
    }
    for (int i = 0; i < n; ++i) {
      // The parameter of slot 0 nearest to the parent's point there, mapped
      // to the unit range.
      const double u = pl[0] + t->params[i] * (pl[1] - pl[0]);
      // The same fraction of slot 0 is the first guess for the foot search. With the parent over
      // 0..2, slot 0 over 0..4 and a law point at 0.5, the parent is evaluated at 1 and the search
      // starts at 2; a foot at 3 gives the new parameter 0.75. If a step fails, the old 0.5 stays.
      double p[3], at = sl[0] + t->params[i] * (sl[1] - sl[0]), foot[3];
      int status = 0;
      if (evcrve(parent, 0, u, p) == 0 && em015a(slot, p, at, &at, foot, nullptr, &status) == 0 && sl[1] > sl[0])
        at = (at - sl[0]) / (sl[1] - sl[0]);
      else
        at = t->params[i];
      kinds.push_back(t->point_types ? t->point_types[i] : 0);
      params.push_back(at);
      values.push_back(t->values[i]);
    }
    if (free_end) {
      // The parent's last point now begins the added constant span, so it takes type 1 together
      // with the new end point.
      kinds.back() = 1;
      kinds.push_back(1);
      params.push_back(1.0);
      values.push_back(t->values[n - 1]);
    }
    const int m = static_cast<int>(params.size());
    // The old arrays go only now, because the loop and the added end points read their values from
    // them.
    SM_free(t->params);
    SM_free(t->values);
    t->params = static_cast<double*>(SM_alloc(sizeof(double) * m));
    t->values = static_cast<double*>(SM_alloc(sizeof(double) * m));
    std::copy(params.begin(), params.end(), t->params);
    std::copy(values.begin(), values.end(), t->values);
    if (t->point_types) {
      SM_free(t->point_types);
      t->point_types = static_cast<int*>(SM_alloc(sizeof(int) * m));
      std::copy(kinds.begin(), kinds.end(), t->point_types);
    }
    t->n_points = m;
  }
  // Without keep, each radius grows by this flange's gap and radius: a parent value of 5 with gap
  // 1 and radius 2 becomes 8.
  if (!keep)
    for (int i = 0; i < t->n_points; ++i) t->values[i] += d->gap + d->radius;
  int failed = 0;
  MODL_law_r_data* r = MODL_law_td_2_rd(t, &failed);
  int id = d->parent_radius_law_id;
  if (r && failed == 0) {
    // The new law runs along slot 0 rather than the parent's curve. It gets a copy because the
    // run-time record is freed below, while slot 0 stays with d.
    evcrvf(r->spine);
    r->spine = ev_copy_curve(slot);
    const int made = MODL_law_rd_ini(r, error);
    if (*error == 0) id = made;
  }
  MODL_law_rd_free(r);
  FreeTransient(t);
  return id;
}

BSURF_DATA* SFLANGE_conic_tube(const OZ_CURVE_struct_s* spine, const OZ_CURVE_struct_s* first,
                               const OZ_CURVE_struct_s* second, int law, double radius, const double tolerances[2],
                               int version, int* error) {
  *error = 0;
  // Stays 0 when the caller supplied a law, so that the release at the end touches just the
  // constant law made here, with the same radius at both ends.
  int own_law = 0;
  if (law == 0) {
    const double values[2] = {radius, radius};
    own_law = SFLANGE_register_constant_law(1, values, error);
    if (own_law == 0) return nullptr;
    law = own_law;
  }
  const OZ_CURVE_struct_s* curves[6] = {first, second, nullptr, nullptr, nullptr, nullptr};
  double reals[BSRF_CONIC_REALS];
  for (double& r : reals) r = 0.5;
  reals[1] = 0.0;
  const int ints[BSRF_CONIC_INTS] = {0, law, 0, 0, version, 0, 0, 0, 0, 0};
  double area[BSRF_CONIC_AREA] = {};
  BSURF_DATA* tube = nullptr;
  MODL_law_register_evaluator_services();  // the maker evaluates the run-time law
  const Vorn::Error::CatchPolicy policy{Vorn::Error::passes_nothing};
  const int raised = Vorn::Error::report_and_continue(
      __FILE__, __LINE__,
      [&] {
        // The maker also hands back a curve that nobody needs; it is freed inside the guarded
        // call, on a normal return.
        BCURVE_DATA* bcurve = nullptr;
        tube = BSRF_cre_conic_bsurf(1, 15, 1, curves, 0, 0, spine, 1, tolerances, 0, 0, reals, ints, error,
                                    &bcurve, area);
        if (bcurve) ev0952(bcurve);
      },
      policy);
  // A raised error discards the surface even if the maker left *error at 0, so callers must test
  // the returned pointer as well as the code.
  if (raised != 0 || *error != 0) {
    ev4350(tube);
    tube = nullptr;
  }
  if (own_law) MODL_law_id_free(own_law);
  return tube;
}

}  // extern "C"
