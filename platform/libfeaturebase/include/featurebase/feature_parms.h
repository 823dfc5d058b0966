#pragma once
// Base class of every feature's parameter object: a persistent sub-object
// owned by its feature record.

#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {

extern int FEATURE_PARMSClassId;

class FEATURE_PARMS : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName();

  // Prefix of the feature's name; a persistent copy the caller owns.
  virtual char* ask_name_prefix();
  // Journal class name; a copy the caller frees.
  virtual char* ask_journal_class_name();
  virtual void ask_icon(const char** icon);
  virtual void ask_category(int* category);
  virtual bool CanFeatureBeEdited();
  virtual bool CanFeatureBeDeleted();
  virtual void CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const;
  virtual bool AllowEditInNoHistory();
  // Whether any referenced object lies in another part.
  virtual bool DetectIpReferences() const;
  // Rule-language attributes: derived classes list theirs, then call the base,
  // which appends the generic ones to the same arrays (caller frees both).
  virtual void ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds);
  virtual int ask_kbe_attribute_value(unsigned int token, OM::Object* value);
  virtual int set_kbe_attribute_value(unsigned int token, OM::Object* value);
  // Rule-language class name of the feature's instances (a constant; null
  // for none) and the link between the owning record and an instance (null
  // for none).
  virtual const char* ask_kbe_class_name();
  virtual OM::Object* create_klink(OM::Object* instance);
  // Carries data over from the parameters of another feature record.
  virtual void convert_parms(FEATURE_PARMS* from, FEATURE_RECORD* fromRecord, FEATURE_RECORD* toRecord);
  // History-free conversion. SetNoHistory runs RemoveParameters and answers
  // false; the base RemoveParameters drops the parameters' references to
  // feature references and records, so the feature keeps its result but
  // follows no parent. Other objects it refers to (transforms, expressions)
  // stay.
  virtual bool SetNoHistory();
  virtual void RemoveParameters();

  ~FEATURE_PARMS() override;

 protected:
  FEATURE_PARMS(int memoryType, void* context);

 private:
  friend struct FeatureBaseRegistration;
  static OM::Object* CreateFEATURE_PARMSCallback(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void* context);
};

}  // namespace Vorn
