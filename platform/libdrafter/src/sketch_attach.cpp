// Where a sketch sits: directions of placement and reference objects, the
// defaults of a new sketch, re-attachment, and the attachment checks and
// reattach data the feature core reads.

#include <cmath>
#include <cstring>

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "drafter/sketch_attach.h"
#include "drafter/sketches.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "sketch_internal.h"
#include "vxengine/vx.h"

namespace Vorn {
namespace Drafter {

namespace {

// Shortest length Unit still accepts as a direction.
constexpr double kParallel = 1e-10;

// Scales v to length 1 in place: (3, 0, 4) has n = 5 and becomes (0.6, 0, 0.8). A vector that is
// too short is left as it was and gives false.
bool Unit(double v[3]) {
  const double n = std::sqrt(Math::dot(v, v));
  // Written as a negated test so that a NaN length fails as well.
  if (!(n > kParallel)) return false;
  for (int i = 0; i < 3; ++i) v[i] /= n;
  return true;
}

// The kernel face or edge of a solid entity of that subtype, else 0.
int KernelOf(tag_t object, int subtype) {
  int type = 0, sub = 0;
  // A failed query, an entity that is not a solid and a solid of another subtype all give 0, so
  // callers can test the result as a condition.
  if (RM_ask_entity_type_and_subtype(object, &type, &sub) != 0 || type != RM_type_solid || sub != subtype) return 0;
  return static_cast<int>(ES_solid_ask_kernvex_tag(object));
}

// Answers for planar faces alone; a face on a curved surface gives false. n is written once the
// plane has been read.
bool FaceNormal(int face, double n[3]) {
  int surf = 0, cls = 0;
  logical same = true;
  if (VX_FACE_ask_oriented_surf(face, &surf, &same) != 0 || VX_ENTITY_ask_class(surf, &cls) != 0 ||
      cls != VX_CLASS_plane)
    return false;
  VX_PLANE_sf_s p;
  if (VX_PLANE_ask(surf, &p) != 0) return false;
  // The surface may run against the face. With a plane axis of (0, 0, 1) and same false, the face
  // normal is (0, 0, -1).
  const double s = same ? 1.0 : -1.0;
  n[0] = s * p.basis_set.axis.x, n[1] = s * p.basis_set.axis.y, n[2] = s * p.basis_set.axis.z;
  return Unit(n);
}

// Runs from the first end to the second, so the sense follows the order in which the ends are
// returned. A curved edge fails the class test, and one whose ends coincide fails in Unit.
bool EdgeDirection(int edge, double d[3]) {
  int curve = 0, cls = 0;
  VX_VECTOR_s ends[2];
  if (VX_EDGE_ask_geometry(edge, false, &curve, &cls, ends, nullptr, nullptr) != 0 || cls != VX_CLASS_line)
    return false;
  d[0] = ends[1].x - ends[0].x, d[1] = ends[1].y - ends[0].y, d[2] = ends[1].z - ends[0].z;
  return Unit(d);
}

bool PointInPlane(tag_t plane, const double p[3]) {
  double q[3], n[3];
  if (DPLANE_ask_point(plane, q) != 0 || DPLANE_ask_direction(plane, n) != 0) return false;
  const double w[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
  // The offset of p along n, on either side. It is a true distance when n is a unit vector: with q
  // at the origin and n = (0, 0, 1), p = (5, 5, 0.000002) is outside the tolerance.
  return std::fabs(Math::dot(w, n)) <= 1e-6;
}

}  // namespace

// The first kind that matches decides; a failure there does not fall through to the next. d may
// already hold numbers when the answer is false, so a caller that must keep its output intact
// works in a local array.
bool ObjectDirection(tag_t object, double d[3]) {
  if (DPLANE_is_dplane(object)) return DPLANE_ask_direction(object, d) == 0 && Unit(d);
  if (DAXIS_is_daxis(object)) return DAXIS_ask_direction(object, d) == 0 && Unit(d);
  if (PLANE_is_plane(object)) return PLANE_ask_direction(object, d) == 0 && Unit(d);
  if (const int face = KernelOf(object, RM_solid_face)) return FaceNormal(face, d);
  if (const int edge = KernelOf(object, RM_solid_edge)) return EdgeDirection(edge, d);
  return false;
}

bool IsPlanar(tag_t object) {
  if (DPLANE_is_dplane(object) || PLANE_is_plane(object)) return true;
  double n[3];
  const int face = KernelOf(object, RM_solid_face);
  // The normal is computed just to learn whether the face is planar, and is then dropped.
  return face && FaceNormal(face, n);
}

// The reference object of a display entity: a face reference for a datum
// plane or face, an edge reference for an edge or datum axis.
CM_reference* ReferenceObject(tag_t entity) {
  if (DPLANE_is_dplane(entity)) return static_cast<CM_reference*>(FREF_ask_fref_of_dplane(entity));
  if (DAXIS_is_daxis(entity)) return static_cast<CM_reference*>(EREF_ask_eref_of_daxis(entity));
  if (const int face = KernelOf(entity, RM_solid_face))
    return static_cast<CM_reference*>(FREF_find_fref_of_face(face));
  if (const int edge = KernelOf(entity, RM_solid_edge))
    return static_cast<CM_reference*>(EREF_ask_eref_of_edge(edge));
  // Anything that is neither a datum nor a solid face or edge has no reference object here.
  return nullptr;
}

tag_t EntityOfReference(CM_reference* reference) {
  // Going from object to tag and back by class makes sure the pointer resolves to a CM_reference
  // before its fields are read.
  if (!reference || !TAG_ask_pointer_of_tag_of_class(OM_ask_object_tag(reference), CM_reference::ThisClassId))
    return 0;
  // The bound tag is used while it still names an entity; otherwise the kernel face or edge is
  // looked up below.
  if (reference->wbEid && RM_is_entity(reference->wbEid)) return reference->wbEid;
  // Whatever is not a face reference is cast to an edge reference, so other kinds of CM_reference
  // must not come this far.
  const bool face = OM_is_subclass(OM_ask_object_class(reference), FACE_REFERENCEClassId);
  const int kernel = face ? ASSO_ask_kv_tag_of_fref(static_cast<FACE_REFERENCE*>(reference))
                          : ASSO_ask_kv_tag_of_eref(static_cast<EDGE_REFERENCE*>(reference));
  if (!kernel) return 0;
  // The scan covers the solids of the work part, so a kernel tag whose entity is in another part
  // gives 0.
  const tag_t part = CONTEXT_ask_work_part();
  for (tag_t t = RM_cycle_entities_by_type(part, RM_type_solid); t; t = RM_next_entity_of_type(part, RM_type_solid, t))
    if (static_cast<int>(ES_solid_ask_kernvex_tag(t)) == kernel) return t;
  return 0;
}

// X and Y of a sketch on a plane of normal z from the reference direction:
// face-like references (datum planes, faces) give their normal, turned into
// the plane by z x normal. False when the reference lies along z.
bool FrameFrom(tag_t reference, const double z[3], bool horizontal, bool flip, double x[3], double y[3]) {
  double ref[3];
  if (!ObjectDirection(reference, ref)) return false;
  // A normal says which way the face looks, while the sketch axis should run along its trace in
  // the sketch plane. For z = (0, 0, 1) and a normal of (1, 0, 0), z x normal is (0, 1, 0).
  if (DPLANE_is_dplane(reference) || KernelOf(reference, RM_solid_face)) {
    double turned[3];
    Math::cross(z, ref, turned);
    std::memcpy(ref, turned, sizeof ref);
  }
  if (flip)
    for (double& v : ref) v = -v;
  // Takes out the part of ref along z, which must be a unit vector. With z = (0, 0, 1), (0.6, 0,
  // 0.8) becomes (0.6, 0, 0), and Unit makes it (1, 0, 0). A reference along z leaves nothing and
  // fails there.
  const double along = Math::dot(ref, z);
  for (int i = 0; i < 3; ++i) ref[i] -= along * z[i];
  if (!Unit(ref)) return false;
  // The reference gives X when horizontal and Y otherwise. The cross products are ordered to keep
  // x, y, z right-handed in both cases: y = z x x, or x = y x z.
  if (horizontal) {
    std::memcpy(x, ref, sizeof ref);
    Math::cross(z, x, y);
  } else {
    std::memcpy(y, ref, sizeof ref);
    Math::cross(y, z, x);
  }
  return true;
}

}  // namespace Drafter

bool Sketch::CalculateOrientationReferenceDirection(tag_t reference, double direction[3]) {
  return Drafter::ObjectDirection(reference, direction);
}

}  // namespace Vorn

using Vorn::SKETCH_new_sketch;
namespace D = Vorn::Drafter;

extern "C" {

void SKET_ask_wcs_values(double origin[3], double x[3], double y[3], double z[3]) {
  double m[9];
  WCS_ask_origin(origin);
  WCS_ask_matrix(m);
  // The rows of the matrix are the axes: m[0..2] is X, m[3..5] is Y and m[6..8] is Z.
  for (int i = 0; i < 3; ++i) x[i] = m[i], y[i] = m[3 + i], z[i] = m[6 + i];
}

logical SKET_ask_object_direction(tag_t object, double direction[3], logical reversed) {
  if (!D::ObjectDirection(object, direction)) return false;
  if (reversed)
    for (int i = 0; i < 3; ++i) direction[i] = -direction[i];
  return true;
}

tag_t SKET_ask_prototype(tag_t object) { return object; }

tag_t SKET_ask_default_dplane(tag_t part, const double point[3], const double normal[3]) {
  if (!part) return 0;
  for (tag_t t = RM_cycle_entities_by_type(part, RM_type_datum_plane); t;
       t = RM_next_entity_of_type(part, RM_type_datum_plane, t)) {
    double n[3];
    // Condemned entities still turn up in the cycle and must not be offered as defaults.
    if (!DPLANE_is_dplane(t) || RM_ask_condemned_state(t) || DPLANE_ask_direction(t, n) != 0) continue;
    // The inner fabs accepts a plane facing either way. Both normals must be unit vectors. A
    // cosine within 1e-10 of 1 allows a tilt of about 1.4e-5 radians. The first match in cycle
    // order wins.
    if (std::fabs(std::fabs(Vorn::Math::dot(n, normal)) - 1.0) <= 1e-10 && D::PointInPlane(t, point)) return t;
  }
  return 0;
}

tag_t SKET_ask_default_daxis(tag_t part, tag_t plane, const double point[3], const double direction[3],
                             logical same_feature) {
  if (!part || !DPLANE_is_dplane(plane)) return 0;
  Vorn::FEATURE_RECORD* plane_feature = MODL_ask_feature_of_rm_entity(plane);
  for (tag_t t = RM_cycle_entities_by_type(part, RM_type_datum_axis); t;
       t = RM_next_entity_of_type(part, RM_type_datum_axis, t)) {
    double d[3], p[3], n[3];
    if (!DAXIS_is_daxis(t) || RM_ask_condemned_state(t) || DAXIS_ask_direction(t, d) != 0 ||
        DAXIS_ask_point(t, p) != 0 || DPLANE_ask_direction(plane, n) != 0)
      continue;
    // With same_feature set, a plane that belongs to no feature rules out every axis.
    if (same_feature && (plane_feature == nullptr || MODL_ask_feature_of_rm_entity(t) != plane_feature)) continue;
    // Along the direction, in the plane and through the point.
    if (std::fabs(std::fabs(Vorn::Math::dot(d, direction)) - 1.0) > 1e-10) continue;
    // An axis lies in the plane when it is square to the normal and one of its points is in the
    // plane; neither test is enough alone.
    if (std::fabs(Vorn::Math::dot(d, n)) > 1e-10 || !D::PointInPlane(plane, p)) continue;
    const double w[3] = {point[0] - p[0], point[1] - p[1], point[2] - p[2]};
    double c[3];
    Vorn::Math::cross(w, d, c);
    // For a unit d, the squared length of w x d is the squared distance from the point to the
    // axis, so 1e-12 stands for 1e-6. A point 2e-6 away gives 4e-12 and is refused.
    if (Vorn::Math::dot(c, c) <= 1e-12) return t;
  }
  return 0;
}

int SKET_reattach(tag_t sketch, tag_t placement, tag_t reference, int orientation, logical flip_reference,
                  logical keep_normal, const double origin[3]) {
  // Every check comes before Place and Attach, so an error code leaves the sketch as it was.
  SKETCH_new_sketch* s = D::Find(sketch);
  if (!s) return SKET_ERR_no_sketch;
  double z[3];
  if (!D::IsPlanar(placement) || !D::ObjectDirection(placement, z)) return SKET_ERR_not_planar;
  if (!keep_normal)
    for (double& v : z) v = -v;
  double direction[3];
  if (!D::ObjectDirection(reference, direction)) return SKET_ERR_no_direction;
  // Orientation 0 makes the reference the X axis; any other value makes it Y.
  const bool horizontal = orientation == 0;
  double x[3], y[3];
  if (!D::FrameFrom(reference, z, horizontal, flip_reference, x, y)) return SKET_ERR_parallel_ref;
  double m[9];
  for (int i = 0; i < 3; ++i) m[i] = x[i], m[3 + i] = y[i], m[6 + i] = z[i];
  // A null origin keeps the sketch where it is. The values are copied out before Place writes the
  // origin.
  const double at[3] = {origin ? origin[0] : s->origin[0], origin ? origin[1] : s->origin[1],
                        origin ? origin[2] : s->origin[2]};
  D::Place(s, m, at);
  // The stored flip records the reversed normal, not flip_reference. The effect of flip_reference
  // is already in the direction stored with it, which is the final X or Y axis.
  D::Attach(s, placement, reference, horizontal, !keep_normal, horizontal ? x : y);
  return 0;
}

int MODL_REDEF__calc_reattach_current_x_dir(Vorn::CM_reference* reference, void*, double direction[3]) {
  // Filled locally, so direction is untouched when the reference has no entity or no direction.
  double d[3];
  if (!D::ObjectDirection(D::EntityOfReference(reference), d)) return SKET_ERR_no_direction;
  for (int i = 0; i < 3; ++i) direction[i] = d[i];
  return 0;
}

int MODL_REDEF__init_reattach_data(Vorn::FEATURE_RECORD* sketch_feature, MODL_REDEF_reattach_data_t* data) {
  // Cleared first, so a caller that gets an error code sees zeros and not leftovers.
  std::memset(data, 0, sizeof *data);
  const SKETCH_new_sketch* s = D::Find(FREC_ask_body_eid_p(sketch_feature));
  if (!s) return SKET_ERR_no_sketch;
  data->target = s->placement;
  data->reference = s->reference;
  data->reference_object = D::ReferenceObject(s->reference);
  data->horizontal = s->horizontal ? 1 : 0;
  data->flip = s->flip ? 1 : 0;
  // refDir is the axis Attach stored, and the last matrix row is the sketch normal.
  for (int i = 0; i < 3; ++i) data->ref_dir[i] = s->refDir[i], data->z_dir[i] = s->matrix[6 + i];
  return 0;
}

int SKUTIL_ATTACH_validate_ref_dir(tag_t axis, Vorn::FEATURE_RECORD*, logical, const double plane_direction[3],
                                   logical) {
  double d[3];
  if (!D::ObjectDirection(axis, d)) return SKET_ERR_no_direction;
  // Without a plane direction there is nothing to compare, and having a direction is enough.
  if (!plane_direction) return 0;
  double c[3];
  // A face-like reference orients by its normal turned into the plane: it
  // fails when that normal is along the plane's.
  Vorn::Math::cross(d, plane_direction, c);
  // For unit vectors this is the squared sine of the angle, so the limit is a sine of 1e-10.
  // Opposite directions count as parallel too.
  return Vorn::Math::dot(c, c) <= 1e-20 ? SKET_ERR_parallel_ref : 0;
}

int SKUTIL_ATTACH_validate_attach_plane(tag_t plane, const MODL_REDEF_reattach_data_t* data, logical) {
  double n[3];
  if (!D::IsPlanar(plane) || !D::ObjectDirection(plane, n)) return SKET_ERR_not_planar;
  if (!data) return 0;
  double c[3];
  Vorn::Math::cross(data->ref_dir, n, c);
  const double len = Vorn::Math::dot(data->ref_dir, data->ref_dir);
  // Scaling by len makes the test independent of the length of ref_dir: (0, 0, 2) against a normal
  // of (0, 0, 1) gives c = 0 and len = 4, hence parallel. A zero ref_dir passes, as nothing has
  // been chosen yet to conflict.
  return len > 0 && Vorn::Math::dot(c, c) <= 1e-20 * len ? SKET_ERR_parallel_ref : 0;
}

int SKUTIL_ATTACH_ask_reference_directions(const MODL_REDEF_reattach_data_t* data, logical reversed, double x[3],
                                           double y[3]) {
  double z[3], ref[3];
  // ref_dir is a finished axis and not a face normal, so it is not turned by a cross product as in
  // FrameFrom; it is projected off z and normalised.
  for (int i = 0; i < 3; ++i) z[i] = data->z_dir[i], ref[i] = reversed ? -data->ref_dir[i] : data->ref_dir[i];
  const double along = Vorn::Math::dot(ref, z);
  for (int i = 0; i < 3; ++i) ref[i] -= along * z[i];
  if (!D::Unit(ref)) return SKET_ERR_parallel_ref;
  if (data->horizontal) {
    std::memcpy(x, ref, sizeof ref);
    Vorn::Math::cross(z, x, y);
  } else {
    std::memcpy(y, ref, sizeof ref);
    Vorn::Math::cross(y, z, x);
  }
  return 0;
}

}  // extern "C"

extern "C" void get_init_origin(int, Vorn::CM_reference* fref, double origin[3]) {
  const tag_t face_entity = D::EntityOfReference(fref);
  const int face = face_entity ? static_cast<int>(ES_solid_ask_kernvex_tag(face_entity)) : 0;
  int n = 0;
  Vorn::PoolArray<int> vertices;
  // origin keeps the caller's value when the face cannot be found or has no vertices, as a face
  // bounded by one closed ring may have none.
  if (!face || VX_FACE_ask_vertices(face, &n, vertices.out()) != 0 || n < 1) return;
  double sum[3] = {0, 0, 0};
  int count = 0;
  for (int i = 0; i < n; ++i) {
    int point = 0;
    VX_VECTOR_s p;
    // A vertex that cannot be read is left out of both the sum and the count, so the mean stays
    // right for the others.
    if (VX_VERTEX_ask_point(vertices[i], &point) != 0 || VX_POINT_ask(point, &p) != 0) continue;
    sum[0] += p.x, sum[1] += p.y, sum[2] += p.z;
    ++count;
  }
  if (count == 0) return;
  // Mean and scale in one factor: corner x values 0, 2, 2, 0 sum to 4, and 4 / 4 = 1 is then
  // multiplied by pxsfac[1].
  const double f = pxsfac[1] / count;
  origin[0] = sum[0] * f, origin[1] = sum[1] * f, origin[2] = sum[2] * f;
}

extern "C" logical SKET_ask_projected_direction(tag_t reference, const double z[3], double direction[3]) {
  double d[3];
  if (!D::ObjectDirection(reference, d)) return false;
  // z must be a unit vector for this to remove the whole normal part. A reference along z has no
  // projection and gives false, with direction untouched.
  const double along = Vorn::Math::dot(d, z);
  for (int i = 0; i < 3; ++i) d[i] -= along * z[i];
  if (!D::Unit(d)) return false;
  for (int i = 0; i < 3; ++i) direction[i] = d[i];
  return true;
}
