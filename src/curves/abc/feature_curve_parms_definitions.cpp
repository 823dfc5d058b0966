// The base of every curve feature's parameters.

#include <vector>

#include "featurebase/delete_stubs.h"
#include "featurebase/feature_record.h"
#include "featurebase/pattern_support.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "vorn/FEATURE_CURVE_PARMS.h"

namespace Vorn {

// Supplies the shared answers of curve features (category 1, editable, deletable, pattern mode 1)
// and keeps two attached objects, a label table and optimization data, written through
// OM_set_pointer. The table is taken off while the base class looks for deleted parents, and the
// optimization data is made on first demand.
bool FEATURE_CURVE_PARMS::has_deleted_parents(CM_STUB_PARMS* stub) {
  // The base query never sees the label table; it is back in place whether
  // the query answers or raises.
  struct TableBack {
    FEATURE_CURVE_PARMS* parms;
    OM::Object* saved;
    ~TableBack() { parms->set_curve_track_label_table(saved); }
  } const back{this, get_curve_track_label_table()};
  // The guard above has already read the table; clearing it earlier would make the guard restore
  // null.
  set_curve_track_label_table(nullptr);
  return Error::with_site("feature_curve_parms_definitions", 99,
                          [&] { return FEATURE_PARMS::has_deleted_parents(stub); });
}

void FEATURE_CURVE_PARMS::ask_category(int* category) {
  if (category) *category = 1;
}
bool FEATURE_CURVE_PARMS::is_curve_frec() { return true; }
bool FEATURE_CURVE_PARMS::CanFeatureBeEdited() { return true; }
bool FEATURE_CURVE_PARMS::CanFeatureBeDeleted() { return true; }
void FEATURE_CURVE_PARMS::CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const { modes.mode = 1; }

void FEATURE_CURVE_PARMS::set_curve_track_label_table(OM::Object* table) {
  // Setting the table already in place writes nothing.
  if (curve_track_label_table != table) OM_set_pointer(this, curve_track_label_tableAttId, table);
}
OM::Object* FEATURE_CURVE_PARMS::get_curve_track_label_table() { return curve_track_label_table; }

void FEATURE_CURVE_PARMS::SetOutputCurveMap(FEATURE_RECORD*, OM_tag_map*, OM_tag_map*, FEATURE_RECORD*) {}

void FEATURE_CURVE_PARMS::GetUnderlyingFacesOfCurve(tag_t, std::vector<tag_t>&) {
  ERROR_raise("feature_curve_parms_definitions", 84, 671472,
              "Method GetUnderlyingFacesOfCurve not implemented for this feature");
}

OM::Object* FEATURE_CURVE_PARMS::GetOptimizationData(bool create) {
  // An object already attached is returned whatever create says, so repeated calls share one.
  if (OM::Object* present = OM_ask_pointer(this, optimizationDataAttId)) return present;
  if (!create) return nullptr;
  const int classId = OM_ask_class_id_of_name("Vorn::ModlUtils::OptimizationData");
  // A class name that is not known gives id 0 and a null result, so callers must test for null
  // even when create is true.
  OM::Object* data = classId ? CM_create_object(classId) : nullptr;
  if (data) OM_set_pointer(this, optimizationDataAttId, data);
  return data;
}

}  // namespace Vorn
