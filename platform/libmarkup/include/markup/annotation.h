#pragma once
// Annotations of the drawing layer: dimension annotations, their associated
// objects and their driving expressions.
//
// Annotations are made by the host's dimension display; here each is an
// object-manager object (transient: not saved with the part) that belongs to
// the annotation entity named by its tag, so every change, and the deletion
// itself, is logged and rolled back by undo. The library reads and changes
// their associations, detaches their expressions and deletes them. Every call
// is logged with copies of its arguments.

#include <string>
#include <vector>

#include "foundry/om.h"
#include "foundry/types.h"

enum {
  ANN_ERR_not_annotation = 5540001,  // the tag names no annotation (never made, or deleted)
  ANN_ERR_bad_index = 5540002,       // association index below 1
};

namespace Vorn {
namespace Annot {

// A dimension annotation of an annotation entity; the driving expression is a
// tag (0 for none). Association i (from 1) is at element i - 1 (0: none).
class BaseDimension : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::Annot::BaseDimension"; }
  static OM::AttributeId entityAttId, expressionAttId, associationsAttId;

  void SetDrivenExpression(tag_t expression);  // logged
  tag_t GetDrivenExpression() const { return expression; }
  tag_t Tag() const { return entity; }  // the annotation entity

  tag_t entity;
  tag_t expression;
  OM::TagVla* associations;

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(BaseDimension); }

 protected:
  BaseDimension(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

}  // namespace Annot
}  // namespace Vorn

namespace Annot = Vorn::Annot;

extern "C" {

// The dimension of an annotation tag; null when the tag names none.
Vorn::Annot::BaseDimension* ANN_ask_dimension(tag_t annotation);

// Associated object at an association index (1 first). Codes: 0 with *object
// (0 when the index has none); ANN_ERR_not_annotation, ANN_ERR_bad_index
// with *object untouched.
int ANN_ASSOC_ask_assoc_obj(tag_t annotation, int index, tag_t* object);
// Sets the object at an index (0 removes it); logged. Same codes, nothing
// changed on error.
int ANN_ASSOC_replace_assoc_obj(tag_t annotation, int index, tag_t object);

// Deletes the annotation of an annotation entity (logged: an undo brings it
// back); the entity itself is left to the caller's update. Codes: 0;
// ANN_ERR_not_annotation.
int es260t(tag_t annotation);

}  // extern "C"

namespace Vorn {
namespace Annot {

struct Call {
  std::string name;
  std::vector<tag_t> tags;
  std::vector<int> ints;
};

}  // namespace Annot
}  // namespace Vorn

const std::vector<Vorn::Annot::Call>& ANN_TEST_ask_calls();
// A dimension annotation as the host's display makes it: associated objects
// at indices 1..count, driven by the expression. Making one that exists
// replaces it.
void ANN_TEST_create_dimension(tag_t annotation, int count, const tag_t* objects, tag_t expression);
bool ANN_TEST_exists(tag_t annotation);
// Empty log; every annotation deleted.
void ANN_TEST_reset();
