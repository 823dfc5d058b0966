// Adapters of "Features.DatumAxisBuilder". The tag-taking operations answer
// 3520011 for a tag that names no builder (with checking on, a tag of
// another class is reported by the class check first); the pointer-taking
// ones read or write one builder attribute. SetPointOnCurve checks the arc
// length and the value of its expression text before it touches the
// builder: 3520001 or 3520002, the builder left as it was.

#include <cmath>
#include <string>

#include "automation/Features_DatumAxisBuilder_Interface.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/so.h"
#include "featurebase/feature_record.h"
#include "featurebase/select_object_list.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "numerics/scale.h"
#include "shapeutil/on_path.h"
#include "scribe/interfaces.h"
#include "vorn/DATUM_AXIS_BUILDER.h"

namespace jax_datum_axis_builder {

using Vorn::DATUM_AXIS_BUILDER;

constexpr int kNullBuilder = 3520011;
constexpr int kOutOfRange = 3520001;
constexpr int kExpressionOutOfRange = 3520002;
constexpr int kNoPathCurve = 674779;
constexpr int kSeveralPathCurves = 674780;
constexpr char kSource[] = "jax_datum_axis_builder";

DATUM_AXIS_BUILDER* Builder(tag_t tag) {
  if (MACH__checking_level > 0 && tag != NULL_TAG) OM_check_tag_class(tag, DATUM_AXIS_BUILDER::ThisClassId, kSource);
  auto* builder = Vorn::OM::TagAs<DATUM_AXIS_BUILDER>(tag);
  if (builder == nullptr)
    ERROR_raise(__FILE__, __LINE__, kNullBuilder, "%s", "Builder is NULL, cannot do operation");
  return builder;
}

DATUM_AXIS_BUILDER* Checked(DATUM_AXIS_BUILDER* builder) {
  if (builder == nullptr)
    ERROR_raise(__FILE__, __LINE__, kNullBuilder, "%s", "Builder is NULL, cannot do operation");
  return builder;
}

// A location along the curve: not below 0, at most 100 in percent; NaN is out.
bool InRange(double value, int option) {
  if (!(value >= 0)) return false;
  return option != JA_DATUM_AXIS_BUILDER_curve_option_percent || value <= 100.0;
}

// The range checks of the three SetPointOnCurve forms, before the builder
// is touched: the arc length, then the value of the expression text in the
// work part (a text that cannot be evaluated has no value in range).
int CheckPointOnCurve(double arcLength, const char* constraint, int option) {
  if (!InRange(arcLength, option)) return kOutOfRange;
  double value = 0;
  if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), constraint != nullptr ? constraint : "", &value) != 0 ||
      !InRange(value, option))
    return kExpressionOutOfRange;
  return 0;
}

// A feature stands for its datum entity.
tag_t GeometryOf(tag_t geometry) {
  if (geometry == NULL_TAG) return geometry;
  if (MACH__checking_level > 0) OM_check_tag_class(geometry, Vorn::OM::ObjectClassId, kSource);
  const Vorn::OM::Object* o = TAG_ask_pointer_of_tag(geometry);
  if (o != nullptr && o->GetClassId() == Vorn::FEATURE_RECORD::ThisClassId) return FREC_ask_body_eid(geometry);
  return geometry;
}

int PointOnCurve(tag_t object, double arcLength, const char* constraint, int option, tag_t curve, tag_t second,
                 int reverse) {
  const int code = CheckPointOnCurve(arcLength, constraint, option);
  if (code != 0) return code;
  Builder(object)->set_point_on_curve(arcLength, constraint, 0, option, curve, GeometryOf(second), reverse);
  return 0;
}

}  // namespace jax_datum_axis_builder

using Vorn::DATUM_AXIS_BUILDER;

int JAX_DATUM_AXIS_BUILDER_get_reverse_direction(tag_t object, logical* reverseDirection) {
  *reverseDirection = jax_datum_axis_builder::Builder(object)->get_reverse_direction();
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_set_reverse_direction(tag_t object, logical reverseDirection) {
  jax_datum_axis_builder::Builder(object)->set_reverse_direction(reverseDirection != 0);
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_set_point_and_direction(tag_t object, tag_t point, tag_t direction) {
  jax_datum_axis_builder::Builder(object)->set_point_and_direction(point, direction);
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_set_two_points(tag_t object, tag_t point1, tag_t point2,
                                          JA_DATUM_AXIS_BUILDER_use_arc_length useArcLength) {
  jax_datum_axis_builder::Builder(object)->set_two_points(point1, point2, useArcLength);
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_set_point_on_curve_one_geometry(tag_t object, double arcLength, const char* constraint,
                                                           JA_DATUM_AXIS_BUILDER_alternate_solution alternateSolution,
                                                           JA_DATUM_AXIS_BUILDER_curve_option option, tag_t curve) {
  const int code = jax_datum_axis_builder::CheckPointOnCurve(arcLength, constraint, option);
  if (code != 0) return code;
  jax_datum_axis_builder::Builder(object)->set_point_on_curve(arcLength, constraint, alternateSolution, option, curve, 0, 0);
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_set_point_on_curve_two_geometries(tag_t object, double arcLength, const char* constraint,
                                                             JA_DATUM_AXIS_BUILDER_curve_option option, tag_t curve,
                                                             tag_t secondGeometry) {
  return jax_datum_axis_builder::PointOnCurve(object, arcLength, constraint, option, curve, secondGeometry, 0);
}

int JAX_DATUM_AXIS_BUILDER_set_point_on_curve_two_geometries_reverse(tag_t object, double arcLength,
                                                                     const char* constraint,
                                                                     JA_DATUM_AXIS_BUILDER_curve_option option,
                                                                     tag_t secondGeometry, tag_t curve) {
  return jax_datum_axis_builder::PointOnCurve(object, arcLength, constraint, option, curve, secondGeometry, 1);
}

int JAX_DATUM_AXIS_BUILDER_set_geometry_and_constraints(
    tag_t object, tag_t geometry1, JA_DATUM_AXIS_BUILDER_constraint_type geometryConstraintType1,
    int constraintAttribute1, double constraintValue1, const char* constraint1, tag_t geometry2,
    JA_DATUM_AXIS_BUILDER_constraint_type geometryConstraintType2, int constraintAttribute2, double constraintValue2,
    const char* constraint2, JA_TYPE_sense direction) {
  jax_datum_axis_builder::Builder(object)->set_two_geoms(geometry1, geometryConstraintType1, constraintAttribute1, constraintValue1,
                                 constraint1, geometry2, geometryConstraintType2, constraintAttribute2,
                                 constraintValue2, constraint2, direction);
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_set_fixed_datum_axis(tag_t object, JA_DATUM_AXIS_BUILDER_fixed_type type) {
  jax_datum_axis_builder::Builder(object)->set_fixed_datum_axis(type);
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_type(DATUM_AXIS_BUILDER* object, JA_DATUM_AXIS_BUILDER_types* type) {
  *type = static_cast<JA_DATUM_AXIS_BUILDER_types>(jax_datum_axis_builder::Checked(object)->GetType());
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_set_type(DATUM_AXIS_BUILDER* object, JA_DATUM_AXIS_BUILDER_types type) {
  jax_datum_axis_builder::Checked(object)->SetType(type);
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_objects(DATUM_AXIS_BUILDER* object, Vorn::SELECT_OBJECT_list** objects) {
  *objects = jax_datum_axis_builder::Checked(object)->GetObjects();
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_curve(DATUM_AXIS_BUILDER* object, Vorn::SELECT_OBJECT_list** curve) {
  *curve = dynamic_cast<Vorn::SELECT_OBJECT_list*>(jax_datum_axis_builder::Checked(object)->GetJAAssocEntityForOnCurveVector());
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_section(DATUM_AXIS_BUILDER* object, Vorn::SC_section** section) {
  *section = jax_datum_axis_builder::Checked(object)->GetSection();
  return 0;
}

// The builder's smart composite curve evaluated again, or one made of the
// section's only output curve in the work part (taken only on success).
// Without either there is no path: 3520001, nothing changed.
int JAX_DATUM_AXIS_BUILDER_evaluate_path(DATUM_AXIS_BUILDER* object, tag_t section) {
  DATUM_AXIS_BUILDER* b = jax_datum_axis_builder::Checked(object);
  if (b->m_smartCompositeCurve != NULL_TAG) {
    SO_evaluate(b->m_smartCompositeCurve);
    return 0;
  }
  if (section == NULL_TAG) return jax_datum_axis_builder::kOutOfRange;
  Vorn::SC_section* sc = Vorn::OM::TagToPointer<Vorn::SC_section>(section);
  int n = 0;
  Vorn::PoolArray<tag_t> outputs;
  SC_section_ask_output_curves(sc, &n, outputs.out(), nullptr);
  if (n == 0) return jax_datum_axis_builder::kNoPathCurve;
  if (n > 1) return jax_datum_axis_builder::kSeveralPathCurves;
  auto* curves = dynamic_cast<Vorn::JAM::CurveCollection_Interface*>(
      Vorn::JAM::ClassInitializer::GetUnjournalledInterface("CurveCollection"));
  if (curves == nullptr) return JAM_ERR_no_automation_class;
  tag_t curve = NULL_TAG;
  const int code =
      curves->CreateSmartCompositeCurve(CONTEXT_ask_work_part(), section, 1, TOLER_ask_distance_tol(), &curve);
  if (code == 0) b->SetSmartCompositeCurve(curve);
  return code;
}

int JAX_DATUM_AXIS_BUILDER_get_point(DATUM_AXIS_BUILDER* object, tag_t* point) {
  *point = jax_datum_axis_builder::Checked(object)->m_point;
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_set_point(DATUM_AXIS_BUILDER* object, tag_t point) {
  jax_datum_axis_builder::Checked(object)->SetPoint(point);
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_point1(DATUM_AXIS_BUILDER* object, tag_t* point1) {
  *point1 = jax_datum_axis_builder::Checked(object)->m_point1;
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_set_point1(DATUM_AXIS_BUILDER* object, tag_t point1) {
  jax_datum_axis_builder::Checked(object)->SetPoint1(point1);
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_point2(DATUM_AXIS_BUILDER* object, tag_t* point2) {
  *point2 = jax_datum_axis_builder::Checked(object)->m_point2;
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_set_point2(DATUM_AXIS_BUILDER* object, tag_t point2) {
  jax_datum_axis_builder::Checked(object)->SetPoint2(point2);
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_object1(DATUM_AXIS_BUILDER* object, Vorn::SELECT_OBJECT_list** object1) {
  *object1 = jax_datum_axis_builder::Checked(object)->GetObject1();
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_object2(DATUM_AXIS_BUILDER* object, Vorn::SELECT_OBJECT_list** object2) {
  *object2 = jax_datum_axis_builder::Checked(object)->GetObject2();
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_curve_or_face(DATUM_AXIS_BUILDER* object, Vorn::SELECT_OBJECT_list** curveorface) {
  *curveorface = jax_datum_axis_builder::Checked(object)->GetCurveOrFace();
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_direction_orientation(DATUM_AXIS_BUILDER* object,
                                                     JA_DATUM_AXIS_BUILDER_direction_orientations* orientation) {
  *orientation = static_cast<JA_DATUM_AXIS_BUILDER_direction_orientations>(jax_datum_axis_builder::Checked(object)->GetDirectionOrientation());
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_set_direction_orientation(DATUM_AXIS_BUILDER* object,
                                                     JA_DATUM_AXIS_BUILDER_direction_orientations orientation) {
  jax_datum_axis_builder::Checked(object)->SetDirectionOrientation(orientation);
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_vector(DATUM_AXIS_BUILDER* object, tag_t* vector) {
  *vector = jax_datum_axis_builder::Checked(object)->m_vector;
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_set_vector(DATUM_AXIS_BUILDER* object, tag_t vector) {
  jax_datum_axis_builder::Checked(object)->SetVector(vector);
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_arc_length(DATUM_AXIS_BUILDER* object, Vorn::OnPathDimBuilder** arclength) {
  *arclength = dynamic_cast<Vorn::OnPathDimBuilder*>(jax_datum_axis_builder::Checked(object)->GetJAAssocEntityForOnPathDim());
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_curve_orientation(DATUM_AXIS_BUILDER* object,
                                                 JA_DATUM_AXIS_BUILDER_curve_orientations* orientation) {
  *orientation = static_cast<JA_DATUM_AXIS_BUILDER_curve_orientations>(jax_datum_axis_builder::Checked(object)->GetCurveOrientation());
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_set_curve_orientation(DATUM_AXIS_BUILDER* object,
                                                 JA_DATUM_AXIS_BUILDER_curve_orientations orientation) {
  jax_datum_axis_builder::Checked(object)->SetCurveOrientation(orientation);
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_alternate_solution_type(DATUM_AXIS_BUILDER* object,
                                                       JA_DATUM_AXIS_BUILDER_alternate_solution* solution) {
  *solution = static_cast<JA_DATUM_AXIS_BUILDER_alternate_solution>(jax_datum_axis_builder::Checked(object)->GetAlternateSolutionType());
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_set_alternate_solution_type(DATUM_AXIS_BUILDER* object,
                                                       JA_DATUM_AXIS_BUILDER_alternate_solution solution) {
  jax_datum_axis_builder::Checked(object)->SetAlternateSolutionType(solution);
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_orientation_object(DATUM_AXIS_BUILDER* object,
                                                  Vorn::SELECT_OBJECT_list** orientationobject) {
  *orientationobject = jax_datum_axis_builder::Checked(object)->GetOrientationObject();
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_is_axis_reversed(DATUM_AXIS_BUILDER* object, logical* reversed) {
  *reversed = jax_datum_axis_builder::Checked(object)->GetIsAxisReversed();
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_set_is_axis_reversed(DATUM_AXIS_BUILDER* object, logical reversed) {
  jax_datum_axis_builder::Checked(object)->SetIsAxisReversed(reversed != 0);
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_is_associative(DATUM_AXIS_BUILDER* object, logical* associative) {
  *associative = jax_datum_axis_builder::Checked(object)->GetIsAssociative();
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_set_is_associative(DATUM_AXIS_BUILDER* object, logical associative) {
  jax_datum_axis_builder::Checked(object)->SetIsAssociative(associative != 0);
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_get_resized_end_distance(DATUM_AXIS_BUILDER* object, double* distance) {
  *distance = jax_datum_axis_builder::Checked(object)->GetResizedEndDistance();
  return 0;
}

int JAX_DATUM_AXIS_BUILDER_set_resized_end_distance(DATUM_AXIS_BUILDER* object, double distance) {
  jax_datum_axis_builder::Checked(object)->SetResizedEndDistance(distance);
  return 0;
}
