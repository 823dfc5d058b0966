#pragma once
// Parameters for an ordered list of fit points before a curve or a loft is
// fitted through them: the power rule on chord lengths, and refinement
// onto a given curve. The list holds the points without owning them;
// ClearFitPoints is the one operation that deletes them.

#include <cstdint>
#include <vector>

#include "brenfold_export.h"
#include "splinework/curve.h"
#include "splinework/fit.h"
#include "surfaces/math/modl_math_memory.h"

namespace Vorn {
namespace ModlMath {

class BRENFOLD_API ICurveParameterizer {
 public:
  VORN_MODLMATH_CLASS_MEMORY
  ICurveParameterizer() = default;
  explicit ICurveParameterizer(const std::vector<CurveFitPnt*>& fitPoints) : m_fitPoints(fitPoints) {}
  ICurveParameterizer(const ICurveParameterizer& other) = default;
  ICurveParameterizer& operator=(const ICurveParameterizer&) = delete;
  virtual ~ICurveParameterizer() = default;

  // Writes a parameter into every fit point, the first getting start and the
  // last end; the integer is passed through and not used here, the curve is
  // read by the refine parameterizer only. Early exits leave the parameters.
  virtual void Parameterize(double start, double end, int iteration, BSplineCurve* curve) = 0;

  void AddFitPoint(CurveFitPnt* point) { m_fitPoints.push_back(point); }
  // Before position index; index equal to the size appends.
  void InsertFitPoint(int index, CurveFitPnt* point);
  // Forgets the pointer at index; the point is not deleted.
  void RemoveFitPoint(int index);
  // Deletes every point and empties the list.
  void ClearFitPoints();
  // The list becomes a copy of the pointers; the old points are not deleted.
  void ReplaceFitPoints(const std::vector<CurveFitPnt*>& fitPoints) { m_fitPoints = fitPoints; }
  CurveFitPnt* GetFitPoint(int index) const { return m_fitPoints[static_cast<size_t>(index)]; }
  const std::vector<CurveFitPnt*>& GetFitPoints() const { return m_fitPoints; }

 protected:
  std::vector<CurveFitPnt*> m_fitPoints;
};

// Parameters by accumulated lengths s = delta^f of the chords (f = 0
// uniform, 0.5 centripetal, 1 chord length), f clamped into [0, 1] (and
// stored so) when parameterizing; coincident points are spaced evenly.
class BRENFOLD_API CurveParameterizerKnotFactor : public ICurveParameterizer {
 public:
  explicit CurveParameterizerKnotFactor(double knotFactor);
  CurveParameterizerKnotFactor(const std::vector<CurveFitPnt*>& fitPoints, double knotFactor);
  CurveParameterizerKnotFactor(const CurveParameterizerKnotFactor& other) = default;
  void SetKnotFactor(double knotFactor) { m_knotFactor = knotFactor; }
  double GetKnotFactor() const { return m_knotFactor; }
  void Parameterize(double start, double end, int iteration, BSplineCurve* curve) override;

 private:
  void uniformParameters(std::vector<double>& lengths) const;
  void centripetalParameters(std::vector<double>& lengths) const;
  void chordParameters(std::vector<double>& lengths) const;
  void generalParameters(std::vector<double>& lengths) const;

  double m_knotFactor;
};

// Parameters of the fit points' nearest points on a 3D curve, mapped onto
// [start, end] and kept increasing: a point whose parameter does not come
// after the last accepted one (version 90 on), or finds no nearest point,
// waits and is spread evenly between its accepted neighbours.
class BRENFOLD_API CurveParameterizerRefine : public ICurveParameterizer {
 public:
  CurveParameterizerRefine();
  explicit CurveParameterizerRefine(const std::vector<CurveFitPnt*>& fitPoints);
  // Copies the list; the version is 90 again.
  CurveParameterizerRefine(const CurveParameterizerRefine& other) : ICurveParameterizer(other) {}
  int32_t GetAlgorithmVersion() const { return m_algorithmVersion; }
  void SetAlgorithmVersion(int32_t version) { m_algorithmVersion = version; }
  void Parameterize(double start, double end, int iteration, BSplineCurve* curve) override;

 private:
  int32_t m_algorithmVersion = 90;
};

}  // namespace ModlMath
}  // namespace Vorn
