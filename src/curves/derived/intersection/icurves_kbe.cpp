// The intersection curves in the rule language: the attribute table of
// "wb_curve_intersection", the feature made from a rule instance, the
// comparison of set values, and the parameters' rule, navigator, pattern
// and tolerance operations.

#include "curves/derived/intersection/icurves_kbe.h"
#include "foundry/referenced.h"

#include <cmath>
#include <string>
#include <vector>

#include "automation/feature_rules.h"
#include "browsetree/partnav.h"
#include "curves/derived/intersection/icurves_data.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/pattern_support.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "featurebase/track_tables.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "numerics/scale.h"
#include "vorn/ICURVES_parms.h"

using Vorn::FEATURE_RECORD;
using Vorn::ICURVES_parms;
using Vorn::IM::InstanceValue;

namespace {

// Connects the curve feature's parameters to rule instances in both directions. Reads and writes
// of an attribute go through one table, whose rows pair a token slot with a getter and a setter;
// tokens the table does not handle pass on to FEATURE_PARMS. Creation reads both sets and the
// tolerance from the instance, checks them as model entities, builds the feature and then
// validates it. Editing checks references instead of entities, and replaces the stored ones after
// the whole set has passed. The remaining methods read the same parameters for comparison,
// patterns, the navigator and the faces behind a curve.
constexpr const char* kIcurvesKbeSource = "icurves_kbe";
constexpr const char* kIcurvesCreateText = "Unable to create CURVE INTERSECTION";
constexpr const char* kIcurvesEditText = "Unable to edit CURVE INTERSECTION";
constexpr const char* kIcurvesNoNumber = "Need atleast one number in the Tolerances list";
constexpr double kIcurvesKbeTolerance = 1e-10;
constexpr int kIcurvesKbeRows = 3;
// Indexes both g_icurves_tokens and, through IcurvesKbeSet::row, the token named in an error. The
// rows of g_icurves_rows stand in the same order, so a new attribute needs an entry here, a row
// there and a higher kIcurvesKbeRows.
enum IcurvesKbeRow { kSet1, kSet2, kTolerances };

// Zero until filled. The table's rows hold the addresses of these slots, and creation calls
// KLINK_ask_tokens before it reads a slot.
unsigned g_icurves_tokens[kIcurvesKbeRows] = {};

ICURVES_parms* IcurvesKbeParmsOf(void* object) { return static_cast<ICURVES_parms*>(object); }
FEATURE_RECORD* IcurvesKbeRecordOf(ICURVES_parms* p) { return dynamic_cast<FEATURE_RECORD*>(OM_ask_owner(p)); }

// The instance that drives the parameters' record; null when none does.
Vorn::OM::Object* IcurvesKbeInstanceOf(ICURVES_parms* p) {
  Vorn::KLINK_feat* link = KLINK_ask_klink_of_object(IcurvesKbeRecordOf(p));
  return link ? link->ask_instance() : nullptr;
}

// The tags of an object or object-list value.
std::vector<tag_t> IcurvesKbeTagsOf(InstanceValue* value) {
  std::vector<tag_t> out;
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  if (value && KLINK_get_eids_from_input_list(value, &n, tags.out()) == 0)
    for (int i = 0; i < n; ++i) out.push_back(tags[i]);
  return out;
}

// The call works on the vector's own storage and lowers n to the number of tags kept; resize then
// cuts the tail. With 5, 7, 5 the count drops from 3 to 2.
void IcurvesKbeRemoveDuplicates(std::vector<tag_t>* tags) {
  int n = static_cast<int>(tags->size());
  KLINK_remove_duplicate_eids(&n, tags->data());
  tags->resize(static_cast<size_t>(n));
}

// A record of a feature (the class itself, not a subclass), else null.
FEATURE_RECORD* IcurvesKbeFeatureOf(tag_t t) {
  OM_object_t* o = TAG_ask_pointer_of_tag(t);
  if (!o || OM_ask_object_class(o) != Vorn::FEATURE_RECORDClassId) return nullptr;
  auto* record = static_cast<FEATURE_RECORD*>(o);
  return FREC_is_a_feat_frec(record) ? record : nullptr;
}

// The entity of the body a feature stands for: of its topmost body
// reference relative to the context record, else the body the feature made.
tag_t IcurvesKbeBodyEntityOf(FEATURE_RECORD* feature, FEATURE_RECORD* context) {
  Vorn::BREF* bref = BREF_ask_topmost_bref_of_frec(feature, context);
  const tag_t entity = bref ? BREF_ask_wbeid_of_bref(bref) : 0;
  return entity ? entity : FREC_ask_body_eid_p(feature);
}

// The tag that stands for a feature at edit: its topmost body reference
// relative to the context record (that of its body entity without one).
tag_t IcurvesKbeBodyReferenceOf(FEATURE_RECORD* feature, FEATURE_RECORD* context) {
  OM_object_t* bref = BREF_ask_topmost_bref_of_frec(feature, context);
  if (!bref) bref = BREF_ask_bref_of_eidbody(FREC_ask_body_eid_p(feature));
  return bref ? OM_ask_object_tag(bref) : NULL_TAG;
}

// Kind of one creation element: 1 body, 2 face, 3 datum plane; 0 refused.
int IcurvesKbeEntityKind(tag_t t) {
  int type = 0, subtype = 0;
  // A zero tag and a failed query count as refused. Type 70 is split by subtype: 0 is a body, 2 a
  // face, and another subtype such as 3 falls through to 0.
  if (!t || RM_ask_entity_type_and_subtype(t, &type, &subtype) != 0) return 0;
  if (type == 70 && subtype == 0) return ICURVES_bodies;
  if (type == 70 && subtype == 2) return ICURVES_faces;
  if (type == 197) return ICURVES_datum_planes;
  return 0;
}

// Kind of one edit element: 1 body reference, 2 face reference of a solid,
// 3 another face reference; 0 refused.
int IcurvesKbeReferenceKind(tag_t t) {
  OM_object_t* o = TAG_ask_pointer_of_tag(t);
  if (!o) return 0;
  // The body reference class is looked up by name, and an answer of 0 skips the test, so that the
  // subclass query is not asked with an invalid class.
  const int bref_class = OM_ask_class_id_of_name("Vorn::BREF");
  if (bref_class && OM_is_subclass(OM_ask_object_class(o), bref_class)) return ICURVES_bodies;
  // Whatever is a face reference but not one of a solid counts as a datum plane here, so the kind
  // does not prove that a datum plane stands behind it.
  if (OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCEClassId))
    return FREF_is_solid_fref(static_cast<Vorn::FACE_REFERENCE*>(o)) ? ICURVES_faces : ICURVES_datum_planes;
  return 0;
}

// One set holds one body, or faces or planes of one kind.
bool IcurvesKbeKindFits(int kind, int set_kind, bool first) {
  if (kind == 0) return false;
  if (first) return true;
  return kind == set_kind && (kind == ICURVES_faces || kind == ICURVES_datum_planes);
}

// Checks a creation set in place (features become their body entities) and
// answers its kind, or the set's failure code.
int IcurvesKbeCheckCreationSet(std::vector<tag_t>* tags, int set, int* kind) {
  const int failure = set == 1 ? ICURVES_KBE_ERR_bad_set1 : ICURVES_KBE_ERR_bad_set2;
  *kind = ICURVES_no_set;
  const tag_t work = CONTEXT_ask_work_part();
  for (size_t i = 0; i < tags->size(); ++i) {
    tag_t& t = (*tags)[i];
    if (FEATURE_RECORD* feature = IcurvesKbeFeatureOf(t)) t = IcurvesKbeBodyEntityOf(feature, nullptr);
    // The zero test also catches tags that KLINK_ask_external_wb_object or the body lookup could
    // not resolve. Entities of a part other than the work part are refused with the set's own
    // code.
    if (!t || PART_ask_part_of_object(t) != work) return failure;
    const int k = IcurvesKbeEntityKind(t);
    if (!IcurvesKbeKindFits(k, *kind, i == 0)) return failure;
    *kind = k;
  }
  return 0;
}

// The counterpart of IcurvesKbeCheckCreationSet for references: features become body references
// relative to the edited record, and there is no work part test. On failure the vector may be
// partly rewritten, but the parameters have not been touched.
int IcurvesKbeCheckEditSet(std::vector<tag_t>* tags, int set, FEATURE_RECORD* record, int* kind) {
  const int failure = set == 1 ? ICURVES_KBE_ERR_bad_set1 : ICURVES_KBE_ERR_bad_set2;
  *kind = ICURVES_no_set;
  for (size_t i = 0; i < tags->size(); ++i) {
    tag_t& t = (*tags)[i];
    if (FEATURE_RECORD* feature = IcurvesKbeFeatureOf(t)) t = IcurvesKbeBodyReferenceOf(feature, record);
    const int k = IcurvesKbeReferenceKind(t);
    if (!IcurvesKbeKindFits(k, *kind, i == 0)) return failure;
    *kind = k;
  }
  return 0;
}

// The distance tolerance of a "Tolerances" value: its first number.
double IcurvesKbeTolerance(Vorn::OM::Object* instance, InstanceValue* value, const char* text) {
  const unsigned token = g_icurves_tokens[kTolerances];
  int n = 0;
  Vorn::PoolArray<double> numbers;
  // No value, a failed query and an empty list share one error. The read of numbers[0] below
  // counts on this raise not returning.
  if (!value || KLINK_ask_numbers_of_rule(value, &n, numbers.out()) != 0 || n == 0)
    KLINK_error_raise_on_n_values(instance, token, kIcurvesNoNumber);
  const double tolerance = numbers[0];
  // The two tests split the refused range at -1e-10. For example -0.01 is reported as negative,
  // while -5e-11 and 1e-10 are both reported as zero; 0.01 passes. Numbers after the first are
  // ignored.
  if (tolerance < -kIcurvesKbeTolerance) KLINK_error_raise(ICURVES_KBE_ERR_negative_tolerance, instance, token, text);
  if (std::fabs(tolerance) <= kIcurvesKbeTolerance)
    KLINK_error_raise(ICURVES_KBE_ERR_zero_tolerance, instance, token, text);
  return tolerance;
}

// --- attribute table ---------------------------------------------------------

struct IcurvesKbeSet {
  Vorn::OM::AttributeId type, frefs, bref;
  int empty_code;
  IcurvesKbeRow row;
};
const IcurvesKbeSet& IcurvesKbeSetOf(int set) {
  // Held as function statics so that the attribute ids are read on the first call and not during
  // the program's static initialisation, when ids defined in another source might not be set yet.
  static const IcurvesKbeSet one{ICURVES_parms::ents1_typeAttId, ICURVES_parms::frefs1AttId, ICURVES_parms::bref1AttId,
                                 ICURVES_KBE_ERR_empty_set1, kSet1};
  static const IcurvesKbeSet two{ICURVES_parms::ents2_typeAttId, ICURVES_parms::frefs2AttId, ICURVES_parms::bref2AttId,
                                 ICURVES_KBE_ERR_empty_set2, kSet2};
  return set == 1 ? one : two;
}

int IcurvesKbeGetSet(ICURVES_parms* p, int set, InstanceValue* value) {
  const IcurvesKbeSet& s = IcurvesKbeSetOf(set);
  // The stored kind decides which attribute is read. A body set answers exactly one tag, NULL_TAG
  // if the reference is missing; face and plane sets skip null elements, so the list can be
  // shorter than the array; an unset kind answers an empty list.
  const int kind = set == 1 ? p->ents1_type : p->ents2_type;
  std::vector<tag_t> tags;
  if (kind == ICURVES_bodies) {
    OM_object_t* bref = set == 1 ? p->bref1 : p->bref2;
    tags.push_back(bref ? OM_ask_object_tag(bref) : NULL_TAG);
  } else if (kind == ICURVES_faces || kind == ICURVES_datum_planes) {
    const int n = OM_vask_array_length(p, s.frefs);
    for (int i = 0; i < n; ++i)
      if (OM_object_t* fref = OM_ask_pointer_elem(p, s.frefs, i)) tags.push_back(OM_ask_object_tag(fref));
  }
  return KLINK_set_tags_of_rule(value, static_cast<int>(tags.size()), tags.data());
}

// Replaces a whole set. Reading, duplicate removal and checking come before the first write, so a
// refused value leaves the old set in place.
int IcurvesKbeSetSet(ICURVES_parms* p, int set, InstanceValue* value) {
  const IcurvesKbeSet& s = IcurvesKbeSetOf(set);
  Vorn::OM::Object* instance = IcurvesKbeInstanceOf(p);
  const unsigned token = g_icurves_tokens[s.row];
  std::vector<tag_t> tags = IcurvesKbeTagsOf(value);
  if (tags.empty()) KLINK_error_raise(s.empty_code, instance, token, kIcurvesEditText);
  IcurvesKbeRemoveDuplicates(&tags);
  int kind = 0;
  FEATURE_RECORD* record = IcurvesKbeRecordOf(p);
  if (const int code = IcurvesKbeCheckEditSet(&tags, set, record, &kind))
    KLINK_error_raise(code, instance, token, kIcurvesEditText);
  // Both forms of the old set are cleared whatever its kind was. Otherwise a change from a body to
  // faces would leave a body reference behind, and the navigator, which looks at that first, would
  // go on showing the body.
  OM_set_array_length(p, s.frefs, 0);
  if (OM_object_t* old = set == 1 ? p->bref1 : p->bref2) {
    // The record is taken off the reference's users while the pointer is still at hand; the
    // matching entry for a new body is made by BREF_add_usedby_frec_to_bref below.
    BREF_remove_usedby_frec_of_bref(old, record);
    Vorn::OM::SetReferencedObject(p, s.bref, static_cast<OM_object_t*>(nullptr));
  }
  // Kind and references have to change together, since IcurvesKbeGetSet picks the attribute to
  // read by the kind.
  OM_set_int(p, s.type, kind);
  if (kind == ICURVES_bodies) {
    // Index 0 is enough: IcurvesKbeKindFits refuses a second element after a body, and an empty
    // set was raised above.
    OM_object_t* bref = TAG_ask_pointer_of_tag(tags[0]);
    Vorn::OM::SetReferencedObject(p, s.bref, bref);
    BREF_add_usedby_frec_to_bref(bref, record);
  } else {
    for (size_t i = 0; i < tags.size(); ++i) {
      // The array grows by one just before its new element is set, so its length does not run
      // ahead of the filled elements by more than one.
      OM_set_array_length(p, s.frefs, static_cast<int>(i) + 1);
      OM_set_pointer_elem(p, s.frefs, static_cast<int>(i), TAG_ask_pointer_of_tag(tags[i]));
    }
  }
  return 0;
}

int IcurvesKbeGetSet1(void* object, InstanceValue* value) {
  return IcurvesKbeGetSet(IcurvesKbeParmsOf(object), 1, value);
}
int IcurvesKbeGetSet2(void* object, InstanceValue* value) {
  return IcurvesKbeGetSet(IcurvesKbeParmsOf(object), 2, value);
}
int IcurvesKbeSetSet1(void* object, InstanceValue* value) {
  return IcurvesKbeSetSet(IcurvesKbeParmsOf(object), 1, value);
}
int IcurvesKbeSetSet2(void* object, InstanceValue* value) {
  return IcurvesKbeSetSet(IcurvesKbeParmsOf(object), 2, value);
}

// Appends six numbers with the feature's own tolerance first. The setter reads just the first
// number, so a list read here and written back keeps the feature's tolerance and drops the other
// five.
int IcurvesKbeGetTolerances(void* object, InstanceValue* value) {
  auto* list = dynamic_cast<Vorn::IM::ListInstanceValue*>(value);
  if (!list) return KLINK_ERR_bad_value;
  const double numbers[6] = {
      IcurvesKbeParmsOf(object)->wbtol, srfc1[1], 20.0 * srfc1[0], EQ_ask_number_tolerance(), EQ_ask_length_tolerance(),
      EQ_ask_length_squared_tolerance()};
  for (double n : numbers) list->Append(Vorn::IM::NumberInstanceValue::Create(n));
  return 0;
}

int IcurvesKbeSetTolerances(void* object, InstanceValue* value) {
  ICURVES_parms* p = IcurvesKbeParmsOf(object);
  const double tolerance = IcurvesKbeTolerance(IcurvesKbeInstanceOf(p), value, kIcurvesEditText);
  OM_set_real(p, ICURVES_parms::wbtolAttId, tolerance);
  return 0;
}

KLINK_attribute_t g_icurves_rows[kIcurvesKbeRows] = {
    {"Set1_References", &g_icurves_tokens[kSet1], KLINK_KIND_list, IcurvesKbeGetSet1, IcurvesKbeSetSet1},
    {"Set2_References", &g_icurves_tokens[kSet2], KLINK_KIND_list, IcurvesKbeGetSet2, IcurvesKbeSetSet2},
    {"Tolerances", &g_icurves_tokens[kTolerances], KLINK_KIND_list, IcurvesKbeGetTolerances, IcurvesKbeSetTolerances},
};

KLINK_class_t g_icurves_table = {0, kIcurvesKbeRows, g_icurves_rows};

// --- creation ---------------------------------------------------------------

// A rule value of the instance; one made for the call goes with the holder.
struct IcurvesRuleValue {
  InstanceValue* value = nullptr;
  logical owned = false;
  IcurvesRuleValue(Vorn::OM::Object* instance, unsigned token) {
    // A failed query is turned into a null value, which the readers treat like an empty one.
    if (KLINK_ask_value_of_rule(instance, token, &value, &owned) != 0) value = nullptr;
  }
  ~IcurvesRuleValue() {
    if (owned && value) OM_delete_object(value);
  }
  IcurvesRuleValue(const IcurvesRuleValue&) = delete;
  IcurvesRuleValue& operator=(const IcurvesRuleValue&) = delete;
};

// A set of the instance: the model objects of its tags (0 for none).
std::vector<tag_t> IcurvesKbeReadSet(Vorn::OM::Object* instance, int set) {
  const IcurvesKbeSet& s = IcurvesKbeSetOf(set);
  const unsigned token = g_icurves_tokens[s.row];
  std::vector<tag_t> tags;
  {
    const IcurvesRuleValue v(instance, token);
    // The tags are copied while the holder lives; a value made for the call is gone after this
    // block.
    tags = IcurvesKbeTagsOf(v.value);
  }
  if (tags.empty()) KLINK_error_raise(s.empty_code, instance, token, kIcurvesCreateText);
  // Mapping may answer 0 for a tag. It is kept in the list so that the creation check refuses the
  // set instead of silently shrinking it.
  for (tag_t& t : tags) t = KLINK_ask_external_wb_object(t);
  return tags;
}

// Every base attribute the instance has a value for, set on the new
// parameters; a refused value fails the creation.
int IcurvesKbeCopyBaseValues(FEATURE_RECORD* record, Vorn::OM::Object* instance) {
  return FEATURE_RULES_apply_core_values(FREC_ask_parms(record), instance);
}

}  // namespace

extern "C" {

void ICURVES_parms_ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  KLINK_ask_attributes(&g_icurves_table, count, tokens, kinds);
}

// Nothing is created until both sets and the tolerance have passed, so the raises up to the
// two-plane test have no feature to clean up. After ICURVES_create_feature has succeeded, a
// failure has to delete the feature first.
FEATURE_RECORD* ICURVES_parms_create_icurves_feat_for_klink(Vorn::KLINK_intersect_curve_feat* link) {
  Vorn::OM::Object* instance = link ? link->ask_instance() : nullptr;
  if (!instance) KLINK_error_raise(KLINK_ERR_bad_value, nullptr, 0, kIcurvesCreateText);
  ICURVES_data_t data;
  ICURVES_init_data(&data);
  KLINK_ask_tokens(&g_icurves_table);
  std::vector<tag_t> set1 = IcurvesKbeReadSet(instance, 1);
  std::vector<tag_t> set2 = IcurvesKbeReadSet(instance, 2);
  double tolerance = 0.0;
  {
    const IcurvesRuleValue v(instance, g_icurves_tokens[kTolerances]);
    tolerance = IcurvesKbeTolerance(instance, v.value, kIcurvesCreateText);
  }
  // Runs after the mapping to model objects, so two rule objects that map to the same entity count
  // once. Without it a body given twice would be refused as a second body.
  IcurvesKbeRemoveDuplicates(&set1);
  IcurvesKbeRemoveDuplicates(&set2);
  int kind1 = 0, kind2 = 0;
  if (const int code = IcurvesKbeCheckCreationSet(&set1, 1, &kind1))
    KLINK_error_raise(code, instance, g_icurves_tokens[kSet1], kIcurvesCreateText);
  if (const int code = IcurvesKbeCheckCreationSet(&set2, 2, &kind2))
    KLINK_error_raise(code, instance, g_icurves_tokens[kSet2], kIcurvesCreateText);
  data.type_1 = kind1;
  data.type_2 = kind2;
  data.count_1 = static_cast<int>(set1.size());
  // data borrows the vectors' storage here and below. The sets must not be resized, and must stay
  // alive, until the feature has been created.
  data.entities_1 = set1.data();
  data.count_2 = static_cast<int>(set2.size());
  data.entities_2 = set2.data();
  data.angle_tolerance = TOLER_ask_angular_tol();
  // Each set may hold datum planes, but not both at once. The error carries token 0 because
  // neither set alone is to blame.
  if (kind1 == ICURVES_datum_planes && kind2 == ICURVES_datum_planes)
    KLINK_error_raise(ICURVES_ERR_two_datum_planes, instance, 0, kIcurvesCreateText);
  data.distance_tolerance = tolerance;
  tag_t feature = 0;
  // The firewall hands the outcome back as a code, so that a failure is raised again with the
  // instance and the creation text.
  int code =
      Vorn::Error::firewall(kIcurvesKbeSource, __LINE__, [&] { return ICURVES_create_feature(&data, &feature); });
  if (code != 0) KLINK_error_raise(code, instance, 0, kIcurvesCreateText);
  auto* record = Vorn::OM::TagAs<FEATURE_RECORD>(feature);
  code = ICURVES_validate_frec(record);
  // Base values are applied only to a feature that validated; the first failing code is the one
  // reported.
  if (code == 0) code = IcurvesKbeCopyBaseValues(record, instance);
  if (code != 0) {
    // A feature without curves or refusing a base value is not kept.
    if (TAG_ask_pointer_of_tag(feature)) CM_delete_frec(record);
    UPDATE_do_delete_no_update();
    KLINK_error_raise(code, instance, 0, kIcurvesCreateText);
  }
  data.entities_1 = data.entities_2 = nullptr;
  data.count_1 = data.count_2 = 0;
  return record;
}

// Compares the sets without regard to order but with regard to repeats. A, B equals B, A; but A,
// A, B against A, B, B fails, since the first B uses up the only one and the second finds none
// left.
bool ICURVES_parms_is_equal(Vorn::KLINK_intersect_curve_feat* link, unsigned int, Vorn::OM::Object* value1,
                            Vorn::OM::Object* value2) {
  std::vector<tag_t> a = IcurvesKbeTagsOf(dynamic_cast<InstanceValue*>(value1));
  std::vector<tag_t> b = IcurvesKbeTagsOf(dynamic_cast<InstanceValue*>(value2));
  if (a.size() != b.size()) return false;
  auto* context = link ? dynamic_cast<FEATURE_RECORD*>(link->ask_record()) : nullptr;
  // Both sides are brought to the same level before comparing: a feature becomes its body entity
  // relative to the link's record, so a feature and the body it stands for match.
  auto mapped = [context](tag_t t) {
    const tag_t object = KLINK_ask_external_wb_object(t);
    FEATURE_RECORD* feature = IcurvesKbeFeatureOf(object);
    return feature ? IcurvesKbeBodyEntityOf(feature, context) : object;
  };
  // The first value's objects, each taken out once by the second's.
  std::vector<tag_t> left;
  for (tag_t t : a) left.push_back(mapped(t));
  for (tag_t t : b) {
    const tag_t m = mapped(t);
    size_t i = 0;
    while (i < left.size() && left[i] != m) ++i;
    if (i == left.size()) return false;
    left.erase(left.begin() + static_cast<long>(i));
  }
  return left.empty();
}

char* ICURVES_parms_ask_rule_text(Vorn::KLINK_intersect_curve_feat* link, const char*, unsigned int token) {
  // A set held by a face collector would answer the collector's rule text;
  // the collectors' rules have no text form, so every set answers null.
  (void)link;
  (void)token;
  return nullptr;
}

}  // extern "C"

namespace Vorn {

void ICURVES_parms::ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  KLINK_ask_attributes(&g_icurves_table, count, tokens, kinds);
  FEATURE_PARMS::ask_kbe_attributes(count, tokens, kinds);
}

// The feature's own rows are asked first. The returned expression groups as (code != 0 || handled)
// ? code : base, so a failure or a handled token ends here, and only an unhandled token without
// error goes to FEATURE_PARMS.
int ICURVES_parms::ask_kbe_attribute_value(unsigned int token, OM::Object* value) {
  logical handled = false;
  const int code = KLINK_ask_attribute_value(&g_icurves_table, this, token, value, &handled);
  return code != 0 || handled ? code : FEATURE_PARMS::ask_kbe_attribute_value(token, value);
}

// Follows the same rule as the read: a value refused by an own row is not offered to the base
// class.
int ICURVES_parms::set_kbe_attribute_value(unsigned int token, OM::Object* value) {
  logical handled = false;
  const int code = KLINK_set_attribute_value(&g_icurves_table, this, token, value, &handled);
  return code != 0 || handled ? code : FEATURE_PARMS::set_kbe_attribute_value(token, value);
}

const char* ICURVES_parms::ask_kbe_class_name() { return "wb_curve_intersection"; }

// The general feature link is tried first; the intersection curve's own factory serves only when
// that answers null.
OM::Object* ICURVES_parms::create_klink(OM::Object* instance) {
  auto* record = static_cast<FEATURE_RECORD*>(OM_ask_owner(this));
  if (OM::Object* link = KLINK_create_wb_feature(record, instance)) return link;
  return KLINK_intersect_curve_featFactory::klink_intersect_curve_feat(instance, record);
}

// The answer depends on ownership by these parameters alone; the attribute is not looked at.
logical ICURVES_parms::can_replace_references(OM::Object* object, OM::AttributeId) {
  return OM_is_an_owner(this, object);
}

char* ICURVES_parms::ask_journal_class_name() { return SM_string_copy("Features.IntersectionCurve"); }

void ICURVES_parms::process_output_during_recreate(int kind) {
  OM::Object* record = OM_ask_owner(this);
  // A feature that no rule instance drives has no links to tend. Of the kinds, 1 clears the
  // children's links and 2 adopts the children under "Output_Curve"; other values do nothing.
  if (!KLINK_is_object_instantiated(record)) return;
  if (kind == 1) KLINK_clean_feature_children_links(record);
  if (kind == 2) KLINK_adopt_feature_children(KLINK_ask_klink_of_object(record), "Output_Curve");
}

char* ICURVES_parms::ask_name_prefix() { return SM_string_copy_persistent("Intersection Curves"); }

bool ICURVES_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  *tolerance = wbtol;
  return true;
}

bool ICURVES_parms::update_distance_tolerance(double tolerance) {
  OM_set_real(this, wbtolAttId, tolerance);
  return true;
}

void ICURVES_parms::AskPatternReusableParents(std::vector<PatternDataReuse>& parents) const {
  auto* record = dynamic_cast<FEATURE_RECORD*>(OM_ask_owner(this));
  std::string name;
  if (record) {
    // The displayed name is copied into the string before its holder frees it at the end of this
    // block. A missing record or name leaves the string empty, which selects the titles without
    // "for" below.
    Vorn::Owned<char, SM_free> displayed(FREC_ask_displayed_name(record));
    if (displayed) name = displayed.get();
  }
  const struct {
    tag_t collector;
    const char* with_name;
    const char* without_name;
  } sets[2] = {{face_collector1, "First face set for", "First face set"},
               {face_collector2, "Second face set for", "Second face set"}};
  for (const auto& s : sets) {
    // Only sets held by a collector are offered; a set of single faces or a body adds no parent.
    // With the name "X" the first collector is described by the text for "First face set for", a
    // blank and "X".
    if (!s.collector) continue;
    PatternDataReuse parent;
    parent.object = s.collector;
    parent.mode = 2;
    parent.description =
        name.empty() ? std::string(nat110(s.without_name)) : std::string(nat110(s.with_name)) + " " + name;
    parents.push_back(parent);
  }
}

// Searches the track table, whose entries IcurvesTrack makes under the tags of a curve's two
// inputs. Faces are appended and the list is not cleared, so a curve tracked under several pairs
// brings the faces of each.
void ICURVES_parms::GetUnderlyingFacesOfCurve(tag_t curve, std::vector<tag_t>& faces) {
  const int n = OM_vask_array_length(this, tag_tableAttId);
  for (int i = 0; i < n; ++i) {
    auto* track = Vorn::OM::AskPointerElemAs<TRACK_tag>(this, tag_tableAttId, i);
    if (!track) continue;
    // The two reference tags form the key in the order it was entered, first input then second;
    // asking with exactly this pair gives the curves tracked under it.
    const tag_t pair[2] = {TRACK_ask_refd_tag_of_track(track, 0), TRACK_ask_refd_tag_of_track(track, 1)};
    int count = 0;
    PoolArray<tag_t> tracked;
    TRACK_ask_tracked_tags(this, 2, pair, &count, tracked.out());
    bool holds = false;
    for (int k = 0; k < count && !holds; ++k) holds = tracked[k] == curve;
    if (!holds) continue;
    for (tag_t ref : pair) {
      // An input that is no face reference, such as a plane object, yields null here and adds
      // nothing, so a matching pair can give fewer than two faces.
      auto* fref = ref ? dynamic_cast<FACE_REFERENCE*>(TAG_ask_pointer_of_tag(ref)) : nullptr;
      if (const tag_t face = fref ? FREF_ask_wb_eid_of_fref(fref) : NULL_TAG) faces.push_back(face);
    }
  }
}

// Two folders: each set's body, else its face collector, else its faces.
void ICURVES_parms::implement_get_navigator_substructure(OM::Object* node) {
  const struct {
    const char* title;
    const char* icon;
    OM_object_t* bref;
    tag_t collector;
    OM::AttributeId frefs;
  } sets[2] = {{"First Set", "intersect_face1_lc", bref1, face_collector1, frefs1AttId},
               {"Second Set", "intersect_face2_lc", bref2, face_collector2, frefs2AttId}};
  for (const auto& s : sets) {
    std::vector<OM::Object*> objects;
    if (s.bref) {
      objects.push_back(s.bref);
    } else if (OM::Object* collector = s.collector ? TAG_ask_pointer_of_tag(s.collector) : nullptr) {
      objects.push_back(collector);
    } else {
      const int n = OM_vask_array_length(this, s.frefs);
      for (int i = 0; i < n; ++i)
        if (OM_object_t* fref = OM_ask_pointer_elem(this, s.frefs, i)) objects.push_back(fref);
    }
    // A set with nothing to show gets no folder, so the node may have one folder or none.
    if (objects.empty()) continue;
    PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, s.title, s.icon);
    PARTNAV_add_objects_to_folder(node, folder, static_cast<int>(objects.size()), objects.data());
  }
}

}  // namespace Vorn
