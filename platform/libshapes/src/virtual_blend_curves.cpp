// Centre lines and virtual sharps of blend faces as smart lines.

#include "shapes/virtual_blend_curves.h"

#include <ElCLib.hxx>
#include <GeomAPI_IntSS.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>

#include "document/so.h"
#include "foundry/registration_kit.h"
#include "geom.h"
#include "local_geometry.h"
#include "motion.h"
#include "numerics/scale.h"
#include "shapes/curve_entities.h"
#include "shapes/smart.h"
#include "vxengine/vx.h"
#include "vxengine/vx_blend.h"

namespace Vorn {
namespace WireFrame {

int VirtualBlendCenterlineParmsClassId = 0;
int& VirtualBlendCenterlineParms::ThisClassId = VirtualBlendCenterlineParmsClassId;
OM::AttributeId VirtualBlendCenterlineParms::faceAttId;
int VirtualBlendEdgeParmsClassId = 0;
int& VirtualBlendEdgeParms::ThisClassId = VirtualBlendEdgeParmsClassId;
OM::AttributeId VirtualBlendEdgeParms::faceAttId;

OM::Object* VirtualBlendCenterlineParms::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) VirtualBlendCenterlineParms(type, context) : nullptr;
}
OM::Object* VirtualBlendEdgeParms::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) VirtualBlendEdgeParms(type, context) : nullptr;
}
void VirtualBlendCenterlineParms::SetFace(tag_t entity) { OM_set_tag(this, faceAttId, entity); }
void VirtualBlendEdgeParms::SetFace(tag_t entity) { OM_set_tag(this, faceAttId, entity); }

}  // namespace WireFrame
}  // namespace Vorn

using Vorn::WireFrame::VirtualBlendCenterlineParms;
using Vorn::WireFrame::VirtualBlendEdgeParms;

namespace {

using Vorn::Shapes::cross;
using Vorn::Shapes::dot;
using Vorn::Shapes::kZeroLength;
using Vorn::Shapes::unit;

// A blend face: its cylinder and the ends of its spring edges (kernel units).
struct Blend {
  int face = 0;
  VX_BLEND_face_s data{};
  VX_CYL_sf_s cyl{};
  double ends[4][3] = {};
};

bool ReadBlend(int kface, Blend* b) {
  logical is = false;
  if (VX_BLEND_ask_face(kface, &is, &b->data) != 0 || !is) return false;
  int surf = 0;
  if (VX_FACE_ask_surf(kface, &surf) != 0 || VX_CYL_ask(surf, &b->cyl) != 0) return false;
  for (int k = 0; k < 2; ++k) {
    int curve = 0, cls = 0;
    VX_VECTOR_s e[2] = {};
    VX_INTERVAL_s interval{};
    logical sense = true;
    if (VX_EDGE_ask_geometry(b->data.spring_edges[k], true, &curve, &cls, e, &interval, &sense) != 0) return false;
    for (int j = 0; j < 2; ++j) {
      b->ends[2 * k + j][0] = e[j].x;
      b->ends[2 * k + j][1] = e[j].y;
      b->ends[2 * k + j][2] = e[j].z;
    }
  }
  b->face = kface;
  return true;
}

// The axis of the blend (unit) and its origin, and the stretch of the axis
// the spring edges span.
void BlendAxis(const Blend& b, double origin[3], double axis[3], double span[2]) {
  const VX_AXIS2_sf_s& s = b.cyl.basis_set;
  origin[0] = s.location.x;
  origin[1] = s.location.y;
  origin[2] = s.location.z;
  const double a[3] = {s.axis.x, s.axis.y, s.axis.z};
  unit(a, kZeroLength, axis);
  span[0] = std::numeric_limits<double>::max();
  span[1] = -span[0];
  for (const auto& e : b.ends) {
    const double v[3] = {e[0] - origin[0], e[1] - origin[1], e[2] - origin[2]};
    span[0] = std::min(span[0], dot(v, axis));
    span[1] = std::max(span[1], dot(v, axis));
  }
}

// Part-unit ends of the axis-parallel line through the point.
void LineEnds(const double through[3], const double origin[3], const double axis[3], const double span[2],
              double ends[6]) {
  const double v[3] = {through[0] - origin[0], through[1] - origin[1], through[2] - origin[2]};
  const double at = dot(v, axis);
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 3; ++i) ends[3 * side + i] = (through[i] + (span[side] - at) * axis[i]) * pxsfac[1];
}

// The point half way round the blend between its spring edges.
bool CentrePoint(const Blend& b, const double origin[3], const double axis[3], double point[3]) {
  double radial[2][3];
  for (int k = 0; k < 2; ++k) {
    const double* e = b.ends[2 * k];
    const double v[3] = {e[0] - origin[0], e[1] - origin[1], e[2] - origin[2]};
    const double along = dot(v, axis);
    const double r[3] = {v[0] - along * axis[0], v[1] - along * axis[1], v[2] - along * axis[2]};
    if (!unit(r, kZeroLength, radial[k])) return false;
  }
  double mid[3] = {radial[0][0] + radial[1][0], radial[0][1] + radial[1][1], radial[0][2] + radial[1][2]};
  if (!unit(mid, kZeroLength, mid)) return false;
  // The face holds the shorter arc or the longer one: the middle of its
  // arc is the bisector's point that lies on the face.
  for (double sign : {1.0, -1.0}) {
    const VX_VECTOR_s p{origin[0] + sign * b.cyl.radius * mid[0], origin[1] + sign * b.cyl.radius * mid[1],
                        origin[2] + sign * b.cyl.radius * mid[2]};
    int surf = 0;
    VX_UV_s uv{};
    if (VX_FACE_ask_surf(b.face, &surf) != 0 || VX_SURF_parameterise_vector(surf, &p, &uv) != 0) return false;
    const VX_FACE_contains_vectors_o_s options = VX_FACE_contains_vectors_o_m;
    int topol = 0;
    if (VX_FACE_contains_vectors(b.face, &options, 1, &uv, &topol) != 0) return false;
    if (topol) {
      point[0] = p.x;
      point[1] = p.y;
      point[2] = p.z;
      return true;
    }
  }
  return false;
}

gp_Ax3 Ax3Of(const VX_AXIS2_sf_s& s) {
  return gp_Ax3(gp_Pnt(s.location.x, s.location.y, s.location.z), gp_Dir(s.axis.x, s.axis.y, s.axis.z),
                gp_Dir(s.ref_direction.x, s.ref_direction.y, s.ref_direction.z));
}

// The wall's surface as the kernel describes it; null for a surface the
// wall intersection does not take (planes, cylinders and cones only).
Handle(Geom_Surface) WallSurface(int wall) {
  int surf = 0, cls = 0;
  if (VX_FACE_ask_surf(wall, &surf) != 0 || VX_ENTITY_ask_class(surf, &cls) != 0) return nullptr;
  if (cls == VX_CLASS_plane) {
    VX_PLANE_sf_s p{};
    if (VX_PLANE_ask(surf, &p) == 0) return new Geom_Plane(Ax3Of(p.basis_set));
  } else if (cls == VX_CLASS_cyl) {
    VX_CYL_sf_s c{};
    if (VX_CYL_ask(surf, &c) == 0) return new Geom_CylindricalSurface(Ax3Of(c.basis_set), c.radius);
  } else if (cls == VX_CLASS_cone) {
    VX_CONE_sf_s c{};
    if (VX_CONE_ask(surf, &c) == 0) return new Geom_ConicalSurface(Ax3Of(c.basis_set), c.semi_angle, c.radius);
  }
  return nullptr;
}

// Where the walls meet: the straight intersection line of their surfaces
// nearest the blend's middle, cut to the stretch the spring edges span.
bool SharpEnds(const Blend& b, double ends[6]) {
  double origin[3], axis[3], span[2], centre[3];
  BlendAxis(b, origin, axis, span);
  if (!CentrePoint(b, origin, axis, centre)) return false;
  const Handle(Geom_Surface) s1 = WallSurface(b.data.walls[0]);
  const Handle(Geom_Surface) s2 = WallSurface(b.data.walls[1]);
  if (s1.IsNull() || s2.IsNull()) return false;
  try {
    GeomAPI_IntSS cut(s1, s2, 1e-7);
    if (!cut.IsDone()) return false;
    Handle(Geom_Line) best;
    double nearest = std::numeric_limits<double>::max();
    const gp_Pnt middle(centre[0], centre[1], centre[2]);
    for (int i = 1; i <= cut.NbLines(); ++i) {
      const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(cut.Line(i));
      if (line.IsNull()) continue;
      const double d = line->Lin().Distance(middle);
      if (d < nearest) {
        nearest = d;
        best = line;
      }
    }
    if (best.IsNull()) return false;
    const gp_Pnt foot = ElCLib::Value(ElCLib::Parameter(best->Lin(), middle), best->Lin());
    const double through[3] = {foot.X(), foot.Y(), foot.Z()};
    LineEnds(through, origin, axis, span, ends);
    return true;
  } catch (const Standard_Failure&) {  // the intersection failed: no sharp
    return false;
  }
}

bool CentreEnds(const Blend& b, double ends[6]) {
  double origin[3], axis[3], span[2], centre[3];
  BlendAxis(b, origin, axis, span);
  if (!CentrePoint(b, origin, axis, centre)) return false;
  LineEnds(centre, origin, axis, span, ends);
  return true;
}

// The line's ends from its face. Codes: 0; SHAPES_ERR_no_surface without a
// live kernel face; RM_ERR_bad_type when it is no blend or gives no line.
int BlendLineEnds(tag_t face, bool sharp, double ends[6]) {
  const int kface = Vorn::Shapes::KernelFace(face);
  logical alive = false;
  if (kface == 0 || VX_ENTITY_is(kface, &alive) != 0 || !alive) return SHAPES_ERR_no_surface;
  return Vorn::Shapes::KernelReads([&] {
           Blend b;
           return ReadBlend(kface, &b) && (sharp ? SharpEnds(b, ends) : CentreEnds(b, ends));
         })
             ? 0
             : RM_ERR_bad_type;
}

template <class Parms>
int EvaluateBlendLine(tag_t so, OM_object_t* parms) {
  double ends[6];
  const bool sharp = OM_is_subclass(OM_ask_object_class(parms), VirtualBlendEdgeParms::ThisClassId);
  if (const int code = BlendLineEnds(static_cast<const Parms*>(parms)->face, sharp, ends)) return code;
  return LINE_set_end_points(so, ends);
}

template <class Parms>
int BlendLineParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  return Vorn::Shapes::ListParents({static_cast<const Parms*>(parms)->face}, count, parents);
}

template <class Parms>
int CreateBlendLine(tag_t owner, int update_option, tag_t face, bool sharp, tag_t* curve) {
  if (curve) *curve = 0;
  double ends[6];
  if (const int code = BlendLineEnds(face, sharp, ends)) return code;
  const tag_t line = LINE__create(owner, 1, ends);
  if (!line) return RM_ERR_bad_type;
  auto* parms = static_cast<Parms*>(OM_create_object(Parms::ThisClassId));
  parms->SetFace(face);
  SO_set_parms(line, parms);
  SO_set_update_option(line, update_option);
  if (curve) *curve = line;
  return 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const Vorn::OM::ClassAttributeStruct kCentreAtts[] = {
    Vorn::OM::MemberAttribute(&Vorn::WireFrame::VirtualBlendCenterlineParmsClassId,
                              &VirtualBlendCenterlineParms::faceAttId, "face", 61,
                              offsetof(VirtualBlendCenterlineParms, face), Vorn::OM::AttFlagTwoWay,
                              Vorn::OM::AttTypeTag, 0),
};
const Vorn::OM::ClassAttributeStruct kEdgeAtts[] = {
    Vorn::OM::MemberAttribute(&Vorn::WireFrame::VirtualBlendEdgeParmsClassId, &VirtualBlendEdgeParms::faceAttId,
                              "face", 71, offsetof(VirtualBlendEdgeParms, face), Vorn::OM::AttFlagTwoWay,
                              Vorn::OM::AttTypeTag, 0),
};
#pragma GCC diagnostic pop

struct BlendLineRegistration {
  Vorn::OM::ClassRegistrant* registrants[2] = {};
  BlendLineRegistration() {
    static const char* const names[] = {"WIREFRAME", "Vorn::WIREFRAME"};
    const Vorn::OM::PlatformClass classes[2] = {
        {"Vorn::WireFrame::VirtualBlendCenterlineParms", &Vorn::WireFrame::VirtualBlendCenterlineParmsClassId, 60,
         Vorn::OM::ClassFlagSubObject, 1, kCentreAtts, "Vorn::OM::SubObject", VirtualBlendCenterlineParms::Create,
         VirtualBlendCenterlineParms::Size},
        {"Vorn::WireFrame::VirtualBlendEdgeParms", &Vorn::WireFrame::VirtualBlendEdgeParmsClassId, 70,
         Vorn::OM::ClassFlagSubObject, 1, kEdgeAtts, "Vorn::OM::SubObject", VirtualBlendEdgeParms::Create,
         VirtualBlendEdgeParms::Size},
    };
    for (int i = 0; i < 2; ++i) registrants[i] = Vorn::OM::BuildRegistrant(classes[i], names, 1);
    const SO_class_methods_t centre = {EvaluateBlendLine<VirtualBlendCenterlineParms>,
                                       BlendLineParents<VirtualBlendCenterlineParms>, nullptr, nullptr};
    SO_register_parms_class(Vorn::WireFrame::VirtualBlendCenterlineParmsClassId, &centre);
    const SO_class_methods_t sharp = {EvaluateBlendLine<VirtualBlendEdgeParms>,
                                      BlendLineParents<VirtualBlendEdgeParms>, nullptr, nullptr};
    SO_register_parms_class(Vorn::WireFrame::VirtualBlendEdgeParmsClassId, &sharp);
  }
  ~BlendLineRegistration() {
    for (int i = 1; i >= 0; --i)
      if (registrants[i]) Vorn::OM::ClassRegistrant::Destroy(registrants[i]);
  }
} g_blend_line_registration;

}  // namespace

namespace Vorn {
namespace WireFrame {

int VirtualBlendCenterlineParms::CreateVirtualCenterlineCurve(tag_t owner, int update_option, tag_t face, double,
                                                              tag_t* curve) {
  return CreateBlendLine<VirtualBlendCenterlineParms>(owner, update_option, face, false, curve);
}

int CreateVirtualBlendCurve(tag_t owner, int update_option, tag_t face, double, tag_t* curve) {
  return CreateBlendLine<VirtualBlendEdgeParms>(owner, update_option, face, true, curve);
}

bool VirtualBlendCenterlineParms::IsCharacterBlend(tag_t) { return false; }
bool VirtualBlendEdgeParms::IsCharacterBlend(tag_t) { return false; }

bool VirtualBlendEdgeParms::IsCornerBlend(tag_t face) {
  const int kface = Shapes::KernelFace(face);
  logical is = false;
  VX_BLEND_face_s blend{};
  if (!kface || VX_BLEND_ask_face(kface, &is, &blend) != 0 || !is) return false;
  return ModlDirect::FindUtils::IsBlend(blend.walls[0]) || ModlDirect::FindUtils::IsBlend(blend.walls[1]);
}

}  // namespace WireFrame
}  // namespace Vorn
