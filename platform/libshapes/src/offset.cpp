// Offsets: a vector fixed, along a direction by a distance scalar, or of
// three scalars.

#include "shapes/offset.h"

#include <cmath>
#include <cstddef>

#include "document/es_curves.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "geom.h"
#include "motion.h"
#include "shapes/dirr.h"
#include "shapes/entity.h"
#include "shapes/scalar.h"
#include "smart_internal.h"

namespace Vorn {

// The ids start at 0 and are handed by address to the class table in OffsetRegistration. Each
// ThisClassId below is a reference to one of these ints, so code reading through either name sees
// the same number once the classes are built.
int OFFSETClassId = 0, OFFSET_dir_dist_parmsClassId = 0, OFFSET_three_scalars_parmsClassId = 0;
int& OFFSET::ThisClassId = OFFSETClassId;
int& OFFSET_dir_dist_parms::ThisClassId = OFFSET_dir_dist_parmsClassId;
int& OFFSET_three_scalars_parms::ThisClassId = OFFSET_three_scalars_parmsClassId;
// The attribute tables below take these by address, and the create functions pass them to
// OM_set_tag to name the field to write.
OM::AttributeId OFFSET_dir_dist_parms::directionAttId, OFFSET_dir_dist_parms::distanceAttId,
    OFFSET_three_scalars_parms::xAttId, OFFSET_three_scalars_parms::yAttId, OFFSET_three_scalars_parms::zAttId;
// Builds in storage the caller supplies and owns. The null test matters because placement new must
// not be given a null pointer.
OM::Object* OFFSET::Create(void* memory, int type, void* context) {
  return memory ? new (memory) OFFSET(type, context) : nullptr;
}
OM::Object* OFFSET_dir_dist_parms::Create(void* memory, int type, void* context) {
  return memory ? new (memory) OFFSET_dir_dist_parms(type, context) : nullptr;
}
OM::Object* OFFSET_three_scalars_parms::Create(void* memory, int type, void* context) {
  return memory ? new (memory) OFFSET_three_scalars_parms(type, context) : nullptr;
}

}  // namespace Vorn

using Vorn::OFFSET;
using Vorn::OFFSET_dir_dist_parms;
using Vorn::OFFSET_three_scalars_parms;
using namespace Vorn::Shapes;

namespace {

// The tests run in this order because v holds nothing until DIRR_ask_direction has returned 0. The
// result is false for a tag that is no direction, one that cannot be read, or one that cannot be
// made a unit vector. The parameter unit hides the function of that name, hence the full
// qualification.
bool OffsetDirection(tag_t direction, double* unit) {
  double v[3];
  return DIRR_is_dirr(direction) && DIRR_ask_direction(direction, v) == 0 && Vorn::Math::unit(v, kZeroLength, unit);
}

// The vector the definition gives now.
int OffsetVector(OM_object_t* parms, double* v) {
  // Every class other than the direction and distance one is taken as three scalars. A further
  // definition class would need its own branch here and in OffsetEntityParents, or the cast would
  // read the wrong fields.
  const int cls = OM_ask_object_class(parms);
  if (OM_is_subclass(cls, Vorn::OFFSET_dir_dist_parmsClassId)) {
    const auto* p = static_cast<const OFFSET_dir_dist_parms*>(parms);
    double u[3], d = 0.0;
    if (!OffsetDirection(p->direction, u)) return SHAPES_ERR_degenerate;
    if (!ScalarValue(p->distance, &d)) return SHAPES_ERR_not_scalar;
    // The distance carries a sign: direction (0, 0, 1) with distance -5 gives (0, 0, -5).
    for (int i = 0; i < 3; ++i) v[i] = d * u[i];
    return 0;
  }
  const auto* p = static_cast<const OFFSET_three_scalars_parms*>(parms);
  const tag_t s[3] = {p->x, p->y, p->z};
  // On failure v may be partly filled, so callers must use it only when the code is 0.
  for (int i = 0; i < 3; ++i)
    if (!ScalarValue(s[i], v + i)) return SHAPES_ERR_not_scalar;
  return 0;
}

// The entity is written only after the whole vector is known, so a definition that fails keeps the
// entity's former data and passes the code on.
int EvaluateOffsetEntity(tag_t so, OM_object_t* parms) {
  double v[3];
  if (int code = OffsetVector(parms, v)) return code;
  return ES_edit_entity_data(so, v, 3);
}

// Lists the same tags that OffsetVector reads. The two must stay in step, since a tag read there
// but absent here would not be known as a parent of the offset.
int OffsetEntityParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  if (OM_is_subclass(OM_ask_object_class(parms), Vorn::OFFSET_dir_dist_parmsClassId)) {
    const auto* p = static_cast<const OFFSET_dir_dist_parms*>(parms);
    return ListParents({p->direction, p->distance}, count, parents);
  }
  const auto* p = static_cast<const OFFSET_three_scalars_parms*>(parms);
  return ListParents({p->x, p->y, p->z}, count, parents);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr unsigned kOffsetRef = Vorn::OM::AttFlagTwoWay;
// Each row ties an attribute id and a name to the byte offset of the field. The number of rows
// must agree with the count given in the class table, 2 here and 3 for the three scalars.
const Vorn::OM::ClassAttributeStruct kDirDistAtts[] = {
    Vorn::OM::MemberAttribute(&Vorn::OFFSET_dir_dist_parmsClassId, &OFFSET_dir_dist_parms::directionAttId,
                              "direction", 1211, offsetof(OFFSET_dir_dist_parms, direction), kOffsetRef,
                              Vorn::OM::AttTypeTag, 0),
    Vorn::OM::MemberAttribute(&Vorn::OFFSET_dir_dist_parmsClassId, &OFFSET_dir_dist_parms::distanceAttId,
                              "distance", 1212, offsetof(OFFSET_dir_dist_parms, distance), kOffsetRef,
                              Vorn::OM::AttTypeTag, 0),
};
const Vorn::OM::ClassAttributeStruct kThreeScalarOffsetAtts[] = {
    Vorn::OM::MemberAttribute(&Vorn::OFFSET_three_scalars_parmsClassId, &OFFSET_three_scalars_parms::xAttId, "x",
                              1221, offsetof(OFFSET_three_scalars_parms, x), kOffsetRef, Vorn::OM::AttTypeTag, 0),
    Vorn::OM::MemberAttribute(&Vorn::OFFSET_three_scalars_parmsClassId, &OFFSET_three_scalars_parms::yAttId, "y",
                              1222, offsetof(OFFSET_three_scalars_parms, y), kOffsetRef, Vorn::OM::AttTypeTag, 0),
    Vorn::OM::MemberAttribute(&Vorn::OFFSET_three_scalars_parmsClassId, &OFFSET_three_scalars_parms::zAttId, "z",
                              1223, offsetof(OFFSET_three_scalars_parms, z), kOffsetRef, Vorn::OM::AttTypeTag, 0),
};
#pragma GCC diagnostic pop

// The one global object of this type registers the classes when the library's statics are
// constructed and takes them down when they are destroyed.
struct OffsetRegistration {
  // Starts as all null so that the destructor can skip an entry that was not built.
  Vorn::OM::ClassRegistrant* registrants[3] = {};
  OffsetRegistration() {
    static const char* const names[] = {"SHAPES", "Vorn::SHAPES"};
    constexpr unsigned Sub = Vorn::OM::ClassFlagSubObject;
    const Vorn::OM::PlatformClass classes[3] = {
        {"Vorn::OFFSET", &Vorn::OFFSETClassId, 1200, 0, 0, nullptr, "Vorn::RM_displayable_entity", OFFSET::Create,
         OFFSET::Size},
        {"Vorn::OFFSET_dir_dist_parms", &Vorn::OFFSET_dir_dist_parmsClassId, 1210, Sub, 2, kDirDistAtts,
         "Vorn::OM::SubObject", OFFSET_dir_dist_parms::Create, OFFSET_dir_dist_parms::Size},
        {"Vorn::OFFSET_three_scalars_parms", &Vorn::OFFSET_three_scalars_parmsClassId, 1220, Sub, 3,
         kThreeScalarOffsetAtts, "Vorn::OM::SubObject", OFFSET_three_scalars_parms::Create,
         OFFSET_three_scalars_parms::Size},
    };
    // The classes are built before the calls below, which take the class ids by value and would
    // otherwise pass the initial 0.
    for (int i = 0; i < 3; ++i) registrants[i] = Vorn::OM::BuildRegistrant(classes[i], names, 1);
    // Both definition classes share one pair of functions, which tell them apart by class at run
    // time.
    const SO_class_methods_t methods = {EvaluateOffsetEntity, OffsetEntityParents, nullptr, nullptr};
    SO_register_parms_class(Vorn::OFFSET_dir_dist_parmsClassId, &methods);
    SO_register_parms_class(Vorn::OFFSET_three_scalars_parmsClassId, &methods);
    RegisterSmartUpdate(Vorn::OFFSETClassId);
  }
  // Undoes the constructor backwards: the update entry goes while its class still exists, then the
  // classes from last to first.
  ~OffsetRegistration() {
    UPDATE_unregister_class(Vorn::OFFSETClassId);
    for (int i = 2; i >= 0; --i)
      if (registrants[i]) Vorn::OM::ClassRegistrant::Destroy(registrants[i]);
  }
} g_offset_registration;

// The entity begins as a zero vector of three values, the same count EvaluateOffsetEntity writes.
// The real vector comes from evaluating the definition once it is attached.
tag_t NewOffset(tag_t owner, int update_option, OM_object_t* parms) {
  const double zero[3] = {0, 0, 0};
  return AttachAndEvaluate(NewSmartEntity(Vorn::OFFSETClassId, owner, SHAPES_type_offset, zero, 3), parms,
                           update_option);
}

}  // namespace

namespace Vorn {
namespace Shapes {

// Gives a scalar a value: a plain one takes it, one following an expression
// gets it written into the expression and is evaluated again.
int WriteScalarValue(tag_t scalar, double value) {
  // Refused before anything is touched, so neither the scalar nor its expression can receive an
  // infinity or NaN from here.
  if (!std::isfinite(value)) return SHAPES_ERR_not_finite;
  const tag_t exp = SCALAR_ask_exp(scalar);
  if (!exp) return SCALAR_set_double(scalar, value);
  double now = 0.0;
  // An expression that already gives exactly this value is left alone. A formula that works out to
  // 5 therefore survives a request for 5, where the edit below would replace its text with a plain
  // number.
  if (ScalarValue(scalar, &now) && now == value) return 0;
  // The part is taken from the expression, not from the scalar.
  if (int code = EXP_edit_exp_tag(PART_ask_part_of_object(exp), exp, EXP_format_value(value))) return code;
  return SO_evaluate(scalar);
}

}  // namespace Shapes
}  // namespace Vorn

extern "C" {

// Both inputs are tested before the definition object is made, so a refusal returns 0 with nothing
// to clean up. The direction must give a unit vector now, while the distance need only be a
// scalar, whatever its value.
tag_t OFFSET_create_dir_dist(tag_t owner, int update_option, tag_t direction, tag_t distance) {
  double u[3];
  if (!OffsetDirection(direction, u) || !SCALAR_is_scalar(distance)) return 0;
  auto* p = static_cast<OFFSET_dir_dist_parms*>(OM_create_object(Vorn::OFFSET_dir_dist_parmsClassId));
  OM_set_tag(p, OFFSET_dir_dist_parms::directionAttId, direction);
  OM_set_tag(p, OFFSET_dir_dist_parms::distanceAttId, distance);
  return NewOffset(owner, update_option, p);
}

// The three tags are x, y and z in that order, and all are tested before the definition object is
// created.
tag_t OFFSET_create_three_scalars(tag_t owner, int update_option, const tag_t scalars[3]) {
  if (!scalars) return 0;
  for (int i = 0; i < 3; ++i)
    if (!SCALAR_is_scalar(scalars[i])) return 0;
  auto* p = static_cast<OFFSET_three_scalars_parms*>(OM_create_object(Vorn::OFFSET_three_scalars_parmsClassId));
  OM_set_tag(p, OFFSET_three_scalars_parms::xAttId, scalars[0]);
  OM_set_tag(p, OFFSET_three_scalars_parms::yAttId, scalars[1]);
  OM_set_tag(p, OFFSET_three_scalars_parms::zAttId, scalars[2]);
  return NewOffset(owner, update_option, p);
}

logical OFFSET_is_offset(tag_t tag) { return Find<OFFSET>(tag) != nullptr; }

// Returns the stored vector without evaluating the definition again. With n starting at 0, an ask
// that supplies no data ends as SHAPES_ERR_not_offset, and the buffer is released on both
// outcomes.
int OFFSET_ask_offset(tag_t offset, double vector[3]) {
  if (!Find<OFFSET>(offset)) return SHAPES_ERR_not_offset;
  if (!vector) return SHAPES_ERR_null_argument;
  int n = 0;
  double* d = nullptr;
  ES_ask_entity_data(offset, &n, &d);
  const int code = n >= 3 ? 0 : SHAPES_ERR_not_offset;
  if (code == 0) Copy(d, vector);
  SM_free(d);
  return code;
}

// Pushes the vector back into whatever defines the offset, so that a later evaluation gives it
// again: the three scalars, or the distance and if needed the direction. An offset with neither
// definition has its data written directly.
int OFFSET_edit_offset(tag_t offset, const double vector[3]) {
  if (!Find<OFFSET>(offset)) return SHAPES_ERR_not_offset;
  if (!vector) return SHAPES_ERR_null_argument;
  if (!Finite(vector, 3)) return SHAPES_ERR_not_finite;
  if (auto* p = DefinitionOf<OFFSET_three_scalars_parms>(offset)) {
    const tag_t s[3] = {p->x, p->y, p->z};
    for (int i = 0; i < 3; ++i)
      if (int code = WriteScalarValue(s[i], vector[i])) return code;
    return SO_evaluate(offset);
  }
  if (auto* p = DefinitionOf<OFFSET_dir_dist_parms>(offset)) {
    double u[3];
    if (!OffsetDirection(p->direction, u)) return SHAPES_ERR_degenerate;
    // The signed length of the vector along the present direction. With direction (1, 0, 0),
    // vector (-3, 0, 0) gives -3 and nothing across, so the direction stays and the distance
    // becomes -3.
    const double along = dot(vector, u);
    double off[3];
    for (int i = 0; i < 3; ++i) off[i] = vector[i] - along * u[i];
    const double len = std::sqrt(dot(vector, vector));
    double distance = along;
    // The part across the direction is compared with a tolerance that grows with the vector: at
    // length 100 it is 100 times kUnitTolerance, and below length 1 it stays at kUnitTolerance.
    // Vector (0, 4, 0) against direction (1, 0, 0) leaves 4 across, so the direction has to turn.
    if (std::sqrt(dot(off, off)) > kUnitTolerance * (len > 1.0 ? len : 1.0)) {
      if (SO_is_so(p->direction)) {
        // A smart direction cannot turn: the offset keeps the vector, fixed.
        SO_delete_parms(offset);
        // The definition p points to has been deleted, so this branch returns without using p
        // again.
        return ES_edit_entity_data(offset, vector, 3);
      }
      double w[3];
      unit(vector, kZeroLength, w);
      if (int code = DIRR_set_direction(p->direction, w)) return code;
      // The direction now points along the vector itself, so the distance is its full length and
      // no longer the projection on the old direction.
      distance = len;
    }
    if (int code = WriteScalarValue(p->distance, distance)) return code;
    return SO_evaluate(offset);
  }
  // With no definition to keep in step, the three numbers are the whole offset.
  return ES_edit_entity_data(offset, vector, 3);
}

}  // extern "C"
