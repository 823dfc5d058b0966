// The silhouette flange's tube: the isocline's reference point and side,
// its imprint on the tube, and the tube made around the radius curve.
#include "surfaces/section/flange/sflange_surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "docutil/bsurface.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/box_curve.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve_part.h"
#include "reckon/foot_search.h"
#include "reckon/law_fit.h"
#include "reckon/law_extension.h"
#include "reckon/ruled_surface.h"
#include "reckon/section_surface.h"
#include "reckon/spine_limits.h"
#include "reckon/surface.h"
#include "reckon/sweep_frames.h"
#include "surfaces/section/flange/sflange_surface_internal.h"
#include "surfaces/section/secsrf_law_ext.h"
#include "surfaces/section/flange/sflange_base_curves.h"
#include "surfaces/section/flange/sflange_curve_ops.h"
#include "surfaces/section/flange/sflange_projection.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "surfaces/section/flange/sflange_sections.h"
#include "surfaces/styled/blend/stybld_tube.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"

using namespace sflange_surface;

extern "C" {

// Offsets the start curve's first point square to both its tangent and the line from the apex
// curve, by the distance between the two. With the point at the origin, tangent (1, 0, 0) and apex
// (0, 0, -5), section_side set gives (0, -5, 0) and unset gives (0, 5, 0).
void SFLANGE_isocline_ref_point(const SFLANGE_data_t* d, double point[3]) {
  double a[6], b[3], dd[3], n[3];
  if (!BcAt(d->start_curve, BcStart(d->start_curve), a, 1) || !BcAt(d->apex_curve, BcStart(d->apex_curve), b)) {
    M::copy(a, point);
    return;
  }
  M::difference(a, b, dd);
  const double l = M::length(dd);
  if (d->section_side)
    M::cross(a + 3, dd, n);
  else
    M::cross(dd, a + 3, n);
  // Start and apex coinciding, or the line between them running along the tangent, leave no
  // normal; the start point itself then serves.
  if (!M::unit(n, 1e-10, n)) {
    M::copy(a, point);
    return;
  }
  M::add_scaled(a, l, n, point);
}

// Missing curves and failed evaluations give the same error as a wrong side.
int SFLANGE_check_isocline_side(const SFLANGE_data_t* d, double t) {
  const BCURVE_DATA *r = d->ref_end_curve, *s = d->start_curve, *a = d->apex_curve;
  const OZ_CURVE_struct_s* g = d->flange_type != 0 ? d->curves[2] : d->curves[0];
  if (!r || !s || !a || !g) return SFLANGE_ERR_section_side;
  double p[3], q[3];
  if (!BcAt(r, BcStart(r), p) || !BcAt(r, BcEnd(r), q)) return SFLANGE_ERR_section_side;
  double s0[3], s1[3], b0[3], b1[3];
  if (!BcAt(s, BcStart(s), s0) || !BcAt(s, BcEnd(s), s1) || !BcAt(a, BcStart(a), b0) || !BcAt(a, BcEnd(a), b1))
    return SFLANGE_ERR_section_side;
  // On a closed curve p and q coincide and would be compared with two different sections, so each
  // is replaced by the point nearest to its own end of the start curve.
  if (d->algorithm_version >= 90 && M::distance(p, q) < d->distance_tol) {
    // A closed isocline: its points nearest to the centre curve's ends.
    const Vorn::CurveRecord rr(ev09p1(BCEV_copy(r)));
    double near0[7], near1[7];
    if (!rr || em015c(rr.get(), s0, near0) != 0 || em015c(rr.get(), s1, near1) != 0) return SFLANGE_ERR_section_side;
    M::copy(near0 + 1, p);
    M::copy(near1 + 1, q);
  }
  double c0[7], c1[7], t0[3], t1[3];
  if (em015c(g, p, c0) != 0 || em015c(g, q, c1) != 0 || !M::unit(c0 + 4, 1e-10, t0) || !M::unit(c1 + 4, 1e-10, t1))
    return SFLANGE_ERR_section_side;
  double pa[3], ba[3], qa[3], bb[3], x[3], y[3];
  M::difference(p, s0, pa);
  M::difference(b0, s0, ba);
  M::difference(q, s1, qa);
  M::difference(b1, s1, bb);
  M::cross(pa, ba, x);
  M::cross(qa, bb, y);
  // m and k are triple products whose sign tells on which side of the start-to-apex line the
  // isocline lies, seen along the guide. Tangent (1, 0, 0), isocline offset (0, -5, 0) and apex
  // offset (0, 0, -5) give 25, which section_side accepts. along is positive only while the far
  // end leans towards the apex, and the side tests reject only then.
  const double m = M::dot(t0, x), k = M::dot(t1, y), along = M::dot(bb, qa);
  if (m * k < 0 && along > 0) return SFLANGE_ERR_section_side;
  if (d->section_side && m < 0 && k < 0 && along > 0) return SFLANGE_ERR_section_side;
  if (!d->section_side && m > 0 && k > 0 && along > 0) return SFLANGE_ERR_section_side;
  double pc[3], qc[3];
  M::difference(p, c0 + 1, pc);
  M::difference(q, c1 + 1, qc);
  // A true foot has no offset along the tangent. One held at the guide's end does: 0.5 past it
  // with t = 0.01 exceeds 0.02 and is refused.
  if (std::fabs(M::dot(t0, pc)) > 2 * t || std::fabs(M::dot(t1, qc)) > 2 * t) return SFLANGE_ERR_section_side;
  return 0;
}

// Returns 1 when the tube yields no sheet or faces, and the section side error when the isocline
// fails.
int SFLANGE_imprint_isocline(SFLANGE_data_t* d, const BSURF_DATA* tube) {
  int status = 0, warning = 0;
  const int made = tube ? pxbsby_a(tube, 0, 0, &warning, &status) : 0;
  if (!made || status) return 1;
  const Vorn::ScratchEntity sheet(made);
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (KernelCode([&] { return VX_BODY_ask_faces(made, &n, faces.out()); }) != 0 || n < 1) return 1;
  double direction[3];
  M::scale(d->ref_vector, d->flip_dir ? -1.0 : 1.0, direction);
  double angle = d->angle;
  if (d->angle_law_id) {
    double value[4] = {0, 0, 0, 0};
    MODL_law_ev_e(d->angle_law_id, 0, 0.0, value);
    angle = value[0];
  }
  angle *= kRadians;
  double a0[3], b0[3], ab[3];
  if (BcAt(d->start_curve, BcStart(d->start_curve), a0) && BcAt(d->apex_curve, BcStart(d->apex_curve), b0)) {
    M::difference(a0, b0, ab);
    // A start-minus-apex vector that points with the direction flips the angle's sign: (0, 0, 5)
    // against (0, 0, 1) gives 5, so the angle turns negative.
    if (M::dot(ab, direction) > 0) angle = -angle;
  }
  double tolerance = d->distance_tol * pxsfac[0];
  if (d->algorithm_version >= 61) tolerance *= 0.25;
  const VX_VECTOR_s dir{direction[0], direction[1], direction[2]};
  VX_FACE_imprint_cus_isoclin_o_s options = VX_FACE_imprint_cus_isoclin_o_m;
  int count = 0;
  Vorn::KernelArray<int> edges;
  const int code = Vorn::Error::report_and_continue(
      __FILE__, __LINE__,
      [&] { return VX_FACE_imprint_cus_isoclin(n, faces.get(), &dir, angle, tolerance, &options, &count, edges.out()); },
      {Vorn::Error::passes_unless_kernel});
  if (code || count < 2) return SFLANGE_ERR_section_side;
  double reference[3];
  SFLANGE_isocline_ref_point(d, reference);
  int error = 0;
  BCURVE_DATA* joined = SFLANGE_edges_to_bcurve(count, 0, edges.get(), d->curves[0], reference, &d->distance_tol,
                                                &error);
  if (!joined || error) {
    ev0952(joined);
    return SFLANGE_ERR_section_side;
  }
  // Stored before the check because the check reads ref_end_curve; a refused isocline therefore
  // stays in the record.
  Replace(&d->ref_end_curve, joined);
  return SFLANGE_check_isocline_side(d, d->distance_tol);
}

// Works in order: the spine goes into the record, the radius surface is built from the record, and
// the tube is then made from the spine and the start and end curves found there. The caller owns
// the returned surface.
BSURF_DATA* SFLANGE_create_tube(SFLANGE_data_t* d, int* error) {
  *error = 0;
  const FitVersion version(d->algorithm_version);
  d->fit_mode = SFLANGE_FIT_none;
  int owned = 0;
  OZ_CURVE_struct_s* spine = SFLANGE_ask_spine(d, &owned, error);
  if (!spine || *error) {
    if (owned) evcrvf(spine);
    if (!*error) *error = 1;
    return nullptr;
  }
  if (owned) d->spine_curve = spine;
  auto drop_spine = [&] { ReplaceCurve(&d->spine_curve, nullptr); };
  double box[2];
  // Both bounds must be near zero: a law running from 0 to 5 passes, since its radius vanishes
  // only in part.
  if (LawBox(d->radius_law_id, box) && std::fabs(box[0]) < d->distance_tol && std::fabs(box[1]) < d->distance_tol) {
    drop_spine();
    *error = SFLANGE_ERR_zero_radius;
    return nullptr;
  }
  d->fit_mode = SFLANGE_FIT_none;
  ev4350(SFLANGE_build_radius_surface(d, error));
  BSURF_DATA* tube = nullptr;
  if (!*error && d->start_curve && d->end_curve) {
    Shared rails;
    rails.add(d->start_curve);
    rails.add(d->end_curve);
    const double tolerances[2] = {d->distance_tol, d->angle_tol};
    // Only flange type 1 with a radius that really varies takes the two-curve tube; the conic tube
    // gets both the law and the plain radius and covers the rest.
    if (d->flange_type == 1 && d->radius_law_id && !SFLANGE_law_is_constant(d->radius_law_id, d->distance_tol)) {
      const int options[5] = {0, 0, 1, 0, 90};
      tube = BSRF_tube_by_2_cvs(d->curves[2], d->curves[3], d->spine_curve, options, 0.0, tolerances, error);
    } else {
      tube = SFLANGE_conic_tube(d->spine_curve, rails.curves[0], rails.curves[1], d->radius_law_id, d->radius,
                                tolerances, d->algorithm_version, error);
    }
    if (*error || !tube) {
      ev4350(tube);
      tube = nullptr;
      if (!*error) *error = 1;
    }
  } else if (!*error) {
    *error = 1;
  }
  // Both builders read the spine, so it goes only now.
  drop_spine();
  if (!tube) return nullptr;
  // The record keeps a copy of the tube over [0, 1] x [0, 1].
  const Vorn::Owned<SURF, evsrff> held(SURF_create_bsurf(tube));
  double whole[4] = {0.0, 1.0, 0.0, 1.0};
  ev4350(d->tube_surface);
  d->tube_surface = held ? em4341(held.get(), whole) : nullptr;
  return held ? em4341(held.get(), nullptr) : nullptr;
}

}  // extern "C"
