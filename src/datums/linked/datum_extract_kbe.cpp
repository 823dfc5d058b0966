// Rule-language attributes of linked datum planes and axes.

#include "automation/feature_rules.h"
#include "datums/datum_extract_kbe.h"

#include "datums/linked/datum_extract_common.h"
#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "kelp/klink.h"
#include "vorn/DATUM_axis_extract_parms.h"
#include "vorn/DATUM_extract_parms.h"
#include "vorn/DATUM_plane_extract_parms.h"

namespace {

using Vorn::DATUM_extract_parms;
using Vorn::IM::InstanceValue;

// The attribute tables hand the parameters over as void*, so this cast relies on the callers below
// passing DATUM_extract_parms and nothing else. The link is found through the record that owns the
// parameters. Null parameters or a missing owner give a null link, which the getters turn into a
// null text.
Vorn::KLINK_feat* LinkOf(void* object) {
  auto* parms = static_cast<DATUM_extract_parms*>(object);
  OM_object_t* record = parms ? OM_ask_owner(parms) : nullptr;
  return record ? KLINK_ask_klink_of_object(record) : nullptr;
}

// Puts a text into a string value, or as one string item into a list.
int FillText(InstanceValue* value, char* text, int kind) {
  // Ownership is taken before the first check, so the text is released on the refusing paths too.
  Vorn::PoolArray<char> owned(text);
  int code = 0;
  if (!value) {
    code = KLINK_ERR_bad_value;
  } else if (OM_is_subclass(OM_ask_object_class(value), Vorn::IM::StringInstanceValue::ThisClassId)) {
    // A missing text is written as "", so a string attribute is overwritten even without a link.
    // The list branch differs: it appends nothing for a missing text and leaves the list as it
    // was. Both cases return 0.
    static_cast<Vorn::IM::StringInstanceValue*>(value)->Set(text ? text : "");
  } else if (OM_is_subclass(OM_ask_object_class(value), Vorn::IM::ListInstanceValue::ThisClassId)) {
    if (text) static_cast<Vorn::IM::ListInstanceValue*>(value)->Append(Vorn::IM::StringInstanceValue::Create(text, kind));
  } else {
    // A value that is neither a string nor a list is refused with the same code as a null value.
    code = KLINK_ERR_bad_value;
  }
  return code;
}

int GetFileName(void* object, InstanceValue* value) {
  Vorn::KLINK_feat* link = LinkOf(object);
  return FillText(value, link ? KLINK_TETHRA_ask_file_name(link) : nullptr, KLINK_KIND_string);
}
int GetObjectName(void* object, InstanceValue* value) {
  Vorn::KLINK_feat* link = LinkOf(object);
  return FillText(value, link ? KLINK_TETHRA_ask_object_name(link) : nullptr, KLINK_KIND_object_name);
}
// The row of this getter declares a list, while the kind passed here is that of the single string
// item put into the list.
int GetFromPath(void* object, InstanceValue* value) {
  Vorn::KLINK_feat* link = LinkOf(object);
  return FillText(value, link ? KLINK_TETHRA_ask_path(link, 1) : nullptr, KLINK_KIND_string);
}
int GetToPath(void* object, InstanceValue* value) {
  Vorn::KLINK_feat* link = LinkOf(object);
  return FillText(value, link ? KLINK_TETHRA_ask_path(link, 2) : nullptr, KLINK_KIND_string);
}

// The rows below hold the addresses of these slots, so the arrays must outlive the tables and keep
// one slot for each row. Planes and axes have separate slots because each class has its own table.
unsigned g_planeTokens[4] = {0, 0, 0, 0};
unsigned g_axisTokens[4] = {0, 0, 0, 0};

KLINK_attribute_t g_planeRows[4] = {
    {"File_Name", &g_planeTokens[0], KLINK_KIND_string, GetFileName, nullptr},
    {"Object_Name", &g_planeTokens[1], KLINK_KIND_object_name, GetObjectName, nullptr},
    {"FromPath", &g_planeTokens[2], KLINK_KIND_list, GetFromPath, nullptr},
    {"ToPath", &g_planeTokens[3], KLINK_KIND_list, GetToPath, nullptr},
};
KLINK_attribute_t g_axisRows[4] = {
    {"File_Name", &g_axisTokens[0], KLINK_KIND_string, GetFileName, nullptr},
    {"Object_Name", &g_axisTokens[1], KLINK_KIND_object_name, GetObjectName, nullptr},
    {"FromPath", &g_axisTokens[2], KLINK_KIND_list, GetFromPath, nullptr},
    {"ToPath", &g_axisTokens[3], KLINK_KIND_list, GetToPath, nullptr},
};
// The 4 is the length of g_planeRows. A new attribute needs a new row, a new token slot and a
// higher count here, and the same again for the axis if both are to offer it.
KLINK_class_t g_planeTable = {0, 4, g_planeRows};
KLINK_class_t g_axisTable = {0, 4, g_axisRows};

using datum_extract::IsAxis;

// Whatever is not an axis gets the plane table, so there is no third result for other parameter
// classes.
KLINK_class_t* TableOf(const DATUM_extract_parms* p) { return IsAxis(p) ? &g_axisTable : &g_planeTable; }

// The feature core's rule attributes of the record's parameters, each set
// from the instance's value of that rule when it has one.
void ApplyCoreRules(Vorn::FEATURE_PARMS* parms, Vorn::OM::Object* instance) {
  const int code = FEATURE_RULES_apply_core_values(parms, instance);
  // CreateFromRule can return only a record or null, so a refused rule value is raised as an error
  // instead of being passed up as a code.
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "Rule value refused by the linked datum");
}

// In mode 1 the feature is created first and the rule values are then set on its parameters. In
// other modes the record already exists, so its parameters are changed first and the link services
// run on it afterwards with 0 as their first argument.
Vorn::FEATURE_RECORD* CreateFromRule(int mode, Vorn::FEATURE_RECORD* record, Vorn::KLINK_feat* link, int classId) {
  if (mode == 1) {
    Vorn::OM::Object* made = TETHRA_create_for_klink2(1, record, link, TETHRA_create_linked_datum);
    // The services return a general object. Anything but a feature record becomes null here and
    // ends in the null return below.
    record = made && OM_is_subclass(OM_ask_object_class(made), Vorn::FEATURE_RECORDClassId)
                 ? static_cast<Vorn::FEATURE_RECORD*>(made)
                 : nullptr;
  }
  Vorn::FEATURE_PARMS* parms = record ? FREC_ask_parms(record) : nullptr;
  // The class id comes from the entry point, so a plane link never sets rule values on axis
  // parameters, nor an axis link on plane parameters.
  if (!parms || !OM_is_subclass(OM_ask_object_class(parms), classId)) return nullptr;
  Vorn::OM::Object* instance = link ? link->ask_instance() : nullptr;
  if (MACH__checking_level > 0) OM_check_ptr_class(instance, Vorn::IM::Instance::ThisClassId, __FILE__);
  ApplyCoreRules(parms, instance);
  if (mode != 1) TETHRA_create_for_klink2(0, record, link, TETHRA_create_linked_datum);
  return record;
}

}  // namespace

extern "C" {

void DATUM_plane_extract_parms_ask_kbe_attributes(int* count, unsigned int** ids, int** kinds) {
  KLINK_ask_attributes(&g_planeTable, count, ids, kinds);
}

void DATUM_axis_extract_parms_ask_kbe_attributes(int* count, unsigned int** ids, int** kinds) {
  KLINK_ask_attributes(&g_axisTable, count, ids, kinds);
}

// The link's own attributes are asked first, then the base class gets the same three arguments.
// The base call must stay qualified: DATUM_extract_parms::ask_kbe_attributes forwards to this
// function, so an unqualified call would recurse without end.
void DATUM_extract_ask_kbe_attributes(DATUM_extract_parms* p, int* count, unsigned int** ids, int** kinds) {
  KLINK_ask_attributes(TableOf(p), count, ids, kinds);
  if (p) p->Vorn::FEATURE_PARMS::ask_kbe_attributes(count, ids, kinds);
}

int DATUM_extract_ask_kbe_attribute_value(DATUM_extract_parms* p, unsigned int token, Vorn::OM::Object* value) {
  logical handled = false;
  int code = KLINK_ask_attribute_value(TableOf(p), p, token, value, &handled);
  // The base class is asked only when the table reported neither an error nor a match. A table
  // error is returned as it is, and a handled token returns 0 without reaching the base class.
  if (code == 0 && !handled && p) return p->Vorn::FEATURE_PARMS::ask_kbe_attribute_value(token, value);
  return code;
}

int DATUM_extract_set_kbe_attribute_value(DATUM_extract_parms* p, unsigned int token, Vorn::OM::Object* value) {
  logical handled = false;
  int code = KLINK_set_attribute_value(TableOf(p), p, token, value, &handled);
  // Same fallback as for reading: the base class sees the token only after the table has passed it
  // over without an error.
  if (code == 0 && !handled && p) return p->Vorn::FEATURE_PARMS::set_kbe_attribute_value(token, value);
  return code;
}

Vorn::OM::Object* DATUM_extract_create_klink(DATUM_extract_parms* p, Vorn::OM::Object* instance) {
  OM_object_t* record = p ? OM_ask_owner(p) : nullptr;
  if (!record) return nullptr;
  // An object delivered by the general service wins; the plane and axis factories are used only
  // when it returns null. Mind the argument order, which is record then instance here but instance
  // then record in the factories.
  if (Vorn::OM::Object* existing = KLINK_create_wb_feature(record, instance)) return existing;
  if (IsAxis(p)) return Vorn::KLINK_extract_daxisFactory::klink(instance, record);
  return Vorn::KLINK_extract_dplaneFactory::klink(instance, record);
}

Vorn::FEATURE_RECORD* KLINK_extract_dplane_create(int mode, Vorn::FEATURE_RECORD* record,
                                                  Vorn::KLINK_extract_dplane* link) {
  return CreateFromRule(mode, record, link, Vorn::DATUM_plane_extract_parmsClassId);
}

Vorn::FEATURE_RECORD* KLINK_extract_daxis_create(int mode, Vorn::FEATURE_RECORD* record,
                                                 Vorn::KLINK_extract_daxis* link) {
  return CreateFromRule(mode, record, link, Vorn::DATUM_axis_extract_parmsClassId);
}

}  // extern "C"
