#pragma once
// Locations along a path: the evaluator of a spine curve and the on-path
// dimension builder that measures a location in percent of the path.
//
// Both are transient objects of the object manager (schema "Vorn::SHAPEUTIL"):
// made inside an undo mark they go with its roll-back.

#include "featurebase/types.h"
#include "foundry/om.h"
#include "shapeutil/path_evaluator.h"

namespace Vorn {

extern int AlongSpineEvaluatorClassId;
extern int OnPathDimBuilderClassId;

// Path evaluator over the curve of a spine tag (anything evcrvu reads), by
// arc length, in part units.
class AlongSpineEvaluator : public COMP_path_evaluator {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::AlongSpineEvaluator"; }

  tag_t AskSpine() const { return m_spine; }
  // Length of the path; 0 when the spine has no curve.
  double length() const;
  // Arc-length fraction (0 to 1) of the foot of the point on the path.
  // Returns 0, or 1 (t untouched) when the spine has no curve.
  int AskParameterOfPoint(const double point[3], double* t) const;
  // Point at percent of the path's length. Returns 0, or 1 (point untouched).
  int EvaluateAtPercent(double percent, double point[3]) const;

 protected:
  AlongSpineEvaluator(int memoryType, void* context) : COMP_path_evaluator(memoryType, context) {}

 private:
  friend struct OnPathRegistration;
  friend class AlongSpineEvaluatorFactory;
  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t Size(void*) { return sizeof(AlongSpineEvaluator); }
  tag_t m_spine = 0;
};

class AlongSpineEvaluatorFactory {
 public:
  static AlongSpineEvaluator* Create(tag_t spine);
};

// Location of a point along a path: the value of an expression (a
// percentage, or an arc length when the percent flag is off) or, with a
// through point and a path evaluator, the location of the point's foot.
class OnPathDimBuilder : public OM::MethodicObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::OnPathDimBuilder"; }

  EXP_expression* GetExp() const { return m_exp; }
  tag_t AskPath() const { return m_path; }
  // The path the location is measured on; 0 clears it.
  void SetPath(tag_t path) { m_path = path; }
  bool HasPath() const { return m_path != 0; }
  bool IsPercent() const { return m_percent; }
  void SetPercent(bool percent) { m_percent = percent; }
  void SetPathEvaluator(AlongSpineEvaluator* evaluator) { m_evaluator = evaluator; }
  AlongSpineEvaluator* AskPathEvaluator() const { return m_evaluator; }
  void SetThroughPoint(tag_t point) { m_throughPoint = point; }
  tag_t AskThroughPoint() const { return m_throughPoint; }
  void SetValueAsParameterAvailable(bool available) { m_valueAsParameter = available; }
  bool IsValueAsParameterAvailable() const { return m_valueAsParameter; }
  // Percent of the path; 0 when it cannot be measured.
  double GetValue() const;

 protected:
  OnPathDimBuilder(int memoryType, void* context) : OM::MethodicObject(memoryType, context) {}

 private:
  friend struct OnPathRegistration;
  friend class OnPathDimBuilderFactory;
  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t Size(void*) { return sizeof(OnPathDimBuilder); }
  EXP_expression* m_exp = nullptr;
  tag_t m_path = 0;
  bool m_ownsExp = false;
  bool m_percent = true;
  bool m_makeSelection = false;
  AlongSpineEvaluator* m_evaluator = nullptr;
  tag_t m_throughPoint = 0;
  bool m_valueAsParameter = false;
};

class OnPathDimBuilderFactory {
 public:
  // owns_exp and make_selection are kept as callers pass them.
  static OnPathDimBuilder* New(EXP_expression* exp, tag_t path, bool owns_exp, bool percent, bool make_selection);
};

}  // namespace Vorn
