// The trim curve in the rule language: the attribute table of
// "wb_curve_trim" with the reader and writer of each attribute, the checks
// of input lists, and the feature made from a rule instance.

#include <array>
#include <cstring>
#include <vector>

#include "automation/feature_rules.h"
#include "curves/trim/trcrv_internal.h"
#include "curves/trim/trim_curves.h"
#include "docshape/mod_ui_maps.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_parms.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "shapes/dirr.h"
#include "vorn/TRCRV_parms.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::TRCRV_parms;
using Vorn::IM::InstanceValue;

namespace trcrv_kbe {

// Moves trim curve data between a rule instance and the stored TRCRV_parms. The parms overrides at
// the end send a token through g_table to a reader, which fills the value it is given, or to a
// writer, which changes the stored attributes; tokens the table does not handle go on to the base
// class. Some writers ignore their own value and read related attributes from the instance,
// because the stored form combines several of them. CreateFeature instead collects the whole
// instance into a TRCRV_s and makes the feature under an undo mark. The token slots have to be
// filled before a rule value can be looked up.
constexpr const char* kKbeSource = "trcrv_kbe";
// Raised for a value of the wrong kind or with an unknown name; the token and text passed with it
// tell which attribute was refused.
constexpr int kIllegal = 671322;
constexpr const char* kCreateText = "Unable to create CURVE TRIM";
constexpr const char* kEditText = "Unable to edit CURVE TRIM";
constexpr const char* kNoStringText = "Need atleast one input in the String_To_Trim list";

// Indexes into g_tokens. kRows sizes both the token array and g_rows, so a new attribute needs an
// enumerator before kRows and a row that points at its slot.
enum Row {
  kBound1,
  kBound2,
  kString,
  kTrimRegion,
  kBound1Region,
  kBound2Region,
  kExtendRegion,
  kExtension,
  kMethod,
  kVector,
  kHelpPoints,
  kTrimBounds,
  kRows
};
// Zero until the token service fills them through the addresses held in g_rows. RuleValue lookups
// and error reports read them by Row.
unsigned g_tokens[kRows] = {};

// Names compared as the rule service's tokens.
bool Is(const char* name, const char* text) { return name && DFK_get_token(name) == DFK_get_token(text); }

// The cast is unchecked: it holds because the overrides at the end of the file pass a TRCRV_parms
// as the object.
TRCRV_parms* ParmsOf(void* object) { return static_cast<TRCRV_parms*>(object); }
// Null when the owner is not a feature record, so callers test the result before they attach or
// detach links.
FEATURE_RECORD* RecordOf(TRCRV_parms* p) { return dynamic_cast<FEATURE_RECORD*>(OM_ask_owner(p)); }
// Null when the record has no link to a rule instance. SetRegions and SetMethod then have nothing
// to read and return without a change.
Vorn::OM::Object* InstanceOf(TRCRV_parms* p) {
  Vorn::KLINK_feat* link = KLINK_ask_klink_of_object(RecordOf(p));
  return link ? link->ask_instance() : nullptr;
}
CM_profile* ProfileOf(Vorn::OM::Object* o) { return Vorn::OM::ObjectAs<CM_profile>(o); }

// A rule value of the instance; one made for the call goes with the holder.
struct RuleValue {
  InstanceValue* value = nullptr;
  logical owned = false;
  // A failed lookup sets value back to null, so the destructor deletes nothing even if the owned
  // flag was touched.
  RuleValue(Vorn::OM::Object* instance, unsigned token) {
    if (!instance || KLINK_ask_value_of_rule(instance, token, &value, &owned) != 0) value = nullptr;
  }
  ~RuleValue() {
    if (owned && value) OM_delete_object(value);
  }
  // A copy would delete the same owned value a second time.
  RuleValue(const RuleValue&) = delete;
  RuleValue& operator=(const RuleValue&) = delete;
  // Null for a missing value or one without a name. Is() answers false on null, so a missing rule
  // ends in the caller's branch for illegal names.
  const char* name() const {
    const char* n = nullptr;
    return value && KLINK_ask_name_of_rule(value, &n) == 0 ? n : nullptr;
  }
};

// A null value, a failed read and an empty list all give an empty vector, so callers have one case
// to test. Each listed id is translated to its external object before it is returned.
std::vector<tag_t> TagsOf(InstanceValue* value) {
  std::vector<tag_t> out;
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  if (value && KLINK_get_eids_from_input_list(value, &n, tags.out()) == 0)
    for (int i = 0; i < n; ++i) out.push_back(KLINK_ask_external_wb_object(tags[i]));
  return out;
}

// The service works on the vector's own storage and updates n; the vector is then cut to that
// count.
void RemoveDuplicates(std::vector<tag_t>* tags) {
  int n = static_cast<int>(tags->size());
  KLINK_remove_duplicate_eids(&n, tags->data());
  tags->resize(static_cast<size_t>(n));
}

// Shared end of the name readers: a value that cannot hold a name is answered with a code, not
// raised.
int FillName(InstanceValue* value, const char* text) {
  auto* name = dynamic_cast<Vorn::IM::NameInstanceValue*>(value);
  if (!name) return KLINK_ERR_bad_value;
  name->Set(text);
  return 0;
}

// --- input lists ------------------------------------------------------------

enum BoundKind { kNoKind, kStringKind, kFaceKind, kObjectKind };

// The subclass test is what makes the static_cast valid. A record without parameters keeps
// category 0 and is refused.
bool IsCurveFeature(tag_t t) {
  Vorn::OM::Object* o = TAG_ask_pointer_of_tag(t);
  if (!o || !OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) return false;
  Vorn::FEATURE_PARMS* parms = FREC_ask_parms(static_cast<FEATURE_RECORD*>(o));
  int category = 0;
  if (parms) parms->ask_category(&category);
  return category == 1 || category == 2;
}

// The kind of a bounding list (the last entry's), or 671322 in *code.
BoundKind BoundKindOf(const std::vector<tag_t>& tags, int* code) {
  *code = 0;
  // Curves, edges, sketches and curve features may come in any number, while a face, point or
  // datum must stand alone. For example, a line and an edge give kStringKind and a single face
  // gives kFaceKind, but a face followed by a line is refused at the face, since the list has two
  // entries. An empty list gives kNoKind with code 0.
  BoundKind kind = kNoKind;
  for (tag_t t : tags) {
    int type = 0, subtype = 0;
    if (!IsCurveFeature(t)) RM_ask_entity_type_and_subtype(t, &type, &subtype);
    const bool only = tags.size() == 1;
    if (IsCurveFeature(t) || type == 1 || type == RM_type_line || type == RM_type_arc || type == RM_type_conic ||
        type == RM_type_spline || type == RM_type_sketch || (type == RM_type_solid && subtype == 3)) {
      kind = kStringKind;
    } else if (only && type == RM_type_solid && subtype == 2) {
      kind = kFaceKind;
    } else if (only && (type == RM_type_point || type == RM_type_datum_axis || type == RM_type_datum_plane)) {
      kind = kObjectKind;
    } else {
      *code = kIllegal;
      return kNoKind;
    }
  }
  return kind;
}

// Differs from the bound check in two ways: faces are accepted beside other entries, and points
// and datums are refused even when alone. The first entry that fails ends the check.
int CheckStringToTrim(const std::vector<tag_t>& tags) {
  for (tag_t t : tags) {
    int type = 0, subtype = 0;
    if (IsCurveFeature(t)) continue;
    RM_ask_entity_type_and_subtype(t, &type, &subtype);
    const bool ok = type == 1 || type == RM_type_line || type == RM_type_arc || type == RM_type_conic ||
                    type == RM_type_spline || type == RM_type_sketch ||
                    (type == RM_type_solid && (subtype == 2 || subtype == 3));
    if (!ok) return kIllegal;
  }
  return 0;
}

// A new profile of the entries, running forward or reversed, in place of
// the stored one (which goes). Entries that load as no string update the
// stored profile in place instead (in_place_text names their failure).
CM_profile* NewProfile(TRCRV_parms* p, Vorn::OM::AttributeId a, const std::vector<tag_t>& tags, int direction,
                       int refused_code, const char* in_place_text, Vorn::OM::Object* instance, unsigned token) {
  // The old profile stays in place until the new one exists, so input refused on the way to the
  // new profile does not cost the feature its stored string. Returns the profile that ends up
  // stored, which is the old one after an update in place.
  FEATURE_RECORD* record = RecordOf(p);
  CM_profile* old = ProfileOf(OM_ask_pointer(p, a));
  CMP_STRING_s string{};
  string.num_curves = static_cast<int>(tags.size());
  // The string structure holds bare pointers into these two vectors, so they must outlive the load
  // below. Every entry gets the same direction.
  std::vector<tag_t> curves = tags;
  std::vector<int> directions(tags.size(), direction);
  string.curves = curves.data();
  string.directions = directions.data();
  CMP_RT_s rt{};
  CMP_RT_init(&rt, 1);
  // The run-time string keeps the stored profile's section.
  tag_t section = 0;
  // A second run-time string is loaded just to read the section tag and freed again at once. If
  // that load fails, section stays 0 and the new string is built without one.
  if (old) {
    CMP_RT_s stored{};
    CMP_RT_init(&stored, 1);
    if (CMP_RT_from_om(&stored, true, &old, record) == 0) section = stored.items[0].section;
    CMP_RT_free(&stored);
  }
  // With a stored profile the load failure itself is dropped and the result of the update in place
  // decides; without one there is nothing to update, so the load code is raised.
  if (const int load = CMP_RT_from_string(&rt, &string, section, nullptr)) {
    CMP_RT_free(&rt);
    const int code =
        old ? CMP_update_profile_for_klink(record, old, static_cast<int>(tags.size()), tags.data(), direction) : load;
    if (code) KLINK_error_raise(code, instance, token, in_place_text);
    return old;
  }
  CM_profile* made = nullptr;
  const int code = CMP_RT_to_om(&rt, nullptr, record, &made);
  CMP_RT_free(&rt);
  // Code 1000 is turned into the caller's own code, which tells the string and the two bounds
  // apart; other codes pass unchanged. The run-time string is freed before this line because
  // raising leaves the function.
  if (code) KLINK_error_raise(code == 1000 ? refused_code : code, instance, token, kEditText);
  // Links are detached while the old profile still exists, and the reference is cleared before the
  // delete, so the parms do not point at a deleted profile. The new one is attached after it has
  // been stored.
  if (old) {
    if (record) CMP_fix_up_links(CMP_link_detach, record, old);
    Vorn::OM::SetReferencedSubObject(p, a, nullptr);
    CMP_delete_profile(1, record, old);
  }
  Vorn::OM::SetReferencedSubObject(p, a, made);
  if (record) CMP_fix_up_links(CMP_link_attach, record, made);
  return made;
}

// Does nothing when the attribute holds no profile. The order is that of NewProfile: detach, clear
// the reference, then delete.
void DropProfile(TRCRV_parms* p, Vorn::OM::AttributeId a) {
  CM_profile* old = ProfileOf(OM_ask_pointer(p, a));
  if (!old) return;
  FEATURE_RECORD* record = RecordOf(p);
  if (record) CMP_fix_up_links(CMP_link_detach, record, old);
  Vorn::OM::SetReferencedSubObject(p, a, nullptr);
  CMP_delete_profile(1, record, old);
}

// --- readers ----------------------------------------------------------------

std::vector<tag_t> StringTags(Vorn::OM::Object* profile) {
  // A null object, or one that is not a profile, gives an empty list, so the readers need no test
  // of their own.
  std::vector<tag_t> out;
  CM_profile* cm = ProfileOf(profile);
  const int n = cm ? OM_vask_array_length(cm, CM_profile::grefAttId) : 0;
  for (int i = 0; i < n; ++i) {
    tag_t t = OM_ask_tag_elem(cm, CM_profile::grefAttId, i);
    // A sketch stands for its feature.
    if (Vorn::Trcrv::EntityType(t) == RM_type_sketch)
      if (FEATURE_RECORD* f = MODL_ask_feature_of_rm_entity(t)) t = f->GetTag();
    out.push_back(t);
  }
  return out;
}

// A stored string takes precedence over a stored object, and a bound with neither is answered as
// an empty list.
int GetBound(TRCRV_parms* p, int b, InstanceValue* value) {
  Vorn::OM::Object* profile = b == 1 ? p->bound1_string : p->bound2_string;
  std::vector<tag_t> tags;
  if (profile) {
    tags = StringTags(profile);
  } else if (tag_t object = b == 1 ? p->bound1_object : p->bound2_object) {
    // A datum is stored as its display entity but answered as its feature, or failing that as its
    // reference. If neither is found, the display entity itself is answered.
    const int type = Vorn::Trcrv::EntityType(object);
    if (type == RM_type_datum_axis || type == RM_type_datum_plane) {
      if (FEATURE_RECORD* f = MOD_UI_ask_frec_of_disp_entity(object))
        object = f->GetTag();
      else if (const tag_t ref = MOD_UI_ask_ref_of_disp_entity(object))
        object = ref;
    }
    tags.push_back(object);
  }
  return KLINK_set_tags_of_rule(value, static_cast<int>(tags.size()), tags.data());
}

int GetBound1(void* o, InstanceValue* v) { return GetBound(ParmsOf(o), 1, v); }
int GetBound2(void* o, InstanceValue* v) { return GetBound(ParmsOf(o), 2, v); }
int GetString(void* o, InstanceValue* v) {
  const std::vector<tag_t> tags = StringTags(ParmsOf(o)->string_to_trim);
  return KLINK_set_tags_of_rule(v, static_cast<int>(tags.size()), tags.data());
}

// SetBound leaves a bound with a string or an object but not both, so parameters written that way
// count 0, 1 or 2.
int BoundsGiven(const TRCRV_parms* p) {
  return (p->bound1_string ? 1 : 0) + (p->bound2_string ? 1 : 0) + (p->bound1_object ? 1 : 0) +
         (p->bound2_object ? 1 : 0);
}

int GetTrimRegion(void* o, InstanceValue* v) {
  const TRCRV_parms* p = ParmsOf(o);
  const char *trim = nullptr, *extend = nullptr;
  // The type alone is ambiguous: 0 stands for Trim_Start with one bound and for Trim_Outside with
  // Extend_Start with two. The number of bounds picks the right pair of names.
  TRCRV_ask_type_rule_names(p->type, BoundsGiven(p), &trim, &extend);
  return FillName(v, trim);
}
int GetExtendRegion(void* o, InstanceValue* v) {
  const TRCRV_parms* p = ParmsOf(o);
  const char *trim = nullptr, *extend = nullptr;
  TRCRV_ask_type_rule_names(p->type, BoundsGiven(p), &trim, &extend);
  return FillName(v, extend);
}
// The region is not stored by itself; it is read back from the reversed flag of the bounding
// profile, which SetBound sets through the direction -1 for Trim_End. A bound without a profile
// has no region and answers None.
int GetBoundRegion(TRCRV_parms* p, int b, InstanceValue* v) {
  CM_profile* profile = ProfileOf(b == 1 ? p->bound1_string : p->bound2_string);
  if (!profile) return FillName(v, "None");
  return FillName(v, (profile->flags & CMP_PROFILE_reversed) ? "Trim_End" : "Trim_Start");
}
int GetBound1Region(void* o, InstanceValue* v) { return GetBoundRegion(ParmsOf(o), 1, v); }
int GetBound2Region(void* o, InstanceValue* v) { return GetBoundRegion(ParmsOf(o), 2, v); }
int GetExtension(void* o, InstanceValue* v) { return FillName(v, TRCRV_ask_extension_rule_name(ParmsOf(o)->string_ext)); }
int GetMethod(void* o, InstanceValue* v) {
  return FillName(v, ParmsOf(o)->bound_view == 0 ? "Shortest_3D_Distance" : "Along_Vector");
}
int GetVector(void* o, InstanceValue* v) {
  auto* vector = dynamic_cast<Vorn::IM::VectorInstanceValue*>(v);
  if (!vector) return KLINK_ERR_bad_value;
  double d[3] = {0, 0, 0};
  // A missing or unreadable direction is answered as the zero vector, not as an error.
  if (ParmsOf(o)->bound1_direct && DIRR_ask_direction(ParmsOf(o)->bound1_direct, d) != 0) d[0] = d[1] = d[2] = 0;
  vector->Set(d);
  return 0;
}
int GetHelpPoints(void* o, InstanceValue* v) {
  auto* list = dynamic_cast<Vorn::IM::ListInstanceValue*>(v);
  if (!list) return KLINK_ERR_bad_value;
  // The points are appended with bound 1 first; one that is absent or has no readable coordinates
  // is left out.
  for (tag_t t : {ParmsOf(o)->bound1_int_point, ParmsOf(o)->bound2_int_point}) {
    double at[3];
    if (t && ES_ask_coordinates_of_point(t, at) == 0) list->Append(Vorn::IM::PointInstanceValue::Create(at));
  }
  return 0;
}
int GetTrimBounds(void* o, InstanceValue* v) {
  auto* b = dynamic_cast<Vorn::IM::BooleanInstanceValue*>(v);
  if (!b) return KLINK_ERR_bad_value;
  b->Set(ParmsOf(o)->bound_trim);
  return 0;
}

// --- writers ----------------------------------------------------------------

int SetRegions(void* o, InstanceValue*) {
  TRCRV_parms* p = ParmsOf(o);
  Vorn::OM::Object* instance = InstanceOf(p);
  if (!instance) return 0;
  const RuleValue b1(instance, g_tokens[kBound1]), b2(instance, g_tokens[kBound2]);
  // Counted from the instance and not from the stored parameters, so the result does not depend on
  // whether the bounds have been written yet.
  const int bounds = (TagsOf(b1.value).empty() ? 0 : 1) + (TagsOf(b2.value).empty() ? 0 : 1);
  const RuleValue trim(instance, g_tokens[kTrimRegion]), extend(instance, g_tokens[kExtendRegion]);
  // With one bound, Trim_Start gives 0 and Trim_End 3. With two, Trim_Outside gives 0 or 4 and
  // Trim_Inside 3 or 5, the first number for Extend_Start and the second for Extend_End. With no
  // bound the type stays -1 and the stored one is left alone.
  int type = -1;
  if (bounds == 1) {
    if (Is(trim.name(), "Trim_Start")) type = 0;
    else if (Is(trim.name(), "Trim_End")) type = 3;
    else KLINK_error_raise(kIllegal, instance, g_tokens[kTrimRegion], "Illegeal Region_To_Trim_Curve Input");
  } else if (bounds == 2) {
    const bool start = Is(extend.name(), "Extend_Start");
    if (!start && !Is(extend.name(), "Extend_End"))
      KLINK_error_raise(kIllegal, instance, g_tokens[kExtendRegion], "Illegeal Region_To_Extend_Curve Input");
    if (Is(trim.name(), "Trim_Outside")) type = start ? 0 : 4;
    else if (Is(trim.name(), "Trim_Inside")) type = start ? 3 : 5;
    else KLINK_error_raise(kIllegal, instance, g_tokens[kTrimRegion], "Illegeal Region_To_Trim_Curve Input");
  }
  if (type >= 0) OM_set_int(p, TRCRV_parms::typeAttId, type);
  return 0;
}

// The writer of a region of a bounding string: accepted, no effect.
int SetBoundRegion(void*, InstanceValue*) { return 0; }

// Gives the number stored in string_ext. A null name matches no text and is raised; the raise does
// not return, so no value is needed after it.
int ExtensionOf(const char* name, Vorn::OM::Object* instance) {
  if (Is(name, "Extension_Linear")) return 1;
  if (Is(name, "Extension_Circular")) return 2;
  if (Is(name, "Extension_Natural")) return 0;
  if (Is(name, "None")) return 3;
  KLINK_error_raise(kIllegal, instance, g_tokens[kExtension], "Illegeal Spline_Extension Input");
}

int SetExtension(void* o, InstanceValue* v) {
  TRCRV_parms* p = ParmsOf(o);
  const char* name = nullptr;
  // The result needs no test: on failure name stays null and ExtensionOf raises it as illegal.
  KLINK_ask_name_of_rule(v, &name);
  OM_set_int(p, TRCRV_parms::string_extAttId, ExtensionOf(name, InstanceOf(p)));
  return 0;
}

// The result serves as bound_view in the parameters and as intersection_method in the creation
// record, so both paths read the names alike.
int MethodOf(const char* name, Vorn::OM::Object* instance) {
  if (Is(name, "Along_Vector")) return 1;
  if (Is(name, "Shortest_3D_Distance")) return 0;
  KLINK_error_raise(kIllegal, instance, g_tokens[kMethod], "Illegeal Intersection_Method Input");
}

// Writer of both the method and its vector. Both are read from the instance, so a change of either
// one brings bound_view and the direction object into step.
int SetMethod(void* o, InstanceValue*) {
  TRCRV_parms* p = ParmsOf(o);
  Vorn::OM::Object* instance = InstanceOf(p);
  if (!instance) return 0;
  const RuleValue method(instance, g_tokens[kMethod]), vector(instance, g_tokens[kVector]);
  const int view = MethodOf(method.name(), instance);
  OM_set_int(p, TRCRV_parms::bound_viewAttId, view);
  const tag_t old = p->bound1_direct;
  // The shortest distance needs no direction. The reference is cleared before the old object is
  // logged for deletion, so the parameters do not keep a tag that is about to go.
  if (view == 0) {
    OM_set_tag(p, TRCRV_parms::bound1_directAttId, 0);
    if (old) UPDATE_log_entity_to_delete(old);
    return 0;
  }
  auto* given = dynamic_cast<Vorn::IM::VectorInstanceValue*>(vector.value);
  double d[3];
  // The direction is stored with unit length: a given (0, 0, 5) becomes (0, 0, 1). A vector too
  // short to be normalized is refused like a missing one.
  if (!given || !Vorn::Math::unit(given->Value(), 1e-10, d))
    KLINK_error_raise(kIllegal, instance, g_tokens[kVector], "Illegeal Intersection_Method_Vector Input");
  const double origin[3] = {0, 0, 0};
  FEATURE_RECORD* record = RecordOf(p);
  const tag_t made = DIRR_create_doubles(record ? CM_ask_eid_of_object(record) : 0, 1, origin, d);
  if (!old || !made || old == made) {
    // The old object takes over the new parameters, so bound1_direct keeps its tag and the object
    // just made is the one to delete. If that is not possible, the new tag is stored and the old
    // object goes.
    OM_set_tag(p, TRCRV_parms::bound1_directAttId, made);
  } else if (SO_is_so(made) && SO_is_so(old) && SO_replace_parms(old, made) == 0) {
    UPDATE_log_entity_to_delete(made);
  } else {
    OM_set_tag(p, TRCRV_parms::bound1_directAttId, made);
    UPDATE_log_entity_to_delete(old);
  }
  return 0;
}

// A help point: the stored point moved, or a new condemned one.
void StoreHelpPoint(TRCRV_parms* p, Vorn::OM::AttributeId a, const double at[3]) {
  // Moving the stored point keeps its tag. A new point is made when there is none, when the stored
  // entity is not a point or when the edit fails; if the creation fails too, the attribute is left
  // as it was.
  const tag_t stored = OM_ask_tag(p, a);
  if (stored && Vorn::Trcrv::EntityType(stored) == RM_type_point && ES_edit_point(stored, at) == 0) return;
  tag_t made = 0;
  if (ES_create_point_condemned(at, &made) == 0) OM_set_tag(p, a, made);
}

// An entry is either a point value or something that yields exactly one point entity; anything
// else is raised. A null value or one that cannot be taken apart gives an empty result, which the
// callers take as no help points.
std::vector<std::array<double, 3>> HelpPointsOf(InstanceValue* v, Vorn::OM::Object* instance) {
  std::vector<std::array<double, 3>> out;
  int n = 0;
  Vorn::PoolArray<InstanceValue*> items;
  if (!v || KLINK_explode_list(v, &n, items.out()) != 0) return out;
  for (int i = 0; i < n; ++i) {
    double at[3];
    if (auto* point = dynamic_cast<Vorn::IM::PointInstanceValue*>(items[i])) {
      Vorn::Math::copy(point->Value(), at);
    } else {
      const std::vector<tag_t> tags = TagsOf(items[i]);
      if (tags.size() != 1 || Vorn::Trcrv::EntityType(tags[0]) != RM_type_point ||
          ES_ask_coordinates_of_point(tags[0], at) != 0)
        KLINK_error_raise(kIllegal, instance, g_tokens[kHelpPoints], "Illegeal Intersection_Help_Points Input");
    }
    out.push_back({at[0], at[1], at[2]});
  }
  return out;
}

int SetHelpPoints(void* o, InstanceValue* v) {
  TRCRV_parms* p = ParmsOf(o);
  const auto points = HelpPointsOf(v, InstanceOf(p));
  // A single point belongs to the first bound, and the second bound's point is cleared. Two points
  // fill both in order. Any other count, zero included, leaves the stored points as they are.
  if (points.size() == 1) {
    StoreHelpPoint(p, TRCRV_parms::bound1_int_pointAttId, points[0].data());
    OM_set_tag(p, TRCRV_parms::bound2_int_pointAttId, 0);
  } else if (points.size() == 2) {
    StoreHelpPoint(p, TRCRV_parms::bound1_int_pointAttId, points[0].data());
    StoreHelpPoint(p, TRCRV_parms::bound2_int_pointAttId, points[1].data());
  }
  return 0;
}

int SetTrimBounds(void* o, InstanceValue* v) {
  auto* b = dynamic_cast<Vorn::IM::BooleanInstanceValue*>(v);
  if (!b) return KLINK_ERR_bad_value;
  OM_set_logical(ParmsOf(o), TRCRV_parms::bound_trimAttId, b->Value());
  return 0;
}

int SetString(void* o, InstanceValue* v) {
  TRCRV_parms* p = ParmsOf(o);
  Vorn::OM::Object* instance = InstanceOf(p);
  const unsigned token = g_tokens[kString];
  std::vector<tag_t> tags = TagsOf(v);
  // The string is required, unlike a bound, so an empty list is raised here where SetBound would
  // clear the attribute.
  if (tags.empty()) KLINK_error_raise_on_n_values(instance, token, kNoStringText);
  RemoveDuplicates(&tags);
  if (const int code = CheckStringToTrim(tags))
    KLINK_error_raise(code, instance, token, "Unable to create CURVE TRIM: Illegeal String_To_Trim");
  CM_profile* old = ProfileOf(p->string_to_trim);
  // No attribute carries a direction for this string, so the new profile takes over that of the
  // stored one, or runs forward when there is none.
  const int direction = old && (old->flags & CMP_PROFILE_reversed) ? -1 : 1;
  NewProfile(p, TRCRV_parms::string_to_trimAttId, tags, direction, TRCRV_ERR_string_profile_refused,
             "Unable to create CURVE TRIM: Illegeal String_To_Trim", instance, token);
  return 0;
}

// Stores a bound as a profile or as a single object and clears the other form, so the readers find
// one of them at most. An empty list clears both and thereby removes the bound.
int SetBound(TRCRV_parms* p, int b, InstanceValue* v) {
  Vorn::OM::Object* instance = InstanceOf(p);
  const unsigned token = g_tokens[b == 1 ? kBound1 : kBound2];
  const Vorn::OM::AttributeId string_a = b == 1 ? TRCRV_parms::bound1_stringAttId : TRCRV_parms::bound2_stringAttId;
  const Vorn::OM::AttributeId object_a = b == 1 ? TRCRV_parms::bound1_objectAttId : TRCRV_parms::bound2_objectAttId;
  std::vector<tag_t> tags = TagsOf(v);
  if (tags.empty()) {
    DropProfile(p, string_a);
    OM_set_tag(p, object_a, 0);
    return 0;
  }
  RemoveDuplicates(&tags);
  int code = 0;
  const BoundKind kind = BoundKindOf(tags, &code);
  if (code)
    KLINK_error_raise(code, instance, token,
                      b == 1 ? "Unable to edit CURVE TRIM: Illegeal Boundary1_String"
                             : "Unable to edit CURVE TRIM: Illegeal Boundary2_String");
  if (kind == kStringKind) {
    CM_profile* old = ProfileOf(OM_ask_pointer(p, string_a));
    // The stored direction serves when the feature has no instance. With an instance the region
    // name decides, and it must be Trim_Start or Trim_End.
    int direction = old && (old->flags & CMP_PROFILE_reversed) ? -1 : 1;
    if (instance) {
      const RuleValue region(instance, g_tokens[b == 1 ? kBound1Region : kBound2Region]);
      if (Is(region.name(), "Trim_Start")) direction = 1;
      else if (Is(region.name(), "Trim_End")) direction = -1;
      else
        KLINK_error_raise(kIllegal, instance, region.value ? g_tokens[b == 1 ? kBound1Region : kBound2Region] : token,
                          b == 1 ? "Illegeal Region_To_Trim_Boundary1 Input" : "Illegeal Region_To_Trim_Boundary2 Input");
    }
    // The profile is made before the object is cleared: if NewProfile raises, the stored object is
    // still there.
    NewProfile(p, string_a, tags, direction, b == 1 ? TRCRV_ERR_bound1_not_in_part : TRCRV_ERR_bound2_not_in_part,
               b == 1 ? "Unable to edit CURVE TRIM: Illegeal Boundary1_String"
                      : "Unable to edit CURVE TRIM: Illegeal Boundary2_String",
               instance, token);
    OM_set_tag(p, object_a, 0);
    return 0;
  }
  // Faces, points and datums are accepted only as a single entry, so the last one is the whole
  // list. A face with an entry in the reference map is stored as that reference, otherwise by its
  // own tag.
  tag_t object = tags.back();
  if (kind == kFaceKind)
    if (Vorn::CM_reference* ref = ASSO_lookup_into_eid_ref_map(object)) object = ref->GetTag();
  OM_set_tag(p, object_a, object);
  DropProfile(p, string_a);
  return 0;
}
int SetBound1(void* o, InstanceValue* v) { return SetBound(ParmsOf(o), 1, v); }
int SetBound2(void* o, InstanceValue* v) { return SetBound(ParmsOf(o), 2, v); }

// A row ties a rule name to its token slot, value kind, reader and writer. The two curve regions
// share SetRegions, and the method and its vector share SetMethod, since each pair is stored
// together. The names are matched as text, including the question mark in the last one.
KLINK_attribute_t g_rows[kRows] = {
    {"Boundary1_String", &g_tokens[kBound1], KLINK_KIND_list, GetBound1, SetBound1},
    {"Boundary2_String", &g_tokens[kBound2], KLINK_KIND_list, GetBound2, SetBound2},
    {"String_To_Trim", &g_tokens[kString], KLINK_KIND_list, GetString, SetString},
    {"Region_To_Trim_Curve", &g_tokens[kTrimRegion], KLINK_KIND_name, GetTrimRegion, SetRegions},
    {"Region_To_Trim_Boundary1", &g_tokens[kBound1Region], KLINK_KIND_name, GetBound1Region, SetBoundRegion},
    {"Region_To_Trim_Boundary2", &g_tokens[kBound2Region], KLINK_KIND_name, GetBound2Region, SetBoundRegion},
    {"Region_To_Extend_Curve", &g_tokens[kExtendRegion], KLINK_KIND_name, GetExtendRegion, SetRegions},
    {"Spline_Extension", &g_tokens[kExtension], KLINK_KIND_name, GetExtension, SetExtension},
    {"Intersection_Method", &g_tokens[kMethod], KLINK_KIND_name, GetMethod, SetMethod},
    {"Intersection_Method_Vector", &g_tokens[kVector], KLINK_KIND_vector, GetVector, SetMethod},
    {"Intersection_Help_Points", &g_tokens[kHelpPoints], KLINK_KIND_list, GetHelpPoints, SetHelpPoints},
    {"Trim_Boundary_Curves?", &g_tokens[kTrimBounds], KLINK_KIND_boolean, GetTrimBounds, SetTrimBounds},
};
KLINK_class_t g_table = {0, kRows, g_rows};

// What the creation holds goes on every path: the registry, the strings and
// the undo mark (rolled back unless the creation ends).
struct CreationScope {
  // Not owned. The record must be declared before the scope, so that it still exists when the
  // destructor frees its strings.
  TRCRV_s* record;
  // While this is 0 the destructor frees the registry and the strings but leaves the undo state
  // alone.
  UNDO_WB_mark_t mark = 0;
  // Set as the last step of a successful creation; every earlier exit rolls the part back.
  bool keep = false;
  ~CreationScope() {
    TRCRV_free_mult_int(0);
    TRCRV_free_trcrv_appl_data(record);
    if (!mark) return;
    // The rollback needs the mark, so it comes before the delete, which happens in both cases.
    if (!keep) UNDO_WB_undo_to_mark(mark, "Create Trim");
    UNDO_WB_delete_mark(mark, "Create Trim");
  }
};

// Index 0 is the string to trim, 1 and 2 are the bounds. Direction 1 runs forward and -1 reversed.
void LoadString(TRCRV_s* r, int string, const std::vector<tag_t>& tags, int direction) {
  CMP_RT_replace_rm_entities(&r->rt, string, static_cast<int>(tags.size()), tags.data(), r->frec);
  CMP_RT_set_direction(&r->rt, string, direction);
}

// Reads and checks the rule values first, then sets the undo mark and creates the feature. Errors
// are raised, not returned, so cleanup rests on the scope object and the value holders.
FEATURE_RECORD* CreateFeature(Vorn::KLINK_trim_curve_feat* link) {
  Vorn::OM::Object* instance = link ? link->ask_instance() : nullptr;
  if (!instance) KLINK_error_raise(KLINK_ERR_bad_value, nullptr, 0, kCreateText);
  // Has to come before the first RuleValue, which looks its value up by the token stored in
  // g_tokens.
  KLINK_ask_tokens(&g_table);
  std::vector<tag_t> bounds[2];
  for (int b = 0; b < 2; ++b) {
    const RuleValue v(instance, g_tokens[b == 0 ? kBound1 : kBound2]);
    bounds[b] = TagsOf(v.value);
  }
  // One bound is enough, and it may be the second one alone.
  if (bounds[0].empty() && bounds[1].empty()) KLINK_error_raise(TRCRV_ERR_no_bound, instance, 0, kCreateText);
  BoundKind kinds[2] = {kNoKind, kNoKind};
  for (int b = 0; b < 2; ++b) {
    RemoveDuplicates(&bounds[b]);
    int code = 0;
    kinds[b] = BoundKindOf(bounds[b], &code);
    if (code)
      KLINK_error_raise(code, instance, g_tokens[b == 0 ? kBound1 : kBound2],
                        b == 0 ? "Unable to create CURVE TRIM: Illegeal Boundary1_String"
                               : "Unable to create CURVE TRIM: Illegeal Boundary2_String");
  }
  std::vector<tag_t> string;
  {
    const RuleValue v(instance, g_tokens[kString]);
    string = TagsOf(v.value);
  }
  if (string.empty()) KLINK_error_raise_on_n_values(instance, g_tokens[kString], kNoStringText);
  RemoveDuplicates(&string);
  if (const int code = CheckStringToTrim(string))
    KLINK_error_raise(code, instance, g_tokens[kString], "Unable to create CURVE TRIM: Illegeal String_To_Trim");
  // Compared by tag after duplicates are gone, so what is caught is the same entity listed on both
  // sides.
  for (const auto& list : bounds)
    for (tag_t t : list)
      if (Vorn::Trcrv::Contains(string, t)) KLINK_error_raise(TRCRV_ERR_bound_in_string, instance, 0, kCreateText);

  TRCRV_s r;
  TRCRV_init_trcrv_appl_data(&r);
  CreationScope scope{&r};
  r.derive_region = 1;
  r.arc_length_text[0] = '\0';
  for (int b = 0; b < 2; ++b) {
    if (bounds[b].empty()) continue;
    if (kinds[b] == kStringKind) {
      const RuleValue region(instance, g_tokens[b == 0 ? kBound1Region : kBound2Region]);
      // The 0 is not used: each branch below sets 1 or -1, or raises.
      int direction = 0;
      if (Is(region.name(), "Trim_Start")) direction = 1;
      else if (Is(region.name(), "Trim_End")) direction = -1;
      else
        KLINK_error_raise(kIllegal, instance, g_tokens[b == 0 ? kBound1Region : kBound2Region],
                          b == 0 ? "Illegeal Region_To_Trim_Boundary1 Input" : "Illegeal Region_To_Trim_Boundary2 Input");
      LoadString(&r, b + 1, bounds[b], direction);
    } else {
      (b == 0 ? r.bound1_object : r.bound2_object) = bounds[b].back();
    }
  }
  // The string to trim starts out forward; its region is given through trim_region and
  // extend_region instead of a direction.
  LoadString(&r, 0, string, 1);
  const int given = (bounds[0].empty() ? 0 : 1) + (bounds[1].empty() ? 0 : 1);
  {
    const RuleValue trim(instance, g_tokens[kTrimRegion]), extend(instance, g_tokens[kExtendRegion]);
    // Exactly one bound here, since none was refused above. The extend region then follows the
    // trim region: Trim_End gives 1 for both.
    if (given < 2) {
      if (Is(trim.name(), "Trim_Start")) r.trim_region = 0;
      else if (Is(trim.name(), "Trim_End")) r.trim_region = 1;
      else KLINK_error_raise(kIllegal, instance, g_tokens[kTrimRegion], "Illegeal Region_To_Trim_Curve Input");
      r.extend_region = r.trim_region;
    } else {
      // These are two separate flags, not the combined type of SetRegions. Trim_Inside with
      // Extend_End gives 1 and 1 here, where SetRegions stores type 5.
      if (Is(trim.name(), "Trim_Inside")) r.trim_region = 1;
      else if (Is(trim.name(), "Trim_Outside")) r.trim_region = 0;
      else KLINK_error_raise(kIllegal, instance, g_tokens[kTrimRegion], "Illegeal Region_To_Trim_Curve Input");
      if (Is(extend.name(), "Extend_Start")) r.extend_region = 0;
      else if (Is(extend.name(), "Extend_End")) r.extend_region = 1;
      else KLINK_error_raise(kIllegal, instance, g_tokens[kExtendRegion], "Illegeal Region_To_Extend_Curve Input");
    }
  }
  {
    const RuleValue extension(instance, g_tokens[kExtension]), method(instance, g_tokens[kMethod]);
    const RuleValue vector(instance, g_tokens[kVector]);
    r.extension = ExtensionOf(extension.name(), instance);
    r.intersection_method = MethodOf(method.name(), instance);
    auto* given_vector = dynamic_cast<Vorn::IM::VectorInstanceValue*>(vector.value);
    // The vector is demanded only for Along_Vector. With the shortest distance a missing or zero
    // vector is accepted, and direction_kind is not set.
    if (given_vector && Vorn::Math::unit(given_vector->Value(), 1e-10, r.direction) && r.intersection_method == 1) {
      r.direction_kind = 1;
    } else if (r.intersection_method == 1) {
      KLINK_error_raise(kIllegal, instance, g_tokens[kVector], "Illegeal Intersection_Method_Vector Input");
    }
  }
  {
    const RuleValue help(instance, g_tokens[kHelpPoints]), trim_bounds(instance, g_tokens[kTrimBounds]);
    const auto points = HelpPointsOf(help.value, instance);
    // The first point goes to bound 1. Bound 2 receives one only from a list of exactly two.
    if (!points.empty()) {
      r.has_bound1_help_point = 1;
      Vorn::Math::copy(points[0].data(), r.bound1_help_point);
    }
    if (points.size() == 2) {
      r.has_bound2_help_point = 1;
      Vorn::Math::copy(points[1].data(), r.bound2_help_point);
    }
    // A missing or non-boolean value keeps what the initialization of the record put there.
    if (auto* b = dynamic_cast<Vorn::IM::BooleanInstanceValue*>(trim_bounds.value)) r.bound_trim = b->Value();
  }

  // The registry must be ready before the creation, which may leave its candidate points there for
  // the retry below.
  TRCRV_init_mult_int();
  int error = 0;
  scope.mark = UNDO_WB_set_mark(UNDO_WB_visible, "Create Trim", &error);
  if (!scope.mark || error) {
    // Cleared so that the scope's destructor does not try to roll back to a mark that was reported
    // as failed.
    scope.mark = 0;
    KLINK_error_raise(error ? error : 670156, instance, 0, "UNDO_WB_set_mark fatal error");
  }
  int code = TRCRV_create_frec(&r);
  if (code == 671327) {
    // Several candidates: the first of each bound becomes its help point,
    // and the feature is made once more.
    for (int b = 1; b <= 2; ++b) {
      int n = 0;
      double* pts = nullptr;
      TRCRV_get_mult_int(b, &n, &pts);
      // Takes over the array from the registry call, so it is freed on the continue path as well.
      const Vorn::PoolArray<double> held(pts);
      if (n < 1) continue;
      Vorn::Math::copy(pts, b == 1 ? r.bound1_help_point : r.bound2_help_point);
      (b == 1 ? r.has_bound1_help_point : r.has_bound2_help_point) = 1;
    }
    // The candidates and whatever the first attempt left in the part are removed before the second
    // attempt. There is one retry: if the second attempt answers 671327 again, that code is raised
    // like any other.
    TRCRV_free_mult_int(0);
    UNDO_WB_undo_to_mark(scope.mark, "Create Trim");
    r.rt.snapshot = 1;
    code = TRCRV_create_frec(&r);
  }
  if (code) KLINK_error_raise(code, instance, 0, kCreateText);
  FEATURE_RECORD* record = r.frec;
  // Runs while keep is still false, so a failure to copy the core values also rolls back the
  // feature just made.
  if (const int copied = FEATURE_RULES_apply_core_values(FREC_ask_parms(record), instance))
    KLINK_error_raise(copied, instance, 0, kCreateText);
  scope.keep = true;
  return record;
}

}  // namespace trcrv_kbe

extern "C" {

// Answers with the rows of this table alone; the method of the class also asks its base class.
void TRCRV_parms_ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  KLINK_ask_attributes(&trcrv_kbe::g_table, count, tokens, kinds);
}

FEATURE_RECORD* TRCRV_parms_create_trcrv_feat_for_klink(Vorn::KLINK_trim_curve_feat* link) {
  return trcrv_kbe::CreateFeature(link);
}

}  // extern "C"

namespace Vorn {

void TRCRV_parms::ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  KLINK_ask_attributes(&trcrv_kbe::g_table, count, tokens, kinds);
  FEATURE_CURVE_PARMS::ask_kbe_attributes(count, tokens, kinds);
}

// A nonzero code or a handled token ends the search. A token that is not handled and gave no error
// is passed to the base class, so a failure in a reader here is not hidden by a second lookup.
int TRCRV_parms::ask_kbe_attribute_value(unsigned int token, OM::Object* value) {
  logical handled = false;
  const int code = KLINK_ask_attribute_value(&trcrv_kbe::g_table, this, token, value, &handled);
  return code != 0 || handled ? code : FEATURE_CURVE_PARMS::ask_kbe_attribute_value(token, value);
}

// Same rule as for reading: the base class sees the token only if the table neither handled it nor
// failed.
int TRCRV_parms::set_kbe_attribute_value(unsigned int token, OM::Object* value) {
  logical handled = false;
  const int code = KLINK_set_attribute_value(&trcrv_kbe::g_table, this, token, value, &handled);
  return code != 0 || handled ? code : FEATURE_CURVE_PARMS::set_kbe_attribute_value(token, value);
}

// The general service is tried first with the owning record; the trim curve's own link class is
// made only when that gives none.
OM::Object* TRCRV_parms::create_klink(OM::Object* instance) {
  OM::Object* record = OM_ask_owner(this);
  if (OM::Object* link = KLINK_create_wb_feature(record, instance)) return link;
  return KLINK_trim_curve_featFactory::klink_trim_curve_feat(instance, record);
}

}  // namespace Vorn
