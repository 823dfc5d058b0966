// The projected curve in the rule language: the attribute table of
// "wb_curve_projection" with the ask and set operation of each attribute,
// the input checks, the feature made from a rule instance, the comparison
// of object lists and the rule text of the angle, and the parameters' link
// and recreate operations.

#include "curves/projected/cproj_kbe.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "automation/feature_rules.h"
#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_internal.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "instances/occ.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "presets/presets.h"
#include "vorn/CPROJ_angvec_feature_parms.h"
#include "vorn/CPROJ_arclen_feature_parms.h"
#include "vorn/CPROJ_feature_parms.h"
#include "vorn/CPROJ_hidden_normal_parms.h"
#include "vorn/CPROJ_line_feature_parms.h"
#include "vorn/CPROJ_normal_feature_parms.h"
#include "vorn/CPROJ_point_feature_parms.h"
#include "vorn/CPROJ_vector_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_types.h"

using cproj_kit::As;
using Vorn::CPROJ_angvec_feature_parms;
using Vorn::CPROJ_arclen_feature_parms;
using Vorn::CPROJ_feature_parms;
using Vorn::CPROJ_line_feature_parms;
using Vorn::CPROJ_point_feature_parms;
using Vorn::CPROJ_vector_feature_parms;
using Vorn::FEATURE_RECORD;
using Vorn::IM::InstanceValue;

namespace {

// The edit texts go with errors raised while an attribute of an existing feature is set, the
// create texts with errors raised while a rule instance is turned into a feature. The three "Need
// atleast" texts serve both roads, because an empty list is refused the same way in each.
constexpr const char* kCprojKbeEditText = "Unable to edit CURVE PROJECTION";
constexpr const char* kCprojKbeCreateText = "Unable to create CURVE PROJECTION";
constexpr const char* kCprojKbeArcEdit =
    "Unable to edit CURVE PROJECTION: Arc-Length Projection only allowed on a face";
constexpr const char* kCprojKbeArcCreate =
    "Unable to create CURVE PROJECTION: Arc-Length Projection only allowed on a face";
constexpr const char* kCprojKbeNoReference = "Need atleast one input in the References list";
constexpr const char* kCprojKbeNoTarget = "Need atleast one input in the Plane_Of_Projection list";
constexpr const char* kCprojKbeNoPointLine = "Need atleast one input in the Projection_Point_Line list";
// Length limit handed to the unit function for every vector read from a rule. A vector that
// function refuses at this limit has no usable direction, and the callers raise on it instead of
// storing it.
constexpr double kCprojKbeUnitTolerance = 1e-10;
constexpr double kCprojKbeDegreesToRadians = 3.14159265358979323846 / 180.0;

// Row numbers of the attribute table. A row is the index into g_cproj_tokens as well as the
// position in g_cproj_rows, so both must keep this order. kCprojKbeRows stays last, since it sizes
// both arrays and is the row count given to the rule language.
enum CprojKbeRow {
  kReferences,
  kTargets,
  kMethod,
  kMultiplicity,
  kVector,
  kPointLine,
  kArcOption,
  kXVector,
  kAngle,
  kCprojKbeRows
};

// One token per row, zero at start. The table rows hold the addresses of these elements and
// KLINK_ask_tokens is called on the table before code here reads them for an instance, so the
// elements must not move.
unsigned g_cproj_tokens[kCprojKbeRows] = {};

// --- names of the enumerations ------------------------------------------------

struct CprojKbeName {
  // The spelling the rule language sees. Names are matched with strcmp, so case and underscores
  // count: "One_Side" is found, "one_side" is not.
  const char* text;
  int value;
};
// Used when a feature is created, to turn the method name into a projection type.
// "Hidden_Face_Normal", which CprojKbeMethodOf can answer for an existing feature, is not listed,
// so a rule instance with that method is refused at creation.
constexpr CprojKbeName kCprojMethods[] = {
    {"Along_Face_Normal", CPROJ_along_face_normals}, {"Towards_A_Point", CPROJ_toward_point},
    {"Towards_A_Line", CPROJ_toward_line},           {"Along_Vector", CPROJ_along_vector},
    {"Angle_To_Vector", CPROJ_angle_to_vector},      {"Equal_Arclength", CPROJ_equal_arc_length},
};
constexpr CprojKbeName kCprojMultiplicities[] = {{"One_Side", 1}, {"Both_Sides", 2}};
constexpr CprojKbeName kCprojArcOptions[] = {
    {"Both_X_And_Y", 0}, {"First_X_Then_Y", 1}, {"First_Y_Then_X", 2}, {"X_Only", 3}, {"Y_Only", 4},
};

// The first entry with the value wins. A value outside the list reads as "None", which no list
// here contains, so such an answer cannot be set back through CprojKbeValueOf.
template <size_t N>
const char* CprojKbeTextOf(const CprojKbeName (&names)[N], int value) {
  for (const CprojKbeName& n : names)
    if (n.value == value) return n.text;
  return "None";
}

// The value of a name; false for a name not in the list.
template <size_t N>
bool CprojKbeValueOf(const CprojKbeName (&names)[N], const char* text, int* value) {
  // A null text matches nothing, so callers can pass the result of a failed name read straight in
  // and handle both failures in one test. The value is left as it was when false is answered.
  for (const CprojKbeName& n : names)
    if (text && std::strcmp(n.text, text) == 0) {
      *value = n.value;
      return true;
    }
  return false;
}

// --- parameters and their record -------------------------------------------------

CPROJ_feature_parms* CprojKbeParmsOf(void* object) { return static_cast<CPROJ_feature_parms*>(object); }
// Null when the owner of the parameters is not a feature record. The dynamic cast does the test,
// where CPROJ_feature_parms::create_klink casts without one.
FEATURE_RECORD* CprojKbeRecordOf(CPROJ_feature_parms* p) { return dynamic_cast<FEATURE_RECORD*>(OM_ask_owner(p)); }

// The rule instance behind the parameters, which the setters pass along when they raise so that
// the error is tied to it. Null when the record has no link.
Vorn::OM::Object* CprojKbeInstanceOf(CPROJ_feature_parms* p) {
  Vorn::KLINK_feat* link = KLINK_ask_klink_of_object(CprojKbeRecordOf(p));
  return link ? link->ask_instance() : nullptr;
}

bool CprojKbeIsHidden(CPROJ_feature_parms* p) { return cproj_kit::IsHidden(p); }

// The projection vector of the vector, angle and arc-length classes; null
// for the others.
double* CprojKbeProjVec(CPROJ_feature_parms* p, Vorn::OM::AttributeId* id) {
  if (auto* q = As<CPROJ_vector_feature_parms>(p)) {
    *id = CPROJ_vector_feature_parms::proj_vecAttId;
    return q->proj_vec;
  }
  if (auto* q = As<CPROJ_angvec_feature_parms>(p)) {
    *id = CPROJ_angvec_feature_parms::proj_vecAttId;
    return q->proj_vec;
  }
  if (auto* q = As<CPROJ_arclen_feature_parms>(p)) {
    *id = CPROJ_arclen_feature_parms::proj_vecAttId;
    return q->proj_vec;
  }
  return nullptr;
}

// --- values -------------------------------------------------------------------------

std::vector<tag_t> CprojKbeTagsOf(InstanceValue* value) {
  std::vector<tag_t> out;
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  if (value && KLINK_get_eids_from_input_list(value, &n, tags.out()) == 0)
    for (int i = 0; i < n; ++i) out.push_back(tags[i]);
  return out;
}

// The library packs the kept tags at the front of the array and lowers the count, so the vector is
// cut to that count afterwards. Without the resize the leftover tail would still be stored or
// projected.
void CprojKbeRemoveDuplicates(std::vector<tag_t>* tags) {
  int n = static_cast<int>(tags->size());
  KLINK_remove_duplicate_eids(&n, tags->data());
  tags->resize(static_cast<size_t>(n));
}

// The projection's own clean-up of the inputs (sketch members and kinds it
// does not take), then the rule language's duplicate removal.
void CprojKbeCleanCurves(std::vector<tag_t>* tags) {
  int n = 0;
  Vorn::PoolArray<tag_t> kept;
  CPROJ_remove_duplicate_curves(static_cast<int>(tags->size()), tags->data(), &n, kept.out());
  tags->assign(kept.get(), kept.get() + n);
  CprojKbeRemoveDuplicates(tags);
}

// A record of a feature (the class itself), else null.
FEATURE_RECORD* CprojKbeFeatureOf(tag_t t) {
  OM_object_t* o = t ? TAG_ask_pointer_of_tag(t) : nullptr;
  // The class must be exactly FEATURE_RECORD; an object of a derived class is refused, unlike in
  // cproj_kit::As, which takes subclasses too. A record that does not stand for a feature is
  // refused next.
  if (!o || OM_ask_object_class(o) != Vorn::FEATURE_RECORDClassId) return nullptr;
  auto* record = static_cast<FEATURE_RECORD*>(o);
  return FREC_is_a_feat_frec(record) ? record : nullptr;
}

// The entity of the body a feature stands for: of its topmost body
// reference relative to the context record, else the body it made.
tag_t CprojKbeBodyEntityOf(FEATURE_RECORD* feature, FEATURE_RECORD* context) {
  Vorn::BREF* bref = BREF_ask_topmost_bref_of_frec(feature, context);
  const tag_t entity = bref ? BREF_ask_wbeid_of_bref(bref) : 0;
  return entity ? entity : FREC_ask_body_eid_p(feature);
}

// Answers -1 for type and subtype on a null tag, and -1 for the type when the entity cannot be
// asked. As none of the callers test for -1, an unreadable object falls through their type tests
// and is treated as not matching.
int CprojKbeType(tag_t t, int* subtype) {
  int type = -1;
  *subtype = -1;
  if (!t || RM_ask_entity_type_and_subtype(t, &type, subtype) != 0) return -1;
  return type;
}

bool CprojKbeIsSheetBody(tag_t body) {
  const Vorn::RM_entity* e = RM_ask_entity_of_tag(body, 0);
  int type = 0;
  // The tests run from left to right on purpose: the entity must exist and carry a kernel tag
  // before the kernel can be asked for its body type. A body failing any step counts as not a
  // sheet.
  return e && e->kernelTag && VX_BODY_ask_type(static_cast<int>(e->kernelTag), &type) == 0 &&
         type == VX_BODY_type_sheet_c;
}

// A tag of another part than the work part (occurrences are taken as they are).
bool CPROJ_is_foreign_object(tag_t t) {
  // A null tag answers false here, so a check that must refuse null has to test for it separately,
  // as CPROJ_kbe_check_faces does.
  return t && !OCC_is_occurrence(t) && PART_ask_part_of_object(t) != CONTEXT_ask_work_part();
}

// --- input checks -------------------------------------------------------------------

int CPROJ_kbe_check_curves(int count, const tag_t* tags, bool hidden) {
  // Stops at the first refused input and answers its error code; an empty list passes, so callers
  // test for emptiness themselves. The list is not changed.
  for (int i = 0; i < count; ++i) {
    const tag_t t = tags[i];
    if (CPROJ_is_foreign_object(t)) return CPROJ_KBE_ERR_bad_curve;
    if (!RM_is_entity(t)) {
      // A persistent object: a curve feature of category 1 or 2.
      FEATURE_RECORD* record = CprojKbeFeatureOf(t);
      int category = 0;
      // The category stays 0 when the tag is no feature or its record has no parameters, and 0 is
      // refused by the test that follows. A missing record therefore needs no branch of its own.
      if (Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr) p->ask_category(&category);
      if (category != 1 && category != 2) return CPROJ_KBE_ERR_bad_curve;
      continue;
    }
    int subtype = 0;
    const int type = CprojKbeType(t, &subtype);
    const bool curve = type == 2 || type == 3 || type == 5 || type == 6 || type == 9 || type == 134;
    // Faces and edges are inputs of the hidden normal class alone. The setter passes the flag from
    // the parameters' class, while creation passes false because the hidden method cannot be named
    // there.
    const bool face_or_edge = hidden && type == 70 && (subtype == RM_solid_face || subtype == RM_solid_edge);
    if (!curve && !face_or_edge) return CPROJ_KBE_ERR_bad_curve;
  }
  return 0;
}

// Features in the list become the entities of their bodies first.
int CPROJ_kbe_check_faces(int count, tag_t* tags, FEATURE_RECORD* record) {
  for (int i = 0; i < count; ++i) {
    if (FEATURE_RECORD* feature = CprojKbeFeatureOf(tags[i])) tags[i] = CprojKbeBodyEntityOf(feature, record);
    const tag_t t = tags[i];
    // The null test also catches a feature that has no body entity, since the replacement above
    // gives 0 for it.
    if (!t || CPROJ_is_foreign_object(t)) return CPROJ_KBE_ERR_bad_target;
    int subtype = 0;
    const int type = CprojKbeType(t, &subtype);
    // Faces, and bodies: a sheet body as its reference, a solid one as itself.
    if (type == 70 && (subtype == RM_solid_face || subtype == RM_solid_body)) continue;
    if (type == 46 || type == 197) continue;
    return CPROJ_KBE_ERR_bad_target;
  }
  return 0;
}

// Equal arc length takes faces only, so this is a second, narrower pass after
// CPROJ_kbe_check_faces. Features have become bodies by then and are refused here, as are planes.
// Occurrences get no exception: the object's part itself must be the work part.
int CPROJ_kbe_check_arclength_faces(int count, const tag_t* tags) {
  for (int i = 0; i < count; ++i) {
    int subtype = 0;
    if (PART_ask_part_of_object(tags[i]) != CONTEXT_ask_work_part() || CprojKbeType(tags[i], &subtype) != 70 ||
        subtype != RM_solid_face)
      return CPROJ_KBE_ERR_bad_target;
  }
  return 0;
}

// --- getters and setters ------------------------------------------------------------

int CprojKbeFillTags(InstanceValue* value, const std::vector<tag_t>& tags) {
  return KLINK_set_tags_of_rule(value, static_cast<int>(tags.size()), tags.data());
}

// A value of another kind gives an error code, not a raise. The getters work this way throughout
// and leave the reporting to their caller, while the setters raise with the instance and token.
int CprojKbeFillName(InstanceValue* value, const char* text) {
  auto* name = dynamic_cast<Vorn::IM::NameInstanceValue*>(value);
  if (!name) return KLINK_ERR_bad_value;
  name->Set(text);
  return 0;
}

int CprojKbeFillVector(InstanceValue* value, const double v[3]) {
  auto* vector = dynamic_cast<Vorn::IM::VectorInstanceValue*>(value);
  if (!vector) return KLINK_ERR_bad_value;
  vector->Set(v);
  return 0;
}

// A name of the value; raises code with the edit text when none.
const char* CprojKbeNameOf(InstanceValue* value, Vorn::OM::Object* instance, unsigned token, const char* text) {
  const char* name = nullptr;
  if (!value || KLINK_ask_name_of_rule(value, &name) != 0 || !name)
    KLINK_error_raise(CPROJ_KBE_ERR_bad_value, instance, token, text);
  return name;
}

// The unit copy of a vector value; false for a vector too short or no vector.
bool CprojKbeUnitOf(InstanceValue* value, double out[3]) {
  auto* vector = dynamic_cast<Vorn::IM::VectorInstanceValue*>(value);
  return vector && Vorn::Math::unit(vector->Value(), kCprojKbeUnitTolerance, out);
}

// Whole numbers are accepted beside reals, so a rule giving the integer 45 works as 45.0. The
// number is untouched when false is answered.
bool CprojKbeNumberOf(InstanceValue* value, double* number) {
  if (auto* n = dynamic_cast<Vorn::IM::NumberInstanceValue*>(value)) {
    *number = n->Value();
    return true;
  }
  if (auto* n = dynamic_cast<Vorn::IM::IntegerInstanceValue*>(value)) {
    *number = n->Value();
    return true;
  }
  return false;
}

// Both ends are excluded: 89.9 and -89.9 pass, 90 and -90 do not. Infinite values and NaN are
// refused before the comparison.
bool CprojKbeAngleAllowed(double degrees) { return std::isfinite(degrees) && degrees < 90.0 && degrees > -90.0; }

int CprojKbeGetReferences(void* object, InstanceValue* value) {
  int n = 0;
  Vorn::PoolArray<tag_t> refs;
  CPROJ_ask_curve_refs(CprojKbeRecordOf(CprojKbeParmsOf(object)), &n, refs.out());
  std::vector<tag_t> tags;
  for (int i = 0; i < n; ++i) {
    tag_t t = refs[i];
    // A sketch that a feature makes stands as that feature.
    if (RM_ask_entity_type(t) == 134)
      if (FEATURE_RECORD* sketch = FREC_ask_first_frec_of_entity(
              t, [](FEATURE_RECORD* r, tag_t) { return static_cast<bool>(SKET_is_a_sketch_frec(r)); }))
        t = sketch->GetTag();
    tags.push_back(t);
  }
  return CprojKbeFillTags(value, tags);
}

// Everything that can raise comes before the first write, so a refused value leaves the stored
// curves as they were. The steps are read, check, clean, swap for references, then store.
int CprojKbeSetReferences(void* object, InstanceValue* value) {
  CPROJ_feature_parms* p = CprojKbeParmsOf(object);
  Vorn::OM::Object* instance = CprojKbeInstanceOf(p);
  const unsigned token = g_cproj_tokens[kReferences];
  std::vector<tag_t> tags = CprojKbeTagsOf(value);
  if (tags.empty()) KLINK_error_raise_on_n_values(instance, token, kCprojKbeNoReference);
  if (const int code = CPROJ_kbe_check_curves(static_cast<int>(tags.size()), tags.data(), CprojKbeIsHidden(p)))
    KLINK_error_raise(code, instance, token, kCprojKbeEditText);
  CprojKbeCleanCurves(&tags);
  for (tag_t& t : tags) {
    int subtype = 0;
    // Faces and edges are stored through the reference the part's map holds for them, other inputs
    // under their own tags. The check above lets faces and edges through for the hidden class
    // alone, so for other classes this branch is not taken.
    if (CprojKbeType(t, &subtype) == 70 && (subtype == RM_solid_face || subtype == RM_solid_edge)) {
      Vorn::CM_reference* ref = ASSO_lookup_into_eid_ref_map(t);
      t = ref ? OM_ask_object_tag(ref) : NULL_TAG;
    }
  }
  // The length is set before the elements, which are then all overwritten; a shorter new list
  // thereby drops the old tail.
  OM_set_array_length(p, CPROJ_feature_parms::curvesAttId, static_cast<int>(tags.size()));
  for (size_t i = 0; i < tags.size(); ++i)
    OM_set_tag_elem(p, CPROJ_feature_parms::curvesAttId, static_cast<int>(i), tags[i]);
  return 0;
}

int CprojKbeGetTargets(void* object, InstanceValue* value) {
  int n = 0;
  Vorn::PoolArray<tag_t> refs;
  CPROJ_ask_face_refs(CprojKbeRecordOf(CprojKbeParmsOf(object)), &n, refs.out());
  return CprojKbeFillTags(value, std::vector<tag_t>(refs.get(), refs.get() + n));
}

// The inverse of the getter: entities come in and references go out. As with the curves, all
// checks come before the stored faces are touched.
int CprojKbeSetTargets(void* object, InstanceValue* value) {
  CPROJ_feature_parms* p = CprojKbeParmsOf(object);
  FEATURE_RECORD* record = CprojKbeRecordOf(p);
  Vorn::OM::Object* instance = CprojKbeInstanceOf(p);
  const unsigned token = g_cproj_tokens[kTargets];
  std::vector<tag_t> tags = CprojKbeTagsOf(value);
  if (tags.empty()) KLINK_error_raise_on_n_values(instance, token, kCprojKbeNoTarget);
  if (const int code = CPROJ_kbe_check_faces(static_cast<int>(tags.size()), tags.data(), record))
    KLINK_error_raise(code, instance, token, kCprojKbeEditText);
  // This has to follow the check, which turns features into body entities. A feature and its own
  // body given side by side are the same tag only from here on, and collapse into one target.
  CprojKbeRemoveDuplicates(&tags);
  if (As<CPROJ_arclen_feature_parms>(p))
    if (const int code = CPROJ_kbe_check_arclength_faces(static_cast<int>(tags.size()), tags.data()))
      KLINK_error_raise(code, instance, token, kCprojKbeArcEdit);
  for (tag_t& t : tags) {
    int subtype = 0;
    const int type = CprojKbeType(t, &subtype);
    if (type == 197 || (type == 70 && subtype == RM_solid_face)) {
      // The reference bound to the face or datum plane (the part's map holds
      // no datum references, the projection's own lookup finds both).
      tag_t ref = 0;
      CPROJ_entity_ask_om_tag(t, &ref);
      // A solid body and a type 46 target take neither branch and are stored as themselves. Only
      // faces, type 197 targets and sheet bodies are exchanged for a reference.
      t = ref;
    } else if (type == 70 && subtype == RM_solid_body && CprojKbeIsSheetBody(t)) {
      OM_object_t* bref = BREF_ask_bref_of_eidbody(t);
      t = bref ? OM_ask_object_tag(bref) : NULL_TAG;
    }
  }
  OM_set_array_length(p, CPROJ_feature_parms::facesAttId, static_cast<int>(tags.size()));
  for (size_t i = 0; i < tags.size(); ++i)
    OM_set_tag_elem(p, CPROJ_feature_parms::facesAttId, static_cast<int>(i), tags[i]);
  return 0;
}

// The method is not stored as a value; it is read from the class of the parameters, and the first
// class that fits decides. These strings must agree with kCprojMethods for the six methods that
// can be created.
const char* CprojKbeMethodOf(CPROJ_feature_parms* p) {
  if (As<Vorn::CPROJ_normal_feature_parms>(p)) return "Along_Face_Normal";
  if (As<CPROJ_point_feature_parms>(p)) return "Towards_A_Point";
  if (As<CPROJ_line_feature_parms>(p)) return "Towards_A_Line";
  if (As<CPROJ_vector_feature_parms>(p)) return "Along_Vector";
  if (As<CPROJ_angvec_feature_parms>(p)) return "Angle_To_Vector";
  if (As<CPROJ_arclen_feature_parms>(p)) return "Equal_Arclength";
  if (As<Vorn::CPROJ_hidden_normal_parms>(p)) return "Hidden_Face_Normal";
  return "None";
}

int CprojKbeGetMethod(void* object, InstanceValue* value) {
  return CprojKbeFillName(value, CprojKbeMethodOf(CprojKbeParmsOf(object)));
}

// The method is the parameters' class: a set changes nothing.
int CprojKbeSetMethod(void*, InstanceValue*) { return 0; }

int CprojKbeGetMultiplicity(void* object, InstanceValue* value) {
  // A stored 2 reads as "Both_Sides", a stored 1 as "One_Side", and another number as "None".
  return CprojKbeFillName(value, CprojKbeTextOf(kCprojMultiplicities, CprojKbeParmsOf(object)->multiplicity));
}

int CprojKbeSetMultiplicity(void* object, InstanceValue* value) {
  CPROJ_feature_parms* p = CprojKbeParmsOf(object);
  Vorn::OM::Object* instance = CprojKbeInstanceOf(p);
  const unsigned token = g_cproj_tokens[kMultiplicity];
  int multiplicity = 0;
  if (!CprojKbeValueOf(kCprojMultiplicities, CprojKbeNameOf(value, instance, token, kCprojKbeEditText), &multiplicity))
    KLINK_error_raise(CPROJ_KBE_ERR_bad_value, instance, token, kCprojKbeEditText);
  OM_set_int(p, CPROJ_feature_parms::multiplicityAttId, multiplicity);
  return 0;
}

int CprojKbeGetVector(void* object, InstanceValue* value) {
  Vorn::OM::AttributeId id{};
  const double* v = CprojKbeProjVec(CprojKbeParmsOf(object), &id);
  // Classes without a projection vector still answer one, the Z direction, so the attribute can be
  // read for every method.
  const double up[3] = {0, 0, 1};
  return CprojKbeFillVector(value, v ? v : up);
}

int CprojKbeSetVector(void* object, InstanceValue* value) {
  CPROJ_feature_parms* p = CprojKbeParmsOf(object);
  Vorn::OM::AttributeId id{};
  // The attribute table is shared by all projection classes, so setting a row that the class does
  // not have succeeds without effect. The point or line, arc option, X vector and angle setters do
  // the same.
  if (!CprojKbeProjVec(p, &id)) return 0;
  double unit[3] = {0, 0, 0};
  if (!CprojKbeUnitOf(value, unit))
    KLINK_error_raise(CPROJ_KBE_ERR_zero_vector, CprojKbeInstanceOf(p), g_cproj_tokens[kVector], kCprojKbeEditText);
  for (int i = 0; i < 3; ++i) OM_set_real_elem(p, id, i, unit[i]);
  return 0;
}

// The answer is a list because the row is of list kind, yet it holds at most one tag. It is empty
// for classes with neither point nor line, and when none has been set.
int CprojKbeGetPointLine(void* object, InstanceValue* value) {
  CPROJ_feature_parms* p = CprojKbeParmsOf(object);
  tag_t t = 0;
  if (auto* q = As<CPROJ_point_feature_parms>(p))
    t = q->proj_pnt;
  else if (auto* q = As<CPROJ_arclen_feature_parms>(p))
    t = q->proj_pnt;
  else if (auto* q = As<CPROJ_line_feature_parms>(p))
    t = q->proj_line;
  return CprojKbeFillTags(value, t ? std::vector<tag_t>{t} : std::vector<tag_t>{});
}

int CprojKbeSetPointLine(void* object, InstanceValue* value) {
  CPROJ_feature_parms* p = CprojKbeParmsOf(object);
  const bool point = As<CPROJ_point_feature_parms>(p) || As<CPROJ_arclen_feature_parms>(p);
  const bool line = As<CPROJ_line_feature_parms>(p) != nullptr;
  if (!point && !line) return 0;
  Vorn::OM::Object* instance = CprojKbeInstanceOf(p);
  const unsigned token = g_cproj_tokens[kPointLine];
  const std::vector<tag_t> tags = CprojKbeTagsOf(value);
  if (tags.empty()) KLINK_error_raise_on_n_values(instance, token, kCprojKbeNoPointLine);
  // Only the first object of the list is used; further ones are ignored. Its type must suit the
  // class: 2 for the point and arc length classes, 196 or 3 for the line class.
  const int type = RM_ask_entity_type(tags[0]);
  if (point && type == 2) {
    if (auto* q = As<CPROJ_point_feature_parms>(p))
      OM_set_tag(q, CPROJ_point_feature_parms::proj_pntAttId, tags[0]);
    else
      OM_set_tag(p, CPROJ_arclen_feature_parms::proj_pntAttId, tags[0]);
    return 0;
  }
  if (line && (type == 196 || type == 3)) {
    OM_set_tag(p, CPROJ_line_feature_parms::proj_lineAttId, tags[0]);
    return 0;
  }
  // Reached when the object does not suit the class. No return follows, so the function relies on
  // the raise not coming back.
  KLINK_error_raise(CPROJ_KBE_ERR_bad_value, instance, token, kCprojKbeEditText);
}

int CprojKbeGetArcOption(void* object, InstanceValue* value) {
  auto* q = As<CPROJ_arclen_feature_parms>(CprojKbeParmsOf(object));
  return CprojKbeFillName(value, q ? CprojKbeTextOf(kCprojArcOptions, q->arcl_opt) : "None");
}

int CprojKbeSetArcOption(void* object, InstanceValue* value) {
  CPROJ_feature_parms* p = CprojKbeParmsOf(object);
  if (!As<CPROJ_arclen_feature_parms>(p)) return 0;
  Vorn::OM::Object* instance = CprojKbeInstanceOf(p);
  const unsigned token = g_cproj_tokens[kArcOption];
  int option = 0;
  if (!CprojKbeValueOf(kCprojArcOptions, CprojKbeNameOf(value, instance, token, kCprojKbeEditText), &option))
    KLINK_error_raise(CPROJ_KBE_ERR_bad_value, instance, token, kCprojKbeEditText);
  OM_set_int(p, CPROJ_arclen_feature_parms::arcl_optAttId, option);
  return 0;
}

int CprojKbeGetXVector(void* object, InstanceValue* value) {
  auto* q = As<CPROJ_arclen_feature_parms>(CprojKbeParmsOf(object));
  // Same default as CprojKbeFillSettings gives new features that are not of the arc length method.
  const double x[3] = {1, 0, 0};
  return CprojKbeFillVector(value, q ? q->xvec : x);
}

int CprojKbeSetXVector(void* object, InstanceValue* value) {
  CPROJ_feature_parms* p = CprojKbeParmsOf(object);
  if (!As<CPROJ_arclen_feature_parms>(p)) return 0;
  double unit[3] = {0, 0, 0};
  if (!CprojKbeUnitOf(value, unit))
    KLINK_error_raise(CPROJ_KBE_ERR_bad_value, CprojKbeInstanceOf(p), g_cproj_tokens[kXVector], kCprojKbeEditText);
  for (int i = 0; i < 3; ++i) OM_set_real_elem(p, CPROJ_arclen_feature_parms::xvecAttId, i, unit[i]);
  return 0;
}

int CprojKbeGetAngle(void* object, InstanceValue* value) {
  auto* number = dynamic_cast<Vorn::IM::NumberInstanceValue*>(value);
  if (!number) return KLINK_ERR_bad_value;
  auto* q = As<CPROJ_angvec_feature_parms>(CprojKbeParmsOf(object));
  // The expression's value is passed on unconverted, matching the setter, which writes degrees
  // into the expression. Without an expression the angle reads as 0.
  number->Set(q && q->angle_exp ? EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(q->angle_exp)) : 0.0);
  return 0;
}

int CprojKbeSetAngle(void* object, InstanceValue* value) {
  auto* q = As<CPROJ_angvec_feature_parms>(CprojKbeParmsOf(object));
  if (!q) return 0;
  Vorn::OM::Object* instance = CprojKbeInstanceOf(q);
  const unsigned token = g_cproj_tokens[kAngle];
  double degrees = 0.0;
  // The angle is checked before an expression is edited or made, so a refused value leaves no new
  // expression behind.
  if (!CprojKbeNumberOf(value, &degrees) || !CprojKbeAngleAllowed(degrees))
    KLINK_error_raise(CPROJ_KBE_ERR_bad_value, instance, token, kCprojKbeEditText);
  const char* text = EXP_format_value(degrees);
  const tag_t work = CONTEXT_ask_work_part();
  // An existing expression is edited in place, which keeps the object the parameters point to. A
  // new one is made only when there is none, and is attached once its creation has succeeded.
  if (q->angle_exp) {
    if (const int code = EXP_edit_exp(work, static_cast<EXP_expression_t*>(q->angle_exp), text))
      KLINK_error_raise(code, instance, token, kCprojKbeEditText);
    return 0;
  }
  EXP_expression_t* angle = nullptr;
  if (const int code =
          EXP_create_sys_exp_with_units(work, text, UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_angle), &angle))
    KLINK_error_raise(code, instance, token, kCprojKbeEditText);
  OM_set_pointer(q, CPROJ_angvec_feature_parms::angle_expAttId, angle);
  return 0;
}

// Ties each attribute name to its token slot, value kind and ask and set operation. The kind has
// to match what the getter fills: the vector getters, for example, answer an error for anything
// but a vector value.
KLINK_attribute_t g_cproj_rows[kCprojKbeRows] = {
    {"References", &g_cproj_tokens[kReferences], KLINK_KIND_list, CprojKbeGetReferences, CprojKbeSetReferences},
    {"Plane_Of_Projection", &g_cproj_tokens[kTargets], KLINK_KIND_list, CprojKbeGetTargets, CprojKbeSetTargets},
    {"Projection_Method", &g_cproj_tokens[kMethod], KLINK_KIND_name, CprojKbeGetMethod, CprojKbeSetMethod},
    {"Multiplicity", &g_cproj_tokens[kMultiplicity], KLINK_KIND_name, CprojKbeGetMultiplicity, CprojKbeSetMultiplicity},
    {"Projection_Vector", &g_cproj_tokens[kVector], KLINK_KIND_vector, CprojKbeGetVector, CprojKbeSetVector},
    {"Projection_Point_Line", &g_cproj_tokens[kPointLine], KLINK_KIND_list, CprojKbeGetPointLine, CprojKbeSetPointLine},
    {"Arc_Length_Option", &g_cproj_tokens[kArcOption], KLINK_KIND_name, CprojKbeGetArcOption, CprojKbeSetArcOption},
    {"X_Vector", &g_cproj_tokens[kXVector], KLINK_KIND_vector, CprojKbeGetXVector, CprojKbeSetXVector},
    {"Angle_To_Vector", &g_cproj_tokens[kAngle], KLINK_KIND_number, CprojKbeGetAngle, CprojKbeSetAngle},
};

KLINK_class_t g_cproj_table = {0, kCprojKbeRows, g_cproj_rows};

// --- creation -----------------------------------------------------------------------

// A rule value of the instance; one made for the call goes with the holder.
struct CprojRuleValue {
  // Stays null when the rule cannot be evaluated; the readers below accept null and answer an
  // empty list, null or false, so the failure shows up as missing input.
  InstanceValue* value = nullptr;
  logical owned = false;
  CprojRuleValue(Vorn::OM::Object* instance, CprojKbeRow row) {
    if (KLINK_ask_value_of_rule(instance, g_cproj_tokens[row], &value, &owned) != 0) value = nullptr;
  }
  ~CprojRuleValue() {
    if (owned && value) OM_delete_object(value);
  }
  // Copying is barred because two holders of one owned value would each delete it.
  CprojRuleValue(const CprojRuleValue&) = delete;
  CprojRuleValue& operator=(const CprojRuleValue&) = delete;
};

// An object list of the instance, its tags as the model objects they name.
std::vector<tag_t> CprojKbeReadList(Vorn::OM::Object* instance, CprojKbeRow row) {
  const CprojRuleValue v(instance, row);
  std::vector<tag_t> tags = CprojKbeTagsOf(v.value);
  for (tag_t& t : tags) t = KLINK_ask_external_wb_object(t);
  return tags;
}

// The name is copied into keep before the holder goes, since the value may be deleted with it. The
// pointer answered is valid until keep changes, so one string can serve several rows as long as
// each name is used before the next is read.
const char* CprojKbeReadName(Vorn::OM::Object* instance, CprojKbeRow row, std::string* keep) {
  const CprojRuleValue v(instance, row);
  const char* name = nullptr;
  if (!v.value || KLINK_ask_name_of_rule(v.value, &name) != 0 || !name) return nullptr;
  *keep = name;
  return keep->c_str();
}

// The unit vector of the instance's row; false for none or a short one.
bool CprojKbeReadUnit(Vorn::OM::Object* instance, CprojKbeRow row, double out[3]) {
  const CprojRuleValue v(instance, row);
  return CprojKbeUnitOf(v.value, out);
}

// The method is read first because it decides which other rows are required. Rows the method does
// not need get defaults, and a missing or unsuitable required row raises under that row's own
// token.
void CprojKbeFillSettings(Vorn::OM::Object* instance, CPROJ_data_s* data) {
  const unsigned* tok = g_cproj_tokens;
  std::string name;
  int type = 0;
  if (!CprojKbeValueOf(kCprojMethods, CprojKbeReadName(instance, kMethod, &name), &type))
    KLINK_error_raise(CPROJ_KBE_ERR_bad_value, instance, tok[kMethod], kCprojKbeCreateText);
  data->projection_type = type;
  int multiplicity = 0;
  if (!CprojKbeValueOf(kCprojMultiplicities, CprojKbeReadName(instance, kMultiplicity, &name), &multiplicity))
    KLINK_error_raise(CPROJ_KBE_ERR_bad_value, instance, tok[kMultiplicity], kCprojKbeCreateText);
  data->multiplicity = multiplicity;
  const bool vector_type =
      type == CPROJ_along_vector || type == CPROJ_angle_to_vector || type == CPROJ_equal_arc_length;
  double unit[3] = {0, 0, 0};
  // A usable vector is taken for any method, but its absence is an error only for the three
  // methods that project along one. For the others proj_vec keeps what CPROJ_init_data gave it.
  if (CprojKbeReadUnit(instance, kVector, unit)) {
    for (int i = 0; i < 3; ++i) data->proj_vec[i] = unit[i];
  } else if (vector_type) {
    KLINK_error_raise(CPROJ_KBE_ERR_zero_vector, instance, tok[kVector], kCprojKbeCreateText);
  }
  data->proj_entity = 0;
  if (type == CPROJ_toward_point || type == CPROJ_toward_line || type == CPROJ_equal_arc_length) {
    const std::vector<tag_t> tags = CprojKbeReadList(instance, kPointLine);
    if (tags.empty()) KLINK_error_raise_on_n_values(instance, tok[kPointLine], kCprojKbeNoPointLine);
    const int entity = RM_ask_entity_type(tags[0]);
    const bool fits = type == CPROJ_toward_line ? (entity == 196 || entity == 3) : entity == 2;
    if (!fits) KLINK_error_raise(CPROJ_KBE_ERR_bad_value, instance, tok[kPointLine], kCprojKbeCreateText);
    data->proj_entity = tags[0];
  }
  data->arcl_opt = 0;
  const double x[3] = {1, 0, 0};
  for (int i = 0; i < 3; ++i) data->xvec[i] = x[i];
  if (type == CPROJ_equal_arc_length) {
    int option = 0;
    if (!CprojKbeValueOf(kCprojArcOptions, CprojKbeReadName(instance, kArcOption, &name), &option))
      KLINK_error_raise(CPROJ_KBE_ERR_bad_value, instance, tok[kArcOption], kCprojKbeCreateText);
    data->arcl_opt = option;
    if (!CprojKbeReadUnit(instance, kXVector, data->xvec))
      KLINK_error_raise(CPROJ_KBE_ERR_bad_value, instance, tok[kXVector], kCprojKbeCreateText);
  }
  double degrees = 0.0;
  if (type == CPROJ_angle_to_vector) {
    const CprojRuleValue v(instance, kAngle);
    if (!CprojKbeNumberOf(v.value, &degrees) || !CprojKbeAngleAllowed(degrees))
      KLINK_error_raise(CPROJ_KBE_ERR_bad_value, instance, tok[kAngle], kCprojKbeCreateText);
  }
  // The angle goes in twice, in radians as a number and in degrees as expression text: 30 gives
  // about 0.5236 here and the text of 30 below. Methods without an angle get 0 in both.
  data->angle = degrees * kCprojKbeDegreesToRadians;
  std::snprintf(data->angle_text, sizeof data->angle_text, "%s", EXP_format_value(degrees));
  data->algorithm_version = CPROJ_latest_version();
  int quintic = 0;
  // When the preset cannot be read, the value from CPROJ_init_data stays.
  if (cdUIaskoutput_quintic(0, &quintic) == 0) data->out_quintic_type = quintic;
  data->proj_vector = data->x_vector = 0;
  data->join_type = 0;
}

}  // namespace

extern "C" {

// Reports this table's rows alone; the method of CPROJ_feature_parms further down goes on to the
// base class as well.
void CPROJ_feature_parms_ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  KLINK_ask_attributes(&g_cproj_table, count, tokens, kinds);
}

// Compares two object lists without regard to order, a feature counting as the entity of its body.
// With {5, 7} against {7, 5}, left starts as 5 and 7, each tag of the second list removes its
// match, and the empty rest answers true. Lists of different length are unequal before any
// mapping.
bool CPROJ_feature_parms_is_equal(Vorn::KLINK_projection_curve_feat* link, unsigned int, Vorn::OM::Object* value_a,
                                  Vorn::OM::Object* value_b) {
  auto* context = link ? dynamic_cast<FEATURE_RECORD*>(link->ask_record()) : nullptr;
  const std::vector<tag_t> a = CprojKbeTagsOf(dynamic_cast<InstanceValue*>(value_a));
  const std::vector<tag_t> b = CprojKbeTagsOf(dynamic_cast<InstanceValue*>(value_b));
  if (a.size() != b.size()) return false;
  auto mapped = [context](tag_t t) {
    FEATURE_RECORD* feature = CprojKbeFeatureOf(t);
    return feature ? CprojKbeBodyEntityOf(feature, context) : t;
  };
  std::vector<tag_t> left;
  for (tag_t t : a) {
    const tag_t m = mapped(t);
    bool seen = false;
    for (tag_t l : left) seen = seen || l == m;
    if (!seen) left.push_back(m);
  }
  for (tag_t t : b) {
    const tag_t m = mapped(t);
    size_t i = 0;
    while (i < left.size() && left[i] != m) ++i;
    if (i == left.size()) return false;
    left.erase(left.begin() + static_cast<long>(i));
  }
  return left.empty();
}

char* CPROJ_feature_parms_ask_rule_text(Vorn::KLINK_projection_curve_feat* link, unsigned int token) {
  // The tokens are asked for first, because the comparison below reads the angle's slot in the
  // table.
  KLINK_ask_tokens(&g_cproj_table);
  if (!link || token != g_cproj_tokens[kAngle]) return nullptr;
  auto* record = dynamic_cast<FEATURE_RECORD*>(link->ask_record());
  auto* q = record ? As<CPROJ_angvec_feature_parms>(FREC_ask_parms(record)) : nullptr;
  if (!q || !q->angle_exp) return nullptr;
  const char* text = KLINK_ask_rule_text_of_exp(q->angle_exp);
  // The text is a fresh copy that the caller owns. Null means there is no rule text to give:
  // another attribute, another projection class, or no angle expression.
  return text ? SM_string_copy(text) : nullptr;
}

// Reads and checks the curves, then the targets, then the settings, and only then makes the
// feature, so bad input raises before anything is created. Each refusal carries the token of the
// row at fault.
FEATURE_RECORD* CPROJ_feature_parms_create_cproj_feat_for_klink(Vorn::KLINK_projection_curve_feat* link) {
  Vorn::OM::Object* instance = link ? link->ask_instance() : nullptr;
  if (!instance) KLINK_error_raise(KLINK_ERR_bad_value, nullptr, 0, kCprojKbeCreateText);
  CPROJ_data_s data;
  CPROJ_init_data(&data);
  KLINK_ask_tokens(&g_cproj_table);
  const unsigned* tok = g_cproj_tokens;

  std::vector<tag_t> curves = CprojKbeReadList(instance, kReferences);
  if (curves.empty()) KLINK_error_raise_on_n_values(instance, tok[kReferences], kCprojKbeNoReference);
  if (const int code = CPROJ_kbe_check_curves(static_cast<int>(curves.size()), curves.data(), false))
    KLINK_error_raise(code, instance, tok[kReferences], kCprojKbeCreateText);
  CprojKbeCleanCurves(&curves);

  std::vector<tag_t> targets = CprojKbeReadList(instance, kTargets);
  if (targets.empty()) KLINK_error_raise_on_n_values(instance, tok[kTargets], kCprojKbeNoTarget);
  if (const int code = CPROJ_kbe_check_faces(static_cast<int>(targets.size()), targets.data(), nullptr))
    KLINK_error_raise(code, instance, tok[kTargets], kCprojKbeCreateText);
  CprojKbeRemoveDuplicates(&targets);

  CprojKbeFillSettings(instance, &data);
  // This check waits until the settings are read, since the projection type is not known earlier.
  if (data.projection_type == CPROJ_equal_arc_length)
    if (const int code = CPROJ_kbe_check_arclength_faces(static_cast<int>(targets.size()), targets.data()))
      KLINK_error_raise(code, instance, tok[kTargets], kCprojKbeArcCreate);

  double tolerances[2] = {srfc1[0], srfc1[1]};
  data.distance_tolerance = tolerances[0];
  data.angular_tolerance = tolerances[1];
  FEATURE_RECORD* record = nullptr;
  int code = 0;
  CPROJ_create_feature(static_cast<int>(curves.size()), curves.data(), 0, static_cast<int>(targets.size()),
                       targets.data(), 0, 0, tolerances, &data, &record, &code);
  // A call that reports no error but gives no record is also a failure and is raised as missing
  // output.
  if (code != 0 || !record) KLINK_error_raise(code ? code : CPROJ_ERR_no_output, instance, 0, kCprojKbeCreateText);
  code = FEATURE_RULES_apply_core_values(FREC_ask_parms(record), instance);
  if (code != 0) {
    // A feature refusing a base value is not kept.
    CM_delete_frec(record);
    // Carries out the deletion before the raise leaves this function, so the refused feature is
    // gone by the time the error is reported.
    UPDATE_do_delete_no_update();
    KLINK_error_raise(code, instance, 0, kCprojKbeCreateText);
  }
  return record;
}

}  // extern "C"

namespace Vorn {

void CPROJ_feature_parms::ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  KLINK_ask_attributes(&g_cproj_table, count, tokens, kinds);
  FEATURE_PARMS::ask_kbe_attributes(count, tokens, kinds);
}

// The table gets the first try. An error from it is answered as it is, and a token it does not
// handle goes to the base class, which serves the attributes common to features. Setting a value
// below follows the same path.
int CPROJ_feature_parms::ask_kbe_attribute_value(unsigned int token, OM::Object* value) {
  logical handled = false;
  const int code = KLINK_ask_attribute_value(&g_cproj_table, this, token, value, &handled);
  return code != 0 || handled ? code : FEATURE_PARMS::ask_kbe_attribute_value(token, value);
}

int CPROJ_feature_parms::set_kbe_attribute_value(unsigned int token, OM::Object* value) {
  logical handled = false;
  const int code = KLINK_set_attribute_value(&g_cproj_table, this, token, value, &handled);
  return code != 0 || handled ? code : FEATURE_PARMS::set_kbe_attribute_value(token, value);
}

const char* CPROJ_feature_parms::ask_kbe_class_name() { return "wb_curve_projection"; }

// The general feature link is tried first; the projection's own link class is made only when that
// gives none.
OM::Object* CPROJ_feature_parms::create_klink(OM::Object* instance) {
  auto* record = static_cast<FEATURE_RECORD*>(OM_ask_owner(this));
  if (OM::Object* link = KLINK_create_wb_feature(record, instance)) return link;
  return KLINK_projection_curve_featFactory::klink_projection_curve_feat(instance, record);
}

void CPROJ_feature_parms::process_output_during_recreate(int reason) {
  OM::Object* record = OM_ask_owner(this);
  // A record that no rule instance stands behind has no child links to look after. For one that
  // has, reason 1 clears the children's links and reason 2 takes the children in again under
  // "Output_Curve"; other reasons do nothing.
  if (!KLINK_is_object_instantiated(record)) return;
  if (reason == 1) KLINK_clean_feature_children_links(record);
  if (reason == 2) KLINK_adopt_feature_children(KLINK_ask_klink_of_object(record), "Output_Curve");
}

}  // namespace Vorn
