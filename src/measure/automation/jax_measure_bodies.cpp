// "MeasureBodies" records made into a mass-properties measurement feature,
// or into a measure expression of one of its values: in a drawing, or with
// an occurrence among the bodies, the value as text and no expression.

#include <cstdio>

#include "automation/MeasureBodies_Interface.h"
#include "document/jautl.h"
#include "document/part.h"
#include "foundry/memory.h"
#include "instances/occ.h"
#include "../measure_sets.h"
#include "measure/measure_body.h"
#include "measure/measure_interface.h"
#include "measure/measure_manager.h"
#include "measure/measure_properties.h"
#include "visual/layout.h"

namespace jax_measure_bodies {

constexpr int kNoSmartObject = 3520021;
constexpr int kNoFeature = 680037;
constexpr int kBadValue = 3520001;
// The measure expression kinds of volume, area, mass, radius of gyration, weight.
constexpr int kValueKinds[5] = {0, 1, 2, 40, 41};

bool AnyOccurrence(const DLOG__ja_data_t* d) {
  for (int i = 0; i < d->n_objects; ++i)
    if (OCC_is_occurrence(d->object_list[i])) return true;
  return false;
}

const double* Accuracy(const DLOG__ja_data_t* d) { return d->accuracy_mode == 2 ? d->tolerance : &d->mass_accuracy; }

}  // namespace jax_measure_bodies

int JAX_MEASURE_BODIES_create_feature(DLOG__ja_data_t* d, tag_t* feature) {
  if (int check = JAUTL_GENERIC_MEASURE_check_record(d, JAUTL_MEASURE_body_types)) return check;
  namespace J = jax_measure_bodies;
  *feature = 0;
  JAUTL_UPDATE__ensure_update_protected("JAX_MEASURE_BODIES_create_feature");
  const Vorn::Measure::MappedObjects m(d->n_objects, d->object_list);
  if (JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(d->n_objects, m.objects) != 0) return 0;
  JAUTL_MEASURE_BODIES_fill_in_units(d);
  const int code = MEASURE_create_mass_property_frec(d->n_objects, m.objects, m.transforms, d->analysis_unit,
                                                     d->accuracy_mode, J::Accuracy(d), d->units, feature);
  if (code) return code;
  return *feature ? 0 : J::kNoFeature;
}

// "Centroid" names three values, no one expression: refused as no value.
int JAX_MEASURE_BODIES_create_embedded_object(DLOG__ja_data_t* d, JA_MEASURE_BODIES_active_value active, char** name,
                                              tag_t* so) {
  if (int check = JAUTL_GENERIC_MEASURE_check_record(d, JAUTL_MEASURE_body_types)) return check;
  namespace J = jax_measure_bodies;
  *so = 0;
  *name = nullptr;
  if (active < JA_MEASURE_BODIES_Volume || active > JA_MEASURE_BODIES_Weight) return J::kBadValue;
  if (DSS_LYT_is_drawing() || J::AnyOccurrence(d)) {
    double values[5] = {0, 0, 0, 0, 0};
    JAUTL_MEASURE_BODIES_calculate_properties(d, values, nullptr, nullptr, nullptr, nullptr);
    char text[64];
    std::snprintf(text, sizeof text, "%12.10lf", values[active]);
    *name = SM_string_copy(text);
    return 0;
  }
  const Vorn::Measure::MappedObjects m(d->n_objects, d->object_list);
  if (JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(d->n_objects, m.objects) != 0) return 0;
  JAUTL_MEASURE_BODIES_fill_in_units(d);
  const int code = MEASURE_create_mass_property_so(d->part, d->n_objects, m.objects, m.transforms,
                                                   J::kValueKinds[active], d->analysis_unit, d->accuracy_mode,
                                                   J::Accuracy(d), false, nullptr, so);
  if (code) return code;
  if (!*so) return J::kNoSmartObject;
  return MEASURE__ask_exp_name_of_measure_so(*so, name);
}

int JAX_MEASURE_BODIES_create_embedded(DLOG__ja_data_t* d, JA_MEASURE_BODIES_active_value active, char** name) {
  tag_t so = 0;
  return JAX_MEASURE_BODIES_create_embedded_object(d, active, name, &so);
}
