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

  // Ties the builder to the part it builds in (null: none). The builder
  // refers to its part (the transient attribute "owning_part", a plain
  // reference), so the part's referencing objects include the builders
  // made in it.
  void init_object(PART_part* part);
  PART_part* AskPart() const { return m_part; }

  // Journal class name, a copy the caller frees (SM_free); null: none.
  virtual char* ask_journal_class_name();
  // 0 when the builder's settings are usable, else the code a commit would answer.
  virtual int validate_nothrow();
  // The owner's end of the builder: it is deleted.
  virtual void dispose();

  ~JAX_BASE_BUILDER() override;

 protected:
  JAX_BASE_BUILDER(int memoryType, void* context);

 private:
  friend struct FeatureBaseRegistration;
  static OM::Object* CreateJAX_BASE_BUILDERCallback(void* memory, int memoryType, void* context);

  // A transient attribute; cleared when the part goes first.
  PART_part* m_part = nullptr;
};

class JAX_BUILDER : public JAX_BASE_BUILDER {
 public:
  static int& ThisClassId;
  static const char* ThisClassName();
  ~JAX_BUILDER() override;

  // The object the builder committed or edits (a feature record or another
  // object); null while it creates.
  OM::Object* GetObject() const { return m_object; }
  // The edit mode is taken here: 2 when the object is the feature being
  // redefined in place (CM_ask_redef_frec), else 1; 0 without an object.
  void SetObject(OM::Object* object);
  // 0 while creating; 1 while editing an object from its stored data; 2
  // while editing the feature redefined in place, whose inputs evaluate.
  int get_mode() const { return m_object != nullptr ? m_mode : 0; }
  // Whether a new builder gets its class's default values: while creating.
  virtual bool needs_defaults() { return get_mode() == 0; }
  // Tags of the committed objects in a new array the caller frees (SM_free):
  // the builder's object alone; null with *count 0 when there is none. A
  // null count gives null.
  virtual tag_t* GetCommittedObjects(int* count);
  virtual bool CanHaveMultipleCommittedObjects() { return false; }

 protected:
  JAX_BUILDER(int memoryType, void* context);

 private:
  friend struct FeatureBaseRegistration;
  static OM::Object* CreateJAX_BUILDERCallback(void* memory, int memoryType, void* context);

  // Not attributes, as the part.
  OM::Object* m_object = nullptr;
  int m_mode = 0;
};

class JAX_FEAT_BUILDER : public JAX_BUILDER {
 public:
  static int& ThisClassId;
  static const char* ThisClassName();
  ~JAX_FEAT_BUILDER() override;

  // Builder of a new feature (record null) or of the given one.
  void init_object(PART_part* part, FEATURE_RECORD* record);
  // Validates, then commits: the validation's code, else commit_feature's.
  int commit(FEATURE_RECORD** record);
  // Creates or edits the feature; the derived builder's work. 0 here.
  virtual int commit_feature(FEATURE_RECORD** record);
  // Loads an existing feature into the builder. 0 here.
  virtual int edit_feature(FEATURE_RECORD* record);
  FEATURE_RECORD* get_frec() const { return m_frec; }
  void set_frec(FEATURE_RECORD* record);

 protected:
  JAX_FEAT_BUILDER(int memoryType, void* context);

 private:
  friend struct FeatureBaseRegistration;
  static OM::Object* CreateJAX_FEAT_BUILDERCallback(void* memory, int memoryType, void* context);

  // Not an attribute, as the part: the record outlives the builder.
  FEATURE_RECORD* m_frec = nullptr;
};

}  // namespace Vorn
