#pragma once
// Shared helpers of the document services.

#include <string>
#include <vector>

#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/file.h"
#include "foundry/om.h"

namespace Vorn {

extern int UPDATE_queueClassId;

// Logs of the update queue: tags kept as plain numbers so that being logged
// is not a reference to the object.
class UPDATE_queue : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::UPDATE_queue"; }
  static OM::AttributeId toUpdateAttId, changedAttId, toDeleteAttId, condemnedAttId;

  OM::ValueVla* toUpdate;
  OM::ValueVla* changed;
  OM::ValueVla* toDelete;
  OM::ValueVla* condemned;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(UPDATE_queue); }

 protected:
  UPDATE_queue(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

extern int ES_user_attributeClassId;

// A user attribute of an entity: type, title and integer value.
class ES_user_attribute : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::ES_user_attribute"; }
  static OM::AttributeId entityAttId, typeAttId, titleAttId, valueAttId;

  tag_t entity;
  int type;
  OM::ValueVla* title;
  int value;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(ES_user_attribute); }

 protected:
  ES_user_attribute(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

namespace Doc {

// Measures in formulas (exp_measure.cpp): the smart scalar a measure name
// of the part names (0: none), its value, and the expressions that read it
// evaluated again with their dependants (0 or the evaluation's code).
tag_t MeasureSoOfName(const PART_part* part, const std::string& name);
bool MeasureSoValue(tag_t so, double* value);
int EvaluateInPart(const PART_part* part, const std::string& text, double* value);
int CreateNamedSystem(tag_t part, const char* name, const char* text, UNIT_type* unit, EXP_expression** out);
std::vector<tag_t> InputsOfExp(const EXP_expression* e);
std::vector<EXP_generic*> ExpressionsOfPart(const PART_part* part);
int FollowMeasure(PART_part* part, tag_t so);

// Live object of the tag when it is of the class (or a subclass); null otherwise.
inline OM::Object* LiveOfClass(tag_t tag, int classId) {
  return tag == 0 ? nullptr : TAG_ask_pointer_of_tag_of_class(tag, classId);
}
template <class T>
T* Live(tag_t tag) {
  return static_cast<T*>(LiveOfClass(tag, T::ThisClassId));
}
// Same test for a pointer: null when it is not a live object of the class.
OM::Object* LivePointerOfClass(const void* object, int classId);

// Part of an object's file, null when none.
PART_part* PartOfFile(OM_file_t* file);
OM_file_t* FileOfPart(const PART_part* part);
// Live tagged objects of the part's file in creation order.
std::vector<OM::Object*> ObjectsOfPart(const PART_part* part);

// Runs f with the part's file current, so that new tagged objects join it.
template <class F>
auto InPart(PART_part* part, F f) {
  struct Restore {
    OM_file_t* file;
    ~Restore() { OM_set_current_file(file); }
  } restore{OM_ask_current_file()};
  OM_set_current_file(FileOfPart(part));
  return f();
}

// Live tagged objects of every live part, part by part.
std::vector<OM::Object*> AllPartObjects();

// Top object's tag of an object (sub-objects have none of their own).
tag_t TopTag(const OM::Object* object);

// Log of condemned entities kept by the update queue.
void LogCondemned(tag_t entity);
// Live entity with the condemned state.
bool IsCondemned(tag_t entity);

}  // namespace Doc
}  // namespace Vorn
