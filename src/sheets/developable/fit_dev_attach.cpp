// Attachment edges of composite developables: reference rulings and their
// orientation flags, the face across an edge and the direction away from
// it, and the defining data of new cylindrical and conical components.
// Part units.

#include <cmath>
#include <utility>

#include "arc_splines/arc_spline.h"
#include "curve_samples/optcrv_utils_edges.h"
#include "curve_samples/optcrv_utils_geometry.h"
#include "curve_samples/optcrv_utils_sheet_points.h"
#include "numerics/arcvec.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "sheets/developable/fit_dev_attach.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_labels.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using namespace Vorn::Math;

namespace {

// The unit second-parameter derivative of the face at a point.
void rulingAt(int face, const double point[3], double dv[3]) {
  double uv[2], foot[3], n[3], du[3], analysis[2];
  bool orientation = true, over = false;
  // A raise here has no status to return through, so this helper has to be called from inside a
  // FIT_DEV_GUARDED block, as its callers do.
  if (OPTCRV_eval_surf_at_3d_pt(false, point, face, uv, foot, n, du, dv, &orientation, &over, analysis) != 0)
    FIT_DEV_RAISE("The call to OPTCRV_eval_surf_at_3d_pt failed.");
  // Callers use only the direction and its sign, so the parametrisation's own scale is taken out
  // here.
  VEC3_unitize(dv, 1e-10, nullptr, dv);
}

Point3 pt(const double* p) { return Point3{p[0], p[1], p[2]}; }

// The parent's normal at the middle of the two ends, turned about the
// reference direction by the fold angle, and the direction away from it.
void parentNormal(const double* tolerances, tag_t edge, tag_t parent, const double reference[3], double fold,
                  const Point3 ends[2], double n[3], double away[3]) {
  // The middle is taken on the chord between the two ends; the edge itself is not evaluated.
  const double mid[3] = {0.5 * (ends[0].x + ends[1].x), 0.5 * (ends[0].y + ends[1].y), 0.5 * (ends[0].z + ends[1].z)};
  FIT_DEV_att_data_s data{};
  // Passing 0 for the sheet makes the query find the away direction from the parent's own body
  // instead of from a given sheet.
  if (FIT_DEV__ask_att_data(tolerances, mid, 0, edge, parent, &data) != 0)
    FIT_DEV_RAISE("The 1st call to FIT_DEV__ask_att_data failed.");
  copy(data.normal, n);
  copy(data.away, away);
  // A fold no larger than the second tolerance counts as flat and leaves the normal exactly as
  // evaluated. The fold must therefore be in the same angular unit as tolerances[1].
  if (std::fabs(fold) > tolerances[1]) ARC_SPLINE_rotate_vector_around_axis(n, reference, fold, 1, n);
}

}  // namespace

extern "C" {

// Takes three samples along the edge and reports the middle one as the point. The ends are the
// first and third samples, ordered so that going from ends[0] to ends[1] agrees with the
// direction. If the direction is +x and the samples run from x = 5 to x = 0, the ends come back as
// 0, then 5. The orientation flag has no effect on a face of type 2, whose direction comes from
// the edge.
int FIT_DEV_ask_ref_ruling_of_attachment_edge(tag_t face, bool ref_ruling_orientation, tag_t edge, Point3* point,
                                              Vector3* direction, Point3 ends[2]) {
  *point = Point3{};
  *direction = Vector3{};
  const int type = FIT_DEV_ask_type_of_simple_developable(face);
  // Types below 2 have no ruling to report: point and direction are already zeroed, but ends is
  // left untouched.
  if (type < 2) return 1;
  return FIT_DEV_GUARDED({
    double parms[3], pts[9], tangents[9];
    unsigned char sense = 1;
    int status = 0;
    OPTCRV_sample_kv_edge_with_tangents(static_cast<int>(edge), 'u', 3, parms, pts, tangents, &sense, &status);
    if (status != 0) FIT_DEV_RAISE("The call to OPTCRV_sample_kv_edge_with_tangents failed.");
    if (!sense) OPTCRV_reverse_parms_pts_tans(1, 3, parms, pts, tangents);
    double d[3];
    if (type == 2) {
      // Each sample takes three doubles, so offset 3 is the middle sample. The edge's own tangent
      // serves as the ruling here, and its sign follows the edge sense corrected above.
      copy(tangents + 3, d);
    } else {
      // Other types take the surface's ruling at the middle sample, and a false flag reverses it.
      // The edge then only supplies the place, not the direction.
      rulingAt(static_cast<int>(face), pts + 3, d);
      if (!ref_ruling_orientation) scale(d, -1.0, d);
    }
    *point = pt(pts + 3);
    *direction = Vector3{d[0], d[1], d[2]};
    double run[3];
    difference(pts + 6, pts, run);
    const bool along = dot(run, d) >= 0.0;
    ends[0] = pt(along ? pts : pts + 6);
    ends[1] = pt(along ? pts + 6 : pts);
  });
}

// The flag tells whether the given direction agrees with the face's own ruling at the point. With
// a ruling of (0,0,1), a direction of (0,0,-1) gives a dot product of -1 and false, while a
// perpendicular one gives 0 and stays true.
int FIT_DEV_ask_orientation_flag_of_ref_ruling(tag_t face, const Point3* point, const Vector3* direction, bool* flag) {
  *flag = true;
  const int type = FIT_DEV_ask_type_of_simple_developable(face);
  if (type < 2) return 1;
  // Type 2 succeeds with the flag left true, because its reference direction does not come from a
  // surface ruling that could disagree.
  if (type == 2) return 0;
  return FIT_DEV_GUARDED({
    if (type != 3 && type != 4) FIT_DEV_RAISE("Invalid value for type.");
    double dv[3];
    rulingAt(static_cast<int>(face), xyz(*point), dv);
    *flag = dot(dv, xyz(*direction)) >= 0.0;
  });
}

// Carries the parent's orientation over to a component across their shared edge: the parent's
// signed ruling at the middle of the edge is compared with the component's ruling at that same
// point.
int FIT_DEV_ask_ref_ruling_orientation_for_comp(bool parent_orientation, tag_t parent, tag_t edge, tag_t comp,
                                                bool* flag) {
  *flag = true;
  const int type = FIT_DEV_ask_type_of_simple_developable(comp);
  if (type < 2) return 1;
  // Settled before the parent is queried, so a component of type 2 succeeds even when the parent
  // has no ruling.
  if (type == 2) return 0;
  return FIT_DEV_GUARDED({
    Point3 p, ends[2];
    Vector3 d;
    if (FIT_DEV_ask_ref_ruling_of_attachment_edge(parent, parent_orientation, edge, &p, &d, ends) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_ref_ruling_of_attachment_edge failed.");
    if (FIT_DEV_ask_orientation_flag_of_ref_ruling(comp, &p, &d, flag) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_orientation_flag_of_ref_ruling failed.");
  });
}

int FIT_DEV_ask_ref_ruling_orientation_for_anchor(const Point3* point, const Vector3* direction, tag_t face,
                                                  bool* flag) {
  *flag = true;
  // A missing direction, or one whose length is off 1 by more than 1e-10, means no reference was
  // given: the call succeeds with the default true. A length of 0.999 is already ignored this way.
  if (!point || !direction || std::fabs(length(*direction) - 1.0) > 1e-10) return 0;
  return FIT_DEV_GUARDED({
    if (FIT_DEV_ask_orientation_flag_of_ref_ruling(face, point, direction, flag) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_orientation_flag_of_ref_ruling failed.");
  });
}

// Gives the face only when the edge borders exactly one. A null edge, a failed query and an edge
// shared by two faces all yield 0, so the result cannot tell these cases apart.
tag_t FIT_DEV_ask_att_face(tag_t edge) {
  if (edge == 0) return 0;
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (Vorn::Error::KernelCode([&] { return VX_EDGE_ask_faces(static_cast<int>(edge), &n, faces.out()); }) != 0 ||
      n != 1)
    return 0;
  return static_cast<tag_t>(faces[0]);
}

// Evaluates the face at the point and finds the unit direction leading off it across the edge. The
// record is cleared first, and a later failure can leave it partly filled, so its contents count
// only when the status is 0.
int FIT_DEV__ask_att_data(const double* tolerances, const double point[3], tag_t sheet, tag_t edge, tag_t face,
                          FIT_DEV_att_data_s* data) {
  *data = FIT_DEV_att_data_s{};
  return FIT_DEV_GUARDED({
    if (OPTCRV_eval_surf_at_3d_pt(false, point, static_cast<int>(face), data->uv, data->foot, data->normal, data->du,
                                  data->dv, &data->orientation, &data->over, data->analysis) != 0)
      FIT_DEV_RAISE("The call to OPTCRV_eval_surf_at_3d_pt failed.");
    VEC3_unitize(data->du, 1e-10, nullptr, data->du);
    VEC3_unitize(data->dv, 1e-10, nullptr, data->dv);
    const double tols[4] = {tolerances[0], tolerances[1], 12.0 * tolerances[0], 2.4};
    if (sheet != 0) {
      // The point and normal returned here are not kept; the record holds those of the surface
      // evaluation above.
      double at[3], n[3];
      if (OPTCRV_ask_tangent_direction_away_from_face(tols, static_cast<int>(sheet), static_cast<int>(edge),
                                                      static_cast<int>(face), at, n, data->away) != 0)
        FIT_DEV_RAISE("The call to OPTCRV_ask_tangent_direction_away_from_face failed.");
    } else {
      // The face's own body is the sheet searched for its boundary.
      int nearest = 0, body = 0;
      Vorn::Error::KernelCode([&] { return VX_FACE_ask_body(static_cast<int>(face), &body); });
      double onEdge[3], inFace[3], side[3], n[3], outside[3];
      if (OPTCRV_ask_point_inside_sheet_body(tols, body, point, false, &nearest, onEdge, inFace, side, n, outside) != 0)
        FIT_DEV_RAISE("The call to OPTCRV_ask_point_inside_sheet_body failed.");
      // The away direction runs from the boundary point to the point found outside the body, and
      // only its direction is kept.
      difference(outside, onEdge, data->away);
      VEC3_unitize(data->away, 1e-10, nullptr, data->away);
      // The boundary service judges a probe lying in the face's own plane as
      // off the face; a direction whose probe still lands on the face leads
      // into it and is turned.
      double probe[3];
      // The probe lies 12 length tolerances from the boundary. With a tolerance of 0.001 that is
      // 0.012, and the direction is reversed if the face is nearer than 0.006 to the probe. A
      // direction leading off the face leaves a gap near the full step, one leading into it a gap
      // near zero, so half the step separates the two.
      add_scaled(onEdge, tols[2], data->away, probe);
      // The kernel takes its own length unit, so the probe is scaled by pxsfac[0]; the distance
      // limit below needs the same factor.
      const VX_VECTOR_s k{probe[0] * pxsfac[0], probe[1] * pxsfac[0], probe[2] * pxsfac[0]};
      int result = 0;
      VX_range_1_r_s range{};
      // If the range query fails or finds nothing, the direction stays as it was.
      if (Vorn::Error::KernelCode([&] {
            return VX_TOPOL_range_vector(static_cast<int>(face), &k, nullptr, &result, &range);
          }) == 0 &&
          result == VX_range_result_found_c && range.distance < 0.5 * tols[2] * pxsfac[0])
        scale(data->away, -1.0, data->away);
    }
  });
}

// Offsets both edge ends by the radius along the folded parent normal to get the axis, against the
// normal when convexity is 1 and along it otherwise. The axis is then directed so that radial
// cross away points along it. For a radial of (0,0,1) and an away direction of (1,0,0) the axis
// must run towards +y; an edge running towards -y has its ends exchanged.
int FIT_DEV__compute_defining_data_of_new_cylinder(const double* tolerances, tag_t edge, tag_t parent, int convexity,
                                                   const double reference[3], double fold, const Point3 ends[2],
                                                   double radius, bool* orientation, Point3 axis_ends[2],
                                                   double* axis_length, Point3* axis_point, Vector3* axis,
                                                   Vector3* radial, Vector3* away, bool* flag) {
  *orientation = *flag = true;
  axis_ends[0] = axis_ends[1] = *axis_point = Point3{};
  *axis = *radial = *away = Vector3{};
  *axis_length = 0.0;
  const int failed = FIT_DEV_GUARDED({
    double n[3], d[3];
    parentNormal(tolerances, edge, parent, reference, fold, ends, n, d);
    const double signedRadius = convexity == 1 ? -radius : radius;
    double a0[3], a1[3], r[3], w[3];
    add_scaled(xyz(ends[0]), signedRadius, n, a0);
    add_scaled(xyz(ends[1]), signedRadius, n, a1);
    difference(xyz(ends[0]), a0, r);
    VEC3_unitize(r, 1e-10, nullptr, r);
    difference(a1, a0, w);
    const double length = Vorn::Math::length(w);
    if (!(length > tolerances[0])) FIT_DEV_RAISE("The attachment edge has zero length.");
    scale(w, 1.0 / length, w);
    double c[3];
    cross(r, d, c);
    if (dot(c, w) < 0.0) {
      // The radial is taken from the second end before the swap, while a1 still belongs to
      // ends[1]. Afterwards axis_ends[0] corresponds to ends[1].
      difference(xyz(ends[1]), a1, r);
      VEC3_unitize(r, 1e-10, nullptr, r);
      std::swap(a0, a1);
      scale(w, -1.0, w);
    }
    axis_ends[0] = pt(a0);
    axis_ends[1] = pt(a1);
    *axis_length = length;
    *axis_point = pt(a0);
    *axis = Vector3{w[0], w[1], w[2]};
    *radial = Vector3{r[0], r[1], r[2]};
    *away = Vector3{d[0], d[1], d[2]};
    *orientation = dot(w, reference) >= 0.0;
  });
  // The outputs are written only after the last check, so a failure leaves the defaults set above,
  // except that orientation turns false.
  if (failed != 0) *orientation = false;
  return failed != 0 ? 1 : 0;
}

// The edge is a ruling of the cone, so its length is the slant length. Radii 1 and 4 on an edge of
// length 5 give asin(3/5), about 36.87 degrees, and an axial length of 4. A line square to the
// ruling meets the axis at radius / cos, here 1.25 and 5, which gives two axis points; dropping
// the edge ends onto that axis gives the circle centres.
int FIT_DEV__compute_defining_data_of_new_cone(const double* tolerances, tag_t edge, tag_t parent, int convexity,
                                               const double reference[3], double fold, const Point3 ends[2],
                                               const double radii[2], double sweep, bool* orientation,
                                               double* semi_angle, Point3 axis_ends[2], double* axial_length,
                                               Point3* axis_point, Vector3* axis, Vector3* radial, Vector3* away,
                                               bool* flag) {
  *orientation = *flag = true;
  *semi_angle = *axial_length = 0.0;
  // The axis always runs from the smaller end to the larger, whatever the order of radii, and
  // axis_point is the centre at the larger end.
  axis_ends[0] = axis_ends[1] = *axis_point = Point3{};
  *axis = *radial = *away = Vector3{};
  // The angle, axial length and orientation are stored before the parent is queried, so a nonzero
  // status may come with those already set.
  return FIT_DEV_GUARDED({
    if (!(std::fabs(radii[1] - radii[0]) > tolerances[0]))
      FIT_DEV_RAISE("The two radii of the cone are equal. Create a cylinder instead.");
    const int big = radii[1] > radii[0] ? 1 : 0;
    const double rb = radii[big], ra = radii[1 - big];
    const double* b = xyz(ends[big]);
    const double* a = xyz(ends[1 - big]);
    double d[3];
    difference(b, a, d);
    const double length = Vorn::Math::length(d);
    // A difference of radii beyond the edge's length leaves no semi-angle.
    if (rb - ra > length)
      FIT_DEV_RAISE("The radii of the cone differ by more than the length of the attachment edge.");
    const double alpha = std::asin((rb - ra) / length);
    const double c = std::cos(alpha);
    if (std::fabs(c) <= 1e-10) FIT_DEV_RAISE("The cone is degenerate, inasmuch as its semi angle is 90 degrees.");
    if (std::fabs(c * length) <= tolerances[0]) FIT_DEV_RAISE("The attachment edge is too short.");
    *semi_angle = alpha * fit_dev::kRadToDeg;
    *axial_length = c * length;
    *orientation = dot(d, reference) >= 0.0;
    const Point3 mid[2] = {pt(a), pt(b)};
    double n[3], out[3];
    parentNormal(tolerances, edge, parent, reference, fold, mid, n, out);
    const double sign = convexity == 1 ? -1.0 : 1.0;
    double qa[3], qb[3], w[3], fa[3], fb[3], t = 0, r[3];
    add_scaled(a, sign * ra / c, n, qa);
    add_scaled(b, sign * rb / c, n, qb);
    difference(qb, qa, w);
    VEC3_unitize(w, 1e-10, nullptr, w);
    ARC_SPLINE_ask_dist_pt_to_line_3d(a, qa, w, 1e-10, fa, &t);
    ARC_SPLINE_ask_dist_pt_to_line_3d(b, qa, w, 1e-10, fb, &t);
    difference(b, fb, r);
    VEC3_unitize(r, 1e-10, nullptr, r);
    double cr[3];
    cross(r, out, cr);
    if (dot(cr, w) < 0.0) {
      *flag = false;
      // The axis direction is fixed by the radii, so the ends cannot be swapped as for a cylinder.
      // The start radial is turned back by the whole sweep instead, and the false flag reports it.
      ARC_SPLINE_rotate_vector_around_axis(r, w, -sweep, 1, r);
    }
    axis_ends[0] = pt(fa);
    axis_ends[1] = pt(fb);
    *axis_point = pt(fb);
    *axis = Vector3{w[0], w[1], w[2]};
    *radial = Vector3{r[0], r[1], r[2]};
    *away = Vector3{out[0], out[1], out[2]};
  });
}

}  // extern "C"
