// Bridge curves on wall faces: Bezier and fitted 3D bridges, and SP-curve
// bridges on one face and across a wall of several faces.

#include "surfaces/math/bridge_curve_on_surface.h"

#include <cmath>
#include <memory>

#include "faceblend/washout/afb_washout_utility.h"
#include "splinework/fit.h"
#include "splinework/vx_factories.h"
#include "surfaces/math/curve_parameterizers.h"
#include "surfaces/math/wall_geom_info.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace {

// Builds bridge curves between two end conditions on wall faces and hands them out as kernel tags.
// Short cases use a cubic Bezier between the ends; the others sample a constrained fit in space,
// project the samples onto the faces and fit the projections again, in space for a 3D bridge or in
// (u, v) for an SP-curve. For several faces the samples are also split into runs on one face,
// which are fitted one by one. Some failures still return status 0, so a caller has to look at the
// tag as well.
constexpr double kZero = 1e-10;
constexpr double kEdgePointTolerance = 2.54e-5;
constexpr double kParameterFitTolerance = 0.01;
constexpr int kApproximatorSegments = 64;

using Curve = std::unique_ptr<BSplineCurve>;
using Points = BridgeCurveOnSurface::Points;

VX_VECTOR_s ToVx(const Math::Point3& p) { return VX_VECTOR_s{p.x, p.y, p.z}; }
Math::Point3 ToPoint(const VX_VECTOR_s& v) { return Math::Point3{v.x, v.y, v.z}; }
std::vector<double> ToVector(const Math::Point3& p) { return {p.x, p.y, p.z}; }
std::vector<double> ToVector(const double p[3]) { return {p[0], p[1], p[2]}; }
Math::Point3 ToPoint(const double p[3]) { return Math::Point3{p[0], p[1], p[2]}; }

double Length3(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

bool IsAlive(int entity) {
  logical alive = false;
  return entity != 0 && VX_ENTITY_is(entity, &alive) == 0 && alive;
}

int SurfaceOf(int face) {
  int surface = 0;
  if (VX_FACE_ask_surf(face, &surface) != 0) return 0;
  return surface;
}

// The first three coordinates, zeros where the point is shorter.
std::vector<double> First3(const std::vector<double>& p) {
  std::vector<double> q(3, 0.0);
  for (size_t i = 0; i < 3 && i < p.size(); ++i) q[i] = p[i];
  return q;
}

// The face, edge or vertex of the face that holds (u, v), or 0.
bool FaceHoldsUv(int face, double u, double v) {
  const VX_FACE_contains_vectors_o_s options = VX_FACE_contains_vectors_o_m;
  const VX_UV_s uv{u, v};
  int topol = 0;
  return VX_FACE_contains_vectors(face, &options, 1, &uv, &topol) == 0 && topol != 0;
}

// Fits the fit points, chord-length parameterized over [0, 1], under the
// two end constraints; the points and constraints are released here.
BSplineCurve* FitWithEnds(std::vector<std::unique_ptr<CurveFitPnt>>& owned,
                          std::unique_ptr<ICurveContactConstraint> first,
                          std::unique_ptr<ICurveContactConstraint> last, int degree, double tolerance) {
  // The approximator works on raw pointers, while the owners live in the caller's vector and in
  // the two by-value parameters until the return. Parameterize must run before Approximate, and
  // its range has to match the 0 and 1 at which the callers place their constraints. The returned
  // curve belongs to the caller.
  std::vector<CurveFitPnt*> points;
  for (auto& p : owned) points.push_back(p.get());
  CurveParameterizerKnotFactor parameterizer(points, 1.0);
  parameterizer.Parameterize(0.0, 1.0, 0, nullptr);
  AbsCurveTolApproximator approximator(-1, degree, kApproximatorSegments, false);
  const std::vector<ICurveContactConstraint*> constraints = {first.get(), last.get()};
  return approximator.Approximate(points, constraints, nullptr, tolerance);
}

std::unique_ptr<ICurveContactConstraint> GxConstraint(const CurvePointGeomInfo& c, double parameter) {
  // Order 2 and above gives the G2 contact, 1 gives G1, and the rest hold the position alone. The
  // G1 contact takes the direction before the point, the G2 contact the point first; both are
  // plain vectors, so a swap would compile unnoticed.
  const std::vector<double> point = ToVector(c.m_point);
  if (c.m_orderOfContact >= 2)
    return std::make_unique<FixedCurveG2Contact>(point, ToVector(c.m_direction), ToVector(c.m_normal),
                                                 c.m_curvature, parameter);
  if (c.m_orderOfContact == 1) return std::make_unique<FixedCurveG1Contact>(ToVector(c.m_direction), point, parameter);
  return std::make_unique<FixedCurveG0Contact>(point, parameter);
}

std::unique_ptr<ICurveContactConstraint> EndConstraint(const std::vector<double>& point, const Points& tangents,
                                                       double parameter) {
  if (tangents.empty()) return std::make_unique<FixedCurveG0Contact>(point, parameter);
  return std::make_unique<FixedCurveG1Contact>(tangents.front(), point, parameter);
}

// The condition's tangent, or none when it is degenerate.
Points TangentList(const CurvePointGeomInfo& c) {
  if (Length3(c.m_direction) > kZero) return {ToVector(c.m_direction)};
  return {};
}

// The two-dimensional curve of a fit in (u, v, 0).
BSplineCurve Flatten(const BSplineCurve& fitted) {
  // The fits run in three coordinates with a zero third one, while an SP-curve lives in two.
  // Dropping the third coordinate and keeping knots and weights leaves the shape in (u, v) as
  // fitted.
  Points points;
  for (const std::vector<double>& q : fitted.getControlPolygon().getControlPoints()) points.push_back({q[0], q[1]});
  return BSplineCurve(fitted.getKnotVector(), ControlPolygon(points, fitted.getControlPolygon().getWeights()));
}

// The SP-curve of a (u, v, 0) fit on the face's surface; 0 when none.
int SpCurveOnFace(const BSplineCurve& fitted, int face) {
  const int surface = SurfaceOf(face);
  if (!surface) return 0;
  const BSplineCurve flat = Flatten(fitted);
  return VxSpCurveCreate(surface, &flat);
}

}  // namespace

// A degree outside 1 to 24 is ignored and the previous one stays, without a sign to the caller.
void BridgeCurveOnSurface::SetBridgeCurveDegree(int degree) {
  if (degree >= 1 && degree <= 24) m_bridgeCurveDegree = degree;
}

// --- point and face queries -------------------------------------------------

bool BridgeCurveOnSurface::IsPointOnFacePrecise(const Math::Point3& point, int face) const {
  if (!IsAlive(face)) return false;
  const int surface = SurfaceOf(face);
  if (!surface) return false;
  // No distance is measured here: the point counts as on the surface if the kernel can give it
  // parameters, and the face then has to hold those parameters.
  const VX_VECTOR_s position = ToVx(point);
  VX_UV_s uv{};
  if (VX_SURF_parameterise_vector(surface, &position, &uv) != 0) return false;
  return FaceHoldsUv(face, uv.u, uv.v);
}

bool BridgeCurveOnSurface::IsPointOnFaceApproximate(const Math::Point3& point, int face,
                                                    std::vector<double>& parameters, double tolerance) const {
  if (!IsAlive(face)) return false;
  const VX_VECTOR_s position = ToVx(point);
  int result = VX_range_result_no_result_c;
  VX_range_1_r_s range{};
  if (VX_TOPOL_range_vector(face, &position, nullptr, &result, &range) != 0 || result != VX_range_result_found_c)
    return false;
  const double dx = range.end.vector.x - point.x, dy = range.end.vector.y - point.y,
               dz = range.end.vector.z - point.z;
  // The distance must stay below tolerance + 1e-10, so a point lying exactly on the face passes
  // even with a tolerance of 0. The parameters are written on success alone.
  if (std::sqrt(dx * dx + dy * dy + dz * dz) >= tolerance + kZero) return false;
  parameters = {range.end.parameters[0], range.end.parameters[1], 0.0};
  return true;
}

// The search gives the nearest face and a (u, v) on it; evaluating that face's surface there gives
// the point.
bool BridgeCurveOnSurface::CalculateClosestPointOfFace(const Math::Point3& point, const std::vector<int>& faces,
                                                       Math::Point3& closest, std::vector<double>& uv,
                                                       int& face) const {
  double u = 0, v = 0, distance = 0;
  int nearest = 0;
  WallFaceList walls;
  walls.reserve(faces.size());
  for (const int f : faces) walls.push_back(f);
  if (WallGeomInfo().GetClosestFaceFromWallsWithoutGuess(ToVx(point), walls, u, v, distance, nearest) != 0)
    return false;
  const int surface = SurfaceOf(nearest);
  if (!surface) return false;
  VX_VECTOR_s position{};
  if (VX_SURF_eval(surface, VX_UV_s{u, v}, 0, 0, false, &position) != 0) return false;
  // The outputs are filled in before the last test, so after a false return they may hold a point
  // outside the face. Callers here use them on true alone.
  uv = {u, v};
  closest = ToPoint(position);
  face = nearest;
  // The nearest point counts only inside the face or on its boundary; its
  // (u, v) is known, so the containment is asked of it directly.
  return FaceHoldsUv(nearest, u, v);
}

bool BridgeCurveOnSurface::CalculateClosestPointOfEdge(int geometry, int edge, Math::Point3& point) const {
  int result = VX_range_result_no_result_c;
  VX_range_r_s range{};
  if (VX_TOPOL_range_geom(edge, geometry, nullptr, &result, &range) != 0 || result != VX_range_result_found_c)
    return false;
  point = ToPoint(range.end[0].vector);
  return true;
}

// Both lists get n entries even on failure. A missing curve, fewer than two samples or a range
// outside the curve's knots leaves them at zero, and a sample that cannot be evaluated keeps the
// origin as its point.
void BridgeCurveOnSurface::MakeSamplePointsOnCurve(int n, double start, double end, const BSplineCurve* curve,
                                                   std::vector<Math::Point3>& points,
                                                   std::vector<double>& parameters) const {
  points.assign(static_cast<size_t>(std::max(n, 0)), Math::Point3{});
  parameters.assign(static_cast<size_t>(std::max(n, 0)), 0.0);
  if (!curve || n < 2) return;
  const double low = curve->getKnotVector().getStartParameter(), high = curve->getKnotVector().getEndParameter();
  if (start < low - kZero || end > high + kZero) return;
  std::vector<std::vector<double>> out;
  auto at = [&](int i, double t) {
    parameters[static_cast<size_t>(i)] = t;
    if (curve->evaluate(0, t, 1, out) && !out.empty()) {
      const std::vector<double> p = First3(out[0]);
      points[static_cast<size_t>(i)] = Math::Point3{p[0], p[1], p[2]};
    }
  };
  // n samples make n - 1 steps: 5 samples over [0, 1] lie 0.25 apart. The last one is taken at end
  // itself, so that rounding in the running sum cannot carry it past the curve's range.
  const double step = (end - start) / (n - 1);
  double t = start;
  for (int i = 0; i < n - 1; ++i, t += step) at(i, t);
  at(n - 1, end);
}

// --- interpolations ---------------------------------------------------------

namespace {

// The four Bezier control points, or none for a degenerate tangent.
Points BezierPoints(const std::vector<double>& start, const std::vector<double>& end,
                    const std::vector<double>& startTangent, const std::vector<double>& endTangent) {
  // The size of start sets the dimension, so the same code serves (u, v) pairs and points in
  // space; the third entry of a tangent is ignored for a (u, v) start. An empty tangent fails the
  // size test and yields no curve.
  const size_t d = start.size();
  if (d == 0 || end.size() < d || startTangent.size() < d || endTangent.size() < d) return {};
  double s0 = 0, s1 = 0, chord = 0;
  for (size_t i = 0; i < d; ++i) {
    s0 += startTangent[i] * startTangent[i];
    s1 += endTangent[i] * endTangent[i];
    chord += (end[i] - start[i]) * (end[i] - start[i]);
  }
  // Squared lengths are compared, so a tangent of length 1e-5 or less makes no Bezier, whereas
  // TangentList accepts lengths down to 1e-10.
  if (s0 <= kZero || s1 <= kZero) return {};
  // The handles are a third of the chord long, whatever the length of the tangents. From (0, 0) to
  // (3, 0) with tangents (0, 2) and (0, 1) the inner points are (0, 1) and (3, -1). The end handle
  // is subtracted, since the end tangent points along the direction of travel.
  const double l = std::sqrt(chord) * 0.3333333333333333, n0 = std::sqrt(s0), n1 = std::sqrt(s1);
  Points cps(4, std::vector<double>(d));
  for (size_t i = 0; i < d; ++i) {
    cps[0][i] = start[i];
    cps[1][i] = start[i] + l * startTangent[i] / n0;
    cps[2][i] = end[i] - l * endTangent[i] / n1;
    cps[3][i] = end[i];
  }
  return cps;
}

BSplineCurve* Bezier(const Points& cps) {
  return new BSplineCurve(KnotVector(3, {0, 0, 0, 0, 1, 1, 1, 1}, -1), ControlPolygon(cps));
}

}  // namespace

BSplineCurve* BridgeCurveOnSurface::CubicBezierInterpolation(const std::vector<double>& start,
                                                             const std::vector<double>& end,
                                                             const std::vector<double>& startTangent,
                                                             const std::vector<double>& endTangent) const {
  const Points cps = BezierPoints(start, end, startTangent, endTangent);
  return cps.empty() ? nullptr : Bezier(cps);
}

BSplineCurve* BridgeCurveOnSurface::CubicBezierInterpolationWithDomain(const std::vector<double>& start,
                                                                       const std::vector<double>& end,
                                                                       const std::vector<double>& startTangent,
                                                                       const std::vector<double>& endTangent,
                                                                       const VX_UVBOX_s& box) const {
  Points cps = BezierPoints(start, end, startTangent, endTangent);
  if (cps.empty()) return nullptr;
  // The box stores the two low bounds before the two high ones, hence i + 2. A Bezier stays inside
  // the hull of its control points, so with both ends in the box the clamped inner points keep the
  // entire curve in it. An inner u of 1.2 in a range of 0 to 1 becomes 1, which may turn the end
  // tangent.
  for (size_t k = 1; k <= 2; ++k)
    for (size_t i = 0; i < 2 && i < cps[k].size(); ++i) {
      const double low = box.param[i], high = box.param[i + 2];
      double& c = cps[k][i];
      if (c > high - kZero) c = high;
      if (c < low + kZero) c = low;
    }
  return Bezier(cps);
}

BSplineCurve* BridgeCurveOnSurface::CreateLine(const std::vector<double>& start,
                                               const std::vector<double>& end) const {
  return new BSplineCurve(KnotVector(1, {0, 0, 1, 1}, -1), ControlPolygon({start, end}));
}

void BridgeCurveOnSurface::CreateBridgeCurveSimple(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end,
                                                   int& curve) const {
  const Curve bezier(CubicBezierInterpolation(ToVector(start.m_point), ToVector(end.m_point),
                                              ToVector(start.m_direction), ToVector(end.m_direction)));
  // A degenerate tangent makes no Bezier; the tag stays as preset.
  if (!bezier) return;
  const int made = VxCurveFactory::CreateVxBCurve(bezier.get());
  if (made) curve = made;
}

// --- fits -------------------------------------------------------------------

BSplineCurve* BridgeCurveOnSurface::CurveFittingWithGxEndConstraints(const Points& guidePoints,
                                                                     const CurvePointGeomInfo& start,
                                                                     const CurvePointGeomInfo& end,
                                                                     double tolerance) const {
  std::vector<std::unique_ptr<CurveFitPnt>> points;
  points.push_back(std::make_unique<CurveFitPnt>(ToVector(start.m_point)));
  for (const std::vector<double>& g : guidePoints) points.push_back(std::make_unique<CurveFitPnt>(First3(g)));
  points.push_back(std::make_unique<CurveFitPnt>(ToVector(end.m_point)));
  return FitWithEnds(points, GxConstraint(start, 0.0), GxConstraint(end, 1.0), m_bridgeCurveDegree, tolerance);
}

BSplineCurve* BridgeCurveOnSurface::CurveFittingWithEndConstraints(const Points& points,
                                                                   const std::vector<double>& start,
                                                                   const std::vector<double>& end,
                                                                   const Points& startTangents,
                                                                   const Points& endTangents,
                                                                   double tolerance) const {
  if (start.empty()) return nullptr;
  std::vector<std::unique_ptr<CurveFitPnt>> fit;
  fit.push_back(std::make_unique<CurveFitPnt>(First3(start)));
  for (const std::vector<double>& p : points) fit.push_back(std::make_unique<CurveFitPnt>(First3(p)));
  fit.push_back(std::make_unique<CurveFitPnt>(First3(end)));
  Points st, et;
  if (!startTangents.empty()) st.push_back(First3(startTangents.front()));
  if (!endTangents.empty()) et.push_back(First3(endTangents.front()));
  return FitWithEnds(fit, EndConstraint(First3(start), st, 0.0), EndConstraint(First3(end), et, 1.0),
                     m_bridgeCurveDegree, tolerance);
}

// Without guide points the Bezier is taken as it is and is not projected. With them the curve is
// fitted twice, once through the guides and once through the projections of its own samples, both
// times under the full end conditions. With no faces, or when a fit fails, curve keeps its value.
void BridgeCurveOnSurface::CreateBridgeCurve(const std::vector<Math::Point3>& guidePoints,
                                             const CurvePointGeomInfo& start, const CurvePointGeomInfo& end,
                                             const std::vector<int>& faces, double tolerance, int& curve) const {
  if (faces.empty()) return;
  if (guidePoints.empty()) {
    CreateBridgeCurveSimple(start, end, curve);
    return;
  }
  Points guides;
  for (const Math::Point3& g : guidePoints) guides.push_back(ToVector(g));
  Curve first(CurveFittingWithGxEndConstraints(guides, start, end, tolerance));
  if (!first) return;
  // The first fit is the answer where projecting does not apply: an end off the single face, a
  // face no longer alive, or too few projections.
  auto unprojected = [&] {
    const int made = VxCurveFactory::CreateVxBCurve(first.get());
    if (made) curve = made;
  };
  std::vector<double> uv;
  if (faces.size() == 1 && (!IsPointOnFaceApproximate(ToPoint(start.m_point), faces[0], uv, tolerance) ||
                            !IsPointOnFaceApproximate(ToPoint(end.m_point), faces[0], uv, tolerance)))
    return unprojected();
  for (int face : faces)
    if (!IsAlive(face)) return unprojected();

  std::vector<Math::Point3> samples;
  std::vector<double> parameters;
  MakeSamplePointsOnCurve(m_sampleCount, 0.0, 1.0, first.get(), samples, parameters);
  std::vector<Math::Point3> kept;
  for (const Math::Point3& s : samples) {
    Math::Point3 closest{};
    int face = 0;
    if (CalculateClosestPointOfFace(s, faces, closest, uv, face)) kept.push_back(closest);
  }
  // Fewer than two projections say nothing of the walls: the first fit stays.
  if (kept.size() < 2) return unprojected();
  Points projected;
  // 100 kept projections pass on 98: the first and last give way to the exact end points, which
  // the fit adds itself.
  for (size_t i = 1; i + 1 < kept.size(); ++i) projected.push_back(ToVector(kept[i]));
  first.reset();
  const Curve second(CurveFittingWithGxEndConstraints(projected, start, end, tolerance));
  if (!second) return;
  const int made = VxCurveFactory::CreateVxBCurve(second.get());
  if (made) curve = made;
}

// --- one-face SP-curve --------------------------------------------------------

int BridgeCurveOnSurface::CreateBridgeSPCurve(const std::vector<Math::Point3>& guidePoints,
                                              const CurvePointGeomInfo& start, const CurvePointGeomInfo& end,
                                              int face, double tolerance, int& spcurve) const {
  std::vector<double> uv;
  // Both ends must lie within tolerance of the face before a curve is made. uv is scratch here;
  // the two routes below compute their own parameters.
  if (!IsPointOnFaceApproximate(ToPoint(start.m_point), face, uv, tolerance) ||
      !IsPointOnFaceApproximate(ToPoint(end.m_point), face, uv, tolerance))
    return BRIDGE_CURVE_end_off_face;
  if (!IsAlive(face)) return BRIDGE_CURVE_face_not_alive;
  if (guidePoints.empty()) return CreateBridgeSPCurveSimple(start, end, face, tolerance, spcurve);
  return CreateBridgeSPCurveWithInteriorPoints(guidePoints, start, end, face, tolerance, spcurve);
}

int BridgeCurveOnSurface::CreateBridgeSPCurveSimple(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end,
                                                    int face, double tolerance, int& spcurve) const {
  const std::vector<int> faces = {face};
  Math::Point3 closest{};
  std::vector<double> uv0, uv1;
  int found = 0;
  if (!CalculateClosestPointOfFace(ToPoint(start.m_point), faces, closest, uv0, found) ||
      !CalculateClosestPointOfFace(ToPoint(end.m_point), faces, closest, uv1, found))
    return BRIDGE_CURVE_no_face_point;
  std::vector<double> t0, t1;
  CalculateTangentOfParameterDomain(uv0, face, ToVector(start.m_direction), t0);
  CalculateTangentOfParameterDomain(uv1, face, ToVector(end.m_direction), t1);
  VX_UVBOX_s box{};
  if (VX_FACE_find_uvbox(face, &box) != 0) return BRIDGE_CURVE_no_face_point;
  // An empty t0 or t1 makes this return null, which is how a degenerate tangent reaches the
  // fallback below.
  Curve bridge(CubicBezierInterpolationWithDomain(uv0, uv1, t0, t1, box));
  if (!bridge) {
    // An end without a parameter-space tangent is held in position only.
    const Points st = t0.empty() ? Points{} : Points{t0}, et = t1.empty() ? Points{} : Points{t1};
    // With neither tangent there is nothing to bend the curve, and a straight line in (u, v) does.
    // With one, the fit holds that tangent and fixes the other end in position.
    const Curve fitted(st.empty() && et.empty()
                           ? CreateLine({uv0[0], uv0[1], 0.0}, {uv1[0], uv1[1], 0.0})
                           : CurveFittingWithEndConstraints({}, {uv0[0], uv0[1], 0.0}, {uv1[0], uv1[1], 0.0}, st, et,
                                                            tolerance));
    if (!fitted) return 0;
    bridge = std::make_unique<BSplineCurve>(Flatten(*fitted));
  }
  const int surface = SurfaceOf(face);
  const int made = surface ? VxSpCurveCreate(surface, bridge.get()) : 0;
  // The status is 0 even when no SP-curve could be made; an unchanged spcurve is the sign of that.
  if (made) spcurve = made;
  return 0;
}

int BridgeCurveOnSurface::CreateBridgeSPCurveWithInteriorPoints(const std::vector<Math::Point3>& guidePoints,
                                                                const CurvePointGeomInfo& start,
                                                                const CurvePointGeomInfo& end, int face,
                                                                double tolerance, int& spcurve) const {
  // The guides and ends are fitted in space first, since guide points need not lie on the face.
  // The projected samples then give a path in (u, v), which is fitted again with the tangents
  // mapped into the same plane.
  const Points startTangents = TangentList(start), endTangents = TangentList(end);
  Points guides;
  for (const Math::Point3& g : guidePoints) guides.push_back(ToVector(g));
  Curve bridge(CurveFittingWithGxEndConstraints(guides, start, end, tolerance));
  if (!bridge) return BRIDGE_CURVE_no_fit;
  std::vector<Math::Point3> samples;
  std::vector<double> parameters;
  MakeSamplePointsOnCurve(m_sampleCount, 0.0, 1.0, bridge.get(), samples, parameters);
  bridge.reset();
  const std::vector<int> faces = {face};
  Points p;
  for (const Math::Point3& s : samples) {
    Math::Point3 closest{};
    std::vector<double> uv;
    int found = 0;
    if (CalculateClosestPointOfFace(s, faces, closest, uv, found)) p.push_back(uv);
  }
  if (p.size() < 2) return BRIDGE_CURVE_no_face_point;
  const int surface = SurfaceOf(face);
  VX_PARAM_sf_s params[2]{};
  if (surface && VX_SURF_ask_params(surface, params) == 0)
    for (int i = 0; i < 2; ++i)
      if (params[i].periodic == VX_PARAM_periodic_yes_c)
        AdjustCrossSeamParametersForPeriodic(i, params[i].range.high - params[i].range.low, p);
  // Taken after the seam shift, so that both ends lie in the same period as the interior points.
  const std::vector<double> first = {p.front()[0], p.front()[1], 0.0}, last = {p.back()[0], p.back()[1], 0.0};
  std::vector<Points> partitions(1);
  for (size_t i = 1; i + 1 < p.size(); ++i) partitions[0].push_back({p[i][0], p[i][1], 0.0});
  Points st, et;
  std::vector<double> t;
  if (!startTangents.empty()) {
    CalculateTangentOfParameterDomain(first, face, startTangents.front(), t);
    if (!t.empty()) st.push_back(t);
  }
  if (!endTangents.empty()) {
    CalculateTangentOfParameterDomain(last, face, endTangents.front(), t);
    if (!t.empty()) et.push_back(t);
  }
  std::vector<std::vector<int>> noFlags;
  DeleteEqualAndRemovablePoint(partitions, noFlags);
  const Curve fitted(CurveFittingWithEndConstraints(partitions[0], first, last, st, et, tolerance));
  if (!fitted) return 0;
  const int made = SpCurveOnFace(*fitted, face);
  if (made) spcurve = made;
  return 0;
}

void BridgeCurveOnSurface::CalculateTangentOfParameterDomain(const std::vector<double>& parameter, int face,
                                                             const std::vector<double>& tangent,
                                                             std::vector<double>& out) const {
  // Callers reuse one vector for both ends, so it is emptied first. Empty afterwards means no
  // usable direction: a failed evaluation, a singular point, or a tangent along the surface
  // normal.
  out.clear();
  if (parameter.size() < 2 || tangent.size() < 3) return;
  const int surface = SurfaceOf(face);
  if (!surface) return;
  VX_VECTOR_s d[2]{};
  if (VX_SURF_eval(surface, VX_UV_s{parameter[0], parameter[1]}, 1, 0, false, d) != 0) return;
  VX_VECTOR_s dv[2]{};
  if (VX_SURF_eval(surface, VX_UV_s{parameter[0], parameter[1]}, 0, 1, false, dv) != 0) return;
  const VX_VECTOR_s su = d[1], sv = dv[1];
  auto dot = [](const VX_VECTOR_s& a, const VX_VECTOR_s& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  const VX_VECTOR_s t{tangent[0], tangent[1], tangent[2]};
  const double uu = dot(su, su), vv = dot(sv, sv), uv = dot(su, sv);
  // Finds a and b so that a * su + b * sv is the tangent's part in the tangent plane; g is the
  // determinant of the two dot-product equations. It vanishes where su and sv are parallel or one
  // is zero, as at the pole of a sphere. With su = (2, 0, 0), sv = (0, 1, 0) and tangent (2, 1,
  // 0), g = 4 and a = b = 4 / 4 = 1, so out is (0.707, 0.707, 0).
  const double g = uu * vv - uv * uv;
  if (std::fabs(g) <= kZero) return;
  const double tu = dot(t, su), tv = dot(t, sv);
  const double a = (tu * vv - tv * uv) / g, b = (tv * uu - tu * uv) / g;
  const double r = std::sqrt(a * a + b * b);
  if (r <= kZero) return;
  out = {a / r, b / r, 0.0};
}

void BridgeCurveOnSurface::AdjustCrossSeamParametersForPeriodic(int index, double period, Points& points) const {
  const size_t n = points.size(), c = static_cast<size_t>(index);
  if (n < 2) return;
  for (const std::vector<double>& p : points)
    if (p.size() <= c) return;
  bool same = true;
  for (const std::vector<double>& p : points) same = same && std::fabs(p[c] - points[0][c]) <= kZero;
  // A run along a line of constant parameter would pass the test below with mid equal to low, and
  // the whole run would be shifted for nothing.
  if (same) return;
  const double a = points[0][c], b = points[n - 1][c];
  // A middle point strictly between the two ends is read as no seam crossed, as in 0.2, 0.5, 0.8.
  // For 0.9, 0.95, 0.05, 0.1 with period 1, low is 0.1 and the middle point 0.05 lies below it;
  // the points up to low gain a period and the run reads 0.9, 0.95, 1.05, 1.1, without the jump a
  // fit would follow.
  const double low = b + kZero < a ? b : a, high = b + kZero < a ? a : b;
  const double mid = points[n / 2][c];
  if (!(mid > high - kZero || mid < low + kZero)) return;
  for (std::vector<double>& p : points)
    if (p[c] < low + kZero) p[c] += period;
}

void BridgeCurveOnSurface::DeleteEqualAndRemovablePoint(std::vector<Points>& partitions,
                                                        std::vector<std::vector<int>>& flags) const {
  auto equal = [](const std::vector<double>& a, const std::vector<double>& b) {
    for (size_t i = 0; i < 3; ++i)
      if (std::fabs((i < a.size() ? a[i] : 0.0) - (i < b.size() ? b[i] : 0.0)) > kZero) return false;
    return true;
  };
  const bool flagged = !flags.empty();
  for (size_t k = 0; k < partitions.size(); ++k) {
    Points& part = partitions[k];
    std::vector<int>* f = flagged && k < flags.size() ? &flags[k] : nullptr;
    for (size_t i = 0; part.size() > 1 && i + 1 < part.size();) {
      // The later of two equal neighbours goes, with its flag, and i stays put so that a longer
      // run of repeats collapses: a, a, a, b ends as a, b.
      if (equal(part[i], part[i + 1])) {
        part.erase(part.begin() + static_cast<std::ptrdiff_t>(i + 1));
        if (f && i + 1 < f->size()) f->erase(f->begin() + static_cast<std::ptrdiff_t>(i + 1));
      } else {
        ++i;
      }
    }
  }
  for (size_t k = 0; k < flags.size() && k < partitions.size(); ++k) {
    Points& part = partitions[k];
    const std::vector<int>& f = flags[k];
    if (part.size() < 3) continue;
    // Flagged interior points are dropped from the back, so the indices still to visit keep
    // matching f, from which nothing is erased in this pass. The first and last points stay even
    // when flagged, as they are the ends of the piece. The size test above also keeps the unsigned
    // size - 2 from wrapping around.
    for (size_t i = part.size() - 2; i >= 1; --i)
      if (i < f.size() && f[i] != 0) part.erase(part.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// --- SP-curves across a wall of several faces --------------------------------------

void BridgeCurveOnSurface::MakePartitionsOfVector(const std::vector<int>& starts, const Points& points,
                                                  const std::vector<int>& flags, std::vector<Points>& partitions,
                                                  std::vector<std::vector<int>>& partitionFlags) const {
  partitions.clear();
  partitionFlags.clear();
  // starts carries one closing entry more than there are runs: {0, 4, 9} makes runs 0 to 3 and 4
  // to 8. flags must be as long as points.
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    const auto b = static_cast<std::ptrdiff_t>(starts[i]), e = static_cast<std::ptrdiff_t>(starts[i + 1]);
    partitions.emplace_back();
    partitionFlags.emplace_back();
    for (auto k = b; k < e; ++k) {
      partitions.back().push_back(points[static_cast<size_t>(k)]);
      partitionFlags.back().push_back(flags[static_cast<size_t>(k)]);
    }
  }
}

// Neighbouring pieces stop at samples on either side of an edge. This adds to both pieces the spot
// where the bridge passes the edge, in each face's own (u, v), so that they can meet there.
void BridgeCurveOnSurface::AdjustPartitionsByInsertingEdgePoint(const BSplineCurve* bridge,
                                                                const std::vector<int>& starts,
                                                                const std::vector<int>& partitionFaces,
                                                                const std::vector<Math::Point3>& points3d,
                                                                const Points& /*uvPoints*/,
                                                                std::vector<Points>& partitions,
                                                                std::vector<std::vector<int>>& partitionFlags) const {
  const size_t count = partitions.size();
  if (count < 2) return;
  const ScratchEntity curve(VxCurveFactory::CreateVxBCurve(bridge));
  if (!curve) return;
  // The crossing of the boundary of face nearest to P, as (u, v, 0) on it.
  auto crossing = [&](int face, int index, std::vector<double>& uv) {
    VX_VECTOR_s nearest{};
    int boundary = 0;
    double distance = 0;
    // Three steps lead to the spot: the part of the face's boundary nearest to the sample, the
    // point of it nearest to the bridge, and that point's parameters on the face. If one fails,
    // the piece keeps its sample as its end.
    if (!AfbWashoutUtility::GetClosestPointOnFaceBoundary(ToVx(points3d[static_cast<size_t>(index)]), face, nearest,
                                                         boundary, distance))
      return false;
    Math::Point3 e{};
    return CalculateClosestPointOfEdge(curve.get(), boundary, e) &&
           IsPointOnFaceApproximate(e, face, uv, kEdgePointTolerance);
  };
  for (size_t i = 0; i < count; ++i) {
    const int face = partitionFaces[i];
    std::vector<double> uv;
    // starts[i] and starts[i + 1] - 1 are the first and last sample of run i. The first run has no
    // edge before it and the last none after it. A new point takes a flag with it, as both lists
    // are later read by the same index.
    if (i > 0 && crossing(face, starts[i], uv)) {
      partitions[i].insert(partitions[i].begin(), uv);
      partitionFlags[i].insert(partitionFlags[i].begin(), 0);
    }
    if (i + 1 < count && crossing(face, starts[i + 1] - 1, uv)) {
      partitions[i].push_back(uv);
      partitionFlags[i].push_back(0);
    }
  }
}

// A coarse pass finds where the nearest face changes, a second pass samples those gaps densely,
// and the runs of samples on one face are fitted in that face's (u, v). spcurves is emptied first
// and filled at the end, so an error return leaves it empty.
int BridgeCurveOnSurface::CreateBridgeSPCurve(const std::vector<Math::Point3>& guidePoints,
                                              const CurvePointGeomInfo& start, const CurvePointGeomInfo& end,
                                              const std::vector<int>& faces, double tolerance,
                                              std::vector<int>& spcurves) const {
  spcurves.clear();
  if (faces.empty()) return BRIDGE_CURVE_face_not_alive;
  if (faces.size() == 1) {
    int tag = 0;
    const int status = CreateBridgeSPCurve(guidePoints, start, end, faces[0], tolerance, tag);
    if (tag) spcurves.push_back(tag);
    return status;
  }
  const Points startTangents = TangentList(start), endTangents = TangentList(end);
  Points guides;
  for (const Math::Point3& g : guidePoints) guides.push_back(ToVector(g));
  const Curve bridge(CurveFittingWithGxEndConstraints(guides, start, end, tolerance));
  if (!bridge) return BRIDGE_CURVE_no_fit;

  // Coarse pass: the sample numbers at which the nearest face changes.
  std::vector<Math::Point3> samples;
  std::vector<double> parameters;
  MakeSamplePointsOnCurve(m_sampleCount, 0.0, 1.0, bridge.get(), samples, parameters);
  std::vector<int> changes;
  int previous = 0;
  for (int i = 0; i < m_sampleCount; ++i) {
    Math::Point3 closest{};
    std::vector<double> uv;
    int face = 0;
    if (!CalculateClosestPointOfFace(samples[static_cast<size_t>(i)], faces, closest, uv, face)) continue;
    // The first entry is the first sample that projected at all, not a change of face, so the
    // refinement starts from entry 1. If samples 0 to 39 lie on one face and the rest on the next,
    // changes is {0, 40} and the gap from 39 to 40 is refined.
    if (changes.empty() || face != previous) changes.push_back(i);
    previous = face;
  }

  // Densify: 98 fine samples before each sample that starts a new face.
  std::vector<Math::Point3> dense;
  std::vector<int> denseFlags;
  size_t next = 1;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (next < changes.size() && static_cast<size_t>(changes[next]) == i && i > 0) {
      std::vector<Math::Point3> fine;
      std::vector<double> fineParameters;
      MakeSamplePointsOnCurve(m_sampleCount, parameters[i - 1], parameters[i], bridge.get(), fine, fineParameters);
      // The outer two fine samples equal the coarse ones at i - 1 and i, which go in with flag 0.
      // The rest carry flag 1: they narrow down where the face changes and are removed again
      // before fitting, unless they end up first or last in a piece.
      for (size_t f = 1; f + 1 < fine.size(); ++f) {
        dense.push_back(fine[f]);
        denseFlags.push_back(1);
      }
      ++next;
    }
    dense.push_back(samples[i]);
    denseFlags.push_back(0);
  }

  // Fine pass: projected points and the runs on one face.
  std::vector<Math::Point3> projected3d;
  Points projectedUv;
  std::vector<int> projectedFlags, starts, partitionFaces;
  previous = 0;
  for (size_t i = 0; i < dense.size(); ++i) {
    Math::Point3 closest{};
    std::vector<double> uv;
    int face = 0;
    if (!CalculateClosestPointOfFace(dense[i], faces, closest, uv, face)) continue;
    // A run ends when the nearest face changes, so a bridge that leaves a face and returns gives
    // that face two runs. starts counts positions in the projected lists, not in dense, since
    // samples without a projection are skipped.
    if (starts.empty() || face != previous) {
      starts.push_back(static_cast<int>(projected3d.size()));
      partitionFaces.push_back(face);
    }
    previous = face;
    projected3d.push_back(closest);
    projectedUv.push_back({uv[0], uv[1], 0.0});
    projectedFlags.push_back(denseFlags[i]);
  }
  if (projected3d.empty()) return BRIDGE_CURVE_no_face_point;
  starts.push_back(static_cast<int>(projected3d.size()));

  std::vector<Points> partitions;
  std::vector<std::vector<int>> flags;
  MakePartitionsOfVector(starts, projectedUv, projectedFlags, partitions, flags);

  // Seam: each partition on its own face's periodic directions.
  for (size_t k = 0; k < partitions.size(); ++k) {
    const int face = partitionFaces[k];
    if (!IsAlive(face)) continue;
    const int surface = SurfaceOf(face);
    VX_PARAM_sf_s params[2]{};
    if (!surface || VX_SURF_ask_params(surface, params) != 0) continue;
    for (int d = 0; d < 2; ++d)
      if (params[d].periodic == VX_PARAM_periodic_yes_c)
        AdjustCrossSeamParametersForPeriodic(d, params[d].range.high - params[d].range.low, partitions[k]);
  }

  // The edge points go in before the removal: a fine sample that ended a run then becomes an
  // interior point and is dropped with the other helpers, and an edge point equal to its neighbour
  // is merged with it.
  AdjustPartitionsByInsertingEdgePoint(bridge.get(), starts, partitionFaces, projected3d, projectedUv, partitions,
                                       flags);
  DeleteEqualAndRemovablePoint(partitions, flags);

  ScratchEntities made;
  for (size_t k = 0; k < partitions.size(); ++k) {
    const Points& part = partitions[k];
    if (part.size() < 2) continue;
    const int face = partitionFaces[k];
    Points st, et;
    std::vector<double> t;
    // The tangents belong to the ends of the entire bridge; pieces in between are held in position
    // at the edges.
    if (k == 0 && !startTangents.empty()) {
      CalculateTangentOfParameterDomain(part.front(), face, startTangents.front(), t);
      if (!t.empty()) st.push_back(t);
    }
    if (k + 1 == partitions.size() && !endTangents.empty()) {
      CalculateTangentOfParameterDomain(part.back(), face, endTangents.front(), t);
      if (!t.empty()) et.push_back(t);
    }
    Points interior;
    for (size_t i = 1; i + 1 < part.size(); ++i) interior.push_back(part[i]);
    // Two points leave nothing to fit and make a line, even at an end with a tangent. The fit has
    // its own tolerance of 0.01, because it measures in units of (u, v) and not in those of the
    // caller's tolerance.
    const Curve fitted(part.size() == 2 ? CreateLine(part.front(), part.back())
                                        : CurveFittingWithEndConstraints(interior, part.front(), part.back(), st, et,
                                                                         kParameterFitTolerance));
    // A piece that cannot be fitted or put on its surface is skipped, so spcurves can hold fewer
    // curves than the bridge has runs; the call fails when none is left.
    if (!fitted) continue;
    const int spcurve = SpCurveOnFace(*fitted, face);
    if (spcurve) made.add(spcurve);
  }
  if (made.entities().empty()) return BRIDGE_CURVE_no_face_point;
  spcurves = made.release();
  return 0;
}

}  // namespace Vorn::ModlMath
