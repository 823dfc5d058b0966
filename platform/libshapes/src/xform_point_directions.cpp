// Xforms at a point along two smart directions, optionally projected onto a plane.

#include <cstddef>
#include <new>

#include "document/es.h"
#include "document/so.h"
#include "entity_geometry.h"
#include "foundry/registration_kit.h"
#include "geom.h"
#include "motion.h"
#include "shapes/dirr.h"
#include "shapes/xform.h"
#include "shapes/xform_placements.h"

namespace Vorn {

// Derives a transform's origin and axes from a point, two directions and an optional plane, and
// can recompute them later from the same stored inputs. XFORM_point_directions_create and Evaluate
// both take their numbers from Placement, so a new transform and a re-evaluated one follow the
// same geometry. The input tags live in a parameter object attached to the transform, where
// Evaluate reads them back and Parents reports them as dependencies. A static registration object
// announces the class and these two callbacks at load, which has to happen before the first create
// call.
int XformPointDirectionsParmsClassId = 0;

// The stored inputs of one transform. A null plane means no projection; Placement needs the other
// three tags.
class XformPointDirectionsParms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static OM::AttributeId planeAttId, pointAttId, xDirectionAttId, zDirectionAttId;
  tag_t plane, point, xDirection, zDirection;
  static OM::Object* Create(void* memory, int type, void* context) {
    return memory ? new (memory) XformPointDirectionsParms(type, context) : nullptr;
  }
  static size_t Size(void*) { return sizeof(XformPointDirectionsParms); }

 protected:
  XformPointDirectionsParms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

int& XformPointDirectionsParms::ThisClassId = XformPointDirectionsParmsClassId;
OM::AttributeId XformPointDirectionsParms::planeAttId, XformPointDirectionsParms::pointAttId,
    XformPointDirectionsParms::xDirectionAttId, XformPointDirectionsParms::zDirectionAttId;

}  // namespace Vorn

using Vorn::XformPointDirectionsParms;
using namespace Vorn::Shapes;

namespace {

// Computes a right-handed frame whose z axis follows z_direction exactly, while x_direction only
// fixes the rotation about it. On false, x and y may already be overwritten, so callers must
// discard all the outputs.
bool Placement(tag_t plane, tag_t point, tag_t x_direction, tag_t z_direction, double* origin, double* x,
               double* y) {
  double p[3], d[3], z[3];
  // z is normalised in place here because the projection below is valid only for a unit z.
  if (ES_ask_coordinates_of_point(point, p) != 0 || DIRR_ask_direction(x_direction, d) != 0 ||
      DIRR_ask_direction(z_direction, z) != 0 || !unit(z, kZeroLength, z))
    return false;
  // Removes the part of d that lies along z. With d = (1,0,1) and z = (0,0,1), along is 1, inplane
  // is (1,0,0), and y becomes z cross x = (0,1,0).
  const double along = dot(d, z);
  const double inplane[3] = {d[0] - along * z[0], d[1] - along * z[1], d[2] - along * z[2]};
  // Nothing is left of d when the two directions are parallel, so there is no x axis to choose.
  if (!unit(inplane, kZeroLength, x)) return false;
  cross(z, x, y);
  double h = 0.0;
  if (plane) {
    double p0[3], n[3];
    if (!PlanarData(plane, p0, n)) return false;
    const double w[3] = {p[0] - p0[0], p[1] - p0[1], p[2] - p0[2]};
    // The point slides along z, not along the plane's normal. Solving dot(p - h*z - p0, n) = 0
    // gives h = dot(w, n) / zn, and flipping n leaves h unchanged because both terms change sign.
    const double zn = dot(z, n);
    // A z that runs along the plane never meets it, and the division below would blow up. Squaring
    // makes the test independent of sign.
    if (zn * zn <= kZeroLength) return false;
    h = dot(w, n) / zn;
  }
  // Without a plane h is 0 and the origin is the point itself. With p = (0,0,5), z = (0,0,1) and
  // the plane z = 0, h is 5 and the origin is (0,0,0).
  for (int i = 0; i < 3; ++i) origin[i] = p[i] - h * z[i];
  return true;
}

int Evaluate(tag_t so, OM_object_t* parms) {
  const auto* q = static_cast<const XformPointDirectionsParms*>(parms);
  double origin[3], x[3], y[3];
  // Nothing is written before Placement succeeds, so degenerate inputs leave the transform's
  // previous values in place.
  if (!Placement(q->plane, q->point, q->xDirection, q->zDirection, origin, x, y)) return SHAPES_ERR_degenerate;
  OM_object_t* xform = TAG_ask_pointer_of_tag(so);
  SetReals(xform, Vorn::XFORM::originAttId, origin, 3);
  SetReals(xform, Vorn::XFORM::xDirectionAttId, x, 3);
  SetReals(xform, Vorn::XFORM::yDirectionAttId, y, 3);
  return 0;
}

// Reports the tags Placement reads. An input added there must be listed here too, or it will be
// missing from the dependencies.
int Parents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  const auto* q = static_cast<const XformPointDirectionsParms*>(parms);
  // The optional plane is left out when null so that no null tag appears among the parents.
  if (q->plane) return ListParents({q->plane, q->point, q->xDirection, q->zDirection}, count, parents);
  return ListParents({q->point, q->xDirection, q->zDirection}, count, parents);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Holds the address, not the value, because the class id is still 0 when the table below is built.
int* const C = &Vorn::XformPointDirectionsParmsClassId;
// Ties each attribute id to its member by offset. The number of entries must agree with the count
// of 4 given in Registration.
const Vorn::OM::ClassAttributeStruct kAtts[] = {
    Vorn::OM::MemberAttribute(C, &XformPointDirectionsParms::planeAttId, "plane", 531,
                              offsetof(XformPointDirectionsParms, plane), 0, Vorn::OM::AttTypeTag, 0),
    Vorn::OM::MemberAttribute(C, &XformPointDirectionsParms::pointAttId, "point", 532,
                              offsetof(XformPointDirectionsParms, point), 0, Vorn::OM::AttTypeTag, 0),
    Vorn::OM::MemberAttribute(C, &XformPointDirectionsParms::xDirectionAttId, "x_direction", 533,
                              offsetof(XformPointDirectionsParms, xDirection), 0, Vorn::OM::AttTypeTag, 0),
    Vorn::OM::MemberAttribute(C, &XformPointDirectionsParms::zDirectionAttId, "z_direction", 534,
                              offsetof(XformPointDirectionsParms, zDirection), 0, Vorn::OM::AttTypeTag, 0),
};
#pragma GCC diagnostic pop

struct Registration {
  Vorn::OM::ClassRegistrant* registrant = nullptr;
  Registration() {
    static const char* const names[] = {"SHAPES", "Vorn::SHAPES"};
    const Vorn::OM::PlatformClass c{"Vorn::XformPointDirectionsParms", C, 530, Vorn::OM::ClassFlagSubObject, 4,
                                    kAtts, "Vorn::OM::SubObject", XformPointDirectionsParms::Create,
                                    XformPointDirectionsParms::Size};
    registrant = Vorn::OM::BuildRegistrant(c, names, 1);
    const SO_class_methods_t methods = {Evaluate, Parents, nullptr, nullptr};
    // The id is read by value here, so this call has to follow BuildRegistrant, which receives its
    // address.
    SO_register_parms_class(*C, &methods);
  }
  ~Registration() {
    if (registrant) Vorn::OM::ClassRegistrant::Destroy(registrant);
  }
} g_point_directions_registration;

}  // namespace

extern "C" tag_t XFORM_point_directions_create(tag_t owner, int update_option, tag_t plane, tag_t point,
                                               tag_t x_direction, tag_t z_direction) {
  double origin[3], x[3], y[3];
  // Checking the geometry first means that no object is created for degenerate inputs.
  if (!Placement(plane, point, x_direction, z_direction, origin, x, y)) return NULL_TAG;
  const tag_t tag = XFORM_create_doubles(owner, update_option, origin, x, y, 1.0);
  if (tag == NULL_TAG) return NULL_TAG;
  auto* parms = static_cast<XformPointDirectionsParms*>(OM_create_object(Vorn::XformPointDirectionsParmsClassId));
  OM_set_tag(parms, XformPointDirectionsParms::planeAttId, plane);
  OM_set_tag(parms, XformPointDirectionsParms::pointAttId, point);
  OM_set_tag(parms, XformPointDirectionsParms::xDirectionAttId, x_direction);
  OM_set_tag(parms, XformPointDirectionsParms::zDirectionAttId, z_direction);
  // The parameters are attached after all four tags are set, so the transform never points at a
  // half-filled object.
  OM_set_pointer(TAG_ask_pointer_of_tag(tag), Vorn::XFORM::parmsAttId, parms);
  OM_set_int(TAG_ask_pointer_of_tag(tag), Vorn::XFORM::soOptionAttId, update_option);
  return tag;
}
