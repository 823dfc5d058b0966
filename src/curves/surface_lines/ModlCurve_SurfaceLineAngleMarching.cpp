// Angle-curvature marching: at each step the chord plane is rolled to the
// deepest section that agrees with the surface's curvature, and the next
// plane goes one step along its normal, snapped to the curvature direction.
// The angle class starts from the inertia axes of the sheet and finds the
// extreme of a section on one curve joined from its edges.

#include <cmath>
#include <vector>

#include "docshape/gen_vxtpad.h"
#include "docshape/gen_vxtpad_sheets.h"
#include "sheets/developable/fit_dev.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/owned.h"
#include "ledger/ki.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/sheet_points.h"
#include "curves/surface_lines/surface_line_internal.h"
#include "curves/surface_lines/surface_line_utils.h"
#include "visual/temp_display.h"
#include "vorn/ModlCurve/SurfaceLineMarchingAngle.h"
#include "vorn/ModlCurve/SurfaceLineMarchingAngleCurvature.h"
#include "vxengine/vx.h"

namespace Vorn {
namespace ModlCurve {

using namespace surface_line;

namespace {

constexpr const char* kAngleSource = "ModlCurve_SurfaceLineMarchingAngleCurvature";
constexpr double kGolden = 0.6180339887498949;

}  // namespace

void SurfaceLineMarchingAngleCurvature::InitCreate(int algorithm_version, double distance_tolerance,
                                                   double angle_tolerance, int surface_count, int* surfaces,
                                                   Math::Vector3* flow_direction, Math::Point3* evaluation_point,
                                                   int construction_method_option, double offset, double angle,
                                                   double angle_divisions, bool hide_construction_process,
                                                   double planar_radius_limit) {
  OM_set_int(this, m_initAnalysisPrimaryPrincipleDirectionIndexAttId, 1);
  InitializeCommonData(algorithm_version, distance_tolerance, angle_tolerance, surface_count, surfaces,
                       flow_direction, evaluation_point, construction_method_option, offset, angle, angle_divisions,
                       hide_construction_process, planar_radius_limit);
}

void SurfaceLineMarchingAngle::InitCreate(int algorithm_version, double distance_tolerance, double angle_tolerance,
                                          int surface_count, int* surfaces, Math::Vector3* flow_direction,
                                          Math::Point3* evaluation_point, int construction_method_option,
                                          double offset, double angle, double angle_divisions,
                                          bool hide_construction_process, double planar_radius_limit) {
  SurfaceLineMarchingAngleCurvature::InitCreate(algorithm_version, distance_tolerance, angle_tolerance,
                                                surface_count, surfaces, flow_direction, evaluation_point,
                                                construction_method_option, offset, angle, angle_divisions,
                                                hide_construction_process, planar_radius_limit);
}

void SurfaceLineMarchingAngleCurvature::InitializeMarchingAngleOriginAndNormal() {
  Math::Point3 start;
  Math::Vector3 startNormal;
  GetStartPoint(&start);
  GetStartNormal(&startNormal);
  SetPlaneOrigin(start);
  SetCurrentPlaneNormal(startNormal);
  OM_set_logical(this, m_planeIntersectionsAttId, false);
  OM_set_logical(this, m_planeOriginProjectsAttId, false);
  double a = m_angleTolerance;
  if (a > 4.9999999999 || a < 0.2499999999) a = 1.0;
  const double n = std::floor(180.0 / a);
  const double r = 180.0 / n;
  CreateIntersectionPoint();
  if (!m_planeOriginProjects || !m_planeIntersections)
    ERROR_raise(kAngleSource, __LINE__, 672179, "%s", "Starting Location is invalid.");
  double bestDepth = GetCurrentIntersectionHeight();
  UpdateMaximumChordDepth(bestDepth);
  Vector3 bestNormal = startNormal;
  Point3 bestPoint = PointOf(m_currentIntersectionPoint);
  double normal[3] = {0, 0, 0};
  GEN_VXTPAD_get_sheet_normal(static_cast<int>(m_surfaceLineSurfaceNoHoles), xyz(bestPoint), normal);
  const Vector3 axis = Direction(VectorOf(normal));
  const Vector3 base = Direction(InPlane(VectorOf(m_currentPlaneNormal), axis));
  SetCurrentPlaneNormal(base);
  const double tolerance = r * kDegree * 0.5 + 1e-10;
  for (int k = 0; k * r < 180.0 - r / 2.0; ++k) {
    const Vector3 current = Direction(Rotate(base, axis, k * r * kDegree));
    SetCurrentPlaneNormal(current);
    CreateIntersectionPoint();
    if (!m_planeOriginProjects || !m_planeIntersections || !IsLocationInCurvatureTolerance(tolerance)) continue;
    const double depth = GetCurrentIntersectionHeight();
    if (!(depth > bestDepth)) continue;
    const bool wins = depth - bestDepth > m_distanceTolerance || m_chordLength < 1e-10 ||
                      GetCurrentChordLength() < m_chordLength;
    if (!wins) continue;
    SetChordLength(GetCurrentChordLength());
    UpdateMaximumChordDepth(depth);
    bestNormal = current;
    bestPoint = PointOf(m_currentIntersectionPoint);
    bestDepth = depth;
  }
  SetStartPoint(ToModel(bestPoint));
  SetStartNormal(bestNormal);
}

Math::Point3 SurfaceLineMarchingAngleCurvature::ContinuePointOnSheet(const Math::Point3& last,
                                                                     const Math::Point3& previous, int sheet,
                                                                     double step) const {
  const Point3 x = last + step * Direction(last - previous);
  Point3 on = x;
  Error::report_and_continue(kAngleSource, __LINE__, [&] {
    const Point3 model = ToModel(x);
    const double tols[2] = {m_distanceTolerance, 15.0};
    double attracted[3];
    int flag = 0;
    EVM_attract_point_on_sheet(xyz(model), sheet, tols, attracted, &flag);
    if (flag) on = ToKernel(PointOf(attracted));
  });
  return on;
}

void SurfaceLineMarchingAngleCurvature::ImplementCreateSurfaceLine(std::vector<tag_t>& curves) {
  curves.clear();
  InitializeMarchingAngleOriginAndNormal();
  DSS_TEMP_erase_temp_display(0);
  ErrorRaiseIfAbort();
  Math::Point3 start;
  Math::Vector3 s0v;
  GetStartPoint(&start);
  GetStartNormal(&s0v);
  const Vector3 s0 = s0v;
  SetPlaneOrigin(start);
  SetCurrentPlaneNormal(s0v);
  OM_set_logical(this, m_planeIntersectionsAttId, false);
  OM_set_logical(this, m_planeOriginProjectsAttId, false);
  if (m_offset < m_distanceTolerance) return;
  const double divisions = m_angleDivisions >= 1.0000000001 ? m_angleDivisions : 1.0;
  double d = std::floor(m_angle / divisions);
  if (d < 0.9999999999) d = 1.0;
  const double f = std::floor(m_angle / d);
  const double rollStep = f > 0 ? m_angle / f : m_angle;
  const double step = LengthToKernel(m_offset);
  const int budget = 2 * static_cast<int>(std::ceil(m_boxLength / step));
  if (m_progressBarId != -1) PROGRESS_close(m_progressBarId);
  SetProgressBarId(PROGRESS_open("Generating curvature marching locations", budget));
  const double steering = (m_angle + m_angleTolerance) * 0.5 * kDegree;
  const int sheet = static_cast<int>(m_surfaceLineSurfaceNoHoles);
  int used = 0;
  auto point1 = [&](int i) {
    Math::Point3 p;
    GetSplinePoints1(i, &p);
    return p;
  };
  auto point2 = [&](int i) {
    Math::Point3 p;
    GetSplinePoints2(i, &p);
    return p;
  };
  auto side = [&](const Vector3& reference, bool forward) {
    Vector3 march = reference;
    while (used < budget) {
      ++used;
      SetChordLength(-1.0);
      CreateIntersectionPointByRotation(m_angle, rollStep);
      if (m_planeOriginProjects && m_planeIntersections) {
        Point3 p = PointOf(m_currentIntersectionPoint);
        if (m_pointPlanar) {
          // On a planar stretch the line goes on straight from its last two points.
          const int n1 = GetSplinePoints1Length(), n2 = GetSplinePoints2Length();
          bool two = false;
          Point3 last, previous;
          if (forward && n1 >= 2) {
            last = point1(n1 - 1), previous = point1(n1 - 2), two = true;
          } else if (!forward && n2 >= 2) {
            last = point2(n2 - 1), previous = point2(n2 - 2), two = true;
          } else if (!forward && n2 == 1 && n1 >= 1) {
            last = point2(0), previous = point1(0), two = true;
          } else if (!forward && n2 == 0 && n1 >= 2) {
            last = point1(0), previous = point1(1), two = true;
          }
          if (two) p = ContinuePointOnSheet(last, previous, sheet, step);
        }
        if (forward) SetSplinePoints1(GetSplinePoints1Length(), p);
        else SetSplinePoints2(GetSplinePoints2Length(), p);
        Vector3 v = VectorOf(m_currentPlaneNormal);
        if (dot(v, reference) < 0) v = -v;
        v = AdjustVectorToCurvature(p, v, steering);
        SetCurrentPlaneNormal(v);
        march = v;
        SetPlaneOrigin(ToModel(p + step * v));
        PROGRESS_update(m_progressBarId, used);
      } else if (m_planeIntersections) {
        SetPlaneOrigin(PointOf(m_planeOrigin) + m_offset * march);
        PROGRESS_update(m_progressBarId, used);
      } else {
        break;
      }
      ErrorRaiseIfAbort();
    }
    const int n = forward ? GetSplinePoints1Length() : GetSplinePoints2Length();
    if (n == 0) return;
    Math::Point3 last = forward ? point1(n - 1) : point2(n - 1);
    Math::Point3 previous = n >= 2 ? (forward ? point1(n - 2) : point2(n - 2)) : Math::Point3{};
    const Vector3 dir = CorrectNormal(&last, n >= 2 ? &previous : nullptr, n >= 2 ? march : reference, sheet);
    const Point3 over = last + step * dir;
    if (forward) SetSplinePoints1(n, over);
    else SetSplinePoints2(n, over);
  };
  side(s0, true);
  SetCurrentPlaneNormal(-s0);
  SetPlaneOrigin(start - m_offset * s0);
  side(-s0, false);
  if (GetSplinePoints2Length() == 0 && GetSplinePoints1Length() > 0)
    SetSplinePoints2(0, point1(0) - step * s0);
  const int bar = m_progressBarId;
  SetProgressBarId(-1);
  PROGRESS_close(bar);
  ErrorRaiseIfAbort();
  DisplaySplinePoints();
}

// --- the angle class -------------------------------------------------------------

void SurfaceLineMarchingAngle::ImplementCreateSurfaceLine(std::vector<tag_t>& curves) { curves.clear(); }

void SurfaceLineMarchingAngle::InitAnalysis() {
  const int sheet = static_cast<int>(m_surfaceLineSurfaceNoHoles);
  if (!sheet) return;
  double centroid[3], moments[3];
  Math::Vector3 axes[3];
  int body = sheet;
  if (FIT_DEV_ask_inertia_ellipsoid(1, &body, 0.99, centroid, moments, axes) != 0)
    ERROR_raise(kAngleSource, __LINE__, 671055, "%s", "Could not evaluate body.");
  VX_BOX_s box{};
  VX_TOPOL_find_box(sheet, &box);
  const Vector3 diagonal = PointOf(box.coord + 3) - PointOf(box.coord);
  OM_set_real(this, m_boxLengthAttId, length(diagonal));
  int order[3] = {0, 1, 2};
  auto weight = [&](int i) { return std::fabs(dot(diagonal, axes[i])); };
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (weight(order[j]) > weight(order[i])) std::swap(order[i], order[j]);
  const Vector3 x = Direction(axes[order[0]]);
  const Vector3 y = Direction(InPlane(axes[order[1]], x));
  const Vector3 z = Direction(cross(x, y));
  const Point3 guess = m_evaluationPointInput ? ToKernel(PointOf(m_evaluationPoint)) : PointOf(centroid);
  Point3 start = guess;
  double projected[3];
  if (GEN_VXTPAD_project_pt_to_sheet(xyz(guess), sheet, xyz(z), m_distanceTolerance, projected)) {
    start = PointOf(projected);
  } else {
    VX_range_o_s options = VX_range_o_m;
    const VX_VECTOR_s g = KernelVector(guess);
    int result = 0;
    VX_range_1_r_s range{};
    VX_TOPOL_range_array_vector(1, &body, &g, &options, &result, &range);
    if (result == VX_range_result_found_c) start = PointOf(range.end.vector);
  }
  SetStartPoint(ToModel(start));
  Vector3 normal = x;
  if (m_constructionMethodOption != 2) {
    double n[3];
    if (GEN_VXTPAD_get_sheet_normal(sheet, xyz(start), n) == 0) normal = InPlane(x, Direction(VectorOf(n)));
  }
  SetStartNormal(Direction(normal));
}

// The golden-section search needs a chord longer than the tolerance: a
// shorter one has no extreme.
bool SurfaceLineMarchingAngle::FindExtreme(int edgeCount, int* edges, VX_VECTOR_s& across, VX_VECTOR_s&, VX_VECTOR_s&,
                                           double, Math::Point3* result) const {
  tag_t curve = 0;
  // The joined curve goes whatever happens.
  const Owned<tag_t, SurfaceLineUtils::DeleteTqTag> joined(&curve);
  bool found = false;
  // A failure that ends by the house rule is raised again with the text of
  // the step.
  const int code = Error::firewall(kAngleSource, __LINE__, [&] {
    int status = 3505006;
    if (edgeCount > 0) {
      int list = 0;
      KI_crlist(KI_list_tag_c, &list);
      KI_pttgli(list, 0, edgeCount, edges);
      status = GEN_VXTPAD_curve_from_edges(list, m_distanceTolerance, &curve);
      KI_delist(list);
    }
    if (status != 0 || !curve) return;
    const Point3 start = ToModel(PointOf(m_startChordVertex)), end = ToModel(PointOf(m_endChordVertex));
    const double chord = distance(end, start);
    if (chord <= m_distanceTolerance) return;
    const CurveRecord record(evcrvu(curve));
    OZ_CURVE_struct_s* c = record.get();
    double limits[2];
    if (!c || evcrvp(c, limits) != 0) return;
    const Vector3 a = VectorOf(across);
    auto value = [&](double t, Point3* at) {
      double p[3];
      evcrve(c, 0, t, p);
      if (at) *at = PointOf(p);
      return dot(PointOf(p) - start, a);
    };
    const int iterations = 2 - static_cast<int>(std::log(chord / m_distanceTolerance) / std::log(kGolden));
    double lo = limits[0], hi = limits[1];
    double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    Point3 p1, p2;
    double f1 = value(x1, &p1), f2 = value(x2, &p2);
    double best = std::fmax(std::fmax(f1, f2), 0.0);
    for (int i = 0; i < iterations; ++i) {
      const bool lower = f1 > f2 + 1e-10;
      const double f = lower ? f1 : f2;
      if (f > best + 1e-10) {
        best = f;
        if (std::fabs(f) > m_distanceTolerance) {
          *result = ToKernel(lower ? p1 : p2);
          found = true;
        }
      }
      if (lower) {
        hi = x2;
        x2 = x1, f2 = f1, p2 = p1;
        x1 = hi - kGolden * (hi - lo);
        f1 = value(x1, &p1);
      } else {
        lo = x1;
        x1 = x2, f1 = f2, p1 = p2;
        x2 = lo + kGolden * (hi - lo);
        f2 = value(x2, &p2);
      }
      ErrorRaiseIfAbort();
    }
  }, Error::CatchPolicy{Error::passes_house, Error::reports_none});
  if (code != 0) ERROR_raise(kAngleSource, __LINE__, code, "%s", "Cannot find extreme on curve.");
  return found;
}

}  // namespace ModlCurve
}  // namespace Vorn
