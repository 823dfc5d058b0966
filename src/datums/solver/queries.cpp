// The solver's reads of referenced geometry: points, plane objects, faces
// and their data, edge lines, locations on a path, and the entity behind a
// constraint geometry. Everything comes back in part units; an error goes to
// the int out-argument and nothing raises.

#include <cmath>

#include "datums/datum_queries.h"
#include "datums/datum_sizing.h"
#include "datums/common/datum_class_test.h"
#include "datums/common/datum_units.h"
#include "numerics/vec3.h"
#include "docutil/px.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/so.h"
#include "datums/datum_frenet.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "numerics/scale.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "datums/solver/solver_internal.h"
#include "tessel/facet.h"
#include "vxengine/vx.h"
#include "vxplus/vxp.h"

namespace constr_solver {

namespace {

Vorn::FACE_REFERENCE* fref_of(tag_t tag) {
  return is_face_reference(tag) ? datum_class::as<Vorn::FACE_REFERENCE>(object_of(tag)) : nullptr;
}
Vorn::EDGE_REFERENCE* eref_of(tag_t tag) {
  return is_edge_reference(tag) ? datum_class::as<Vorn::EDGE_REFERENCE>(object_of(tag)) : nullptr;
}

int kernel_face_of(tag_t tag) {
  if (Vorn::FACE_REFERENCE* fref = fref_of(tag)) {
    int face = 0, target = 0;
    FREF_ask_face_on_top_target(fref, &face, &target);
    return face;
  }
  if (is_solid_face(tag)) return static_cast<int>(ES_solid_ask_kernvex_tag(tag));
  return 0;
}

}  // namespace

void CONSTR_MNGMT__ask_point(tag_t tag, int point_code, double p[3], int* err) {
  *err = 0;
  if (tag == NULL_TAG) {
    *err = kErrUnsolved;
    return;
  }
  if (is_entity_type(tag, RM_type_point)) {
    if (SO_is_so(tag)) SO_evaluate(tag);
    if (ES_ask_coordinates_of_point(tag, p) != 0) *err = kErrUnsolved;
    return;
  }
  if (Vorn::EDGE_REFERENCE* eref = eref_of(tag)) {
    const int code = get_point_ref_data(point_code, eref, p);
    if (code != 0) *err = code;
    return;
  }
  if (is_face_reference(tag) || is_solid_face(tag)) {
    int kind = 0;
    FaceData data;
    CONSTR_MNGMT__ask_face_data(tag, &kind, &data, err);
    if (*err != 0) return;
    if (kind != kSurfSphere) {
      *err = kErrUnsolved;
      return;
    }
    Vorn::Math::copy(data.point, p);
    return;
  }
  *err = kErrUnsolved;
}

bool CONSTR_MNGMT__ask_plane_object_data(tag_t tag, double origin[3], double normal[3], double matrix[9], int* err) {
  if (is_entity_type(tag, RM_type_plane)) {
    PLANE_ask_point(tag, origin);
    PLANE_ask_direction(tag, normal);
    if (matrix != nullptr) PLANE_ask_matrix(tag, matrix);
  } else if (is_entity_type(tag, RM_type_datum_plane)) {
    DPLANE_ask_point(tag, origin);
    DPLANE_ask_direction(tag, normal);
    if (matrix != nullptr) DPLANE_ask_matrix(tag, matrix);
  } else {
    *err = kErrNotPlanar;
  }
  // No geometry of another part occurrence is mapped here.
  return false;
}

void CONSTR_MNGMT__ask_face_data(tag_t tag, int* kind, FaceData* data, int* err) {
  *err = 0;
  // References first: a reference is no model entity, and it is what the
  // solver mostly holds.
  Vorn::FACE_REFERENCE* fref = fref_of(tag);
  if (fref == nullptr && (is_entity_type(tag, RM_type_plane) || is_entity_type(tag, RM_type_datum_plane))) {
    data->direction[0] = data->direction[1] = 0, data->direction[2] = 1;
    CONSTR_MNGMT__ask_plane_object_data(tag, data->point, data->direction, nullptr, err);
    data->radius = data->radius2 = 0;
    *kind = kSurfPlane;
  } else if (fref != nullptr) {
    int face = 0, error = 0;
    get_face_ref_data(fref, &face, data->point, data->direction, &data->radius, &data->radius2, kind, &error);
    if (error == 670269) {
      *err = kErrMissingParent;
      return;
    }
    if (error != 0) {
      *err = error;
      return;
    }
    const datum_units::PartUnits units(fref);
    units.to_part(data->point, 3);
    units.to_part(&data->radius, 1);
    if (*kind == kSurfTorus) units.to_part(&data->radius2, 1);
  } else if (is_solid_face(tag)) {
    const datum_units::PartUnits units(tag);
    const int code = PX_face_ask_data(tag, data->point, data->direction, &data->radius, &data->radius2, kind);
    if (code != 0) {
      *err = kErrMissingParent;
      return;
    }
    CONSTR_MNGMT__ask_subbody_plane_center(tag, data->point);
    if (*kind != kSurfCone && PX_face_ask_normdir(tag))
      for (double& c : data->direction) c = -c;
  } else {
    *err = kErrUnsolved;
    return;
  }
  if (*err == 0) unit(data->direction, 1e-10, data->direction);
}

// A planar face of a facet body stands at the centre of its box.
void CONSTR_MNGMT__ask_subbody_plane_center(tag_t face, double p[3]) {
  if (!FACET_is_subbody(face) || PX_face_ask_type(face) != kSurfPlane) return;
  double box[6];
  if (PX_face_ask_box(face, box) != 0) return;
  for (int i = 0; i < 3; ++i) p[i] = 0.5 * (box[i] + box[i + 3]);
}

void CONSTR_MNGMT__ask_planar_data(tag_t tag, int* kind, double origin[3], double normal[3], int* err) {
  *err = 0;
  *kind = kSurfPlane;
  if (tag == NULL_TAG) {
    *err = kErrUnsolved;
    return;
  }
  // The planar reads are kept for face references only.
  const FaceReads* held = held_face_reads(tag, FaceReads::kPlanar);
  if (held != nullptr) {
    *kind = held->planar_kind;
    Vorn::Math::copy(held->planar_origin, origin);
    Vorn::Math::copy(held->planar_normal, normal);
    if (*kind != kSurfPlane) *err = kErrBadFaceRef;
    return;
  }
  if (Vorn::FACE_REFERENCE* fref = fref_of(tag)) {
    const ReadEpochs before = read_epochs();
    void* reference = fref;
    int ifail = 0;
    get_dplane_fref_data(&reference, origin, normal, kind, &ifail);
    if (ifail != 0) {
      *err = ifail;
      return;
    }
    if (FaceReads* keep = face_reads_to_keep(tag, before)) {
      keep->planar_kind = *kind;
      Vorn::Math::copy(origin, keep->planar_origin);
      Vorn::Math::copy(normal, keep->planar_normal);
      keep->known |= FaceReads::kPlanar;
    }
    if (*kind != kSurfPlane) *err = kErrBadFaceRef;
    return;
  }
  if (is_solid_face(tag)) {
    const datum_units::PartUnits units(tag);
    double r1 = 0, r2 = 0;
    if (PX_face_ask_data(tag, origin, normal, &r1, &r2, kind) != 0) {
      *err = kErrMissingParent;
      return;
    }
    if (*kind != kSurfPlane) {
      *err = kErrNotPlanar;
      return;
    }
    double box[6];
    if (PX_face_ask_box(tag, box) == 0) {
      // The face's middle, on the plane: the surface origin may lie anywhere.
      const double c[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
      double d[3];
      Vorn::Math::difference(c, origin, d);
      const double t = Vorn::Math::dot(d, normal);
      for (int i = 0; i < 3; ++i) origin[i] = c[i] - t * normal[i];
    }
    if (PX_face_ask_normdir(tag))
      for (int i = 0; i < 3; ++i) normal[i] = -normal[i];
    return;
  }
  double matrix[9];
  CONSTR_MNGMT__ask_plane_object_data(tag, origin, normal, matrix, err);
}

bool CONSTR_MNGMT__is_edge_like(tag_t tag) {
  return is_edge_reference(tag) || is_entity_type(tag, RM_type_datum_axis) || is_solid_edge(tag);
}

void CONSTR_MNGMT__resolve_face_collectors(Record* r, int* err) {
  for (int i = 0; i < r->num_csts && i < kSlots; ++i) {
    Slot& s = r->cst_data[i];
    if (!CONSTR_MNGMT_isFaceCollector(s.geom_tag)) continue;
    tag_t face = NULL_TAG;
    if (!CONSTR_MNGMT_isCollectorHasSingleFace(s.geom_tag, &face)) {
      *err = kErrUnsolved;
      return;
    }
    s.geom_tag = s.face_tag = face;
  }
}

bool CONSTR_MNGMT__ask_point_on_face(double p[3], tag_t face, int* err) {
  const int kface = kernel_face_of(face);
  if (kface == 0) {
    *err = kErrDeadGeometry;
    return false;
  }
  int surf = 0, cls = 0;
  if (VX_FACE_ask_surf(kface, &surf) != 0 || VX_ENTITY_ask_class(surf, &cls) != 0) {
    *err = kErrNoFace;
    return false;
  }
  const VX_UV_s uv = {0.0, cls == VX_CLASS_cone ? 0.1 : 0.0};
  VX_VECTOR_s out;
  if (VX_SURF_eval(surf, uv, 0, 0, false, &out) != 0) {
    *err = kErrNoFace;
    return false;
  }
  p[0] = out.x, p[1] = out.y, p[2] = out.z;
  const datum_units::PartUnits units(face);
  units.to_part(p, 3);
  return true;
}

bool CONSTR_MNGMT__closest_point_on_face(tag_t face, const double p[3], double q[3]) {
  const int kface = kernel_face_of(face);
  if (kface == 0) return false;
  const datum_units::PartUnits units(face);
  double k[3] = {p[0], p[1], p[2]};
  units.to_kernel(k, 3);
  double c[3], distance = 0;
  if (VXP_FACE_closest_point(kface, k, c, &distance) != 0) return false;
  units.to_part(c, 3);
  Vorn::Math::copy(c, q);
  return true;
}

int CONSTR_MNGMT__ask_adjacent_face_direction(int face, int edge, double p[3], double v[3]) {
  int n = 0;
  Vorn::PoolArray<int> faces;
  if (VX_EDGE_ask_faces(edge, &n, faces.out()) != 0 || n != 2 || (faces[0] != face && faces[1] != face))
    return kErrNoObject;
  const int adjacent = faces[0] == face ? faces[1] : faces[0];
  const tag_t entity = pxlook(adjacent);
  if (entity == NULL_TAG) return kErrNoObject;
  const datum_units::PartUnits units(entity);
  double mid[3], normal[3];
  if (PX_face_ask_normal_at_midpoint(entity, mid, normal, nullptr) != 0) return kErrNoObject;
  Vorn::PoolArray<int> fins;
  if (VX_EDGE_ask_fins(edge, &n, fins.out()) != 0) return kErrNoObject;
  for (int i = 0; i < n; ++i) {
    int on = 0, curve = 0;
    VX_INTERVAL_s interval;
    logical sense = true;
    VX_VECTOR_s point, tangent;
    if (VX_FIN_ask_face(fins[i], &on) != 0 || on != adjacent) continue;
    if (VX_FIN_ask_geometry(fins[i], true, &curve, nullptr, nullptr, &interval, &sense) != 0 ||
        VX_CURVE_eval_with_tangent(curve, interval.low, &point, &tangent) != 0)
      return kErrNoObject;
    p[0] = point.x, p[1] = point.y, p[2] = point.z;
    units.to_part(p, 3);
    double t[3] = {tangent.x, tangent.y, tangent.z};
    if (!sense)
      for (double& c : t) c = -c;
    Vorn::Math::cross(t, normal, v);
    return 0;
  }
  return kErrNoObject;
}

// The line of a solid edge reference: P1 - P2 runs the way of the edge; the
// status of the direction's unitising.
static int CONSTR_MNGMT__ask_solid_edge_line(Vorn::EDGE_REFERENCE* eref, double p1[3], double p2[3], double d[3],
                                             int* err) {
  *err = 0;
  int edge = 0, kind = 0, error = 0;
  double a[3], b[3], c[3], r1 = 0, r2 = 0;
  get_edge_ref_data(eref, &edge, &kind, a, b, c, &r1, &r2, &error);
  if (error != 0 || edge == 0) {
    *err = kErrNoObject;
    return 0;
  }
  if (kind != VX_CLASS_line) {
    *err = kErrNoRoutine;
    return 0;
  }
  const datum_units::PartUnits units(eref);
  units.to_part(a, 3);
  units.to_part(b, 3);
  Vorn::Math::copy(b, p1);
  Vorn::Math::copy(a, p2);
  double v[3];
  Vorn::Math::difference(p1, p2, v);
  if (Vorn::Math::unit(v, 1e-10, d)) return 0;
  Vorn::Math::copy(v, d);
  return 1;
}

void CONSTR_MNGMT__ask_edge_line(tag_t tag, double p1[3], double p2[3], double d[3], int* err) {
  Vorn::EDGE_REFERENCE* eref = eref_of(tag);
  for (int i = 0; i < 3; ++i) p1[i] = p2[i] = d[i] = 0;
  *err = 0;
  if (eref == nullptr || EREF_ask_suppressed_edge(eref)) {
    *err = 670178;
    return;
  }
  if (EREF_is_solid_eref(eref)) {
    CONSTR_MNGMT__ask_solid_edge_line(eref, p1, p2, d, err);
    return;
  }
  tag_t axis = NULL_TAG;
  DATUM_is_a_datum_eref(eref, &axis);
  if (axis == NULL_TAG) {
    *err = 670178;
    return;
  }
  DAXIS_ask_point(axis, p1);
  DAXIS_ask_direction(axis, d);
  sum(p1, d, p2);
}

void CONSTR_MNGMT__ask_line_data(tag_t line, double start[3], double end[3], double dir[3]) {
  double ends[6] = {0, 0, 0, 0, 0, 0};
  ES_ask_coordinates_of_line(line, ends);
  Vorn::Math::copy(ends, start);
  Vorn::Math::copy(ends + 3, end);
  Vorn::Math::difference(end, start, dir);
}

void CONSTR_MNGMT__check_on_path_location(int wb_version, double full_length, double* location, int* err) {
  if (wb_version < 4096) return;
  constexpr double tol = 1e-7;
  const double v = *location;
  if (v > full_length && v - full_length < tol) {
    *location = full_length;
  } else if (v < 0 && -v <= tol) {
    *location = 0;
  } else if (v - full_length >= tol || v < -tol) {
    *err = kErrLocation;
    ERROR_note(__FILE__, __LINE__,
               "Error code %d: On-path location %f is beyond the curve full arc length %f in terms of tolerance %e. "
               "Please change from ArcLength to PercentageArcLength of 100 to solve the problem.",
               kErrLocation, v, full_length, tol);
  }
}

// Point and unit tangent at the start of a curve's parameter range.
int CONSTR_MNGMT__ask_curve_start_frame(tag_t curve, double point[3], double tangent[3]) {
  const Vorn::CurveRecord c(evcrvu(curve));
  const double t = c ? c->range[0] : 0.0;
  double normal[3], binormal[3], matrix[9];
  int failure = 0;
  DATUM_ask_frenet_of_curve(curve, t, true, point, tangent, normal, binormal, matrix, &failure);
  return failure;
}

// A solid edge whose kernel edge is gone (no tag, or a deleted one) is dead.
int CONSTR_MNGMT__check_edge_alive(tag_t tag) {
  if (!is_solid_edge(tag)) return 0;
  const int edge = static_cast<int>(ES_solid_ask_kernvex_tag(tag));
  logical alive = false;
  if (edge == 0 || VX_ENTITY_is(edge, &alive) != 0 || !alive) return kErrDeadGeometry;
  return 0;
}

int live_kernel_face(tag_t tag) {
  const int face = kernel_face_of(tag);
  logical alive = false;
  return face != 0 && VX_ENTITY_is(face, &alive) == 0 && alive ? face : 0;
}

}  // namespace constr_solver

using namespace constr_solver;

void CONSTR_MNGMT__get_point_geometry(CONSTR_MNGMT_cst_data_t* slot, Vorn::Math::Point3* point, int* err) {
  *err = 0;
  CONSTR_MNGMT__ask_point(slot->geom_tag, slot->cst_attribute, d3(point), err);
}

void CONSTR_MNGMT__get_point_geometry(tag_t tag, int point_code, Vorn::Math::Point3* point, int* err) {
  *err = 0;
  CONSTR_MNGMT__ask_point(tag, point_code, d3(point), err);
}

extern "C" {

int CONSTR_MNGMT_compute_plane_coefficients(tag_t tag, double origin[3], double normal[3], double coefficients[4]) {
  if (!RM_is_entity(tag)) return 0;
  double o[3] = {0, 0, 0}, n[3] = {0, 0, 1};
  int err = 0;
  CONSTR_MNGMT__ask_plane_object_data(tag, o, n, nullptr, &err);
  if (err != 0) return err;
  if (origin != nullptr) Vorn::Math::copy(o, origin);
  if (normal != nullptr) Vorn::Math::copy(n, normal);
  if (coefficients != nullptr) {
    coefficients[0] = n[0], coefficients[1] = n[1], coefficients[2] = n[2];
    coefficients[3] = Vorn::Math::dot(n, o);
  }
  return 0;
}

tag_t CONSTR_MNGMT_get_wb_eid(const CONSTR_MNGMT_data_t* data, tag_t object, int* err) {
  *err = 0;
  OM_object_t* o = object == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(object);
  if (auto* fref = datum_class::as_kind<Vorn::FACE_REFERENCE>(o)) {
    tag_t entity = FREF_ask_wb_eid_of_fref(fref);
    if (FREF_is_solid_fref(fref)) {
      int face = 0, target = 0;
      FREF_ask_face_on_top_target(fref, &face, &target);
      if (const tag_t found = face != 0 ? pxlook(face) : NULL_TAG) entity = found;
    } else if (entity == NULL_TAG) {
      DATUM_is_a_datum_fref(fref, &entity);
    }
    return entity;
  }
  if (auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(o)) {
    tag_t entity = EREF_ask_wb_eid_of_eref(eref);
    if (EREF_is_solid_eref(eref)) {
      int edge = 0, target = 0;
      EREF_ask_edge_on_top_target(eref, &edge, &target);
      if (const tag_t found = edge != 0 ? pxlook(edge) : NULL_TAG) entity = found;
    } else if (entity == NULL_TAG) {
      DATUM_is_a_datum_eref(eref, &entity);
    }
    return entity;
  }
  if (object == NULL_TAG) return object;
  const bool so = SO_is_so(object);
  const int type = RM_is_entity(object) ? RM_ask_entity_type(object) : 0;
  if (!so && type != RM_type_point && type != RM_type_direction && type != RM_type_section) {
    if (!RM_ask_alive_state(object) && !RM_ask_promoted_state(object) && data->wb_version >= 4096)
      *err = kErrDeadGeometry;
  }
  if (type == RM_type_datum_plane || type == RM_type_datum_axis) {
    Vorn::FEATURE_RECORD* record = DATUM_ask_frec_of_datum_entity(object);
    if (record != nullptr && SUP_ask_suppress_frec(record)) *err = kErrDeadGeometry;
  }
  if (so && SO_ask_parent_status(object) != 4 && RM_ask_out_of_date_state(object) && data->wb_version >= 4096)
    *err = kErrDeadGeometry;
  return object;
}

int CONSTR_MNGMT_create_snapshot_with_dir_check(const CONSTR_MNGMT_data_t* data, Vorn::FEATURE_RECORD* record,
                                                tag_t reference, tag_t* snapshot) {
  *snapshot = NULL_TAG;
  auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(reference ? TAG_ask_pointer_of_tag(reference) : nullptr);
  if (data->wb_version <= 512 || eref == nullptr || !EREF_is_solid_eref(eref)) return 0;
  if (data->method_type == 5 || data->method_type == 9 || data->method_type == 20) {
    CMP_delete_snapshot(eref, record);
    return 0;
  }
  if (EREF_is_snapshot_alive(eref, record)) {
    if (data->wb_version < 2048) return 0;
  } else {
    // Made again from the edge; one whose edge is gone keeps its curve.
    CMP_create_snapshot(eref, record, true);
  }
  *snapshot = EREF_find_curve_snapshot(eref, record);
  if (*snapshot == NULL_TAG) return FEATBASE_ERR_no_snapshot;
  int err = 0;
  const tag_t entity = CONSTR_MNGMT_get_wb_eid(data, reference, &err);
  if (err != 0 || entity == NULL_TAG) return err;
  if (CONSTR_MNGMT__check_edge_alive(entity) != 0) return 0;
  if (EREF_is_linear(eref) && data->method_type != 21) {
    double p1[3], p2[3], d1[3];
    CONSTR_MNGMT__ask_edge_line(reference, p1, p2, d1, &err);
    if (err != 0) return err;
    double ends[2][3];
    const Vorn::CurveRecord curve(evcrvu(*snapshot));
    const bool read = curve && evcrve(curve.get(), 0, curve->range[0], ends[0]) == 0 &&
                      evcrve(curve.get(), 0, curve->range[1], ends[1]) == 0;
    if (!read) return 0;
    double d[3], d2[3];
    Vorn::Math::difference(ends[0], ends[1], d);
    if (!unit(d, 1e-10, d2)) Vorn::Math::copy(d, d2);
    for (int i = 0; i < 3; ++i)
      if (std::fabs(d1[i]) >= 1e19 || std::fabs(d2[i]) >= 1e19) return 0;
    if (Vorn::Math::dot(d1, d2) < 0) return EREF_reverse_snapshot_curve(eref, record);
    return 0;
  }
  if (data->method_type == 28) return 0;
  double p_edge[3], t_edge[3], p_snap[3], t_snap[3];
  if ((err = CONSTR_MNGMT__ask_curve_start_frame(entity, p_edge, t_edge)) != 0) return err;
  if ((err = CONSTR_MNGMT__ask_curve_start_frame(*snapshot, p_snap, t_snap)) != 0) return err;
  double gap[3];
  Vorn::Math::difference(t_edge, t_snap, gap);
  bool reverse = Vorn::Math::dot(gap, gap) > 1e-14;
  if (!reverse) {
    Vorn::Math::difference(p_edge, p_snap, gap);
    reverse = Vorn::Math::dot(gap, gap) > 1e-14;
  }
  return reverse ? EREF_reverse_snapshot_curve(eref, record) : 0;
}

}  // extern "C"
