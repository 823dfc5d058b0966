#pragma once
// The vocabulary of the cross-section surfacers: one cross section with
// the contacts of its two ends with the wall surfaces, the surfacers'
// working record of a section, and the interfaces of a section source, of
// a condition imposed on the loft and of a check of a built surface.
//
// End 0 of a section is the start of its curve, end 1 its end. An order of
// contact is 1 for position (G0), 2 adds tangency (G1), 3 curvature (G2),
// 4 curvature change (G3); contact tolerance k belongs to order k + 1.

#include <cstdint>
#include <utility>
#include <vector>

#include "brenfold_export.h"
#include "foundry/types.h"
#include "splinework/contact.h"
#include "splinework/curve.h"
#include "surfaces/math/modl_math_memory.h"

namespace Vorn {
namespace ModlMath {

class CrossSectionSurfacer;
class CrossSectionSet;

class BRENFOLD_API CrossSectionGeoInfo {
 public:
  VORN_MODLMATH_CLASS_MEMORY
  // Takes the curve; copies the contacts and the tolerance vectors.
  CrossSectionGeoInfo(BSplineCurve* curve, double parameter, const CrvDGSrfPntContactConstraint contacts[2],
                      const std::vector<double> tolerances[2], double interiorTolerance);
  // With its own copy of the curve (none when the source has none).
  CrossSectionGeoInfo(const CrossSectionGeoInfo& other);
  CrossSectionGeoInfo& operator=(const CrossSectionGeoInfo&) = delete;
  virtual ~CrossSectionGeoInfo();

  BSplineCurve* GetSectionCurve() const { return m_curve; }
  double GetParameter() const { return m_parameter; }
  void SetParameter(double parameter) { m_parameter = parameter; }
  double GetInteriorTolerance() const { return m_interiorTolerance; }
  // The start item for end <= 0, the end item for any other value.
  const CrvDGSrfPntContactConstraint& GetContact(int end) const { return m_contacts[end <= 0 ? 0 : 1]; }
  const std::vector<double>& GetContactTolerance(int end) const { return m_tolerances[end <= 0 ? 0 : 1]; }
  int GetMaxOrderOfContact() const;
  // Whether the curve's end lies within tolerance (+ 1e-10) of its contact's
  // position; false without a curve. The end is clamped into 0..1.
  bool DoesContactTouchWall(int end, double tolerance) const;

 private:
  friend class CrossSectionSet;
  // Replaces the pointer; the old curve is not deleted.
  void SetSectionCurve(BSplineCurve* curve) { m_curve = curve; }

  BSplineCurve* m_curve;
  double m_parameter;
  double m_interiorTolerance;
  CrvDGSrfPntContactConstraint m_contacts[2];
  std::vector<double> m_tolerances[2];
};

// The surfacers' record of one section: the section (with its own copy of
// the curve), its place and weight in the loft, the conditions on it and
// the results of the last check. A section passes when its interior and
// every order of both ends passed.
struct BRENFOLD_API CrossSectionLoftingInfo {
  VORN_MODLMATH_CLASS_MEMORY
  explicit CrossSectionLoftingInfo(const CrossSectionGeoInfo& section) : m_section(section) {}

  // One 0.0 deviation and one passed flag per order of contact of each end.
  void SizeEndResults();
  // The order index is clamped into the end's slots (an end without slots
  // is left alone); end <= 0 is the start, any other value the end.
  void SetEndDeviation(int end, int order, double value);
  void SetEndPassed(int end, int order, bool passed);
  void ResetCheckResults();
  bool Passes() const;

  CrossSectionGeoInfo m_section;
  double m_influence = 1.0;
  double m_loftParameter = 0.0;
  bool m_fixed = false;
  bool m_refine = false;
  int32_t m_knotMultiplicity = 0;
  double m_interiorDeviation = 0.0;
  bool m_interiorPassed = true;
  std::vector<Math::Point3> m_interiorSamples;
  std::vector<double> m_endDeviations[2];
  std::vector<bool> m_endPassed[2];
};

// The source of sections.
class BRENFOLD_API ICrossSectionGenerator {
 public:
  VORN_MODLMATH_CLASS_MEMORY
  virtual ~ICrossSectionGenerator() = default;
  // A new section at the sweep parameter, the caller's, or null when there
  // is none. Asked for any parameter of the template range, in any order,
  // more than once.
  virtual CrossSectionGeoInfo* ProduceCrossSection(double parameter) = 0;
};

// A condition on the loft at a sweep parameter.
class BRENFOLD_API ICSSConstraint {
 public:
  VORN_MODLMATH_CLASS_MEMORY
  explicit ICSSConstraint(double parameter) : m_parameter(parameter) {}
  virtual ~ICSSConstraint() = default;
  // The surfacer Impose acts on (not owned).
  virtual void SetSurfacer(CrossSectionSurfacer* surfacer) = 0;
  // 0, or the code of the failure.
  virtual int Impose() = 0;
  double GetOriginalParameter() const { return m_parameter; }
  void SetOriginalParameter(double parameter) { m_parameter = parameter; }

 private:
  double m_parameter;
};

// A check of a built surface: error values with their locations.
class BRENFOLD_API IGeometryChecker {
 public:
  VORN_MODLMATH_CLASS_MEMORY
  virtual ~IGeometryChecker() = default;
  // True when the geometry passes.
  virtual bool ExecuteCheck() = 0;
  // The results of the last ExecuteCheck; entry k of one vector belongs to
  // entry k of the other.
  virtual void ReportCheckResult(std::vector<double>& errorValues,
                                 std::vector<std::pair<double, double>>& errorLocations) = 0;
};

}  // namespace ModlMath
}  // namespace Vorn
