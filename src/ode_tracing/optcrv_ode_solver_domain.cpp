// Positions of (u, v) against a face and the face's box as a polygon.

#include <cmath>

#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ode_tracing/ode_internal.h"

using namespace optcrv;
using namespace optcrv_ode;

extern "C" {

// Classifies a (u, v) point as inside, on the boundary of or outside a face, and supplies the
// face's box as a closed polygon. The face test takes the box route when the face is a uv box,
// wrapping the point into the surface's period before comparing it with the face limits, and
// otherwise asks the kernel. The direction test is built on that face test, while the edge test
// needs only a polygon and a start position. Boxes are laid out as low u, low v, high u, high v
// throughout.
void OPTCRV_reduce_surf_parms_to_period(const bool periodic[2], const double box[4], double uv[2]) {
  for (int i = 0; i < 2; ++i) {
    if (!periodic[i]) continue;
    const double low = box[i], p = box[i + 2] - box[i];
    if (!(p > 0.0)) continue;
    // fmod keeps the sign of its first argument, so a point below the box gives a negative
    // remainder. With limits 1 and 5 and uv = -0.5, r is -1.5, becomes 2.5 and the result is 3.5.
    double r = std::fmod(uv[i] - low, p);
    if (r < 0.0) r += p;
    uv[i] = low + r;
  }
}

// The surface box sb serves only to wrap uv, which is changed in place; the limits tested are
// those of the face, fb. A direction in which the face is periodic has no limits and is skipped by
// both loops.
int OPTCRV_position_point_wrt_rectangle(double tol, const double fb[4], bool fpu, bool fpv, const double sb[4],
                                        bool spu, bool spv, double uv[2]) {
  const bool sp[2] = {spu, spv};
  OPTCRV_reduce_surf_parms_to_period(sp, sb, uv);
  const bool fp[2] = {fpu, fpv};
  for (int i = 0; i < 2; ++i)
    if (!fp[i] && (uv[i] < fb[i] - tol || uv[i] > fb[i + 2] + tol)) return OPTCRV_POS_OUTSIDE;
  // Both directions must have passed the outside test first: with limits 0 to 1 and tol 0.01,
  // (1.005, 2) lies near the u limit and is still outside.
  for (int i = 0; i < 2; ++i)
    if (!fp[i] && (std::fabs(fb[i] - uv[i]) <= tol || std::fabs(fb[i + 2] - uv[i]) <= tol))
      return OPTCRV_POS_BOUNDARY;
  return OPTCRV_POS_INSIDE;
}

// On the box routes uv comes back wrapped into the surface's period. On the kernel route it is
// left as given and tol plays no part.
int OPTCRV_position_point_wrt_face(double tol, tag_t face, double uv[2]) {
  int position = OPTCRV_POS_FAILED;
  VORN_REPORT_AND_CONTINUE({
    const int f = static_cast<int>(face);
    if (const FaceDomain* d = current_domain(face); d && d->is_box) {
      position = OPTCRV_position_point_wrt_rectangle(tol, d->face_box, d->face_periodic[0], d->face_periodic[1],
                                                     d->surf_box, d->surf_periodic[0], d->surf_periodic[1], uv);
      // This leaves the guarded block only; the function still returns position below.
      return;
    }
    logical is_box = false;
    VX_UVBOX_s box{};
    kernel_or_raise("The call to VX_FACE_is_uvbox failed.", [&] { return VX_FACE_is_uvbox(f, &is_box, &box); });
    if (is_box) {
      double fb[4], sb[4];
      uvbox_of(face, fb, "The call to VX_FACE_find_uvbox failed.");
      int pu = 0, pv = 0;
      kernel_or_raise("The call to VX_FACE_is_periodic failed.", [&] { return VX_FACE_is_periodic(f, &pu, &pv); });
      bool sp[2];
      surface_params(surface_of(face, "The call to VX_FACE_ask_surf failed."), sp, sb);
      position = OPTCRV_position_point_wrt_rectangle(tol, fb, pu != VX_PARAM_periodic_no_c,
                                                     pv != VX_PARAM_periodic_no_c, sb, sp[0], sp[1], uv);
      return;
    }
    const VX_UV_s p{uv[0], uv[1]};
    int topol = 0;
    kernel_or_raise("The call to VX_FACE_contains_vectors failed.",
                    [&] { return VX_FACE_contains_vectors(f, nullptr, 1, &p, &topol); });
    position = topol == f ? OPTCRV_POS_INSIDE : topol != 0 ? OPTCRV_POS_BOUNDARY : OPTCRV_POS_OUTSIDE;
  });
  // Still OPTCRV_POS_FAILED if a call in the block raised before a position was set.
  return position;
}

// Takes a step of the given length from uv along the unitized direction and turns the orientation
// to -1 only if the new point is outside. A point on the boundary keeps 1, and so does a failed
// test.
int OPTCRV__ask_direction_at_boundary_pt(tag_t face, const double uv[2], double step, const double uv_dir[2],
                                         int* orientation) {
  *orientation = 1;
  VORN_REPORT_AND_CONTINUE({
    double d[2];
    VEC2_unitize(uv_dir, 1e-10, nullptr, d);
    double p[2] = {uv[0] + step * d[0], uv[1] + step * d[1]};
    const int position = OPTCRV_position_point_wrt_face(1e-8, face, p);
    if (position == OPTCRV_POS_FAILED) OPTCRV_RAISE("The call to OPTCRV_position_point_wrt_face failed.");
    if (position == OPTCRV_POS_OUTSIDE) *orientation = -1;
  });
  return 1;
}

void OPTCRV__ask_side_of_domain_edge(const OPTCRV_ode_start_position_s* start, int n, const Vorn::Math::Point2* pts,
                                     const double offset[2], int* side) {
  *side = 1;
  // Edge i runs from point i to point i + 1, so the last valid index is n - 2; any other leaves
  // the side at 1.
  const int i = start ? start->edge : -1;
  // Only an edge of the polygon has two points to test against.
  if (!pts || n < 4 || i < 0 || i > n - 2) return;
  const Vorn::Math::Point2 &A = pts[i], &B = pts[i + 1];
  // The expression below is the cross product of B - A with the point less A, positive to the left
  // of A to B. For A (0, 0), B (1, 0) and point (0.5, 0.1) it is 0.1, giving 1; a point exactly on
  // the line gives -1.
  const double pu = start->uv[0] + offset[0], pv = start->uv[1] + offset[1];
  *side = pu * (A.y - B.y) + pv * (B.x - A.x) + (B.y * A.x - B.x * A.y) > 0.0 ? 1 : -1;
}

// The corners run counter-clockwise from the low corner and the fifth repeats the first, so each
// side is a pair of neighbouring points and the interior lies on its left.
int OPTCRV_create_rectangle_for_box_domain_of_face(tag_t face, Vorn::Math::Point2 polygon[5]) {
  return VORN_REPORT_AND_CONTINUE({
    double b[4];
    uvbox_of(face, b, "The call to VX_FACE_find_uvbox failed.");
    polygon[0] = {b[0], b[1]};
    polygon[1] = {b[2], b[1]};
    polygon[2] = {b[2], b[3]};
    polygon[3] = {b[0], b[3]};
    polygon[4] = {b[0], b[1]};
  }) != 0;
}

int OPTCRV_create_domain_polygon_of_face(tag_t face, int* n_pts, Vorn::Math::Point2** polygon) {
  *n_pts = 5;
  *polygon = nullptr;
  // The holder frees the array on the failure return; on success release() passes it to the
  // caller, who must free it.
  Vorn::PoolArray<Vorn::Math::Point2> pts(static_cast<Vorn::Math::Point2*>(SM_alloc(5 * sizeof(Vorn::Math::Point2))));
  if (OPTCRV_create_rectangle_for_box_domain_of_face(face, pts.get()) != 0) {
    *n_pts = 0;
    return 1;
  }
  *polygon = pts.release();
  return 0;
}

}  // extern "C"
