// Planes at an angle through a line, planes through an axis normal or
// parallel to a plane, and planes tangent to, coincident with or through the
// axis of faces.

#include <cmath>
#include <vector>

#include "datums/datum_face_planes.h"
#include "datums/datum_plane_face_checks.h"
#include "datums/datum_sizing.h"
#include "datums/datum_vectors.h"
#include "datums/common/datum_class_test.h"
#include "datums/common/datum_units.h"
#include "numerics/vec3.h"
#include "docshape/mod_ui_maps.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "featurebase/transforms.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "numerics/tangent.h"
#include "numerics/vec.h"
#include "shapes/plane.h"
#include "datums/sizing/datum_sizing_common.h"
#include "datums/solver/solver_internal.h"
#include "vxengine/vx.h"

namespace constr_solver {

// The first fin of a kernel edge that lies on the kernel face; 0 when none.
static int CONSTR_MNGMT__ask_fin_on_face(int face, int edge) {
  // Returns at the first match, so an edge with two fins on the same face, such as a seam, gives
  // whichever the kernel lists first. A failed fin query also gives 0, which fin_axis treats like
  // a face that the edge does not bound.
  int n = 0;
  Vorn::PoolArray<int> fins;
  if (VX_EDGE_ask_fins(edge, &n, fins.out()) != 0) return 0;
  for (int i = 0; i < n; ++i) {
    int on = 0;
    // A fin whose face cannot be read is passed over; the search goes on with the next one.
    if (VX_FIN_ask_face(fins[i], &on) == 0 && on == face) return fins[i];
  }
  return 0;
}

namespace {

// Slot 0 is also the answer when neither slot is tangent, and slot 1 wins when both are. Callers
// take the other geometry as 1 - t, which works only for the first two slots.
int tangent_slot(const Record& r) { return r.cst_data[1].cst_type == kTangent ? 1 : 0; }

// Planes through point q tangent to the cylinder or cone of the face data.
int tangent_planes(const double q[3], int kind, const FaceData& f, int* n, double points[12], double normals[12]) {
  // The block holds the point at 0 to 2, the direction at 3 to 5 and the two radii at 6 and 7. The
  // twelve doubles of points and of normals are room for four triples each, with triple i starting
  // at 3 * i.
  double block[8];
  copy(f.point, block);
  copy(f.direction, block + 3);
  block[6] = f.radius;
  block[7] = f.radius2;
  int status = 0;
  // Whatever is not a cylinder is passed as a cone, so callers must have ruled out other surface
  // kinds first. They take a returned status of 2 as unsolved.
  v6057(q, kind == kSurfCylinder ? 1 : 2, block, n, points, normals, &status);
  return status;
}

// The solid entity a reference stands for; anything else as it is.
tag_t solid_entity_of(tag_t tag) {
  // There is no fallback for a reference without a solid entity behind it, so fin_axis tests the
  // result with RM_is_entity before using it.
  OM_object_t* object = TAG_ask_pointer_of_tag(tag);
  if (auto* fref = datum_class::as_kind<Vorn::FACE_REFERENCE>(object)) return FREF_ask_wb_eid_of_fref(fref);
  if (auto* eref = datum_class::as_kind<Vorn::EDGE_REFERENCE>(object)) return EREF_ask_wb_eid_of_eref(eref);
  return tag;
}

// A solid edge bounding the solid reference face: the axis from the edge's
// ends, running against the edge's fin on that face (the face's loop sense).
// False when the geometries are not such a pair.
bool fin_axis(Record* r, tag_t reference, tag_t line) {
  const tag_t face = solid_entity_of(reference), edge = solid_entity_of(line);
  // The entity test comes first, so that sleep state and solid type are asked only of real
  // entities. A sleeping face or edge is refused too, which sends the caller to its general way of
  // reading the axis.
  if (!RM_is_entity(face) || !RM_is_entity(edge) || RM_ask_sleep_state(face) != 0 || RM_ask_sleep_state(edge) != 0 ||
      !is_solid_face(face) || !is_solid_edge(edge))
    return false;
  const int f = ask_kernel_tag_of_solid(static_cast<int>(face)), e = ask_kernel_tag_of_solid(static_cast<int>(edge));
  if (f == 0 || e == 0) return false;
  const int fin = CONSTR_MNGMT__ask_fin_on_face(f, e);
  logical positive = true;
  VX_VECTOR_s ends[2];
  if (fin == 0 || VX_FIN_is_positive(fin, &positive) != 0 ||
      VX_EDGE_ask_geometry(e, false, nullptr, nullptr, ends, nullptr, nullptr) != 0)
    return false;
  double to_part = 1, to_kernel = 1;
  // The kernel gives the edge's ends in its own units. They are scaled by the work part's factor
  // before they go into the record, whose other coordinates are in part units.
  PART_ask_kv_scale_factors(CONTEXT_ask_work_part(), &to_part, &to_kernel);
  const double start[3] = {ends[0].x * to_part, ends[0].y * to_part, ends[0].z * to_part};
  const double end[3] = {ends[1].x * to_part, ends[1].y * to_part, ends[1].z * to_part};
  // With start (0, 0, 0), end (0, 0, 10) and a positive fin, d is start minus end, (0, 0, -10),
  // and becomes (0, 0, -1). A negative fin gives (0, 0, 1).
  double d[3];
  if (positive)
    difference(start, end, d);
  else
    difference(end, start, d);
  // Ends that coincide, as on a closed edge, leave no direction, so the pair is refused.
  if (!unit(d, 1e-10, d)) return false;
  // The record is written only here, after the last test that can fail. On false it is unchanged,
  // and the caller fills the same three fields through CONSTR_MNGMT__ask_geometry_data.
  copy(start, r->axis_start), copy(end, r->axis_end), copy(d, r->direction);
  return true;
}
}  // namespace

// Finds the line's axis, builds a root frame at its middle, then either takes that frame as it is
// or turns it about the axis by the angle. The return value is kSolved on failures as well, so
// callers must look at *err to know whether a plane was written.
int CONSTR_MNGMT_solver_plane_linear_angle(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  const int k1 = r->cst_data[1].cst_type;
  // Slot 0 carries the angle when slot 1 is tangent or coincident; otherwise slot 1 does. For the
  // types {kAngle, kCoincident} the angle slot is 0 and the line slot 1, and for {kCoincident,
  // kAngle} it is the other way round.
  const int angle_slot = k1 == kTangent || k1 == kCoincident ? 0 : 1;
  const int line_slot = 1 - angle_slot;
  Slot& A = r->cst_data[angle_slot];
  // fin_axis is called for its side effect too: on success it has already set axis_start, axis_end
  // and direction, so the general reading below must be skipped or it would overwrite the sense
  // taken from the fin.
  const bool by_fin = (r->mode == 1 || r->wb_version >= 1024) &&
                      fin_axis(r, A.geom_tag, r->cst_data[line_slot].geom_tag);
  if (!by_fin) {
    int kind = 0;
    CONSTR_MNGMT__ask_geometry_data(r->cst_data[line_slot].geom_tag, r->within_modeling, r->axis_start, r->axis_end,
                                    r->direction, &kind, err);
    if (*err != 0) return kSolved;
  }
  // Both ways of reading the axis end here with its two ends set. The middle is the point the
  // plane is placed at and the one the rotation goes through.
  for (int i = 0; i < 3; ++i) r->root_point[i] = (r->axis_start[i] + r->axis_end[i]) / 2;
  CONSTR_MNGMT__set_linear_angle_frame(r, err);
  const double v = A.cst_value;
  // kErrNoTangent is the one error that does not end the solve here; the block below decides
  // whether it stands.
  if (*err != 0 && *err != kErrNoTangent) return kSolved;
  if (*err == kErrNoTangent) {
    // Tells whether the angle is a whole multiple of 90. For 180, q is 2 and the difference 0, so
    // it is one. For 135, q is 1 and 1.5 - 1 leaves 0.5, so it is not.
    const int q = static_cast<int>(std::trunc(v)) / 90;
    const bool multiple = std::fabs(v / 90.0 - q) < 1e-5;
    // From version 4096 on, kErrNoTangent stays the result for a parallel constraint and for an
    // angle that is not a multiple of 90. In the remaining cases the error is cleared and the
    // plane comes from the root frame without a rotation.
    if (r->wb_version >= 4096 && (A.cst_type == kParallel || (A.cst_type == kAngle && !multiple))) return kSolved;
    if (trace_on("DATUM_ANGLE")) {
      // The counter lives across calls and is raised after both messages, so the lines written by
      // one call share a number.
      static int counter = 1;
      if (r->cst_data[0].cst_type == kTangent || r->cst_data[1].cst_type == kTangent)
        ERROR_lprintf("DATUM_ANGLE (CONSTR_MNGMT_solver_plane_linear_angle: %d): This is the tangent case: angle[%d] = %f\n",
                      counter, angle_slot, v);
      ERROR_lprintf("DATUM_ANGLE (CONSTR_MNGMT_solver_plane_linear_angle: %d): Angle=%f; (F%d): %s [Att%d]; (F%d): %s [Att%d]\n",
                    counter, v, angle_slot, CONSTR_MNGMT__ask_cst_type_str(A.cst_type), A.cst_attribute, line_slot,
                    CONSTR_MNGMT__ask_cst_type_str(r->cst_data[line_slot].cst_type),
                    r->cst_data[line_slot].cst_attribute);
      ++counter;
    }
    *err = 0;
    return CONSTR_MNGMT__use_root_frame_y(r, origin, normal, matrix, err);
  }
  // Parallel and perpendicular need no rotation: each has its own way of reading the plane from
  // the root frame, and the slot's angle value is not used.
  if (A.cst_type == kParallel) return CONSTR_MNGMT__use_root_frame(r, origin, normal, matrix, err);
  if (A.cst_type == kPerpendicular) return CONSTR_MNGMT__use_root_frame_y(r, origin, normal, matrix, err);
  // This changes the caller's record for good. CONSTR_MNGMT_solver_plane_angle_tangent reads the
  // tangent slot's attribute after this call, which for an angle paired with a tangent is the
  // other slot and so is untouched.
  A.cst_attribute = 0;
  // The second attribute turns the edge's axis, and with it the plane, over.
  const bool turned = by_fin && A.attr2 == 1;
  // Reversing the axis reverses the sense of the rotation: 30 about the reversed axis is -30 about
  // the original one. The root frame has been set by now, so only the rotation sees the new
  // direction; the normal is reversed separately below.
  if (turned)
    for (double& c : r->direction) c = -c;
  Vorn::Math::RowMotion motion;
  *err = get_axis_rota_motion_2(r->root_point, r->direction, v, motion.m);
  if (*err != 0) return kSolved;
  const Orientation root = Orientation::of(r->root_matrix);
  // Starting from a copy keeps the root's x row, while y and z are replaced by their turned
  // values. The three stay perpendicular as long as x runs along the rotation axis.
  Orientation m = root;
  motion.apply_vector(root.y(), m.y());
  motion.apply_vector(root.z(), m.z());
  double n[3];
  // If z is too short to normalise, it is used as it is, so n is set in either case.
  if (!unit(m.z(), 1e-10, n)) copy(m.z(), n);
  if (turned)
    for (double& c : n) c = -c;
  apply_flip(*r, n);
  m.store(matrix->m);
  write_plane(r->root_point, n, origin, normal);
  return kSolved;
}

// The angle solver supplies the direction of the normal, and the tangent face then supplies the
// position: the plane is moved from the face's point by its radius along that normal.
int CONSTR_MNGMT_solver_plane_angle_tangent(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  const int t = tangent_slot(*r);
  // Must come before the face is read, since the steps below take the slot's tag as a single face.
  CONSTR_MNGMT__resolve_face_collectors(r, err);
  if (*err != 0) return kSolved;
  int kind = 0;
  FaceData f;
  CONSTR_MNGMT__ask_face_data(r->cst_data[t].geom_tag, &kind, &f, err);
  if (*err != 0) return kSolved;
  if (kind != kSurfCylinder && kind != kSurfCone) {
    *err = kErrTangentFace;
    return kSolved;
  }
  // Of the angle solver's plane only the normal is used. Its origin lies on the line, not on the
  // tangent face, and the matrix is built again from the final normal.
  P3 o;
  V3 nn;
  MTX3_s m;
  CONSTR_MNGMT_solver_plane_linear_angle(r, &o, &nn, &m, err);
  if (*err != 0) return kSolved;
  double n[3];
  copy(d3(&nn), n);
  // The angle solver may already have applied the flip. Above version 2048 it is taken back here,
  // so that the side of the face is chosen from the unflipped normal; apply_flip then acts once
  // more on the result.
  if (r->wb_version > 2048 && r->flip)
    for (double& c : n) c = -c;
  double p[3];
  const double s = r->cst_data[t].cst_attribute == 0 ? 1.0 : -1.0;
  // The point must be computed before n is scaled by s, or the two signs would cancel and both
  // attributes would give the same side. With point (0, 0, 0), radius 5 and n (0, 0, 1), attribute
  // 0 gives (0, 0, 5) with the normal kept, and any other attribute gives (0, 0, -5) with normal
  // (0, 0, -1). The normal points away from the axis on both sides.
  for (int i = 0; i < 3; ++i) p[i] = f.point[i] + s * f.radius * n[i], n[i] *= s;
  apply_flip(*r, n);
  init_z(n, matrix);
  write_plane(p, n, origin, normal);
  return kSolved;
}

namespace {

int axis_and_plane(Record* r, bool normal_to, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  // When slot 1 is not an axis, slot 0 is taken to be one without a test.
  const int a = r->cst_data[1].geom_type == kAxis ? 1 : 0;
  const int p = 1 - a;
  double A[3], A2[3], D[3], r1 = 0, r2 = 0;
  int kind = 0;
  // Only the point A and the direction D are used from here on; the second point and the radii are
  // filled because the call needs somewhere to put them.
  CONSTR_MNGMT__ask_edge_curve_data(r->cst_data[a].geom_tag, &kind, A, A2, D, &r1, &r2, err);
  if (*err != 0) return kSolved;
  const tag_t plane = r->cst_data[p].geom_tag;
  double o[3], n[3];
  // A face reference is recognised first and never reaches the entity type test. Everything that
  // is not a plane object is read as a face, and its kind goes to the validity checks along with
  // its direction.
  if (is_face_reference(plane) || !is_entity_type(plane, 46)) {
    int fk = 0;
    FaceData f;
    CONSTR_MNGMT__ask_face_data(plane, &fk, &f, err);
    if (*err != 0) return kSolved;
    if (normal_to)
      check_axi_nor_dplane_validity(A, D, fk, f.direction, o, n, err);
    else
      check_axi_par_dplane_validity(A, D, fk, f.direction, o, n, err);
  } else {
    double po[3], pn[3], m[9];
    CONSTR_MNGMT__ask_plane_object_data(plane, po, pn, m, err);
    if (*err != 0) return kSolved;
    CONSTR_MNGMT__axis_plane_direction(A, D, pn, normal_to, o, n, err);
  }
  // Catches errors from either branch above; o and n are not to be used before this test.
  if (*err != 0) return kSolved;
  unit(n, 1e-6, n);
  apply_flip(*r, n);
  init_z(n, matrix);
  write_plane(o, n, origin, normal);
  return kSolved;
}

}  // namespace

// This solver and the parallel one differ only in the flag, which selects the validity check for a
// face and the direction rule for a plane object.
int CONSTR_MNGMT_solver_plane_axis_nor(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  return axis_and_plane(r, true, origin, normal, matrix, err);
}

int CONSTR_MNGMT_solver_plane_axis_par(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  return axis_and_plane(r, false, origin, normal, matrix, err);
}

// --- tangent planes ----------------------------------------------------------------------

static void calculate_plane_tangent(Record* r, double p[3], double n[3], double hint[3], int* err) {
  // Gives a point, a normal and a hint for the frame's y direction. On an error the outputs may be
  // unset. The callers normalise the normal and apply the flip.
  const int t = tangent_slot(*r);
  const int o = 1 - t;
  const Slot& T = r->cst_data[t];
  if (!CONSTR_MNGMT__is_face_like(T.geom_tag)) {
    *err = kErrNoFace;
    return;
  }
  *err = 0;
  int kind = 0;
  FaceData f;
  CONSTR_MNGMT__ask_face_data(T.geom_tag, &kind, &f, err);
  if (*err != 0) return;
  // Method 11 accepts only cylinders and cones, except in mode 2 below version 4096. A sphere in
  // mode 2 at version 2048 therefore goes on, while the same face in mode 1 is refused.
  if (!(r->mode == 2 && r->wb_version < 4096) && r->method_type == 11 && kind != kSurfCylinder && kind != kSurfCone) {
    *err = kErrUnsolved;
    return;
  }
  const bool axial = kind == kSurfCylinder || kind == kSurfCone;
  // Other surfaces go to the solver for a face and a point. So does a cylinder or cone whose
  // attribute is above 1, but only from version 2048: at version 1024 an attribute of 2 is still
  // an index into the tangent planes found below.
  if (!axial || (r->wb_version >= 2048 && T.cst_attribute > 1)) {
    P3 po;
    V3 pn;
    MTX3_s m;
    CONSTR_MNGMT_solver_plane_face_poi(r, &po, &pn, &m, err);
    if (*err != 0) return;
    copy(d3(&po), p), copy(d3(&pn), n), copy(Orientation::of(m.m).y(), hint);
    return;
  }
  // For a cylinder or cone the frame's y is to follow the face's axis.
  copy(f.direction, hint);
  double q[3];
  int wanted = 0;
  // With one geometry the point is taken from the face itself and the first tangent plane is used.
  // With two, the point comes from the other slot and the tangent slot's attribute chooses among
  // the planes.
  if (r->num_geom == 1) {
    int e = 0;
    if (!CONSTR_MNGMT__ask_point_on_face(q, T.geom_tag, &e)) {
      *err = kErrTangentFace;
      return;
    }
  } else {
    CONSTR_MNGMT__ask_point(r->cst_data[o].geom_tag, r->cst_data[o].cst_attribute, q, err);
    if (*err != 0) return;
    wanted = T.cst_attribute;
  }
  int count = 0;
  double points[12], normals[12];
  if (tangent_planes(q, kind, f, &count, points, normals) == 2) {
    *err = kErrUnsolved;
    return;
  }
  // With two planes found, 0 and 1 are valid and 2 is refused. When none is found, as for a point
  // inside a cylinder, 0 >= 0 refuses index 0 as well, so no unset triple is ever copied.
  if (wanted >= count || wanted < 0) {
    *err = kErrTanPointIndex;
    return;
  }
  copy(points + 3 * wanted, p);
  copy(normals + 3 * wanted, n);
}

int CONSTR_MNGMT_solver_plane_tan_poi(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  double p[3], n[3], hint[3];
  const int t = tangent_slot(*r);
  Slot& T = r->cst_data[t];
  if (CONSTR_MNGMT_isFaceCollector(T.geom_tag)) {
    // Faces of the collector in order of distance from the other geometry,
    // until one admits a tangent plane through it.
    const tag_t collector = T.geom_tag;
    // Also the limit on attempts, so the search ends even when every face fails.
    const int count = CONSTR_MNGMT__ask_collector_face_count(collector);
    std::vector<tag_t> excluded;
    // Reported as it stands when the collector is empty or no face is picked on the first attempt;
    // later it holds the error of the last face that failed.
    int last = kErrUnsolved;
    bool solved = false;
    for (int attempt = 0; attempt < count && !solved; ++attempt) {
      tag_t face = NULL_TAG;
      int pick_err = 0;
      // The excluded list grows by one with each failure, so the pick can leave out the faces
      // already tried. The slot must hold the collector, not a face, at this point.
      CONSTR_MNGMT__pick_collector_face(r->cst_data, 1 - t, t, static_cast<int>(excluded.size()), excluded.data(),
                                        &face, &pick_err);
      if (pick_err != 0) {
        T.geom_tag = collector;
        *err = pick_err;
        return kSolved;
      }
      if (face == NULL_TAG) break;
      // calculate_plane_tangent reads its face from the record, so the face stands in for the
      // collector during that call only. The collector is put back right after it, whatever the
      // result.
      T.geom_tag = face;
      *err = 0;
      calculate_plane_tangent(r, p, n, hint, err);
      T.geom_tag = collector;
      if (*err == 0) {
        // The face that gave the plane is noted beside the collector, which stays the slot's
        // geometry.
        T.face_tag = face;
        solved = true;
      } else {
        last = *err;
        excluded.push_back(face);
      }
    }
    if (!solved) {
      *err = last;
      return kSolved;
    }
  } else {
    calculate_plane_tangent(r, p, n, hint, err);
    if (*err != 0) {
      T.face_tag = T.geom_tag;
      return kSolved;
    }
  }
  unit(n, 1e-6, n);
  apply_flip(*r, n);
  // y follows the hint, so the frame keeps a steady relation to the face instead of one chosen
  // from the normal alone.
  CONSTR_MNGMT__init_matrix_y_z(hint, n, matrix);
  write_plane(p, n, origin, normal);
  return kSolved;
}

// Unlike CONSTR_MNGMT_solver_plane_tan_poi, collectors are resolved once up front, with no trial
// of further faces, and the matrix comes from the normal alone, so the hint goes unused.
int CONSTR_MNGMT_solver_plane_tangent(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  CONSTR_MNGMT__resolve_face_collectors(r, err);
  if (*err != 0) return kSolved;
  double p[3], n[3], hint[3];
  calculate_plane_tangent(r, p, n, hint, err);
  if (*err != 0) return kSolved;
  unit(n, 1e-6, n);
  apply_flip(*r, n);
  init_z(n, matrix);
  write_plane(p, n, origin, normal);
  return kSolved;
}

int CONSTR_MNGMT_solver_plane_coincident_tangent(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  CONSTR_MNGMT__resolve_face_collectors(r, err);
  if (*err != 0) return kSolved;
  const int t = tangent_slot(*r);
  const int o = 1 - t;
  if (!CONSTR_MNGMT__is_face_like(r->cst_data[t].geom_tag)) {
    *err = kErrNoFace;
    return kSolved;
  }
  int kind = 0;
  FaceData f;
  CONSTR_MNGMT__ask_face_data(r->cst_data[t].geom_tag, &kind, &f, err);
  if (*err != 0) return kSolved;
  if (kind != kSurfCylinder && kind != kSurfCone) {
    *err = kErrTangentFace;
    return kSolved;
  }
  int lk = 0;
  CONSTR_MNGMT__ask_geometry_data(r->cst_data[o].geom_tag, r->within_modeling, r->axis_start, r->axis_end, r->direction,
                                  &lk, err);
  if (*err != 0) return kSolved;
  int count = 0;
  double points[12], normals[12];
  // Tangent planes are sought through the line's start only. Such a plane need not hold the rest
  // of the line, so the chosen one is tested against the end further down.
  if (tangent_planes(r->axis_start, kind, f, &count, points, normals) == 2) {
    *err = kErrUnsolved;
    return kSolved;
  }
  const int i = r->cst_data[t].cst_attribute;
  if (i >= count || i < 0) {
    *err = kErrTanPointIndex;
    return kSolved;
  }
  double p[3], n[3];
  copy(points + 3 * i, p);
  copy(normals + 3 * i, n);
  // Three points in a line span no plane, and their cross product would have no direction to
  // compare. Such a case is accepted here without the test below.
  bool accepted = are_three_points_collinear(p, r->axis_start, r->axis_end) != 0;
  if (!accepted) {
    double a[3], b[3], u[3];
    difference(p, r->axis_start, a);
    difference(p, r->axis_end, b);
    // u is the normal of the plane through the tangent point and both ends, and must match n in
    // either sense. For a cylinder of radius 5 about z, p (5, 0, 0), n (1, 0, 0) and a line from
    // (5, 5, 0) to (5, 5, 10), u is (50, 0, 0) before scaling and passes. With the end at (0, 5,
    // 10) it is (50, 0, 25), the dot product is about 0.894, and the plane is refused.
    cross(a, b, u);
    unit(u, 1e-6, u);
    accepted = std::fabs(std::fabs(dot(u, n)) - 1.0) <= 1e-6;
  }
  if (!accepted) {
    *err = kErrUnsolved;
    return kSolved;
  }
  unit(n, 1e-6, n);
  apply_flip(*r, n);
  init_z(n, matrix);
  write_plane(p, n, origin, normal);
  return kSolved;
}

namespace {

// The plane through one face reference's axis in its default orientation
// (DATUM_chk_one_cyl_dplane_valid) and the face's axis segment, read into
// `reads` and kept with the reference's facts when the reads allow.
void read_one_axis_plane(tag_t face, Vorn::FACE_REFERENCE* fref, FaceReads* reads, int* err) {
  // Taken before the first read, so that face_reads_to_keep can tell whether anything changed
  // while the reads were made.
  const ReadEpochs before = read_epochs();
  DATUM_chk_one_cyl_dplane_valid(fref, reads->axis_origin, reads->axis_normal, reads->axis_matrix, err);
  if (*err != 0) return;
  int kface = 0;
  double d[3];
  // A segment that cannot be read is not an error: span_read stays false and the plane keeps the
  // origin from the validity check.
  reads->span_read = Vorn::DatumSizing::kernel_face_of(fref, &kface) &&
                     Vorn::DatumSizing::revolved_face_axis(datum_units::PartUnits(fref), kface, reads->span_ends[0],
                                                           reads->span_ends[1], d, &reads->span_kind) == 0;
  // The caller's reads are complete either way; this only decides whether they are also held for
  // later calls.
  if (FaceReads* keep = face_reads_to_keep(face, before)) {
    std::memcpy(keep->axis_origin, reads->axis_origin, sizeof reads->axis_origin);
    std::memcpy(keep->axis_normal, reads->axis_normal, sizeof reads->axis_normal);
    std::memcpy(keep->axis_matrix, reads->axis_matrix, sizeof reads->axis_matrix);
    keep->span_read = reads->span_read;
    keep->span_kind = reads->span_kind;
    std::memcpy(keep->span_ends, reads->span_ends, sizeof reads->span_ends);
    // Marked as known after the fields are filled. Other bits are kept, since the same reads may
    // hold the surface class.
    keep->known |= FaceReads::kAxisPlane;
  }
}

// The point on the axis of a cylinder or cone is the middle of the face's
// axis segment when it could be read. Only that midpoint is used, and it does
// not depend on the axis sense: the face's axial check is not run a second
// time, and the segment is read from the kernel face of the reference at hand.
void take_axis_middle(bool span, int kind, const double a[3], const double b[3], double p[3]) {
  if (span && (kind == kSurfCylinder || kind == kSurfCone))
    for (int i = 0; i < 3; ++i) p[i] = (a[i] + b[i]) / 2;
}

void axis_plane_from(const FaceReads& reads, double p[3], double n[3], double m[9]) {
  copy(reads.axis_origin, p), copy(reads.axis_normal, n);
  std::memcpy(m, reads.axis_matrix, sizeof reads.axis_matrix);
  // Must follow the copy of the origin, which it replaces when there is a usable segment. Held and
  // fresh reads both pass through here and so give the same plane.
  take_axis_middle(reads.span_read, reads.span_kind, reads.span_ends[0], reads.span_ends[1], p);
}

// The plane through a face's axis, before the flip.
void face_axis_plane(Record* r, double p[3], double n[3], double m[9], int* err) {
  // The face is in slot 1 when that slot is a face or plane, otherwise in slot 0. g is the other
  // geometry, and stays null when there is only one.
  const int f = r->num_geom >= 2 && (r->cst_data[1].geom_type == kFace || r->cst_data[1].geom_type == kPlane) ? 1 : 0;
  const tag_t g = r->num_geom >= 2 ? r->cst_data[1 - f].geom_tag : NULL_TAG;
  const tag_t face = r->cst_data[f].geom_tag;
  // Reads held for one face are those of a face reference.
  if (g == NULL_TAG) {
    // Held reads are for the axis plane in its default orientation, so they are looked up only
    // when no second geometry sets the orientation.
    if (const FaceReads* held = held_face_reads(face, FaceReads::kAxisPlane)) {
      *err = 0;
      axis_plane_from(*held, p, n, m);
      return;
    }
  }
  if (!is_face_reference(face)) {
    CONSTR_MNGMT__ask_revolved_face_frame(face, p, n, m, err);
    return;
  }
  auto* fref = datum_class::as<Vorn::FACE_REFERENCE>(object_of(face));
  // The plane now depends on g as well as on the face, so this result is not held under the face.
  if (g != NULL_TAG) {
    DATUM_chk_full_cyl_dplane_valid(fref, g, p, n, m, err);
    if (*err != 0) return;
    int kind = 0, kface = 0;
    double a[3], b[3], d[3];
    const bool span = Vorn::DatumSizing::kernel_face_of(fref, &kface) &&
                      Vorn::DatumSizing::revolved_face_axis(datum_units::PartUnits(fref), kface, a, b, d, &kind) == 0;
    take_axis_middle(span, kind, a, b, p);
    return;
  }
  FaceReads reads;
  read_one_axis_plane(face, fref, &reads, err);
  if (*err == 0) axis_plane_from(reads, p, n, m);
}

}  // namespace

// The plane through a face's axis, written out; flip reverses the normal and
// keeps only it of the frame.
static void calculate_plane_thru_face_axis(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  double p[3], n[3], m[9];
  face_axis_plane(r, p, n, m, err);
  if (*err != 0) return;
  unit(n, 1e-6, n);
  if (r->flip) {
    for (double& c : n) c = -c;
    init_z(n, matrix);
  } else {
    std::memcpy(matrix->m, m, sizeof m);
  }
  write_plane(p, n, origin, normal);
}

int CONSTR_MNGMT_solver_plane_face_coi(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  const tag_t tag = r->cst_data[0].geom_tag;
  double p[3] = {0, 0, 0}, n[3] = {0, 0, 1}, m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  bool is_planar = true;
  // From version 2048 a plane object's normal is the z row of its matrix, replacing the normal
  // that the call returned.
  if (r->wb_version >= 2048 && is_entity_type(tag, 46)) {
    CONSTR_MNGMT__ask_plane_object_data(tag, p, n, m, err);
    copy(Orientation::of(m).z(), n);
  } else if (CONSTR_MNGMT__is_face_like(tag)) {
    // The plane through the axis of a cylinder, cone, sphere or torus reads
    // the face itself: its class is enough here.
    const int cls = CONSTR_MNGMT__ask_face_class(tag);
    // Relies on the class values from cylinder to torus being consecutive. These faces skip the
    // face data, which the axis plane does not need.
    if (cls >= kSurfCylinder && cls <= kSurfTorus) {
      calculate_plane_thru_face_axis(r, origin, normal, matrix, err);
      return kSolved;
    }
    // Reached when the class alone did not settle it; the kind found with the face data now
    // decides between a plane and an axis.
    int kind = kSurfPlane;
    FaceData f;
    CONSTR_MNGMT__ask_face_data(tag, &kind, &f, err);
    if (*err != 0) return kSolved;
    CONSTR_MNGMT__ask_point_and_axis(f, p, n);
    if (kind == kSurfPlane) {
      is_planar = true;
    } else if (kind >= kSurfCylinder && kind <= kSurfTorus) {
      is_planar = false;
    } else {
      *err = kErrUnsolved;
      return kSolved;
    }
  } else {
    CONSTR_MNGMT__ask_plane_object_data(tag, p, n, m, err);
  }
  if (*err != 0) return kSolved;
  if (!is_planar) {
    calculate_plane_thru_face_axis(r, origin, normal, matrix, err);
    return kSolved;
  }
  // Below version 2048 a planar result is not accepted, so for those versions only the plane
  // through a face's axis can be solved here.
  if (r->wb_version < 2048) {
    *err = kErrUnsolved;
    return kSolved;
  }
  unit(n, 1e-10, n);
  init_z(n, matrix);
  write_plane(p, n, origin, normal);
  return kSolved;
}

int CONSTR_MNGMT_solver_plane_coincident_perpendicular(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  // A linear geometry in either slot makes this a plane through the face's axis, oriented by the
  // line. All other pairs are solved as an axis with a plane.
  if (r->cst_data[0].geom_type == kLinear || r->cst_data[1].geom_type == kLinear) {
    *err = 0;
    calculate_plane_thru_face_axis(r, origin, normal, matrix, err);
    return kSolved;
  }
  return CONSTR_MNGMT__solve_axis_plane_normal(r, origin, normal, matrix, err);
}

// The parallel face gives the normal and the coincident one the position. The first must be planar
// and the second a cylinder, cone or sphere.
int CONSTR_MNGMT_solver_plane_coincident_parallel(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  CONSTR_MNGMT__resolve_face_collectors(r, err);
  if (*err != 0) return kSolved;
  const int par = r->cst_data[1].cst_type == kCoincident ? 0 : 1;
  const int coi = 1 - par;
  int kind = 0;
  FaceData f;
  CONSTR_MNGMT__ask_face_data(r->cst_data[par].geom_tag, &kind, &f, err);
  if (*err != 0) return kSolved;
  if (kind != kSurfPlane) {
    *err = kErrNotPlanar;
    return kSolved;
  }
  double n0[3];
  copy(f.direction, n0);
  FaceData c;
  CONSTR_MNGMT__ask_face_data(r->cst_data[coi].geom_tag, &kind, &c, err);
  if (*err != 0) return kSolved;
  double p[3], hint[3];
  if (kind == kSurfCylinder || kind == kSurfCone) {
    double s[3], e[3], d[3];
    int k = 0;
    CONSTR_MNGMT__ask_geometry_data(r->cst_data[coi].geom_tag, r->within_modeling, s, e, d, &k, err);
    if (*err != 0) return kSolved;
    unit(d, 1e-10, d);
    unit(n0, 1e-10, n0);
    // A plane holding the axis can have this normal only if the two are perpendicular. Axis (0, 0,
    // 1) with normal (1, 0, 0) gives 0 and passes; with normal (0, 0, 1) it gives 1 and is
    // refused.
    if (std::fabs(dot(d, n0)) > 1e-7) {
      *err = kErrUnsolved;
      return kSolved;
    }
    for (int i = 0; i < 3; ++i) p[i] = (s[i] + e[i]) / 2;
    copy(d, hint);
  } else if (kind == kSurfSphere) {
    // A sphere has no axis to lie in the plane, so any normal will do and only a point is needed,
    // chosen by the slot's attribute.
    CONSTR_MNGMT__ask_point(r->cst_data[coi].geom_tag, r->cst_data[coi].cst_attribute, p, err);
    if (*err != 0) return kSolved;
    copy(c.direction, hint);
  } else {
    *err = kErrZeroDirection;
    return kSolved;
  }
  apply_flip(*r, n0);
  CONSTR_MNGMT__init_matrix_y_z(hint, n0, matrix);
  write_plane(p, n0, origin, normal);
  return kSolved;
}

}  // namespace constr_solver

namespace {

using namespace constr_solver;

// The reference of a solid edge or face (an existing one: a query makes none);
// the tag itself when it has none. False when the entity has no kernel entity.
bool line_source_reference(tag_t* tag) {
  const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(*tag));
  if (kernel == 0) return false;
  OM_object_t* ref = is_solid_edge(*tag) ? static_cast<OM_object_t*>(EREF_find_eref_of_edge(kernel))
                                         : static_cast<OM_object_t*>(FREF_find_fref_of_face(kernel));
  if (ref != nullptr) *tag = OM_ask_object_tag(ref);
  return true;
}

}  // namespace

// a gives the line and b the plane. The answer is 0 when the line runs along the plane's normal, 2
// when it is perpendicular to the normal, 1 when it is oblique, -1 when something could not be
// read and -2 for a method not handled. The output pointers may be null, and are written only with
// the answers 0 to 2.
int CONSTR_MNGMT__check_spatial_relationship_between_cylinder_line__and__plane(
    tag_t a, tag_t b, int method, bool use_references, Vorn::Math::Point3* point, Vorn::Math::Vector3* line,
    Vorn::Math::Vector3* plane_normal) {
  using namespace constr_solver;
  Vorn::Math::Point3 p1{0, 0, 0}, p2{0, 0, 0};
  Vorn::Math::Vector3 d{0, 0, 0};
  int kind = 0, err = 0;
  switch (method) {
    case 5:
    case 9:
    case 20:
      if (is_solid_edge(a) && use_references && !line_source_reference(&a)) return -1;
      CONSTR_MNGMT__get_linear_geometry(a, use_references, &p1, &p2, &d, &kind, &err);
      if (err != 0) return -1;
      break;
    case 15:
    case 16:
    case 18:
      // Only a face (or its reference) has an axis here; anything else leaves no line.
      if (is_solid_face(a) || is_face_reference(a)) {
        if (is_solid_face(a) && use_references && !line_source_reference(&a)) return -1;
        CONSTR_MNGMT__get_linear_geometry(a, use_references, &p1, &p2, &d, &kind, &err);
        if (err != 0) return -1;
      }
      break;
    default:
      return -2;
  }
  // The plane's reference is preferred when there is one; otherwise b is read as it was given.
  if (use_references && !is_face_reference(b)) {
    tag_t ref = NULL_TAG;
    if (is_entity_type(b, RM_type_solid)) {
      ref = MOD_UI_ask_ref_of_disp_entity(b);
    } else if (is_entity_type(b, RM_type_datum_plane)) {
      if (Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_dplane(b)) ref = OM_ask_object_tag(fref);
    }
    if (ref != NULL_TAG) b = ref;
  }
  double o[3], n[3];
  CONSTR_MNGMT__ask_planar_data(b, &kind, o, n, &err);
  if (err != 0 || kind != kSurfPlane) return -1;
  unit(n, 1e-10, n);
  const double* v = d3(&d);
  // For the normal (0, 0, 1), the line (0, 0, 1) gives 0, (0.6, 0, 0.8) has a dot product of 0.8
  // and gives 1, and (1, 0, 0) gives 2. The parallel test comes first because such a line would
  // also pass the test for 1.
  const int answer = VEC3_is_parallel(v, n, 1e-5) ? 0 : std::fabs(dot(v, n)) > 1e-4 ? 1 : 2;
  if (point != nullptr)
    for (int i = 0; i < 3; ++i) d3(point)[i] = (d3(&p1)[i] + d3(&p2)[i]) / 2;
  if (line != nullptr) copy(v, d3(line));
  if (plane_normal != nullptr) copy(n, d3(plane_normal));
  return answer;
}

int CONSTR_MNGMT__check_spatial_relationship_between_cylinder_line__and__plane(tag_t plane, Vorn::Math::Point3* point,
                                                                              Vorn::Math::Vector3* line,
                                                                              Vorn::Math::Vector3* plane_normal) {
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  if (PLANE__ask_data(plane, &data) != 0) return -1;
  const int first = data.cst_data[0].cst_type;
  // Slot 0 is the source of the line when its constraint is tangent or coincident; otherwise slot
  // 1 is, and the remaining slot gives the plane.
  const int a = first == CONSTR_MNGMT_CONSTR_TANGENT || first == CONSTR_MNGMT_CONSTR_COINCIDENT ? 0 : 1;
  return CONSTR_MNGMT__check_spatial_relationship_between_cylinder_line__and__plane(
      data.cst_data[a].geom_tag, data.cst_data[1 - a].geom_tag, data.method_type, data.within_modeling, point, line,
      plane_normal);
}

int CONSTR_MNGMT__check_spatial_relationship_between_cylinder_line__and__plane(tag_t a, tag_t b, int method,
                                                                              bool use_references) {
  return CONSTR_MNGMT__check_spatial_relationship_between_cylinder_line__and__plane(a, b, method, use_references,
                                                                                   nullptr, nullptr, nullptr);
}

int CONSTR_MNGMT__check_spatial_relationship_between_cylinder_line__and__plane(tag_t plane) {
  return CONSTR_MNGMT__check_spatial_relationship_between_cylinder_line__and__plane(plane, nullptr, nullptr, nullptr);
}
