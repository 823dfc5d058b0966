#pragma once
// Base of the transient evaluators that walk a path (a section of curves) for
// dialogs and previews. Registered in schema "Vorn::SHAPEUTIL" at load.

#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {

class SC_section;

extern int COMP_path_evaluatorClassId;

class COMP_path_evaluator : public OM::MethodicObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName();

  // An evaluator with no path yet, working in the given part (null: none).
  void InitEmpty(PART_part* part);
  PART_part* AskPart() const { return m_part; }

  // The path: a section whose first loop is walked (borrowed; null: none).
  void SetPath(SC_section* section) { m_path = section; }
  SC_section* GetScsection() const { return m_path; }
  // Length of the path in its part's units; 0 without a path.
  double length() const;
  // The path parameter (0 start, 1 end) at which the plane normal to the
  // path passes through the point (part units). Codes: 0; 674778 without a
  // path; 674781 when no such plane exists (values untouched).
  int AskParameterOfPoint(const Math::Point3& point, double* parameter) const;
  // The point at a percentage of the path's length. Codes as above.
  int EvaluateAtPercent(double percent, Math::Point3* point) const;
  // Where the path passes through the point: its arc length (part units) and
  // parameter; false (both 0) when it does not.
  virtual bool FindThroughPointSolution(Math::Point3 const& point, double* arc_length, double* parameter);

  ~COMP_path_evaluator() override;

 protected:
  COMP_path_evaluator(int memoryType, void* context);

 private:
  friend struct ShapeUtilRegistration;
  static OM::Object* CreateCOMP_path_evaluatorCallback(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void* context);

  // Not attributes: evaluators are transient and the part and path outlive them.
  PART_part* m_part = nullptr;
  SC_section* m_path = nullptr;
};

}  // namespace Vorn
