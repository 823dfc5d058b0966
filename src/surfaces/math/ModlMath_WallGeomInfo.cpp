// Wall face queries: curve point data through the surface evaluator of the
// face's oriented surface, and the nearest of several faces, either by the
// evaluator's search from a guess or by the kernel's range query.

#include "surfaces/math/wall_geom_info.h"

#include "foundry/error_kit.h"
#include "surfaces/math/surface_geom_evaluator.h"
#include "vxengine/vx.h"

namespace Vorn::ModlMath {

namespace {

constexpr const char* kWallSource = "ModlMath_WallGeomInfo";
// Distances at or above it never qualify.
constexpr double kFarthestWall = 1000.0;
// The distance answered when no face qualifies without a guess.
constexpr double kNoWallDistance = 100000.0;

bool IsLiveEntity(int entity) {
  logical known = false;
  return entity != 0 && VX_ENTITY_is(entity, &known) == 0 && known;
}

}  // namespace

void WallGeomInfo::CalculateCurvePointGeomInfo(int face, const double uv[2], const Math::Vector3& tangent,
                                               const Math::Vector3& sectionDirection, DG3SrfPnt& point,
                                               CurvePointGeomInfo& info) const {
  if (face == 0) return;
  int surface = 0;
  logical agrees = true;
  if (VX_FACE_ask_oriented_surf(face, &surface, &agrees) != 0 || surface == 0) return;
  const SurfaceGeomEvaluator evaluator(surface);
  evaluator.CalculateCurvePointGeomInfo(uv, tangent, sectionDirection, agrees != 0, point, info);
}

void WallGeomInfo::CalculateCurvePointGeomInfo(int face, double u, double v, const Math::Vector3& tangent,
                                               const Math::Vector3& sectionDirection, DG3SrfPnt& point,
                                               CurvePointGeomInfo& info) const {
  const double uv[2] = {u, v};
  CalculateCurvePointGeomInfo(face, uv, tangent, sectionDirection, point, info);
}

bool WallGeomInfo::GetClosestPointOnFace(int face, const VX_VECTOR_s& point, double& u, double& v,
                                         double& distance) const {
  int result = VX_range_result_no_result_c;
  VX_range_1_r_s range{};
  // A kernel failure of the query is reported and only disqualifies the
  // face; any other raised error goes on.
  const int failed = Error::report_and_continue(
      kWallSource, __LINE__,
      [&] {
        if (!IsLiveEntity(face)) return 1;
        const VX_range_o_s options = VX_range_o_m;
        return VX_TOPOL_range_vector(face, &point, &options, &result, &range);
      },
      Error::CatchPolicy{Error::passes_unless_kernel});
  if (failed != 0 || result != VX_range_result_found_c) return false;
  distance = range.distance;
  u = range.end.parameters[0];
  v = range.end.parameters[1];
  return true;
}

int WallGeomInfo::GetClosestFaceFromWalls(const VX_VECTOR_s& point, const WallFaceList& faces, double /*unused*/,
                                          double& u, double& v, int& face) const {
  face = 0;
  if (faces.empty()) return 1;
  const double guess[2] = {u, v};
  const Math::Point3 at{point.x, point.y, point.z};
  double best = kFarthestWall;
  double best_uv[2] = {0.0, 0.0};
  int best_face = 0;
  for (const int candidate : faces) {
    if (candidate == 0) continue;
    double uv[2] = {0.0, 0.0};
    double distance = 0.0;
    int status = 1;
    // A kernel failure while searching a face is reported and only
    // disqualifies that face, whatever the search had written.
    const int failed = Error::report_and_continue(
        kWallSource, __LINE__,
        [&] {
          int surface = 0;
          if (!IsLiveEntity(candidate) || VX_FACE_ask_surf(candidate, &surface) != 0 || surface == 0) return 1;
          const SurfaceGeomEvaluator evaluator(surface);
          // Every face starts from the caller's guess.
          double start[2] = {guess[0], guess[1]};
          Math::Point3 foot{};
          evaluator.GetClosestPointOnSurface(at, start, uv, foot, distance, status);
          return 0;
        },
        Error::CatchPolicy{Error::passes_unless_kernel});
    if (failed == 0 && status == 0 && distance < best) {
      best = distance;
      best_uv[0] = uv[0];
      best_uv[1] = uv[1];
      best_face = candidate;
    }
  }
  if (!best_face) return 1;
  // A face was found: success, whatever the searches of later faces gave.
  u = best_uv[0];
  v = best_uv[1];
  face = best_face;
  return 0;
}

int WallGeomInfo::GetClosestFaceFromWallsWithoutGuess(const VX_VECTOR_s& point, const WallFaceList& faces,
                                                      double& u, double& v, double& distance, int& face) const {
  u = 0.0;
  v = 0.0;
  distance = kNoWallDistance;
  face = 0;
  if (faces.empty()) return 1;
  double best = kFarthestWall;
  double best_uv[2] = {0.0, 0.0};
  int best_face = 0;
  for (const int candidate : faces) {
    if (candidate == 0) continue;
    double d = 0.0;
    if (GetClosestPointOnFace(candidate, point, u, v, d) && d < best) {
      best = d;
      best_uv[0] = u;
      best_uv[1] = v;
      best_face = candidate;
    }
  }
  if (!best_face) return 1;
  u = best_uv[0];
  v = best_uv[1];
  distance = best;
  face = best_face;
  return 0;
}

}  // namespace Vorn::ModlMath
