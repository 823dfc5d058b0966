// The body measurement: five mass-property measures as expressions and the
// bodies' centroid shown by a point the feature owns and moves.

#include <vector>

#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "instances/occ.h"
#include "measure/measure_body.h"
#include "measure/measure_feature.h"
#include "measure/measure_interface.h"
#include "measure_features_internal.h"
#include "shapes/ip.h"
#include "shapes/measure_names.h"
#include "shapes/measure_so.h"
#include "visual/display.h"
#include "vorn/GEOM_PROPERTY_FEATURE_PARMS.h"
#include "vorn/MASS_PROPERTY_FEATURE_PARMS.h"

using Vorn::FEATURE_RECORD;
using Vorn::MASS_PROPERTY_FEATURE_PARMS;

namespace measure_body {
namespace {

// Builds five smart objects over one body list, wraps each in an expression and passes the record
// to the shared include, apply and update step. After that the registered callbacks work from the
// record: they reach the bodies through its smart objects and the point through the centroid field
// of its parms. That field is the state they share: Apply fills it, Copy empties it for a moment,
// Delete clears it, Children and Highlight read it. Editing rewrites the smart objects' parms and
// logs the feature for change without touching the point.
constexpr const char* kSource = "measure_body";
// Value types of the five slots, and the slots the expressions take in the
// order of their names (area, volume, mass, radius of gyration, weight).
constexpr int kSlotTypes[5] = {0, 1, 2, 40, 41};
// Expression i measures slot kExpressionSlots[i], so expression 3 takes the smart object of value
// type 40. kMassNames in measure_classes.cpp lists the names in the same order, so the two must be
// reordered together.
constexpr int kExpressionSlots[5] = {0, 1, 2, 3, 4};

// Callers test for null, so for a record without these parms Apply and Delete return 0 and do
// nothing.
MASS_PROPERTY_FEATURE_PARMS* BodyParms(FEATURE_RECORD* record) {
  return record ? Vorn::OM::ObjectAs<MASS_PROPERTY_FEATURE_PARMS>(FREC_ask_parms_of_frec(record)) : nullptr;
}

// A null array counts as holding no occurrence, whatever n says, because the loop condition tests
// the pointer before the first read.
bool AnyOccurrence(int n, const tag_t* tags) {
  for (int i = 0; tags && i < n; ++i)
    if (OCC_is_occurrence(tags[i])) return true;
  return false;
}

// Copies the tags out of the pool array, so callers can loop over them after it has gone. With n
// left at 0 the two pointers are equal and the vector is empty.
std::vector<tag_t> Sos(FEATURE_RECORD* record) {
  int n = 0;
  Vorn::PoolArray<unsigned> sos;
  MEASURE__ask_so_of_frec(record, &n, sos.out());
  return std::vector<tag_t>(sos.get(), sos.get() + n);
}

// Brings the centroid point into line with the bodies and returns 0 in every case. Bodies that
// cannot be measured end it early, with the point left where it was and the extraction flag not
// refreshed.
int Apply(FEATURE_RECORD* record, int, int, int, Vorn::OM::Set*) {
  MASS_PROPERTY_FEATURE_PARMS* p = BodyParms(record);
  if (!p) return 0;
  // A dumb extract is not recalculated: the diagnostic is logged on the record and its point stays
  // as it is.
  if (p->is_extract_dumb()) {
    FREC_log_diagnostic(record, MEASURE_ERR_dumb_extraction, ERROR_decode(MEASURE_ERR_dumb_extraction), false, 2);
    return 0;
  }
  const std::vector<tag_t> sos = Sos(record);
  // Without smart objects there is nothing to calculate, but the extraction flag at the end is
  // still refreshed.
  if (!sos.empty()) {
    int n = 0, kind = 0, units = 0, accuracy_type = 0;
    tag_t *bodies = nullptr, *xforms = nullptr;
    double* accuracy = nullptr;
    // The first smart object can speak for all five, since create and edit give them the same
    // bodies and transforms and vary only the value type and a flag.
    MEASURE_ask_mass_property_so_parms(sos[0], &n, &bodies, &xforms, &kind, &units, &accuracy_type, &accuracy);
    double values[8];
    bool ok = n > 0;
    // The first unsuitable body clears ok, which stops the loop and keeps the calculation from
    // running. An empty body list fails in the same way.
    for (int i = 0; i < n && ok; ++i) ok = ES_solid_is_a_body(bodies[i]) && MEASURE_ask_occurrence(bodies[i]) != 0;
    ok = ok && MEASURE_calculate_mass_properties(n, bodies, values) == 0;
    // Released before ok is tested, so the early return frees the arrays too.
    SM_free(bodies);
    SM_free(xforms);
    SM_free(accuracy);
    if (!ok) return 0;
    // The centroid fills the last three of the eight values, indices 5, 6 and 7.
    const double* centroid = values + 5;
    // An existing point is moved in place and so keeps its tag. A new one is made only when the
    // field is empty or names something other than a point.
    if (p->centroid && ES_ask_entity_type(p->centroid) == RM_type_point) {
      ES_edit_point(p->centroid, centroid);
    } else {
      // The new point goes into the record's own part, and the field is set only if creation
      // succeeded.
      tag_t point = 0;
      if (ES_create_point_in_part(PART_ask_part_of_object(record->GetTag()), centroid, &point) == 0)
        OM_set_tag(p, MASS_PROPERTY_FEATURE_PARMS::centroidAttId, point);
    }
  }
  p->UpdateExtractionFlag();
  return 0;
}

// The tag is saved, the field cleared and only then the point logged for deletion, so the parms no
// longer name a point that is about to go.
int Delete(FEATURE_RECORD* record) {
  MASS_PROPERTY_FEATURE_PARMS* p = BodyParms(record);
  if (!p || !p->centroid) return 0;
  const tag_t point = p->centroid;
  OM_set_tag(p, MASS_PROPERTY_FEATURE_PARMS::centroidAttId, 0);
  UPDATE_log_entity_to_delete(point);
  return 0;
}

// Adds to the caller's set and creates one only when none was passed, so children gathered earlier
// are kept.
int Children(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  if (!*children) *children = OM_create_tag_set();
  int n = 0;
  Vorn::PoolArray<Vorn::EXP_expression*> exps;
  MEASURE_ask_exps_of_frec(record, &n, exps.out());
  for (int i = 0; i < n; ++i)
    if (exps[i]) OM_insert_into_tag_set(*children, exps[i]->GetTag());
  if (MASS_PROPERTY_FEATURE_PARMS* p = BodyParms(record))
    if (p->centroid) OM_insert_into_tag_set(*children, p->centroid);
  return 0;
}

// Every measured object must carry the density the mass is taken with: a
// body (its material's, unit density here).
int Check(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  if (int code = Vorn::Measure::CheckHasExpression(record, control)) return code;
  for (tag_t so : Sos(record)) {
    auto* p = Vorn::OM::ObjectAs<Vorn::SCALAR_mass_property_parms>(SO_ask_parms(so));
    if (!p) continue;
    for (int i = 0; i < p->ObjectCount(); ++i)
      if (!ES_solid_is_a_body(p->Object(i))) {
        // The first object that is not a solid body ends the check, so a feature with several of
        // them gets one message.
        OM_check_message(control, "SO in body measure feature %u not reference object class with density",
                         record->GetTag());
        return 5;
      }
  }
  return 0;
}

// The copy has a centroid point of its own at the source's.
int Copy(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  MASS_PROPERTY_FEATURE_PARMS* p = BodyParms(source);
  const tag_t centroid = p ? p->centroid : 0;
  // The source's field is empty while the class copy runs, so the copied parms cannot pick up the
  // source's point. Sharing it would let either feature move or delete the other's centroid.
  if (p) OM_set_tag(p, MASS_PROPERTY_FEATURE_PARMS::centroidAttId, 0);
  const int code = FMI_invoke_copy_as_class(source, Vorn::FEATURE_PARMSClassId, closure, copy);
  // Put back before the code is tested, so the source has its point again after a failed copy too.
  if (p) OM_set_tag(p, MASS_PROPERTY_FEATURE_PARMS::centroidAttId, centroid);
  if (code != 0) return code;
  double at[3];
  MASS_PROPERTY_FEATURE_PARMS* q = BodyParms(copy);
  // Failing to get a point is not an error from here on: the copy's field stays empty, and Apply
  // makes a point when it finds none.
  if (!centroid || !q || ES_ask_coordinates_of_point(centroid, at) != 0) return 0;
  tag_t point = 0;
  if (ES_create_point_in_part(CONTEXT_ask_work_part(), at, &point) == 0)
    OM_set_tag(q, MASS_PROPERTY_FEATURE_PARMS::centroidAttId, point);
  return 0;
}

// As a geometry-property measurement, then the centroid point; nothing when
// a measured object cannot be shown.
int Highlight(FEATURE_RECORD* record, bool on) {
  const std::vector<tag_t> sos = Sos(record);
  if (sos.empty()) return 0;
  auto* p = Vorn::OM::ObjectAs<Vorn::SCALAR_parms>(SO_ask_parms(sos[0]));
  for (int i = 0; p && i < p->ObjectCount(); ++i) {
    const tag_t o = p->Object(i);
    // One live object without an occurrence answer stops the whole highlight, for on and off
    // alike. A tag with no object behind it is passed over.
    if (TAG_ask_pointer_of_tag(o) && MEASURE_ask_occurrence(o) == 0) return 0;
  }
  FMI_invoke_highlight_as_class(record, Vorn::GEOM_PROPERTY_FEATURE_PARMSClassId, on);
  if (MASS_PROPERTY_FEATURE_PARMS* b = BodyParms(record); b && b->centroid) {
    if (on)
      DSS_HILT_highlight_object(b->centroid);
    else
      DSS_HILT_unhighlight_object(b->centroid);
  }
  return 0;
}

int AskName(FEATURE_RECORD*, char** name) {
  *name = SM_string_copy("BODY_MEASUREMENT");
  return 0;
}

}  // namespace
}  // namespace measure_body

extern "C" {

// Occurrences are refused before anything is made, and eid stays 0 until every step has succeeded.
// Null units give each expression a null unit.
int MEASURE_create_mass_property_frec(int n, const tag_t* bodies, const tag_t* transforms, int units_code,
                                      int accuracy_type, const double* accuracy_values, const tag_t units[5],
                                      tag_t* eid) {
  *eid = 0;
  if (measure_body::AnyOccurrence(n, bodies)) return MEASURE_ERR_occurrence;
  return Vorn::Error::firewall(measure_body::kSource, __LINE__, [&] {
    tag_t sos[5] = {0, 0, 0, 0, 0};
    for (int slot = 0; slot < 5; ++slot)
      if (int code = MEASURE_create_mass_property_so(CONTEXT_ask_work_part(), n, bodies, transforms, measure_body::kSlotTypes[slot],
                                                     units_code, accuracy_type, accuracy_values, slot > 0, nullptr,
                                                     &sos[slot]))
        return code;
    FEATURE_RECORD* record = nullptr;
    if (int code = CM_create_frec(Vorn::MASS_PROPERTY_FEATURE_PARMSClassId, &record)) return code;
    Vorn::EXP_expression* exps[5] = {};
    for (int i = 0; i < 5; ++i) {
      // The units array is indexed by slot, not by expression, so units[3] stays with slot 3 even
      // if the expression order changes.
      const int slot = measure_body::kExpressionSlots[i];
      auto* unit = units ? Vorn::OM::TagAs<Vorn::UNIT_type>(units[slot]) : nullptr;
      if (int code = MEASURE_create_measure_exp(sos[slot], unit, &exps[i])) return code;
    }
    Vorn::Measure::ParmsOf(record)->set_exps(5, exps);
    FREC_set_type(record, "BODY_MEASUREMENT");
    Vorn::Measure::IncludeApplyAndUpdate(record);
    *eid = CM_ask_eid_of_object(record);
    return 0;
  });
}

// Each smart object keeps its own value type while the bodies and settings are replaced, so the
// expressions go on measuring the same quantities. The first failing code is returned before the
// change is logged.
int MEASURE_edit_mass_property_frec(FEATURE_RECORD* frec, int n, const tag_t* bodies, const tag_t* transforms,
                                    int units_code, int accuracy_type, const double* accuracy_values) {
  if (measure_body::AnyOccurrence(n, bodies)) return MEASURE_ERR_occurrence;
  return Vorn::Error::firewall(measure_body::kSource, __LINE__, [&] {
    for (tag_t so : measure_body::Sos(frec)) {
      auto* p = Vorn::OM::ObjectAs<Vorn::MEASURE_obj_parms>(SO_ask_parms(so));
      if (int code = MEASURE_edit_mass_property_so_parms(so, n, bodies, transforms, p ? p->m_valueType : 0, units_code,
                                                         accuracy_type, accuracy_values))
        return code;
    }
    IP_log_for_change(CM_ask_eid_of_object(frec));
    return 0;
  });
}

// The outputs are cleared first, so a record of another class, or one without smart objects, gives
// 0 and empty arrays. Bodies and transforms go out to the caller; accuracy has no output here and
// is freed.
int MEASURE_ask_mass_property_frec_objects(FEATURE_RECORD* frec, int* n, tag_t** bodies, tag_t** transforms,
                                           tag_t** units) {
  *n = 0;
  *bodies = *transforms = *units = nullptr;
  if (!MEASURE_is_mass_property_frec(frec)) return 0;
  const std::vector<tag_t> sos = measure_body::Sos(frec);
  if (sos.empty()) return 0;
  int kind = 0, code = 0, type = 0;
  double* accuracy = nullptr;
  MEASURE_ask_mass_property_so_parms(sos[0], n, bodies, transforms, &kind, &code, &type, &accuracy);
  SM_free(accuracy);
  *units = Vorn::Measure::ExpressionUnits(frec);
  return 0;
}

int MEASURE_ask_mass_property_frec_exps(FEATURE_RECORD* frec, int* n, Vorn::EXP_expression*** exps) {
  *n = 0;
  *exps = nullptr;
  return MEASURE_is_mass_property_frec(frec) ? MEASURE_ask_exps_of_frec(frec, n, exps) : 0;
}

// Of the body measurements that reference the object and lie in its part, the one with the lowest
// time stamp wins: stamps 12, 7 and 9 give the record stamped 7. On a tie the first found stays,
// as the comparison is strict. A zero tag, a tag without an object or no match gives null.
FEATURE_RECORD* MASS_property_ask_frec_of_eid(tag_t eid) {
  OM_object_t* o = eid ? TAG_ask_pointer_of_tag(eid) : nullptr;
  if (!o) return nullptr;
  int n = 0;
  OM_object_t** tops = nullptr;
  OM_ask_referencing_top_objects(o, Vorn::FEATURE_RECORDClassId, &n, &tops);
  FEATURE_RECORD* best = nullptr;
  const tag_t part = PART_ask_part_of_object(eid);
  for (int i = 0; i < n; ++i) {
    auto* r = Vorn::OM::ObjectAs<FEATURE_RECORD>(tops[i]);
    if (!r || !MEASURE_is_mass_property_frec(r) || PART_ask_part_of_object(r->GetTag()) != part) continue;
    if (!best || FREC_ask_time_stamp(r) < FREC_ask_time_stamp(best)) best = r;
  }
  SM_free(tops);
  return best;
}

// Parent selection is not set here; MEASURE_mass_property_feature_init_method adds it after
// calling this.
void MEASURE__register_body_measurement_methods(void) {
  const int c = Vorn::MASS_PROPERTY_FEATURE_PARMSClassId;
  FMI_set_ask_name(c, measure_body::AskName);
  FMI_set_apply_feature(c, measure_body::Apply);
  FMI_set_delete(c, measure_body::Delete);
  FMI_set_ask_rm_children(c, measure_body::Children);
  FMI_set_check(c, measure_body::Check);
  FMI_set_highlight(c, measure_body::Highlight);
  FMI_set_copy(c, measure_body::Copy);
}

}  // extern "C"
