// The last step of a face trajectory cut back to the face boundary.

#include <algorithm>
#include <cmath>

#include "ode_tracing/ode_internal.h"
#include "reckon/entity.h"
#include "reckon/facetops.h"
#include "vxengine/vx_owners.h"

using namespace optcrv;
using namespace Vorn::Math;
using namespace optcrv_ode;

extern "C" {

// Cuts the last step of a trace back to where it leaves the face, the step running from the
// previous uv to the uv passed in. On a face that is not a uv box it first tries the exact edges,
// through the step's tangent line in space; failing that, or on a box, it cuts the step with the
// polygon in uv. Either way a fraction of the step results, and t is scaled by it. The status ends
// as 0 when trimmed, -1 for a step under 1e-10, -2 for no crossing, -11 for a trimmed step under
// 1e-5, and 1 after a raise.
void OPTCRV_trim_traj_to_boundary(tag_t face, int n_pts, const Vorn::Math::Point2* pts, const double tols[4],
                                  double t_prev, const double uv_prev_in[2], double* t, double uv[2], int* status) {
  *status = 0;
  const int code = VORN_REPORT_AND_CONTINUE({
    const int surf = surface_of(face, "The call to VX_FACE_ask_surf failed.");
    bool periodic[2];
    double sbox[4];
    surface_params(surf, periodic, sbox);
    // Both ends moved into the period together, so the step keeps its length.
    double uv_prev[2] = {uv_prev_in[0], uv_prev_in[1]};
    const double before[2] = {uv_prev[0], uv_prev[1]};
    OPTCRV_reduce_surf_parms_to_period(periodic, sbox, uv_prev);
    for (int i = 0; i < 2; ++i) uv[i] += uv_prev[i] - before[i];
    const double step[2] = {uv[0] - uv_prev[0], uv[1] - uv_prev[1]};
    if (std::max(std::fabs(step[0]), std::fabs(step[1])) < 1e-10) {
      *status = -1;
      *t = t_prev;
      uv[0] = uv_prev[0], uv[1] = uv_prev[1];
      return;
    }
    logical is_box = true;
    VX_UVBOX_s b{};
    kernel_or_raise("The call to VX_FACE_is_uvbox failed.",
                    [&] { return VX_FACE_is_uvbox(static_cast<int>(face), &is_box, &b); });
    double s = -1.0, crossing[2] = {0.0, 0.0};
    if (!is_box) {
      // A range of 0 to 1 makes the segment's derivative equal to the whole step.
      const double range[2] = {0.0, 1.0}, ends[4] = {uv_prev[0], uv_prev[1], uv[0], uv[1]};
      double length = 0.0, p3[3];
      // A nonzero result is not an error here: s stays at -1 and the polygon below decides.
      if (OPTCRV_trim_straight_segment_with_exact_boundary(face, range, ends, &length, crossing, p3) == 0) {
        // The crossing's length along the unit tangent, as a fraction of the step.
        evalsurf_s e{};
        if (!eval_surface(surf, uv_prev[0], uv_prev[1], &e)) OPTCRV_RAISE("The call to VX_SURF_eval_with_normal failed.");
        double D[3];
        // By the chain rule this is the step's vector in space, to first order at the previous uv.
        // With a full length of 2 and a crossing at length 0.5, s is 0.25, and a step in t from 1
        // to 3 ends at 1.5.
        for (int i = 0; i < 3; ++i) D[i] = e.su[i] * step[0] + e.sv[i] * step[1];
        const double full = Vorn::Math::length(D);
        if (full > 1e-10) s = length / full;
      }
    }
    if (s < 0.0) {
      Vorn::Math::Point2 rect[5];
      const Vorn::Math::Point2* poly = pts;
      int count = n_pts;
      // Without a usable polygon the face's box serves as a closed rectangle, its 5 points held in
      // rect for the call below.
      if (!poly || count < 2) {
        if (OPTCRV_create_rectangle_for_box_domain_of_face(face, rect) != 0)
          OPTCRV_RAISE("The call to OPTCRV_create_rectangle_for_box_domain_of_face failed.");
        poly = rect;
        count = 5;
      }
      const double ptols[3] = {1e-10, 1e-10, tols[0]};
      int found = 0, edge = -1, position = -1;
      // The step goes in without being made unit, because s is used afterwards as a fraction of
      // it.
      FACETOPS_polygon_ray_1_intersec(count, &poly[0].x, uv_prev, step, ptols, &found, &edge, &position, &s,
                                      crossing);
      if (!found) {
        *status = -2;
        *t = t_prev;
        // The end goes back to the start as moved into the period, which can differ from the uv
        // the caller passed.
        uv[0] = uv_prev[0], uv[1] = uv_prev[1];
        return;
      }
    }
    *t = t_prev + (*t - t_prev) * s;
    uv[0] = crossing[0], uv[1] = crossing[1];
    if (std::max(std::fabs(uv[0] - uv_prev[0]), std::fabs(uv[1] - uv_prev[1])) < 1e-5) *status = -11;
  }) != 0;
  if (code != 0) *status = 1;
}

// Works on the tangent line rather than on the segment itself: the segment's start and direction
// are lifted to a line in space, and the edge point nearest that line is taken as the crossing.
// That point is then put back on the face for its uv. The parameter returned is a length along the
// line, not a value within range.
int OPTCRV_trim_straight_segment_with_exact_boundary(tag_t face, const double range[2], const double ends[4],
                                                     double* parameter, double uv[2], double point[3]) {
  *parameter = 0.0;
  uv[0] = uv[1] = 0.0;
  std::fill_n(point, 3, 0.0);
  return VORN_REPORT_AND_CONTINUE({
    const int surf = surface_of(face, "The call to VX_FACE_ask_surface failed.");
    double d[2];
    Vorn::ScratchEntity segment;
    if (EVM_hide_logical_req(false)) {
      if (OPTCRV_create_straight_seg_2d(range, ends, segment.out()) != 0)
        OPTCRV_RAISE("The call to OPTCRV_create_straight_seg_2d failed.");
      VX_VECTOR_s p[2];
      kernel_or_raise("The function VX_CURVE_eval failed.",
                      [&] { return VX_CURVE_eval(segment.get(), range[0], 1, p); });
      // Entry 1 holds the first derivative, which for a straight segment equals the quotient in
      // the other branch: ends 1,2 and 4,6 over a range of 0 to 1 give 3,4 both ways.
      d[0] = p[1].x, d[1] = p[1].y;
    } else {
      const double span = range[1] - range[0];
      if (std::fabs(span) < 1e-10) OPTCRV_RAISE("The straight segment has zero length in 2d.");
      d[0] = (ends[2] - ends[0]) / span, d[1] = (ends[3] - ends[1]) / span;
    }
    evalsurf_s e{};
    if (!eval_surface(surf, ends[0], ends[1], &e)) OPTCRV_RAISE("The function VX_SURF_eval_with_normal failed.");
    double D[3];
    for (int i = 0; i < 3; ++i) D[i] = e.su[i] * d[0] + e.sv[i] * d[1];
    if (VEC3_unitize(D, 1e-10, nullptr, D) != 0) OPTCRV_RAISE("The embedded straight segment vector has zero length.");
    Vorn::ScratchEntity line;
    const VX_LINE_sf_s sf{{e.point[0], e.point[1], e.point[2]}, {D[0], D[1], D[2]}};
    kernel_or_raise("The call to VX_LINE_create failed.", [&] { return VX_LINE_create(&sf, line.out()); });
    int n_edges = 0;
    Vorn::KernelArray<int> edges;
    kernel_or_raise("The call to VX_FACE_ask_edges failed.",
                    [&] { return VX_FACE_ask_edges(static_cast<int>(face), &n_edges, edges.out()); });
    // The edge point the forward tangent line comes nearest, the nearer to S on ties.
    double best_gap = 1e19, best_to_s = 1e19, best_t = 0.0, best[3] = {0, 0, 0};
    for (int i = 0; i < n_edges; ++i) {
      VX_range_o_s options = VX_range_o_m;
      int result = 0;
      VX_range_r_s rr{};
      kernel_or_raise("The call to VX_GEOM_range failed.",
                      [&] { return VX_TOPOL_range_geom(edges[i], line.get(), &options, &result, &rr); });
      if (result != VX_range_result_found_c) OPTCRV_RAISE("The call to VX_GEOM_range failed.");
      // The two ends follow the order of the arguments: 0 lies on the edge, 1 on the line.
      const VX_range_end_s& on_line = rr.end[1];
      const double lt = on_line.parameters[0];
      // An edge whose nearest point lies behind the start is passed over; the small allowance
      // keeps one that passes through the start itself.
      if (lt < -1e-12) continue;
      const double q[3] = {rr.end[0].vector.x, rr.end[0].vector.y, rr.end[0].vector.z};
      const double to_s = distance(q, e.point);
      // When the line meets two edges with a gap of 0, at distances 2 and 5 from the start, the
      // one at 2 wins, so the first exit from the face is taken.
      if (rr.distance < best_gap - 1e-12 || (std::fabs(rr.distance - best_gap) <= 1e-12 && to_s < best_to_s)) {
        best_gap = rr.distance, best_to_s = to_s, best_t = lt;
        copy(q, best);
      }
    }
    if (!(best_gap < 1e19)) OPTCRV_RAISE("The call to VX_GEOM_range failed.");
    range_on_face(face, best, uv, "The call to VX_TOPOL_range_vector failed.");
    copy(best, point);
    *parameter = best_t;
  }) != 0;
}

int OPTCRV_create_straight_seg_2d(const double range[2], const double ends[4], int* curve) {
  *curve = 0;
  // Starts as a failure, so a raise before the curve is made still returns 1. Nothing is reported
  // here; the caller raises its own error.
  int code = 1;
  Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    double vertex[4] = {ends[0], ends[1], ends[2], ends[3]};
    // Two vertices of degree 1 need 2 + 1 + 1 = 4 knots, which is each end knot taken twice. The
    // curve then starts and ends on its vertices.
    int mult[2] = {2, 2};
    double knots[2] = {range[0], range[1]};
    VX_BCURVE_sf_s sf{};
    sf.degree = 1;
    sf.n_vertices = 2;
    sf.vertex_dim = 2;
    sf.is_rational = false;
    sf.vertex = vertex;
    sf.form = VX_BCURVE_form_polyline_c;
    sf.n_knots = 2;
    sf.knot_mult = mult;
    sf.knot = knots;
    sf.knot_type = VX_knot_uniform_c;
    sf.is_periodic = false;
    sf.is_closed = false;
    sf.self_intersecting = 8551;
    code = Vorn::Error::KernelCode([&] { return VX_BCURVE_create(&sf, curve); }) == 0 ? 0 : 1;
  }, {.reports = Vorn::Error::reports_none});
  return code;
}

}  // extern "C"
