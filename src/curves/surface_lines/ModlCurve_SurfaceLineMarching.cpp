// Marching chord planes across the work sheet: parallel planes of a fixed
// normal (planar marching), and planes rolled to the deepest section that
// follows the surface's curvature (angle-curvature marching).

#include <cmath>
#include <vector>

#include "docshape/gen_vxtpad_sheets.h"
#include "foundry/errors.h"
#include "reckon/sheet_points.h"
#include "curves/surface_lines/surface_line_internal.h"
#include "curves/surface_lines/surface_line_utils.h"
#include "visual/temp_display.h"
#include "vorn/ModlCurve/SurfaceLineEngine.h"
#include "vorn/ModlCurve/SurfaceLineMarchingPlanar.h"

namespace Vorn {
namespace ModlCurve {

using namespace surface_line;

// --- planar marching -----------------------------------------------------------

void SurfaceLineMarchingPlanar::InitCreate(int algorithm_version, double distance_tolerance, double angle_tolerance,
                                           int surface_count, int* surfaces, Math::Vector3* flow_direction,
                                           Math::Point3* evaluation_point, int construction_method_option,
                                           double offset, double angle, double angle_divisions,
                                           bool hide_construction_process, double planar_radius_limit) {
  OM_set_int(this, m_initAnalysisPrimaryPrincipleDirectionIndexAttId, 1);
  InitializeCommonData(algorithm_version, distance_tolerance, angle_tolerance, surface_count, surfaces,
                       flow_direction, evaluation_point, construction_method_option, offset, angle, angle_divisions,
                       hide_construction_process, planar_radius_limit);
  // CreateIntersectionPoint skips its planar test when this flag is set, so a marching plane keeps
  // the deepest point of its section even on nearly flat areas.
  OM_set_logical(this, m_ignorePlanarCheckAttId, true);
}

// A flow direction, if there is one, overwrites the stored start normal. Otherwise the stored
// normal is handed back unchanged.
void SurfaceLineMarchingPlanar::GetMarchingDirection(Math::Vector3& direction) {
  Math::Vector3 flow;
  if (GetFlowDirectionVector(&flow)) {
    SetStartNormal(Direction(flow));
  }
  GetStartNormal(&direction);
}

// The result is the two spline point lists; the curves list is left empty. List 1 runs from the
// start along the normal, list 2 from one offset behind it the other way.
void SurfaceLineMarchingPlanar::ImplementCreateSurfaceLine(std::vector<tag_t>& curves) {
  curves.clear();
  Math::Point3 start;
  GetStartPoint(&start);
  SetPlaneOrigin(start);
  Math::Vector3 marching;
  GetMarchingDirection(marching);
  const Vector3 n = Direction(marching);
  SetCurrentPlaneNormal(n);
  OM_set_logical(this, m_planeIntersectionsAttId, false);
  OM_set_logical(this, m_planeOriginProjectsAttId, false);
  // Leaves before a progress bar is opened, and keeps a tiny offset out of the division below.
  if (m_offset < m_distanceTolerance) return;
  const double step = LengthToKernel(m_offset);
  // Both sides draw on this one budget. A box length of 10 with a step of 0.3 gives 2 * 34 = 68
  // planes.
  const int budget = 2 * static_cast<int>(std::ceil(m_boxLength / step));
  if (m_progressBarId != -1) PROGRESS_close(m_progressBarId);
  SetProgressBarId(PROGRESS_open("Generating planar marching locations", budget));
  const int sheet = static_cast<int>(m_surfaceLineSurfaceNoHoles);
  int used = 0;
  // One direction: points into the list of the side, then its overshoot point.
  auto side = [&](const Vector3& d, bool forward) {
    int count = 0;
    while (used < budget) {
      ++used;
      // A negative length counts as no chord yet.
      SetChordLength(-1.0);
      CreateIntersectionPoint();
      if (m_planeOriginProjects && m_planeIntersections) {
        UpdateMaximumChordDepth(GetCurrentIntersectionHeight());
        const Point3 p = PointOf(m_currentIntersectionPoint);
        if (forward) SetSplinePoints1(count++, p);
        else SetSplinePoints2(count++, p);
        // The next plane starts from the surface point just found, not from the old origin, so the
        // march follows the sheet. The point is in kernel units, hence step and not m_offset.
        SetPlaneOrigin(ToModel(p + step * d));
      } else if (m_planeIntersections) {
        // The plane cuts the sheet but gave no point, so the origin moves on in model units and
        // nothing is recorded.
        SetPlaneOrigin(PointOf(m_planeOrigin) + m_offset * d);
      } else {
        break;
      }
      PROGRESS_update(m_progressBarId, used);
      ErrorRaiseIfAbort();
    }
    const int n = forward ? GetSplinePoints1Length() : GetSplinePoints2Length();
    if (n == 0) return;
    Math::Point3 last, previous;
    if (forward) GetSplinePoints1(n - 1, &last);
    else GetSplinePoints2(n - 1, &last);
    if (n >= 2) {
      if (forward) GetSplinePoints1(n - 2, &previous);
      else GetSplinePoints2(n - 2, &previous);
    }
    // With a single point there is no previous one to pass, and d serves as the fallback
    // direction.
    const Vector3 dir = CorrectNormal(&last, n >= 2 ? &previous : nullptr, d, sheet);
    const Point3 over = last + step * dir;
    if (forward) SetSplinePoints1(n, over);
    else SetSplinePoints2(n, over);
  };
  side(n, true);
  SetCurrentPlaneNormal(-n);
  // Starting one offset back keeps the start section from being recorded in both lists.
  SetPlaneOrigin(start - m_offset * n);
  side(-n, false);
  // If the back side found nothing, one point a step behind the first still carries the line past
  // the start.
  if (GetSplinePoints2Length() == 0 && GetSplinePoints1Length() > 0) {
    Math::Point3 first;
    GetSplinePoints1(0, &first);
    SetSplinePoints2(0, first - step * n);
  }
  const int bar = m_progressBarId;
  // The stored id is cleared before the bar closes, so that it never names a closed bar.
  SetProgressBarId(-1);
  PROGRESS_close(bar);
  ErrorRaiseIfAbort();
  DisplaySplinePoints();
}

}  // namespace ModlCurve
}  // namespace Vorn
