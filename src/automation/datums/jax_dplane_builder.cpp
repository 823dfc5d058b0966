// Adapters of "Features.DatumPlaneBuilder": the setters pass their values to
// the datum plane builder unchanged; SetCornerPoints first checks that the
// corners form a rectangle in the builder's plane (670309 otherwise, the
// corners left as they were). A tag that names no builder answers 3520011;
// with checking on, a tag of another class is reported by the class check,
// which SetCornerPoints makes always (tag 0 there sizes nothing).
// UpdateFeature runs the part's update itself and undoes a failed one; after
// a good one the builder's plane shows the solved datum.

#include <cmath>

#include "automation/Features_DatumPlaneBuilder_Interface.h"
#include "document/update.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "ledger/undo.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "numerics/vec.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "vorn/DPLANE_BUILDER1.h"

namespace {

using Vorn::DPLANE_BUILDER;
using Vorn::DPLANE_BUILDER1;

constexpr int kDplaneNullBuilder = 3520011;
constexpr int kNotRectangle = 670309;
constexpr char kDplaneSource[] = "jax_dplane_builder";

template <class T>
T* Resolve(tag_t tag) {
  if (MACH__checking_level > 0 && tag != NULL_TAG) OM_check_tag_class(tag, T::ThisClassId, kDplaneSource);
  return Vorn::OM::TagAs<T>(tag);
}

template <class T>
T* Builder(tag_t tag) {
  T* builder = Resolve<T>(tag);
  if (builder == nullptr)
    ERROR_raise(__FILE__, __LINE__, kDplaneNullBuilder, "%s", "Builder is NULL, cannot do operation");
  return builder;
}

// Corner 1 to 2 and 3 to 4 along the plane's X, 2 to 3 and 4 to 1 along its
// Y, corner 1 in the plane and no edge of zero length.
bool IsRectangleInPlane(tag_t plane, const double* const c[4]) {
  namespace M = Vorn::Math;
  const double t = TOLER_ask_distance_tol();
  double origin[3], raw[9];
  if (PLANE_ask_point(plane, origin) != 0 || PLANE_ask_matrix(plane, raw) != 0) return false;
  const M::Orientation frame = M::Orientation::of(raw);
  double d[3];
  M::difference(origin, c[0], d);
  if (!(std::abs(M::dot(d, frame.z())) <= t)) return false;
  if (!(M::distance2(c[1], c[0]) > t * t) || !(M::distance2(c[2], c[1]) > t * t)) return false;
  const int edges[4][3] = {{1, 0, 0}, {3, 2, 0}, {2, 1, 1}, {0, 3, 1}};  // to, from, 0: X, 1: Y
  for (const auto& e : edges) {
    M::difference(c[e[0]], c[e[1]], d);
    if (!VEC3_is_parallel(d, e[2] == 0 ? frame.x() : frame.y(), t)) return false;
  }
  return true;
}

}  // namespace

int JAX_DPLANE_BUILDER_set_point_and_direction(tag_t object, tag_t point, tag_t direction) {
  Builder<DPLANE_BUILDER>(object)->set_point_and_direction(point, direction);
  return 0;
}

int JAX_DPLANE_BUILDER_set_point_on_curve(tag_t object, double arcLength, const char* constraint,
                                          JA_DPLANE_BUILDER_alternate_solution alternateSolution,
                                          JA_DPLANE_BUILDER_curve_option option, tag_t curve) {
  Builder<DPLANE_BUILDER>(object)->set_point_on_curve(arcLength, constraint, alternateSolution, option, curve, 0, 0);
  return 0;
}

int JAX_DPLANE_BUILDER_set_point_on_curve(tag_t object, double arcLength, const char* constraint,
                                          JA_DPLANE_BUILDER_alternate_solution alternateSolution,
                                          JA_DPLANE_BUILDER_curve_option option, tag_t curve, tag_t direction) {
  Builder<DPLANE_BUILDER>(object)->set_point_on_curve(arcLength, constraint, alternateSolution, option, curve, 0,
                                                      direction);
  return 0;
}

int JAX_DPLANE_BUILDER_set_point_on_curve(tag_t object, double arcLength, const char* constraint,
                                          JA_DPLANE_BUILDER_curve_option option, tag_t curve, tag_t secondGeometry) {
  DPLANE_BUILDER* b = Builder<DPLANE_BUILDER>(object);
  // A feature stands for its datum entity.
  if (Vorn::OM::TagAs<Vorn::FEATURE_RECORD>(secondGeometry) != nullptr) secondGeometry = FREC_ask_body_eid(secondGeometry);
  b->set_point_on_curve(arcLength, constraint, 0, option, curve, secondGeometry, 0);
  return 0;
}

int JAX_DPLANE_BUILDER_set_three_points(tag_t object, tag_t point1, tag_t point2, tag_t point3,
                                        JA_DPLANE_BUILDER_use_arc_length useArcLength) {
  Builder<DPLANE_BUILDER>(object)->set_three_points(point1, point2, point3, useArcLength);
  return 0;
}

int JAX_DPLANE_BUILDER_set_face_and_offset(tag_t object, tag_t face, double offsetValue, const char* expression) {
  Builder<DPLANE_BUILDER>(object)->set_face_and_offset(face, offsetValue, expression);
  return 0;
}

int JAX_DPLANE_BUILDER_set_corner_points(tag_t object, const double* corner1, const double* corner2,
                                         const double* corner3, const double* corner4) {
  // Tag 0 is no builder; any other tag must name one.
  if (object == NULL_TAG) return 0;
  OM_check_tag_class(object, DPLANE_BUILDER1::ThisClassId, kDplaneSource);
  DPLANE_BUILDER1* b = Vorn::OM::TagAs<DPLANE_BUILDER1>(object);
  const double* const corners[4] = {corner1, corner2, corner3, corner4};
  const tag_t plane = b->get_plane();
  if (plane != NULL_TAG && !IsRectangleInPlane(plane, corners))
    ERROR_raise(__FILE__, __LINE__, kNotRectangle, "%s", "Corner points do not form a rectangle in the plane");
  double twelve[12];
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) twelve[3 * i + k] = corners[i][k];
  b->SetCornerPoints(twelve);
  return 0;
}

int JAX_DPLANE_BUILDER_set_geometry_and_constraints(tag_t object, tag_t geometry1,
                                                    JA_DPLANE_BUILDER_constraint_type geometryConstraintType1,
                                                    int constraintAttribute1, double constraintValue1,
                                                    const char* constraint1, tag_t geometry2,
                                                    JA_DPLANE_BUILDER_constraint_type geometryConstraintType2,
                                                    int constraintAttribute2, double constraintValue2,
                                                    const char* constraint2) {
  Builder<DPLANE_BUILDER>(object)->set_two_geoms_and_constraints(geometry1, geometryConstraintType1,
                                                                 constraintAttribute1, constraintValue1, constraint1,
                                                                 geometry2, geometryConstraintType2,
                                                                 constraintAttribute2, constraintValue2, constraint2);
  return 0;
}

int JAX_DPLANE_BUILDER_set_fixed_datum_plane(tag_t object, JA_DPLANE_BUILDER_fixed_type type) {
  Builder<DPLANE_BUILDER>(object)->set_fixed_datum_plane(type);
  return 0;
}

int JAX_DPLANE_BUILDER_get_plane(tag_t object, tag_t* plane) {
  *plane = Builder<DPLANE_BUILDER1>(object)->get_plane();
  return 0;
}

// Creates or edits the feature and runs the part's update, under an undo
// mark: a failure rolls the part back (a new feature goes again, and the
// builder forgets it) and answers the code.
int JAX_DPLANE_BUILDER_update_feature(tag_t object, tag_t* feature) {
  *feature = NULL_TAG;
  DPLANE_BUILDER1* b = Builder<DPLANE_BUILDER1>(object);
  static const char kMark[] = "Update DATUM PLANE feature";
  int error = 0;
  int mark = UNDO_WB_set_mark(UNDO_WB_visible, kMark, &error);
  if (error != 0) return error;
  const bool had_record = b->get_frec() != nullptr;
  tag_t made = NULL_TAG;
  int code = 0;
  try {
    code = Vorn::Error::firewall(kDplaneSource, __LINE__, [&]() -> int {
      made = b->get_feature();
      if (made == NULL_TAG) return 0;
      UPDATE_log_entity_to_update(made);
      return UPDATE_do_update();
    });
  } catch (...) {  // a severe error passes on, the part rolled back first
    CMERR_undo_and_delete_mark(&mark, kMark);
    if (!had_record) b->set_frec(nullptr);
    throw;
  }
  if (code != 0) {
    CMERR_undo_and_delete_mark(&mark, kMark);
    if (!had_record) b->set_frec(nullptr);
    return code;
  }
  UNDO_WB_delete_mark(mark, kMark);
  *feature = made;
  // The builder's plane follows the datum as solved, so that corners are
  // sized in the plane the datum has now.
  const tag_t plane = b->get_plane();
  const tag_t datum = made != NULL_TAG ? b->get_datum() : NULL_TAG;
  double origin[3], frame[9];
  if (plane != NULL_TAG && datum != NULL_TAG && DPLANE_ask_point(datum, origin) == 0 &&
      DPLANE_ask_matrix(datum, frame) == 0)
    PLANE_set_frame(plane, origin, frame);
  return 0;
}

int JAX_DPLANE_BUILDER_get_datum(tag_t object, tag_t* datum) {
  *datum = Builder<DPLANE_BUILDER1>(object)->get_datum();
  return 0;
}

int JAX_DPLANE_BUILDER_get_resize_during_update(tag_t object, logical* resize) {
  *resize = Builder<DPLANE_BUILDER1>(object)->GetResizeDuringUpdate();
  return 0;
}

int JAX_DPLANE_BUILDER_set_resize_during_update(tag_t object, logical resize) {
  Builder<DPLANE_BUILDER1>(object)->SetResizeDuringUpdate(resize != 0);
  return 0;
}
