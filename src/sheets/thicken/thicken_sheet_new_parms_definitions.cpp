// The thicken feature's two parameter classes: their operations, the
// tolerance accessors, the deletion of free parameter objects and the
// feature's type name.

#include <cstring>

#include "browsetree/partnav.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "featurebase/feature_parms.h"
#include "featurebase/pattern_support.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "numerics/scale.h"
#include "sheets/thicken/thicken_internal.h"

namespace thicken {

Parms* ParmsOf(Vorn::FEATURE_PARMS* parms) { return Vorn::OM::ObjectAs<Parms>(parms); }

// Accepts a null record and then gives null, which callers check before using the parameters.
Parms* ParmsOf(Vorn::FEATURE_RECORD* record) { return record ? ParmsOf(FREC_ask_parms(record)) : nullptr; }

NewParms* NewParmsOf(Vorn::FEATURE_PARMS* parms) { return Vorn::OM::ObjectAs<NewParms>(parms); }

// The last two digits of label_version: 102 gives 2. The hundreds are read separately, by
// ApplyFeature's test against 100. Parameters that are not of the newer class give 0.
int LabelGeneration(Vorn::FEATURE_PARMS* parms) {
  const NewParms* p = NewParmsOf(parms);
  return p ? p->label_version % 100 : 0;
}

}  // namespace thicken

using namespace thicken;

namespace Vorn {

char* THICKEN_SHEET_feature_parms::ask_journal_class_name() { return SM_string_copy("Features.Thicken"); }
char* THICKEN_SHEET_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Thicken"); }
char* THICKEN_SHEET_new_parms::ask_journal_class_name() { return SM_string_copy("Features.Thicken"); }
char* THICKEN_SHEET_new_parms::ask_name_prefix() { return SM_string_copy_persistent("Thicken"); }

// References may be replaced just for objects that these parameters own.
bool THICKEN_SHEET_new_parms::can_replace_references(OM::Object* object) { return OM_is_an_owner(this, object); }

bool THICKEN_SHEET_new_parms::ask_distance_tolerance_if_exists(double* out) {
  if (!out) return false;
  *out = tolerance;
  return true;
}

// Written through OM_set_real with the attribute id, not by assigning the field.
bool THICKEN_SHEET_new_parms::update_distance_tolerance(double value) {
  OM_set_real(this, toleranceAttId, value);
  return true;
}

bool THICKEN_SHEET_new_parms::IsLabelByTags() { return true; }

// Bits 1, 2, 10 and 11.
void THICKEN_SHEET_new_parms::CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const {
  // Counting from bit 0, the sum is 2 + 4 + 1024 + 2048 = 3078.
  modes.mode = 3078;
}

// Shows the face collector beneath the feature in the navigator. Nothing is added without a
// collector or when its tag no longer leads to an object.
void THICKEN_SHEET_new_parms::implement_get_navigator_substructure(OM::Object* navigator) {
  if (!face_collector) return;
  OM::Object* collector = TAG_ask_pointer_of_tag(face_collector);
  if (collector) PARTNAV_add_objects_to_folder(navigator, 0, 1, &collector);
}

}  // namespace Vorn

extern "C" {

// Parameters of the newer class carry their own tolerance and set stored to 1. Other records get
// the general value srfc1[0] with stored 0, so a caller can tell the two apart.
void THICKEN_SHEET_get_tolerance(Vorn::FEATURE_RECORD* record, double* tolerance, int* stored) {
  if (NewParms* p = record ? NewParmsOf(FREC_ask_parms(record)) : nullptr) {
    *tolerance = p->tolerance;
    *stored = 1;
    return;
  }
  *tolerance = srfc1[0];
  *stored = 0;
}

// Does nothing for a null record or for parameters without a stored tolerance.
void THICKEN_SHEET_set_tolerance(Vorn::FEATURE_RECORD* record, double tolerance) {
  if (NewParms* p = record ? NewParmsOf(FREC_ask_parms(record)) : nullptr) OM_set_real(p, NewParms::toleranceAttId, tolerance);
}

// Deletes a parameter object with what it holds. The collector and offsets are noted first, then
// detached, so that deleting the parameters comes before deleting them.
void THICKEN_SHEET_delete_parms(Vorn::THICKEN_SHEET_feature_parms* parms) {
  if (!parms) return;
  const tag_t collector = parms->face_collector;
  Vorn::OM::Object* first = parms->first_offset;
  Vorn::OM::Object* second = parms->second_offset;
  parms->SetFaceCollector(0);
  parms->SetFirstOffset(nullptr);
  parms->SetSecondOffset(nullptr);
  if (parms->ask_direction_reference(0)) parms->set_direction_reference(0, nullptr);
  OM_delete_object(parms);
  // The collector may be shared, so it goes only if no top object references it any more. This
  // count is right only after the parameters have let go of it.
  if (Vorn::OM::Object* c = TAG_ask_pointer_of_tag(collector); c && OM_count_referencing_top_objects(c, 0) == 0)
    OM_delete_object(c);
  for (Vorn::OM::Object* e : {first, second})
    if (auto* exp = Vorn::OM::ObjectAs<Vorn::EXP_expression>(e)) EXP_delete_exp(exp);
}

int THICKEN_SHEET_ask_name(Vorn::FEATURE_RECORD*, char** name) {
  *name = static_cast<char*>(SM_alloc(14));
  // The 14 bytes are the 13 characters of the name and its terminating null. Each call allocates a
  // fresh buffer.
  std::memcpy(*name, "THICKEN_SHEET", 14);
  return 0;
}

}  // extern "C"
