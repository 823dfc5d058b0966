// Parameters of the combined curve projection: the class's own operations,
// reading a feature into the working record and writing a record into a
// feature, its output curves, and the presence and rebuild of its strings.

#include <cstring>
#include <vector>

#include "curves/common/section_profiles.h"
#include "curves/projected/cproj_cmb.h"
#include "curves/projected/cproj_cmb_internal.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/pattern_support.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/track_label.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "laws/modl_refit.h"
#include "numerics/scale.h"
#include "shapes/dirr.h"
#include "vorn/CPROJ_CMB_feature_parms.h"

using Vorn::CM_profile;
using Vorn::CPROJ_CMB_feature_parms;
using Vorn::FEATURE_RECORD;

namespace {

constexpr const char* kCmbMethodSource = "cproj_cmb_method";
constexpr int kCmbMethodInvalidFeature = 690000;
constexpr int kCmbDatumAxisParents = 8;

// Takes the caller's line so that the raised error points at the entry that got the bad feature.
// The callers go on to use the record and its parameters without another test, so they count on
// control not coming back from ERROR_raise.
void CmbRaiseInvalidFeature(int line) { ERROR_raise(kCmbMethodSource, line, kCmbMethodInvalidFeature, "%s", "Invalid feature tag"); }

// The string's side of the parameters: its attributes and its codes.
struct CmbStringAttributes {
  Vorn::OM::AttributeId curves, curve, type, vector, proj_vector;
  int not_planar, normal_failed, axis_newer;
};

// String 0 selects the first attribute set and any other value the second, the same convention as
// in the accessors below. Reading and writing both go through this table, so an attribute or error
// code changed here changes for both directions.
CmbStringAttributes CmbAttributesOf(int string) {
  using P = CPROJ_CMB_feature_parms;
  if (string == 0)
    return {P::first_curvesAttId,     P::first_curveAttId,        P::first_projection_typeAttId,
            P::first_vectorAttId,     P::first_proj_vectorAttId,  CPROJ_CMB_ERR_not_planar_1,
            CPROJ_CMB_ERR_normal_1,   CPROJ_CMB_ERR_axis_newer_1};
  return {P::second_curvesAttId,    P::second_curveAttId,       P::second_projection_typeAttId,
          P::second_vectorAttId,    P::second_proj_vectorAttId, CPROJ_CMB_ERR_not_planar_2,
          CPROJ_CMB_ERR_normal_2,   CPROJ_CMB_ERR_axis_newer_2};
}

// Returned by reference, as is the direction tag below, so that CmbReadString can fill the record
// through the same accessor that CmbDirectionFor reads from.
int& CmbTypeOf(CPROJ_CMB_data_s* d, int string) { return string == 0 ? d->type1 : d->type2; }
double* CmbVectorOf(CPROJ_CMB_data_s* d, int string) { return string == 0 ? d->vector1 : d->vector2; }
tag_t& CmbDirectionOf(CPROJ_CMB_data_s* d, int string) { return string == 0 ? d->direction_tag1 : d->direction_tag2; }

// The first parent of the direction object that is a datum axis; the
// given tag when none is, 0 when the direction is not a smart object.
tag_t CmbDatumAxisOf(tag_t direction, tag_t current) {
  if (!SO_is_so(direction)) return 0;
  Vorn::Owned<Vorn::OM::Set, OM_delete_object> parents(OM_create_tag_set());
  // A failed parent query keeps the caller's tag, so an axis already named in the record is not
  // lost. The set is released by its holder on each return path.
  if (SO_ask_parents(direction, kCmbDatumAxisParents, parents.get()) != 0) return current;
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(parents.get(), &n, tags.out());
  for (int i = 0; i < n; ++i)
    if (RM_ask_entity_type(tags[i]) == RM_type_datum_axis) return tags[i];
  return current;
}

// Fills type, vector and direction tag of one string and returns 0 or that string's error code.
// The vector comes from the stored direction object if there is one, else from the three stored
// reals, else, for a plane normal, from the curves themselves.
int CmbReadString(CPROJ_CMB_data_s* d, CPROJ_CMB_feature_parms* p, int string, bool section_based) {
  const CmbStringAttributes a = CmbAttributesOf(string);
  int& type = CmbTypeOf(d, string);
  double* vector = CmbVectorOf(d, string);
  tag_t& direction = CmbDirectionOf(d, string);
  type = OM_ask_int(p, a.type);
  const tag_t object = OM_ask_tag(p, a.proj_vector);
  // A stored direction object wins over the stored reals, which may be older than the object's
  // present direction.
  if (object) {
    DIRR_ask_direction(object, vector);
    // Without sections the record names the datum axis behind the smart direction, since
    // CmbDirectionFor builds a new line direction from that tag. With sections it names the
    // direction object itself, which CmbDirectionFor hands back unchanged. For other types the
    // record's direction tag stays as it was.
    if (type == CPROJ_CMB_direction_object && !section_based)
      direction = CmbDatumAxisOf(object, direction);
    else if (section_based && (type == CPROJ_CMB_direction_object || type == CPROJ_CMB_plane_normal))
      direction = object;
    return 0;
  }
  if (type != CPROJ_CMB_plane_normal) {
    for (int k = 0; k < 3; ++k) vector[k] = OM_ask_real_elem(p, a.vector, k);
    return 0;
  }
  // Needs the curves of the string in d->rt, so the strings must be loaded before this runs.
  const int code = CMP_RT_planar_normal(&d->rt, string, vector);
  if (code == 0) return 0;
  // Code 2 means that the curves do not lie in one plane; other nonzero codes are reported as a
  // failed normal. For string 0 these become CPROJ_CMB_ERR_not_planar_1 and
  // CPROJ_CMB_ERR_normal_1.
  return code == 2 ? a.not_planar : a.normal_failed;
}

// The smart direction of a string as the record asks for it; 0 none.
int CmbDirectionFor(CPROJ_CMB_data_s* d, FEATURE_RECORD* frec, int string, bool section_based, tag_t* made) {
  *made = 0;
  // New directions are created under the feature's own object id, so they belong to this feature
  // and not to the owner of the axis.
  const tag_t eid = CM_ask_eid_of_object(frec);
  const int type = CmbTypeOf(d, string);
  const tag_t direction = CmbDirectionOf(d, string);
  if (type == CPROJ_CMB_fixed_vector) {
    const double origin[3] = {0.0, 0.0, 0.0};
    *made = DIRR_create_doubles(eid, 1, origin, CmbVectorOf(d, string));
  } else if (type == CPROJ_CMB_direction_object && !section_based) {
    // The axis must come from a feature with a smaller time stamp than this one, otherwise the
    // feature would depend on something built after it. An equal stamp is refused too, which
    // covers an axis made by this very feature. A zero tag or an axis without an owning feature
    // gives the same error code.
    FEATURE_RECORD* owner = direction ? MODL_ask_feature_of_rm_entity(direction) : nullptr;
    if (!owner || FREC_ask_time_stamp(owner) >= FREC_ask_time_stamp(frec)) return CmbAttributesOf(string).axis_newer;
    *made = DIRR_create_line(eid, 1, direction, false);
  } else if ((type == CPROJ_CMB_direction_object || type == CPROJ_CMB_plane_normal) && section_based) {
    *made = direction;
  }
  // For a plane normal without sections *made stays 0: no object is kept, and the normal is worked
  // out again from the curves on the next read.
  return 0;
}

// The current direction object takes the new one's point and direction;
// the new one goes.
void cproj_cmb_copy_direction(tag_t current, tag_t made) {
  if (SO_is_so(current)) SO_delete_parms(current);
  double point[3] = {0.0, 0.0, 0.0}, vector[3] = {0.0, 0.0, 1.0};
  DIRR_ask_direction(made, vector);
  DIRR__set_point(current, point);
  DIRR_set_direction(current, vector);
  UPDATE_log_entity_to_delete(made);
}

// Prefers to change the stored direction in place, so that whatever refers to its tag keeps a
// valid reference. The attribute itself is written only when there is no stored direction or no
// new one; a zero made then clears it.
void CmbStoreDirection(CPROJ_CMB_feature_parms* p, int string, tag_t made) {
  const Vorn::OM::AttributeId attribute = CmbAttributesOf(string).proj_vector;
  const tag_t current = OM_ask_tag(p, attribute);
  if (!current || !made) {
    Vorn::OM::SetReferencedObject(p, attribute, made);
  } else if (current == made) {
    // Happens with sections, where reading put the stored object into the record and
    // CmbDirectionFor returned it. Going on would replace the object by itself.
    return;
  } else if (SO_is_so(current) && SO_is_so(made)) {
    SO_replace_parms(current, made);
    // The replaced parameters take effect on the object's direction only once it is evaluated.
    SO_evaluate(current);
  } else {
    cproj_cmb_copy_direction(current, made);
  }
}

// The section of a tag; null for anything else.
Vorn::SC_section* CmbSectionOf(tag_t tag) {
  OM_object_t* object = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  // The class is tested before the downcast because a collector tag may name an object of another
  // kind.
  if (!object || !OM_is_subclass(OM_ask_object_class(object), Vorn::SC_section::ThisClassId)) return nullptr;
  return static_cast<Vorn::SC_section*>(object);
}

}  // namespace

namespace cproj_cmb {

// Tests the class of the parameters, not the feature's type name, and accepts a null record. The
// other functions here use the null result as their test for a foreign feature.
CPROJ_CMB_feature_parms* ParmsOf(FEATURE_RECORD* frec) {
  Vorn::FEATURE_PARMS* p = frec ? FREC_ask_parms(frec) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), CPROJ_CMB_feature_parms::ThisClassId)
             ? static_cast<CPROJ_CMB_feature_parms*>(p)
             : nullptr;
}

// Expects non-null parameters. The result is null when the string has no profile, as in features
// that hold a single curve per string in first_curve and second_curve.
CM_profile* ProfileOf(CPROJ_CMB_feature_parms* p, int string) {
  return static_cast<CM_profile*>(string == 0 ? p->first_curves : p->second_curves);
}

bool IsSectionBased(FEATURE_RECORD* frec) { return (FREC_ask_frec_version(frec) & CPROJ_CMB_section_based) != 0; }

// One slot serves both the label table and the old tag map, so its class decides. At most one of
// TableOf and TagMapOf gives a non-null result for the same parameters.
Vorn::TRACK_label_table* TableOf(CPROJ_CMB_feature_parms* p) {
  OM_object_t* table = p ? p->get_curve_track_label_table() : nullptr;
  return table && OM_is_subclass(OM_ask_object_class(table), Vorn::TRACK_label_tableClassId)
             ? static_cast<Vorn::TRACK_label_table*>(table)
             : nullptr;
}

Vorn::OM_tag_map* TagMapOf(CPROJ_CMB_feature_parms* p) {
  OM_object_t* table = p ? p->get_curve_track_label_table() : nullptr;
  return table && OM_is_subclass(OM_ask_object_class(table), Vorn::OM_tag_mapClassId)
             ? static_cast<Vorn::OM_tag_map*>(table)
             : nullptr;
}

void SetTable(CPROJ_CMB_feature_parms* p, OM_object_t* table) {
  OM_object_t* previous = p->get_curve_track_label_table();
  // The slot is emptied before the old object is deleted, so the parameters do not refer to a
  // deleted table. Passing the table already stored is allowed: it is not deleted and goes back
  // into the slot. A null table just empties the slot.
  p->set_curve_track_label_table(nullptr);
  if (previous && previous != table) OM_delete_object(previous);
  if (table) p->set_curve_track_label_table(table);
}

// Does nothing when the slot is empty or already holds a label table, so callers may run it before
// each use of TableOf.
void ConvertTagMap(CPROJ_CMB_feature_parms* p) {
  Vorn::OM_tag_map* map = TagMapOf(p);
  if (!map) return;
  int n = 0;
  Vorn::PoolArray<tag_t> curves, inputs;
  OM_flatten_tag_map(map, &n, curves.out(), inputs.out());
  auto* table = static_cast<Vorn::TRACK_label_table*>(OM_create_object(Vorn::TRACK_label_tableClassId));
  for (int i = 0; i < n; ++i)
    if (curves[i]) AddLabel(table, curves[i], 0, 0, 0);
  // Deletes the map, so this has to come after its curves were copied out by the flattening above.
  SetTable(p, table);
}

// Inputs go in source groups 0 and 1, the index as an integer source of
// group 2, so that a label matches only the same pair and occurrence.
void AddLabel(Vorn::TRACK_label_table* table, tag_t curve, tag_t input1, tag_t input2, int index) {
  // A zero curve gets no target, while zero inputs are accepted and stand for an unknown origin.
  // Example: two outputs from the same inputs a and b get the sources a, b, 0 and a, b, 1, and so
  // remain distinguishable.
  if (!table || !curve) return;
  auto* origination = static_cast<Vorn::TRACK_origination*>(OM_create_object(Vorn::TRACK_originationClassId));
  origination->SetIndex(index);
  origination->AddTagSource(input1, 0);
  origination->AddTagSource(input2, 1);
  origination->AddIntSource(index, 2);
  table->Append(Vorn::TRACK_curve_target_entityFactory::object(curve, origination));
}

void InputsOfLabel(const Vorn::TRACK_target_entity* target, tag_t* input1, tag_t* input2) {
  *input1 = *input2 = 0;
  // Only the first origination is read, as AddLabel attaches just one. Labels made by
  // ConvertTagMap come out as 0 and 0, which cproj_cmb_apply_labels takes as having no origin.
  const Vorn::TRACK_origination* o = target && target->OriginationCount() > 0 ? target->Origination(0) : nullptr;
  if (!o) return;
  const std::vector<tag_t> first = o->SourceTags(0), second = o->SourceTags(1);
  if (!first.empty()) *input1 = first[0];
  if (!second.empty()) *input2 = second[0];
}

}  // namespace cproj_cmb

using cproj_cmb::ParmsOf;
using cproj_cmb::ProfileOf;

extern "C" {

// Allocates the two string items from the heap. It does not release items already held, so a
// record in use must pass through CPROJ_CMB_free_data first.
void CPROJ_CMB_init_strings(CPROJ_CMB_data_s* d) {
  if (!d) return;
  auto* block = static_cast<CMP_RT_item_s*>(SM_alloc(2 * sizeof(CMP_RT_item_s)));
  d->rt.items = block;
  d->rt.count = 2;
  CMP_RT_init(&d->rt, 2);
  d->rt.tolerances[0] = srfc1[0];
  d->rt.tolerances[1] = srfc1[1];
}

void CPROJ_CMB_free_data(CPROJ_CMB_data_s* d) {
  // The items pointer doubles as the mark of an initialised record. It is cleared at the end, so a
  // second call does nothing.
  if (!d || !d->rt.items) return;
  CMP_RT_free(&d->rt);
  // Items may also point at the storage embedded in the record, which was not allocated separately
  // and must not go to SM_free.
  if (d->rt.items != &d->rt.storage) SM_free(d->rt.items);
  d->rt.items = nullptr;
  d->rt.count = 0;
}

// Loads a feature into d in the order settings, curves, directions. On a nonzero return the
// strings built so far stay in d and are still to be released with CPROJ_CMB_free_data.
int CPROJ_CMB_read_frec(CPROJ_CMB_data_s* d, logical flag, Vorn::EXP_expression** toler) {
  if (!d || !d->frec) CmbRaiseInvalidFeature(__LINE__);
  FEATURE_RECORD* frec = d->frec;
  CPROJ_CMB_feature_parms* p = ParmsOf(frec);
  if (!p) CmbRaiseInvalidFeature(__LINE__);
  const bool section_based = cproj_cmb::IsSectionBased(frec);
  auto* exp = static_cast<Vorn::EXP_expression*>(p->toler);
  if (toler) *toler = exp;
  // Releases the strings of an earlier read. This looks at d->rt.items, so a new record must have
  // that pointer null before its first read.
  CPROJ_CMB_free_data(d);
  CPROJ_CMB_init_strings(d);
  // Without a tolerance expression the distance tolerance falls back to srfc1[0], the same value
  // the run-time strings start with.
  d->tolerance = exp ? EXP_ask_value_of_exp(exp) : srfc1[0];
  d->angle_tolerance = srfc1[1];
  d->out_quintic_type = p->out_quintic_type;
  // Only output type 2 has stored rebuild options. Other types get degree 7 and one segment, so
  // the record's fields are set in either case.
  if (d->out_quintic_type == 2) {
    bc_rebuild_option_data_s options{0, 0};
    bc_rebuild_ask_parm(&options, p);
    d->rebuild_degree = options.degree;
    d->rebuild_segments = options.segments;
  } else {
    d->rebuild_degree = 7;
    d->rebuild_segments = 1;
  }
  d->algorithm_version = p->algorithm_version;
  CM_profile* profiles[2] = {ProfileOf(p, 0), ProfileOf(p, 1)};
  if (profiles[0] && profiles[1]) {
    if (const int code = CMP_RT_from_om(&d->rt, flag, profiles, frec)) return code;
  } else {
    CMP_RT_init(&d->rt, 2);
    // Parts without profiles keep one curve per string; it is loaded as a string with a single
    // member, and a zero tag leaves its string empty.
    const tag_t singles[2] = {p->first_curve, p->second_curve};
    for (int s = 0; s < 2; ++s)
      if (singles[s]) CMP_RT_replace_rm_entities(&d->rt, s, 1, &singles[s], frec);
  }
  // Runs after the strings are loaded because a plane normal may be computed from them.
  for (int s = 0; s < 2; ++s)
    if (const int code = CmbReadString(d, p, s, section_based)) return code;
  return 0;
}

// Returns the output curves in order, in an array from SM_alloc that the caller must release. With
// no parameters or no outputs the result is 0 curves and a null pointer, still with code 0. Tags
// are not checked, so some may be zero or no longer alive.
int CPROJ_CMB_read_curves(FEATURE_RECORD* frec, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  CPROJ_CMB_feature_parms* p = ParmsOf(frec);
  if (!p) return 0;
  // The plain curve array takes precedence over the table. That is why cproj_cmb_replace_outputs
  // sets its length to 0 once the curves have moved to a label table; otherwise the array would go
  // on hiding the table.
  const int old = OM_vask_array_length(p, CPROJ_CMB_feature_parms::combined_curveAttId);
  if (old > 0) {
    *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * old));
    for (int i = 0; i < old; ++i) (*curves)[i] = OM_ask_tag_elem(p, CPROJ_CMB_feature_parms::combined_curveAttId, i);
    *count = old;
    return 0;
  }
  if (Vorn::TRACK_label_table* table = cproj_cmb::TableOf(p)) {
    const int n = table->Count();
    if (n <= 0) return 0;
    *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n));
    for (int i = 0; i < n; ++i) (*curves)[i] = table->Target(i)->OutputTag();
    *count = n;
  } else if (Vorn::OM_tag_map* map = cproj_cmb::TagMapOf(p)) {
    // The second array of the map, the input curves, is needed only for the call and is dropped.
    Vorn::PoolArray<tag_t> labels;
    OM_flatten_tag_map(map, count, curves, labels.out());
  }
  return 0;
}

// Writes the record into the feature's parameters. The strings go first, then the scalar settings,
// then the directions and the tolerance; the first nonzero code ends the call with the earlier
// steps already stored.
int CPROJ_CMB_populate_parms(CPROJ_CMB_data_s* d, FEATURE_RECORD* frec) {
  CPROJ_CMB_feature_parms* p = ParmsOf(frec);
  if (!d || !frec || !p) CmbRaiseInvalidFeature(__LINE__);
  // From here on the profiles hold the strings. A single curve left behind would make
  // cproj_cmb_check_strings count a string as present after its profile was removed.
  Vorn::OM::SetReferencedObject(p, CPROJ_CMB_feature_parms::first_curveAttId, tag_t{0});
  Vorn::OM::SetReferencedObject(p, CPROJ_CMB_feature_parms::second_curveAttId, tag_t{0});
  // A plane-normal string must lie in a plane.
  for (int s = 0; s < 2; ++s) {
    double normal[3];
    // Tested before new profiles are made, so a non-planar string leaves the old profiles in
    // place. The computed normal is not used, and codes other than 2 pass here.
    if (CmbTypeOf(d, s) == CPROJ_CMB_plane_normal && CMP_RT_planar_normal(&d->rt, s, normal) == 2)
      return CmbAttributesOf(s).not_planar;
  }
  const CMP_RT_check_s check{0, 1};
  CM_profile* made[2] = {nullptr, nullptr};
  const int stored = CMP_RT_to_om(&d->rt, &check, frec, made);
  // The thousands give the string and the remainder the kind of failure: 1002 is string 1 not
  // planar, 2001 is string 2 without a normal. Codes outside this scheme go to the caller
  // unchanged.
  switch (stored) {
    case 0: break;
    case 1000: return CPROJ_CMB_ERR_string_1;
    case 1001: return CPROJ_CMB_ERR_normal_1;
    case 1002: return CPROJ_CMB_ERR_not_planar_1;
    case 2000: return CPROJ_CMB_ERR_string_2;
    case 2001: return CPROJ_CMB_ERR_normal_2;
    case 2002: return CPROJ_CMB_ERR_not_planar_2;
    default: return stored;
  }
  const Vorn::OM::AttributeId profile_attributes[2] = {CPROJ_CMB_feature_parms::first_curvesAttId,
                                                       CPROJ_CMB_feature_parms::second_curvesAttId};
  for (int s = 0; s < 2; ++s) {
    CM_profile* old = ProfileOf(p, s);
    // An unchanged profile is skipped, since the steps below would delete the object that is about
    // to be stored.
    if (old == made[s]) continue;
    if (old) {
      // Links are detached while the feature still holds the old profile, then the reference is
      // cleared, and only then is the profile deleted. The new profile is attached after it is
      // stored.
      CMP_fix_up_links(CMP_link_detach, frec, old);
      Vorn::OM::SetReferencedSubObject(p, profile_attributes[s], nullptr);
      CMP_delete_profile(1, frec, old);
    }
    Vorn::OM::SetReferencedSubObject(p, profile_attributes[s], made[s]);
    if (made[s]) CMP_fix_up_links(CMP_link_attach, frec, made[s]);
  }
  OM_set_int(p, CPROJ_CMB_feature_parms::first_projection_typeAttId, d->type1);
  OM_set_int(p, CPROJ_CMB_feature_parms::second_projection_typeAttId, d->type2);
  OM_set_int(p, CPROJ_CMB_feature_parms::out_quintic_typeAttId, d->out_quintic_type);
  for (int k = 0; k < 3; ++k) {
    OM_set_real_elem(p, CPROJ_CMB_feature_parms::first_vectorAttId, k, d->vector1[k]);
    OM_set_real_elem(p, CPROJ_CMB_feature_parms::second_vectorAttId, k, d->vector2[k]);
  }
  if (d->out_quintic_type == 2) {
    // The callee takes the address of a base class pointer, so a variable of that type is needed;
    // the address of p would not convert.
    Vorn::FEATURE_CURVE_PARMS* base = p;
    bc_rebuild_set_parm(bc_rebuild_option_data_s{d->rebuild_degree, d->rebuild_segments}, &base);
  }
  OM_set_byte(p, CPROJ_CMB_feature_parms::algorithm_versionAttId, d->algorithm_version);
  const bool section_based = cproj_cmb::IsSectionBased(frec);
  for (int s = 0; s < 2; ++s) {
    tag_t made_direction = 0;
    if (const int code = CmbDirectionFor(d, frec, s, section_based, &made_direction)) return code;
    // A zero direction is stored as well, which drops the reference of a string that no longer
    // uses a direction object.
    CmbStoreDirection(p, s, made_direction);
  }
  // Only a feature without a tolerance gets a new, hidden expression made from tolerance_text. An
  // existing expression stays attached and is not changed here.
  if (!p->toler) {
    EXP_expression_t* exp = nullptr;
    if (const int code = EXP_create_system_exp(CONTEXT_ask_work_part(), d->tolerance_text, &exp)) return code;
    EXP_set_exp_visibility(exp, false);
    Vorn::OM::SetReferencedObject(p, CPROJ_CMB_feature_parms::tolerAttId, exp);
  }
  return 0;
}

bool CPROJ_CMB_frec_is_a_cproj_cmb(FEATURE_RECORD* frec) {
  const char* type = frec ? FREC_ask_type(frec) : nullptr;
  return type && std::strcmp(type, "CPROJ_CMB") == 0;
}

// Reports the first string without curves, so string 1 is named when both are missing. Parameters
// of another class also give the code of string 1.
int cproj_cmb_check_strings(FEATURE_RECORD* frec) {
  CPROJ_CMB_feature_parms* p = ParmsOf(frec);
  if (!p) return CPROJ_CMB_ERR_missing_1;
  const tag_t singles[2] = {p->first_curve, p->second_curve};
  const int codes[2] = {CPROJ_CMB_ERR_missing_1, CPROJ_CMB_ERR_missing_2};
  for (int s = 0; s < 2; ++s) {
    CM_profile* profile = ProfileOf(p, s);
    const bool present =
        profile ? OM_vask_array_length(profile, CM_profile::grefAttId) > 0 : singles[s] != 0;
    if (!present) return codes[s];
  }
  return 0;
}

int cproj_cmb_rebuild_sections(FEATURE_RECORD* frec) {
  CPROJ_CMB_feature_parms* p = ParmsOf(frec);
  // Outside an update the stored members are left as they are, and the call reports success.
  if (!p || !UPDATE_is_in_update()) return 0;
  CM_profile* profiles[2] = {ProfileOf(p, 0), ProfileOf(p, 1)};
  if (!CMP_has_section_builder(2, profiles)) return 0;
  // Each string is rebuilt from the result of its first section: the
  // members its inputs give now; a section with none leaves no profile.
  const int codes[2] = {CPROJ_CMB_ERR_missing_1, CPROJ_CMB_ERR_missing_2};
  const Vorn::OM::AttributeId attributes[2] = {CPROJ_CMB_feature_parms::first_curvesAttId,
                                               CPROJ_CMB_feature_parms::second_curvesAttId};
  for (int s = 0; s < 2; ++s) {
    CM_profile* profile = profiles[s];
    if (!profile) continue;
    // Only the first collector is considered. A string without one, or whose collector is not a
    // section, keeps its present profile.
    const tag_t builder = OM_vask_array_length(profile, CM_profile::collectorsAttId) > 0
                              ? OM_ask_tag_elem(profile, CM_profile::collectorsAttId, 0)
                              : tag_t{0};
    Vorn::SC_section* section = CmbSectionOf(builder);
    if (!section) continue;
    std::vector<tag_t> curves;
    if (!section_profiles::outputs_of(section, &curves)) return codes[s];
    // An empty section is no error at this point: the profile is removed below and the function
    // still returns 0. cproj_cmb_check_strings then reports that string as missing, provided no
    // single curve is stored for it.
    if (!curves.empty()) {
      // The profile is rebuilt in place: the feature keeps holding it.
      if (CMP_build_cm_profile_from_section_builder(builder, true, false, srfc1, true, 1, &profile) != 0)
        return codes[s];
      continue;
    }
    // Same order as in CPROJ_CMB_populate_parms: detach, clear the reference, delete.
    CMP_fix_up_links(CMP_link_detach, frec, profile);
    Vorn::OM::SetReferencedSubObject(p, attributes[s], nullptr);
    CMP_delete_profile(1, frec, profile);
  }
  return 0;
}

}  // extern "C"

namespace Vorn {

// Needs both the version bit and a collector on the first string; the second string is not looked
// at. Parameters not yet owned by a feature give false.
bool CPROJ_CMB_feature_parms::IsSectionBasedFeature() {
  auto* frec = static_cast<FEATURE_RECORD*>(OM_ask_owner(this));
  auto* profile = static_cast<CM_profile*>(first_curves);
  return frec && cproj_cmb::IsSectionBased(frec) && profile &&
         OM_vask_array_length(profile, CM_profile::collectorsAttId) > 0;
}

char* CPROJ_CMB_feature_parms::ask_journal_class_name() {
  // Features that are not section based keep the journal name of the base class.
  return IsSectionBasedFeature() ? SM_string_copy("Features.CombinedProjection")
                                 : FEATURE_CURVE_PARMS::ask_journal_class_name();
}

char* CPROJ_CMB_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Combined Curve Projection"); }

void CPROJ_CMB_feature_parms::CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const { modes.mode = 4; }

}  // namespace Vorn
