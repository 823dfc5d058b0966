// Pressure lines: a fan of isoclines of the work sheet for directions
// perpendicular to the flow direction, turned about it in equal steps.

#include "vorn/ModlCurve/SurfaceLinePressureLines.h"

#include <cmath>
#include <vector>

#include "docshape/gen_vxtpad_sheets.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "reckon/entity.h"
#include "curves/surface_lines/surface_line_internal.h"
#include "curves/surface_lines/surface_line_utils.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"
#include "vxplus/kernvex_entities.h"

namespace Vorn {
namespace ModlCurve {

using namespace surface_line;

namespace KernvexEdge {

// Curves of kernel edges (part units): 0 with every curve made, or 1 with
// none kept.
int CreateCurves(int count, const int* edges, const double* tolerances, std::vector<tag_t>& curves) {
  // New curves gather here first, so the caller's list is untouched if a later edge fails.
  std::vector<tag_t> made;
  for (int i = 0; i < count; ++i) {
    tag_t curve = 0;
    if (kfp_kv_edge(edges[i], tolerances, &curve) != 0 || !curve) {
      SurfaceLineUtils::DeleteTqTagList(made);
      return 1;
    }
    made.push_back(curve);
  }
  // Appends, so whatever the caller already had in the list stays. With no edges nothing is added
  // and the answer is still 0.
  for (tag_t c : made) curves.push_back(c);
  return 0;
}

}  // namespace KernvexEdge

namespace {

constexpr const char* kPressureSource = "ModlCurve_SurfaceLinePressureLines";

bool PressureHasFaces(int body) {
  if (!VXPlus::EntityIsAlive(body)) return false;
  int n = 0;
  PoolArray<int> faces;
  VX_BODY_ask_faces(body, &n, faces.out());
  return n > 0;
}

}  // namespace

void SurfaceLinePressureLines::InitCreate(int algorithm_version, double distance_tolerance, double angle_tolerance,
                                          int surface_count, int* surfaces, Math::Vector3* flow_direction,
                                          Math::Point3* evaluation_point, int construction_method_option,
                                          double angle, double planar_radius_limit) {
  // Offset and angle divisions are fixed at 1.0 and the construction process is not hidden; the
  // fan is steered by the angle alone.
  InitializeCommonData(algorithm_version, distance_tolerance, angle_tolerance, surface_count, surfaces,
                       flow_direction, evaluation_point, construction_method_option, 1.0, angle, 1.0, false,
                       planar_radius_limit);
}

// Besides answering the flow direction, this stores it as the start normal.
void SurfaceLinePressureLines::GetProperFlowDirection(Math::Vector3& direction) {
  GetFlowDirection(&direction);
  SetStartNormal(direction);
}

// Moves the nonzero tags and empties the source. The count tells the fan whether a turn still
// found anything: {5, 0, 7} moves two tags and returns 2.
int SurfaceLinePressureLines::KeepInputCurves(std::vector<tag_t>& from, std::vector<tag_t>& to) {
  int moved = 0;
  for (tag_t c : from)
    if (c) {
      to.push_back(c);
      ++moved;
    }
  from.clear();
  return moved;
}

void SurfaceLinePressureLines::CreateIsoclineCurves(int body, const Math::Vector3* direction, double angle,
                                                    double tolerance, double* const tolerances,
                                                    std::vector<tag_t>& curves) {
  curves.clear();
  if (!VXPlus::EntityIsAlive(body)) return;
  // A failure that ends here leaves curves empty, which the caller reads like a direction without
  // isoclines: that side of the fan stops.
  Error::report_and_continue(kPressureSource, __LINE__, [&] {
    int n = 0, ne = 0;
    PoolArray<int> faces, edges;
    VX_BODY_ask_faces(body, &n, faces.out());
    VX_FACE_imprint_cus_isoclin_o_s options = VX_FACE_imprint_cus_isoclin_o_m;
    const VX_VECTOR_s d = KernelVector(*direction);
    // The imprint adds edges to the body itself, so the caller passes a scratch copy and renews it
    // between turns.
    VX_FACE_imprint_cus_isoclin(n, faces.get(), &d, angle, tolerance, &options, &ne, edges.out());
    if (ne > 0) {
      std::vector<tag_t> made;
      if (KernvexEdge::CreateCurves(ne, edges.get(), tolerances, made) == 0)
        for (tag_t c : made)
          if (c) curves.push_back(c);
    }
  });
}

// A flow direction that is zero or along the surface normal at the start
// has no perpendicular fan: that is a clear error, not an empty result.
void SurfaceLinePressureLines::ImplementCreateSurfaceLine(std::vector<tag_t>& curves) {
  curves.clear();
  const int sheet = static_cast<int>(m_surfaceLineSurfaceNoHoles);
  if (!VXPlus::EntityIsAlive(sheet)) return;
  // The working copy goes whatever happens; the isoclines of a turn leave
  // the working list for the curves before anything can fail again.
  ScratchEntity copy(VXPlus::CopyKernvexEntity(sheet));
  std::vector<tag_t> working;
  if (!PressureHasFaces(copy.get())) return;
  Math::Point3 startModel;
  GetStartPoint(&startModel);
  const Point3 p = ToKernel(startModel);
  Math::Vector3 flowDirection;
  GetProperFlowDirection(flowDirection);
  const Vector3 f = Direction(flowDirection);
  double t = m_distanceTolerance;
  // A distance tolerance of practically zero is replaced by a default, as is the angle tolerance
  // below.
  if (std::fabs(t) <= 1e-10) t = 2.54e-4 * pxsfac[1];
  const double angleTolerance = std::fabs(m_angleTolerance) <= 1e-10 ? 0.1 : m_angleTolerance;
  double tolerances[2] = {t, angleTolerance};
  const double e = m_angle;
  // An angle step not above the angle tolerance gives no fan, and with a positive tolerance this
  // also keeps zero out of the division below.
  if (e < angleTolerance + 1e-10) return;
  // Number of steps in half a turn, rounded up: 30 degrees gives 6, 50 degrees gives 4 (3.6
  // rounded up).
  const int count = static_cast<int>(std::ceil(180.0 / e));
  VX_VECTOR_s n{}, d1{}, d2{};
  double k1 = 0, k2 = 0;
  GetSurfaceCurvatureData(p, &n, &d1, &d2, &k1, &k2);
  // Perpendicular to both the flow and the surface normal at the start, so it lies in the tangent
  // plane. Its length is tested before it is normalised, because a vanishing cross product has no
  // direction.
  const Vector3 across = cross(f, Direction(VectorOf(n)));
  if (length(f) < 1e-10 || length(across) < 1e-10)
    ERROR_raise(kPressureSource, __LINE__, 670156, "%s",
                "The flow direction is zero or along the surface normal at the start.");
  if (m_progressBarId != -1) PROGRESS_close(m_progressBarId);
  SetProgressBarId(PROGRESS_open("Generating pressure lines", count));
  const Vector3 a0 = Direction(across);
  // The imprint takes the tolerance in kernel units, while the curve creation gets the unconverted
  // t in tolerances.
  const double tk = LengthToKernel(t);
  auto isoclines = [&](const Vector3& a) {
    CreateIsoclineCurves(copy.get(), &a, 0.0, tk, tolerances, working);
    return KeepInputCurves(working, curves);
  };
  auto fresh = [&] {
    // The old copy is released before the next is made, so two never exist at once. Without a
    // renewal the edges of one turn would still be on the body for the next.
    copy.reset();
    copy.reset(VXPlus::CopyKernvexEntity(sheet));
  };
  const int first = isoclines(a0);
  fresh();
  int i = 1;
  int previous = first;
  Vector3 a = a0;
  // The first side turns one way until half the count is used or a turn finds nothing. With 6
  // steps of 30 degrees, i = 1 and 2 give +30 and +60.
  for (; i < count / 2 && previous > 0 && VXPlus::EntityIsAlive(copy.get()); ++i) {
    // Each turn rotates the previous direction, so the angle adds up; normalising again keeps
    // rounding from changing its length.
    a = Direction(Rotate(a, f, e * kDegree));
    previous = isoclines(a);
    if (previous > 0) fresh();
    PROGRESS_update(m_progressBarId, i);
    ErrorRaiseIfAbort();
  }
  a = a0;
  fresh();
  // The first side may have ended on a count of zero, which would keep this side from starting.
  // The count of the unturned direction decides instead.
  previous = first;
  // The counter carries on from the first side, so both sides share the one count shown in the
  // progress bar.
  while (++i < count && previous > 0 && VXPlus::EntityIsAlive(copy.get())) {
    a = Direction(Rotate(a, f, -e * kDegree));
    previous = isoclines(a);
    if (previous > 0) fresh();
    PROGRESS_update(m_progressBarId, i);
    ErrorRaiseIfAbort();
  }
  const int bar = m_progressBarId;
  SetProgressBarId(-1);
  PROGRESS_close(bar);
  ErrorRaiseIfAbort();
}

}  // namespace ModlCurve
}  // namespace Vorn
