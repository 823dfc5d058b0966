#pragma once
// Bases of the builder objects that dialogs and journals drive: transient,
// tagged object-manager classes. JAX_FEAT_BUILDER is the base of the
// feature builders.

#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {

extern int JAX_BASE_BUILDERClassId;
extern int JAX_BUILDERClassId;
extern int JAX_FEAT_BUILDERClassId;

class JAX_BASE_BUILDER : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName();

  // Ties the builder to the part it builds in (null: none).
  void init_object(PART_part* part);
  PART_part* AskPart() const { return m_part; }

  ~JAX_BASE_BUILDER() override;

 protected:
  JAX_BASE_BUILDER(int memoryType, void* context);

 private:
  friend struct FeatureBaseRegistration;
  static OM::Object* CreateJAX_BASE_BUILDERCallback(void* memory, int memoryType, void* context);

  // Not an attribute: builders are transient and the part outlives them.
  PART_part* m_part = nullptr;
};

class JAX_BUILDER : public JAX_BASE_BUILDER {
 public:
  static int& ThisClassId;
  static const char* ThisClassName();
  ~JAX_BUILDER() override;

 protected:
  JAX_BUILDER(int memoryType, void* context);

 private:
  friend struct FeatureBaseRegistration;
  static OM::Object* CreateJAX_BUILDERCallback(void* memory, int memoryType, void* context);
};

class JAX_FEAT_BUILDER : public JAX_BUILDER {
 public:
  static int& ThisClassId;
  static const char* ThisClassName();
  ~JAX_FEAT_BUILDER() override;

 protected:
  JAX_FEAT_BUILDER(int memoryType, void* context);

 private:
  friend struct FeatureBaseRegistration;
  static OM::Object* CreateJAX_FEAT_BUILDERCallback(void* memory, int memoryType, void* context);
};

}  // namespace Vorn
