// Axis lines of cylindrical, conical, toroidal and revolved faces.

#include "shapes/line_face_axis.h"

#include <cmath>
#include <cstddef>
#include <new>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "featurebase/references.h"
#include "foundry/registration_kit.h"
#include "geom.h"
#include "local_geometry.h"
#include "motion.h"
#include "numerics/scale.h"
#include "shapes/curve_entities.h"
#include "shapes/smart.h"
#include "vxengine/vx.h"
#include "vxengine/vx_spun.h"

namespace Vorn {

int LineFaceAxisParmsClassId = 0;
int& LineFaceAxisParms::ThisClassId = LineFaceAxisParmsClassId;
OM::AttributeId LineFaceAxisParms::faceAttId;

void LineFaceAxisParms::SetFace(tag_t entity) { OM_set_tag(this, faceAttId, entity); }

OM::Object* LineFaceAxisParms::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) LineFaceAxisParms(type, context) : nullptr;
}

}  // namespace Vorn

using Vorn::LineFaceAxisParms;

namespace {

// A surface of revolution gives its axis; any direction across it serves as
// the reference.
bool SpunAxis(int surf, VX_AXIS2_sf_s* basis) {
  VX_SPUN_sf_s spun{};
  if (VX_SPUN_ask(surf, &spun) != 0) return false;
  const double a[3] = {spun.axis.axis.x, spun.axis.axis.y, spun.axis.axis.z};
  const double trial[3] = {std::fabs(a[0]) < 0.9 ? 1.0 : 0.0, std::fabs(a[0]) < 0.9 ? 0.0 : 1.0, 0.0};
  double across[3], ref[3];
  Vorn::Math::cross(a, trial, across);
  if (!unit(across, kZeroLength, ref)) return false;
  basis->location = spun.axis.location;
  basis->axis = spun.axis.axis;
  basis->ref_direction = VX_VECTOR_s{ref[0], ref[1], ref[2]};
  return true;
}

// The axis frame of the face's surface (kernel units); false for a surface
// without an axis the kernel answers.
bool SurfaceAxis(int face, VX_AXIS2_sf_s* basis) {
  int surf = 0, cls = 0;
  if (VX_FACE_ask_surf(face, &surf) != 0 || VX_ENTITY_ask_class(surf, &cls) != 0) return false;
  VX_CYL_sf_s cyl;
  VX_CONE_sf_s cone;
  VX_TORUS_sf_s torus;
  if (cls == VX_CLASS_cyl && VX_CYL_ask(surf, &cyl) == 0)
    *basis = cyl.basis_set;
  else if (cls == VX_CLASS_cone && VX_CONE_ask(surf, &cone) == 0)
    *basis = cone.basis_set;
  else if (cls == VX_CLASS_torus && VX_TORUS_ask(surf, &torus) == 0)
    *basis = torus.basis_set;
  else if (cls == VX_CLASS_spun_surf)
    return SpunAxis(surf, basis);
  else
    return false;
  return true;
}

// The ends of the stretch of the axis that the face spans, in part units:
// the face's extreme points along the axis, each dropped onto the axis. A
// face without extent along its axis (a flat ring of a torus) gets one unit
// of length so the line keeps its direction.
bool KernelFaceAxisEnds(int kface, double ends[6]) {
  VX_AXIS2_sf_s basis{};
  if (!SurfaceAxis(kface, &basis)) return false;
  double axis[3] = {basis.axis.x, basis.axis.y, basis.axis.z};
  const double ref[3] = {basis.ref_direction.x, basis.ref_direction.y, basis.ref_direction.z};
  if (!unit(axis, kZeroLength, axis)) return false;
  double other[3];
  Vorn::Math::cross(axis, ref, other);
  const double origin[3] = {basis.location.x, basis.location.y, basis.location.z};
  double along[2];
  for (int side = 0; side < 2; ++side) {
    const double s = side == 0 ? -1.0 : 1.0;
    const VX_VECTOR_s d1 = {s * axis[0], s * axis[1], s * axis[2]};
    const VX_VECTOR_s d2 = {ref[0], ref[1], ref[2]};
    const VX_VECTOR_s d3 = {other[0], other[1], other[2]};
    VX_VECTOR_s p{};
    if (VX_FACE_find_extreme(kface, &d1, &d2, &d3, &p) != 0) return false;
    const double v[3] = {p.x - origin[0], p.y - origin[1], p.z - origin[2]};
    along[side] = Vorn::Math::dot(v, axis);
  }
  if (along[1] - along[0] <= Vorn::Shapes::kZeroLength) along[1] = along[0] + pxsfac[0];
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 3; ++i) ends[3 * side + i] = (origin[i] + along[side] * axis[i]) * pxsfac[1];
  return true;
}

// The axis ends of a face entity or reference. Codes: 0;
// SHAPES_ERR_no_surface when it has no live kernel face (its body is gone);
// RM_ERR_bad_type when the face has no axis or the kernel fails on it.
int FaceAxisEnds(tag_t face, double ends[6]) {
  const int kface = Vorn::Shapes::KernelFace(face);
  logical alive = false;
  if (kface == 0 || VX_ENTITY_is(kface, &alive) != 0 || !alive) return SHAPES_ERR_no_surface;
  return Vorn::Shapes::KernelReads([&] { return KernelFaceAxisEnds(kface, ends); }) ? 0 : RM_ERR_bad_type;
}

int EvaluateFaceAxis(tag_t so, OM_object_t* parms) {
  double ends[6];
  if (const int code = FaceAxisEnds(static_cast<const LineFaceAxisParms*>(parms)->face, ends)) return code;
  return LINE_set_end_points(so, ends);
}

int FaceAxisParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  return Vorn::Shapes::ListParents({static_cast<const LineFaceAxisParms*>(parms)->face}, count, parents);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const Vorn::OM::ClassAttributeStruct kFaceAxisAtts[] = {
    Vorn::OM::MemberAttribute(&Vorn::LineFaceAxisParmsClassId, &LineFaceAxisParms::faceAttId, "face", 31,
                              offsetof(LineFaceAxisParms, face), Vorn::OM::AttFlagTwoWay, Vorn::OM::AttTypeTag, 0),
};
#pragma GCC diagnostic pop

struct FaceAxisRegistration {
  Vorn::OM::ClassRegistrant* registrant = nullptr;
  FaceAxisRegistration() {
    static const char* const names[] = {"WIREFRAME", "Vorn::WIREFRAME"};
    const Vorn::OM::PlatformClass cls = {"Vorn::LineFaceAxisParms", &Vorn::LineFaceAxisParmsClassId, 30,
                                         Vorn::OM::ClassFlagSubObject, 1, kFaceAxisAtts, "Vorn::OM::SubObject",
                                         LineFaceAxisParms::Create, LineFaceAxisParms::Size};
    registrant = Vorn::OM::BuildRegistrant(cls, names, 1);
    const SO_class_methods_t methods = {EvaluateFaceAxis, FaceAxisParents, nullptr, nullptr};
    SO_register_parms_class(Vorn::LineFaceAxisParmsClassId, &methods);
  }
  ~FaceAxisRegistration() {
    if (registrant) Vorn::OM::ClassRegistrant::Destroy(registrant);
  }
} g_face_axis_registration;

const LineFaceAxisParms* FaceAxisParmsOf(tag_t line) {
  if (!line || !RM_is_entity(line) || RM_ask_entity_type(line) != RM_type_line) return nullptr;
  OM_object_t* parms = SO_ask_parms(line);
  return parms && OM_is_subclass(OM_ask_object_class(parms), Vorn::LineFaceAxisParmsClassId)
             ? static_cast<const LineFaceAxisParms*>(parms)
             : nullptr;
}

}  // namespace

extern "C" {

tag_t LINE_create_face_axis(tag_t owner, int update_option, tag_t face) {
  double ends[6];
  if (FaceAxisEnds(face, ends) != 0) return 0;
  const tag_t line = LINE__create(owner, 1, ends);
  if (!line) return 0;
  auto* parms = static_cast<LineFaceAxisParms*>(OM_create_object(Vorn::LineFaceAxisParmsClassId));
  OM_set_tag(parms, LineFaceAxisParms::faceAttId, face);
  SO_set_parms(line, parms);
  SO_set_update_option(line, update_option);
  return line;
}

tag_t LINE_create_face_axis_no_extension(tag_t owner, int update_option, tag_t face) {
  return LINE_create_face_axis(owner, update_option, face);
}

logical LINE_is_axis_line(tag_t line) { return FaceAxisParmsOf(line) != nullptr; }

tag_t LINE_ask_face_axis(tag_t line) {
  const LineFaceAxisParms* parms = FaceAxisParmsOf(line);
  return parms ? parms->face : 0;
}

void LINE_ask_prototype_face_axis(tag_t line, tag_t* face, double transform[16]) {
  if (face) *face = LINE_ask_face_axis(line);
  if (transform)
    for (int i = 0; i < 16; ++i) transform[i] = i % 5 == 0 ? 1.0 : 0.0;
}

}  // extern "C"
