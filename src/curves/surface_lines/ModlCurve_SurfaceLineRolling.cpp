// Chord planes across the work sheet: the cut of a plane, its chord on the
// outer boundary, the deepest point of the section, the rolling search for
// the deepest plane and the curvature helpers that steer the marching.

#include "vorn/ModlCurve/SurfaceLineEngine.h"

#include <vector>

#include "docshape/gen_vxtpad_sheets.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "reckon/sheet_points.h"
#include "curves/surface_lines/surface_line_internal.h"
#include "curves/surface_lines/surface_line_utils.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"
#include "vxplus/kernvex_entities.h"

namespace Vorn {
namespace ModlCurve {

using namespace surface_line;

namespace {

constexpr const char* kRollingSource = "ModlCurve_SurfaceLineEngine";
// No face or surface of the work sheet under a point.
constexpr int kNoSurfaceUnderPoint = 670156;

// Runs a step of the chord search: a failure it raises that ends by the house
// rule is raised again with the text of the step, a kernel failure with its
// kernel number.
template <class Body>
void RunStep(int line, const char* text, Body&& body) {
  // The line is that of the calling step, so a raised error points there and not into this helper.
  const int code = Error::firewall(kRollingSource, line, [&] { return Error::KernelCode(body); },
                                   Error::CatchPolicy{Error::passes_house, Error::reports_none});
  if (code != 0) ERROR_raise(kRollingSource, line, code, "%s", text);
}

// Curve and interval of an edge: its own curve, else its first fin's.
bool RollingEdgeCurve(int edge, int* curve, VX_INTERVAL_s* interval) {
  int cls = 0;
  VX_VECTOR_s ends[2];
  logical sense = true;
  *curve = 0;
  if (VX_EDGE_ask_geometry(edge, true, curve, &cls, ends, interval, &sense) != 0) return false;
  // An edge without a curve answers false too, and FindExtremes passes over it.
  return *curve != 0;
}

}  // namespace

// Cuts the sheet with the current plane and leaves the outcome in members: the flags, the chord
// vertices and the intersection point. The plane origin is read in model units, while chord and
// point are stored in kernel units. The flags are cleared first so that an early return or a
// failure cannot leave those of the previous plane.
void SurfaceLineEngine::CreateIntersectionPoint() {
  OM_set_logical(this, m_planeOriginProjectsAttId, false);
  OM_set_logical(this, m_planeIntersectionsAttId, false);
  OM_set_logical(this, m_pointPlanarAttId, false);
  const int sheet = static_cast<int>(m_surfaceLineSurfaceNoHoles);
  // The plane and the copy go whatever happens, a passed-on failure too.
  ScratchEntity held(VXPlus::CopyKernvexEntity(sheet));
  const int copy = held.get();
  if (!copy) return;
  int n = 0;
  PoolArray<int> edges;
  ScratchEntity plane;
  Error::report_and_continue(kRollingSource, __LINE__, [&] {
    const Point3 origin = ToKernel(PointOf(m_planeOrigin));
    const Vector3 normal = Direction(VectorOf(m_currentPlaneNormal));
    VX_VECTOR_s axis = KernelVector(normal), ref{};
    // The plane needs a reference axis at right angles to its normal; which one does not matter
    // here.
    VX_VECTOR_perpendicular(&axis, nullptr, &ref);
    VX_PLANE_sf_s sf{VX_AXIS2_sf_s{KernelVector(origin), axis, ref}};
    VX_PLANE_create(&sf, plane.out());
    VX_BODY_imprint_plane(copy, plane.get(), LengthToKernel(m_distanceTolerance), &n, edges.out());
    if (n > 0) {
      // Set before the chord is searched. If the chord then fails, the plane still counts as
      // cutting the sheet, and planar marching steps on instead of ending the side.
      OM_set_logical(this, m_planeIntersectionsAttId, true);
      VX_VECTOR_s chord[2];
      FindChord(plane.get(), chord);
      SetStartChordVertex(PointOf(chord[0]));
      SetEndChordVertex(PointOf(chord[1]));
      DisplayChord();
      VX_VECTOR_s across{}, along{}, planeNormal{};
      // Has to run before the start vertex is read again below, because it may swap the two chord
      // vertices.
      const bool flat = FindExtremes(n, edges.get(), &across, &along, &planeNormal);
      const double direction[3] = {across.x, across.y, across.z};
      double projected[3];
      if (GEN_VXTPAD_project_pt_to_sheet(xyz(origin), sheet, direction, m_distanceTolerance, projected)) {
        OM_set_logical(this, m_planeOriginProjectsAttId, true);
        Math::Point3 extreme;
        const bool found =
            !flat && FindExtreme(n, edges.get(), across, along, planeNormal, LengthToKernel(m_distanceTolerance), &extreme);
        Point3 point = extreme;
        // Without a usable extreme the point is the foot of the plane origin on the chord. With
        // start (0,0,0), along (1,0,0) and origin (3,2,0) it is (3,0,0).
        if (flat || !found) {
          const Point3 start = PointOf(m_startChordVertex);
          const Vector3 a = VectorOf(along);
          point = start + dot(origin - start, a) * a;
        }
        // On a planar spot the extreme is not meaningful, so the projected origin takes its place
        // and the flag tells the rolling search to stop.
        if (!flat && !m_ignorePlanarCheck && IsSurfacePlanarAtPoint(point)) {
          point = PointOf(projected);
          OM_set_logical(this, m_pointPlanarAttId, true);
        }
        SetCurrentIntersectionPoint(point);
      }
    }
  });
}

// Finds where the plane meets the outer boundary curves and keeps two far ends of those hits,
// widening the pair as more arrive. Fewer than two distinct hits raise an error.
void SurfaceLineEngine::FindChord(int plane, VX_VECTOR_s chord[2]) const {
  PoolArray<int> curves;
  RunStep(__LINE__, "Cannot create chord.", [&] {
    const int nc = GetAllOuterLaminarCurves(curves.out());
    const double tol = LengthToKernel(m_distanceTolerance);
    bool haveStart = false, haveEnd = false;
    Point3 start, end;
    for (int c = 0; c < nc; ++c) {
      VX_range_o_s options = VX_range_o_m;
      options.o_t_version = 2;
      options.have_tolerance = false;
      options.end = VX_range_end_c;
      int n = 0;
      PoolArray<VX_range_r_s> ranges;
      VX_GEOM_range_local(curves[c], plane, &options, &n, ranges.out());
      for (int i = 0; i < n; ++i) {
        // The curve comes near the plane but does not reach it within the tolerance.
        if (ranges[i].distance > tol) continue;
        const Point3 p = PointOf(ranges[i].end[0].vector);
        if (!haveStart) {
          start = p;
          haveStart = true;
        } else if (!haveEnd) {
          // Neighbouring curves meet in a corner and report the same point twice; a hit that close
          // to the start is no second end.
          if (distance(p, start) > tol) {
            end = p;
            haveEnd = true;
          }
        } else if (distance(p, start) > tol && distance(p, end) > tol && dot(p - start, p - end) > 1e-10) {
          // Reached when the hit lies beyond the present ends, where both differences point the
          // same way. With start 0 and end 10, a hit at 4 gives 4 * -6 and is dropped, 12 gives 12
          // * 2 and becomes the end, and -3 gives -3 * -13 and becomes the start.
          if (dot(end - start, p - start) >= 0) end = p;
          else start = p;
        }
      }
    }
    if (!haveEnd)
      ERROR_raise(kRollingSource, __LINE__, 3190121, "Intersection does not produce a chord across the wire body.");
    chord[0] = KernelVector(start);
    chord[1] = KernelVector(end);
  });
}

// Measures how far the section bulges from its chord and on which side, from a few samples per
// edge. It answers true for a flat section, and the axes it hands out give FindExtreme its search
// direction.
bool SurfaceLineEngine::FindExtremes(int edgeCount, int* edges, VX_VECTOR_s* across, VX_VECTOR_s* along,
                                     VX_VECTOR_s* planeNormal) {
  const Point3 start = PointOf(m_startChordVertex), end = PointOf(m_endChordVertex);
  const Vector3 normal = VectorOf(m_currentPlaneNormal);
  Vector3 a = Direction(end - start);
  // Lies in the cutting plane at right angles to the chord, so a dot product with it is a signed
  // depth.
  Vector3 c = Direction(cross(a, normal));
  double largest = 0.0;
  RunStep(__LINE__, "Cannot find extremes.", [&] {
    for (int i = 0; i < edgeCount; ++i) {
      if (!edges[i]) continue;
      // Guards each edge by itself, so a failure ending here costs the samples of that edge and
      // not the whole section.
      Error::report_and_continue(kRollingSource, __LINE__, [&] {
        int curve = 0;
        VX_INTERVAL_s interval{};
        if (RollingEdgeCurve(edges[i], &curve, &interval)) {
          // The edge ends are left out. For an interval from 2 to 6 the samples lie at 3, 4 and 5.
          for (double f : {0.25, 0.5, 0.75}) {
            VX_VECTOR_s p{};
            VX_CURVE_eval(curve, interval.low + f * (interval.high - interval.low), 0, &p);
            const double d = dot(PointOf(p) - start, c);
            if (std::fabs(d) > std::fabs(largest)) largest = d;
          }
        }
      });
      ErrorRaiseIfAbort();
    }
  });
  bool flat = false;
  if (std::fabs(largest) <= 1e-10) {
    flat = true;
  } else {
    if (largest < 0) {
      // The deepest side becomes the positive side of across.
      SetStartChordVertex(end);
      // Vertices and both axes flip together, so along still runs from start to end and across is
      // still its cross product with the normal. A largest value of -3 reads as +3 afterwards.
      SetEndChordVertex(start);
      a = -a;
      c = -c;
    }
    // A bulge within the distance tolerance also counts as flat, whether or not the chord was
    // turned.
    flat = std::fabs(largest) <= LengthToKernel(m_distanceTolerance);
  }
  *along = KernelVector(a);
  *across = KernelVector(c);
  *planeNormal = KernelVector(normal);
  return flat;
}

// Asks the kernel for the extreme of each edge and keeps the deepest one. It relies on across
// pointing to the deep side, as FindExtremes leaves it. A false answer sends the caller to the
// point on the chord, even if result was written.
bool SurfaceLineEngine::FindExtreme(int edgeCount, int* edges, VX_VECTOR_s& across, VX_VECTOR_s& along,
                                    VX_VECTOR_s& planeNormal, double tolerance, Math::Point3* result) const {
  const Point3 start = PointOf(m_startChordVertex);
  bool any = false, found = false;
  double kept = 0.0;
  RunStep(__LINE__, "Cannot find extreme on edges.", [&] {
    for (int i = 0; i < edgeCount; ++i) {
      if (!edges[i]) continue;
      VX_VECTOR_s p{};
      VX_EDGE_find_extreme(edges[i], &across, &along, &planeNormal, &p);
      const double d = dot(PointOf(p) - start, VectorOf(across));
      // The first edge is taken whatever its depth, and a tie keeps the earlier edge. Depths of
      // 0.2, 0.7 and 0.5 keep 0.7.
      if (!any || d > kept) {
        kept = d;
        *result = PointOf(p);
        any = true;
      }
      found = std::fabs(kept) > tolerance;
      ErrorRaiseIfAbort();
    }
  });
  return found;
}

bool SurfaceLineEngine::IsSurfacePlanarAtPoint(const Math::Point3& point) const {
  const double limit = LengthToKernel(m_planarRadiusLimit);
  // A radius limit of about zero switches the test off: no point counts as planar.
  if (std::fabs(limit) <= m_distanceTolerance) return false;
  // Planar unless the curvature says otherwise; also when a failure ends here.
  bool planar = true;
  Error::report_and_continue(kRollingSource, __LINE__, [&] {
    // The point arrives in kernel units, but the face search takes model units.
    const Point3 model = ToModel(point);
    int face = 0, surf = 0;
    if (GEN_VXTPAD_find_closest_face(static_cast<int>(m_surfaceLineSurfaceNoHoles), xyz(model), &face) != 0 || !face)
      return;
    VX_FACE_ask_surf(face, &surf);
    if (!surf) return;
    VX_VECTOR_s n{}, d1{}, d2{};
    double k1 = 0, k2 = 0;
    if (GetSurfaceCurvatureData(point, &n, &d1, &d2, &k1, &k2) != 0) return;
    // The plane normal flattened into the tangent plane, so that it can be compared with the
    // principal directions.
    const Vector3 d = Direction(InPlane(VectorOf(m_currentPlaneNormal), Direction(VectorOf(n))));
    // With equal curvatures no direction stands out, and the point stays planar.
    if (std::fabs(k1 - k2) <= 1e-10) return;
    const Vector3 lesser = k1 < k2 ? VectorOf(d1) : VectorOf(d2);
    const double kmax = std::fmax(k1, k2);
    // Not planar needs two things: the plane normal roughly follows the direction of lesser
    // curvature, so the section runs along the stronger bend, and that bend has a radius within
    // the limit. A limit of 50 asks for a curvature of at least 0.02. An alignment of 0.9 passes,
    // 0.4 does not.
    planar = !(std::fabs(std::fabs(dot(lesser, d)) - 1.0) <= 0.5235987755982985 && kmax >= 1.0 / limit);
  });
  return planar;
}

// Cuts with the current plane, then rolls it about the surface normal at the point found, in steps
// to both sides, and keeps the deepest section that passes the curvature test. Range and step are
// in degrees, and the step must be positive for the loop to advance.
void SurfaceLineEngine::CreateIntersectionPointByRotation(double range, double step) {
  OM_set_logical(this, m_planeOriginProjectsAttId, false);
  OM_set_logical(this, m_planeIntersectionsAttId, false);
  OM_set_logical(this, m_pointPlanarAttId, false);
  const Vector3 initial = VectorOf(m_currentPlaneNormal);
  CreateIntersectionPoint();
  // Without a usable first point there is nothing to roll about; flags and plane normal stay as
  // the first cut left them.
  if (!m_planeOriginProjects || !m_planeIntersections || m_pointPlanar) return;
  double bestDepth = GetCurrentIntersectionHeight();
  UpdateMaximumChordDepth(bestDepth);
  const Point3 firstPoint = PointOf(m_currentIntersectionPoint);
  Point3 bestPoint = firstPoint;
  double normal[3] = {0, 0, 0};
  GEN_VXTPAD_get_sheet_normal(static_cast<int>(m_surfaceLineSurfaceNoHoles), xyz(firstPoint), normal);
  const Vector3 axis = Direction(VectorOf(normal));
  // With its normal in the tangent plane, the rolled plane contains the axis at each angle.
  const Vector3 base = Direction(InPlane(initial, axis));
  SetCurrentPlaneNormal(base);
  Vector3 bestNormal = base;
  // Half a step in radians, compared with one minus the cosine of the misalignment: a step of 5
  // degrees gives about 0.0436.
  const double tolerance = step * kDegree * 0.5 + 1e-10;
  bool ended = false;
  for (double sign : {1.0, -1.0}) {
    if (ended) break;
    // The second side starts again from the unrolled plane, not from where the first side ended.
    Vector3 current = base;
    // The small addition keeps rounding from losing the last angle: range 20 and step 5 try 5, 10,
    // 15 and 20.
    for (double t = step; t < range + 1e-10 && !m_pointPlanar; t += step) {
      current = Direction(Rotate(current, axis, sign * step * kDegree));
      SetCurrentPlaneNormal(current);
      CreateIntersectionPoint();
      // A plane that misses does not end the side; the next angle may hit again.
      if (!m_planeOriginProjects || !m_planeIntersections) continue;
      // Meeting a planar spot gives up the whole search and returns to the first point and the
      // normal the method was entered with.
      if (m_pointPlanar) {
        bestNormal = initial;
        bestPoint = firstPoint;
        ended = true;
        break;
      }
      const double depth = GetCurrentIntersectionHeight();
      if (!IsLocationInCurvatureTolerance(tolerance) || !(depth > bestDepth)) continue;
      // A clear gain in depth wins outright. A gain within the tolerance needs a shorter chord,
      // unless none is recorded yet: with a tolerance of 0.01, depth 1.005 beats 1.000 only in
      // that way.
      const bool wins = depth - bestDepth > m_distanceTolerance || m_chordLength < 1e-10 ||
                        GetCurrentChordLength() < m_chordLength;
      if (!wins) continue;
      SetChordLength(GetCurrentChordLength());
      UpdateMaximumChordDepth(depth);
      bestNormal = current;
      bestPoint = PointOf(m_currentIntersectionPoint);
      bestDepth = depth;
    }
  }
  // The last plane tried may have missed or been worse than the best, and each try overwrites
  // these members. The outcome is therefore written back in full.
  OM_set_logical(this, m_planeOriginProjectsAttId, true);
  OM_set_logical(this, m_planeIntersectionsAttId, true);
  SetCurrentIntersectionPoint(bestPoint);
  SetCurrentPlaneNormal(bestNormal);
}

// Depth of the current point below its chord, measured within the cutting plane. Taking the
// magnitude makes it independent of the order of the vertices and the sign of the normal.
double SurfaceLineEngine::GetCurrentIntersectionHeight() const {
  const Point3 start = PointOf(m_startChordVertex);
  const Vector3 along = Direction(PointOf(m_endChordVertex) - start);
  const Vector3 w = Direction(cross(VectorOf(m_currentPlaneNormal), along));
  return std::fabs(dot(PointOf(m_currentIntersectionPoint) - start, w));
}

double SurfaceLineEngine::GetCurrentChordLength() const { return distance(m_endChordVertex, m_startChordVertex); }

// Without a face or surface under the point the outputs stay cleared and
// the code says so.
int SurfaceLineEngine::GetSurfaceCurvatureData(const Math::Point3& point, VX_VECTOR_s* normal,
                                               VX_VECTOR_s* direction1, VX_VECTOR_s* direction2, double* curvature1,
                                               double* curvature2) const {
  *normal = *direction1 = *direction2 = VX_VECTOR_s{0, 0, 0};
  *curvature1 = *curvature2 = 0.0;
  // Kept apart from the failure code: a missing face is an answer for the caller, not an error to
  // report.
  int missing = 0;
  // A kernel failure is reported as its kernel number and answered so.
  const int failed = Error::report_and_continue(kRollingSource, __LINE__, [&] {
    return Error::KernelCode([&] {
    const int sheet = static_cast<int>(m_surfaceLineSurfaceNoHoles);
    const Point3 model = ToModel(point);
    const double* at = xyz(model);
    int face = 0, surf = 0;
    if (GEN_VXTPAD_find_closest_face(sheet, at, &face) != 0 || !face) {
      missing = kNoSurfaceUnderPoint;
      return;
    }
    VX_FACE_ask_surf(face, &surf);
    if (!surf) {
      missing = kNoSurfaceUnderPoint;
      return;
    }
    const double tols[2] = {m_distanceTolerance, 15.0};
    double attracted[3];
    int flag = 0;
    // Pulls the point onto the sheet first, so that the surface parameters belong to a point on it
    // even if the input lies slightly off.
    EVM_attract_point_on_sheet(at, sheet, tols, attracted, &flag);
    const VX_VECTOR_s k = KernelVector(ToKernel(PointOf(attracted)));
    VX_UV_s uv{};
    VX_SURF_parameterise_vector(surf, &k, &uv);
    // Signs are dropped right after this, so callers compare the strength of the bend, not its
    // side: -0.2 and 0.1 come out as 0.2 and 0.1.
    VX_SURF_eval_curvature(surf, uv, normal, direction1, direction2, curvature1, curvature2);
    *curvature1 = std::fabs(*curvature1);
    *curvature2 = std::fabs(*curvature2);
    });
  });
  if (failed == 0) return missing;
  *normal = *direction1 = *direction2 = VX_VECTOR_s{0, 0, 0};
  *curvature1 = *curvature2 = 0.0;
  // A failure may come after some outputs were written, hence the second clearing above.
  return failed;
}

// Tests whether the plane normal follows the direction of lesser curvature, which means the
// section runs along the greater one. Missing curvature data answers false.
bool SurfaceLineEngine::IsLocationInCurvatureTolerance(double tolerance) const {
  VX_VECTOR_s n{}, d1{}, d2{};
  double k1 = 0, k2 = 0;
  bool found = false;
  if (Error::report_and_continue(kRollingSource, __LINE__, [&] {
        found = GetSurfaceCurvatureData(PointOf(m_currentIntersectionPoint), &n, &d1, &d2, &k1, &k2) == 0;
      }) != 0 ||
      !found)
    return false;
  const Vector3 c = VectorOf(m_currentPlaneNormal);
  // A tolerance of 0.0436 accepts an absolute dot product from about 0.956 up; the sign of either
  // vector is ignored.
  if (k1 > k2 + 1e-10) return std::fabs(std::fabs(dot(c, VectorOf(d2))) - 1.0) <= tolerance;
  if (k2 > k1 + 1e-10) return std::fabs(std::fabs(dot(c, VectorOf(d1))) - 1.0) <= tolerance;
  // Equal curvatures prefer no direction, so any plane will do.
  return true;
}

// Snaps a vector to the direction of lesser curvature if it is already close to it. It comes back
// unchanged when curvature data is missing, the curvatures are equal or the two are too far apart.
Math::Vector3 SurfaceLineEngine::AdjustVectorToCurvature(const Math::Point3& point, const Math::Vector3& vector,
                                                         double tolerance) const {
  VX_VECTOR_s n{}, d1{}, d2{};
  double k1 = 0, k2 = 0;
  bool found = false;
  if (Error::report_and_continue(kRollingSource, __LINE__,
                                 [&] { found = GetSurfaceCurvatureData(point, &n, &d1, &d2, &k1, &k2) == 0; }) != 0 ||
      !found)
    return vector;
  const Vector3 p = Direction(InPlane(vector, Direction(VectorOf(n))));
  Vector3 candidate;
  if (k1 > k2 + 1e-10) candidate = VectorOf(d2);
  else if (k2 > k1 + 1e-10) candidate = VectorOf(d1);
  else return vector;
  if (std::fabs(std::fabs(dot(candidate, p)) - 1.0) > tolerance) return vector;
  // A principal direction has no natural sense, so it is turned to the side of the given vector;
  // otherwise a march could reverse.
  return dot(candidate, p) < 0 ? -candidate : candidate;
}

// A null point or no sheet gives the fallback. The previous point may be null, as planar marching
// does after a single hit.
Math::Vector3 SurfaceLineEngine::CorrectNormal(Math::Point3* point, Math::Point3* previous,
                                               const Math::Vector3& fallback, int sheet) const {
  if (!point || !sheet) return fallback;
  return SurfaceLineUtils::CorrectNormalToSheet(point, previous, fallback, sheet);
}

}  // namespace ModlCurve
}  // namespace Vorn
