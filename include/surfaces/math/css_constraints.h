#pragma once
// Conditions the cross-section surfacer imposes on its loft before the
// first loft (a section interpolated, a knot of continuity Cx, a knot of a
// multiplicity), and the checks of a lofted surface against its sections:
// the G0 to G3 contact of the section ends with the surface and the
// distance of the sections' interior points from it.
//
// Impose answers 0, 4015005 without a surfacer, 4015001 when no section
// can be made at the parameter, or 4015209 when the surfacer refuses it.
//
// A checker writes its results into the sections (it holds a copy of the
// list, not the sections) and reports one error value per failing section,
// with the location (p, p) of its section parameter p, largest error
// first.

#include <cstdint>
#include <utility>
#include <vector>

#include "brenfold_export.h"
#include "surfaces/math/cross_section.h"

namespace Vorn {
namespace ModlMath {

class SurfaceGeomEvaluator;

// What the three constraints share: the surfacer they act on and the
// stored loft parameter (not read by Impose).
class BRENFOLD_API CSSConstraintBase : public ICSSConstraint {
 public:
  explicit CSSConstraintBase(double parameter) : ICSSConstraint(parameter) {}
  ~CSSConstraintBase() override { m_surfacer = nullptr; }
  void SetSurfacer(CrossSectionSurfacer* surfacer) override { m_surfacer = surfacer; }
  int Impose() override;
  double GetLoftParameter() const { return m_loftParameter; }
  void SetLoftParameter(double parameter) { m_loftParameter = parameter; }

 protected:
  // The distance within which an existing loft section is taken.
  virtual double SearchDistance() const = 0;
  virtual void Apply(CrossSectionLoftingInfo& section) const = 0;

  double m_loftParameter = 0.0;
  CrossSectionSurfacer* m_surfacer = nullptr;
};

class BRENFOLD_API CSSConstraintFixedSection : public CSSConstraintBase {
 public:
  explicit CSSConstraintFixedSection(double parameter) : CSSConstraintBase(parameter) {}

 private:
  double SearchDistance() const override;
  void Apply(CrossSectionLoftingInfo& section) const override { section.m_fixed = true; }
};

// The loft knot at the section has multiplicity (loft degree - x).
class BRENFOLD_API CSSConstraintCxKnot : public CSSConstraintBase {
 public:
  CSSConstraintCxKnot(double parameter, int continuity) : CSSConstraintBase(parameter), m_continuity(continuity) {}

 private:
  double SearchDistance() const override;
  void Apply(CrossSectionLoftingInfo& section) const override;
  int32_t m_continuity;
};

class BRENFOLD_API CSSConstraintMultipleKnot : public CSSConstraintBase {
 public:
  CSSConstraintMultipleKnot(double parameter, int multiplicity)
      : CSSConstraintBase(parameter), m_multiplicity(multiplicity) {}

 private:
  double SearchDistance() const override;
  void Apply(CrossSectionLoftingInfo& section) const override { section.m_knotMultiplicity = m_multiplicity; }
  int32_t m_multiplicity;
};

// The contact check of order k (0 position, 1 tangency, 2 curvature, 3
// curvature change) at both ends of every section.
class BRENFOLD_API CSSContactChecker : public IGeometryChecker {
 public:
  CSSContactChecker(int order, const std::vector<CrossSectionLoftingInfo*>& sections,
                    SurfaceGeomEvaluator* evaluator)
      : m_order(order), m_sections(sections), m_evaluator(evaluator) {}
  ~CSSContactChecker() override {
    m_sections.clear();
    m_evaluator = nullptr;
  }
  bool ExecuteCheck() override;
  void ReportCheckResult(std::vector<double>& errorValues,
                         std::vector<std::pair<double, double>>& errorLocations) override;

 private:
  bool CheckEnd(CrossSectionLoftingInfo& section, int end) const;

  int m_order;
  std::vector<CrossSectionLoftingInfo*> m_sections;
  SurfaceGeomEvaluator* m_evaluator;
};

class BRENFOLD_API CSSG0Checker : public CSSContactChecker {
 public:
  CSSG0Checker(const std::vector<CrossSectionLoftingInfo*>& sections, SurfaceGeomEvaluator* evaluator)
      : CSSContactChecker(0, sections, evaluator) {}
};

class BRENFOLD_API CSSG1Checker : public CSSContactChecker {
 public:
  CSSG1Checker(const std::vector<CrossSectionLoftingInfo*>& sections, SurfaceGeomEvaluator* evaluator)
      : CSSContactChecker(1, sections, evaluator) {}
};

class BRENFOLD_API CSSG2Checker : public CSSContactChecker {
 public:
  CSSG2Checker(const std::vector<CrossSectionLoftingInfo*>& sections, SurfaceGeomEvaluator* evaluator)
      : CSSContactChecker(2, sections, evaluator) {}
};

class BRENFOLD_API CSSG3Checker : public CSSContactChecker {
 public:
  CSSG3Checker(const std::vector<CrossSectionLoftingInfo*>& sections, SurfaceGeomEvaluator* evaluator)
      : CSSContactChecker(3, sections, evaluator) {}
};

// Distances of sample points of each section's curve (three at its quarter
// points, taken on the first check) from the surface.
class BRENFOLD_API CSSInteriorChecker : public IGeometryChecker {
 public:
  CSSInteriorChecker(const std::vector<CrossSectionLoftingInfo*>& sections, SurfaceGeomEvaluator* evaluator)
      : m_sections(sections), m_evaluator(evaluator) {}
  ~CSSInteriorChecker() override {
    m_sections.clear();
    m_evaluator = nullptr;
  }
  bool ExecuteCheck() override;
  void ReportCheckResult(std::vector<double>& errorValues,
                         std::vector<std::pair<double, double>>& errorLocations) override;

 private:
  bool CheckSection(CrossSectionLoftingInfo& section) const;

  std::vector<CrossSectionLoftingInfo*> m_sections;
  SurfaceGeomEvaluator* m_evaluator;
};

}  // namespace ModlMath
}  // namespace Vorn
