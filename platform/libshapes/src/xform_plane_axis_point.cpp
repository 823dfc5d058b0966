// Xforms placed on a plane by an axis and a point.

#include <cstddef>

#include "document/es.h"
#include "document/so.h"
#include "foundry/registration_kit.h"
#include "entity_geometry.h"
#include "geom.h"
#include "motion.h"
#include "numerics/scale.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/xform.h"
#include "vxengine/vx.h"

namespace Vorn {

// Places a transform on a plane, with its origin at a point projected onto the plane and its X
// direction taken from an axis flattened into it. The function Placement does the geometry for
// both creation and later evaluation, so the two agree. The creator stores the three input tags in
// a definition object, from which the evaluation callback reads them again. A static object
// registers the class, its attributes and its callbacks during static initialization.
int XformPlaneXaxisPointParmsClassId = 0;
int& XformPlaneXaxisPointParms::ThisClassId = XformPlaneXaxisPointParmsClassId;
OM::AttributeId XformPlaneXaxisPointParms::planeAttId, XformPlaneXaxisPointParms::xAxisAttId,
    XformPlaneXaxisPointParms::pointAttId;
OM::Object* XformPlaneXaxisPointParms::Create(void* memory, int type, void* context) {
  return memory ? new (memory) XformPlaneXaxisPointParms(type, context) : nullptr;
}

}  // namespace Vorn

using Vorn::XformPlaneXaxisPointParms;
using namespace Vorn::Shapes;

namespace {

bool Placement(tag_t plane, tag_t x_axis, tag_t point, double* origin, double* x, double* y) {
  double p0[3], n[3], d[3], p[3];
  // The outputs are not touched until all three inputs have been read.
  if (!PlanarData(plane, p0, n) || DAXIS_ask_direction(x_axis, d) != 0 || ES_ask_coordinates_of_point(point, p) != 0)
    return false;
  const double along = dot(d, n);
  // Removes the axis part along the normal. With n = (0,0,1), the axis (3,0,4) has along = 4 and
  // leaves (3,0,0), so X is (1,0,0).
  const double inplane[3] = {d[0] - along * n[0], d[1] - along * n[1], d[2] - along * n[2]};
  // Fails when the axis is perpendicular to the plane, since nothing is left to give X a
  // direction.
  if (!unit(inplane, kZeroLength, x)) return false;
  // Normal cross X, in this order, makes X cross Y equal to the plane normal, so Z points along
  // it. Both factors are unit and perpendicular, so y needs no normalizing.
  cross(n, x, y);
  // Signed distance of the point from the plane. For the plane z = 1 with normal (0,0,1) and the
  // point (3,4,6), h is 5 and the origin becomes (3,4,1).
  const double h = dot(p, n) - dot(p0, n);
  for (int i = 0; i < 3; ++i) origin[i] = p[i] - h * n[i];
  return true;
}

// Rewrites origin and directions but not the scale, which keeps the 1.0 given at creation unless
// something else has changed it. On failure the old placement stays.
int EvaluatePlaneAxisPoint(tag_t so, OM_object_t* parms) {
  const auto* q = static_cast<const XformPlaneXaxisPointParms*>(parms);
  double origin[3], x[3], y[3];
  if (!Placement(q->plane, q->xAxis, q->point, origin, x, y)) return SHAPES_ERR_degenerate;
  OM_object_t* xform = TAG_ask_pointer_of_tag(so);
  SetReals(xform, Vorn::XFORM::originAttId, origin, 3);
  SetReals(xform, Vorn::XFORM::xDirectionAttId, x, 3);
  SetReals(xform, Vorn::XFORM::yDirectionAttId, y, 3);
  return 0;
}

int PlaneAxisPointParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  const auto* q = static_cast<const XformPlaneXaxisPointParms*>(parms);
  return ListParents({q->plane, q->xAxis, q->point}, count, parents);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// A pointer rather than a copy, so the tables below refer to the id itself and not to its initial
// zero.
int* const C = &Vorn::XformPlaneXaxisPointParmsClassId;
// Ties each attribute id to its member by byte offset. The number of entries must match the count
// of 3 passed in the registration below.
const Vorn::OM::ClassAttributeStruct kAtts[] = {
    Vorn::OM::MemberAttribute(C, &XformPlaneXaxisPointParms::planeAttId, "plane", 521,
                              offsetof(XformPlaneXaxisPointParms, plane), 0, Vorn::OM::AttTypeTag, 0),
    Vorn::OM::MemberAttribute(C, &XformPlaneXaxisPointParms::xAxisAttId, "x_axis", 522,
                              offsetof(XformPlaneXaxisPointParms, xAxis), 0, Vorn::OM::AttTypeTag, 0),
    Vorn::OM::MemberAttribute(C, &XformPlaneXaxisPointParms::pointAttId, "point", 523,
                              offsetof(XformPlaneXaxisPointParms, point), 0, Vorn::OM::AttTypeTag, 0),
};
#pragma GCC diagnostic pop

// Registers in its constructor and releases the registrant in its destructor, so the single static
// instance covers the life of the library.
struct PlaneAxisPointRegistration {
  Vorn::OM::ClassRegistrant* registrant = nullptr;
  PlaneAxisPointRegistration() {
    static const char* const names[] = {"SHAPES", "Vorn::SHAPES"};
    const Vorn::OM::PlatformClass c{"Vorn::XformPlaneXaxisPointParms", C, 520, Vorn::OM::ClassFlagSubObject, 3, kAtts,
                                    "Vorn::OM::SubObject", XformPlaneXaxisPointParms::Create,
                                    XformPlaneXaxisPointParms::Size};
    registrant = Vorn::OM::BuildRegistrant(c, names, 1);
    const SO_class_methods_t methods = {EvaluatePlaneAxisPoint, PlaneAxisPointParents, nullptr, nullptr};
    // Reads the id through C after BuildRegistrant has been given the class, not before.
    SO_register_parms_class(*C, &methods);
  }
  ~PlaneAxisPointRegistration() {
    if (registrant) Vorn::OM::ClassRegistrant::Destroy(registrant);
  }
} g_plane_axis_point_registration;

}  // namespace

extern "C" tag_t XFORM_plane_xaxis_point_create(tag_t owner, int update_option, tag_t plane, tag_t x_axis,
                                                tag_t point) {
  double origin[3], x[3], y[3];
  // Solved before anything is created, so unusable inputs leave no objects behind.
  if (!Placement(plane, x_axis, point, origin, x, y)) return NULL_TAG;
  const tag_t tag = XFORM_create_doubles(owner, update_option, origin, x, y, 1.0);
  if (tag == NULL_TAG) return NULL_TAG;
  auto* parms = static_cast<XformPlaneXaxisPointParms*>(OM_create_object(Vorn::XformPlaneXaxisPointParmsClassId));
  OM_set_tag(parms, XformPlaneXaxisPointParms::planeAttId, plane);
  OM_set_tag(parms, XformPlaneXaxisPointParms::xAxisAttId, x_axis);
  OM_set_tag(parms, XformPlaneXaxisPointParms::pointAttId, point);
  // The entity exists with a valid placement by now; attaching the definition is what lets it
  // follow the plane, axis and point.
  OM_set_pointer(TAG_ask_pointer_of_tag(tag), Vorn::XFORM::parmsAttId, parms);
  OM_set_int(TAG_ask_pointer_of_tag(tag), Vorn::XFORM::soOptionAttId, update_option);
  return tag;
}
