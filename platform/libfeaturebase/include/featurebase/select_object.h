#pragma once
// A builder's single selection: the object picked, with the view it was
// picked in and the pick point. Every change notifies the parent observer.

#include "featurebase/builder_observers.h"
#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {

extern int SELECT_OBJECTClassId;

class SELECT_OBJECT : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::SELECT_OBJECT"; }
  static OM::AttributeId valueAttId, viewAttId, pointAttId;

  tag_t GetValue() const { return value; }
  // The object alone (0 empties the selection; view and point are cleared).
  void SetValue(tag_t object);
  // The object with the view and pick point.
  void SetValue(tag_t object, tag_t pickView, const double pickPoint[3]);
  tag_t GetView() const { return view; }
  void GetPickPoint(double out[3]) const;

  void SetParent(IGenericObserver* parent) { m_parent = parent; }

  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void*);

  double point[3];
  tag_t value;
  tag_t view;

 protected:
  SELECT_OBJECT(int memoryType, void* context) : TaggedObject(memoryType, context) {}

 private:
  IGenericObserver* m_parent = nullptr;
};

class SELECT_OBJECTFactory {
 public:
  // A new empty selection for a builder of the part.
  static SELECT_OBJECT* Create(PART_part* part);
};

}  // namespace Vorn
