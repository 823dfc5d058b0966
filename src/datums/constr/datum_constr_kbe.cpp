// Rule-language binding of constraint-based datum planes and axes: the
// "Constraints", "Reverse_Direction" and "Alternate_Solution" attributes,
// their rule class names, and creation and editing from a rule instance.

#include <cstdio>
#include <cstring>
#include <vector>

#include "automation/feature_rules.h"
#include "datums/common/datum_record_methods.h"
#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_constr_solver.h"
#include "datums/datum_errors.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "featurebase/feature_parms.h"
#include "featurebase/feature_record.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

using Vorn::FEATURE_RECORD;
using Vorn::IM::InstanceValue;

namespace {

// Highest alternate number taken when the first slot holds a curve. The range runs from 0 up to
// and including the limit, so a plane takes 6 and raises an error on 7, and an axis takes 8 and
// raises one on 9. The message texts in kbe_from_instance spell the limits out and must change
// with them.
constexpr int kMaxPlaneAlternate = 6;
constexpr int kMaxAxisAlternate = 8;

// Pairs a constraint kind with its rule name. Reading turns the number into the name and writing
// turns it back, so a changed name changes both what rules see and what they may pass. Names are
// compared exactly, case included.
struct KindName {
  int kind;
  const char* name;
};
const KindName kPlaneKinds[] = {{0, "Coincident"}, {1, "Parallel"}, {2, "Perpendicular"}, {3, "Center"},
                                {4, "Tangent"},    {5, "Offset"},   {6, "Angle"},         {7, "Point_on_Curve"}};
// An axis has no Center, Offset or Angle. An axis constraint stored with kind 5 therefore reads as
// "Inferred", and the name "Offset" given for an axis is refused with -2.
const KindName kAxisKinds[] = {{0, "Coincident"}, {1, "Parallel"}, {2, "Perpendicular"}, {4, "Tangent"},
                               {7, "Point_on_Curve"}};

template <class T>
T* kbe_as(Vorn::OM::Object* object) {
  // A value of the wrong class gives null just as a missing one does, so callers test one pointer
  // for both cases.
  return object ? dynamic_cast<T*>(object) : nullptr;
}

const char* kbe_kind_name(int kind, bool plane) {
  // The two tables differ in length and so in type; copying them into vectors gives both branches
  // one type to loop over. The name handed back is a string literal and outlives the vector.
  for (const KindName& k : plane ? std::vector<KindName>(std::begin(kPlaneKinds), std::end(kPlaneKinds))
                                 : std::vector<KindName>(std::begin(kAxisKinds), std::end(kAxisKinds)))
    if (k.kind == kind) return k.name;
  // Reached for the undefined kind and for a kind the table of this datum lacks.
  return "Inferred";
}

// Kind of a name; -1 for "Inferred", -2 for a name the datum does not take.
int kbe_kind_of(const char* name, bool plane) {
  // Tested ahead of the tables, which have no entry for it.
  if (std::strcmp(name, "Inferred") == 0) return CONSTR_MNGMT_CONSTR_UNDEFINED;
  for (const KindName& k : plane ? std::vector<KindName>(std::begin(kPlaneKinds), std::end(kPlaneKinds))
                                 : std::vector<KindName>(std::begin(kAxisKinds), std::end(kAxisKinds)))
    if (std::strcmp(k.name, name) == 0) return k.kind;
  return -2;
}

// Takes the untyped pointer the attribute callbacks receive. The casts are unchecked, so it must
// really point to datum parameters. The struct is initialised before it is filled, and every call
// reads the stored constraints anew.
CONSTR_MNGMT_data_t kbe_data_of(void* parms) {
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  DATUM_CONSTR_get_constraint_data(static_cast<Vorn::DATUM_PARMS*>(static_cast<OM_object_t*>(parms)), &data, false);
  return data;
}

// --- reading ------------------------------------------------------------------

int kbe_read_constraints(void* parms, InstanceValue* value, bool plane) {
  // Each stored constraint becomes a list of its own: kind name, geometry object, then value name
  // and number where it has a value. A plane offset of 12.5 with attribute 1 reads as Offset,
  // object, Offset, 12.5, 1. kbe_read_element takes the same positions back, so both must change
  // together.
  auto* list = kbe_as<Vorn::IM::ListInstanceValue>(value);
  if (!list) return KLINK_ERR_bad_value;
  const CONSTR_MNGMT_data_t data = kbe_data_of(parms);
  // The second bound keeps a stored count larger than the slot array from running past its end.
  for (int i = 0; i < data.num_csts && i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    const CONSTR_MNGMT_cst_data_t& s = data.cst_data[i];
    auto* item = Vorn::IM::ListInstanceValue::Create();
    item->Append(Vorn::IM::NameInstanceValue::Create(kbe_kind_name(s.cst_type, plane)));
    item->Append(Vorn::IM::ObjectInstanceValue::Create(1, &s.geom_tag));
    const char* value_name = nullptr;
    // An on-curve constraint carries a value for both datums; offset and angle values exist for
    // planes only, since an axis has no such kinds.
    if (s.cst_type == CONSTR_MNGMT_CONSTR_FRENET)
      value_name = s.frenet_parm_type == 0 ? "Arc_Length" : "%_Arc_Length";
    else if (plane && s.cst_type == CONSTR_MNGMT_CONSTR_DISTANCE)
      value_name = "Offset";
    else if (plane && s.cst_type == CONSTR_MNGMT_CONSTR_ANGLE)
      value_name = "Angle";
    // Kinds without a value end after two entries, so the length of the list tells a reader what
    // follows.
    if (value_name != nullptr) {
      item->Append(Vorn::IM::NameInstanceValue::Create(value_name));
      item->Append(Vorn::IM::NumberInstanceValue::Create(s.cst_value));
      if (plane && s.cst_type == CONSTR_MNGMT_CONSTR_DISTANCE)
        item->Append(Vorn::IM::NumberInstanceValue::Create(s.cst_attribute));
    }
    list->Append(item);
  }
  return 0;
}

// The attribute rows hold plain function pointers without a plane argument, so these wrappers fix
// it.
int kbe_read_plane_constraints(void* parms, InstanceValue* value) { return kbe_read_constraints(parms, value, true); }
int kbe_read_axis_constraints(void* parms, InstanceValue* value) { return kbe_read_constraints(parms, value, false); }

int kbe_read_flip(void* parms, InstanceValue* value) {
  auto* flag = kbe_as<Vorn::IM::BooleanInstanceValue>(value);
  if (!flag) return KLINK_ERR_bad_value;
  flag->Set(kbe_data_of(parms).flip);
  return 0;
}

int kbe_read_alternate(void* parms, InstanceValue* value) {
  auto* number = kbe_as<Vorn::IM::IntegerInstanceValue>(value);
  if (!number) return KLINK_ERR_bad_value;
  const CONSTR_MNGMT_data_t data = kbe_data_of(parms);
  // The attribute of the first slot is an alternate solution number only when that slot holds a
  // curve; for a plane offset the same field is the fifth list entry. In the other cases the
  // passed value stays as it was and the call still succeeds.
  if (data.cst_data[0].geom_type == CONSTR_MNGMT_GEOM_CURVE) number->Set(data.cst_data[0].cst_attribute);
  return 0;
}

// Accepts a value and changes nothing. Reverse_Direction and Alternate_Solution take effect when
// kbe_from_instance asks the instance for them, which happens on creation and on a write of
// "Constraints".
int kbe_no_write(void*, InstanceValue*) { return 0; }

// Declared ahead of their bodies because the rows below need the addresses, while the bodies need
// kbe_from_instance further down.
int kbe_write_plane_constraints(void* parms, InstanceValue* value);
int kbe_write_axis_constraints(void* parms, InstanceValue* value);

// One token slot for each row, reached through the address stored in the row. A new row needs a
// slot here as well as a larger count in the tables below.
unsigned g_planeTokens[3] = {};
unsigned g_axisTokens[3] = {};
// Each row gives the name, token slot, value kind, reader and writer. Planes and axes differ only
// in the functions for "Constraints".
KLINK_attribute_t g_planeRows[3] = {
    {"Constraints", &g_planeTokens[0], KLINK_KIND_list, kbe_read_plane_constraints, kbe_write_plane_constraints},
    {"Reverse_Direction", &g_planeTokens[1], KLINK_KIND_boolean, kbe_read_flip, kbe_no_write},
    {"Alternate_Solution", &g_planeTokens[2], KLINK_KIND_integer, kbe_read_alternate, kbe_no_write},
};
KLINK_attribute_t g_axisRows[3] = {
    {"Constraints", &g_axisTokens[0], KLINK_KIND_list, kbe_read_axis_constraints, kbe_write_axis_constraints},
    {"Reverse_Direction", &g_axisTokens[1], KLINK_KIND_boolean, kbe_read_flip, kbe_no_write},
    {"Alternate_Solution", &g_axisTokens[2], KLINK_KIND_integer, kbe_read_alternate, kbe_no_write},
};
// The 3 is the number of rows and must follow the size of the row array.
KLINK_class_t g_planeTable = {0, 3, g_planeRows};
KLINK_class_t g_axisTable = {0, 3, g_axisRows};

// --- writing and creating ----------------------------------------------------

// A rule value of the instance; null when it has none. Owned values are
// deleted with the holder.
struct RuleValue {
  InstanceValue* value = nullptr;
  logical owned = false;
  RuleValue(OM_object_t* instance, const char* rule) {
    // A failed query is reduced to a null value, so the users of this holder treat it like a rule
    // that is not there.
    if (KLINK_ask_value_of_rule(instance, DFK_get_token(rule), &value, &owned) != 0) value = nullptr;
  }
  ~RuleValue() {
    // A value that is not reported as owned is left alone.
    if (owned && value) OM_delete_object(value);
  }
  // A copy would delete an owned value a second time.
  RuleValue(const RuleValue&) = delete;
  RuleValue& operator=(const RuleValue&) = delete;
};

// Takes integers too, so a rule may give 5 or 5.0. A null or a value of another class counts as
// 0.0.
double kbe_number_of(InstanceValue* v) {
  if (auto* n = kbe_as<Vorn::IM::NumberInstanceValue>(v)) return n->Value();
  if (auto* i = kbe_as<Vorn::IM::IntegerInstanceValue>(v)) return i->Value();
  return 0.0;
}

// The result is never null, so callers can hand it straight to strcmp.
const char* kbe_name_of(InstanceValue* v) {
  const char* name = nullptr;
  return v && KLINK_ask_name_of_rule(v, &name) == 0 && name ? name : "";
}

// One element of "Constraints" into slot i; 670437 for an element that is
// no list or names an unknown kind.
int kbe_read_element(OM_object_t* instance, InstanceValue* element, bool plane, int alternate,
                     CONSTR_MNGMT_cst_data_t* s, int* kind) {
  // Entries go by position: 0 kind, 1 geometry, 2 value name, 3 value, 4 the attribute of an
  // offset. Each one after the first is read only when the list is long enough, so short lists
  // leave the initial slot values in place.
  auto* list = kbe_as<Vorn::IM::ListInstanceValue>(element);
  if (!list) return 670437;
  if (list->Count() == 0)
    KLINK_error_raise_on_value(instance, DFK_get_token("Constraints"), "Insufficient data for constraints");
  *kind = kbe_kind_of(kbe_name_of(list->Item(0)), plane);
  if (*kind == -2) return 670437;
  s->cst_type = *kind;
  if (list->Count() > 1) {
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    // Only the first tag is used, since a slot holds one geometry. If the query fails or finds
    // nothing, the slot keeps its tag.
    if (KLINK_ask_tags_of_rule(list->Item(1), &n, tags.out()) == 0 && n > 0) s->geom_tag = tags.get()[0];
    s->geom_type = 0;
  }
  if (list->Count() > 2) {
    const char* name = kbe_name_of(list->Item(2));
    const bool arc = std::strcmp(name, "Arc_Length") == 0, percent = std::strcmp(name, "%_Arc_Length") == 0;
    const bool offset = plane && std::strcmp(name, "Offset") == 0;
    const bool angle = plane && std::strcmp(name, "Angle") == 0;
    // A value name the datum does not take is passed over without an error, and so is a name with
    // no number after it.
    if ((arc || percent || offset || angle) && list->Count() > 3) {
      s->cst_value = kbe_number_of(list->Item(3));
      // The value is kept as text beside the number. For an axis %g keeps six significant digits,
      // so 12.3456789 becomes 12.3457 in the text while cst_value keeps the full number.
      if (plane)
        std::snprintf(s->cst_str, sizeof s->cst_str, "%s", EXP_format_value(s->cst_value));
      else
        std::snprintf(s->cst_str, sizeof s->cst_str, "%g", s->cst_value);
    }
    if (offset && list->Count() > 4) s->cst_attribute = static_cast<int>(kbe_number_of(list->Item(4)));
    if (arc) s->frenet_parm_type = 0;
    if (percent) s->frenet_parm_type = 1;
  }
  // For an axis the alternate number has to be in the slot before kbe_solve runs, because the
  // solver gets nothing but these slots.
  if (!plane && *kind == CONSTR_MNGMT_CONSTR_FRENET) s->cst_attribute = alternate;
  return 0;
}

int kbe_solve(CONSTR_MNGMT_data_t* data, bool plane, int* err) {
  *err = 0;
  // Solves the plane or axis and copies the result into data only when the status is solved and
  // the error is zero. After a failed try data keeps its earlier position. kbe_from_instance
  // builds the new entity from these fields, so they must be filled before it goes on.
  if (plane) {
    Vorn::Math::Point3 o;
    Vorn::Math::Vector3 n;
    MTX3_s m;
    const int status = CONSTR_MNGMT_plane_evaluate(data, &o, &n, &m, err);
    if (status == CONSTR_MNGMT_STATUS_SOLVED && *err == 0) {
      data->root_point[0] = o.x, data->root_point[1] = o.y, data->root_point[2] = o.z;
      data->direction[0] = n.x, data->direction[1] = n.y, data->direction[2] = n.z;
      std::memcpy(data->root_matrix, m.m, sizeof m.m);
    }
    // Status and error are separate results, and callers have to test both.
    return status;
  }
  Vorn::Math::Point3 a, b;
  const int status = CONSTR_MNGMT_axis_evaluate(data, &a, &b, err);
  if (status == CONSTR_MNGMT_STATUS_SOLVED && *err == 0) {
    data->axis_start[0] = a.x, data->axis_start[1] = a.y, data->axis_start[2] = a.z;
    data->axis_end[0] = b.x, data->axis_end[1] = b.y, data->axis_end[2] = b.z;
  }
  return status;
}

// "Constraints" into the record, solved as given, by inferred kinds, then by
// the given kinds with inferred ones where "Inferred" was asked.
int kbe_read_record(OM_object_t* instance, InstanceValue* value, bool plane, int alternate, CONSTR_MNGMT_data_t* data,
                    int* err) {
  CONSTR_MNGMT_init_wb_solver();
  const unsigned token = DFK_get_token("Constraints");
  int count = 0;
  Vorn::PoolArray<InstanceValue*> items;
  // A rule without a value gets the same message as a value that is no list.
  if (!value || KLINK_explode_list(value, &count, items.out()) != 0)
    KLINK_error_raise_on_value(instance, token, "Input is not in the form of a list");
  if (count == 0) KLINK_error_raise_on_value(instance, token, "Insufficient data for constraints");
  // The text names 3, and the kinds array below has three starting values; both depend on
  // CONSTR_MNGMT_MAX_SLOTS.
  if (count > CONSTR_MNGMT_MAX_SLOTS)
    KLINK_error_raise_on_value(instance, token, "Number of Constraints exceeds maximum of 3");
  // Both counts start equal. num_csts is later set to zero to ask for inference, while num_geom
  // still tells how many objects there are.
  data->num_geom = data->num_csts = count;
  // Keeps the kinds the rule asked for, apart from the slots, so that they can be put back after
  // inference. Here -1 means that the kind is to be inferred.
  int kinds[CONSTR_MNGMT_MAX_SLOTS] = {-1, -1, -1};
  *err = 0;
  for (int i = 0; i < count; ++i)
    *err = kbe_read_element(instance, items.get()[i], plane, alternate, &data->cst_data[i], &kinds[i]);
  const bool read = *err == 0;
  int status = CONSTR_MNGMT_STATUS_UNDEFINED;
  // A plane is first solved with the kinds as given. If that fails, the constraint count is
  // cleared, kinds are inferred from the geometry and the solve runs again.
  if (plane && read) {
    status = kbe_solve(data, true, err);
    if (status != CONSTR_MNGMT_STATUS_SOLVED || *err != 0) {
      data->num_csts = 0;
      *err = CONSTR_MNGMT_plane_ask_constraint(data) == CONSTR_MNGMT_STATUS_INVALID ? 670437 : 0;
      if (*err == 0) status = kbe_solve(data, true, err);
    }
  } else if (!plane) {
    // An axis has no first try with the given kinds: it starts with inference, and the given kinds
    // come in only at the last try below.
    data->num_csts = 0;
    if (read) {
      *err = CONSTR_MNGMT_axis_ask_constraint(data) == CONSTR_MNGMT_STATUS_INVALID ? 670437 : 0;
      if (*err == 0) status = kbe_solve(data, false, err);
    }
  }
  if (status != CONSTR_MNGMT_STATUS_SOLVED || *err != 0) {
    *err = 0;
    // The inference tries ran with this count cleared, so it is restored before the last solve.
    data->num_csts = count;
    // Only slots with a named kind are overwritten. If the rule asked for Parallel and Inferred,
    // kinds is {1, -1}; with inferred kinds {0, 2} the slots end as {1, 2}.
    for (int i = 0; i < count; ++i)
      if (kinds[i] != CONSTR_MNGMT_CONSTR_UNDEFINED) data->cst_data[i].cst_type = kinds[i];
    status = kbe_solve(data, plane, err);
  }
  return status;
}

// Creates (record null) or edits the feature from the instance; the feature
// code of the creation or edit comes back.
int kbe_from_instance(OM_object_t* instance, bool plane, FEATURE_RECORD* record, FEATURE_RECORD** created) {
  // Cleared first, so that a return before the feature exists leaves the caller with null.
  if (created) *created = nullptr;
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  // A new plane gets version 4096, while an edited one keeps the version of its record. Other
  // steps, such as calculate_dplane_constr_data, choose their behaviour by this number, so an edit
  // must not raise it unnoticed.
  if (plane) data.wb_version = record == nullptr ? 4096 : FREC_ask_algorithm_version(record);
  int alternate = 0;
  {
    // A missing rule, or one of another class, leaves flip at its initial value and alternate at
    // 0. The block ends the holders' lives as soon as the values are copied out.
    RuleValue flip(instance, "Reverse_Direction");
    if (auto* b = kbe_as<Vorn::IM::BooleanInstanceValue>(flip.value)) data.flip = b->Value();
    RuleValue alt(instance, "Alternate_Solution");
    if (auto* i = kbe_as<Vorn::IM::IntegerInstanceValue>(alt.value)) alternate = i->Value();
  }
  int err = 0, status = 0;
  {
    RuleValue constraints(instance, "Constraints");
    status = kbe_read_record(instance, constraints.value, plane, alternate, &data, &err);
  }
  // The range is checked only when the first slot holds a curve; with other geometry the number is
  // not checked or stored here.
  if (data.cst_data[0].geom_type == CONSTR_MNGMT_GEOM_CURVE) {
    const unsigned token = DFK_get_token("Alternate_Solution");
    if (alternate > (plane ? kMaxPlaneAlternate : kMaxAxisAlternate))
      KLINK_error_raise_on_value(instance, token, plane ? "Alternate Solution has to be less than or equal to 6"
                                                        : "Alternate Solution has to be less than or equal to 8");
    if (alternate < 0)
      KLINK_error_raise_on_value(instance, token, "Alternate Solution has to be greater than or equal to 0");
    data.cst_data[0].cst_attribute = alternate;
  }
  // Comes after the alternate check, so a bad alternate number is reported ahead of unsolved
  // constraints.
  if (status != CONSTR_MNGMT_STATUS_SOLVED || err != 0)
    KLINK_error_raise_on_value(instance, DFK_get_token("Constraints"),
                               "The selected constraints are not valid or not supported");
  int code = 0;
  // An edit passes the solved data to the existing feature and creates no entity here. Creation
  // needs the entity first, because the feature is built on it.
  if (record != nullptr) {
    if (plane)
      DATUM_CONSTR_plane_edit_feature(&data, record, &code);
    else
      DATUM_CONSTR_axis_edit_feature(&data, record, &code);
    return code;
  }
  const tag_t part = CONTEXT_ask_work_part();
  const tag_t entity = plane ? DPLANE_create_doubles(part, 1, data.root_point, data.root_matrix)
                             : DAXIS_create_doubles(part, 1, data.axis_start, data.axis_end);
  // Without an entity no feature is attempted, and created stays null.
  if (entity == NULL_TAG) return DATUM_ERR_no_entity;
  es0131(entity);
  FEATURE_RECORD* frec = nullptr;
  if (plane)
    DATUM_CONSTR_plane_create_feature(&data, entity, &frec, &code);
  else
    DATUM_CONSTR_axis_create_feature(&data, entity, &frec, &code);
  // The record is handed back whatever the code is; kbe_create_for_link relies on the record
  // alone.
  if (created) *created = frec;
  return code;
}

// Goes from the parameters to their record, its link and the rule instance, and fails with a bad
// value code if one of them is missing. The datum is then rebuilt from all three rules of the
// instance, which is why the wrappers below drop the value they are given.
int kbe_write_constraints(void* parms, bool plane) {
  FEATURE_RECORD* record = datum_record::owning_record(static_cast<OM_object_t*>(parms));
  Vorn::KLINK_feat* link = record ? KLINK_ask_klink_of_object(record) : nullptr;
  OM_object_t* instance = link ? link->ask_instance() : nullptr;
  if (instance == nullptr) return KLINK_ERR_bad_value;
  return kbe_from_instance(instance, plane, record, nullptr);
}

int kbe_write_plane_constraints(void* parms, InstanceValue*) { return kbe_write_constraints(parms, true); }
int kbe_write_axis_constraints(void* parms, InstanceValue*) { return kbe_write_constraints(parms, false); }

FEATURE_RECORD* kbe_create_for_link(Vorn::KLINK_feat* link, bool plane) {
  OM_object_t* instance = link ? link->ask_instance() : nullptr;
  if (instance == nullptr) return nullptr;
  FEATURE_RECORD* record = nullptr;
  // The code is dropped; a null record is the sign of failure. Core values are applied only once
  // there is a record to take them.
  kbe_from_instance(instance, plane, nullptr, &record);
  if (record == nullptr) return nullptr;
  // The creation keeps the feature whatever the core values it refuses.
  FEATURE_RULES_apply_core_values(static_cast<Vorn::FEATURE_PARMS*>(record->parms), instance);
  return record;
}

// The rule class of the feature's link when it is the generic feature class.
const char* kbe_class_name(Vorn::FEATURE_PARMS* parms, const char* own) {
  FEATURE_RECORD* record = datum_record::owning_record(parms);
  Vorn::KLINK_feat* link = record ? KLINK_ask_klink_of_object(record) : nullptr;
  // A feature without record, link or instance falls through to its own class name.
  auto* instance = link ? kbe_as<Vorn::IM::Instance>(link->ask_instance()) : nullptr;
  if (instance != nullptr && instance->ClassToken() == DFK_get_token("wb_feature")) return "wb_feature";
  return own;
}

// The attribute table is asked first, and a token it does not handle goes to the base class. The
// qualified call picks the base version directly; an ordinary virtual call could lead back to the
// override that called this function.
int kbe_ask(KLINK_class_t& table, Vorn::FEATURE_PARMS* parms, unsigned token, Vorn::OM::Object* value) {
  logical handled = false;
  const int code = KLINK_ask_attribute_value(&table, parms, token, value, &handled);
  if (code != 0) return code;
  if (!handled) parms->Vorn::FEATURE_PARMS::ask_kbe_attribute_value(token, value);
  return 0;
}

// Same order as kbe_ask. Setting "Constraints" this way ends in kbe_from_instance and edits the
// feature.
int kbe_set(KLINK_class_t& table, Vorn::FEATURE_PARMS* parms, unsigned token, Vorn::OM::Object* value) {
  logical handled = false;
  const int code = KLINK_set_attribute_value(&table, parms, token, value, &handled);
  if (code != 0) return code;
  if (!handled) parms->Vorn::FEATURE_PARMS::set_kbe_attribute_value(token, value);
  return 0;
}

}  // namespace

extern "C" {

// Lists only the rows of the table; the class methods of the same name below go on to the base
// class as well.
void DPLANE_CONSTR_PARMS_ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  KLINK_ask_attributes(&g_planeTable, count, tokens, kinds);
}

void DAXIS_CONSTR_PARMS_ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  KLINK_ask_attributes(&g_axisTable, count, tokens, kinds);
}

FEATURE_RECORD* DPLANE_CONSTR_PARMS_create_dplane_feat_for_klink(Vorn::KLINK_relative_dplane_feat* link) {
  return kbe_create_for_link(link, true);
}

FEATURE_RECORD* DAXIS_CONSTR_PARMS_create_daxis_feat_for_klink(Vorn::KLINK_relative_daxis_feat* link) {
  return kbe_create_for_link(link, false);
}

}  // extern "C"

namespace Vorn {

// The table comes first, then the base class with the same count and arrays.
void DPLANE_CONSTR_PARMS::ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  KLINK_ask_attributes(&g_planeTable, count, tokens, kinds);
  FEATURE_PARMS::ask_kbe_attributes(count, tokens, kinds);
}
void DAXIS_CONSTR_PARMS::ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  KLINK_ask_attributes(&g_axisTable, count, tokens, kinds);
  FEATURE_PARMS::ask_kbe_attributes(count, tokens, kinds);
}

int DPLANE_CONSTR_PARMS::ask_kbe_attribute_value(unsigned int token, OM::Object* value) {
  return kbe_ask(g_planeTable, this, token, value);
}
int DAXIS_CONSTR_PARMS::ask_kbe_attribute_value(unsigned int token, OM::Object* value) {
  return kbe_ask(g_axisTable, this, token, value);
}

int DPLANE_CONSTR_PARMS::set_kbe_attribute_value(unsigned int token, OM::Object* value) {
  return kbe_set(g_planeTable, this, token, value);
}
int DAXIS_CONSTR_PARMS::set_kbe_attribute_value(unsigned int token, OM::Object* value) {
  return kbe_set(g_axisTable, this, token, value);
}

const char* DPLANE_CONSTR_PARMS::ask_kbe_class_name() { return kbe_class_name(this, "wb_relative_datum_plane"); }
const char* DAXIS_CONSTR_PARMS::ask_kbe_class_name() { return kbe_class_name(this, "wb_relative_datum_axis"); }

// The generic feature link is tried first, and the datum's own link is made only when that gives
// null. kbe_class_name makes the matching distinction when it reports the class.
OM::Object* DPLANE_CONSTR_PARMS::create_klink(OM::Object* instance) {
  FEATURE_RECORD* record = datum_record::owning_record(this);
  if (OM::Object* link = KLINK_create_wb_feature(record, instance)) return link;
  return KLINK_relative_dplane_featFactory::klink_relative_dplane_feat(instance, record);
}
OM::Object* DAXIS_CONSTR_PARMS::create_klink(OM::Object* instance) {
  FEATURE_RECORD* record = datum_record::owning_record(this);
  if (OM::Object* link = KLINK_create_wb_feature(record, instance)) return link;
  return KLINK_relative_daxis_featFactory::klink_relative_daxis_feat(instance, record);
}

// Hands out a copy of the name, not the literal itself.
char* DPLANE_CONSTR_PARMS::ask_journal_class_name() { return SM_string_copy("DatumPlaneFeature"); }
char* DAXIS_CONSTR_PARMS::ask_journal_class_name() { return SM_string_copy("DatumAxisFeature"); }

}  // namespace Vorn
