// Geometry helpers of constraint-based datums: collinearity and normals of
// point triples, projection onto a line, and the linear geometry (end points
// and direction) of axes, lines, straight edges and revolved faces.

#include <cmath>
#include <cstring>

#include "datums/datum_constr.h"
#include "datums/datum_errors.h"
#include "datums/datum_queries.h"
#include "datums/datum_vectors.h"
#include "datums/sizing/datum_sizing_common.h"
#include "document/es.h"
#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "datums/common/kernel_report.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "shapes/daxis.h"
#include "datums/solver/solver_internal.h"
#include "vorn/DATUM_daxis_axis_parms.h"
#include "vorn/DATUM_dplane_axis_parms.h"
#include "vxengine/vx.h"
#include "numerics/vec3.h"

using Vorn::Math::cross;
using Vorn::Math::difference;
using Vorn::Math::dot;
using Vorn::Math::unit;

using namespace Vorn::DatumSizing;

namespace {

// units.to_part scales an array in place, so the kernel vector is copied first and v keeps its
// kernel units.
void to_part(const datum_units::PartUnits& units, const VX_VECTOR_s& v, double out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
  units.to_part(out, 3);
}

// End points of a straight kernel edge in part units.
int kernel_edge_line(const datum_units::PartUnits& units, int edge, double p1[3], double p2[3]) {
  using Vorn::Error::report_and_continue;
  // Kernel failures, a curve that is no line and a missing vertex all end in
  // DATUM_ERR_bad_relation. On failure p1 may already be written, so the caller must not use the
  // points without testing the result.
  int curve = 0, cls = 0, vertices[2] = {0, 0};
  if (report_and_continue(
          __FILE__, __LINE__, [&] { return VX_EDGE_ask_curve(edge, &curve); }, kernel_report::query) != 0 ||
      curve == 0 ||
      report_and_continue(
          __FILE__, __LINE__, [&] { return VX_ENTITY_ask_class(curve, &cls); }, kernel_report::query) != 0 ||
      cls != VX_CLASS_line)
    return DATUM_ERR_bad_relation;
  // Both vertices are needed, as they supply the two end points; an edge that lacks one has no
  // span to measure.
  if (report_and_continue(
          __FILE__, __LINE__, [&] { return VX_EDGE_ask_vertices(edge, vertices); }, kernel_report::query) != 0 ||
      vertices[0] == 0 || vertices[1] == 0)
    return DATUM_ERR_bad_relation;
  for (int k = 0; k < 2; ++k) {
    int point = 0;
    VX_VECTOR_s position{};
    if (report_and_continue(
            __FILE__, __LINE__, [&] { return VX_VERTEX_ask_point(vertices[k], &point); }, kernel_report::query) != 0 ||
        report_and_continue(
            __FILE__, __LINE__, [&] { return VX_POINT_ask(point, &position); }, kernel_report::query) != 0)
      return DATUM_ERR_bad_relation;
    // The vertex order is kept, which fixes the sense of the direction linear_entity_data later
    // takes from p1 to p2.
    to_part(units, position, k == 0 ? p1 : p2);
  }
  return 0;
}

void set3(Vorn::Math::Point3* p, const double v[3]) {
  p->x = v[0];
  p->y = v[1];
  p->z = v[2];
}
void set3(Vorn::Math::Vector3* p, const double v[3]) {
  p->x = v[0];
  p->y = v[1];
  p->z = v[2];
}

bool record_parms_of_class(Vorn::FEATURE_RECORD* record, int class_id) {
  return record != nullptr && is_a(FREC_ask_parms(record), class_id);
}

}  // namespace

// The span of a revolved kernel face along its axis through location (kernel
// units) with unit axis a and reference direction r: p1 and p2 are the feet on
// the axis of the face's extreme points along a and along -a (part units, by
// the factors in force), direction = unit(p2 - p1). a comes back negated.
static int CONSTR_MNGMT__ask_face_axis_extent(int face, const double location[3], double a[3], const double r[3],
                                              double p1[3], double p2[3], double direction[3]) {
  using Vorn::Error::report_and_continue;
  const datum_units::PartUnits units;
  double c[3];
  // c completes a and r to three perpendicular directions, so that ties left after a and r can
  // still be broken.
  cross(a, r, c);
  // The extreme point along a, ties broken along r, then c.
  const auto extreme = [&](double out[3]) {
    // The directions are read from a and c at each call, which lets the second call search the
    // other way after the signs are turned.
    const VX_VECTOR_s d1{a[0], a[1], a[2]}, d2{r[0], r[1], r[2]}, d3{c[0], c[1], c[2]};
    VX_VECTOR_s point{};
    if (report_and_continue(
            __FILE__, __LINE__, [&] { return VX_FACE_find_extreme(face, &d1, &d2, &d3, &point); },
            kernel_report::query) != 0)
      return false;
    to_part(units, point, out);
    return true;
  };
  double first[3], second[3];
  if (!extreme(first)) return DATUM_ERR_not_axial;
  // a and c change sign together while r stays, which keeps c equal to a cross r. The projections
  // below and the caller see the negated a.
  for (int i = 0; i < 3; ++i) a[i] = -a[i], c[i] = -c[i];
  if (!extreme(second)) return DATUM_ERR_not_axial;
  double base[3] = {location[0], location[1], location[2]};
  // The extreme points are already in part units, so the axis location must be scaled to match
  // before projecting. The axis is a pure direction and is not scaled.
  units.to_part(base, 3);
  project_point_on_line(base, a, first, p1);
  // For a cylinder about the z axis from z = 0 to z = 10, with a pointing up and factors of 1, the
  // first extreme gives p1 = (0, 0, 10) and the second p2 = (0, 0, 0). The direction is then (0,
  // 0, -1), the same as the negated a.
  project_point_on_line(base, a, second, p2);
  double span[3];
  difference(p2, p1, span);
  // A face spans some length of its axis; one that does not has no direction.
  return VEC3_unitize(span, 1e-10, nullptr, direction) == 0 ? 0 : DATUM_ERR_not_axial;
}

namespace Vorn::DatumSizing {

bool kernel_face_of(tag_t tag, int* face) {
  *face = 0;
  OM_object_t* object = TAG_ask_pointer_of_tag(tag);
  // Face references go to the other overload; a plain tag has to be a solid face, and anything
  // else leaves *face at 0 and gives false.
  if (is_a(object, Vorn::FACE_REFERENCE::ThisClassId))
    return kernel_face_of(static_cast<Vorn::FACE_REFERENCE*>(object), face);
  if (RM_is_entity(tag) && ES_solid_is_a_face(tag)) *face = static_cast<int>(ES_solid_ask_kernvex_tag(tag));
  return *face != 0;
}

bool kernel_face_of(Vorn::FACE_REFERENCE* fref, int* face) {
  *face = 0;
  // A kernel failure inside the reference query is a face that is not there.
  if (Vorn::Error::report_and_continue(
          __FILE__, __LINE__, [&] { *face = ASSO_ask_kv_tag_of_fref(fref); }, kernel_report::query) != 0)
    *face = 0;
  return *face != 0;
}

// The units only hold their factors for the call.
int revolved_face_axis(const datum_units::PartUnits& /*units*/, int face, double p1[3], double p2[3],
                       double direction[3], int* kind) {
  using Vorn::Error::report_and_continue;
  int surf = 0;
  *kind = 500;
  if (face == 0 ||
      report_and_continue(
          __FILE__, __LINE__, [&] { return VX_FACE_ask_surf(face, &surf); }, kernel_report::query) != 0 ||
      surf == 0)
    return DATUM_ERR_no_face;
  // The surface class is handed back through kind even when the face turns out not to be axial.
  report_and_continue(__FILE__, __LINE__, [&] { return VX_ENTITY_ask_class(surf, kind); }, kernel_report::query);
  VX_AXIS2_sf_s basis{};
  if (*kind == VX_CLASS_cyl) {
    VX_CYL_sf_s cyl{};
    if (report_and_continue(
            __FILE__, __LINE__, [&] { return VX_CYL_ask(surf, &cyl); }, kernel_report::query) != 0)
      return DATUM_ERR_not_axial;
    basis = cyl.basis_set;
  } else if (*kind == VX_CLASS_cone) {
    VX_CONE_sf_s cone{};
    if (report_and_continue(
            __FILE__, __LINE__, [&] { return VX_CONE_ask(surf, &cone); }, kernel_report::query) != 0)
      return DATUM_ERR_not_axial;
    basis = cone.basis_set;
  } else if (*kind == VX_CLASS_torus) {
    VX_TORUS_sf_s torus{};
    if (report_and_continue(
            __FILE__, __LINE__, [&] { return VX_TORUS_ask(surf, &torus); }, kernel_report::query) != 0)
      return DATUM_ERR_not_axial;
    basis = torus.basis_set;
  } else {
    // Cylinder, cone and torus carry the basis set with the axis needed below. A planar face, for
    // one, ends here because it has no axis of revolution.
    return DATUM_ERR_not_axial;
  }
  // a is a writable copy because the extent function turns its sign; the other two stay constant.
  double a[3] = {basis.axis.x, basis.axis.y, basis.axis.z};
  const double r[3] = {basis.ref_direction.x, basis.ref_direction.y, basis.ref_direction.z};
  const double location[3] = {basis.location.x, basis.location.y, basis.location.z};
  return CONSTR_MNGMT__ask_face_axis_extent(face, location, a, r, p1, p2, direction);
}

}  // namespace Vorn::DatumSizing

extern "C" {

int are_three_points_collinear(const double p0[3], const double p1[3], const double p2[3]) {
  double a[3], b[3];
  difference(p1, p0, a);
  difference(p2, p0, b);
  // A point closer to p0 than the tolerance leaves no direction to compare, and such a triple
  // counts as collinear. Testing first also keeps the unitising below away from zero vectors.
  if (dot(a, a) <= kSquaredTol || dot(b, b) <= kSquaredTol) return 1;
  double ua[3], ub[3];
  VEC3_unitize(a, kLengthTol, nullptr, ua);
  VEC3_unitize(b, kLengthTol, nullptr, ub);
  // The absolute value lets p1 and p2 lie on opposite sides of p0. With p0 at the origin, p1 = (1,
  // 0, 0) and p2 = (-2, 0, 0) the dot product is -1 and the result 1; with p2 = (0, 2, 0) it is 0
  // and the result 0. The limit of 1e-10 on the cosine allows an angle of about 1.4e-5 radians.
  return std::fabs(std::fabs(dot(ua, ub)) - 1.0) <= 1e-10 ? 1 : 0;
}

// The order of the points sets the sense of the normal: p0 at the origin, p1 on +x and p2 on +y
// give +z, and swapping p1 and p2 gives -z. A nonzero result means that normal need not have unit
// length.
int ask_normal_of_three_points(const double p0[3], const double p1[3], const double p2[3], double normal[3]) {
  double a[3], b[3], ua[3] = {0, 0, 0}, ub[3] = {0, 0, 0}, n[3];
  difference(p1, p0, a);
  difference(p2, p0, b);
  VEC3_unitize(a, kLengthTol, nullptr, ua);
  VEC3_unitize(b, kLengthTol, nullptr, ub);
  // Both factors have unit length, so the length of n is the sine of the angle between them. The
  // tolerance below therefore judges the angle and not the distance of the points.
  cross(ua, ub, n);
  const int status = VEC3_unitize(n, kLengthTol, nullptr, normal);
  // A cross product too short to unitise is handed back as it is.
  if (status != 0) std::memcpy(normal, n, sizeof n);
  return status;
}

bool DATUM_is_daxis_axis_frec(Vorn::FEATURE_RECORD* record) {
  return record_parms_of_class(record, Vorn::DATUM_daxis_axis_parms::ThisClassId);
}

bool DATUM_is_dplane_axis_frec(Vorn::FEATURE_RECORD* record) {
  return record_parms_of_class(record, Vorn::DATUM_dplane_axis_parms::ThisClassId);
}

}  // extern "C"

// unit_direction must have length 1, as it is not normalised here; a longer one would move the
// foot along the line. The inputs are copied before out is written, so out may be the same object
// as point or base.
void project_point_on_line(Vorn::Math::Point3* base, Vorn::Math::Vector3* unit_direction, Vorn::Math::Point3* point,
                           Vorn::Math::Point3* out) {
  const double b[3] = {base->x, base->y, base->z};
  const double t[3] = {unit_direction->x, unit_direction->y, unit_direction->z};
  const double p[3] = {point->x, point->y, point->z};
  double d[3];
  difference(p, b, d);
  // s is the signed distance from base to the foot. Base (1, 0, 0), direction (0, 0, 1) and point
  // (4, 5, 6) give d = (3, 5, 6), s = 6 and the foot (1, 0, 6). Turning the direction around
  // changes the sign of s and leaves the foot where it is.
  const double s = dot(d, t);
  const double foot[3] = {b[0] + s * t[0], b[1] + s * t[1], b[2] + s * t[2]};
  set3(out, foot);
}

// Reference objects are recognised first, then entities by type. When *err is nonzero, start, end
// and direction are left unwritten, so callers must test it before using them.
void constr_solver::linear_entity_data(tag_t geometry, Vorn::Math::Point3* start, Vorn::Math::Point3* end,
                                       Vorn::Math::Vector3* direction, int* kind, int* err) {
  *err = 0;
  OM_object_t* object = TAG_ask_pointer_of_tag(geometry);
  if (object == nullptr) {
    *err = FEATBASE_ERR_no_edge;
    return;
  }
  const datum_units::PartUnits units(geometry);
  double p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0}, d[3] = {0, 0, 0};
  int code = 0;
  *kind = VX_CLASS_line;
  if (is_a(object, Vorn::EDGE_REFERENCE::ThisClassId)) {
    int edge = 0, edge_kind = 0, error = 0;
    double a[3], b[3], c[3], r1 = 0, r2 = 0;
    code = get_edge_ref_data(static_cast<Vorn::EDGE_REFERENCE*>(object), &edge, &edge_kind, a, b, c, &r1, &r2, &error);
    // An edge reference to an arc or another curve is refused here, since just a straight edge has
    // the direction wanted.
    if (code == 0 && edge_kind != VX_CLASS_line) code = DATUM_ERR_bad_relation;
    if (code == 0) {
      std::memcpy(p1, a, sizeof a);
      std::memcpy(p2, b, sizeof b);
      // The reference data comes in kernel units, so both ends are scaled like the vertices of a
      // bare edge.
      units.to_part(p1, 3);
      units.to_part(p2, 3);
    }
  } else if (is_a(object, Vorn::FACE_REFERENCE::ThisClassId)) {
    int face = 0;
    // For a face, kind changes from line to the surface class and d is already filled, which the
    // step after the error test depends on.
    code = kernel_face_of(geometry, &face) ? revolved_face_axis(units, face, p1, p2, d, kind) : DATUM_ERR_no_face;
  } else if (!RM_is_entity(geometry)) {
    code = DATUM_ERR_bad_curve_class;
  } else {
    switch (RM_ask_entity_type(geometry)) {
      case RM_type_solid:
        if (ES_solid_is_a_face(geometry)) {
          int face = 0;
          code = kernel_face_of(geometry, &face) ? revolved_face_axis(units, face, p1, p2, d, kind) : DATUM_ERR_no_face;
        } else if (ES_solid_is_an_edge(geometry)) {
          const int edge = static_cast<int>(ES_solid_ask_kernvex_tag(geometry));
          code = edge == 0 ? DATUM_ERR_no_kernel_entity : kernel_edge_line(units, edge, p1, p2);
        } else {
          code = DATUM_ERR_bad_curve_class;
        }
        break;
      case RM_type_line: {
        double ends[6];
        code = ES_ask_coordinates_of_line(geometry, ends) == 0 ? 0 : DATUM_ERR_bad_curve_class;
        // ends holds the start point in its first three values and the end point in the last
        // three. Line and datum axis coordinates are used as they come, without the scaling
        // applied to kernel geometry.
        std::memcpy(p1, ends, sizeof p1);
        std::memcpy(p2, ends + 3, sizeof p2);
        break;
      }
      case RM_type_datum_axis:
        code = DAXIS_ask_end_points(geometry, p1, p2) == 0 ? 0 : DATUM_ERR_bad_curve_class;
        break;
      default:
        code = DATUM_ERR_bad_curve_class;
    }
  }
  if (code != 0) {
    *err = code;
    return;
  }
  // Straight geometry has no direction yet and takes it from its end points: (0, 0, 0) to (0, 4,
  // 0) gives d = (0, 4, 0) and the unit direction (0, 1, 0). A revolved face keeps the direction
  // found along its axis.
  if (*kind == VX_CLASS_line) difference(p2, p1, d);
  double u[3] = {0, 0, 0};
  VEC3_unitize(d, kLengthTol, nullptr, u);
  set3(start, p1);
  set3(end, p2);
  set3(direction, u);
}


// Gives the linear geometry as plain arrays. They are written on success alone, and kind is
// dropped, so the caller cannot tell a face's axis from a line.
int Vorn::DatumSizing::linear_geometry(tag_t geometry, double start[3], double end[3], double direction[3]) {
  Vorn::Math::Point3 p1, p2;
  Vorn::Math::Vector3 dir;
  int kind = 0, err = 0;
  CONSTR_MNGMT__get_linear_geometry(geometry, &p1, &p2, &dir, &kind, &err);
  if (err != 0) return err;
  start[0] = p1.x, start[1] = p1.y, start[2] = p1.z;
  end[0] = p2.x, end[1] = p2.y, end[2] = p2.z;
  direction[0] = dir.x, direction[1] = dir.y, direction[2] = dir.z;
  return 0;
}

// Turns a face or edge reference into the entity it stands for; any other tag comes back
// unchanged. The result can be NULL_TAG when a reference leads to no entity, so callers have to
// allow for that.
tag_t Vorn::DatumSizing::constraint_entity(tag_t tag) {
  OM_object_t* object = TAG_ask_pointer_of_tag(tag);
  if (is_a(object, Vorn::FACE_REFERENCE::ThisClassId)) {
    auto* fref = static_cast<Vorn::FACE_REFERENCE*>(object);
    tag_t entity = FREF_ask_wb_eid_of_fref(fref);
    // A reference without an entity of the first sort may still refer to a datum, so that is asked
    // second and fills in entity.
    if (entity == NULL_TAG) DATUM_is_a_datum_fref(fref, &entity);
    return entity;
  }
  if (is_a(object, Vorn::EDGE_REFERENCE::ThisClassId)) {
    auto* eref = static_cast<Vorn::EDGE_REFERENCE*>(object);
    tag_t entity = EREF_ask_wb_eid_of_eref(eref);
    if (entity == NULL_TAG) DATUM_is_a_datum_eref(eref, &entity);
    return entity;
  }
  return tag;
}
