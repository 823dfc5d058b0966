#pragma once
// Annotations of the drawing layer: dimension annotations, their associated
// objects and their driving expressions.
//
// Annotations are made by the host's dimension display; here they are kept
// as given (ANN_TEST_create_dimension) and the library reads and changes
// their associations, detaches their expressions and deletes them. Every call
// is logged with copies of its arguments.

#include <map>
#include <string>
#include <vector>

#include "foundry/types.h"

enum {
  ANN_ERR_not_annotation = 5540001,  // the tag names no annotation (never made, or deleted)
  ANN_ERR_bad_index = 5540002,       // association index below 1
};

namespace Vorn {
namespace Annot {

// A dimension annotation; the driving expression is a tag (0 for none).
class BaseDimension {
 public:
  BaseDimension(tag_t annotation, tag_t expression) : m_annotation(annotation), m_expression(expression) {}
  void SetDrivenExpression(tag_t expression);
  tag_t GetDrivenExpression() const { return m_expression; }
  tag_t Tag() const { return m_annotation; }

 private:
  tag_t m_annotation;
  tag_t m_expression;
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
// Sets the object at an index (0 removes it); same codes, nothing changed on error.
int ANN_ASSOC_replace_assoc_obj(tag_t annotation, int index, tag_t object);

// Deletes an annotation entity and its dimension. Codes: 0; ANN_ERR_not_annotation.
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
// at indices 1..count, driven by the expression. Making one that exists replaces it.
void ANN_TEST_create_dimension(tag_t annotation, int count, const tag_t* objects, tag_t expression);
bool ANN_TEST_exists(tag_t annotation);
// Empty log, no annotations.
void ANN_TEST_reset();
