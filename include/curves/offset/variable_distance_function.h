#pragma once
// A stored law as the variable offset distance of the curve framework: its
// value and derivatives (times pxsfac[0], so in kernel units), its parameter
// interval and a one-time remapping of the law's point parameters onto the
// arc length of the composite curve being offset. Move-only: one function
// owns the law record and the law curve.

#include <vector>

#include "brenfold_export.h"
#include "curvefab/variable_distance.h"
#include "laws/modl_law_rd_ini.h"

namespace Vorn {
namespace ModlCurve {

class BRENFOLD_API VariableDistanceFunction : public csf::IVariableDistanceFunction {
 public:
  // Raises 671129 " No valid law data! " for a null record or when the law
  // curve a law without usable spine points needs cannot be made; the
  // record then stays the caller's.
  VariableDistanceFunction(MODL_law_r_data* law, bool ownsLaw, double distanceTolerance, double angleTolerance);
  // Raises 671129 for a null curve.
  VariableDistanceFunction(OZ_CURVE_struct_s* lawCurve, bool ownsCurve);
  ~VariableDistanceFunction() override;
  VariableDistanceFunction(const VariableDistanceFunction&) = delete;
  VariableDistanceFunction& operator=(const VariableDistanceFunction&) = delete;
  VariableDistanceFunction(VariableDistanceFunction&& other) noexcept;
  VariableDistanceFunction& operator=(VariableDistanceFunction&& other) noexcept;

  double value(double t) const override;
  void evaluate(double t, int order, csf::ContinuitySide side, std::vector<double>& out) const override;
  // segments: the csf::SmartCompositeCurve being offset.
  void RemapArclength(void* segments) override;

  void point(double t, std::vector<double>& out) const override;
  void evaluate(int order, double t, csf::ContinuitySide side, std::vector<std::vector<double>>& out) const override;
  double startParameter() const override;
  double endParameter() const override;
  int getDimension() const override { return 1; }
  int maxComputationOrder() const override { return 2; }
  bool CanComputeDerivativeDiscontinuities(int order) const override { return order <= 0; }
  bool getDerivativeDiscontinuities(int order, std::vector<double>& out) const override;
  bool isClosed(int order, bool strict) const override;

  const MODL_law_r_data* GetLaw() const { return m_law; }
  bool OwnsLaw() const { return m_ownsLaw; }
  bool IsRemapped() const { return m_remapped; }
  bool HasLawCurve() const { return m_lawCurve != nullptr; }

 private:
  OZ_CURVE_struct_s* GetLawFunctions() const;
  void Release();

  MODL_law_r_data* m_law = nullptr;
  bool m_ownsLaw = false;
  double m_distanceTolerance = 0.0;
  double m_angleTolerance = 0.0;
  OZ_CURVE_struct_s* m_spine = nullptr;
  mutable OZ_CURVE_struct_s* m_lawCurve = nullptr;
  bool m_remapped = false;
};

}  // namespace ModlCurve
}  // namespace Vorn
