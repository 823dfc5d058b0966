#pragma once
// How well two faces meet along an edge: the first edge is sampled by arc
// length, each sample is located on both faces, and the deviations of
// position (G0, part units), tangent plane (G1), curvature (G2) and
// curvature rate (G3) are kept per sample with the surface data of both
// sides. Nothing is raised: failures show as false or as missing samples.

#include <vector>

#include "brenfold_export.h"
#include "foundry/memory.h"
#include "foundry/types.h"

namespace Vorn {
namespace ModlUtils {

class BRENFOLD_API SurfaceContinuity {
 public:
  template <class T>
  using List = std::vector<T, Memory::SMAlloc<T>>;

  SurfaceContinuity();
  SurfaceContinuity(const SurfaceContinuity&) = default;
  SurfaceContinuity& operator=(const SurfaceContinuity&) = default;
  virtual ~SurfaceContinuity();

  // Appends the samples of one measurement. A face tag 0 (or one without a
  // kernel face) takes the first face of its edge.
  bool Execute(tag_t edge1, tag_t face1, tag_t edge2, tag_t face2, int samples);
  // Smallest and largest deviation of each kind; false (outputs untouched)
  // without samples.
  bool GetMinMaxDeviation(double minimum[4], double maximum[4]) const;
  // Side 0 or 1 (clamped); the number of samples.
  int GetPositionNormal(int side, List<Math::Point3>& positions, List<Math::Vector3>& normals) const;
  int GetUvValueDeriv(int side, List<Math::Point3>& uv, List<Math::Vector3>& du, List<Math::Vector3>& dv) const;
  // Kind 0..3 (clamped).
  int GetDeviation(int kind, List<double>& values) const;

 private:
  bool GetVXEdgeFace(tag_t edge, tag_t face, int& curve, int& kernel_face) const;
  bool SampleEdge(tag_t edge, int samples, List<Math::Point3>& points, List<double>& params) const;

  List<Math::Point3> m_positions[2];
  List<Math::Point3> m_uvValues[2];
  List<Math::Vector3> m_uDerivs[2];
  List<Math::Vector3> m_vDerivs[2];
  List<Math::Vector3> m_normals[2];
  List<double> m_deviations[4];
};

}  // namespace ModlUtils
}  // namespace Vorn
