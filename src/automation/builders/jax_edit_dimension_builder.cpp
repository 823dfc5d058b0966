// Adapters of "Features.EditDimensionBuilder": the builder's feature set,
// dimension selection and display-as-PMI flag. A null builder answers
// 3520011.

#include "automation/Features_EditDimensionBuilder_Interface.h"
#include "featureapp/edit_dimension_builder.h"
#include "foundry/errors.h"

using Vorn::ModlFeatureJA::EditDimensionBuilder;

namespace jax_edit_dimension_builder {

EditDimensionBuilder* Checked(EditDimensionBuilder* builder) {
  if (builder == nullptr) ERROR_raise(__FILE__, __LINE__, 3520011, "%s", "Builder is NULL, cannot do operation");
  return builder;
}

}  // namespace jax_edit_dimension_builder

using jax_edit_dimension_builder::Checked;

int JAX_EDIT_DIMENSION_BUILDER_get_feature_set(EditDimensionBuilder* b, Vorn::SELECT_OBJECT_list** features) {
  *features = Checked(b)->GetFeatureSet();
  return 0;
}
int JAX_EDIT_DIMENSION_BUILDER_get_dimension(EditDimensionBuilder* b, Vorn::SELECT_OBJECT** dimension) {
  *dimension = Checked(b)->GetDimension();
  return 0;
}
int JAX_EDIT_DIMENSION_BUILDER_get_display_as_pmi(EditDimensionBuilder* b, logical* value) {
  *value = Checked(b)->m_displayAsPmi;
  return 0;
}
int JAX_EDIT_DIMENSION_BUILDER_set_display_as_pmi(EditDimensionBuilder* b, logical value) {
  Checked(b)->SetDisplayAsPmi(value != 0);
  return 0;
}
