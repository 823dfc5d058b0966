#pragma once
// Map from tag to object, an object of the object manager itself (created,
// logged, rolled back and deleted like any other). Transient: never written
// to a file. Values are two-way references: a value that is deleted leaves
// the map with its key.

#include "foundry/om.h"

namespace Vorn {

extern int OM_tag_object_mapClassId;

class OM_tag_object_map : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::OM_tag_object_map"; }
  static OM::AttributeId keysAttId, valuesAttId;

  // The object of a key, null when absent.
  OM::Object* Find(tag_t key) const;
  // Sets the object of a key, adding the key when absent; key 0 or a null
  // object raise FOUNDRY_ERR_BAD_OBJECT.
  void Insert(tag_t key, OM::Object* value);
  void Remove(tag_t key);  // absent keys are ignored
  int Size() const;
  tag_t KeyAt(int index) const;

  void on_reference_deleted(OM::MethodicObject* owner, const OM::AttributeId& attribute, OM::MethodicObject* deleted,
                            OM::OM_deleted_ref_action_t* action) override;

  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t SizeCallback(void*);

 protected:
  OM_tag_object_map(int memoryType, void* context) : TaggedObject(memoryType, context) {}

 private:
  int IndexOf(tag_t key) const;
  OM::TagVla* m_keys = nullptr;
  OM::PointerVla* m_values = nullptr;
  friend struct TagObjectMapLayout;
};

class OM_tag_object_mapFactory {
 public:
  // A new empty map in the current file.
  static OM_tag_object_map* Create();
};

}  // namespace Vorn
