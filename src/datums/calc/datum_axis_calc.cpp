// Datum axis end points by method, and the line where two faces meet.

#include "datums/datum_axis_calc.h"

#include <algorithm>
#include <cmath>

#include "datums/datum_axis_checks.h"
#include "datums/common/datum_class_test.h"
#include "datums/calc/datum_edge_data.h"
#include "datums/datum_errors.h"
#include "datums/common/datum_pending.h"
#include "datums/calc/datum_plane_face_support.h"
#include "datums/common/datum_record_methods.h"
#include "datums/common/datum_tolerances.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "datums/datum_vectors.h"
#include "docutil/px.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "featureapp/edge_points.h"
#include "featurebase/feature_record.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "vorn/COORD_DAXIS_XFORM_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/THRU_CYL_XFORM_PARMS.h"
#include "vorn/THRU_EDGE_XFORM_PARMS.h"
#include "vorn/TRANSFORM.h"
#include "vorn/TWO_PLA_DAXIS_XFORM_PARMS.h"
#include "vorn/TWO_POINTS_XFORM_PARMS.h"
#include "vxengine/vx_owners.h"

namespace {

using datum_class::is_kind_of;
using datum_record::dir_type_of;
using datum_record::method_of_record;
using datum_record::method_of_transform;
using Vorn::Math::cross;
using Vorn::Math::dot;
using Vorn::Math::unit;

using datum_tolerance::unit_tol;
// Shortest distance accepted between the two points of a two-point axis, measured by
// calculate_2po_daxis_data.
constexpr double min_axis_length = 1e-7;

// The which_end value that makes calculate_edg_daxis_data run the axis from the second edge end to
// the first.
constexpr int which_end_reversed = 3;

// Direction type 2 swaps the two end points in place, so the axis keeps its position and length
// and only its sense changes. Callers run it last, once both points are final.
void reverse_if_asked(Vorn::FEATURE_RECORD* record, double start[3], double end[3]) {
  if (dir_type_of(record) == 2) std::swap_ranges(start, start + 3, end);
}

// end = start + unit(direction).
void unit_segment(const double start[3], const double direction[3], double end[3]) {
  // The end lies one unit from the start whatever the length of direction: start (1,1,1) with
  // direction (0,0,5) gives end (1,1,2).
  double u[3];
  VEC3_unitize(direction, unit_tol, nullptr, u);
  for (int i = 0; i < 3; ++i) end[i] = start[i] + u[i];
}

// One parent of an intersection: its tag, surface class, point and normal.
struct AxisParent {
  // The zero defaults matter because kind decides later whether the parent is treated as a plane
  // or as a curved face.
  tag_t tag = 0;
  int kind = 0;
  double point[3] = {0, 0, 0};
  double normal[3] = {0, 0, 0};
};

// Fills p from either a face reference or a plane object. For a face, planar_face reports the
// surface class in kind, and a nonzero code from it is handed back before the tag is read.
int resolve_parent(OM_object_t* object, AxisParent* p) {
  if (is_kind_of(object, Vorn::FACE_REFERENCE::ThisClassId)) {
    auto* fref = static_cast<Vorn::FACE_REFERENCE*>(object);
    if (int failure = datum_faces::planar_face(fref, p->point, p->normal, &p->kind)) return failure;
    p->tag = FREF_ask_wb_eid_of_fref(fref);
  } else if (is_kind_of(object, Vorn::PLANE::ThisClassId)) {
    p->tag = OM_ask_object_tag(object);
    PLANE_ask_point(p->tag, p->point);
    PLANE_ask_direction(p->tag, p->normal);
    // A plane object has no face to classify, so its class is set by hand. Two such parents then
    // take the closed-form route in calculate_int_2pl_data.
    p->kind = VX_CLASS_plane;
  }
  return 0;
}

// The answers of an intersection, deleted however the calculation ends: the
// curves of the list first, then the list (which raises nothing), then the
// surface.
struct KernelResults {
  // Declared first so that it is destroyed last: members are destroyed in reverse order, after the
  // destructor body has dealt with the curves and the list.
  Vorn::ScratchEntity surface;
  int list = 0;
  Vorn::ScratchEntities curves;
  int n_curves = 0;

  KernelResults() = default;
  // A copy would hold the same kernel list and delete it a second time, so copying is ruled out.
  KernelResults(const KernelResults&) = delete;
  KernelResults& operator=(const KernelResults&) = delete;
  ~KernelResults() {
    curves.clear();
    // A list of 0 means that no intersection call has delivered one.
    if (list != 0) KI_delist(list);
  }

  // The list's curves are held from now on.
  void hold_curves() {
    // List entries count from 1, not 0. An entry that can't be read is passed over and the others
    // are still held.
    for (int i = 1; i <= n_curves; ++i) {
      int curve = 0;
      if (KI_gttgli(list, i, 1, &curve) == 0) curves.add(curve);
    }
  }
};

// Two faces, or a face and a plane, meeting in a line.
void faces_meeting_line(tag_t first, int first_kind, tag_t second, int second_kind, const double first_point[3],
                        const double second_point[3], const double first_normal[3],
                        const double second_normal[3], double start[3], double end[3], double direction[3],
                        int* error) {
  // Factor from kernel lengths to part lengths, used below to express the curve tolerance in part
  // units.
  const double kernel_to_part = datum_units::PartUnits().kernel_to_part();
  KernelResults results;
  // Two curved faces are intersected directly. Otherwise exactly one parent is a plane, because
  // calculate_int_2pl_data handles two planes itself and never sends them here.
  if (first_kind != VX_CLASS_plane && second_kind != VX_CLASS_plane) {
    const int code = PX_int_face_and_face(first, second, 0, nullptr, &results.n_curves, &results.list);
    // Held before the code is looked at, so curves delivered along with an error are deleted as
    // well.
    results.hold_curves();
    if (code != 0) {
      *error = DATUM_AXIS_ERR_no_intersection;
      return;
    }
  } else {
    // The plane is rebuilt as a kernel surface from its point and normal, and the other parent
    // supplies the face. With a cylinder first and a plane second, face is first and the surface
    // comes from second_point and second_normal.
    const bool first_is_plane = first_kind == VX_CLASS_plane;
    const tag_t face = first_is_plane ? second : first;
    if (pxplsu(first_is_plane ? first_point : second_point, first_is_plane ? first_normal : second_normal,
               results.surface.out()) != 0) {
      *error = DATUM_ERR_bad_face_geometry;
      return;
    }
    const int code = PX_int_face_and_surf(face, results.surface.get(), 0, nullptr, &results.n_curves,
                                          &results.list);
    results.hold_curves();
    if (code != 0) {
      *error = DATUM_AXIS_ERR_no_intersection;
      return;
    }
  }
  // A call can succeed and still find nothing, which counts as no intersection too.
  if (results.n_curves < 1) {
    *error = DATUM_AXIS_ERR_no_intersection;
    return;
  }
  int curve = 0;
  // Only the first curve of the answer defines the axis; the others are deleted with results.
  KI_gttgli(results.list, 1, 1, &curve);
  tag_t line = 0;
  int status = 0;
  // The tolerance is 1e-5 in kernel units, scaled to the part: a factor of 1000 would pass 0.01.
  pxtccu(curve, kernel_to_part * 1e-5, &line, &status);
  if (status != 0 || line == 0) {
    *error = DATUM_ERR_no_model_curve;
    return;
  }
  // The model curve serves only to read its ends. It is logged for deletion before its type is
  // tested, so the early return below doesn't leave it unlogged.
  UPDATE_log_entity_to_delete(line);
  double ends[6];
  // The faces must meet in a straight line. A curve that converts to another entity type, such as
  // an arc, is refused here.
  if (RM_ask_entity_type(line) != RM_type_line || ES_ask_coordinates_of_line(line, ends) != 0) {
    *error = DATUM_ERR_bad_face_geometry;
    return;
  }
  // The axis takes the line's own ends, so its length is that of the intersection, unlike the unit
  // segment computed for two planes.
  for (int i = 0; i < 3; ++i) {
    start[i] = ends[i];
    end[i] = ends[3 + i];
  }
  const double se[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
  VEC3_unitize(se, unit_tol, nullptr, direction);
}

}  // namespace

extern "C" {

// Axis along an edge. Two reversals can apply, and they cancel: for an edge from (0,0,0) to
// (5,0,0), which_end 3 starts the axis at (5,0,0), and direction type 2 then swaps it back to
// start at (0,0,0).
void calculate_edg_daxis_data(Vorn::FEATURE_RECORD* record, double start[3], double end[3], int* error) {
  *error = 0;
  auto* m = method_of_record<Vorn::THRU_EDGE_XFORM_PARMS>(record);
  if (!m) {
    *error = DATUM_AXIS_ERR_bad_method;
    return;
  }
  auto* eref = static_cast<Vorn::EDGE_REFERENCE*>(m->edge_ref);
  check_edg_daxis_validity(&eref, error);
  if (*error != 0) return;
  // The check found the edge and its two ends.
  double ends[6];
  // Holds the first end in elements 0 to 2 and the second in 3 to 5, which is what the index
  // choice below relies on.
  edge_end_points(datum_edges::edge_of_ref(eref), ends);
  const bool reversed = m->which_end == which_end_reversed;
  for (int i = 0; i < 3; ++i) {
    start[i] = ends[reversed ? 3 + i : i];
    end[i] = ends[reversed ? i : 3 + i];
  }
  reverse_if_asked(record, start, end);
}

// Axis through two referenced points, used exactly as resolved, so its length is their distance
// and not one unit.
void calculate_2po_daxis_data(Vorn::FEATURE_RECORD* record, double start[3], double end[3], int* error) {
  *error = 0;
  auto* m = method_of_record<Vorn::TWO_POINTS_XFORM_PARMS>(record);
  if (!m) {
    *error = DATUM_AXIS_ERR_bad_method;
    return;
  }
  if ((*error = get_point_ref_data(m->what_point1, static_cast<Vorn::CM_reference*>(m->edge_ref1), start)) != 0)
    return;
  if ((*error = get_point_ref_data(m->what_point2, static_cast<Vorn::CM_reference*>(m->edge_ref2), end)) != 0)
    return;
  const double d[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
  // Written as "not at least" so that a NaN distance is refused as well; a plain "less than" would
  // let it through.
  if (!(std::sqrt(dot(d, d)) >= min_axis_length)) {
    *error = DATUM_ERR_points_too_close;
    return;
  }
  reverse_if_asked(record, start, end);
}

// Axis of an axial face. The check supplies a point on the axis and its direction, already turned
// to the feature's sense where the two are parallel.
void calculate_cyl_daxis_data(Vorn::FEATURE_RECORD* record, double start[3], double end[3], int* error) {
  *error = 0;
  auto* m = method_of_record<Vorn::THRU_CYL_XFORM_PARMS>(record);
  if (!m) {
    *error = DATUM_AXIS_ERR_bad_method;
    return;
  }
  auto* fref = static_cast<Vorn::FACE_REFERENCE*>(m->face_ref);
  double d[3];
  check_cyl_daxis_validity(&fref, start, d, error);
  if (*error != 0) return;
  // With no usable direction the X axis stands in, so that end differs from start.
  if (std::fabs(d[0]) <= unit_tol && std::fabs(d[1]) <= unit_tol && std::fabs(d[2]) <= unit_tol) {
    d[0] = 1.0, d[1] = 0.0, d[2] = 0.0;
  }
  unit_segment(start, d, end);
  reverse_if_asked(record, start, end);
}

// Axis where two parents meet. The record's algorithm version is passed on because it decides
// where on the line the start point falls when both parents are planes.
void calculate_2pl_daxis_data(Vorn::FEATURE_RECORD* record, double start[3], double end[3], int* error) {
  *error = 0;
  auto* m = method_of_record<Vorn::TWO_PLA_DAXIS_XFORM_PARMS>(record);
  if (!m) {
    *error = DATUM_AXIS_ERR_bad_method;
    return;
  }
  double direction[3];
  calculate_int_2pl_data(m->face_ref1, m->face_ref2, start, end, direction, FREC_ask_algorithm_version(record),
                         error);
  if (*error != 0) return;
  reverse_if_asked(record, start, end);
}

// The record's direction type isn't read here: the sense comes from the frenet type, which the
// check has already applied to d.
void DATUM_cal_frenet_daxis_data(Vorn::FEATURE_RECORD* record, double start[3], double end[3], int* error) {
  *error = 0;
  double d[3];
  DATUM_chk_frenet_daxis_valid(record, start, d, error);
  if (*error != 0) return;
  unit_segment(start, d, end);
}

// Axis of a datum plane's frame. It works from a transform instead of a record, so the sense comes
// from which_axis and no direction type is applied.
void calculate_coord_daxis_data(OM_object_t* transform, double start[3], double end[3], int* error) {
  *error = 0;
  auto* m = datum_class::as_kind<Vorn::COORD_DAXIS_XFORM_PARMS>(method_of_transform(transform));
  if (!m) {
    *error = DATUM_AXIS_ERR_bad_method;
    return;
  }
  // Must come before the table lookup below, which uses which_axis - 1 as its index.
  if (m->which_axis < 1 || m->which_axis > 6) {
    *error = DATUM_AXIS_ERR_bad_axis_index;
    return;
  }
  auto* fref = static_cast<Vorn::FACE_REFERENCE*>(m->XY_dplane);
  Vorn::FEATURE_RECORD* owner = is_kind_of(fref, Vorn::FACE_REFERENCE::ThisClassId) ? FREF_ask_frec_of_fref(fref)
                                                                                       : nullptr;
  const tag_t plane = owner ? FREC_ask_body_eid_p(owner) : 0;
  double frame[9];
  // The order counts: the tag is tested for being a datum plane before its point and matrix are
  // asked. Start may already be written when the matrix query fails.
  if (plane == 0 || !DPLANE_is_dplane(plane) || DPLANE_ask_point(plane, start) != 0 ||
      DPLANE_ask_matrix(plane, frame) != 0) {
    // Without its plane the axis has no place; nothing is made up.
    *error = DATUM_AXIS_ERR_no_plane;
    return;
  }
  // Rows X, Y, Z of the frame; the axes count Z first.
  static const int row_of[6] = {2, 0, 1, 2, 0, 1};
  // which_axis 1, 2, 3 give Z, X, Y and 4, 5, 6 the same rows negated. For example, 5 reads
  // row_of[4] = 0 with sign -1, which is -X.
  const int row = row_of[m->which_axis - 1];
  const double sign = m->which_axis > 3 ? -1.0 : 1.0;
  double d[3];
  Vorn::Math::scale(Vorn::Math::Orientation::of(frame).row(row), sign, d);
  unit_segment(start, d, end);
}

}  // extern "C"

// Resolves both parents to tag, class, point and normal, then hands over to the overload below. A
// missing parent is raised as an error and not returned in *error.
void calculate_int_2pl_data(OM_object_t* first, OM_object_t* second, double start[3], double end[3],
                            double direction[3], int version, int* error) {
  *error = 0;
  if (!first || !second) ERROR_raise(__FILE__, __LINE__, DATUM_ERR_missing_parent, "Parents are NULL: plane undefinable!");
  // The model routines below work in the units of the referencing part.
  const datum_units::PartUnits units(first);
  AxisParent a, b;
  if ((*error = resolve_parent(first, &a)) != 0 || (*error = resolve_parent(second, &b)) != 0) return;
  calculate_int_2pl_data(a.tag, a.kind, b.tag, b.kind, a.point, b.point, a.normal, b.normal, start, end, direction,
                         version, error);
}

// Start, end and unit direction of the common line. The version matters only when both parents are
// planes.
void calculate_int_2pl_data(tag_t first, int first_kind, tag_t second, int second_kind, const double first_point[3],
                            const double second_point[3], const double first_normal[3],
                            const double second_normal[3], double start[3], double end[3], double direction[3],
                            int version, int* error) {
  *error = 0;
  if (first_kind != VX_CLASS_plane || second_kind != VX_CLASS_plane) {
    faces_meeting_line(first, first_kind, second, second_kind, first_point, second_point, first_normal,
                       second_normal, start, end, direction, error);
    return;
  }
  // The parallel test gets copies, so the given normals stay untouched for the products below.
  double un[3] = {first_normal[0], first_normal[1], first_normal[2]};
  double um[3] = {second_normal[0], second_normal[1], second_normal[2]};
  if (are_parallel_normals(un, um)) {
    *error = DATUM_ERR_bad_parallelism;
    return;
  }
  double nm[3], d[3];
  // nm keeps its length because det needs it unscaled; d is the unit direction of the line.
  cross(first_normal, second_normal, nm);
  VEC3_unitize(nm, unit_tol, nullptr, d);

  // A third plane through the origin, normal to a coordinate axis the line crosses.
  double axis[3] = {0.0, 0.0, 0.0};
  // Picks the largest component of d, so the line crosses the third plane as squarely as possible.
  // The unit_tol margin settles ties in the order X, Y, Z: d = (0.6, 0.8, 0) takes Y, while two
  // equal X and Y components take X.
  if (version >= 16) {
    const double ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
    if (ax > ay - unit_tol && ax > az - unit_tol)
      axis[0] = 1.0;
    else if (ay > ax - unit_tol && ay > az - unit_tol)
      axis[1] = 1.0;
    else
      axis[2] = 1.0;
  } else {
    // Below version 16 Z is taken unless the line is perpendicular to it, then X, then Y. For d =
    // (0.6, 0.8, 0) that gives X where the newer rule gives Y, so the same line gets another start
    // point. Merging the branches would move the axes of older records.
    double dz[3] = {d[0], d[1], d[2]}, z[3] = {0.0, 0.0, 1.0};
    double dx[3] = {d[0], d[1], d[2]}, x[3] = {1.0, 0.0, 0.0};
    if (!are_perpendicular_normals(dz, z))
      axis[2] = 1.0;
    else if (!are_perpendicular_normals(dx, x))
      axis[0] = 1.0;
    else
      axis[1] = 1.0;
  }

  // Cramer's rule on N.x = N.P, M.x = M.Q, A.x = 0.
  const double* n = first_normal;
  // Neither normal needs unit length: scaling one scales the numerators and det alike. For the
  // planes x = 2 and y = 3 the axis is Z, det is 1 and the start is (2,3,0), with the end at
  // (2,3,1).
  const double* m = second_normal;
  const double dn = dot(n, first_point), dm = dot(m, second_point);
  double ma[3], an[3];
  cross(m, axis, ma);
  cross(axis, n, an);
  // Not zero, because the chosen axis has a nonzero component along the line.
  const double det = dot(axis, nm);
  for (int i = 0; i < 3; ++i) {
    start[i] = (dn * ma[i] + dm * an[i]) / det;
    end[i] = start[i] + d[i];
  }
  const double se[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
  VEC3_unitize(se, unit_tol, nullptr, direction);
}
