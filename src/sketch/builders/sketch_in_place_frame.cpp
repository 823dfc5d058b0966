// The in-place sketch builder's answers to the base: placement plane,
// direction axis, the orientation worked out from the plane and reference,
// and the origin (a point, the plane's centre, a face's initial origin, or
// the work part's origin projected onto the plane).

#include <cmath>

#include "datums/datum_csys.h"
#include "document/es.h"
#include "document/rm.h"
#include "drafter/sketch_attach.h"
#include "drafter/sketches.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "featurebase/select_object.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "numerics/mtx3.h"
#include "numerics/plane.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "shapes/dplane.h"
#include "shapes/matrix_queries.h"
#include "shapes/plane.h"
#include "sketch/builders/sketch_builder_internal.h"
#include "vorn/SketchJA/SketchInPlaceBuilder.h"
#include "vxengine/vx.h"

namespace Vorn {
namespace SketchJA {

namespace {

using sketch_builder::Kind;
using sketch_builder::kind_of;
constexpr double kTolerance = 1e-10;

void Set(Math::Vector3* v, const double d[3]) { *v = {d[0], d[1], d[2]}; }
void Get(const Math::Vector3& v, double d[3]) { d[0] = v.x, d[1] = v.y, d[2] = v.z; }

// If VEC3_unitize reports failure, the vector is left as it was.
void Unitise(double v[3]) {
  double u[3];
  if (VEC3_unitize(v, 0.0, nullptr, u) == 0) v[0] = u[0], v[1] = u[1], v[2] = u[2];
}

// The reference object of an orientation entity, and whether it is a face reference.
CM_reference* ReferenceObjectOf(tag_t entity, bool* face) {
  *face = false;
  const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(entity));
  switch (kind_of(entity)) {
    case Kind::kDatumPlane: *face = true; return FREF_ask_fref_of_dplane(entity);
    case Kind::kFace: *face = true; return FREF_find_fref_of_face(kernel);
    case Kind::kEdge: return EREF_ask_eref_of_edge(kernel);
    case Kind::kDatumAxis: return EREF_ask_eref_of_daxis(entity);
    default: return nullptr;
  }
}

// The index must be 0 to 6. The array starts zeroed, so a missing component reads as a null tag.
tag_t ComponentOf(FEATURE_RECORD* csys, int index) {
  tag_t parts[7] = {};
  DATUM_CSYS__ask_feature_components(csys, parts);
  return parts[index];
}

// A point of the plane entity: a plane's or datum plane's own point, else
// the first end of a face's first edge (kernel lengths into part lengths).
bool PointOnPlane(tag_t plane, double point[3]) {
  if (kind_of(plane) == Kind::kPlane) return PLANE_ask_point(plane, point) == 0;
  if (kind_of(plane) == Kind::kDatumPlane) return DPLANE_ask_point(plane, point) == 0;
  int n = 0;
  PoolArray<int> edges;
  if (VX_FACE_ask_edges(static_cast<int>(ES_solid_ask_kernvex_tag(plane)), &n, edges.out()) != 0 || n < 1)
    return false;
  int curve = 0, cls = 0;
  VX_VECTOR_s ends[2];
  if (VX_EDGE_ask_geometry(edges[0], false, &curve, &cls, ends, nullptr, nullptr) != 0) return false;
  const double f = pxsfac[1];
  point[0] = ends[0].x * f, point[1] = ends[0].y * f, point[2] = ends[0].z * f;
  return true;
}

}  // namespace

// Takes the normal from the plane and the X reference from the selected entity or, failing that,
// the preferred direction. Returns false, with X, Y and Z unwritten, when a plane is given and the
// selected reference runs along its normal.
bool SketchInPlaceBuilder::CalculateReferenceDirectionsForCSYS(tag_t plane, tag_t reference, Math::Vector3* X,
                                                               Math::Vector3* Y, Math::Vector3* Z) {
  double origin[3], x[3], y[3], z[3];
  SKET_ask_wcs_values(origin, x, y, z);
  bool flipNormal = m_reversePlaneNormal;
  if (plane != NULL_TAG) {
    SKET_ask_object_direction(plane, z, false);
    // The intermediate coordinate system was built with the reversal in it, so applying it again
    // would turn the normal back. The reference's reversal is dropped below for the same reason.
    if (m_intermediateDatumCsys) flipNormal = false;
  }
  double ref[3] = {x[0], x[1], x[2]};
  if (!VEC3_is_parallel(m_preferredDirection, z, kTolerance))
    ref[0] = m_preferredDirection[0], ref[1] = m_preferredDirection[1], ref[2] = m_preferredDirection[2];
  bool flipRef = m_reverseAxis;
  bool face = false;
  CM_reference* object = ReferenceObjectOf(reference, &face);
  if (object) {
    MODL_REDEF__calc_reattach_current_x_dir(object, nullptr, ref);
    if (m_intermediateDatumCsys) flipRef = false;
  }
  // A reference along the normal fixes no X axis. With a plane and no reference object, ref can
  // only be the current x here, so the current y is sure to be perpendicular: a normal of (1,0,0)
  // gets ref (0,1,0). With an object and no plane, the normal gives way instead and takes the
  // current y.
  if (VEC3_is_parallel(ref, z, kTolerance)) {
    if (plane != NULL_TAG) {
      if (object) return false;
      ref[0] = y[0], ref[1] = y[1], ref[2] = y[2];
    } else if (object) {
      z[0] = y[0], z[1] = y[1], z[2] = y[2];
    }
  }
  if (flipNormal)
    for (double& v : z) v = -v;
  if (flipRef)
    for (double& v : ref) v = -v;
  // A face or datum plane reference is turned a quarter turn about the normal: z (0,0,1) and ref
  // (1,0,0) give (0,1,0). This is left out when the builder makes an intermediate coordinate
  // system.
  if (object && face && !m_createIntermediateDatumCsys) {
    double turned[3];
    Math::cross(z, ref, turned);
    ref[0] = turned[0], ref[1] = turned[1], ref[2] = turned[2];
  }
  // Crossing twice drops the part of ref that lies along the normal and keeps the frame
  // right-handed. For z (0,0,1) and ref (1,0,1), y becomes (0,1,0) and x becomes (1,0,0).
  Math::cross(z, ref, y);
  Math::cross(y, z, x);
  Unitise(x);
  Unitise(y);
  Unitise(z);
  Set(X, x);
  Set(Y, y);
  Set(Z, z);
  return true;
}

// For a vertical axis the reference direction becomes Y and X is turned to suit. From X (1,0,0)
// and Z (0,0,1), the new X is (0,-1,0) and Y is (1,0,0), whose cross product is still Z. Y has to
// be copied before X is overwritten.
bool SketchInPlaceBuilder::CalculateReferenceDirections(tag_t plane, tag_t reference, Math::Vector3* X,
                                                        Math::Vector3* Y, Math::Vector3* Z) {
  if (!CalculateReferenceDirectionsForCSYS(plane, reference, X, Y, Z)) return false;
  if (IsNewAxisVertical()) {
    double x[3], z[3], turned[3];
    Get(*X, x);
    Get(*Z, z);
    Math::cross(x, z, turned);
    *Y = *X;
    Set(X, turned);
  }
  return true;
}

// The intermediate coordinate system takes precedence over the selection. For a new sketch with
// plane option 2 the call commits the datum plane builder, so it is more than a plain read.
tag_t SketchInPlaceBuilder::AskNewPlacementPlane() {
  if (FEATURE_RECORD* csys = GetIntermediateDatumCsys()) return SKET_ask_prototype(ComponentOf(csys, 1));
  if (sketch_builder::edited_sketch(this) == NULL_TAG && m_planeOption == 2) return CommitDatumPlaneBuilder();
  SELECT_OBJECT* selection = GetPlaneOrFace();
  return selection && selection->GetValue() ? SKET_ask_prototype(selection->GetValue()) : NULL_TAG;
}

tag_t SketchInPlaceBuilder::AskNewDirectionAxis() {
  if (FEATURE_RECORD* csys = GetIntermediateDatumCsys()) return SKET_ask_prototype(ComponentOf(csys, 4));
  SELECT_OBJECT* selection = GetAxis();
  return selection ? SKET_ask_prototype(selection->GetValue()) : NULL_TAG;
}

void SketchInPlaceBuilder::AskNewSketchMatrix(double matrix[9]) {
  Math::Vector3 X, Y, Z;
  // A frame that cannot be made (the reference along the normal) is refused
  // rather than passed on as a degenerate matrix.
  if (!CalculateReferenceDirections(AskNewPlacementPlane(), AskNewDirectionAxis(), &X, &Y, &Z))
    ERROR_raise(__FILE__, __LINE__, sketch_builder::kBadReference, "Cannot have NULL directional reference");
  double x[3], y[3], z[3];
  Get(X, x);
  Get(Y, y);
  Get(Z, z);
  MTX3_init_x_y_z(x, y, z, matrix);
}

namespace sketch_builder {

void projected_work_part_origin(tag_t plane, double out[3]) {
  double origin[3], x[3], y[3], z[3];
  SKET_ask_wcs_values(origin, x, y, z);
  // These starting values stand when there is no plane; the point also stands when a face has no
  // edge to take one from.
  double point[3] = {origin[0], origin[1], origin[2]}, normal[3] = {z[0], z[1], z[2]};
  if (plane != NULL_TAG) {
    PointOnPlane(plane, point);
    SKET_ask_object_direction(plane, normal, false);
  }
  const double zero[3] = {0, 0, 0};
  int answer = 0;
  out[0] = out[1] = out[2] = 0.0;
  // The work part's origin is zero in its own coordinates, and it is carried along the normal onto
  // the plane. For a plane through (2,3,5) with normal (0,0,1) the projection is (0,0,5).
  h635(zero, normal, point, normal, &answer, out);
}

}  // namespace sketch_builder

// The first source that applies wins: the intermediate coordinate system's origin, the projected
// work part origin, the chosen point, a datum plane's centre, a face's initial origin for a new
// sketch, then the pick point. An intermediate coordinate system rules out projecting again, since
// its origin was already placed that way.
void SketchInPlaceBuilder::AskNewOrigin(double origin[3]) {
  tag_t point = m_sketchOrigin;
  FEATURE_RECORD* csys = GetIntermediateDatumCsys();
  if (csys) {
    if (const tag_t o = ComponentOf(csys, 0)) point = o;
  } else if (m_projectWorkPartOrigin) {
    sketch_builder::projected_work_part_origin(AskNewPlacementPlane(), origin);
    return;
  }
  origin[0] = origin[1] = origin[2] = 0.0;
  if (point != NULL_TAG) {
    ES_ask_coordinates_of_point(point, origin);
    return;
  }
  const tag_t plane = AskNewPlacementPlane();
  if (kind_of(plane) == Kind::kDatumPlane) {
    DPLANE_ask_center_point(plane, origin);
    return;
  }
  bool face = false;
  CM_reference* fref = plane ? ReferenceObjectOf(plane, &face) : nullptr;
  if (sketch_builder::edited_sketch(this) == NULL_TAG && fref && face) {
    get_init_origin(2, fref, origin);
    return;
  }
  if (SELECT_OBJECT* selection = GetPlaneOrFace()) selection->GetPickPoint(origin);
}

bool SketchInPlaceBuilder::IsNewAxisVertical() { return m_axisOrientation == 1; }

// False once an intermediate coordinate system exists, because its plane already carries the
// reversal.
bool SketchInPlaceBuilder::ReverseNewPlacementPlane() {
  return m_intermediateDatumCsys ? false : static_cast<bool>(m_reversePlaneNormal);
}

}  // namespace SketchJA
}  // namespace Vorn
