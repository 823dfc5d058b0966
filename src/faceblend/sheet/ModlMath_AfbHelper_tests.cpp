// Kernel helpers of the face blend: planes, parameter-space lines and
// cubics, B-curve conversions, lengths, and the coincidence and closedness
// tests of points, curves and surfaces.

#include <algorithm>
#include <cmath>

#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_sheet_internal.h"
#include "foundry/error_kit.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "splinework/blend_patch.h"
#include "splinework/vx_factories.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"
#include "vxengine/vx_bcurve_reparameterise.h"

namespace Vorn::ModlMath {

namespace AfbHelper_tests {

// Builds planes, curves on surfaces, B-curve copies and iso curves, and answers whether points,
// curves, edges and surface sides meet. The tests compare a few sample points with a tolerance, so
// a positive answer speaks for the samples and not for all that lies between them. Makers return 0
// and tests return false when the kernel gives no usable answer. The iso curve builders draw on
// the rest: they take the kernel's iso line, replace it with a line of their own if necessary, cut
// it and convert it to a B-curve. Most lengths and tolerances are kernel lengths, but plane points
// and the degeneracy tolerance are product lengths.
bool TestsCurvePoint(int curve, double t, VX_VECTOR_s& p) { return VX_CURVE_eval(curve, t, 0, &p) == 0; }

// The kernel failures these helpers answer with their failure value.
constexpr Error::CatchPolicy kTestsQuiet{Error::passes_unless_kernel, Error::reports_none};

}  // namespace AfbHelper_tests

using namespace AfbHelper_tests;

// The normal is an in-out argument: it is replaced by its unitized form even when the plane is
// then refused.
int AfbHelper::CreateVXPlane(const double origin[3], double normal[3]) {
  double length = 0, unit[3];
  VEC3_unitize(normal, EQ_ask_number_tolerance(), &length, unit);
  normal[0] = unit[0], normal[1] = unit[1], normal[2] = unit[2];
  // Written as a negated comparison so that a length that is not a number is refused too.
  if (!(std::fabs(length) > 1e-10)) return 0;
  VX_PLANE_sf_s sf{};
  // Only the location is scaled to kernel lengths, since the axis is a pure direction.
  sf.basis_set.location = VX_VECTOR_s{origin[0] * pxsfac[0], origin[1] * pxsfac[0], origin[2] * pxsfac[0]};
  sf.basis_set.axis = VX_VECTOR_s{unit[0], unit[1], unit[2]};
  VX_VECTOR_s none{};
  // The reference direction is derived from the axis alone, so a caller has no control over how
  // the plane is turned about its normal.
  if (VX_VECTOR_perpendicular(&sf.basis_set.axis, &none, &sf.basis_set.ref_direction) != 0) return 0;
  int plane = 0;
  return VX_PLANE_create(&sf, &plane) == 0 ? plane : 0;
}

// The normal is (p1 - p0) x (p1 - p2). For (0,0,0), (1,0,0), (1,1,0) it is (0,0,-1), so points
// that run counterclockwise give a normal pointing away from the viewer. Swapping p0 and p2 flips
// it.
int AfbHelper::CreateVXPlane(const double p0[3], const double p1[3], const double p2[3]) {
  const double a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  const double b[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
  double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  // This is a squared length, so the limit corresponds to 1e-10. Coincident or collinear points
  // end here.
  if (n[0] * n[0] + n[1] * n[1] + n[2] * n[2] < 1e-20) return 0;
  return CreateVXPlane(p0, n);
}

int AfbHelper::CreateLineSPCurve(const double uv0[2], const double uv1[2], int surface) {
  if (!surface) return 0;
  // The starting value serves if the session query leaves it unset.
  double precision = 1e-6;
  VX_SESSION_ask_precision(&precision);
  // The distance is measured in the parameter plane, not in space, so a line that collapses to one
  // surface point can still pass if its parameters differ.
  if (std::hypot(uv1[0] - uv0[0], uv1[1] - uv0[1]) < precision) return 0;
  ScratchEntity line(CreateLineBCurve(uv0, uv1, 2));
  int curve = 0;
  if (!line || VX_SPCURVE_create(surface, line.get(), &curve) != 0) return 0;
  return curve;
}

// t0 and t1 are parameter-plane derivatives over the cubic's [0, 1] range.
int AfbHelper::CreateCubicSPCurve(int surface, const double uv0[2], const double t0[2], const double uv1[2],
                                  const double t1[2]) {
  if (!surface) return 0;
  double precision = 1e-6;
  VX_SESSION_ask_precision(&precision);
  // Only the end points are compared, so a cubic that returns to its start is refused whatever its
  // tangents are.
  if (std::hypot(uv1[0] - uv0[0], uv1[1] - uv0[1]) < precision) return 0;
  ScratchEntity cubic(CreatCubicBCurve(uv0, t0, uv1, t1, 2));
  int curve = 0;
  if (!cubic || VX_SPCURVE_create(surface, cubic.get(), &curve) != 0) return 0;
  return curve;
}

// Converts a stretch of a curve without the mark and the firewall of CreateBCurveFromVxCurve. The
// result is 0 when the kernel makes nothing.
int AfbHelper::GetSubBCurve(int curve, const VX_INTERVAL_s& interval, double tolerance) {
  if (!curve) return 0;
  int bcurve = 0;
  logical exact = false;
  VX_CURVE_make_bcurve(curve, interval, false, false, tolerance, &bcurve, &exact);
  return bcurve;
}

// The mark lets a failed conversion be undone completely, including anything the kernel made on
// the way.
int AfbHelper::CreateBCurveFromVxCurve(int curve, const VX_INTERVAL_s& interval, double tolerance) {
  if (!curve) return 0;
  int mark = 0;
  if (VX_MARK_create(&mark) != 0) return 0;
  int bcurve = 0;
  const int failed = Error::firewall(__FILE__, __LINE__, [&] {
    logical exact = false;
    return VX_CURVE_make_bcurve(curve, interval, false, false, tolerance, &bcurve, &exact);
  }, kTestsQuiet);
  if (failed != 0 || !bcurve) {
    // The rollback has to come before the mark is deleted. On success the mark is deleted without
    // going back to it, which keeps the new curve.
    VX_MARK_goto(mark);
    VX_MARK_delete(mark);
    return 0;
  }
  VX_MARK_delete(mark);
  return bcurve;
}

// Converts the curve over its whole interval. There is no mark here; a tag set before a failure is
// deleted instead.
int AfbHelper::ConvertVxCurveToVxBCurve(int curve, double tolerance) {
  if (!curve) return 0;
  int bcurve = 0;
  const int failed = Error::firewall(__FILE__, __LINE__, [&] {
    VX_INTERVAL_s interval{};
    if (const int code = VX_CURVE_ask_interval(curve, &interval); code != 0) return code;
    logical exact = false;
    return VX_CURVE_make_bcurve(curve, interval, false, false, tolerance, &bcurve, &exact);
  }, kTestsQuiet);
  if (failed != 0) {
    DeleteScratchEntity(bcurve);
    return 0;
  }
  return bcurve;
}

// Tries the session precision, then 10 and 100 times it, and keeps the first success, so the
// tightest workable fit wins. A precision of 1e-8 gives 1e-8, 1e-7 and 1e-6.
int AfbHelper::ConvertVxCurveToVxBCurve(int curve) {
  double precision = 1e-8;
  VX_SESSION_ask_precision(&precision);
  for (double factor : {1.0, 10.0, 100.0})
    if (const int bcurve = ConvertVxCurveToVxBCurve(curve, precision * factor)) return bcurve;
  return 0;
}

int AfbHelper::CreateVxBodyFromAbsPatch(const AbsSurfacePatch* patch) {
  const BSplineSurface* surface = patch ? patch->GetSurface() : nullptr;
  double u[2], v[2];
  if (!surface || !surface->AskUvBox(u, v)) return 0;
  const int kernel = VxSurfaceFactory::CreateVxBSurface(surface);
  int body = 0;
  // The patch reports u and v as separate pairs, while the kernel box wants both lows first and
  // then both highs.
  if (!kernel || VX_SURF_make_sheet_body(kernel, VX_UVBOX_s{{u[0], v[0], u[1], v[1]}}, &body) != 0) return 0;
  return body;
}

// Gives a kernel length. Zero also stands for a failed query, so it does not prove that the curve
// is short.
double AfbHelper::FindCurveLength(int curve) {
  VX_INTERVAL_s interval{};
  double length = 0;
  if (!curve || VX_CURVE_ask_interval(curve, &interval) != 0 || VX_CURVE_find_length(curve, interval, &length) != 0)
    return 0;
  return length;
}

double AfbHelper::FindEdgeLength(int edge) {
  if (!edge) return 0;
  int curve = 0, kind = 0;
  VX_VECTOR_s ends[2]{};
  VX_INTERVAL_s interval{};
  logical sense = true;
  if (VX_EDGE_ask_curve(edge, &curve) != 0 || !curve || VX_EDGE_find_interval(edge, &interval) != 0) {
    // Cleared because the first query may have set it before the interval query failed. The
    // fallback takes curve and interval together, so that they belong to each other.
    curve = 0;
    if (VX_EDGE_ask_geometry(edge, true, &curve, &kind, ends, &interval, &sense) != 0 || !curve) return 0;
  }
  double length = 0;
  return VX_CURVE_find_length(curve, interval, &length) == 0 ? length : 0;
}

double AfbHelper::PointPointDistance2(const VX_VECTOR_s& a, const VX_VECTOR_s& b) { return afb_sheet::Distance2(a, b); }

bool AfbHelper::IsPointCoincident(const VX_VECTOR_s& a, const VX_VECTOR_s& b, double tolerance) {
  // Squares are compared to avoid a root. The comparison is strict, so with a tolerance of 0 even
  // identical points do not coincide.
  return PointPointDistance2(a, b) < tolerance * tolerance;
}

// The test runs one way: A's samples must lie on B, but B may extend beyond A. Swapping the
// arguments can change the answer.
bool AfbHelper::IsCurveCoincident(int curveA, int curveB) {
  if (!curveA || !curveB) return false;
  // A tenth of srfc1[0], taken in kernel lengths.
  const double t = srfc1[0] * pxsfac[0] * 0.1;
  bool on = true;
  const int failed = Error::firewall(__FILE__, __LINE__, [&] {
    VX_INTERVAL_s i{};
    // The comma expression records the negative answer and still returns 0, which keeps a plain
    // mismatch apart from a failure code of the firewall.
    if (VX_CURVE_ask_interval(curveA, &i) != 0) return on = false, 0;
    const double m = 0.5 * (i.low + i.high);
    // Samples the start, quarter, middle, three-quarter and end parameters. For an interval [0, 8]
    // these are 0, 2, 4, 6 and 8.
    for (double s : {i.low, 0.5 * (i.low + m), m, 0.5 * (m + i.high), i.high}) {
      VX_VECTOR_s p{};
      const VX_range_o_s options = VX_range_o_m;
      int result = 0;
      VX_range_1_r_s range{};
      if (!TestsCurvePoint(curveA, s, p) || VX_GEOM_range_vector(curveB, &p, &options, &result, &range) != 0 ||
          result == VX_range_result_no_result_c || range.distance > t + 1e-10)
        return on = false, 0;
    }
    return 0;
  }, kTestsQuiet);
  return failed == 0 && on;
}

// The flags choose which end of each curve is compared, true meaning the low end of its interval.
bool AfbHelper::CurveCurveConnected(int curveA, bool atStartOfA, int curveB, bool atStartOfB, double tolerance) {
  VX_INTERVAL_s a{}, b{};
  VX_VECTOR_s pa{}, pb{};
  if (!curveA || !curveB || VX_CURVE_ask_interval(curveA, &a) != 0 || VX_CURVE_ask_interval(curveB, &b) != 0 ||
      !TestsCurvePoint(curveA, atStartOfA ? a.low : a.high, pa) ||
      !TestsCurvePoint(curveB, atStartOfB ? b.low : b.high, pb))
    return false;
  return IsPointCoincident(pa, pb, tolerance);
}

bool AfbHelper::IsVxCurveClosed(int curve, double tolerance) {
  if (!curve) return false;
  bool closed = false;
  Error::firewall(__FILE__, __LINE__, [&] {
    VX_INTERVAL_s i{};
    VX_VECTOR_s a{}, b{};
    // The factor 0.01 applies to squares, so the ends must be within a tenth of the tolerance:
    // 0.001 for a tolerance of 0.01.
    if (VX_CURVE_ask_interval(curve, &i) == 0 && TestsCurvePoint(curve, i.low, a) && TestsCurvePoint(curve, i.high, b))
      closed = PointPointDistance2(a, b) <= 0.01 * tolerance * tolerance;
  }, kTestsQuiet);
  return closed;
}

// The middle point is needed because a closed curve also has meeting ends; only if the middle
// falls there too is the curve taken as collapsed. A failed query answers false.
bool AfbHelper::IsVxCurveDegenerate(int curve, double tolerance) {
  VX_INTERVAL_s i{};
  VX_VECTOR_s p[3]{};
  if (!curve || VX_CURVE_ask_interval(curve, &i) != 0 || !TestsCurvePoint(curve, i.low, p[0]) ||
      !TestsCurvePoint(curve, 0.5 * (i.low + i.high), p[1]) || !TestsCurvePoint(curve, i.high, p[2]))
    return false;
  // Scaled to product lengths, so the tolerance must be given in them.
  for (VX_VECTOR_s& q : p) q = VX_VECTOR_s{q.x * pxsfac[1], q.y * pxsfac[1], q.z * pxsfac[1]};
  return std::sqrt(PointPointDistance2(p[0], p[1])) < tolerance && std::sqrt(PointPointDistance2(p[0], p[2])) < tolerance;
}

// Either output pointer may be null. Both answers are false when the surface's box cannot be read.
void AfbHelper::CheckVXSurfaceCloseness(int surface, double tolerance, bool* closedU, bool* closedV) {
  if (closedU) *closedU = false;
  if (closedV) *closedV = false;
  VX_UVBOX_s box{};
  if (!surface || VX_SURF_ask_uvbox(surface, &box) != 0) return;
  const double* b = box.param;
  const auto meets = [&](VX_UV_s a, VX_UV_s c) {
    VX_VECTOR_s pa{}, pc{};
    return VX_SURF_eval(surface, a, 0, 0, false, &pa) == 0 && VX_SURF_eval(surface, c, 0, 0, false, &pc) == 0 &&
           PointPointDistance2(pa, pc) < tolerance * tolerance;
  };
  bool u = true, v = true;
  // Opposite sides are compared at their two ends and their middle, and all three pairs must meet.
  // A single failed evaluation makes that direction count as open.
  for (double f : {0.0, 0.5, 1.0}) {
    const double vv = b[1] + f * (b[3] - b[1]), uu = b[0] + f * (b[2] - b[0]);
    u = u && meets(VX_UV_s{b[0], vv}, VX_UV_s{b[2], vv});
    v = v && meets(VX_UV_s{uu, b[1]}, VX_UV_s{uu, b[3]});
  }
  if (closedU) *closedU = u;
  if (closedV) *closedV = v;
}

}  // namespace Vorn::ModlMath

namespace Vorn::ModlMath {

namespace AfbHelper_tests {

// The point and the tolerance are in kernel lengths, and the distance must be strictly below the
// tolerance.
bool TestsOnTopology(int topol, const VX_VECTOR_s& p, double tolerance) {
  const VX_range_o_s options = VX_range_o_m;
  int result = 0;
  VX_range_1_r_s range{};
  return VX_TOPOL_range_vector(topol, &p, &options, &result, &range) == 0 && result == VX_range_result_found_c &&
         range.distance < tolerance;
}

// Kernel errors 120 and 532 of an iso curve end with what was made.
bool TestsIsoFailurePasses(int code) { return !(code == 820120 || code == 820532); }

}  // namespace AfbHelper_tests

bool AfbHelper::IsVertexEdgeCoincident(int vertex, int edge, double tolerance) {
  if (!vertex || !edge) return false;
  int point = 0;
  VX_VECTOR_s p{};
  if (VX_VERTEX_ask_point(vertex, &point) != 0 || !point || VX_POINT_ask(point, &p) != 0) return false;
  return TestsOnTopology(edge, p, tolerance);
}

// Only the middle parameter of A is tested, so an edge that merely crosses A there also passes. It
// is meant for edges whose ends are compared separately, for example with IsVertexEdgeCoincident.
bool AfbHelper::IsEdgeEdgeCoincidentAtMiddle(int edgeA, int edgeB, double tolerance) {
  if (!edgeA || !edgeB) return false;
  int curve = 0, kind = 0;
  VX_VECTOR_s ends[2]{}, middle{};
  VX_INTERVAL_s interval{};
  logical sense = true;
  if (VX_EDGE_ask_geometry(edgeA, true, &curve, &kind, ends, &interval, &sense) != 0 || !curve ||
      !TestsCurvePoint(curve, 0.5 * (interval.low + interval.high), middle))
    return false;
  return TestsOnTopology(edgeB, middle, tolerance);
}

void AfbHelper::GetAcceleratedTangentHoldingLines(int face, double tolerance, int edges[2], int curves[2]) {
  edges[0] = edges[1] = curves[0] = curves[1] = 0;
  VX_UVBOX_s box{};
  if (!face || VX_FACE_find_uvbox(face, &box) != 0) return;
  const double fu0 = box.param[0], fu1 = box.param[2];
  int n = 0;
  KernelArray<int> list;
  if (VX_FACE_ask_edges(face, &n, list.out()) != 0) return;
  // Stops as soon as both slots are filled. Until then a later edge on the same side replaces the
  // earlier one.
  for (int i = 0; i < n && !(edges[0] && edges[1]); ++i) {
    int status = 0;
    double p = 0;
    GetIsoStatusForVxCurve(face, list.get()[i], tolerance, &status, &p);
    // Status 1 is handled as a line of constant u. Over a u range of 0 to 1, p = 0.02 goes to slot
    // 0 and p = 0.97 to slot 1; an exact tie goes to slot 1.
    if (status == 1) edges[std::fabs(p - fu0) < std::fabs(p - fu1) ? 0 : 1] = list.get()[i];
  }
  int surface = 0;
  // With only one edge found, that edge is still reported but both curves stay 0.
  if (!edges[0] || !edges[1] || VX_FACE_ask_surf(face, &surface) != 0 || !surface) return;
  for (int i = 0; i < 2; ++i) {
    VX_VECTOR_s start{}, end{};
    if (!FindSeedpointsFromVxEdge(edges[i], start, end)) continue;
    double a[2], b[2];
    // The seed points are in product lengths, hence the projection that scales them.
    ProjectWbPointToVxFace(face, start, tolerance, a);
    ProjectWbPointToVxFace(face, end, tolerance, b);
    // The edge may run either way in v, so the two values are sorted into a low-to-high range.
    const double range[2] = {std::min(a[1], b[1]), std::max(a[1], b[1])};
    // The curve is made at the face's own u bound, not at the parameter measured on the edge.
    curves[i] = CreateIsoCurveFromVXSurface(surface, true, i == 0 ? fu0 : fu1, range, tolerance);
  }
}

int AfbHelper::CreateIsoCurveFromVXSurface(int surface, bool isU, double parameter, const double* range,
                                           double tolerance) {
  if (!surface) return 0;
  int curve = 0;
  Error::firewall(__FILE__, __LINE__, [&] {
    int iso = 0;
    if ((isU ? VX_SURF_make_curve_u_isoparam(surface, parameter, &iso)
             : VX_SURF_make_curve_v_isoparam(surface, parameter, &iso)) != 0 || !iso)
      return;
    // Stored at once, so that if a later step fails the uncut iso curve is still returned.
    curve = iso;
    VX_INTERVAL_s interval{};
    if (VX_CURVE_ask_interval(iso, &interval) != 0) return;
    bool changed = false;
    // A range that agrees with the curve's interval to within 0.001 at both ends causes no cut,
    // and the full interval is kept.
    if (range && (std::fabs(range[0] - interval.low) > 0.001 || std::fabs(range[1] - interval.high) > 0.001)) {
      interval = VX_INTERVAL_s{range[0], range[1]};
      changed = true;
    }
    int kind = 0;
    VX_ENTITY_ask_class(iso, &kind);
    if (kind != VX_CLASS_bcurve || changed) {
      int bcurve = 0;
      logical exact = false;
      if (VX_CURVE_make_bcurve(iso, interval, false, false, tolerance, &bcurve, &exact) == 0 && bcurve) {
        // The iso curve is deleted only once its replacement exists; if the conversion fails, the
        // iso curve itself is the answer.
        DeleteScratchEntity(iso);
        curve = bcurve;
      }
    }
  }, {TestsIsoFailurePasses, Error::reports_none});
  return curve;
}

}  // namespace Vorn::ModlMath

namespace Vorn::ModlMath {

// Works in stages: the kernel's iso curve or a substitute line, a cut to the face or a plain
// conversion, then a new parameter range. The caller owns the returned curve.
int AfbHelper::CreateIsoCurveFromVXFace(int face, bool isU, double parameter, double tolerance) {
  const int surface = afb_sheet::SurfaceOf(face);
  if (!surface) return 0;
  ScratchEntity curve;
  // A kernel failure is held here, which leaves curve empty and sends control to the substitute
  // line below.
  Error::firewall(__FILE__, __LINE__, [&] {
    (isU ? VX_SURF_make_curve_u_isoparam(surface, parameter, curve.out())
         : VX_SURF_make_curve_v_isoparam(surface, parameter, curve.out()));
  }, kTestsQuiet);
  VX_UVBOX_s fbox{}, sbox{};
  if (VX_FACE_find_uvbox(face, &fbox) != 0 || VX_SURF_ask_uvbox(surface, &sbox) != 0) return 0;
  // Along a u iso line the curve runs in v.
  const int k = isU ? 1 : 0;
  // Gives the parameter pair at the low (0) or high (1) end of a box along the line, with the
  // constant parameter in the other place.
  const auto uvOf = [&](const VX_UVBOX_s& box, int end) {
    return isU ? VX_UV_s{parameter, box.param[k + 2 * end]} : VX_UV_s{box.param[k + 2 * end], parameter};
  };
  const VX_UV_s a = uvOf(sbox, 0), b = uvOf(sbox, 1);
  const VX_UV_s m{0.5 * (a.u + b.u), 0.5 * (a.v + b.v)};
  VX_VECTOR_s sa{}, sb{}, sm{};
  if (VX_SURF_eval(surface, a, 0, 0, false, &sa) != 0 || VX_SURF_eval(surface, b, 0, 0, false, &sb) != 0 ||
      VX_SURF_eval(surface, m, 0, 0, false, &sm) != 0)
    return 0;
  // The middle is compared too because on a closed surface both ends are the same point although
  // the line between them is long.
  const bool isLong = tolerance * tolerance < PointPointDistance2(sa, sb) || tolerance * tolerance < PointPointDistance2(sb, sm);
  bool changed = false;
  if (!curve) {
    if (isLong) {
      const double uv0[2] = {a.u, a.v}, uv1[2] = {b.u, b.v};
      ScratchEntity line;
      Error::firewall(__FILE__, __LINE__, [&] { line.reset(CreateLineSPCurve(uv0, uv1, surface)); }, kTestsQuiet);
      if (!line) return 0;
      VX_INTERVAL_s interval{};
      int bcurve = 0;
      logical exact = false;
      // The line in the parameter plane is turned into a B-curve if possible; otherwise the
      // surface curve itself goes on.
      if (VX_CURVE_ask_interval(line.get(), &interval) == 0 &&
          VX_CURVE_make_bcurve(line.get(), interval, false, false, tolerance, &bcurve, &exact) == 0 && bcurve)
        curve.reset(bcurve);
      else
        curve.reset(line.release());
    } else {
      // The line has practically no length here, so a straight segment between the two evaluated
      // points stands in for it. They are already kernel lengths and need no scaling.
      const double p0[3] = {sa.x, sa.y, sa.z}, p1[3] = {sb.x, sb.y, sb.z};
      curve.reset(CreateLineBCurve(p0, p1, 3));
    }
    if (!curve) return 0;
    changed = true;
  }
  const double faceExtent = fbox.param[k + 2] - fbox.param[k], surfaceExtent = sbox.param[k + 2] - sbox.param[k];
  // A cut is made only when the face covers noticeably less than the surface: 0 to 0.5 on a
  // surface of 0 to 1 gives a ratio of 0.5 and is cut. A line without length is left whole.
  if (isLong && surfaceExtent != 0 && std::fabs(faceExtent) / std::fabs(surfaceExtent) < 0.99999) {
    // Cut to the face: the face box's ends along the line projected onto it.
    VX_INTERVAL_s whole{};
    if (VX_CURVE_ask_interval(curve.get(), &whole) != 0) return 0;
    // An end whose projection fails keeps the curve's own limit.
    double t[2] = {whole.low, whole.high};
    for (int end = 0; end < 2; ++end) {
      VX_VECTOR_s q{};
      double found = 0;
      if (VX_SURF_eval(surface, uvOf(fbox, end), 0, 0, false, &q) == 0 &&
          ProjectPointToVxCurve(curve.get(), q, tolerance, &found) == 0)
        t[end] = found;
    }
    const VX_INTERVAL_s cut{std::min(t[0], t[1]), std::max(t[0], t[1])};
    int bcurve = 0;
    logical exact = false;
    Error::firewall(__FILE__, __LINE__, [&] {
      VX_CURVE_make_bcurve(curve.get(), cut, false, false, tolerance, &bcurve, &exact);
    }, kTestsQuiet);
    // Replaces the uncut curve even when the conversion gave 0, so a failed cut returns 0 and not
    // a curve that overruns the face.
    curve.reset(bcurve);
    if (!curve) return 0;
    changed = true;
  } else if (afb_sheet::KindOf(curve.get()) != VX_CLASS_bcurve) {
    VX_INTERVAL_s whole{};
    int bcurve = 0;
    logical exact = false;
    // Unlike a failed cut, a failed conversion here is not fatal: the curve already spans the
    // right stretch and is kept as it is.
    if (VX_CURVE_ask_interval(curve.get(), &whole) == 0 &&
        VX_CURVE_make_bcurve(curve.get(), whole, false, false, tolerance, &bcurve, &exact) == 0 && bcurve) {
      curve.reset(bcurve);
      changed = true;
    }
  }
  // A kernel iso curve that was already a B-curve and needed no cut keeps its own parameters.
  if (changed) {
    double lo = fbox.param[k], hi = fbox.param[k + 2];
    // A range that starts below zero is shifted to start at 0 with its length kept: -0.5 to 1.5
    // becomes 0 to 2. The curve's parameters then no longer equal those of the surface.
    if (lo < 0) {
      hi -= lo;
      lo = 0;
    }
    const VX_BCURVE_reparameterise_o_s options = VX_BCURVE_reparameterise_o_m;
    if (hi > lo) VX_BCURVE_reparameterise(curve.get(), VX_INTERVAL_s{lo, hi}, &options);
  }
  return curve.release();
}

}  // namespace Vorn::ModlMath
