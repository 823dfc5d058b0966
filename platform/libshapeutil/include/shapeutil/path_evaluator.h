#pragma once
// Base of the transient evaluators that walk a path (a section of curves) for
// dialogs and previews. Registered in schema "Vorn::SHAPEUTIL" at load.

#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {

extern int COMP_path_evaluatorClassId;

class COMP_path_evaluator : public OM::MethodicObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName();

  // An evaluator with no path yet, working in the given part (null: none).
  void InitEmpty(PART_part* part);
  PART_part* AskPart() const { return m_part; }

  ~COMP_path_evaluator() override;

 protected:
  COMP_path_evaluator(int memoryType, void* context);

 private:
  friend struct ShapeUtilRegistration;
  static OM::Object* CreateCOMP_path_evaluatorCallback(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void* context);

  // Not an attribute: evaluators are transient and the part outlives them.
  PART_part* m_part = nullptr;
};

}  // namespace Vorn
