#pragma once
// One side of a trimmed face's boundary loop: a chain of fins that join
// smoothly. It is sampled (in the face's parameters and in part units),
// told whether it runs along an iso-parameter line of the surface, and fitted
// by one B-spline curve in parameter space (its SP-curve, points (u, v, 0))
// or in 3-D (its B-curve) on a template knot vector.

#include <array>
#include <vector>

#include "brenfold_export.h"
#include "splinework/knot_vector.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {
class BSplineCurve;
}

namespace ModlSurface {

class BRENFOLD_API TrimmedBoundaryCurve {
 public:
  // face: kernel face; finCurves: the fins' kernel curves in loop order;
  // intervals: two per fin, start and end in loop direction.
  TrimmedBoundaryCurve(int face, const std::vector<int>& finCurves, const std::vector<double>& intervals);
  ~TrimmedBoundaryCurve();

  void SetTemplateKnotVector(const ModlMath::KnotVector& knots);
  bool IsIsoCurve();
  // The fitted curves (the caller deletes them); error 1 and null when the
  // fit gives none, else 0.
  ModlMath::BSplineCurve* CreateSPCurveOfBoundary(int* error);
  ModlMath::BSplineCurve* CreateBCurveOfBoundary(int* error);

 private:
  friend struct TrimmedBoundaryCurveAccess;

  void MakeSamplingData(int count);
  void ComputeSamplingNumberOnMultipleEdges(int count, std::vector<int>& counts);
  void GetParaInfoPointOnSurface(const VX_VECTOR_s& point, double* const uv);
  ModlMath::BSplineCurve* CurveFitting(const std::vector<std::vector<double>>& points,
                                       const ModlMath::KnotVector& knots) const;

  int m_face;
  std::vector<int> m_finCurves;
  std::vector<double> m_intervals;
  std::vector<std::array<double, 3>> m_parameterSamples;
  std::vector<std::array<double, 3>> m_samples;
  double m_isoTolerance = 1e-4;
  bool m_isIso = false;
  ModlMath::KnotVector m_template;
};

}  // namespace ModlSurface
}  // namespace Vorn
