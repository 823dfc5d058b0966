// Dimension annotations kept as given.

#include "markup/annotation.h"

#include <memory>

namespace {

struct Annotation {
  std::unique_ptr<Vorn::Annot::BaseDimension> dimension;
  std::map<int, tag_t> associations;
};

struct MarkupState {
  std::vector<Vorn::Annot::Call> calls;
  std::map<tag_t, Annotation> annotations;
};

MarkupState& state() {
  static MarkupState s;
  return s;
}

Vorn::Annot::Call& record(const char* name, tag_t annotation) {
  Vorn::Annot::Call call;
  call.name = name;
  call.tags.push_back(annotation);
  state().calls.push_back(std::move(call));
  return state().calls.back();
}

Annotation* find(tag_t annotation) {
  auto it = state().annotations.find(annotation);
  return it == state().annotations.end() ? nullptr : &it->second;
}

}  // namespace

namespace Vorn {
namespace Annot {

void BaseDimension::SetDrivenExpression(tag_t expression) {
  record("BaseDimension::SetDrivenExpression", m_annotation).tags.push_back(expression);
  m_expression = expression;
}

}  // namespace Annot
}  // namespace Vorn

extern "C" {

Vorn::Annot::BaseDimension* ANN_ask_dimension(tag_t annotation) {
  Annotation* a = find(annotation);
  return a != nullptr ? a->dimension.get() : nullptr;
}

int ANN_ASSOC_ask_assoc_obj(tag_t annotation, int index, tag_t* object) {
  record("ANN_ASSOC_ask_assoc_obj", annotation).ints.push_back(index);
  Annotation* a = find(annotation);
  if (a == nullptr) return ANN_ERR_not_annotation;
  if (index < 1 || object == nullptr) return ANN_ERR_bad_index;
  auto it = a->associations.find(index);
  *object = it == a->associations.end() ? NULL_TAG : it->second;
  return 0;
}

int ANN_ASSOC_replace_assoc_obj(tag_t annotation, int index, tag_t object) {
  Vorn::Annot::Call& call = record("ANN_ASSOC_replace_assoc_obj", annotation);
  call.ints.push_back(index);
  call.tags.push_back(object);
  Annotation* a = find(annotation);
  if (a == nullptr) return ANN_ERR_not_annotation;
  if (index < 1) return ANN_ERR_bad_index;
  if (object == NULL_TAG)
    a->associations.erase(index);
  else
    a->associations[index] = object;
  return 0;
}

int es260t(tag_t annotation) {
  record("es260t", annotation);
  return state().annotations.erase(annotation) != 0 ? 0 : ANN_ERR_not_annotation;
}

}  // extern "C"

const std::vector<Vorn::Annot::Call>& ANN_TEST_ask_calls() { return state().calls; }

void ANN_TEST_create_dimension(tag_t annotation, int count, const tag_t* objects, tag_t expression) {
  if (annotation == NULL_TAG) return;
  Annotation a;
  a.dimension = std::make_unique<Vorn::Annot::BaseDimension>(annotation, expression);
  for (int i = 0; objects != nullptr && i < count; ++i)
    if (objects[i] != NULL_TAG) a.associations[i + 1] = objects[i];
  state().annotations[annotation] = std::move(a);
}

bool ANN_TEST_exists(tag_t annotation) { return find(annotation) != nullptr; }
void ANN_TEST_reset() { state() = MarkupState(); }
