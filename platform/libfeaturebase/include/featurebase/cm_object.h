#pragma once
// Base of the persistent tagged objects of the feature core's models: tables,
// transforms and other objects that live in a part file beside the features.

#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {

extern int CM_objectClassId;

class CM_object : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName();
  ~CM_object() override;

 protected:
  CM_object(int memoryType, void* context);

 private:
  friend struct FeatureBaseRegistration;
  static OM::Object* CreateCM_objectCallback(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void* context);
};

}  // namespace Vorn
