// Datum plane placement by method.

#include "datum_plane_calc.h"

#include "featurebase/feature_record.h"
#include "featurebase/ref_data.h"
#include "foundry/om.h"
#include "numerics/mtx3.h"
#include "numerics/plane.h"
#include "numerics/vec.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/THREE_POINTS_XFORM_PARMS.h"
#include "vorn/TRANSFORM.h"

namespace {

// Places a datum plane through three referenced points. The record's parameters lead through their
// transform to the method parameters, the three references there are resolved to points, and v6043
// turns these into an origin and a frame whose third row becomes the normal. Origin, normal and
// frame can be relied on when error is 0, because a failing step returns at once.
constexpr double unit_tol = 1e-10;
constexpr int err_no_plane = 670293;
constexpr int err_bad_method = 670437;

bool is_kind_of(const OM_object_t* object, int classId) {
  return object && OM_is_subclass(OM_ask_object_class(object), classId);
}

OM_object_t* method_parms(Vorn::FEATURE_RECORD* record) {
  OM_object_t* parms = record ? FREC_ask_parms(record) : nullptr;
  if (!parms) return nullptr;
  const auto id = Vorn::OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(parms), "transform_tag", true);
  OM_object_t* transform = OM_ask_pointer(parms, id);
  if (!is_kind_of(transform, Vorn::TRANSFORM::ThisClassId)) return nullptr;
  return static_cast<Vorn::TRANSFORM*>(transform)->parms;
}

// Anything other than DATUM_PARMS counts as type 1, which leaves the normal as calculated; type 2
// reverses it.
int dir_type_of(Vorn::FEATURE_RECORD* record) {
  OM_object_t* parms = record ? FREC_ask_parms(record) : nullptr;
  if (!is_kind_of(parms, Vorn::DATUM_PARMS::ThisClassId)) return 1;
  return static_cast<Vorn::DATUM_PARMS*>(parms)->dir_type;
}

}  // namespace

void calculate_3points_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  *error = 0;
  OM_object_t* object = method_parms(record);
  if (!is_kind_of(object, Vorn::THREE_POINTS_XFORM_PARMS::ThisClassId)) {
    *error = err_bad_method;
    return;
  }
  auto* m = static_cast<Vorn::THREE_POINTS_XFORM_PARMS*>(object);
  double p[3][3];
  const int what[3] = {m->what_point1, m->what_point2, m->what_point3};
  OM_object_t* refs[3] = {m->edge_ref1, m->edge_ref2, m->edge_ref3};
  for (int i = 0; i < 3; ++i)
    if ((*error = get_point_ref_data(what[i], static_cast<Vorn::CM_reference*>(refs[i]), p[i])) != 0) return;
  int status = 0;
  v6043(p[0], p[1], p[2], frame, origin, &status);
  if (status == 2) {
    *error = err_no_plane;
    return;
  }
  VEC3_unitize(frame + 6, unit_tol, nullptr, normal);
  if (dir_type_of(record) == 2) {
    for (int i = 0; i < 3; ++i) normal[i] = -normal[i];
    // The normal is reversed before this call because h099 takes the final direction together with
    // the frame.
    h099(normal, frame);
  }
}
