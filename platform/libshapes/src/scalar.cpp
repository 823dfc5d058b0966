// Scalars: plain values, and smart ones following an expression.

#include "shapes/scalar.h"

#include <cmath>
#include <cstddef>

#include "document/es_curves.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "geom.h"
#include "shapes/entity.h"
#include "motion.h"
#include "smart_internal.h"

namespace Vorn {

// Both ids are 0 until registration, which gets their addresses through the attribute and class
// tables further down.
int SCALARClassId = 0, SCALAR_exp_parmsClassId = 0;
// A reference to the namespace variable, not a copy, so an id written through either name is seen
// through both.
int& SCALAR::ThisClassId = SCALARClassId;
int& SCALAR_exp_parms::ThisClassId = SCALAR_exp_parmsClassId;
OM::AttributeId SCALAR::dimensionalityAttId, SCALAR_exp_parms::expAttId;
// Constructs in storage supplied by the caller and allocates nothing itself; null storage gives a
// null result instead of a constructor call.
OM::Object* SCALAR::Create(void* memory, int type, void* context) {
  return memory ? new (memory) SCALAR(type, context) : nullptr;
}
OM::Object* SCALAR_exp_parms::Create(void* memory, int type, void* context) {
  return memory ? new (memory) SCALAR_exp_parms(type, context) : nullptr;
}

}  // namespace Vorn

using Vorn::SCALAR;
using Vorn::SCALAR_exp_parms;
using namespace Vorn::Shapes;

namespace {

// Both create functions and SCALAR_set_dimensionality test the option here, so a new kind of
// scalar has to be added in this place first.
bool ScalarOptionValid(int option) {
  return option == SCALAR_option_plain || option == SCALAR_option_length || option == SCALAR_option_angle;
}

// Copies the expression's value into the scalar. A missing or non-numeric expression gives an
// error code and leaves the stored value as it was.
int EvaluateScalarExp(tag_t so, OM_object_t* parms) {
  EXP_expression_t* e = NumericExpression(static_cast<const SCALAR_exp_parms*>(parms)->exp);
  if (!e) return SHAPES_ERR_bad_expression;
  const double value = EXP_ask_value_of_exp(e);
  // NaN and infinity stop here, so they are not stored and the equality test below compares a
  // finite number.
  if (!std::isfinite(value)) return SHAPES_ERR_bad_expression;
  double now = 0.0;
  // An equal value returns without an edit. The comparison is exact, so even a tiny difference is
  // written; if the current value can't be read, the new one is written as well.
  if (ScalarValue(so, &now) && now == value) return 0;
  return ES_edit_entity_data(so, &value, 1);
}

int ScalarExpParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  return ListParents({static_cast<const SCALAR_exp_parms*>(parms)->exp}, count, parents);
}

// A parent that is not the stored expression is ignored and still gives 0. The scalar is not
// evaluated again here, so its value stays as it was until the next evaluation.
int ReplaceScalarExpParent(tag_t, OM_object_t* parms, tag_t old_parent, tag_t new_parent) {
  if (static_cast<const SCALAR_exp_parms*>(parms)->exp == old_parent)
    OM_set_tag(parms, SCALAR_exp_parms::expAttId, new_parent);
  return 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const Vorn::OM::ClassAttributeStruct kScalarAtts[] = {
    Vorn::OM::MemberAttribute(&Vorn::SCALARClassId, &SCALAR::dimensionalityAttId, "dimensionality", 1101,
                              offsetof(SCALAR, dimensionality), 0, Vorn::OM::AttTypeInt, 0),
};
// The expression reference carries the two-way flag, unlike the dimensionality above, which is a
// plain integer.
const Vorn::OM::ClassAttributeStruct kScalarExpAtts[] = {
    Vorn::OM::MemberAttribute(&Vorn::SCALAR_exp_parmsClassId, &SCALAR_exp_parms::expAttId, "exp", 1111,
                              offsetof(SCALAR_exp_parms, exp), Vorn::OM::AttFlagTwoWay, Vorn::OM::AttTypeTag, 0),
};
#pragma GCC diagnostic pop

// Neither class derives from the other, so their order is free; what counts is that both are built
// before their ids are passed by value to the calls below the loop.
struct ScalarRegistration {
  Vorn::OM::ClassRegistrant* registrants[2] = {};
  ScalarRegistration() {
    static const char* const names[] = {"SHAPES", "Vorn::SHAPES"};
    const Vorn::OM::PlatformClass classes[2] = {
        {"Vorn::SCALAR", &Vorn::SCALARClassId, 1100, 0, 1, kScalarAtts, "Vorn::RM_displayable_entity",
         SCALAR::Create, SCALAR::Size},
        {"Vorn::SCALAR_exp_parms", &Vorn::SCALAR_exp_parmsClassId, 1110, Vorn::OM::ClassFlagSubObject, 1,
         kScalarExpAtts, "Vorn::OM::SubObject", SCALAR_exp_parms::Create, SCALAR_exp_parms::Size},
    };
    for (int i = 0; i < 2; ++i) registrants[i] = Vorn::OM::BuildRegistrant(classes[i], names, 1);
    const SO_class_methods_t methods = {EvaluateScalarExp, ScalarExpParents, nullptr, nullptr};
    SO_register_parms_class(Vorn::SCALAR_exp_parmsClassId, &methods);
    SO_register_replace_parent(Vorn::SCALAR_exp_parmsClassId, ReplaceScalarExpParent);
    RegisterSmartUpdate(Vorn::SCALARClassId);
  }
  ~ScalarRegistration() {
    UPDATE_unregister_class(Vorn::SCALARClassId);
    for (int i = 1; i >= 0; --i)
      if (registrants[i]) Vorn::OM::ClassRegistrant::Destroy(registrants[i]);
  }
} g_scalar_registration;

// The value becomes the entity's single data number, while the option is set as an attribute once
// creation has succeeded. Returns 0 if it has not.
tag_t NewScalar(tag_t owner, double value, int option) {
  const tag_t t = NewSmartEntity(Vorn::SCALARClassId, owner, SHAPES_type_scalar, &value, 1);
  if (t) OM_set_int(TAG_ask_pointer_of_tag(t), SCALAR::dimensionalityAttId, option);
  return t;
}

}  // namespace

extern "C" {

// The second parameter is ignored, since a plain value has nothing to follow. A null owner is
// accepted and leads to creation with part 0.
tag_t SCALAR_create_double(tag_t owner, int, double value, int scalar_option) {
  if (!std::isfinite(value) || !ScalarOptionValid(scalar_option)) return 0;
  return NewScalar(owner, value, scalar_option);
}

// Each check on the arguments comes before the entity is created, so a refused call leaves nothing
// behind.
tag_t SCALAR_create_exp(tag_t owner, int update_option, tag_t expression, int scalar_option) {
  EXP_expression_t* e = NumericExpression(expression);
  if (!e || !ScalarOptionValid(scalar_option)) return 0;
  // A scalar lives in its expression's part.
  if (owner && PART_ask_part_of_object(owner) != PART_ask_part_of_object(expression)) return 0;
  const double value = EXP_ask_value_of_exp(e);
  if (!std::isfinite(value)) return 0;
  // Without an owner the expression takes its place, which puts the scalar in the expression's
  // part. The value is stored at once, so the first evaluation normally finds it equal and makes
  // no edit.
  const tag_t t = NewScalar(owner ? owner : expression, value, scalar_option);
  if (!t) return 0;
  auto* parms = static_cast<SCALAR_exp_parms*>(OM_create_object(Vorn::SCALAR_exp_parmsClassId));
  OM_set_tag(parms, SCALAR_exp_parms::expAttId, expression);
  // Hands over both the entity and the definition; if the evaluation fails, both are deleted and
  // the caller gets 0.
  return AttachAndEvaluate(t, parms, update_option);
}

logical SCALAR_is_scalar(tag_t tag) { return Find<SCALAR>(tag) != nullptr; }

// The output is written on success alone. The data array belongs to this function, so it is
// released whether or not it held a number.
int SCALAR_ask_value(tag_t scalar, double* value) {
  if (!Find<SCALAR>(scalar)) return SHAPES_ERR_not_scalar;
  if (!value) return SHAPES_ERR_null_argument;
  int n = 0;
  double* d = nullptr;
  ES_ask_entity_data(scalar, &n, &d);
  const int code = n >= 1 ? 0 : SHAPES_ERR_not_scalar;
  if (code == 0) *value = d[0];
  SM_free(d);
  return code;
}

int SCALAR_ask_dimensionality(tag_t scalar, int* dimensionality) {
  const SCALAR* s = Find<SCALAR>(scalar);
  if (!s) return SHAPES_ERR_not_scalar;
  if (!dimensionality) return SHAPES_ERR_null_argument;
  *dimensionality = s->dimensionality;
  return 0;
}

// A result of 0 covers two cases: the tag is not a scalar, or the scalar has no expression
// definition.
tag_t SCALAR_ask_exp(tag_t scalar) {
  if (!Find<SCALAR>(scalar)) return 0;
  const auto* p = DefinitionOf<SCALAR_exp_parms>(scalar);
  return p ? p->exp : 0;
}

int SCALAR_set_double(tag_t scalar, double value) {
  if (!Find<SCALAR>(scalar)) return SHAPES_ERR_not_scalar;
  if (!std::isfinite(value)) return SHAPES_ERR_not_finite;
  // A smart scalar takes its value from its definition, and the next evaluation would overwrite a
  // number set here.
  if (SO_is_so(scalar)) return SHAPES_ERR_has_expression;
  return ES_edit_entity_data(scalar, &value, 1);
}

// Accepts two kinds of object. A scalar gets the option as an attribute; a numeric expression has
// its unit type changed instead, with length or angle mapped to the default unit of that measure.
int SCALAR_set_dimensionality(tag_t scalar_or_expression, int dimensionality) {
  if (!ScalarOptionValid(dimensionality)) return SHAPES_ERR_bad_value;
  if (SCALAR* s = Find<SCALAR>(scalar_or_expression)) {
    if (s->dimensionality != dimensionality) OM_set_int(s, SCALAR::dimensionalityAttId, dimensionality);
    return 0;
  }
  EXP_expression_t* e = NumericExpression(scalar_or_expression);
  if (!e) return SHAPES_ERR_not_scalar;
  // Stays null for the plain option, so an expression made plain loses its unit type.
  Vorn::UNIT_type* unit = nullptr;
  if (dimensionality != SCALAR_option_plain)
    unit = UNIT_ask_default_unit_obj_for_measure(dimensionality == SCALAR_option_angle ? UNIT_MEASURE_angle
                                                                                      : UNIT_MEASURE_length);
  if (EXP_ask_unit_type(e) != unit) EXP_set_unit_type(e, unit);
  return 0;
}

}  // extern "C"
