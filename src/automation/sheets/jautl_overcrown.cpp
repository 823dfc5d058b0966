// The global shaping edit utility: the record's settings go to the builder
// through the journaled interface, so that they and the commit are recorded
// as an automation program's calls would be.

#include <string>

#include "automation/Features_OvercrownBuilder_Interface.h"
#include "automation/overcrown_edit.h"
#include "document/exp.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "scribe/sketch_object_interfaces.h"
#include "sheets/shaping/overcrown.h"
#include "vorn/LAW_SURF_PARMS.h"
#include "vorn/OVERCROWN_BLDR.h"

namespace jautl_overcrown {

using Vorn::LAW_SURF_PARMS;
using Vorn::JAM::Features_OvercrownBuilder_Interface;

// Carries a global shaping record into its builder, commits the feature and stores the resulting
// feature record back in the record. Settings common to all law types go first, then those of law
// type 1 (base and control surfaces) or law type 0 (height, section, point, direction and
// transition). A missing surface is noted and raised only after the settings are made, but before
// the commit. Parameters that came with a record without a feature are deleted after a successful
// commit.
constexpr char kSource[] = "jautl_overcrown";
// Also the message when a surface is missing, where no commit was tried; the error code tells the
// cases apart.
constexpr char kCommitFailed[] = "JA_FEATURE_BUILDER_commit_feature failed";
constexpr int kBadArgument = 3520001;
constexpr int kNullBuilder = 3520011;

// Fetched by name before every call, as any caller of the class would.
Features_OvercrownBuilder_Interface* Journaled() {
  auto* table = dynamic_cast<Features_OvercrownBuilder_Interface*>(
      Vorn::JAM::ClassInitializer::GetJournalledInterface("Features.OvercrownBuilder"));
  // Covers both an interface that is not registered and one of another type, as the dynamic_cast
  // gives null for either.
  if (table == nullptr) ERROR_raise(kSource, __LINE__, JAM_ERR_no_automation_class, "%s", "Features.OvercrownBuilder");
  return table;
}

// Reaches the builder object itself, for the two calls in this unit that do not go through the
// interface table.
Vorn::OVERCROWN_BLDR* Builder(tag_t tag) {
  if (MACH__checking_level > 0) OM_check_tag_class(tag, Vorn::OVERCROWN_BLDR::ThisClassId, kSource);
  auto* builder = Vorn::OM::TagAs<Vorn::OVERCROWN_BLDR>(tag);
  if (builder == nullptr) ERROR_raise(kSource, __LINE__, kNullBuilder, "%s", "Builder is NULL, cannot do operation");
  return builder;
}

// The body entity a boundary reference attribute names; 0 when empty.
tag_t SurfaceOf(LAW_SURF_PARMS* p, Vorn::OM::AttributeId attribute) {
  OM_object_t* bref = OM_ask_pointer(p, attribute);
  return bref != nullptr ? BREF_ask_wbeid_of_bref(bref) : NULL_TAG;
}

// The parameters' own expression takes precedence; the record's height text is used when there is
// no expression or it gives no text. The result is a copy, so it does not depend on the expression
// staying alive.
std::string HeightText(LAW_SURF_PARMS* p, const OVERCROWN_s& record) {
  auto* h = Vorn::OM::ObjectAs<Vorn::EXP_expression>(p->height);
  const char* text = h != nullptr ? EXP_ask_exp_str_of_exp(h) : nullptr;
  return text != nullptr ? std::string(text) : record.law_surf.height;
}

// The region profile, the height expression and the parameters themselves.
void DiscardParameters(OVERCROWN_s* record) {
  // Works from the parts to the whole: the region and height are found through p, so p itself has
  // to be deleted last.
  LAW_SURF_PARMS* p = record->law_surf.parms;
  if (p == nullptr) return;
  if (auto* region = Vorn::OM::ObjectAs<Vorn::CM_profile>(p->region)) {
    CMP_fix_up_links(2, nullptr, region);
    // The reference is cleared before the profile is deleted, so that the parameters do not point
    // at a deleted object in between.
    Vorn::OM::SetReferencedSubObject(p, LAW_SURF_PARMS::regionAttId, nullptr);
    CMP_delete_profile(0, nullptr, region);
  }
  if (auto* h = Vorn::OM::ObjectAs<Vorn::EXP_expression>(p->height)) {
    Vorn::OM::SetReferencedObject(p, LAW_SURF_PARMS::heightAttId, static_cast<Vorn::OM::Object*>(nullptr));
    EXP_delete_exp(h);
  }
  OM_delete_object(p);
  // Leaves the caller's record without a pointer to the deleted parameters.
  record->law_surf.parms = nullptr;
}

}  // namespace jautl_overcrown

extern "C" int JAUTL_OVERCROWN_edit_overcrown_feature(tag_t builder, OVERCROWN_s* record) {
  using namespace jautl_overcrown;
  if (record == nullptr) ERROR_raise(kSource, __LINE__, kBadArgument, "%s", "Global shaping record is NULL");
  const LAW_SURF_s& law = record->law_surf;
  LAW_SURF_PARMS* p = law.parms;
  // Law types 0 and 1 read p below, so they cannot go on without it. Type 2 with a null p passes
  // if the record has a feature and is refused if it has none.
  if (p == nullptr && (law.type == 0 || law.type == 1 || record->frec == nullptr))
    ERROR_raise(kSource, __LINE__, kBadArgument, "%s", "Global shaping record has no law surface parameters");
  int code = 0;
  Journaled()->set_operator_operation_type(builder,
                                           static_cast<JA_OVERCROWN_BUILDER_operation_type>(record->operation_type));
  Journaled()->set_operator_control_type(builder, static_cast<JA_OVERCROWN_BUILDER_control_type>(record->control_type));
  Journaled()->set_operator_output_type(builder, static_cast<JA_OVERCROWN_BUILDER_output_type>(record->output_type));
  Journaled()->set_target_faces(builder, record->num_faces, record->faces);
  Journaled()->set_reverse_normal(builder, law.reverse_normal);
  Journaled()->set_distance_tolerance(builder, law.distance_tol);
  Journaled()->set_angular_tolerance(builder, law.angle_tol);
  // A type other than 0 or 1 takes neither branch: just the common settings above are passed on
  // before the commit.
  if (law.type == 1) {
    const tag_t base = SurfaceOf(p, LAW_SURF_PARMS::baseAttId);
    if (base != NULL_TAG)
      Journaled()->set_base_surface(builder, base);
    else
      code = OVERCROWN_ERR_no_base;
    // Looked up even when the base is missing. If both are missing, the control's code replaces
    // the base's and is the one raised.
    const tag_t control = SurfaceOf(p, LAW_SURF_PARMS::controlAttId);
    if (control != NULL_TAG)
      Journaled()->set_control_surface(builder, control);
    else
      code = OVERCROWN_ERR_no_control;
  } else if (law.type == 0) {
    // Kept in a local so that the pointer from c_str() stays valid during the call.
    const std::string height = HeightText(p, *record);
    Journaled()->set_height(builder, height.c_str());
    Journaled()->set_boundary_section(builder, law.boundary_section);
    Journaled()->set_point_in_forming_region(builder, p->reference_point);
    Journaled()->set_direction(builder, p->deformation_direction);
    Journaled()->set_operator_transition_type(builder,
                                              static_cast<JA_OVERCROWN_BUILDER_transition_type>(law.transition_type));
    // Goes straight to the builder object, not through the journaled interface like the setters
    // above.
    Builder(builder)->set_law_data(record);
  }
  if (code != 0) ERROR_raise(kSource, __LINE__, code, "%s", kCommitFailed);
  auto* features = dynamic_cast<Vorn::JAM::Features_FeatureBuilder_Interface*>(
      Vorn::JAM::ClassInitializer::GetJournalledInterface("Features.FeatureBuilder"));
  if (features == nullptr) ERROR_raise(kSource, __LINE__, JAM_ERR_no_automation_class, "%s", kCommitFailed);
  tag_t feature = NULL_TAG;
  code = features->CommitFeature(builder, &feature);
  if (code != 0) ERROR_raise(kSource, __LINE__, code, "%s", kCommitFailed);
  // Parameters made for a feature still to be created belong to nobody once
  // the builder has made the feature from its own.
  if (record->frec == nullptr) DiscardParameters(record);
  // Has to follow the test above: once this fills in frec, a newly created feature can no longer
  // be told from an edited one.
  Builder(builder)->get_feature_record(&record->frec);
  return 0;
}
