// Measure smart objects: their definition classes, their place among the
// smart objects and the update, names, and the kind tests.

#include "shapes/measure_so.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/exp_measure.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "geom.h"
#include "measure_so_internal.h"
#include "shapes/measure_names.h"
#include "shapes/scalar.h"
#include "shapes/smart.h"
#include "smart_internal.h"

namespace Vorn {

// One id per definition class, zero until the registration object further down hands their
// addresses to OM. Code that runs before that sees zeros, so nothing may create or test a measure
// definition earlier. SCALAR_parms is the root of the family; distance and MEASURE_obj are middle
// classes with their own subclasses.
int SCALAR_parmsClassId = 0, SCALAR_distance_parmsClassId = 0, SCALAR_local_dist_parmsClassId = 0,
    SCALAR_projected_dist_parmsClassId = 0, SCALAR_max_dist_parmsClassId = 0, SCALAR_dist_comp_sets_parmsClassId = 0,
    SCALAR_angle_parmsClassId = 0, SCALAR_angle_3_pts_parmsClassId = 0, SCALAR_length_parmsClassId = 0,
    SCALAR_arc_radius_parmsClassId = 0, MEASURE_obj_parmsClassId = 0, SCALAR_area_property_parmsClassId = 0,
    SCALAR_mass_property_parmsClassId = 0;

// Gives a class its id and its factory. ThisClassId is a reference to the global id, so it shows
// the registered value without being set itself. Create constructs in memory the caller supplies
// and allocates nothing; null memory gives null.
#define VORN_MEASURE_CLASS_STATICS(Class)                            \
  int& Class::ThisClassId = Class##ClassId;                          \
  OM::Object* Class::Create(void* memory, int type, void* context) { \
    return memory ? new (memory) Class(type, context) : nullptr;     \
  }
VORN_MEASURE_CLASS_STATICS(SCALAR_parms)
VORN_MEASURE_CLASS_STATICS(SCALAR_distance_parms)
VORN_MEASURE_CLASS_STATICS(SCALAR_local_dist_parms)
VORN_MEASURE_CLASS_STATICS(SCALAR_projected_dist_parms)
VORN_MEASURE_CLASS_STATICS(SCALAR_max_dist_parms)
VORN_MEASURE_CLASS_STATICS(SCALAR_dist_comp_sets_parms)
VORN_MEASURE_CLASS_STATICS(SCALAR_angle_parms)
VORN_MEASURE_CLASS_STATICS(SCALAR_angle_3_pts_parms)
VORN_MEASURE_CLASS_STATICS(SCALAR_length_parms)
VORN_MEASURE_CLASS_STATICS(SCALAR_arc_radius_parms)
VORN_MEASURE_CLASS_STATICS(MEASURE_obj_parms)
VORN_MEASURE_CLASS_STATICS(SCALAR_area_property_parms)
VORN_MEASURE_CLASS_STATICS(SCALAR_mass_property_parms)
#undef VORN_MEASURE_CLASS_STATICS

OM::AttributeId SCALAR_parms::objectsAttId, SCALAR_parms::xformsAttId, SCALAR_parms::nameAttId;
// These attribute ids are filled through the tables below, which carry their addresses. A setter
// such as OM_set_tag_elem needs the id, so a member without a table row cannot be written that
// way.
OM::AttributeId SCALAR_local_dist_parms::point0AttId, SCALAR_local_dist_parms::point1AttId;
OM::AttributeId SCALAR_projected_dist_parms::dirAttId, SCALAR_projected_dist_parms::projection_typeAttId;
OM::AttributeId SCALAR_angle_parms::qualifiersAttId, SCALAR_angle_parms::angle_optionAttId;
OM::AttributeId SCALAR_angle_3_pts_parms::angle_optionAttId;
OM::AttributeId SCALAR_arc_radius_parms::arc_flagAttId;
OM::AttributeId MEASURE_obj_parms::m_valueTypeAttId, MEASURE_obj_parms::accuracyAttId;
OM::AttributeId SCALAR_mass_property_parms::accuracy_valuesAttId, SCALAR_mass_property_parms::units_codeAttId,
    SCALAR_mass_property_parms::accuracy_typeAttId;

// The length of the objects array is the measure's count; the transforms are read to match it.
int SCALAR_parms::ObjectCount() const { return OM_vask_array_length(this, objectsAttId); }
// Does no range check of its own: i must lie between 0 and ObjectCount() - 1.
tag_t SCALAR_parms::Object(int i) const { return OM_ask_tag_elem(this, objectsAttId, i); }
// The transform array may be shorter than the object array. An index beyond it gives 0, meaning no
// transform, so callers can run over the object count.
tag_t SCALAR_parms::Xform(int i) const {
  return i >= 0 && i < OM_vask_array_length(this, xformsAttId) ? OM_ask_tag_elem(this, xformsAttId, i) : 0;
}

}  // namespace Vorn

using namespace Vorn;
using namespace Vorn::Shapes;

namespace {

// Set on each attribute in these tables that holds tags. A new tag member needs it too, to be
// treated like the others.
constexpr unsigned kTwoWay = OM::AttFlagTwoWay;
// Goes together with OM::AttCountVariable as the count; members of fixed size carry neither.
constexpr unsigned kVar = OM::AttFlagVariable;

OM::ClassAttributeStruct Att(int* cls, OM::AttributeId* id, const char* name, uint32_t number, size_t at,
                             uint32_t flags, uint32_t type, uint32_t count) {
  return OM::MemberAttribute(cls, id, name, number, at, flags, type, count);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The tables must stand above g_measure_registration. They are filled at start-up in the order of
// definition, and its constructor reads them. An attribute number lies within the ten that begin
// at its class number: 7101 to 7103 here under class 7100, 7121 and 7122 under 7120.
const OM::ClassAttributeStruct kBaseAtts[] = {
    Att(&SCALAR_parmsClassId, &SCALAR_parms::objectsAttId, "objects", 7101, offsetof(SCALAR_parms, objects),
        kVar | kTwoWay, OM::AttTypeTag, OM::AttCountVariable),
    Att(&SCALAR_parmsClassId, &SCALAR_parms::xformsAttId, "xforms", 7102, offsetof(SCALAR_parms, xforms),
        kVar | kTwoWay, OM::AttTypeTag, OM::AttCountVariable),
    Att(&SCALAR_parmsClassId, &SCALAR_parms::nameAttId, "name", 7103, offsetof(SCALAR_parms, name), kVar,
        OM::AttTypeString, OM::AttCountVariable),
};
const OM::ClassAttributeStruct kLocalAtts[] = {
    Att(&SCALAR_local_dist_parmsClassId, &SCALAR_local_dist_parms::point0AttId, "point0", 7121,
        offsetof(SCALAR_local_dist_parms, point0), kTwoWay, OM::AttTypeTag, 0),
    Att(&SCALAR_local_dist_parmsClassId, &SCALAR_local_dist_parms::point1AttId, "point1", 7122,
        offsetof(SCALAR_local_dist_parms, point1), kTwoWay, OM::AttTypeTag, 0),
};
const OM::ClassAttributeStruct kProjectedAtts[] = {
    Att(&SCALAR_projected_dist_parmsClassId, &SCALAR_projected_dist_parms::dirAttId, "dir", 7131,
        offsetof(SCALAR_projected_dist_parms, dir), kTwoWay, OM::AttTypeTag, 0),
    Att(&SCALAR_projected_dist_parmsClassId, &SCALAR_projected_dist_parms::projection_typeAttId, "projection_type",
        7132, offsetof(SCALAR_projected_dist_parms, projection_type), 0, OM::AttTypeInt, 0),
};
// The count of 2 makes qualifiers a pair of ints; a single member has the count 0.
const OM::ClassAttributeStruct kAngleAtts[] = {
    Att(&SCALAR_angle_parmsClassId, &SCALAR_angle_parms::qualifiersAttId, "qualifiers", 7161,
        offsetof(SCALAR_angle_parms, qualifiers), 0, OM::AttTypeInt, 2),
    Att(&SCALAR_angle_parmsClassId, &SCALAR_angle_parms::angle_optionAttId, "angle_option", 7162,
        offsetof(SCALAR_angle_parms, angle_option), 0, OM::AttTypeInt, 0),
};
const OM::ClassAttributeStruct kAngle3Atts[] = {
    Att(&SCALAR_angle_3_pts_parmsClassId, &SCALAR_angle_3_pts_parms::angle_optionAttId, "angle_option", 7171,
        offsetof(SCALAR_angle_3_pts_parms, angle_option), 0, OM::AttTypeInt, 0),
};
const OM::ClassAttributeStruct kArcAtts[] = {
    Att(&SCALAR_arc_radius_parmsClassId, &SCALAR_arc_radius_parms::arc_flagAttId, "arc_flag", 7191,
        offsetof(SCALAR_arc_radius_parms, arc_flag), 0, OM::AttTypeLogical, 0),
};
const OM::ClassAttributeStruct kObjAtts[] = {
    Att(&MEASURE_obj_parmsClassId, &MEASURE_obj_parms::accuracyAttId, "accuracy", 7201,
        offsetof(MEASURE_obj_parms, accuracy), 0, OM::AttTypeDouble, 0),
    Att(&MEASURE_obj_parmsClassId, &MEASURE_obj_parms::m_valueTypeAttId, "m_valueType", 7202,
        offsetof(MEASURE_obj_parms, m_valueType), 0, OM::AttTypeInt, 0),
};
const OM::ClassAttributeStruct kMassAtts[] = {
    Att(&SCALAR_mass_property_parmsClassId, &SCALAR_mass_property_parms::accuracy_valuesAttId, "accuracy_values",
        7221, offsetof(SCALAR_mass_property_parms, accuracy_values), kVar, OM::AttTypeDouble, OM::AttCountVariable),
    Att(&SCALAR_mass_property_parmsClassId, &SCALAR_mass_property_parms::units_codeAttId, "units_code", 7222,
        offsetof(SCALAR_mass_property_parms, units_code), 0, OM::AttTypeInt, 0),
    Att(&SCALAR_mass_property_parmsClassId, &SCALAR_mass_property_parms::accuracy_typeAttId, "accuracy_type", 7223,
        offsetof(SCALAR_mass_property_parms, accuracy_type), 0, OM::AttTypeInt, 0),
};
#pragma GCC diagnostic pop

// Takes the row count from the array's type, so a row added to a table is counted without a second
// edit.
template <size_t N>
constexpr unsigned Count(const OM::ClassAttributeStruct (&)[N]) {
  return N;
}

// Measures anew and stores the result only if it changed. The order matters: a failed or
// non-finite measurement returns before the entity is edited, so the last good value stays, and
// the expressions are told to follow only after the new value is in place.
int EvaluateMeasure(tag_t so, OM_object_t* parms) {
  double value = 0.0, now = 0.0;
  const bool had = ScalarValue(so, &now);
  // The measurement starts from the stored value, or from zero when the scalar has none yet.
  value = now;
  auto* p = static_cast<SCALAR_parms*>(parms);
  if (int code = Error::KernelCode([&] { return MeasureValue(so, p, &value); })) return code;
  if (!std::isfinite(value)) return SHAPES_ERR_not_measured;
  // An exact comparison: an unchanged value causes neither an edit nor a further update of the
  // expressions. A scalar that had no value goes on even if the result is zero.
  if (had && now == value) return 0;
  if (int code = ES_edit_entity_data(so, &value, 1)) return code;
  return EXP_rq_follow_measure(so);
}

// Gathers everything a definition refers to: objects, transforms, and the extra tags of the two
// distance classes that have them. Zeros and duplicates are kept, so callers must skip the zeros.
// A local distance on objects a and b without transforms gives a, b, 0, 0, point0, point1. A
// subclass that gains a tag member needs a branch here, or the update and the parent queries will
// not see it.
void AddParents(const SCALAR_parms* p, std::vector<tag_t>* out) {
  for (tag_t t : ObjectsOf(p)) out->push_back(t);
  for (tag_t t : XformsOf(p)) out->push_back(t);
  if (ParmsOfClass(p, SCALAR_local_dist_parmsClassId)) {
    auto* l = static_cast<const SCALAR_local_dist_parms*>(p);
    out->push_back(l->point0);
    out->push_back(l->point1);
  }
  if (ParmsOfClass(p, SCALAR_projected_dist_parmsClassId))
    out->push_back(static_cast<const SCALAR_projected_dist_parms*>(p)->dir);
}

// Hands over the non-zero parents in an array from SM_alloc, as the vectors end with the call. A
// measure without parents gives a count of 0 and a null array, which is a success.
int MeasureParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  std::vector<tag_t> all;
  AddParents(static_cast<SCALAR_parms*>(parms), &all);
  std::vector<tag_t> live;
  for (tag_t t : all)
    if (t) live.push_back(t);
  *count = static_cast<int>(live.size());
  *parents = nullptr;
  if (live.empty()) return 0;
  *parents = static_cast<tag_t*>(SM_alloc(live.size() * sizeof(tag_t)));
  for (size_t i = 0; i < live.size(); ++i) (*parents)[i] = live[i];
  return 0;
}

int ReplaceMeasureParent(tag_t, OM_object_t* parms, tag_t old_parent, tag_t new_parent) {
  auto* p = static_cast<SCALAR_parms*>(parms);
  // Goes through all slots without stopping at the first match, since the same object can be
  // measured in more than one of them.
  for (int i = 0; i < p->ObjectCount(); ++i)
    if (p->Object(i) == old_parent) OM_set_tag_elem(p, SCALAR_parms::objectsAttId, i, new_parent);
  return 0;
}

// The measure of the part whose name it is.
tag_t FindMeasure(tag_t part, const char* name) { return MEASURE_get_so_of_name(part, name); }

// Ties the classes to the lifetime of one global: the constructor registers them with OM, then
// hooks the measures into the smart object update and the expression lookup, and the destructor
// undoes the lookup and the classes.
struct MeasureRegistration {
  // Must equal the number of rows in the table below. Too small does not compile; too large passes
  // zero-filled rows to BuildRegistrant.
  static constexpr int kClasses = 13;
  OM::ClassRegistrant* registrants[kClasses] = {};
  MeasureRegistration() {
    static const char* const names[] = {"SHAPES", "Vorn::SHAPES"};
    constexpr unsigned sub = OM::ClassFlagSubObject;
    // A row names its base class by string and stands after the row of that base: local and
    // projected distance follow distance, and the area and mass properties follow MEASURE_obj.
    // Keep that order when adding a class. Classes without members of their own have the count 0
    // and a null table.
    const OM::PlatformClass classes[kClasses] = {
        {"Vorn::SCALAR_parms", &SCALAR_parmsClassId, 7100, sub, Count(kBaseAtts), kBaseAtts, "Vorn::OM::SubObject",
         SCALAR_parms::Create, SCALAR_parms::Size},
        {"Vorn::SCALAR_distance_parms", &SCALAR_distance_parmsClassId, 7110, sub, 0, nullptr, "Vorn::SCALAR_parms",
         SCALAR_distance_parms::Create, SCALAR_distance_parms::Size},
        {"Vorn::SCALAR_local_dist_parms", &SCALAR_local_dist_parmsClassId, 7120, sub, Count(kLocalAtts), kLocalAtts,
         "Vorn::SCALAR_distance_parms", SCALAR_local_dist_parms::Create, SCALAR_local_dist_parms::Size},
        {"Vorn::SCALAR_projected_dist_parms", &SCALAR_projected_dist_parmsClassId, 7130, sub, Count(kProjectedAtts),
         kProjectedAtts, "Vorn::SCALAR_distance_parms", SCALAR_projected_dist_parms::Create,
         SCALAR_projected_dist_parms::Size},
        {"Vorn::SCALAR_max_dist_parms", &SCALAR_max_dist_parmsClassId, 7140, sub, 0, nullptr, "Vorn::SCALAR_parms",
         SCALAR_max_dist_parms::Create, SCALAR_max_dist_parms::Size},
        {"Vorn::SCALAR_dist_comp_sets_parms", &SCALAR_dist_comp_sets_parmsClassId, 7150, sub, 0, nullptr,
         "Vorn::SCALAR_parms", SCALAR_dist_comp_sets_parms::Create, SCALAR_dist_comp_sets_parms::Size},
        {"Vorn::SCALAR_angle_parms", &SCALAR_angle_parmsClassId, 7160, sub, Count(kAngleAtts), kAngleAtts,
         "Vorn::SCALAR_parms", SCALAR_angle_parms::Create, SCALAR_angle_parms::Size},
        {"Vorn::SCALAR_angle_3_pts_parms", &SCALAR_angle_3_pts_parmsClassId, 7170, sub, Count(kAngle3Atts),
         kAngle3Atts, "Vorn::SCALAR_parms", SCALAR_angle_3_pts_parms::Create, SCALAR_angle_3_pts_parms::Size},
        {"Vorn::SCALAR_length_parms", &SCALAR_length_parmsClassId, 7180, sub, 0, nullptr, "Vorn::SCALAR_parms",
         SCALAR_length_parms::Create, SCALAR_length_parms::Size},
        {"Vorn::SCALAR_arc_radius_parms", &SCALAR_arc_radius_parmsClassId, 7190, sub, Count(kArcAtts), kArcAtts,
         "Vorn::SCALAR_parms", SCALAR_arc_radius_parms::Create, SCALAR_arc_radius_parms::Size},
        {"Vorn::MEASURE_obj_parms", &MEASURE_obj_parmsClassId, 7200, sub, Count(kObjAtts), kObjAtts,
         "Vorn::SCALAR_parms", MEASURE_obj_parms::Create, MEASURE_obj_parms::Size},
        {"Vorn::SCALAR_area_property_parms", &SCALAR_area_property_parmsClassId, 7210, sub, 0, nullptr,
         "Vorn::MEASURE_obj_parms", SCALAR_area_property_parms::Create, SCALAR_area_property_parms::Size},
        {"Vorn::SCALAR_mass_property_parms", &SCALAR_mass_property_parmsClassId, 7220, sub, Count(kMassAtts),
         kMassAtts, "Vorn::MEASURE_obj_parms", SCALAR_mass_property_parms::Create, SCALAR_mass_property_parms::Size},
    };
    for (int i = 0; i < kClasses; ++i) registrants[i] = OM::BuildRegistrant(classes[i], names, 1);
    const SO_class_methods_t methods = {EvaluateMeasure, MeasureParents, nullptr, nullptr};
    // Has to come after the loop, because the id is passed by value and is still zero before the
    // classes are built. Only the root class is given methods here; they take every definition as
    // SCALAR_parms and look for the subclass themselves.
    SO_register_parms_class(SCALAR_parmsClassId, &methods);
    SO_register_replace_parent(SCALAR_parmsClassId, ReplaceMeasureParent);
    EXP_rq_register_measure_finder(FindMeasure);
  }
  ~MeasureRegistration() {
    // The finder goes first, so no lookup by name can reach measures whose classes are being taken
    // down.
    EXP_rq_register_measure_finder(nullptr);
    // In reverse order, so a derived class goes before its base.
    for (int i = kClasses - 1; i >= 0; --i)
      if (registrants[i]) OM::ClassRegistrant::Destroy(registrants[i]);
  }
} g_measure_registration;

// False for a tag that is no scalar and for a scalar without a definition of the class, as
// MeasureParmsOf answers null to both.
logical IsOf(tag_t so, int cls) { return MeasureParmsOf(so, cls) != nullptr; }

}  // namespace

namespace Vorn {
namespace Shapes {

// A null definition gives an empty list. Zero slots are kept, so positions match those of the
// definition.
std::vector<tag_t> ObjectsOf(const SCALAR_parms* p) {
  std::vector<tag_t> out;
  for (int i = 0; p && i < p->ObjectCount(); ++i) out.push_back(p->Object(i));
  return out;
}

// Loops over the object count, not the length of the transform array, so the list runs parallel to
// ObjectsOf: with three objects and one stored transform x it is x, 0, 0.
std::vector<tag_t> XformsOf(const SCALAR_parms* p) {
  std::vector<tag_t> out;
  for (int i = 0; p && i < p->ObjectCount(); ++i) out.push_back(p->Xform(i));
  return out;
}

// Sets both arrays to the same length before writing any element, which keeps objects and
// transforms paired by index. A negative count is taken as 0, and a null array stores zeros: two
// objects with null xforms leave the transforms 0, 0.
void SetObjects(SCALAR_parms* p, int count, const tag_t* objects, const tag_t* xforms) {
  if (count < 0) count = 0;
  OM_vset_array_length(p, SCALAR_parms::objectsAttId, count, 0);
  OM_vset_array_length(p, SCALAR_parms::xformsAttId, count, 0);
  for (int i = 0; i < count; ++i) {
    OM_set_tag_elem(p, SCALAR_parms::objectsAttId, i, objects ? objects[i] : 0);
    OM_set_tag_elem(p, SCALAR_parms::xformsAttId, i, xforms ? xforms[i] : 0);
  }
}

SCALAR_parms* NewMeasureParms(int classId) { return static_cast<SCALAR_parms*>(OM_create_object(classId)); }

// The entity is checked to be a scalar before its definition is read. Null covers both a tag of
// another kind and a scalar defined in some other way, so the public functions use it as their one
// test.
SCALAR_parms* MeasureParmsOf(tag_t so, int classId) {
  if (!Find<SCALAR>(so)) return nullptr;
  OM_object_t* parms = SO_ask_parms(so);
  return ParmsOfClass(parms, classId) ? static_cast<SCALAR_parms*>(parms) : nullptr;
}

// Part 0 means the work part. The scalar starts at value zero, and its dimensionality is set
// before AttachAndEvaluate, where the definition is attached and measured. The definition is
// handed over even when no entity could be made, so the caller must not go on using it as its own.
tag_t NewMeasure(tag_t part, SCALAR_parms* parms, int update_option, int dimensionality) {
  const tag_t owner = part ? part : CONTEXT_ask_work_part();
  const double zero = 0.0;
  const tag_t t = owner ? NewSmartEntity(SCALARClassId, owner, SHAPES_type_scalar, &zero, 1) : 0;
  if (t) OM_set_int(TAG_ask_pointer_of_tag(t), SCALAR::dimensionalityAttId, dimensionality);
  return AttachAndEvaluate(t, parms, update_option);
}

// Takes over the new definition in every case: it is deleted when the scalar has no definition of
// the class, and otherwise passed to ReplaceDefinition. Callers must not touch it afterwards.
int RedefineMeasure(tag_t so, int classId, SCALAR_parms* parms, int update_option) {
  const SCALAR_parms* old = MeasureParmsOf(so, classId);
  if (!old) {
    OM_delete_object(parms);
    return SHAPES_ERR_wrong_definition;
  }
  // The name lives in the definition being replaced, so it is carried over first; otherwise a
  // search by name would no longer find the measure. An unnamed measure leaves the new definition
  // as it came.
  if (const char* name = OM_ask_string(old, SCALAR_parms::nameAttId)) OM_set_string(parms, SCALAR_parms::nameAttId, name);
  return ReplaceDefinition(so, parms, update_option);
}

}  // namespace Shapes
}  // namespace Vorn

extern "C" {

logical SCALAR_is_measure_so(tag_t so) { return IsOf(so, SCALAR_parmsClassId); }
logical SCALAR_is_distance_so(tag_t so) { return IsOf(so, SCALAR_distance_parmsClassId); }
logical SCALAR_is_local_dist_so(tag_t so) { return IsOf(so, SCALAR_local_dist_parmsClassId); }
logical SCALAR_is_projected_dist_so(tag_t so) { return IsOf(so, SCALAR_projected_dist_parmsClassId); }
logical SCALAR_is_max_dist_so(tag_t so) { return IsOf(so, SCALAR_max_dist_parmsClassId); }
logical SCALAR_is_dist_comp_sets_so(tag_t so) { return IsOf(so, SCALAR_dist_comp_sets_parmsClassId); }
logical SCALAR_is_angle_so(tag_t so) { return IsOf(so, SCALAR_angle_parmsClassId); }
logical SCALAR_is_angle_3_pts_so(tag_t so) { return IsOf(so, SCALAR_angle_3_pts_parmsClassId); }
logical SCALAR_is_length_so(tag_t so) { return IsOf(so, SCALAR_length_parmsClassId); }
logical SCALAR_is_arc_radius_so(tag_t so) { return IsOf(so, SCALAR_arc_radius_parmsClassId); }
logical SCALAR_is_area_property_so(tag_t so) { return IsOf(so, SCALAR_area_property_parmsClassId); }
logical SCALAR_is_mass_property_so(tag_t so) { return IsOf(so, SCALAR_mass_property_parmsClassId); }

// Adds to the caller's set without clearing it. A null set turns the call into a mere test for a
// measure.
int SCALAR__ask_parents_of_measure_so(tag_t so, OM::Set* set) {
  const SCALAR_parms* p = MeasureParmsOf(so, SCALAR_parmsClassId);
  if (!p) return SHAPES_ERR_wrong_definition;
  std::vector<tag_t> all;
  AddParents(p, &all);
  for (tag_t t : all)
    if (t && set) OM_insert_into_tag_set(set, t);
  return 0;
}

// Feature records among the parents are always added. With include_references, face references
// also give their record and edge references a pair of records; without it, references are passed
// over. Parents of other kinds are ignored, and only a tag that is no measure is an error.
int SO_ask_parent_frecs(tag_t so, logical include_references, OM::Set* records) {
  const SCALAR_parms* p = MeasureParmsOf(so, SCALAR_parmsClassId);
  if (!p) return SHAPES_ERR_wrong_definition;
  std::vector<tag_t> all;
  AddParents(p, &all);
  for (tag_t t : all) {
    if (!t) continue;
    if (auto* record = Find<FEATURE_RECORD>(t)) {
      OM_insert_into_set(records, record);
    } else if (!include_references) {
      continue;
    } else if (auto* fref = Find<FACE_REFERENCE>(t)) {
      OM_insert_into_set(records, FREF_ask_frec_of_fref(fref));
    } else if (auto* eref = Find<EDGE_REFERENCE>(t)) {
      FEATURE_RECORD *a = nullptr, *b = nullptr;
      EREF_ask_frecs_of_eref(eref, &a, &b);
      OM_insert_into_set(records, a);
      OM_insert_into_set(records, b);
    }
  }
  return 0;
}

// Logs the records behind the measure for update, including those reached through references. For
// a tag that is no measure the set stays empty and nothing is logged; the set and the flat array
// are still released before the error code is returned.
int SO__update_parent_frecs(tag_t so) {
  OM::Set* records = OM_create_tag_set();
  const int code = SO_ask_parent_frecs(so, true, records);
  int n = 0;
  tag_t* tags = nullptr;
  OM_flatten_tag_set(records, &n, &tags);
  for (int i = 0; i < n; ++i) UPDATE_log_entity_to_update(tags[i]);
  SM_free(tags);
  OM_delete_object(records);
  return code;
}

// Returns a fresh copy made by SM_string_copy, so later changes to the definition do not reach it.
// Null stands for an unnamed measure as well as for a tag that is no measure.
char* SCALAR_ask_measure_name(tag_t so) {
  const SCALAR_parms* p = MeasureParmsOf(so, SCALAR_parmsClassId);
  const char* name = p ? OM_ask_string(p, SCALAR_parms::nameAttId) : nullptr;
  return name && *name ? SM_string_copy(name) : nullptr;
}

char* SCALAR_ask_formula_text(tag_t so) { return SCALAR_ask_measure_name(so); }

// The two arrays are parallel and both have count entries, with 0 where an object has no
// transform. Either array pointer may be null if it is not wanted, but count is written at once
// and must be given. An empty measure succeeds with null arrays.
int MEASURE_ask_so_objects(tag_t so, int* count, tag_t** objects, tag_t** xforms) {
  *count = 0;
  if (objects) *objects = nullptr;
  if (xforms) *xforms = nullptr;
  const SCALAR_parms* p = MeasureParmsOf(so, SCALAR_parmsClassId);
  if (!p) return SHAPES_ERR_wrong_definition;
  const std::vector<tag_t> o = ObjectsOf(p), x = XformsOf(p);
  *count = static_cast<int>(o.size());
  if (o.empty()) return 0;
  if (objects) {
    *objects = static_cast<tag_t*>(SM_alloc(o.size() * sizeof(tag_t)));
    std::copy(o.begin(), o.end(), *objects);
  }
  if (xforms) {
    *xforms = static_cast<tag_t*>(SM_alloc(x.size() * sizeof(tag_t)));
    std::copy(x.begin(), x.end(), *xforms);
  }
  return 0;
}

// A local distance gives its two points and a three-point angle its objects. Any other measure
// succeeds with a count of 0; only a tag that is no measure is an error.
int MEASURE_ask_so_point_parents(tag_t so, int* count, tag_t** points) {
  *count = 0;
  *points = nullptr;
  std::vector<tag_t> out;
  if (auto* l = static_cast<SCALAR_local_dist_parms*>(MeasureParmsOf(so, SCALAR_local_dist_parmsClassId))) {
    out = {l->point0, l->point1};
  } else if (const SCALAR_parms* p = MeasureParmsOf(so, SCALAR_angle_3_pts_parmsClassId)) {
    out = ObjectsOf(p);
  } else if (!MeasureParmsOf(so, SCALAR_parmsClassId)) {
    return SHAPES_ERR_wrong_definition;
  }
  std::vector<tag_t> live;
  // Unset points are dropped, so the count can be below two or three and a position in the result
  // does not tell which point it was.
  for (tag_t t : out)
    if (t) live.push_back(t);
  if (live.empty()) return 0;
  *points = static_cast<tag_t*>(SM_alloc(live.size() * sizeof(tag_t)));
  std::copy(live.begin(), live.end(), *points);
  *count = static_cast<int>(live.size());
  return 0;
}

tag_t MEASURE_ask_occurrence(tag_t object) { return object; }

int MEASURE_ask_asmo_transform(tag_t, double matrix[16]) {
  // Writes the identity: the indices 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix.
  for (int i = 0; i < 16; ++i) matrix[i] = i % 5 == 0 ? 1.0 : 0.0;
  return 0;
}

}  // extern "C"
