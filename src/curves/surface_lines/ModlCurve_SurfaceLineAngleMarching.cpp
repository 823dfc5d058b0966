// Angle-curvature marching: at each step the chord plane is rolled to the
// deepest section that agrees with the surface's curvature, and the next
// plane goes one step along its normal, snapped to the curvature direction.
// The angle class starts from the inertia axes of the sheet and finds the
// extreme of a section on one curve joined from its edges.

#include <cmath>
#include <vector>

#include "docshape/gen_vxtpad.h"
#include "docshape/gen_vxtpad_sheets.h"
#include "sheets/fit_dev.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/sheet_points.h"
#include "curves/surface_lines/surface_line_internal.h"
#include "curves/surface_line_utils.h"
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
  V bestNormal(startNormal), bestPoint(m_currentIntersectionPoint);
  double normal[3] = {0, 0, 0};
  const double at[3] = {bestPoint.x, bestPoint.y, bestPoint.z};
  GEN_VXTPAD_get_sheet_normal(static_cast<int>(m_surfaceLineSurfaceNoHoles), at, normal);
  const V axis = Unit(V(normal));
  const V base = Unit(InPlane(V(m_currentPlaneNormal), axis));
  SetCurrentPlaneNormal(base.D());
  const double tolerance = r * kDegree * 0.5 + 1e-10;
  for (int k = 0; k * r < 180.0 - r / 2.0; ++k) {
    const V current = Unit(Rotate(base, axis, k * r * kDegree));
    SetCurrentPlaneNormal(current.D());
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
    bestPoint = V(m_currentIntersectionPoint);
    bestDepth = depth;
  }
  SetStartPoint(ToModel(bestPoint).P());
  SetStartNormal(bestNormal.D());
}

Math::Point3 SurfaceLineMarchingAngleCurvature::ContinuePointOnSheet(const Math::Point3& last,
                                                                     const Math::Point3& previous, int sheet,
                                                                     double step) const {
  const V x = V(last) + step * Unit(V(last) - V(previous));
  try {
    const V model = ToModel(x);
    const double at[3] = {model.x, model.y, model.z};
    const double tols[2] = {m_distanceTolerance, 15.0};
    double attracted[3];
    int flag = 0;
    EVM_attract_point_on_sheet(at, sheet, tols, attracted, &flag);
    if (flag) return ToKernel(V(attracted)).P();
  } catch (const Error::Exception& e) {
    ReportCaught(e, kAngleSource, __LINE__);
  }
  return x.P();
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
  const V s0(s0v);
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
    return V(p);
  };
  auto point2 = [&](int i) {
    Math::Point3 p;
    GetSplinePoints2(i, &p);
    return V(p);
  };
  auto side = [&](const V& reference, bool forward) {
    V march = reference;
    while (used < budget) {
      ++used;
      SetChordLength(-1.0);
      CreateIntersectionPointByRotation(m_angle, rollStep);
      if (m_planeOriginProjects && m_planeIntersections) {
        V p(m_currentIntersectionPoint);
        if (m_pointPlanar) {
          // On a planar stretch the line goes on straight from its last two points.
          const int n1 = GetSplinePoints1Length(), n2 = GetSplinePoints2Length();
          bool two = false;
          V last, previous;
          if (forward && n1 >= 2) {
            last = point1(n1 - 1), previous = point1(n1 - 2), two = true;
          } else if (!forward && n2 >= 2) {
            last = point2(n2 - 1), previous = point2(n2 - 2), two = true;
          } else if (!forward && n2 == 1 && n1 >= 1) {
            last = point2(0), previous = point1(0), two = true;
          } else if (!forward && n2 == 0 && n1 >= 2) {
            last = point1(0), previous = point1(1), two = true;
          }
          if (two) p = V(ContinuePointOnSheet(last.P(), previous.P(), sheet, step));
        }
        if (forward) SetSplinePoints1(GetSplinePoints1Length(), p.P());
        else SetSplinePoints2(GetSplinePoints2Length(), p.P());
        V v(m_currentPlaneNormal);
        if (Dot(v, reference) < 0) v = -v;
        v = V(AdjustVectorToCurvature(p.P(), v.D(), steering));
        SetCurrentPlaneNormal(v.D());
        march = v;
        SetPlaneOrigin(ToModel(p + step * v).P());
        PROGRESS_update(m_progressBarId, used);
      } else if (m_planeIntersections) {
        SetPlaneOrigin((V(m_planeOrigin) + m_offset * march).P());
        PROGRESS_update(m_progressBarId, used);
      } else {
        break;
      }
      ErrorRaiseIfAbort();
    }
    const int n = forward ? GetSplinePoints1Length() : GetSplinePoints2Length();
    if (n == 0) return;
    Math::Point3 last = (forward ? point1(n - 1) : point2(n - 1)).P();
    Math::Point3 previous = n >= 2 ? (forward ? point1(n - 2) : point2(n - 2)).P() : Math::Point3{};
    const V dir(CorrectNormal(&last, n >= 2 ? &previous : nullptr, (n >= 2 ? march : reference).D(), sheet));
    const V over = V(last) + step * dir;
    if (forward) SetSplinePoints1(n, over.P());
    else SetSplinePoints2(n, over.P());
  };
  side(s0, true);
  SetCurrentPlaneNormal((-s0).D());
  SetPlaneOrigin((V(start) - m_offset * s0).P());
  side(-s0, false);
  if (GetSplinePoints2Length() == 0 && GetSplinePoints1Length() > 0)
    SetSplinePoints2(0, (point1(0) - step * s0).P());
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
  const V diagonal = V(box.coord[3], box.coord[4], box.coord[5]) - V(box.coord[0], box.coord[1], box.coord[2]);
  OM_set_real(this, m_boxLengthAttId, Len(diagonal));
  int order[3] = {0, 1, 2};
  auto weight = [&](int i) { return std::fabs(Dot(diagonal, V(axes[i]))); };
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (weight(order[j]) > weight(order[i])) std::swap(order[i], order[j]);
  const V x = Unit(V(axes[order[0]]));
  const V y = Unit(InPlane(V(axes[order[1]]), x));
  const V z = Unit(Cross(x, y));
  const V guess = m_evaluationPointInput ? ToKernel(V(m_evaluationPoint)) : V(centroid);
  V start = guess;
  const double from[3] = {guess.x, guess.y, guess.z};
  const double along[3] = {z.x, z.y, z.z};
  double projected[3];
  if (GEN_VXTPAD_project_pt_to_sheet(from, sheet, along, m_distanceTolerance, projected)) {
    start = V(projected);
  } else {
    VX_range_o_s options = VX_range_o_m;
    const VX_VECTOR_s g = guess.K();
    int result = 0;
    VX_range_1_r_s range{};
    VX_TOPOL_range_array_vector(1, &body, &g, &options, &result, &range);
    if (result == VX_range_result_found_c) start = V(range.end.vector);
  }
  SetStartPoint(ToModel(start).P());
  V normal = x;
  if (m_constructionMethodOption != 2) {
    double n[3];
    const double at[3] = {start.x, start.y, start.z};
    if (GEN_VXTPAD_get_sheet_normal(sheet, at, n) == 0) normal = InPlane(x, Unit(V(n)));
  }
  SetStartNormal(Unit(normal).D());
}

// The golden-section search needs a chord longer than the tolerance: a
// shorter one has no extreme.
bool SurfaceLineMarchingAngle::FindExtreme(int edgeCount, int* edges, VX_VECTOR_s& across, VX_VECTOR_s&, VX_VECTOR_s&,
                                           double, Math::Point3* result) const {
  tag_t curve = 0;
  struct Joined {
    tag_t* curve;
    ~Joined() { SurfaceLineUtils::DeleteTqTag(curve); }
  } joined{&curve};
  bool found = false;
  try {
    int status = 3505006;
    if (edgeCount > 0) {
      int list = 0;
      KI_crlist(KI_list_tag_c, &list);
      KI_pttgli(list, 0, edgeCount, edges);
      status = GEN_VXTPAD_curve_from_edges(list, m_distanceTolerance, &curve);
      KI_delist(list);
    }
    if (status != 0 || !curve) return false;
    const V start = ToModel(V(m_startChordVertex)), end = ToModel(V(m_endChordVertex));
    const double length = Len(end - start);
    if (length <= m_distanceTolerance) return false;
    OZ_CURVE_struct_s* c = evcrvu(curve);
    struct Record {
      OZ_CURVE_struct_s* c;
      ~Record() { evcrvf(c); }
    } record{c};
    double limits[2];
    if (!c || evcrvp(c, limits) != 0) return false;
    const V a(across);
    auto value = [&](double t, V* at) {
      double p[3];
      evcrve(c, 0, t, p);
      if (at) *at = V(p);
      return Dot(V(p) - start, a);
    };
    const int iterations = 2 - static_cast<int>(std::log(length / m_distanceTolerance) / std::log(kGolden));
    double lo = limits[0], hi = limits[1];
    double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    V p1, p2;
    double f1 = value(x1, &p1), f2 = value(x2, &p2);
    double best = std::fmax(std::fmax(f1, f2), 0.0);
    for (int i = 0; i < iterations; ++i) {
      const bool lower = f1 > f2 + 1e-10;
      const double f = lower ? f1 : f2;
      if (f > best + 1e-10) {
        best = f;
        if (std::fabs(f) > m_distanceTolerance) {
          *result = ToKernel(lower ? p1 : p2).P();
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
  } catch (const Error::Exception& e) {
    if (ERROR_should_be_reraised(e.askCode())) e.Rethrow();
    const int code = e.askCode();
    e.endHandling();
    ERROR_raise(kAngleSource, __LINE__, code, "%s", "Cannot find extreme on curve.");
  }
  return found;
}

}  // namespace ModlCurve
}  // namespace Vorn
