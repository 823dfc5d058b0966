#pragma once
// The edit dimension builder: a set of features whose dimensions a dialog
// edits, the selected dimension (this host has no annotation dimensions:
// the selection holds whatever object it is given) and whether the
// dimension shows as product and manufacturing information. A transient
// builder of the part; it owns its two selections, which go with it when
// it is disposed of.

#include "featurebase/builders.h"
#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {
class SELECT_OBJECT;
class SELECT_OBJECT_list;
}  // namespace Vorn

namespace Vorn::ModlFeatureJA {

extern int EditDimensionBuilderClassId;

class EditDimensionBuilder : public JAX_BUILDER {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::ModlFeatureJA::EditDimensionBuilder"; }
  static OM::AttributeId m_displayAsPmiAttId;

  SELECT_OBJECT_list* GetFeatureSet() const { return m_featureSet; }
  SELECT_OBJECT* GetDimension() const { return m_dimension; }
  // Logs the builder for undo first.
  void SetDisplayAsPmi(bool value);
  char* ask_journal_class_name() override;

  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void*);
  // The owner's end of the builder: its selections go with it.
  void dispose() override;

  logical m_displayAsPmi = false;

 protected:
  EditDimensionBuilder(int memoryType, void* context) : JAX_BUILDER(memoryType, context) {}

 private:
  friend class EditDimensionBuilderFactory;
  SELECT_OBJECT_list* m_featureSet = nullptr;
  SELECT_OBJECT* m_dimension = nullptr;
};

class EditDimensionBuilderFactory {
 public:
  // The builder behind "CreateEditDimensionBuilder": tied to the part, with
  // an empty feature set and dimension selection; its owner deletes it.
  static EditDimensionBuilder* Create(PART_part* part);
};

}  // namespace Vorn::ModlFeatureJA
