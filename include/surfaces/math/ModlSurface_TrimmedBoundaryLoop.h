#pragma once
// The boundary loop of a trimmed face read as a chain of fins from a start
// edge and grouped into sides of smoothly joined fins; with exactly four
// sides it gives the four side curves of a Coons patch (slots bottom, left,
// top, right), in the face's parameters or in 3-D.

#include <vector>

#include "brenfold_export.h"

namespace Vorn {
namespace ModlMath {
class BSplineCurve;
class KnotVector;
}  // namespace ModlMath

namespace ModlSurface {

class TrimmedBoundaryCurve;

class BRENFOLD_API TrimmedBoundaryLoop {
 public:
  // Status of GetSPCurves and GetBCurves.
  enum { Success = 0, NoFins = 1, NotFourSides = 2, FitFailed = 3 };

  // Kernel tags; the tolerances take the modelling defaults.
  TrimmedBoundaryLoop(int face, int startEdge);
  ~TrimmedBoundaryLoop();
  TrimmedBoundaryLoop(const TrimmedBoundaryLoop&) = delete;
  TrimmedBoundaryLoop& operator=(const TrimmedBoundaryLoop&) = delete;

  // distance in part units, angle in degrees.
  void SetTolerance(double distance, double angle);
  bool IsRectangular();
  bool IsAllIsoCurve();
  // Four new curves (the caller deletes them) by slot 0 bottom, 1 left,
  // 2 top, 3 right; opposite curves share degree and knots.
  void GetSPCurves(ModlMath::BSplineCurve** const curves, int* status);
  void GetBCurves(ModlMath::BSplineCurve** const curves, const ModlMath::KnotVector& u, const ModlMath::KnotVector& v,
                  int* status);

 private:
  friend struct TrimmedBoundaryLoopAccess;

  void InitCreate();
  bool IsSmoothConnection(int curveA, double* const intervalA, int curveB, double* const intervalB) const;
  std::vector<bool> GetAdjacentEdgesRelation();
  void MakeBoundaryEdgesGroup();
  void MakeSPCurveCompatible(ModlMath::BSplineCurve* a, ModlMath::BSplineCurve* b,
                             ModlMath::BSplineCurve** const out) const;
  // The four sides' curves fitted (3-D when is3d) and matched in pairs.
  void GetCurves(ModlMath::BSplineCurve** const curves, bool is3d, int* status);

  unsigned m_face;
  unsigned m_startEdge;
  std::vector<int> m_finCurves;
  std::vector<double> m_intervals;
  std::vector<TrimmedBoundaryCurve*> m_sides;
  double m_distanceTolerance;
  double m_angularTolerance;
  bool m_grouped = false;
};

}  // namespace ModlSurface
}  // namespace Vorn
