// Trajectory lines of the work sheet: geodesics, curvature lines, highlight
// lines and asymptotic lines traced face by face through the curve tracing,
// from the start location and then from each end of what was traced.

#include <cmath>
#include <vector>

#include "document/rm.h"
#include "docshape/gen_vxtpad_sheets.h"
#include "docshape/sweep_curves.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/owned.h"
#include "ode_tracing/optcrv_ode_solver.h"
#include "reckon/sheet_points.h"
#include "curves/surface_lines/surface_line_internal.h"
#include "curves/surface_lines/surface_line_utils.h"
#include "vorn/ModlCurve/SurfaceLineMarchingAsymptote.h"
#include "vorn/ModlCurve/SurfaceLineMarchingGeodesic.h"
#include "vorn/ModlCurve/SurfaceLineMarchingHighlight.h"
#include "vorn/ModlCurve/SurfaceLineMarchingHighlightU.h"
#include "vorn/ModlCurve/SurfaceLineMarchingHighlightV.h"
#include "vorn/ModlCurve/SurfaceLineMarchingMaxCurvature.h"
#include "vorn/ModlCurve/SurfaceLineMarchingMinCurvature.h"
#include "vorn/ModlCurve/SurfaceLineMarchingOptcrvBase.h"
#include "vxengine/vx.h"
#include "vxplus/kernvex_entities.h"

namespace Vorn {
namespace ModlCurve {

using namespace surface_line;

namespace {

constexpr const char* kTrajectorySource = "ModlCurve_SurfaceLineMarchingOptcrvBase";

// The common start of the trajectory classes: no boundary wire needed,
// no step, no rolling, hidden construction.
void InitTrajectory(SurfaceLineEngine* e, int algorithm_version, double distance_tolerance, double angle_tolerance,
                    int surface_count, int* surfaces, Math::Vector3* flow_direction, Math::Point3* evaluation_point,
                    int construction_method_option, double planar_radius_limit) {
  // The flag goes in before the common initialisation runs, so it already holds when that call
  // works through the inputs.
  OM_set_logical(e, SurfaceLineEngine::m_allowOuterLaminarEdgesBodyToBeNullAttId, true);
  e->InitializeCommonData(algorithm_version, distance_tolerance, angle_tolerance, surface_count, surfaces,
                          flow_direction, evaluation_point, construction_method_option, 0.0, 0.0, 3.0, true,
                          planar_radius_limit);
}

// An open end of the line traced so far. The point is in kernel units and the direction points
// away from the traced curve, so a trace started with it goes on outward instead of running back.
struct TrajectoryEnd {
  Point3 point;
  Vector3 direction;
};

}  // namespace

// InitCreate is a member of each class, so the shared call has to be stamped out once per class.
// The asymptote class is left out because its InitCreate takes a construct side as well.
#define SURFACE_LINE_TRAJECTORY_INIT(Class)                                                                        \
  void Class::InitCreate(int algorithm_version, double distance_tolerance, double angle_tolerance,                \
                         int surface_count, int* surfaces, Math::Vector3* flow_direction,                           \
                         Math::Point3* evaluation_point, int construction_method_option,                            \
                         double planar_radius_limit) {                                                              \
    InitTrajectory(this, algorithm_version, distance_tolerance, angle_tolerance, surface_count, surfaces,            \
                   flow_direction, evaluation_point, construction_method_option, planar_radius_limit);              \
  }
SURFACE_LINE_TRAJECTORY_INIT(SurfaceLineMarchingGeodesic)
SURFACE_LINE_TRAJECTORY_INIT(SurfaceLineMarchingHighlight)
SURFACE_LINE_TRAJECTORY_INIT(SurfaceLineMarchingHighlightU)
SURFACE_LINE_TRAJECTORY_INIT(SurfaceLineMarchingHighlightV)
SURFACE_LINE_TRAJECTORY_INIT(SurfaceLineMarchingMaxCurvature)
SURFACE_LINE_TRAJECTORY_INIT(SurfaceLineMarchingMinCurvature)
#undef SURFACE_LINE_TRAJECTORY_INIT

void SurfaceLineMarchingAsymptote::InitCreate(int algorithm_version, double distance_tolerance,
                                              double angle_tolerance, int surface_count, int* surfaces,
                                              Math::Vector3* flow_direction, Math::Point3* evaluation_point,
                                              int construction_method_option, double planar_radius_limit,
                                              int construct_side) {
  // The side goes through the setter, which clamps it, and is stored before the common start runs.
  SetConstructSide(construct_side);
  InitTrajectory(this, algorithm_version, distance_tolerance, angle_tolerance, surface_count, surfaces,
                 flow_direction, evaluation_point, construction_method_option, planar_radius_limit);
}

// The curvature type goes unchanged to the trajectory solver as the kind of line to trace, and the
// tracing loop also compares it with 1006 and 1007 to decide which failures it tolerates. A
// changed number therefore changes both the line and the error handling.
int SurfaceLineMarchingOptcrvBase::GetCurvatureType() const { return 1001; }
const char* SurfaceLineMarchingOptcrvBase::GetUpdateMessageString() const {
  return "Generating maximum radius marching locations";
}
int SurfaceLineMarchingGeodesic::GetCurvatureType() const { return 1000; }
const char* SurfaceLineMarchingGeodesic::GetUpdateMessageString() const { return "Generating geodesic marching line"; }
int SurfaceLineMarchingMinCurvature::GetCurvatureType() const { return 1001; }
const char* SurfaceLineMarchingMinCurvature::GetUpdateMessageString() const {
  return "Generating minimum radius marching locations";
}
int SurfaceLineMarchingMaxCurvature::GetCurvatureType() const { return 1002; }
const char* SurfaceLineMarchingMaxCurvature::GetUpdateMessageString() const {
  return "Generating maximum radius marching locations";
}
int SurfaceLineMarchingHighlight::GetCurvatureType() const { return 1003; }
const char* SurfaceLineMarchingHighlight::GetUpdateMessageString() const { return "Generating highlight marching line"; }
int SurfaceLineMarchingHighlightU::GetCurvatureType() const { return 1004; }
const char* SurfaceLineMarchingHighlightU::GetUpdateMessageString() const {
  return "Generating constant U highlight marching line";
}
int SurfaceLineMarchingHighlightV::GetCurvatureType() const { return 1005; }
const char* SurfaceLineMarchingHighlightV::GetUpdateMessageString() const {
  return "Generating constant V highlight marching line";
}
// The type follows the current asymptote index, so the index has to be set before a trace starts:
// index 0 gives 1006 and index 1 gives 1007.
int SurfaceLineMarchingAsymptote::GetCurvatureType() const { return m_asymptoteIndex == 0 ? 1006 : 1007; }
const char* SurfaceLineMarchingAsymptote::GetUpdateMessageString() const {
  return "Generating lower angle asymtotic marching line";
}

int SurfaceLineMarchingAsymptote::GetConstructSide() const { return m_constructSide; }
void SurfaceLineMarchingAsymptote::SetConstructSide(int side) {
  // Out of range sides are clamped rather than refused: -3 is stored as 0, and 7 as 2.
  OM_set_int(this, m_constructSideAttId, side <= 0 ? 0 : (side == 1 ? 1 : 2));
}
int SurfaceLineMarchingAsymptote::GetAsymptoteIndex() const { return m_asymptoteIndex; }
void SurfaceLineMarchingAsymptote::SetAsymptoteIndex(int index) {
  OM_set_int(this, m_asymptoteIndexAttId, index > 0 ? 1 : 0);
}

// A given flow direction is first stored as the start normal, and the answer is then read back
// from the start normal. The curvature direction that the trace passes in therefore does not steer
// a geodesic.
void SurfaceLineMarchingGeodesic::GetMarchingDirection(Math::Vector3& direction) {
  Math::Vector3 flow;
  if (GetFlowDirectionVector(&flow)) SetStartNormal(Direction(flow));
  GetStartNormal(&direction);
}

void SurfaceLineMarchingAsymptote::ImplementCreateSurfaceLine(std::vector<tag_t>& curves) {
  if (m_constructSide == 0) {
    SetAsymptoteIndex(0);
    if (m_pointType == 2) {
      CreateSurfaceLineInterface(curves);
      SetAsymptoteIndex(1);
    }
  } else {
    // Sides count from 1 and indices from 0, so side 1 selects index 0 and side 2 selects index 1.
    SetAsymptoteIndex(m_constructSide == 1 ? 0 : 1);
  }
}

void SurfaceLineMarchingOptcrvBase::CreateSurfaceLineInterface(std::vector<tag_t>& curves) {
  // The qualified name selects the tracing below. An ordinary virtual call would land in the
  // asymptote's override, which calls this method itself, and the two would recurse.
  SurfaceLineMarchingOptcrvBase::ImplementCreateSurfaceLine(curves);
}

void SurfaceLineMarchingOptcrvBase::ImplementCreateSurfaceLine(std::vector<tag_t>& curves) {
  const int sheet = static_cast<int>(m_surfaceLineSurfaceNoHoles);
  if (!sheet) return;
  tag_t pending = 0;
  // A traced curve not yet in the list goes whatever happens.
  const Owned<tag_t, SurfaceLineUtils::DeleteTqTag> leftover(&pending);
  Error::with_site(kTrajectorySource, __LINE__, [&] {
    std::vector<int> faces;
    {
      int n = 0;
      PoolArray<int> all;
      VX_BODY_ask_faces(sheet, &n, all.out());
      for (int i = 0; i < n; ++i)
        if (VXPlus::EntityIsAlive(all[i])) faces.push_back(all[i]);
    }
    // The count is taken now because the face lookup removes each face it returns from the vector.
    // It sizes the progress bar and both loop limits.
    const int total = static_cast<int>(faces.size());
    Math::Point3 startModel;
    GetStartPoint(&startModel);
    Point3 p = ToKernel(startModel);
    // A bar still open from an earlier run is closed before its id is overwritten; -1 means that
    // none is open.
    if (m_progressBarId != -1) PROGRESS_close(m_progressBarId);
    SetProgressBarId(PROGRESS_open(GetUpdateMessageString(), total));
    TrajectoryEnd ends[2] = {{p, Vector3()}, {p, Vector3()}};
    // The index of the end being extended: -1 for none, 0 or 1 for an entry of ends. Work goes
    // from end 0 to end 1 and then back to -1, which stops the loop.
    int current = -1;
    // The tracing works in part units.
    const double bound = std::fabs(m_planarRadiusLimit) > m_distanceTolerance
                             ? 1.0 / m_planarRadiusLimit
                             : EVM_ask_flatness_tol_from_kv_entity(sheet, m_angleTolerance, 'u');
    const double tols[3] = {m_distanceTolerance, m_angleTolerance, bound};
    const double step = 40.0 * m_distanceTolerance;
    const int type = GetCurvatureType();
    // The face lookup measures in kernel units, unlike the tracer, so it needs its own converted
    // tolerance.
    const double lookup = LengthToKernel(m_distanceTolerance);
    bool first = true;
    int traced = 0, passes = 0;
    Vector3 direction;
    do {
      ++passes;
      // The lookup clears the flag when it finds a face, so its value has to be copied before the
      // call.
      const bool wasFirst = first;
      Math::Point3 at = p, q;
      const int face = SurfaceLineUtils::GetFaceThatIsNormalAtLocation(&at, faces, &first, lookup, &q);
      if (!face) {
        // Without a face for the start location there is nothing to extend. The break still
        // reaches the code that closes the progress bar.
        if (wasFirst) break;
        if (current >= 0) current = current == 0 ? 1 : -1;
      } else {
        VX_VECTOR_s n{}, d1{}, d2{};
        double k1 = 0, k2 = 0;
        GetSurfaceCurvatureData(q, &n, &d1, &d2, &k1, &k2);
        if (wasFirst) {
          // The line starts along the principal direction with the larger signed curvature, and a
          // tie takes the second. With k1 = -0.02 and k2 = 0.005 that is d2, although k1 is larger
          // in size. GetMarchingDirection may then replace it.
          Math::Vector3 d = k1 > k2 ? VectorOf(d1) : VectorOf(d2);
          GetMarchingDirection(d);
          direction = d;
        } else if (current >= 0) {
          direction = ends[current].direction;
        }
        const Point3 qm = ToModel(q);
        const double* start = xyz(qm);
        const double highlight[3] = {-n.x, -n.y, -n.z};
        const double initial[3] = {direction.x, direction.y, direction.z};
        const double values[2] = {0.0, 0.0};
        const int status = OPTCRV_ode_trajectory_on_surface_2(tols, type, static_cast<tag_t>(face), highlight, step,
                                                              3, start, initial, values, &pending);
        // A surface has no asymptotic direction where both principal curvatures have the same
        // sign, so a failed asymptote need not be an error. Type 1006 may fail at any time, but
        // 1007 only when the list already holds a curve. Any other failure is raised, with status
        // 1 reported as 674437.
        if (status != 0 && type != 1006 && !(type == 1007 && !curves.empty()))
          DoErrorRaiseWithDiagnostic(status == 1 ? 674437 : status);
        if (!pending) {
          current = current == -1 ? 0 : (current == 0 ? 1 : -1);
        } else {
          double a[3], ta[3], b[3], tb[3];
          SWEEP_ask_wb_endpoints(pending, a, ta, b, tb);
          const Point3 A = ToKernel(PointOf(a)), B = ToKernel(PointOf(b));
          if (traced == 0) {
            // The tangent at A is reversed so that both directions lead outward. For a curve from
            // x = 0 to x = 10 with tangents along +x, end 0 goes on along -x and end 1 along +x.
            ends[0] = {A, -VectorOf(ta)};
            ends[1] = {B, VectorOf(tb)};
            current = 0;
          } else if (current >= 0) {
            const Point3 at0 = ends[current].point;
            // The endpoint nearer the old end is the joint, so the other one becomes the new end.
            // With the old end at x = 10, A at 10 and B at 18, the line goes on from B. Had the
            // solver returned the curve the other way round, A would be taken with its tangent
            // reversed.
            ends[current] =
                distance(at0, A) <= distance(at0, B) ? TrajectoryEnd{B, VectorOf(tb)} : TrajectoryEnd{A, -VectorOf(ta)};
          }
          // The curve is woken and taken off the deletion log before it is handed over, so that it
          // stays in the part.
          if (RM_ask_sleep_state(pending)) RM_set_sleep_state(pending, false);
          if (RM_ask_condemned_state(pending)) RM_uncondemn_entity(pending);
          curves.push_back(pending);
          // The list now holds the curve. Without the reset the guard above would delete it on
          // leaving, and the next pass could mistake it for a new result.
          pending = 0;
          ++traced;
        }
      }
      if (current >= 0) {
        p = ends[current].point;
        direction = ends[current].direction;
      }
      PROGRESS_update(m_progressBarId, traced);
      ErrorRaiseIfAbort();
    } while (current >= 0 && traced < total && passes < 3 * total);
    const int bar = m_progressBarId;
    // The id is dropped before the bar is closed, so the object never keeps the id of a closed
    // bar.
    SetProgressBarId(-1);
    PROGRESS_close(bar);
    ErrorRaiseIfAbort();
  });
}

}  // namespace ModlCurve
}  // namespace Vorn
