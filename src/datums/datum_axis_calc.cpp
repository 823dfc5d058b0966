// Datum axis end points by method.

#include "datum_axis_calc.h"

#include <cmath>

#include "featurebase/feature_record.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "numerics/vec.h"
#include "shapes/dplane.h"
#include "vorn/COORD_DAXIS_XFORM_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/TRANSFORM.h"
#include "vorn/TWO_POINTS_XFORM_PARMS.h"

namespace {

// Length tolerance handed to VEC3_unitize when the frame row becomes the axis direction.
constexpr double unit_tol = 1e-10;
// Shortest distance between two points that still defines an axis; a distance of exactly this
// value is accepted.
constexpr double min_axis_length = 1e-7;

constexpr int err_no_reference = 670269;
constexpr int err_points_too_close = 670302;
constexpr int err_bad_method = 670437;

// A null object answers false before its class is asked, so callers can pass the result of a
// failed lookup straight in.
bool is_kind_of(const OM_object_t* object, int classId) {
  return object && OM_is_subclass(OM_ask_object_class(object), classId);
}

// The method's parameter object behind the record's transform, or null.
OM_object_t* method_parms(OM_object_t* transform) {
  // The class test guards the static_cast below: a transform of another class yields null, which
  // the callers turn into err_bad_method.
  if (!is_kind_of(transform, Vorn::TRANSFORM::ThisClassId)) return nullptr;
  return static_cast<Vorn::TRANSFORM*>(transform)->parms;
}

OM_object_t* record_transform(Vorn::FEATURE_RECORD* record) {
  OM_object_t* parms = record ? FREC_ask_parms(record) : nullptr;
  if (!parms) return nullptr;
  // The attribute is looked up by name on the actual class of the parameters, so one routine
  // serves every parameter class that has a transform_tag.
  const auto id = Vorn::OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(parms), "transform_tag", true);
  return OM_ask_pointer(parms, id);
}

// Answers 1 when there is no record, no parameters or parameters of another class. Only the value
// 2 makes calculate_2po_daxis_data reverse the axis.
int dir_type_of(Vorn::FEATURE_RECORD* record) {
  OM_object_t* parms = record ? FREC_ask_parms(record) : nullptr;
  if (!is_kind_of(parms, Vorn::DATUM_PARMS::ThisClassId)) return 1;
  return static_cast<Vorn::DATUM_PARMS*>(parms)->dir_type;
}

void swap_ends(double start[3], double end[3]) {
  for (int i = 0; i < 3; ++i) {
    const double t = start[i];
    start[i] = end[i];
    end[i] = t;
  }
}

}  // namespace

// Resolves the two referenced points into start and end, rejects a pair that is too close, then
// applies the direction choice. After a failure the contents of start and end are not a usable
// axis, so callers must look at error first.
void calculate_2po_daxis_data(Vorn::FEATURE_RECORD* record, double start[3], double end[3], int* error) {
  *error = 0;
  OM_object_t* object = method_parms(record_transform(record));
  if (!is_kind_of(object, Vorn::TWO_POINTS_XFORM_PARMS::ThisClassId)) {
    *error = err_bad_method;
    return;
  }
  auto* m = static_cast<Vorn::TWO_POINTS_XFORM_PARMS*>(object);
  if ((*error = get_point_ref_data(m->what_point1, static_cast<Vorn::CM_reference*>(m->edge_ref1), start)) != 0)
    return;
  if ((*error = get_point_ref_data(m->what_point2, static_cast<Vorn::CM_reference*>(m->edge_ref2), end)) != 0)
    return;
  const double d[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
  // Written as a negated >= so that a NaN distance fails as well. Points 5e-8 apart, for example,
  // give err_points_too_close.
  if (!(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) >= min_axis_length)) {
    *error = err_points_too_close;
    return;
  }
  // Exchanging the ends reverses the axis direction and leaves its length and position as they
  // were.
  if (dir_type_of(record) == 2) swap_ends(start, end);
}

// Takes the axis from a coordinate frame: the plane's point becomes start, and end lies along one
// row of the plane's matrix.
void calculate_coord_daxis_data(OM_object_t* transform, double start[3], double end[3], int* error) {
  *error = 0;
  OM_object_t* object = method_parms(transform);
  if (!is_kind_of(object, Vorn::COORD_DAXIS_XFORM_PARMS::ThisClassId)) {
    *error = err_bad_method;
    return;
  }
  auto* m = static_cast<Vorn::COORD_DAXIS_XFORM_PARMS*>(object);
  // Keeps which_axis - 1 within the six entries of row_of.
  if (m->which_axis < 1 || m->which_axis > 6) {
    *error = err_bad_method;
    return;
  }
  auto* fref = static_cast<Vorn::FACE_REFERENCE*>(m->XY_dplane);
  Vorn::FEATURE_RECORD* owner = is_kind_of(fref, Vorn::FACE_REFERENCE::ThisClassId) ? FREF_ask_frec_of_fref(fref)
                                                                                       : nullptr;
  // A missing or wrongly typed reference and an owner without a body both end up as 0, so the
  // single test below covers them.
  const tag_t plane = owner ? FREC_ask_body_eid_p(owner) : 0;
  double frame[9];
  if (plane == 0 || DPLANE_ask_point(plane, start) != 0 || DPLANE_ask_matrix(plane, frame) != 0) {
    // Without its plane the axis has no place; nothing is made up.
    *error = err_no_reference;
    return;
  }
  // Rows X, Y, Z of the frame; the axes count Z first.
  static const int row_of[6] = {2, 0, 1, 2, 0, 1};
  // With which_axis 5 the table gives row 0 and the sign is -1, so the axis runs along minus X,
  // read from frame[0] to frame[2].
  const int row = row_of[m->which_axis - 1];
  const double sign = m->which_axis > 3 ? -1.0 : 1.0;
  const double d[3] = {sign * frame[3 * row], sign * frame[3 * row + 1], sign * frame[3 * row + 2]};
  double u[3];
  VEC3_unitize(d, unit_tol, nullptr, u);
  for (int i = 0; i < 3; ++i) end[i] = start[i] + u[i];
}
