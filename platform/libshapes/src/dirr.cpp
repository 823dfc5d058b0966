// Directions: fixed ones, and smart ones along a linear entity or normal to
// a planar one; the lines and planes of the entities they follow.

#include "shapes/dirr.h"

#include <cstddef>
#include <vector>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "entity_geometry.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "geom.h"
#include "motion.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "shapes/daxis.h"
#include "shapes/dirr_axis_queries.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "vxengine/vx.h"

namespace Vorn {

int DIRRClassId = 0;
int& DIRR::ThisClassId = DIRRClassId;
OM::Object* DIRR::Create(void* memory, int type, void* context) {
  return memory ? new (memory) DIRR(type, context) : nullptr;
}

// Both ids start at 0 and are handed by address to the registration further down, which reads them
// back once the registrants are built.
int DIRR_line_parmsClassId = 0, DIRR_plane_parmsClassId = 0;
int& DIRR_line_parms::ThisClassId = DIRR_line_parmsClassId;
int& DIRR_plane_parms::ThisClassId = DIRR_plane_parmsClassId;
OM::AttributeId DIRR_line_parms::lineAttId, DIRR_line_parms::flipAttId, DIRR_plane_parms::planeAttId,
    DIRR_plane_parms::flipAttId;
OM::Object* DIRR_line_parms::Create(void* memory, int type, void* context) {
  return memory ? new (memory) DIRR_line_parms(type, context) : nullptr;
}
OM::Object* DIRR_plane_parms::Create(void* memory, int type, void* context) {
  return memory ? new (memory) DIRR_plane_parms(type, context) : nullptr;
}

namespace Shapes {

namespace {

// The kernel reads below fail, rather than raise, for an edge or face whose
// body is gone.

// Ends of a straight kernel edge, scaled to part units.
bool KernelLine(int edge, double* point, double* direction) {
  int curve = 0, cls = 0;
  VX_VECTOR_s ends[2];
  logical sense = true;
  // Edge 0 is turned away without asking the kernel, and an edge whose curve is not a line fails
  // the same way as an unreadable one.
  if (edge == 0 || !KernelReads([&] {
        return VX_EDGE_ask_geometry(edge, false, &curve, &cls, ends, nullptr, &sense) == 0 && cls == VX_CLASS_line;
      }))
    return false;
  // Kernel lengths are multiplied by pxsfac[1] to get part units. Both ends are scaled before
  // subtracting, so the length tested against kZeroLength is in part units too.
  const double a[3] = {ends[0].x * pxsfac[1], ends[0].y * pxsfac[1], ends[0].z * pxsfac[1]};
  const double b[3] = {ends[1].x * pxsfac[1], ends[1].y * pxsfac[1], ends[1].z * pxsfac[1]};
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  Copy(a, point);
  // The point has been written by now even if the edge proves too short for a direction, so
  // callers may use the outputs only on true.
  return unit(d, kZeroLength, direction);
}

// Point and normal of a planar face. Where the face runs against its surface the normal is turned:
// a surface axis (0,0,1) with sense false gives (0,0,-1). Only the location is scaled, since the
// axis is a direction and has no length unit.
bool KernelPlane(int face, double* point, double* normal) {
  int surf = 0;
  logical sense = true;
  VX_PLANE_sf_s sf;
  int cls = 0;
  if (face == 0 || !KernelReads([&] {
        return VX_FACE_ask_oriented_surf(face, &surf, &sense) == 0 && VX_ENTITY_ask_class(surf, &cls) == 0 &&
               cls == VX_CLASS_plane && VX_PLANE_ask(surf, &sf) == 0;
      }))
    return false;
  const double n[3] = {sf.basis_set.axis.x, sf.basis_set.axis.y, sf.basis_set.axis.z};
  const double p[3] = {sf.basis_set.location.x, sf.basis_set.location.y, sf.basis_set.location.z};
  for (int i = 0; i < 3; ++i) {
    normal[i] = sense ? n[i] : -n[i];
    point[i] = p[i] * pxsfac[1];
  }
  return true;
}

// Axis of a cylindrical or conical kernel face, its location in part units.
bool KernelAxis(int face, double* point, double* direction) {
  // Declared outside the guarded read because it carries the result out of it; the values are used
  // only when the read returned true.
  VX_AXIS2_sf_s basis{};
  if (face == 0 || !KernelReads([&] {
        int surf = 0, cls = 0;
        logical sense = true;
        VX_CYL_sf_s cyl;
        VX_CONE_sf_s cone;
        if (VX_FACE_ask_oriented_surf(face, &surf, &sense) != 0 || VX_ENTITY_ask_class(surf, &cls) != 0) return false;
        // Cylinders and cones are the only surfaces with an answer here. Both supply a basis set
        // with a location and an axis, so the code after the read need not know which one it was.
        if (cls == VX_CLASS_cyl && VX_CYL_ask(surf, &cyl) == 0)
          basis = cyl.basis_set;
        else if (cls == VX_CLASS_cone && VX_CONE_ask(surf, &cone) == 0)
          basis = cone.basis_set;
        else
          return false;
        return true;
      }))
    return false;
  const double p[3] = {basis.location.x * pxsfac[1], basis.location.y * pxsfac[1], basis.location.z * pxsfac[1]};
  const double a[3] = {basis.axis.x, basis.axis.y, basis.axis.z};
  Copy(p, point);
  return unit(a, kZeroLength, direction);
}

// Gives null for tag 0, for a tag without an object and for an object of another class, so the
// cast is reached only after the class test. Callers use the result directly as their condition.
template <class T>
T* OfClass(tag_t tag) {
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), T::ThisClassId) ? static_cast<T*>(o) : nullptr;
}

}  // namespace

// Point and unit direction of anything that counts as linear. The queries double as type tests:
// each kind is tried in turn and the first that answers decides. A failed attempt may already have
// written to point, so the outputs hold only when true is returned.
bool LinearData(tag_t tag, double* point, double* direction) {
  double d[3], ends[6];
  if (DAXIS_ask_point(tag, point) == 0 && DAXIS_ask_direction(tag, d) == 0) return unit(d, kZeroLength, direction);
  // A direction entity stores its vector at whatever length it was given, so it is normalised
  // here: a stored (0,0,5) comes out as (0,0,1).
  if (DIRR_is_dirr(tag) && DIRR_ask_point(tag, point) == 0 && DIRR_ask_direction(tag, d) == 0)
    return unit(d, kZeroLength, direction);
  if (AXIS_ask_point(tag, point) == 0 && AXIS_ask_direction(tag, d) == 0) return unit(d, kZeroLength, direction);
  if (RM_ask_entity_type(tag) == RM_type_line && ES_ask_coordinates_of_line(tag, ends) == 0) {
    const double v[3] = {ends[3] - ends[0], ends[4] - ends[1], ends[5] - ends[2]};
    Copy(ends, point);
    return unit(v, kZeroLength, direction);
  }
  // Once the tag proves to be an edge reference, the kernel's answer is final; a curved edge
  // returns false without trying the kinds below. The face reference further down works the same
  // way.
  if (auto* eref = OfClass<EDGE_REFERENCE>(tag)) return KernelLine(ASSO_ask_kv_tag_of_eref(eref), point, direction);
  if (ES_solid_is_an_edge(tag)) return KernelLine(static_cast<int>(ES_solid_ask_kernvex_tag(tag)), point, direction);
  // Faces count as linear through their axis, so a cylinder or cone answers here while a flat face
  // fails.
  if (auto* fref = OfClass<FACE_REFERENCE>(tag)) return KernelAxis(ASSO_ask_kv_tag_of_fref(fref), point, direction);
  if (ES_solid_is_a_face(tag)) return KernelAxis(static_cast<int>(ES_solid_ask_kernvex_tag(tag)), point, direction);
  return false;
}

// Centre and unit normal of an arc or an ellipse entity.
bool ConicAxis(tag_t conic, double* point, double* normal) {
  // The type test comes first, so a curve record is fetched only for entities that can have a
  // conic axis.
  const int type = RM_ask_entity_type(conic);
  if (type != RM_type_arc && type != RM_type_conic) return false;
  const Vorn::CurveRecord h(evcrvu(conic));
  if (!h.get()) return false;
  EVC_arc_data_s a;
  double c[3], s0, s1, x[3], y[3];
  // An arc is tried first and an ellipse second. Both end up as a centre and two in-plane axes,
  // which is all the normal needs.
  if (EVC_ask_arc_data(h.get(), &a) == 0) {
    Copy(a.centre, c);
    Copy(a.x_axis, x);
    Copy(a.y_axis, y);
  } else if (EVC_ask_ellipse_data(h.get(), c, &s0, &s1, x, y) != 0) {
    return false;
  }
  double n[3];
  // The order of the operands fixes the side: x (1,0,0) and y (0,1,0) give (0,0,1), swapped they
  // would give (0,0,-1).
  cross(x, y, n);
  Copy(c, point);
  return unit(n, kZeroLength, normal);
}

// Point and normal of anything that counts as planar, found by trial in the manner of LinearData.
// Faces are read through KernelPlane here, so a flat face succeeds and a cylindrical one fails,
// the reverse of LinearData. Arcs and ellipses qualify through the plane they lie in.
bool PlanarData(tag_t tag, double* point, double* normal) {
  if (DPLANE_ask_point(tag, point) == 0 && DPLANE_ask_direction(tag, normal) == 0) return true;
  if (ConicAxis(tag, point, normal)) return true;
  if (RM_ask_entity_type(tag) == RM_type_plane && PLANE_ask_point(tag, point) == 0 &&
      PLANE_ask_direction(tag, normal) == 0)
    return true;
  if (auto* fref = OfClass<FACE_REFERENCE>(tag)) return KernelPlane(ASSO_ask_kv_tag_of_fref(fref), point, normal);
  if (ES_solid_is_a_face(tag)) return KernelPlane(static_cast<int>(ES_solid_ask_kernvex_tag(tag)), point, normal);
  return false;
}

}  // namespace Shapes
}  // namespace Vorn

using Vorn::DIRR_line_parms;
using Vorn::DIRR_plane_parms;

using namespace Vorn::Shapes;

namespace {

// Reads the numbers of a direction entity: point in 0 to 2, vector in 3 to 5. The vector must be
// empty on entry, because a read that returns no array leaves it untouched and is recognised only
// by the size test at the end. The array returned by the query is copied before it is freed.
int Data(tag_t direction, std::vector<double>* d) {
  if (!RM_is_entity(direction)) return RM_ERR_not_entity;
  if (RM_ask_entity_type(direction) != RM_type_direction) return RM_ERR_bad_type;
  int n = 0;
  double* v = nullptr;
  ES_ask_entity_data(direction, &n, &v);
  if (v) d->assign(v, v + n);
  SM_free(v);
  return d->size() >= 6 ? 0 : RM_ERR_bad_type;
}

// Point and vector a direction's definition gives now.
bool Follow(OM_object_t* parms, double point[3], double vector[3]) {
  // A definition of neither class leaves ok false, and the caller sees the same failure as for a
  // parent that gives no geometry.
  const int cls = OM_ask_object_class(parms);
  bool flip = false, ok = false;
  if (OM_is_subclass(cls, Vorn::DIRR_line_parmsClassId)) {
    const auto* q = static_cast<const DIRR_line_parms*>(parms);
    ok = LinearData(q->line, point, vector);
    flip = q->flip != 0;
  } else if (OM_is_subclass(cls, Vorn::DIRR_plane_parmsClassId)) {
    const auto* q = static_cast<const DIRR_plane_parms*>(parms);
    ok = PlanarData(q->plane, point, vector);
    flip = q->flip != 0;
  }
  // Flipping turns the vector and leaves the point alone: (0,0,1) through (5,0,0) becomes (0,0,-1)
  // through (5,0,0).
  if (ok && flip)
    for (int i = 0; i < 3; ++i) vector[i] = -vector[i];
  return ok;
}

// Evaluation method of both definition classes: writes what the parent gives now into the entity's
// own six numbers. When the parent gives nothing, the entity keeps its last numbers and the error
// code reaches UpdateDirection.
int EvaluateDirection(tag_t so, OM_object_t* parms) {
  double p[3], v[3];
  if (!Follow(parms, p, v)) return SHAPES_ERR_degenerate;
  const double data[6] = {p[0], p[1], p[2], v[0], v[1], v[2]};
  return ES_edit_entity_data(so, data, 6);
}

// A definition has exactly one parent. The second cast needs no test of its own because this
// method is registered for the two definition classes only.
int DirectionParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  if (OM_is_subclass(OM_ask_object_class(parms), Vorn::DIRR_line_parmsClassId))
    return ListParents({static_cast<const DIRR_line_parms*>(parms)->line}, count, parents);
  return ListParents({static_cast<const DIRR_plane_parms*>(parms)->plane}, count, parents);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The number of rows is repeated as a plain 2 in DirectionRegistration, for this table and the
// next, so a row added here has to be counted there as well.
const Vorn::OM::ClassAttributeStruct kLineAtts[] = {
    Vorn::OM::MemberAttribute(&Vorn::DIRR_line_parmsClassId, &DIRR_line_parms::lineAttId, "line", 601,
                              offsetof(DIRR_line_parms, line), 0, Vorn::OM::AttTypeTag, 0),
    Vorn::OM::MemberAttribute(&Vorn::DIRR_line_parmsClassId, &DIRR_line_parms::flipAttId, "flip", 602,
                              offsetof(DIRR_line_parms, flip), 0, Vorn::OM::AttTypeLogical, 0),
};
const Vorn::OM::ClassAttributeStruct kPlaneAtts[] = {
    Vorn::OM::MemberAttribute(&Vorn::DIRR_plane_parmsClassId, &DIRR_plane_parms::planeAttId, "plane", 611,
                              offsetof(DIRR_plane_parms, plane), 0, Vorn::OM::AttTypeTag, 0),
    Vorn::OM::MemberAttribute(&Vorn::DIRR_plane_parmsClassId, &DIRR_plane_parms::flipAttId, "flip", 612,
                              offsetof(DIRR_plane_parms, flip), 0, Vorn::OM::AttTypeLogical, 0),
};
#pragma GCC diagnostic pop

// The update recomputes smart directions after their parents.
int UpdateDirection(tag_t direction) {
  // Fixed directions have nothing to recompute and are passed over. For a smart one, a failed
  // evaluation is recorded as an out-of-date mark and not returned, so the result is always 0; a
  // later evaluation that succeeds clears the mark.
  if (!SO_is_so(direction)) return 0;
  const int code = SO_evaluate(direction);
  RM_set_out_of_date_state(direction, code != 0);
  return 0;
}

// The outputs are cleared first, so a fixed direction reports an empty parent list.
int DirectionUpdateParents(tag_t direction, int* count, tag_t** parents) {
  *count = 0;
  *parents = nullptr;
  return SO_is_so(direction) ? SO_ask_parent_tags(direction, 0, count, parents) : 0;
}

// Registers the direction entity and its two definition classes at load, through one static
// object. It stands after the functions and attribute tables it hands over; the tables in
// particular must be initialised before its constructor runs.
struct DirectionRegistration {
  // Slots 0 and 1 belong to the line and plane definitions, slot 2 to the entity, although the
  // entity is built first. The destructor counts down and so releases the entity's registrant
  // before the other two.
  Vorn::OM::ClassRegistrant* registrants[3] = {};
  DirectionRegistration() {
    static const char* const names[] = {"SHAPES", "Vorn::SHAPES"};
    const Vorn::OM::PlatformClass entity = {"Vorn::DIRR", &Vorn::DIRRClassId, 590, 0, 0, nullptr,
                                            "Vorn::RM_displayable_entity", Vorn::DIRR::Create, Vorn::DIRR::Size};
    registrants[2] = Vorn::OM::BuildRegistrant(entity, names, 1);
    const UPDATE_class_methods_t update = {UpdateDirection, DirectionUpdateParents, nullptr};
    // Takes the class id by value, so the call has to follow the BuildRegistrant that was given
    // the id's address.
    UPDATE_register_class(Vorn::DIRRClassId, &update);
    const Vorn::OM::PlatformClass classes[2] = {
        {"Vorn::DIRR_line_parms", &Vorn::DIRR_line_parmsClassId, 600, Vorn::OM::ClassFlagSubObject, 2, kLineAtts,
         "Vorn::OM::SubObject", DIRR_line_parms::Create, DIRR_line_parms::Size},
        {"Vorn::DIRR_plane_parms", &Vorn::DIRR_plane_parmsClassId, 610, Vorn::OM::ClassFlagSubObject, 2, kPlaneAtts,
         "Vorn::OM::SubObject", DIRR_plane_parms::Create, DIRR_plane_parms::Size},
    };
    const SO_class_methods_t methods = {EvaluateDirection, DirectionParents, nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
      registrants[i] = Vorn::OM::BuildRegistrant(classes[i], names, 1);
      // The id is read through the pointer here, after this class's registrant has been built;
      // read before that, it could still be its initial 0.
      SO_register_parms_class(*classes[i].classId, &methods);
    }
  }
  ~DirectionRegistration() {
    for (int i = 2; i >= 0; --i)
      if (registrants[i]) Vorn::OM::ClassRegistrant::Destroy(registrants[i]);
  }
} g_direction_registration;

// A direction entity following the definition; 0 (nothing made) when the
// definition gives no direction now.
tag_t SmartDirection(tag_t owner, int update_option, OM_object_t* parms) {
  // Takes over parms: both failure paths delete it, and on success the new entity holds it.
  // Callers must not use or delete it afterwards. The parent is evaluated before anything is
  // created, so a useless definition leaves no entity behind.
  double p[3], v[3];
  if (!Follow(parms, p, v)) {
    OM_delete_object(parms);
    return 0;
  }
  // The entity starts out as a fixed direction with the current geometry and becomes smart when
  // the definition is attached below.
  const tag_t so = DIRR_create_doubles(owner, update_option, p, v);
  if (so == 0) {
    OM_delete_object(parms);
    return 0;
  }
  OM_set_pointer(TAG_ask_pointer_of_tag(so), Vorn::RM_displayable_entity::soParmsAttId, parms);
  // Stored here because DIRR_create_doubles ignores its update option argument.
  OM_set_int(TAG_ask_pointer_of_tag(so), Vorn::RM_displayable_entity::soOptionAttId, update_option);
  return so;
}

}  // namespace

extern "C" {

// The parent may be anything LinearData understands, from a datum axis or line to a cylindrical
// face, despite the parameter's name. The flip is reduced to 0 or 1 before it is stored.
tag_t DIRR_create_line(tag_t owner, int update_option, tag_t line, logical flip) {
  auto* parms = static_cast<DIRR_line_parms*>(OM_create_object(Vorn::DIRR_line_parmsClassId));
  OM_set_tag(parms, DIRR_line_parms::lineAttId, line);
  OM_set_logical(parms, DIRR_line_parms::flipAttId, flip ? 1 : 0);
  return SmartDirection(owner, update_option, parms);
}

// Accepts any parent PlanarData understands, including a flat face, an arc or an ellipse, and
// points along its normal.
tag_t DIRR_create_plane(tag_t owner, int update_option, tag_t plane, logical flip) {
  auto* parms = static_cast<DIRR_plane_parms*>(OM_create_object(Vorn::DIRR_plane_parmsClassId));
  OM_set_tag(parms, DIRR_plane_parms::planeAttId, plane);
  OM_set_logical(parms, DIRR_plane_parms::flipAttId, flip ? 1 : 0);
  return SmartDirection(owner, update_option, parms);
}

// For a smart direction the flip flag in the definition is toggled and the entity evaluated again;
// negating only the stored vector would be undone by the next evaluation. Two calls restore the
// first state.
int DIRR_flip_direction(tag_t direction) {
  OM_object_t* parms = SO_ask_parms(direction);
  if (parms && OM_is_subclass(OM_ask_object_class(parms), Vorn::DIRR_line_parmsClassId)) {
    OM_set_logical(parms, DIRR_line_parms::flipAttId, static_cast<DIRR_line_parms*>(parms)->flip ? 0 : 1);
    return SO_evaluate(direction);
  }
  if (parms && OM_is_subclass(OM_ask_object_class(parms), Vorn::DIRR_plane_parmsClassId)) {
    OM_set_logical(parms, DIRR_plane_parms::flipAttId, static_cast<DIRR_plane_parms*>(parms)->flip ? 0 : 1);
    return SO_evaluate(direction);
  }
  // A fixed direction has no flag, so its stored vector is negated and written back; the point
  // stays.
  double v[3];
  if (int code = DIRR_ask_direction(direction, v)) return code;
  const double back[3] = {-v[0], -v[1], -v[2]};
  return DIRR_set_direction(direction, back);
}

tag_t DIRR_create_doubles(tag_t owner, int, const double point[3], const double vector[3]) {
  // Comparing the squared length with the squared limit spares a square root, and the negated form
  // also refuses a result that is not a number. The vector is stored at its given length, so
  // (0,0,5) stays (0,0,5).
  if (!point || !vector || !Finite(point, 3) || !Finite(vector, 3) ||
      !(dot(vector, vector) > kZeroLength * kZeroLength))
    return 0;
  const double data[6] = {point[0], point[1], point[2], vector[0], vector[1], vector[2]};
  // Owner 0 leads to part 0; otherwise the direction is created in its owner's part.
  tag_t part = owner ? PART_ask_part_of_object(owner) : 0;
  tag_t t = 0;
  return ES_create_entity_of_class(Vorn::DIRRClassId, part, RM_type_direction, data, 6, &t) == 0
             ? t
             : 0;
}

logical DIRR_is_dirr(tag_t tag) { return RM_ask_entity_type(tag) == RM_type_direction; }

// Returns the stored vector as it is, which need not have unit length; LinearData normalises for
// callers that need that.
int DIRR_ask_direction(tag_t direction, double vector[3]) {
  std::vector<double> d;
  if (int code = Data(direction, &d)) return code;
  Copy(d.data() + 3, vector);
  return 0;
}

int DIRR_ask_point(tag_t direction, double point[3]) {
  std::vector<double> d;
  if (int code = Data(direction, &d)) return code;
  Copy(d.data(), point);
  return 0;
}

// The entity's numbers are written as one block of six, so the current ones are read first to
// carry the point over. On a smart direction the new vector lasts only until the next evaluation,
// which writes all six from the parent.
int DIRR_set_direction(tag_t direction, const double vector[3]) {
  std::vector<double> d;
  if (int code = Data(direction, &d)) return code;
  Copy(vector, d.data() + 3);
  return ES_edit_entity_data(direction, d.data(), 6);
}

int DIRR__set_direction(tag_t direction, const double vector[3]) { return DIRR_set_direction(direction, vector); }

// Mirror of DIRR_set_direction: replaces numbers 0 to 2 and carries the vector over.
int DIRR_set_point(tag_t direction, const double point[3]) {
  std::vector<double> d;
  if (int code = Data(direction, &d)) return code;
  Copy(point, d.data());
  return ES_edit_entity_data(direction, d.data(), 6);
}

int DIRR__set_point(tag_t direction, const double point[3]) { return DIRR_set_point(direction, point); }

}  // extern "C"
