#pragma once
// Face-label tables: the labels a feature hands to the objects it refers to.
// An entry (FREF_label, an owned sub-object of the feature's parameters)
// names the referenced object by tag (a face reference, usually) and the
// label the feature gave it, with its sub-label. A table is a variable
// array of owned pointers of the parameter class; the table operations of
// FEATURE_PARMS (GetLabelTableDo and the rest) act on the attribute the
// class passes them, and an entry taken out of a table is deleted.

#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {

extern int FREF_labelClassId;

class FREF_label : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName();
  static OM::AttributeId referenceAttId, labelAttId, subAttId;

  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t Size(void*);

  tag_t reference = 0;  // the labelled object
  int label = 0;
  int sub = 0;

  // Logged writes.
  void set(tag_t reference_in, int label_in, int sub_in);

 protected:
  FREF_label(int memoryType, void* context) : OM::SubObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// A new entry (not yet in a table; the caller owns it until a table takes it).
Vorn::FREF_label* FREF_label_create(tag_t reference, int label, int sub);
// The entry of the table naming the object, null when none does.
Vorn::FREF_label* FREF_label_find(const OM_object_t* parms, Vorn::OM::AttributeId table, tag_t reference);
// Drops (and deletes) the entries whose labelled object is in the set, and
// those that are themselves in it; the entries after them move up.
void FREF_label_delete_refd_entry(OM_object_t* parms, Vorn::OM::AttributeId table, const Vorn::OM::Set* deleted);

}  // extern "C"
