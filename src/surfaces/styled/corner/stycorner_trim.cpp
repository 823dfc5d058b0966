// The styled corner's trimming of the input blends: kernel curves of the
// trim curves, the trim points on the blends and the base wall trim curve
// with the side to keep.


#include "surfaces/styled/corner/stycorner_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "docutil/mesh_bsurf.h"
#include "docutil/px.h"
#include "docutil/shortest_path_curves.h"
#include "document/update.h"
#include "docshape/refit.h"
#include "document/es.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "ledger/undo.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "laws/modl_refit.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/curve_chain.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "reckon/law_fit.h"
#include "reckon/reint.h"
#include "reckon/surface.h"
#include "reckon/tracer.h"
#include "shapes/ffu_records.h"
#include "surfaces/styled/corner/stycorner_curves.h"
#include "surfaces/styled/corner/stycorner_internal.h"
#include "surfaces/styled/network/styled_surf.h"
#include "visual/display.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_owners.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;
using namespace stycorner;

namespace {

// The body's nearest face to the point: status -1 when it has no faces.
bool BodyFaceNearest(int body, const double point[3], int* face, int* status) {
  *face = 0;
  int n = 0;
  Vorn::KernelArray<int> faces;
  // A failed query and a body without faces end the same way, with status -1. The count is read
  // only after the query has returned zero.
  if (KernelCode([&] { return VX_BODY_ask_faces(body, &n, faces.out()); }) != 0 || n == 0) {
    *status = -1;
    return false;
  }
  *status = STYCORNER_find_nearest_face(body, point, face);
  // A search that succeeds but names no face also gives false, so a caller can meet false together
  // with status 0 and must go by the return value.
  return *status == 0 && *face != 0;
}

}  // namespace

extern "C" {

// Returns 0 with a kernel curve, or 1 with the output zero. A record that already holds a kernel
// curve gives out that same tag without a copy. Any other type goes through a temporary entity,
// from which the kernel curve is taken.
int STYCORNER_create_kv_curve(const OZ_CURVE_struct_s* curve, int* kernel_curve) {
  if (!kernel_curve) return 1;
  *kernel_curve = 0;
  if (!curve) return 1;
  if (curve->type == OZ_CURVE_KERNEL) {
    const auto* held = static_cast<const EVC_kernel_curve_s*>(curve->data);
    if (!held || held->curve == 0) return 1;
    *kernel_curve = held->curve;
    return 0;
  }
  // A kernel failure on the way ends here as a failed conversion.
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    tag_t entity = 0;
    int error = 0;
    kcrvev(curve, &entity, &error);
    if (error != 0 || entity == 0) return 1;
    // The entity is logged for deletion before its kernel curve is asked for, so it is also logged
    // when that request yields nothing or raises.
    UPDATE_log_entity_to_delete(entity);
    *kernel_curve = pxcvpr(entity);
    return *kernel_curve != 0 ? 0 : 1;
  });
  // The exchange zeroes the output before the delete, so the caller is never left holding the tag
  // of a deleted curve.
  if (code != 0 && *kernel_curve != 0) Vorn::DeleteScratchEntity(std::exchange(*kernel_curve, 0));
  return code == 0 ? 0 : 1;
}

// Imprints the trim curve on the body of the blend face, finds the face nearest the keep point
// among the split faces and trims the body to it. The result is 0 on success and 1 on any failure.
// The imprint changes the body itself, with no undo mark set here.
int STYCORNER__trim_input_blend_face_with_trimcurve(unsigned face, int face_tag, OZ_CURVE_struct_s* trim_curve,
                                                    double* keep_region_pt, unsigned* trimmed_body, int* kept_face) {
  if (MACH__checking_level > 0 && (!trim_curve || !keep_region_pt))
    ERROR_assertion_failed(__FILE__, __LINE__, "trim_curve && keep_region_pt");
  if (!trim_curve || !keep_region_pt || !trimmed_body || !kept_face) return 1;
  *kept_face = 0;
  // A kernel tag handed in wins; the lookup from the face id is used when the tag is zero.
  const int kernel_face = face_tag ? face_tag : KernelFace(static_cast<int>(face));
  int body = 0;
  if (kernel_face == 0 || KernelCode([&] { return VX_FACE_ask_body(kernel_face, &body); }) != 0 || body == 0) return 1;
  int curve = 0;
  if (TraceConvertWBToKernvexCurve(trim_curve, &curve) != 0 || curve == 0) return 1;
  Vorn::ScratchEntity kernel_curve(curve);
  // The tolerance is in kernel units and has a floor. With a scale of 0.001 the product is 1e-13,
  // so 1e-5 is used; the product takes over only for scales above 1e5.
  const double tolerance = std::max(1e-10 * pxsfac[0], 1e-5);
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (KernelCode([&] { return VX_BODY_imprint_curves_normal(body, 1, &curve, tolerance, &n, edges.out()); }) != 0 ||
      n == 0)
    return 1;
  int keep = 0, status = 0;
  // The search has to follow the imprint, because the imprint splits the face along the curve and
  // the point then decides between the pieces. On failure the body is still reported, as it
  // already carries the new edges.
  if (!STYCORNER__get_face_from_body_and_point(body, keep_region_pt, &keep, &status)) {
    *trimmed_body = static_cast<unsigned>(pxlook(body));
    return 1;
  }
  if (KernelCode([&] { return VX_BODY_trim(body, n, edges.get(), 1, &keep, true); }) != 0) return 1;
  *kept_face = keep;
  *trimmed_body = static_cast<unsigned>(pxlook(body));
  return 0;
}

// True means that a face was found. With a null argument the outputs are left untouched, so
// callers set face and status beforehand.
bool STYCORNER__get_face_from_body_and_point(int sheet_body_tag, double* point_coords, int* face, int* status) {
  if (MACH__checking_level > 0 && (!sheet_body_tag || !point_coords))
    ERROR_assertion_failed(__FILE__, __LINE__, "sheet_body_tag && point_coords");
  if (!sheet_body_tag || !point_coords || !face || !status) return false;
  return BodyFaceNearest(sheet_body_tag, point_coords, face, status);
}

// Gives a point on the blend face beside the open vertex, on the side away from its default place.
// It is sampled on the vertex's curve halfway to the curve's end and then dropped onto the face.
// False means there is no such point and the output is unchanged.
bool STYCORNER__find_trimpoint(STYCORNER_data_t* d, int index, double* point) {
  if (!d || !point || index < 0 || index > 1) return false;
  const STYCORNER_OPEN_VRTX_s& ov = d->open_vertexes[index];
  if (d->trimcurves[index].option.type == 2) return false;
  if (!d->topcurve.curve || d->topcurve.curve->type == OZ_CURVE_POINT) return false;
  // While the vertex still sits on its default point, no direction away from the default can be
  // told.
  if (M::distance(ov.point, ov.default_point) < 1e-6 || !ov.curve) return false;
  double t_default = 0.0;
  if (!ClosestOnCurve(ov.curve, ov.default_point, &t_default, nullptr)) return false;
  // The far end is the one the vertex moved towards. With the vertex at 0.4 and the default at 0.1
  // it is 1.0 and the sample is taken at 0.7; with the default at 0.9 it is 0.0 and the sample is
  // at 0.2.
  const double far_end = ov.param < t_default ? 0.0 : 1.0;
  double halfway[3];
  if (!CurveAt(ov.curve, 0.5 * (ov.param + far_end), halfway, nullptr)) return false;
  const int kernel_face = ov.face_tag ? ov.face_tag : KernelFace(ov.face);
  int status = 0;
  double uv[2], du[3], dv[3], foot[3];
  // The curve point need not lie exactly on the face, so its foot is returned. Any status but 1 is
  // refused.
  if (em700p(static_cast<tag_t>(kernel_face), halfway, &status, uv, du, dv, foot) != 0 || status != 1) return false;
  M::copy(foot, point);
  return true;
}

// Looks for a point of the face that the corner surface does not cover. From points along the trim
// curve it steps sideways within the face and takes the first candidate that has a foot on the
// face but lies off the corner surface.
bool STYCORNER_find_region_preference_point_on_face(unsigned face, OZ_CURVE_struct_s* trim_curve,
                                                    BSURF_DATA* corner_surface, double tolerance,
                                                    double* keep_region_pt) {
  if (MACH__checking_level > 0 && (!face || !keep_region_pt || !trim_curve || !corner_surface))
    ERROR_assertion_failed(__FILE__, __LINE__, "face_id_in && keep_region_pt && trim_curve && STYCORNER_bsurf_data");
  if (!face || !keep_region_pt || !trim_curve || !corner_surface) return false;
  const Vorn::Owned<SURF, evsrff> surf(SURF_create_bsurf(FFU_copy_a_BSURF_DATA(corner_surface)));
  if (!surf) return false;
  const int kernel_face = KernelFace(static_cast<int>(face));
  if (kernel_face == 0) return false;
  // The step is at least twice the tolerance, so that a candidate can leave the corner surface's
  // tolerance band. A tolerance of 0.001 gives 0.015 and one of 0.01 gives 0.02.
  const double step = std::max(2.0 * tolerance, 0.015);
  // Parameters are tried from the middle outwards. Each pass adds two, so the size test stops the
  // loop at k = 9 with 19 values between 0.275 and 0.725; the two curve ends follow as the last
  // resort.
  std::vector<double> tries{0.5};
  for (int k = 1; k <= 17; ++k) {
    tries.push_back(0.5 - 0.025 * k);
    tries.push_back(0.5 + 0.025 * k);
    if (tries.size() >= 18) break;
  }
  tries.push_back(0.0);
  tries.push_back(1.0);
  // Drops a point onto the face and, when asked, gives the unit normal there from the two
  // derivatives. A point where the derivatives are parallel or vanish counts as a miss.
  auto on_face = [&](const double p[3], double foot[3], double normal[3]) {
    int status = 0;
    double uv[2], du[3], dv[3];
    if (em700p(static_cast<tag_t>(kernel_face), p, &status, uv, du, dv, foot) != 0 || status != 1) return false;
    if (normal) {
      double n[3];
      M::cross(du, dv, n);
      if (!M::unit(n, 1e-15, normal)) return false;
    }
    return true;
  };
  for (const double t : tries) {
    double p[3], tangent[3], f[3], n[3];
    if (!CurveAt(trim_curve, t, p, tangent) || !on_face(p, f, n)) continue;
    // The starting point must lie on the corner surface, otherwise being off it would say nothing
    // about which side of the trim curve a candidate is on.
    if (!OnSurface(surf.get(), corner_surface, p, tolerance)) continue;
    double w[3], c[3];
    // The cross product of tangent and normal lies in the face's tangent plane and points straight
    // away from the curve. It vanishes where the curve has no tangent or runs along the normal,
    // and such a parameter is skipped.
    M::cross(tangent, n, c);
    if (!M::unit(c, EQ_ask_length_tolerance(), w)) continue;
    for (const double sign : {1.0, -1.0}) {
      double candidate[3], foot[3];
      M::add_scaled(f, sign * step, w, candidate);
      if (!on_face(candidate, foot, nullptr)) continue;
      // The uncovered side is tested with the stepped point, but the point handed back is its foot
      // on the face.
      if (OnSurface(surf.get(), corner_surface, candidate, tolerance)) continue;
      M::copy(foot, keep_region_pt);
      return true;
    }
  }
  return false;
}

// Builds one curve from the first trim curve, the top curve and the second trim curve, with both
// trim curves first pressed onto their base bodies. Each piece is turned to run on from the last,
// and the joined curve passes to the caller. On failure the output stays null.
int STYCORNER_base_wall_trim_curve(STYCORNER_data_t* d, bool given, int* bodies, OZ_CURVE_struct_s** curve) {
  *curve = nullptr;
  // A curve pressed onto a body: imprinted normally and the one new edge
  // converted back; the imprint undone.
  auto press = [&](const OZ_CURVE_struct_s* c, int body, Vorn::CurveRecord* out) -> int {
    int kernel_curve = 0;
    if (TraceConvertWBToKernvexCurve(c, &kernel_curve) != 0 || kernel_curve == 0) return 1;
    const Vorn::ScratchEntity entity(kernel_curve);
    // The mark is never kept, so the imprint is rolled back on leaving. Being declared after the
    // kernel curve it is destroyed first, and the curve is deleted only once the imprint is gone.
    const Vorn::UndoMark<UNDO_WB_invisible> mark("Imprint curve");
    if (!mark.is_set()) return STYCORNER_LOCAL_curve_imprint;
    int n = 0;
    Vorn::KernelArray<int> edges;
    if (KernelCode([&] { return VX_BODY_imprint_curves_normal(body, 1, &kernel_curve, 1e-8, &n, edges.out()); }) != 0 ||
        n != 1)
      return STYCORNER_LOCAL_curve_imprint;
    // The edge must be converted while the mark is still open, as the rollback removes it.
    out->reset(STYCORNER_edge_to_curve(edges[0], d->dist_tol));
    return *out ? 0 : 1;
  };
  auto body_of = [&](int k) {
    if (given && bodies) return bodies[k];
    int body = 0;
    STYCORNER_find_kv_body(d->trimcurves[k].ovrtx.face, &body);
    return body;
  };
  Vorn::CurveRecord pressed[2], top_copy;
  if (const int code = press(d->trimcurves[0].curve, body_of(0), &pressed[0])) return code;
  std::vector<Vorn::CurveRecord*> chain{&pressed[0]};
  // A top curve whose chord is within the tolerance is left out, and the two pressed curves are
  // then joined directly. Otherwise a copy goes into the chain, because turning a piece replaces
  // its record.
  if (d->topcurve.curve && STYCORNER_get_curve_chord_len(d->topcurve.curve) > d->dist_tol) {
    top_copy.reset(BCurveCopy(d->topcurve.curve, 1));
    if (!top_copy) return 1;
    chain.push_back(&top_copy);
  }
  if (const int code = press(d->trimcurves[1].curve, body_of(1), &pressed[1])) return code;
  chain.push_back(&pressed[1]);
  // Each piece runs on from the one before; the first towards the second.
  auto ends = [](const OZ_CURVE_struct_s* c, double a[3], double b[3]) {
    return CurveAt(c, 0.0, a, nullptr) && CurveAt(c, 1.0, b, nullptr);
  };
  auto reverse = [](Vorn::CurveRecord* c) {
    c->reset(BCurveCopy(c->get(), -1));
    return c->get() != nullptr;
  };
  for (size_t i = 0; i < chain.size(); ++i) {
    double a[3], b[3], na[3], nb[3];
    if (!ends(chain[i]->get(), a, b)) return 1;
    bool flip = false;
    if (i == 0) {
      if (!ends(chain[1]->get(), na, nb)) return 1;
      // The second piece has not been turned yet, so both its ends count. If the first runs from x
      // = 5 to 0 and the second from 5 to 9, the first one's start is nearer and it is reversed.
      flip = std::min(M::distance(a, na), M::distance(a, nb)) < std::min(M::distance(b, na), M::distance(b, nb));
    } else {
      double pa[3], pb[3];
      if (!ends(chain[i - 1]->get(), pa, pb)) return 1;
      // The piece before already has its final direction, so only its end matters here. The pieces
      // must therefore be handled in order; a tie keeps the direction.
      flip = M::distance(pb, b) < M::distance(pb, a);
    }
    if (flip && !reverse(chain[i])) return 1;
  }
  std::vector<const OZ_CURVE_struct_s*> parts;
  for (Vorn::CurveRecord* c : chain) parts.push_back(c->get());
  OZ_CURVE_struct_s* joined = bc_jnt_crv(parts.data(), static_cast<int>(parts.size()), d->dist_tol);
  if (!joined) return 1;
  Vorn::CurveRecord result(joined);
  if (joined->type == OZ_CURVE_BCURVE && joined->data) {
    auto* b = static_cast<BCURVE_DATA*>(joined->data);
    double* first = b->poles;
    double* last = b->poles + 4 * (b->num_poles - 1);
    // The poles are stored as weighted coordinates with the weight fourth, so they are divided by
    // it before being compared as points.
    const double p0[3] = {first[0] / first[3], first[1] / first[3], first[2] / first[3]};
    const double p1[3] = {last[0] / last[3], last[1] / last[3], last[2] / last[3]};
    // A curve whose ends nearly meet is closed exactly by moving the last pole onto the first. The
    // last pole keeps its weight: a first point at x = 1 and a last weight of 2 store x = 2.
    if (M::distance(p0, p1) <= 0.5 * d->dist_tol)
      for (int c = 0; c < 3; ++c) last[c] = p0[c] * last[3];
  }
  *curve = result.release();
  return 0;
}

// Finds a point on the wall across the trim curve from the given face. It takes the middle M of an
// imprinted edge, a point inside the face near M, and the reflection of that point in M. Success
// leaves the curve imprinted on the body; every failure after the mark is set undoes it.
bool STYCORNER_find_wall_keep_region_point(int body, int face, OZ_CURVE_struct_s* trim_curve, OZ_CURVE_struct_s*,
                                           double tolerance, double, int version, double* p, double* q,
                                           double* keep_point) {
  if (!trim_curve || !keep_point || body == 0 || face == 0) return false;
  int kernel_curve = 0;
  if (TraceConvertWBToKernvexCurve(trim_curve, &kernel_curve) != 0 || kernel_curve == 0) return false;
  const Vorn::ScratchEntity entity(kernel_curve);
  Vorn::UndoMark<UNDO_WB_invisible> mark("Imprint curve");
  if (!mark.is_set()) return false;
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (KernelCode([&] { return VX_BODY_imprint_curves_normal(body, 1, &kernel_curve, 1e-8, &n, edges.out()); }) != 0 ||
      n == 0)
    return false;
  double m[3];
  bool found = false;
  for (int i = 0; i < n && !found; ++i) {
    const Vorn::CurveRecord c(STYCORNER_edge_to_curve(edges[i], tolerance));
    if (!c || !CurveAt(c.get(), 0.5, m, nullptr)) continue;
    // Before version 54 the first edge with a usable middle is taken. From 54 on both p and q are
    // needed, and the middle must lie further from p than q does: with q at distance 3, a middle
    // at 5 passes and one at 2 does not.
    if (version < 54) {
      found = true;
      break;
    }
    if (p && q && M::distance(m, p) > M::distance(q, p)) found = true;
  }
  if (!found) return false;
  // The point of the face nearest M, moved 10 % of the face's box inwards
  // from the nearest side; its reflection in M on the wall.
  const VX_VECTOR_s at{m[0] * pxsfac[0], m[1] * pxsfac[0], m[2] * pxsfac[0]};
  VX_range_o_s options = VX_range_o_m;
  int result = 0;
  VX_range_1_r_s range{};
  int surface = 0;
  VX_UVBOX_s box{};
  VX_UV_s uv{};
  if (KernelCode([&] { return VX_TOPOL_range_vector(face, &at, &options, &result, &range); }) != 0 ||
      KernelCode([&] { return VX_FACE_ask_surf(face, &surface); }) != 0 ||
      KernelCode([&] { return VX_SURF_ask_uvbox(surface, &box); }) != 0 ||
      KernelCode([&] { return VX_SURF_parameterise_vector(surface, &range.end.vector, &uv); }) != 0)
    return false;
  // The box is that of the underlying surface, which can reach beyond the face; its lower corner
  // comes first, then its upper one.
  const double lo[2] = {box.param[0], box.param[1]}, hi[2] = {box.param[2], box.param[3]};
  double w[2] = {uv.u, uv.v};
  // The order is low u, high u, low v, high v, so half the index gives the direction and an odd
  // index the upper side. In a box of 0 to 1 by 0 to 4, the point (0.9, 2) has its smallest gap at
  // index 1 and moves to (0.8, 2).
  const double gaps[4] = {w[0] - lo[0], hi[0] - w[0], w[1] - lo[1], hi[1] - w[1]};
  int side = 0;
  for (int k = 1; k < 4; ++k)
    if (gaps[k] < gaps[side]) side = k;
  const int dir = side / 2;
  const double step = 0.1 * (hi[dir] - lo[dir]);
  w[dir] += side % 2 == 0 ? step : -step;
  VX_VECTOR_s s{};
  if (KernelCode([&] { return VX_SURF_eval(surface, VX_UV_s{w[0], w[1]}, 0, 0, false, &s); }) != 0) return false;
  const VX_VECTOR_s reflected{2.0 * at.x - s.x, 2.0 * at.y - s.y, 2.0 * at.z - s.z};
  VX_range_1_r_s wall{};
  // The reflection is a straight-line one and can miss a curved wall, so the nearest point of the
  // body is taken instead.
  if (KernelCode([&] { return VX_TOPOL_range_vector(body, &reflected, &options, &result, &wall); }) != 0) return false;
  keep_point[0] = wall.end.vector.x * pxsfac[1];
  keep_point[1] = wall.end.vector.y * pxsfac[1];
  keep_point[2] = wall.end.vector.z * pxsfac[1];
  // The imprint stays for the caller to trim with.
  mark.keep();
  return true;
}

}  // extern "C"
