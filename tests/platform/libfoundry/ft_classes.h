#pragma once
// Small object-manager classes for the tests, with their registration tables
// written by hand the way generated code writes them.

#include <cstddef>
#include <string>

#include "foundry/errors.h"
#include "foundry/om.h"

namespace Vorn {

extern int FT_PARTClassId;
extern int FT_ITEMClassId;
extern int FT_HANDLEClassId;
extern int FT_TEMPClassId;
extern int FT_ABSTRACTClassId;

// Tagged part object: a few scalars, an owned array of items, a two-way tag.
class FT_PART : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::FT_PART"; }
  static OM::AttributeId massAttId, itemsAttId, nameAttId, countAttId, linkAttId, activeAttId;

  double mass;
  OM::PointerVla* items;
  OM::ValueVla* name;
  int count;
  tag_t link;
  logical active;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(FT_PART); }

 protected:
  FT_PART(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

// Sub-object with one attribute of every kind.
class FT_ITEM : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::FT_ITEM"; }
  static OM::AttributeId valueAttId, pointAttId, matrixAttId, ptsAttId, dsAttId, refAttId, childAttId, refsAttId,
      rawAttId, labelAttId, textAttId, optHolderAttId, nAttId, tAttId, tagsAttId, tagListAttId, kAttId, intsAttId,
      sAttId, bAttId, flagAttId, scratchAttId, optDAttId, optTAttId, optChildAttId, optIntsAttId;

  double value;
  double point[3];
  double matrix[9];
  OM::ValueVla* pts;      // double[][3]
  OM::ValueVla* ds;       // double[]
  OM::Object* ref;        // plain reference
  OM::Object* child;      // owned
  OM::PointerVla* refs;   // two-way pointer[]
  void* raw;              // transient raw pointer
  OM::ValueVla* label;    // string
  OM::ValueVla* text;     // text
  OM::Object* om_opt_att_values;
  int n;
  tag_t t;
  tag_t tags[3];
  OM::TagVla* tagList;    // two-way tag[]
  tag_t k;                // kernel tag
  OM::ValueVla* ints;     // int[]
  short s;
  unsigned char b;
  logical flag;
  int scratch;            // transient

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(FT_ITEM); }

 protected:
  FT_ITEM(int memoryType, void* context) : SubObject(memoryType, context) {}
};

// Tagged object that asks to be deleted with what it refers to, and records
// the hooks it saw.
class FT_HANDLE : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::FT_HANDLE"; }
  static OM::AttributeId targetAttId, listAttId;

  tag_t target;
  OM::TagVla* list;

  static int answer;  // action answered for `target`; `list` is always asked to remove
  static int calls;

  void on_reference_deleted(OM::MethodicObject* owner, const OM::AttributeId& attribute,
                            OM::MethodicObject* deleted, OM::OM_deleted_ref_action_t* action) override;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(FT_HANDLE); }

 protected:
  FT_HANDLE(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

// Transient tagged class with a transient attribute.
class FT_TEMP : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::FT_TEMP"; }
  static OM::AttributeId levelAttId;
  int level;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(FT_TEMP); }

 protected:
  FT_TEMP(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

}  // namespace Vorn

// Registers the test classes once; safe to call from every test.
void RegisterTestClasses();

// Code of the error a callable raises, 0 when it raises none.
template <class F>
int CodeOf(F f, std::string* text = nullptr) {
  try {
    f();
  } catch (const Vorn::Error::Exception& e) {
    if (text) *text = e.askText();
    return e.askCode();
  }
  return 0;
}
