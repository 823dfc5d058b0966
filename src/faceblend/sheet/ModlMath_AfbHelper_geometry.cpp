// Kernel helpers of the face blend: straight and cubic B-curves, points
// projected onto curves and faces, edge curves and end points.

#include <algorithm>
#include <cmath>
#include <utility>

#include "faceblend/sheet/afb_helper.h"
#include "foundry/error_kit.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_curve_reversed.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace AfbHelper_geometry {

// Gives the face blend its basic kernel geometry: straight and cubic B-curves, parameters of
// points on curves and faces, oriented iso curves and the end points of edges. Both curve builders
// work out Bezier vertices and hand them to one creation routine, while both face projections end
// in the same step that brings the answer into the face's parameter box. Kernel lengths and
// product lengths meet here: pxsfac[0] scales a point into the kernel and pxsfac[1] scales it
// back. Curve functions answer failure with 0, and the seed point functions leave their outputs
// untouched, so outputs should be initialised by the caller.
constexpr int kGeometryNoCurve = 120;

// A Bezier segment of the given vertices (dimension values each).
int GeometryBezierCurve(const double* vertices, int n_vertices, int dimension) {
  // Each end knot has multiplicity degree + 1, so a line gets 0,0,1,1 and a cubic 0,0,0,0,1,1,1,1.
  // The curve therefore starts on its first vertex, ends on its last and runs over [0, 1].
  double knots[2] = {0.0, 1.0};
  int mult[2] = {n_vertices, n_vertices};
  // Room for four vertices of three values. There is no check here, so n_vertices * dimension must
  // stay within 12, as it does for both callers.
  double buffer[12];
  std::copy(vertices, vertices + n_vertices * dimension, buffer);
  VX_BCURVE_sf_s sf{};
  sf.degree = n_vertices - 1;
  sf.n_vertices = n_vertices;
  sf.vertex_dim = dimension;
  sf.is_rational = false;
  sf.vertex = buffer;
  sf.form = VX_BCURVE_form_polyline_c;
  sf.n_knots = 2;
  sf.knot_mult = mult;
  sf.knot = knots;
  sf.knot_type = VX_knot_bezier_ends_c;
  sf.is_periodic = false;
  sf.is_closed = false;
  sf.self_intersecting = VX_self_int_false_c;
  int curve = 0;
  if (VX_BCURVE_create(&sf, &curve) != 0) return 0;
  return curve;
}

// Range options of the projections: the tolerance pair set when given.
VX_range_o_s GeometryRangeOptions(bool withTolerance, double tolerance) {
  VX_range_o_s options = VX_range_o_m;
  options.have_tolerance = withTolerance;
  options.tolerance = withTolerance ? tolerance : 0.0;
  return options;
}

}  // namespace AfbHelper_geometry

using namespace AfbHelper_geometry;

// Dimension 2 makes a line in a surface's parameter plane, 3 a line in space. Coordinates are
// packed point after point and used unscaled, so points in space must already be kernel lengths.
int AfbHelper::CreateLineBCurve(const double* p0, const double* p1, int dimension) {
  if (!p0 || !p1 || dimension < 2 || dimension > 3) return 0;
  double vertices[6];
  std::copy(p0, p0 + dimension, vertices);
  std::copy(p1, p1 + dimension, vertices + dimension);
  return GeometryBezierCurve(vertices, 2, dimension);
}

int AfbHelper::CreatCubicBCurve(const double* p0, const double* t0, const double* p1, const double* t1,
                                int dimension) {
  if (!p0 || !t0 || !p1 || !t1 || dimension < 2 || dimension > 3) return 0;
  double vertices[12];
  for (int i = 0; i < dimension; ++i) {
    vertices[i] = p0[i];
    // A cubic Bezier's end derivative is three times the step between its outer two vertices,
    // hence the thirds. With p0 = 0, t0 = 3, p1 = 4, t1 = 3 the vertices are 0, 1, 3, 4. The
    // tangents are derivatives over [0, 1], so their length shapes the curve as much as their
    // direction.
    vertices[dimension + i] = p0[i] + t0[i] / 3.0;
    vertices[2 * dimension + i] = p1[i] - t1[i] / 3.0;
    vertices[3 * dimension + i] = p1[i];
  }
  return GeometryBezierCurve(vertices, 4, dimension);
}

// Tries the given tolerance, then ten times it, then no tolerance, and takes the first hit. The
// point is in kernel lengths. On failure *t stays 0, which may also be a valid parameter, so the
// return code must be tested.
int AfbHelper::ProjectPointToVxCurve(int curve, const VX_VECTOR_s& point, double tolerance, double* t) {
  if (t) *t = 0.0;
  if (!curve) return kGeometryNoCurve;
  const VX_range_o_s attempts[3] = {GeometryRangeOptions(true, tolerance), GeometryRangeOptions(true, 10 * tolerance),
                                    GeometryRangeOptions(false, 0.0)};
  // Overwritten on each attempt, so a failure reports only what the last attempt said.
  int code = 0;
  for (const VX_range_o_s& options : attempts) {
    int result = 0;
    VX_range_1_r_s range{};
    code = VX_GEOM_range_vector(curve, &point, &options, &result, &range);
    if (code == 0 && result == VX_range_result_found_c) {
      if (t) *t = range.end.parameters[0];
      return 0;
    }
  }
  // Nothing found: no parameter to give, and no success to report.
  return code != 0 ? code : VX_range_result_no_result_c;
}

// Uses the same three attempts as the curve projection but returns no status: uv is written
// whether or not an attempt succeeded.
void AfbHelper::ProjectVxPointToVxFace(int face, const VX_VECTOR_s& point, double tolerance, double uv[2]) {
  const VX_range_o_s attempts[3] = {GeometryRangeOptions(true, tolerance), GeometryRangeOptions(true, 10 * tolerance),
                                    GeometryRangeOptions(false, 0.0)};
  VX_range_1_r_s range{};
  for (const VX_range_o_s& options : attempts) {
    int result = 0;
    // Cleared before each attempt so that nothing from a failed one is carried into the next.
    range = VX_range_1_r_s{};
    if (VX_TOPOL_range_vector(face, &point, &options, &result, &range) == 0 && result == VX_range_result_found_c)
      break;
  }
  AdjustRangeParameter(face, &range);
  uv[0] = range.end.parameters[0];
  uv[1] = range.end.parameters[1];
}

// The point is in product lengths and is scaled here, but the tolerance is passed on as given, so
// it must already be a kernel length.
void AfbHelper::ProjectWbPointToVxFace(int face, const VX_VECTOR_s& point, double tolerance, double uv[2]) {
  const VX_VECTOR_s kernel{point.x * pxsfac[0], point.y * pxsfac[0], point.z * pxsfac[0]};
  ProjectVxPointToVxFace(face, kernel, tolerance, uv);
}

// A parameter pair outside the face's box (a closed or periodic surface
// answered past its seam) is taken onto the face's bound where that bound
// is the same surface point, else across the surface's period toward the
// face, else clamped into the box; each direction on its own, from the
// pair as found.
void AfbHelper::AdjustRangeParameter(int face, VX_range_1_r_s* range) {
  if (!face || !range) return;
  int surface = 0;
  VX_UVBOX_s fbox{}, sbox{};
  // If any of these queries fails, the pair stays as it was found.
  if (VX_FACE_ask_surf(face, &surface) != 0 || !surface || VX_FACE_find_uvbox(face, &fbox) != 0 ||
      VX_SURF_ask_uvbox(surface, &sbox) != 0)
    return;
  // A box holds u low, v low, u high, v high, so entries k and k + 2 bound direction k.
  const double u = range->end.parameters[0], v = range->end.parameters[1];
  const double* f = fbox.param;
  const double* sb = sbox.param;
  const bool outside = u < f[0] || u > f[2] || v < f[1] || v > f[3];
  if (!outside) return;
  bool closed[2] = {false, false};
  // Scaled to kernel lengths because it is compared with distances between evaluated surface
  // points.
  const double tol = srfc1[0] * pxsfac[0];
  CheckVXSurfaceCloseness(surface, tol, &closed[0], &closed[1]);
  const double found[2] = {u, v};
  // A coordinate clamped into the surface's box unless the surface closes
  // in its direction.
  const auto clampIn = [&](int k, double x) { return closed[k] ? x : std::clamp(x, sb[k], sb[k + 2]); };
  const auto point = [&](double a, double c, VX_VECTOR_s& p) {
    return VX_SURF_eval(surface, VX_UV_s{a, c}, 0, 0, false, &p) == 0;
  };
  const auto at = [&](int k, double x, double other, VX_VECTOR_s& p) {
    return k == 0 ? point(x, other, p) : point(other, x, p);
  };
  double result[2] = {u, v};
  // Both directions read the pair as found and write to result, so correcting u does not move the
  // points used to judge v.
  for (int k = 0; k < 2; ++k) {
    const double x = found[k], lo = f[k], hi = f[k + 2], s0 = sb[k], s1 = sb[k + 2];
    if (!(x < lo || x > hi)) continue;
    const double other = clampIn(1 - k, found[1 - k]);
    // x is known to be outside, so x >= lo can only mean that it lies above hi.
    const double bound = x >= lo ? hi : lo;
    VX_VECTOR_s pa{}, pb{};
    if (at(k, clampIn(k, x), other, pa) && at(k, clampIn(k, bound), other, pb) && PointPointDistance2(pa, pb) < tol * tol) {
      result[k] = bound;
    } else if (closed[k] && s1 > s0) {
      const double near = std::fabs(x - s0) < std::fabs(x - s1) ? s0 : s1;
      // Picks the face end that lies relatively closer to the surface's own bound, with a tie
      // going to the high end. The s1 > s0 test above keeps the division valid.
      const bool highSide = std::fabs(lo - s0) / (s1 - s0) >= std::fabs(hi - s1) / (s1 - s0);
      const double d = std::min(std::fabs(x - s0), std::fabs(x - s1));
      if (at(k, x, found[1 - k], pa) && at(k, near, found[1 - k], pb) && PointPointDistance2(pa, pb) > tol * tol) {
        // With the surface over [0, 1], the face over [0.7, 1.1] and x = 0.05, d is 0.05 and the
        // high side wins, so x becomes 1.05. If the face ended at 1.0, x would go onto that bound
        // instead.
        if (highSide)
          result[k] = s1 < hi ? s1 + d : hi;
        else
          result[k] = lo < s0 ? s0 - d : lo;
      } else {
        // x is on the seam within tolerance, or a point could not be evaluated, so there is no
        // offset to carry across and the face's bound is taken.
        result[k] = highSide ? hi : lo;
      }
    } else {
      result[k] = std::clamp(x, lo, hi);
    }
  }
  range->end.parameters[0] = result[0];
  range->end.parameters[1] = result[1];
}

int AfbHelper::CreateOrientedIsocurve(int surface, bool isU, double parameter, const double* range,
                                      double tolerance) {
  if (!surface) return 0;
  VX_UVBOX_s box{};
  if (VX_SURF_ask_uvbox(surface, &box) != 0) return 0;
  // Along a u iso the curve runs in v.
  const int k = isU ? 1 : 0;
  // Without a range the curve spans the whole surface in its running direction.
  double r0 = range ? range[0] : box.param[k], r1 = range ? range[1] : box.param[k + 2];
  // The order of the range carries the wanted direction. The kernel interval is built ascending,
  // so {0.8, 0.2} is cut as 0.2 to 0.8 and the result is reversed at the end.
  const bool descending = r0 > r1;
  if (descending) std::swap(r0, r1);
  ScratchEntity iso;
  if ((isU ? VX_SURF_make_curve_u_isoparam(surface, parameter, iso.out())
           : VX_SURF_make_curve_v_isoparam(surface, parameter, iso.out())) != 0 ||
      !iso)
    return 0;
  ScratchEntity piece;
  logical exact = false;
  if (VX_CURVE_make_bcurve(iso.get(), VX_INTERVAL_s{r0, r1}, false, false, tolerance, piece.out(), &exact) != 0 ||
      !piece)
    return 0;
  if (!descending) return piece.release();
  int reversed = 0;
  if (VX_CURVE_make_curve_reversed(piece.get(), &reversed) != 0) return 0;
  return reversed;
}

// Nothing is created: the tag is the one the kernel reports for the edge. Zero stands both for a
// failed query and for an edge reported without a curve.
int AfbHelper::GetVXCurveFromVXEdge(int edge) {
  if (!edge) return 0;
  int curve = 0, curveClass = 0;
  VX_VECTOR_s ends[2]{};
  VX_INTERVAL_s interval{};
  logical sense = true;
  if (VX_EDGE_ask_geometry(edge, true, &curve, &curveClass, ends, &interval, &sense) != 0) return 0;
  return curve;
}

// This overload gives product lengths, whereas the three-point one taking VX_VECTOR_s gives kernel
// lengths.
bool AfbHelper::FindSeedpointsFromVxEdge(int edge, VX_VECTOR_s& start, VX_VECTOR_s& end) {
  if (!edge) return false;
  int curve = 0, curveClass = 0;
  VX_VECTOR_s ends[2]{};
  VX_INTERVAL_s interval{};
  logical sense = true;
  if (VX_EDGE_ask_geometry(edge, true, &curve, &curveClass, ends, &interval, &sense) != 0) return false;
  const double toProduct = pxsfac[1];
  start = VX_VECTOR_s{ends[0].x * toProduct, ends[0].y * toProduct, ends[0].z * toProduct};
  end = VX_VECTOR_s{ends[1].x * toProduct, ends[1].y * toProduct, ends[1].z * toProduct};
  return true;
}

namespace AfbHelper_geometry_seeds {
// Start, middle and end (kernel lengths) of an edge or a curve; false when
// they cannot be had (a kernel failure on the edge ends here).
bool GeometrySeedPoints(int entity, VX_VECTOR_s p[3]) {
  int kind = 0;
  if (!entity || VX_ENTITY_ask_class(entity, &kind) != 0) return false;
  // Anything that is not an edge is treated as a curve and sampled at the two ends and the middle
  // of its parameter interval.
  if (kind != VX_CLASS_edge) {
    VX_INTERVAL_s i{};
    return VX_CURVE_ask_interval(entity, &i) == 0 && VX_CURVE_eval(entity, i.low, 0, &p[0]) == 0 &&
           VX_CURVE_eval(entity, 0.5 * (i.low + i.high), 0, &p[1]) == 0 && VX_CURVE_eval(entity, i.high, 0, &p[2]) == 0;
  }
  bool found = false;
  Error::firewall(__FILE__, __LINE__, [&] {
    int curve = 0, curveClass = 0;
    VX_VECTOR_s ends[2]{};
    VX_INTERVAL_s i{};
    logical sense = true;
    if (VX_EDGE_ask_geometry(entity, true, &curve, &curveClass, ends, &i, &sense) != 0 || !curve ||
        VX_CURVE_eval(curve, 0.5 * (i.low + i.high), 0, &p[1]) != 0)
      return;
    p[0] = ends[0];
    p[2] = ends[1];
    // Set only after all three points are known, so an early return or a caught kernel failure
    // still answers false.
    found = true;
  }, {Error::passes_unless_kernel});
  return found;
}
}  // namespace AfbHelper_geometry_seeds

// Points come out in kernel lengths, and the middle one is at the middle parameter, not
// necessarily at half the length.
void AfbHelper::FindSeedpointsFromVxEdge(int entity, VX_VECTOR_s& start, VX_VECTOR_s& middle, VX_VECTOR_s& end) {
  VX_VECTOR_s p[3]{};
  if (!AfbHelper_geometry_seeds::GeometrySeedPoints(entity, p)) return;
  start = p[0];
  middle = p[1];
  end = p[2];
}

// Same points as the vector overload, but scaled to product lengths.
void AfbHelper::FindSeedpointsFromVxEdge(int entity, double start[3], double middle[3], double end[3]) {
  VX_VECTOR_s p[3]{};
  if (!AfbHelper_geometry_seeds::GeometrySeedPoints(entity, p)) return;
  double* out[3] = {start, middle, end};
  for (int k = 0; k < 3; ++k) {
    out[k][0] = p[k].x * pxsfac[1];
    out[k][1] = p[k].y * pxsfac[1];
    out[k][2] = p[k].z * pxsfac[1];
  }
}

}  // namespace Vorn::ModlMath
