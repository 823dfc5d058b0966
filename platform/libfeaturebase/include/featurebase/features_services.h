#pragma once
// Base of the transient working objects a feature's dialog or update keeps
// beside its record while it runs.

#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {

extern int FEATURES_SERVICESClassId;

class FEATURES_SERVICES : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName();

  // Ties the services to the feature record they work for (null: none).
  void InitCreate(FEATURE_RECORD* record);
  FEATURE_RECORD* AskFeatureRecord() const { return m_record; }

  // The services' share of the record's update (mode 1 creation, 2 update)
  // and apply. The base makes nothing: 0, with *out 0.
  virtual int create_body(int mode, int* out);
  virtual int apply(int mode, int arg2, int arg3, OM::Set* set);

  ~FEATURES_SERVICES() override;

 protected:
  FEATURES_SERVICES(int memoryType, void* context);

 private:
  friend struct FeatureBaseRegistration;
  static OM::Object* CreateFEATURES_SERVICESCallback(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void* context);

  // Not an attribute: the record is only known while the services live.
  FEATURE_RECORD* m_record = nullptr;
};

}  // namespace Vorn
