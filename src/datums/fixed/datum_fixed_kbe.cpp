// Rule-language binding of fixed datum planes and axes: the attribute tables
// handed to the rule-link library, the parameters' rule operations and the
// creation of a fixed datum from a rule-language instance.

#include <cstring>

#include "automation/feature_rules.h"
#include "datums/datum_errors.h"
#include "datums/datum_fixed.h"
#include "datums/fixed/datum_fixed_internal.h"
#include "datums/common/datum_record_methods.h"
#include "document/es_kbe.h"
#include "featurebase/feature_parms.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "ledger/undo.h"
#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/ABS_DPLANE_PARMS.h"

using Vorn::FEATURE_RECORD;
using Vorn::IM::InstanceValue;

namespace {

constexpr double kUnitTolerance = 1e-10;
constexpr int kRows = 8;
enum Row { kThruPoint, kDirection, kColor, kLayer, kFont, kWidth, kSuppress, kReferenceSets };
const char* const kRowNames[kRows] = {"Thru_Point", "Direction", "Color", "Layer",
                                      "Font",       "Width",     "Suppress?", "Reference_Sets"};

// A class's table for the rule-link library, with the one-shot flag of the
// entity registration on the attribute-access path (saved for undo when
// cleared). The axis has a second one, for its first "Suppress?" write.
struct FixedTable {
  KLINK_class_t klink;
  unsigned char registerOnAccess;
};
unsigned char g_axisRegisterOnSuppress = 1;

// The instance a creation is working from; the feature's link otherwise.
OM_object_t* g_creationInstance = nullptr;

struct CreationInstance {
  OM_object_t* previous;
  explicit CreationInstance(OM_object_t* instance) : previous(g_creationInstance) { g_creationInstance = instance; }
  ~CreationInstance() { g_creationInstance = previous; }
};

template <class T>
T* As(OM_object_t* object) {
  return object ? dynamic_cast<T*>(object) : nullptr;
}

FEATURE_RECORD* RecordOf(void* parms) { return datum_record::owning_record(static_cast<OM_object_t*>(parms)); }

tag_t BodyOf(void* parms) {
  FEATURE_RECORD* record = RecordOf(parms);
  return record ? FREC_ask_body_eid_p(record) : 0;
}

unsigned Token(Row row) { return DFK_get_token(kRowNames[row]); }

// The body entity's own attribute list makes its tokens known.
void RegisterEntity(tag_t entity) {
  int count = 0;
  Vorn::PoolArray<unsigned int> tokens;
  Vorn::PoolArray<int> kinds;
  ES_ask_kbe_attributes(entity, &count, tokens.out(), kinds.out());
}

void RegisterOnAccess(FixedTable& table, tag_t entity) {
  if (!table.registerOnAccess) return;
  RegisterEntity(entity);
  UNDO_save_bytes(&table.registerOnAccess, 1);
  table.registerOnAccess = 0;
}

// --- getters and setters of the rows -------------------------------------

int GetAxisPoint(void* object, InstanceValue* value) {
  auto* point = As<Vorn::IM::PointInstanceValue>(value);
  if (!point) return KLINK_ERR_bad_value;
  point->Set(static_cast<Vorn::ABS_DAXIS_PARMS*>(object)->origin);
  return 0;
}

int GetPlanePoint(void* object, InstanceValue* value) {
  auto* point = As<Vorn::IM::PointInstanceValue>(value);
  if (!point) return KLINK_ERR_bad_value;
  point->Set(static_cast<Vorn::ABS_DPLANE_PARMS*>(object)->point);
  return 0;
}

int GetAxisDirection(void* object, InstanceValue* value) {
  auto* vector = As<Vorn::IM::VectorInstanceValue>(value);
  if (!vector) return KLINK_ERR_bad_value;
  auto* parms = static_cast<Vorn::ABS_DAXIS_PARMS*>(object);
  const double direction[3] = {parms->point[0] - parms->origin[0], parms->point[1] - parms->origin[1],
                               parms->point[2] - parms->origin[2]};
  vector->Set(direction);
  return 0;
}

int GetPlaneDirection(void* object, InstanceValue* value) {
  auto* vector = As<Vorn::IM::VectorInstanceValue>(value);
  if (!vector) return KLINK_ERR_bad_value;
  vector->Set(static_cast<Vorn::ABS_DPLANE_PARMS*>(object)->matrix + 6);
  return 0;
}

void StorePoint(OM_object_t* parms, Vorn::OM::AttributeId attribute, const double value[3]) {
  for (int i = 0; i < 3; ++i) OM_set_real_elem(parms, attribute, i, value[i]);
}

// The entity first: it refuses what would be degenerate, and then nothing is
// written. A datum without a body keeps only its parameters.
int SetAxisEnds(Vorn::ABS_DAXIS_PARMS* parms, const double origin[3], const double point[3]) {
  double d2 = 0.0;
  for (int i = 0; i < 3; ++i) d2 += (point[i] - origin[i]) * (point[i] - origin[i]);
  if (!(d2 > 1e-20)) return DATUM_ERR_no_entity;
  if (const tag_t axis = BodyOf(parms))
    if (int code = DAXIS_set_end_points(axis, origin, point)) return code;
  StorePoint(parms, Vorn::ABS_DAXIS_PARMS::originAttId, origin);
  StorePoint(parms, Vorn::ABS_DAXIS_PARMS::pointAttId, point);
  return 0;
}

int SetAxisPoint(void* object, InstanceValue* value) {
  auto* point = As<Vorn::IM::PointInstanceValue>(value);
  if (!point) return KLINK_ERR_bad_value;
  auto* parms = static_cast<Vorn::ABS_DAXIS_PARMS*>(object);
  const double end[3] = {parms->point[0], parms->point[1], parms->point[2]};
  return SetAxisEnds(parms, point->Value(), end);
}

int SetAxisDirection(void* object, InstanceValue* value) {
  auto* vector = As<Vorn::IM::VectorInstanceValue>(value);
  if (!vector) return KLINK_ERR_bad_value;
  double unit[3];
  if (VEC3_unitize(vector->Value(), kUnitTolerance, nullptr, unit) != 0) return DATUM_FIXED_ERR_zero_direction;
  auto* parms = static_cast<Vorn::ABS_DAXIS_PARMS*>(object);
  const double origin[3] = {parms->origin[0], parms->origin[1], parms->origin[2]};
  const double end[3] = {origin[0] + unit[0], origin[1] + unit[1], origin[2] + unit[2]};
  return SetAxisEnds(parms, origin, end);
}

int SetPlanePoint(void* object, InstanceValue* value) {
  auto* point = As<Vorn::IM::PointInstanceValue>(value);
  if (!point) return KLINK_ERR_bad_value;
  auto* parms = static_cast<Vorn::ABS_DPLANE_PARMS*>(object);
  if (const tag_t plane = BodyOf(parms))
    if (int code = DPLANE_set_point(plane, point->Value())) return code;
  StorePoint(parms, Vorn::ABS_DPLANE_PARMS::pointAttId, point->Value());
  return 0;
}

int SetPlaneDirection(void* object, InstanceValue* value) {
  auto* vector = As<Vorn::IM::VectorInstanceValue>(value);
  if (!vector) return KLINK_ERR_bad_value;
  double unit[3], frame[9];
  if (VEC3_unitize(vector->Value(), kUnitTolerance, nullptr, unit) != 0) return DATUM_FIXED_ERR_zero_direction;
  MTX3_init_z(unit, frame);
  auto* parms = static_cast<Vorn::ABS_DPLANE_PARMS*>(object);
  if (const tag_t plane = BodyOf(parms)) {
    if (int code = DPLANE_set_direction(plane, unit)) return code;
    if (int code = DPLANE_set_matrix(plane, frame)) return code;
  }
  for (int i = 0; i < 9; ++i) OM_set_real_elem(parms, Vorn::ABS_DPLANE_PARMS::matrixAttId, i, frame[i]);
  return 0;
}

template <Row R>
int ForwardGet(void* object, InstanceValue* value) {
  return ES_ask_kbe_attribute_value(BodyOf(object), Token(R), value);
}

template <Row R>
int ForwardSet(void* object, InstanceValue* value) {
  return ES_set_kbe_attribute_value(BodyOf(object), Token(R), value);
}

int GetSuppress(void* object, InstanceValue* value) {
  return static_cast<Vorn::FEATURE_PARMS*>(object)->Vorn::FEATURE_PARMS::ask_kbe_attribute_value(Token(kSuppress),
                                                                                                 value);
}

int GetReferenceSets(void*, InstanceValue*) { return 0; }

OM_object_t* InstanceOf(FEATURE_RECORD* record) {
  if (g_creationInstance) return g_creationInstance;
  Vorn::KLINK_feat* link = record ? KLINK_ask_klink_of_object(record) : nullptr;
  return link ? link->ask_instance() : nullptr;
}

// The feature core keeps the feature's own suppression; when the feature is
// unsuppressed its entity takes the instance's "Suppress_Children?".
int SetSuppress(void* object, InstanceValue* value) {
  auto* parms = static_cast<Vorn::FEATURE_PARMS*>(object);
  if (int code = parms->Vorn::FEATURE_PARMS::set_kbe_attribute_value(Token(kSuppress), value)) return code;
  auto* flag = As<Vorn::IM::BooleanInstanceValue>(value);
  if (!flag) return KLINK_ERR_bad_value;
  const tag_t body = BodyOf(object);
  if (g_axisRegisterOnSuppress && OM_is_subclass(OM_ask_object_class(parms), Vorn::ABS_DAXIS_PARMS::ThisClassId)) {
    RegisterEntity(body);
    g_axisRegisterOnSuppress = 0;
  }
  InstanceValue* children = nullptr;
  logical owned = false;
  const unsigned token = DFK_ask_token("Suppress_Children?");
  OM_object_t* instance = InstanceOf(RecordOf(object));
  if (!instance || token == 0 || KLINK_ask_value_of_rule(instance, token, &children, &owned) != 0) return 0;
  int code = 0;
  if (!flag->Value()) code = ES_set_kbe_attribute_value(body, Token(kSuppress), children);
  if (owned) OM_delete_object(children);
  return code;
}

unsigned g_fixedAxisTokens[kRows] = {};
unsigned g_fixedPlaneTokens[kRows] = {};

KLINK_attribute_t g_fixedAxisRows[kRows] = {
    {"Thru_Point", &g_fixedAxisTokens[kThruPoint], KLINK_KIND_point, GetAxisPoint, SetAxisPoint},
    {"Direction", &g_fixedAxisTokens[kDirection], KLINK_KIND_vector, GetAxisDirection, SetAxisDirection},
    {"Color", &g_fixedAxisTokens[kColor], KLINK_KIND_integer, ForwardGet<kColor>, ForwardSet<kColor>},
    {"Layer", &g_fixedAxisTokens[kLayer], KLINK_KIND_integer, ForwardGet<kLayer>, ForwardSet<kLayer>},
    {"Font", &g_fixedAxisTokens[kFont], KLINK_KIND_name, ForwardGet<kFont>, ForwardSet<kFont>},
    {"Width", &g_fixedAxisTokens[kWidth], KLINK_KIND_name, ForwardGet<kWidth>, ForwardSet<kWidth>},
    {"Suppress?", &g_fixedAxisTokens[kSuppress], KLINK_KIND_boolean, GetSuppress, SetSuppress},
    {"Reference_Sets", &g_fixedAxisTokens[kReferenceSets], KLINK_KIND_list, GetReferenceSets,
     ForwardSet<kReferenceSets>},
};

KLINK_attribute_t g_fixedPlaneRows[kRows] = {
    {"Thru_Point", &g_fixedPlaneTokens[kThruPoint], KLINK_KIND_point, GetPlanePoint, SetPlanePoint},
    {"Direction", &g_fixedPlaneTokens[kDirection], KLINK_KIND_vector, GetPlaneDirection, SetPlaneDirection},
    {"Color", &g_fixedPlaneTokens[kColor], KLINK_KIND_integer, ForwardGet<kColor>, ForwardSet<kColor>},
    {"Layer", &g_fixedPlaneTokens[kLayer], KLINK_KIND_integer, ForwardGet<kLayer>, ForwardSet<kLayer>},
    {"Font", &g_fixedPlaneTokens[kFont], KLINK_KIND_name, ForwardGet<kFont>, ForwardSet<kFont>},
    {"Width", &g_fixedPlaneTokens[kWidth], KLINK_KIND_name, ForwardGet<kWidth>, ForwardSet<kWidth>},
    {"Suppress?", &g_fixedPlaneTokens[kSuppress], KLINK_KIND_boolean, GetSuppress, SetSuppress},
    {"Reference_Sets", &g_fixedPlaneTokens[kReferenceSets], KLINK_KIND_list, GetReferenceSets,
     ForwardSet<kReferenceSets>},
};

FixedTable g_fixedAxisTable = {{0, kRows, g_fixedAxisRows}, 1};
FixedTable g_fixedPlaneTable = {{0, kRows, g_fixedPlaneRows}, 1};

// --- the parameters' rule operations, shared by both classes ---------------

void AskAttributes(FixedTable& table, Vorn::FEATURE_PARMS* parms, int* count, unsigned int** tokens, int** kinds) {
  KLINK_ask_attributes(&table.klink, count, tokens, kinds);
  parms->Vorn::FEATURE_PARMS::ask_kbe_attributes(count, tokens, kinds);
}

int AskValue(FixedTable& table, Vorn::FEATURE_PARMS* parms, unsigned int token, Vorn::OM::Object* value) {
  RegisterOnAccess(table, BodyOf(parms));
  logical handled = false;
  const int code = KLINK_ask_attribute_value(&table.klink, parms, token, value, &handled);
  if (code != 0 || handled) return code;
  return parms->Vorn::FEATURE_PARMS::ask_kbe_attribute_value(token, value);
}

int SetValue(FixedTable& table, Vorn::FEATURE_PARMS* parms, unsigned int token, Vorn::OM::Object* value) {
  RegisterOnAccess(table, BodyOf(parms));
  logical handled = false;
  const int code = KLINK_set_attribute_value(&table.klink, parms, token, value, &handled);
  if (code != 0 || handled) return code;
  return parms->Vorn::FEATURE_PARMS::set_kbe_attribute_value(token, value);
}

// --- creation from a rule-language instance --------------------------------

[[noreturn]] void Refuse(int code, bool plane) {
  ERROR_raise(__FILE__, __LINE__, code, plane ? "Unable to create DATUM PLANE" : "Unable to create DATUM AXIS");
}

// A rule value of the instance, of the given class; the creation is refused
// without one.
template <class Value>
Value* ReadValue(OM_object_t* instance, unsigned token, bool plane, InstanceValue** created) {
  InstanceValue* value = nullptr;
  logical owned = false;
  if (int code = KLINK_ask_value_of_rule(instance, token, &value, &owned)) Refuse(code, plane);
  *created = owned ? value : nullptr;
  auto* typed = As<Value>(value);
  if (!typed) {
    if (owned) OM_delete_object(value);
    Refuse(KLINK_ERR_bad_value, plane);
  }
  return typed;
}

FEATURE_RECORD* CreateFromInstance(Vorn::KLINK_feat* link, bool plane) {
  if (!link) Refuse(FEATBASE_ERR_bad_argument, plane);
  FixedTable& table = plane ? g_fixedPlaneTable : g_fixedAxisTable;
  OM_object_t* instance = link->ask_instance();
  KLINK_ask_tokens(&table.klink);
  const unsigned* tokens = plane ? g_fixedPlaneTokens : g_fixedAxisTokens;

  InstanceValue* created = nullptr;
  double origin[3], direction[3];
  auto* point = ReadValue<Vorn::IM::PointInstanceValue>(instance, tokens[kThruPoint], plane, &created);
  std::memcpy(origin, point->Value(), sizeof origin);
  if (created) OM_delete_object(created);
  auto* vector = ReadValue<Vorn::IM::VectorInstanceValue>(instance, tokens[kDirection], plane, &created);
  std::memcpy(direction, vector->Value(), sizeof direction);
  if (created) OM_delete_object(created);

  double unit[3];
  if (VEC3_unitize(direction, kUnitTolerance, nullptr, unit) != 0) Refuse(DATUM_FIXED_ERR_zero_direction, plane);
  FEATURE_RECORD* record = nullptr;
  int code = 0;
  if (plane) {
    double frame[9];
    MTX3_init_z(unit, frame);
    code = ABS_DPLANE_create_frec_no_update(origin, frame, &record);
  } else {
    const double end[3] = {origin[0] + unit[0], origin[1] + unit[1], origin[2] + unit[2]};
    code = ABS_DAXIS_create_frec_no_update(origin, end, &record);
  }
  if (code) Refuse(code, plane);

  CreationInstance scope(instance);
  auto* parms = static_cast<Vorn::FEATURE_PARMS*>(record->parms);
  RegisterOnAccess(table, FREC_ask_body_eid_p(record));
  for (Row row : {kColor, kLayer, kFont, kWidth, kSuppress, kReferenceSets}) {
    InstanceValue* value = nullptr;
    logical owned = false;
    if (KLINK_ask_value_of_rule(instance, tokens[row], &value, &owned) != 0) continue;
    logical handled = false;
    code = KLINK_set_attribute_value(&table.klink, parms, tokens[row], value, &handled);
    if (owned) OM_delete_object(value);
    if (code) Refuse(code, plane);
  }

  code = FEATURE_RULES_apply_core_values(parms, instance);
  if (code) Refuse(code, plane);
  return record;
}

}  // namespace

extern "C" {

void ABS_DAXIS_PARMS_ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  KLINK_ask_attributes(&g_fixedAxisTable.klink, count, tokens, kinds);
}

void ABS_DPLANE_PARMS_ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  KLINK_ask_attributes(&g_fixedPlaneTable.klink, count, tokens, kinds);
}

FEATURE_RECORD* ABS_DAXIS_PARMS_create_daxis_feat_for_klink(Vorn::KLINK_daxis_feat* link) {
  return CreateFromInstance(link, false);
}

FEATURE_RECORD* ABS_DPLANE_PARMS_create_dplane_feat_for_klink(Vorn::KLINK_dplane_feat* link) {
  return CreateFromInstance(link, true);
}

}  // extern "C"

namespace Vorn {

void ABS_DAXIS_PARMS::ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  AskAttributes(g_fixedAxisTable, this, count, tokens, kinds);
}
void ABS_DPLANE_PARMS::ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  AskAttributes(g_fixedPlaneTable, this, count, tokens, kinds);
}

int ABS_DAXIS_PARMS::ask_kbe_attribute_value(unsigned int token, OM::Object* value) {
  return AskValue(g_fixedAxisTable, this, token, value);
}
int ABS_DPLANE_PARMS::ask_kbe_attribute_value(unsigned int token, OM::Object* value) {
  return AskValue(g_fixedPlaneTable, this, token, value);
}

int ABS_DAXIS_PARMS::set_kbe_attribute_value(unsigned int token, OM::Object* value) {
  return SetValue(g_fixedAxisTable, this, token, value);
}
int ABS_DPLANE_PARMS::set_kbe_attribute_value(unsigned int token, OM::Object* value) {
  return SetValue(g_fixedPlaneTable, this, token, value);
}

const char* ABS_DAXIS_PARMS::ask_kbe_class_name() { return "wb_datum_axis"; }
const char* ABS_DPLANE_PARMS::ask_kbe_class_name() { return "wb_datum_plane"; }

OM::Object* ABS_DAXIS_PARMS::create_klink(OM::Object* instance) {
  FEATURE_RECORD* record = datum_record::owning_record(this);
  if (OM::Object* link = KLINK_create_wb_feature(record, instance)) return link;
  return KLINK_daxis_featFactory::klink_daxis_feat(instance, record);
}

OM::Object* ABS_DPLANE_PARMS::create_klink(OM::Object* instance) {
  FEATURE_RECORD* record = datum_record::owning_record(this);
  if (OM::Object* link = KLINK_create_wb_feature(record, instance)) return link;
  return KLINK_dplane_featFactory::klink_dplane_feat(instance, record);
}

}  // namespace Vorn
