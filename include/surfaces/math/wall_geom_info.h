#pragma once
// Geometry questions about wall faces, the faces a blend or bridge runs
// along: the contact data of a curve point on a wall face, and which of
// several wall faces lies closest to a point with the surface parameters of
// its closest point. No state; points and distances are in kernel units.

#include <vector>

#include "brenfold_export.h"
#include "foundry/memory.h"
#include "numerics/dgeom.h"
#include "numerics/vec3.h"
#include "splinework/contact.h"
#include "surfaces/math/modl_math_memory.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {

using WallFaceList = std::vector<int, Memory::SMAlloc<int>>;

class BRENFOLD_API WallGeomInfo {
 public:
  VORN_MODLMATH_CLASS_MEMORY

  // The curve point data at uv on the face's oriented surface, by the
  // contact order the info record holds; nothing for face 0.
  void CalculateCurvePointGeomInfo(int face, const double uv[2], const Math::Vector3& tangent,
                                   const Math::Vector3& sectionDirection, DG3SrfPnt& point,
                                   CurvePointGeomInfo& info) const;
  void CalculateCurvePointGeomInfo(int face, double u, double v, const Math::Vector3& tangent,
                                   const Math::Vector3& sectionDirection, DG3SrfPnt& point,
                                   CurvePointGeomInfo& info) const;

  // The wall face nearest the point by searches on the faces' surfaces from
  // the guess (u, v): 0 with face, u and v of the nearest; 1 when no face
  // qualifies (u, v as they were, face 0). The third argument is not read.
  int GetClosestFaceFromWalls(const VX_VECTOR_s& point, const WallFaceList& faces, double unused, double& u,
                              double& v, int& face) const;
  // The same by the kernel's range query on each face, without a guess: 0
  // with u, v, distance and face; 1 when none qualifies (distance 100000,
  // face 0, u and v those of the last face found, or 0).
  int GetClosestFaceFromWallsWithoutGuess(const VX_VECTOR_s& point, const WallFaceList& faces, double& u,
                                          double& v, double& distance, int& face) const;

 private:
  bool GetClosestPointOnFace(int face, const VX_VECTOR_s& point, double& u, double& v, double& distance) const;
};

}  // namespace ModlMath
}  // namespace Vorn
