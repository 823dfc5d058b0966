// Plane routines on points, a direction, an offset face, a coordinate system,
// a planar curve, a curve and a point, and a face and a point.

#include <cmath>
#include <cstring>
#include <vector>

#include "curves/abc/abc_solve_internal.h"
#include "datums/datum_constr.h"
#include "datums/datum_frenet.h"
#include "datums/datum_vectors.h"
#include "datums/common/datum_class_test.h"
#include "datums/common/datum_units.h"
#include "foundry/referenced.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/modl.h"
#include "docutil/crv_props.h"
#include "docutil/px.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "featurebase/cmp.h"
#include "featurebase/references.h"
#include "shapes/csystem.h"
#include "shapes/dirr.h"
#include "shapes/dplane.h"
#include "shapes/ip.h"
#include "shapes/point.h"
#include "shapes/xform.h"
#include "vxengine/vx.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/plane.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/curve_frame.h"
#include "reckon/entity.h"
#include "datums/solver/solver_internal.h"

namespace constr_solver {

// Computes datum planes from a record's slots when points, directions, curves or a single face
// define them. A typical solver finds which slot holds which kind of geometry, reads a point and a
// normal through the shared helpers, applies the record's flip, and writes origin, normal and
// matrix. Errors go into err, frequently alongside a kSolved return, so the caller has to look at
// both. Several routines branch on wb_version, which keeps planes of older data where they were.
// The single-point solver can also hand back the frame stored in the record and then sets
// kept_existing_frame.
bool ask_direction_object(tag_t tag, double point[3], double direction[3]) {
  if (tag == NULL_TAG || !DIRR_is_dirr(tag)) return false;
  double p[3], d[3];
  if (DIRR_ask_point(tag, p) != 0 || DIRR_ask_direction(tag, d) != 0) return false;
  copy(p, point);
  if (!unit(d, 1e-10, direction)) copy(d, direction);
  return true;
}

namespace {

// Kernel tag of a curve or face parent of a smart point: an edge or face
// reference's, a solid entity's, or a curve entity's own tag (curves).
tag_t point_parent_kernel_tag(tag_t parent) {
  // A null tag skips the pointer lookup, and both class tests below depend on the pointer being
  // set.
  OM_object_t* o = parent ? TAG_ask_pointer_of_tag(parent) : nullptr;
  if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::EDGE_REFERENCE::ThisClassId))
    return static_cast<tag_t>(ASSO_ask_kv_tag_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(o)));
  if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::FACE_REFERENCE::ThisClassId))
    return static_cast<tag_t>(ASSO_ask_kv_tag_of_fref(static_cast<Vorn::FACE_REFERENCE*>(o)));
  if (RM_ask_entity_type(parent) == RM_type_solid) return ES_solid_ask_kernvex_tag(parent);
  return parent;
}

// The normal a point carries: the unit tangent of a point on a curve, the
// surface normal of a point on a face, else (0, 0, 1). False (err set) when
// the face cannot be evaluated there.
bool own_point_normal(tag_t point, double n[3], int* err) {
  // Fallback normal. A curve that cannot be evaluated leaves it in place and still counts as
  // success, whereas a face that cannot be evaluated is an error.
  n[0] = 0, n[1] = 0, n[2] = 1;
  if (POINT_is_on_curve(point)) {
    const tag_t curve = POINT_on_curve_ask_curve(point);
    const Vorn::CurveRecord c(EVC_initialize(point_parent_kernel_tag(curve)));
    double u = 0, l[2], t[3];
    // The stored u is a fraction of the curve's range, so it is scaled to the limits first: limits
    // 2 and 6 with u = 0.25 give parameter 3.
    if (c && POINT_ask_curve_u_value(point, &u) == 0 && EVC_ask_curve_limits(c.get(), l) == 0 &&
        EVC_evaluate_unit_vectors(c.get(), l[0] + (l[1] - l[0]) * u, t, nullptr, nullptr) != 1)
      copy(t, n);
    return true;
  }
  if (POINT_is_on_surface(point)) {
    const int face = static_cast<int>(point_parent_kernel_tag(POINT_ask_surface_parms(point)));
    double u = 0, v = 0;
    VX_UVBOX_s box;
    int surf = 0;
    VX_VECTOR_s at[1], sn;
    // All of these must succeed before the box and surface are used; the order also keeps a zero
    // face from reaching the kernel calls.
    if (POINT_ask_surface_uv_values(point, &u, &v) != 0 || face == 0 || VX_FACE_find_uvbox(face, &box) != 0 ||
        VX_FACE_ask_surf(face, &surf) != 0) {
      *err = kErrNormalFace;
      return false;
    }
    VX_UV_s uv;
    // The stored values are fractions of the face's parameter box, where entries 0 and 2 bound u
    // and entries 1 and 3 bound v. A u range of 0 to 4 with u = 0.5 gives 2.
    uv.u = box.param[0] + (box.param[2] - box.param[0]) * u;
    uv.v = box.param[1] + (box.param[3] - box.param[1]) * v;
    if (VX_SURF_eval_with_normal(surf, uv, 0, 0, false, at, &sn) != 0) {
      *err = kErrNormalFace;
      return false;
    }
    n[0] = sn.x, n[1] = sn.y, n[2] = sn.z;
  }
  return true;
}

}  // namespace

// Plane through one point. Attribute 1 fixes the normal to Y and attribute 2 to X; otherwise a
// point entity supplies its own normal, and Z serves for anything else.
int CONSTR_MNGMT_solver_plane_point(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  const Slot& s = r->cst_data[0];
  double o[3];
  CONSTR_MNGMT__ask_point(s.geom_tag, s.cst_attribute, o, err);
  if (*err != 0) return kSolved;
  double n[3] = {0, 0, 1};
  if (s.cst_attribute == 1) {
    n[0] = 0, n[1] = 1, n[2] = 0;
  } else if (s.cst_attribute == 2) {
    n[0] = 1, n[1] = 0, n[2] = 0;
  } else if (is_entity_type(s.geom_tag, RM_type_point)) {
    // An out-of-date point is not evaluated for a normal. The whole stored plane is returned as it
    // is, without applying the flip, and the record is marked accordingly.
    if (RM_ask_out_of_date_state(s.geom_tag)) {
      write_plane(r->root_point, r->direction, origin, normal);
      std::memcpy(matrix->m, r->root_matrix, sizeof r->root_matrix);
      r->kept_existing_frame = true;
      return kSolved;
    }
    if (RM_ask_got_dumb_state(s.geom_tag) && !r->solve_dumb_point) {
      // Here the origin follows the point's current position while direction and matrix come from
      // the record.
      write_plane(o, r->direction, origin, normal);
      std::memcpy(matrix->m, r->root_matrix, sizeof r->root_matrix);
      r->kept_existing_frame = true;
      return kSolved;
    }
    // An extracted point carries its source's normal turned by the transforms.
    tag_t p = s.geom_tag;
    std::vector<Vorn::Math::Placement> turns;
    if (r->wb_version >= 8192)
      while (POINT_is_extracted_point(p)) {
        tag_t source = 0, xform = 0;
        IP_ask_data_of_extract_so(p, &source, &xform);
        // Stops on a missing source, and on a point that names itself, which would otherwise loop
        // forever.
        if (source == 0 || source == p) break;
        double x[16];
        if (xform != 0 && XFORM_ask_xform(xform, x) == 0) turns.push_back(Vorn::Math::Placement::of(x));
        p = source;
      }
    // The normal is taken at the end of the chain, so it is still in the source's orientation
    // until the collected turns are applied.
    if (!own_point_normal(p, n, err)) return kSolved;
    // The innermost transform acts first.
    for (size_t i = turns.size(); i-- > 0;) turns[i].apply_vector(n, n);
  }
  apply_flip(*r, n);
  write_plane(o, n, origin, normal);
  init_z(n, matrix);
  return kSolved;
}

// Plane perpendicular to the line between two points. It passes through the first point, or
// through the second if the attribute of slot 0 is set.
int CONSTR_MNGMT_solver_plane_two_points(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  // u starts at zero because the result of the unitize call is not read; the length test below is
  // what detects points that are too close.
  double a[3], b[3], d[3], u[3] = {0, 0, 0};
  CONSTR_MNGMT__ask_point(r->cst_data[0].geom_tag, r->cst_data[0].cst_attribute, a, err);
  if (*err != 0) return kSolved;
  CONSTR_MNGMT__ask_point(r->cst_data[1].geom_tag, r->cst_data[1].cst_attribute, b, err);
  if (*err != 0) return kSolved;
  difference(b, a, d);
  VEC3_unitize(d, 1e-10, nullptr, u);
  if (std::sqrt(dot(u, u)) < 9.99e-8) {
    *err = kErrPointsTooClose;
    return kSolved;
  }
  double o[3], n[3];
  // The normal runs from the chosen origin towards the other point. For a = (0,0,0) and b =
  // (0,0,4), attribute 0 gives origin a with (0,0,1), and any other value gives origin b with
  // (0,0,-1).
  if (r->cst_data[0].cst_attribute != 0) {
    copy(b, o);
    scale(u, -1.0, n);
  } else {
    copy(a, o);
    copy(u, n);
  }
  init_z(n, matrix);
  apply_flip(*r, n);
  write_plane(o, n, origin, normal);
  return kSolved;
}

// Plane through three points, which must not lie on one line.
int CONSTR_MNGMT_solver_plane_three_points(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  double p[3][3];
  for (int i = 0; i < 3; ++i) {
    CONSTR_MNGMT__ask_point(r->cst_data[i].geom_tag, r->cst_data[i].cst_attribute, p[i], err);
    if (*err != 0) return kSolved;
  }
  // Tested first, since points on one line leave the plane free to turn about that line.
  if (are_three_points_collinear(p[0], p[1], p[2])) {
    *err = kErrThreePoints;
    return kSolved;
  }
  double raw[9], o[3];
  int status = 0;
  v6043(p[0], p[1], p[2], raw, o, &status);
  if (status != 1) {
    *err = kErrThreePoints;
    return kSolved;
  }
  // Only the Z axis of this frame is used. The returned matrix is built anew from the flipped
  // normal, so the frame's X and Y are dropped.
  const Orientation frame = Orientation::of(raw);
  double n[3];
  if (!unit(frame.z(), 1e-6, n)) copy(frame.z(), n);
  apply_flip(*r, n);
  init_z(n, matrix);
  write_plane(o, n, origin, normal);
  return kSolved;
}

// Plane through a point, with the normal along a direction object. The two may come in either
// slot.
int CONSTR_MNGMT_solver_plane_pt_dir(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  const int d = r->cst_data[0].geom_type == kDirection ? 0 : 1;
  const int p = 1 - d;
  double o[3], q[3], n[3];
  CONSTR_MNGMT__ask_point(r->cst_data[p].geom_tag, r->cst_data[p].cst_attribute, o, err);
  if (*err != 0) return kSolved;
  const tag_t dir = r->cst_data[d].geom_tag;
  // A smart object is evaluated before its direction is read, so that the read follows the
  // evaluation.
  if (SO_is_so(dir)) SO_evaluate(dir);
  // The direction's own point lands in q and is not used; the origin is the separate point in the
  // other slot.
  if (!ask_direction_object(dir, q, n)) {
    *err = kErrNoRoutine;
    return kSolved;
  }
  apply_flip(*r, n);
  unit(n, 1e-6, n);
  init_z(n, matrix);
  write_plane(o, n, origin, normal);
  return kSolved;
}

// Plane parallel to a planar face at the distance held in the slot.
int CONSTR_MNGMT_solver_plane_offset(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  const Slot& s = r->cst_data[0];
  int kind = 0;
  double o[3], n[3];
  CONSTR_MNGMT__ask_planar_data(s.geom_tag, &kind, o, n, err);
  if (*err != 0) return kSolved;
  unit(n, 1e-10, n);
  // The attribute reverses the side: a value of 5 on a normal of (0,0,1) moves the origin to z =
  // 5, or to z = -5 when the attribute is set.
  const double v = s.cst_attribute != 0 ? -s.cst_value : s.cst_value;
  for (int i = 0; i < 3; ++i) o[i] += v * n[i];
  // The flip comes after the offset, so it turns the normal but leaves the plane on the side
  // chosen above.
  apply_flip(*r, n);
  init_z(n, matrix);
  write_plane(o, n, origin, normal);
  return kSolved;
}

// Takes the XY plane of a coordinate system. err is never written here, so whatever value the
// caller passed in remains.
int CONSTR_MNGMT_solver_plane_csys(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* /*err*/) {
  const tag_t c = r->cst_data[0].geom_tag;
  double o[3], m[9], n[3];
  OM_object_t* parms = SO_ask_parms(c);
  if (parms != nullptr && OM_is_subclass(OM_ask_object_class(parms), Vorn::CSYSTEM_xform_parmsClassId)) {
    // A system that follows an xform is read from the xform; one whose xform
    // is gone gives the work coordinate system.
    WCS_ask_origin(o);
    WCS_ask_matrix(m);
    const tag_t xform = static_cast<Vorn::CSYSTEM_xform_parms*>(parms)->AskXform();
    double x[3], y[3];
    // The work system's values read above stay in m unless the point and both directions can all
    // be read.
    if (xform != NULL_TAG && XFORM_ask_point(xform, o) == 0 && XFORM_ask_x_direction(xform, x) == 0 &&
        XFORM_ask_y_direction(xform, y) == 0) {
      cross(x, y, n);
      unit(n, 1e-10, n);
      init_x_y_z(x, y, n, matrix);
      // Copied back into m so that both branches continue through the same code below.
      std::memcpy(m, matrix->m, sizeof m);
    }
  } else {
    const double none[3] = {0, 0, 0}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Zero origin and identity matrix are preset, so defined values are there before the entity is
    // asked.
    copy(none, o);
    std::memcpy(m, identity, sizeof m);
    ES_ask_csys_origin(c, o);
    ES_ask_matrix_values_of_entity(c, m);
  }
  const Orientation frame = Orientation::of(m);
  copy(frame.z(), n);
  apply_flip(*r, n);
  frame.store(matrix->m);
  write_plane(o, n, origin, normal);
  return kSolved;
}

// The flip is passed on as the reverse argument, so it is not applied a second time here.
int CONSTR_MNGMT_solver_plane_of_curve(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  return CONSTR_MNGMT_solver_plane_of_planar_curve(r->cst_data[0].geom_tag, r->within_modeling, r->flip, origin,
                                                   normal, matrix, err);
}

// Plane parallel to that of a planar curve, through a given point.
int CONSTR_MNGMT_solver_plane_thro_pt_par_to_planar_crv(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  const int status = CONSTR_MNGMT_solver_plane_of_curve(r, origin, normal, matrix, err);
  // Has to follow the curve solve, which writes the curve's own origin. Replacing just the origin
  // keeps normal and matrix, and so the plane stays parallel.
  ES_ask_coordinates_of_point(r->cst_data[1].geom_tag, d3(origin));
  return status;
}

namespace {

// A point at the centre of a plain arc takes the middle of the arc's range:
// every point of the arc is nearest to it.
bool arc_centre_parameter(tag_t curve, const double p[3], double* t) {
  // Limited to arcs of subtype 0; anything else goes back to the caller for the ordinary
  // closest-point search.
  if (!is_entity_type(curve, RM_type_arc) || RM_ask_entity_subtype(curve) != 0) return false;
  const Vorn::CurveRecord record(evcrvu_p(curve));
  EVC_arc_data_s arc;
  double limits[2], d[3];
  // The comma expression computes d only after arc data and limits have been read. The squared
  // distance is compared with the squared tolerance of 1e-10, which avoids a square root.
  const bool centred = record && EVC_ask_arc_data(record.get(), &arc) == 0 && evcrvp(record.get(), limits) == 0 &&
                       (difference(arc.centre, p, d), dot(d, d) <= 1e-10 * 1e-10);
  // Limits of 0 and 3 give 1.5. The output is left alone when the point is not at the centre.
  if (centred) *t = 0.5 * (limits[0] + limits[1]);
  return centred;
}

}  // namespace

// Plane through a point, perpendicular to a curve at the parameter nearest to that point.
int CONSTR_MNGMT_solver_plane_curve_poi(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  // The first slot with a curve or linear object wins, and the other one is then read as the
  // point.
  int c = -1;
  for (int i = 0; i < 2 && c < 0; ++i)
    if (r->cst_data[i].geom_type == kCurve || r->cst_data[i].geom_type == kLinear) c = i;
  if (c < 0) {
    *err = kErrUnsolved;
    return kSolved;
  }
  tag_t curve = r->cst_data[c].geom_tag;
  if (curve == NULL_TAG) {
    *err = kErrNoObject;
    return kSolved;
  }
  // An edge reference is read through the curve its feature uses for it.
  if (is_edge_reference(curve)) {
    Vorn::FEATURE_RECORD *feature = nullptr, *other = nullptr;
    EREF_ask_frecs_of_eref(Vorn::OM::TagAs<Vorn::EDGE_REFERENCE>(curve), &feature, &other);
    int e = 0;
    curve = CMP_ask_curve_snapshot(curve, feature, false, -1.0, &e);
    if (curve == NULL_TAG) {
      *err = e != 0 ? e : kErrNoObject;
      return kSolved;
    }
  }
  double p[3];
  CONSTR_MNGMT__ask_point(r->cst_data[1 - c].geom_tag, r->cst_data[1 - c].cst_attribute, p, err);
  if (*err != 0) return kSolved;
  double t = 0;
  // Before version 32768 a point at an arc's centre also goes through the ordinary search, so such
  // planes keep the result they had.
  if (!(r->wb_version >= 32768 && arc_centre_parameter(curve, p, &t)) && !closest_curve_parameter(curve, p, &t)) {
    *err = kErrNoObject;
    return kSolved;
  }
  double pt[3], tangent[3], nn[3], b[3], m9[9];
  DATUM_ask_frenet_of_curve(curve, t, true, pt, tangent, nn, b, m9, err);
  if (*err != 0) return kSolved;
  double n[3];
  copy(tangent, n);
  double tn[3];
  cross(tangent, nn, tn);
  // X is the curve normal, Y is tangent cross normal and Z is the tangent. A tangent of (0,0,1)
  // and a normal of (1,0,0) give Y = (0,1,0).
  init_x_y_z(nn, tn, tangent, matrix);
  apply_flip(*r, n);
  // The origin is the given point p, not the curve point pt, which may lie elsewhere.
  write_plane(p, n, origin, normal);
  return kSolved;
}

// Plane through a point, parallel to a planar face. The face supplies the normal; its own point f
// is not used.
int CONSTR_MNGMT_solver_plane_par_poi(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  const int p = r->cst_data[1].geom_type == kPoint ? 1 : 0;
  double o[3], f[3], n[3];
  CONSTR_MNGMT__ask_point(r->cst_data[p].geom_tag, r->cst_data[p].cst_attribute, o, err);
  if (*err != 0) return kSolved;
  int kind = 0;
  CONSTR_MNGMT__ask_planar_data(r->cst_data[1 - p].geom_tag, &kind, f, n, err);
  if (*err != 0) return kSolved;
  unit(n, 1e-6, n);
  apply_flip(*r, n);
  init_z(n, matrix);
  write_plane(o, n, origin, normal);
  return kSolved;
}

// Plane through a point with the direction of a non-planar face as its normal.
int CONSTR_MNGMT_solver_plane_per_poi(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  const int p = r->cst_data[1].geom_type == kPoint ? 1 : 0;
  double o[3], n[3];
  CONSTR_MNGMT__ask_point(r->cst_data[p].geom_tag, r->cst_data[p].cst_attribute, o, err);
  if (*err != 0) return kSolved;
  int kind = 0;
  FaceData data;
  CONSTR_MNGMT__ask_face_data(r->cst_data[1 - p].geom_tag, &kind, &data, err);
  if (*err != 0) return kSolved;
  // A planar face is refused here; the parallel routine is the one that takes planar input.
  if (kind == kSurfPlane) {
    *err = kErrNormalFace;
    return kSolved;
  }
  if (!unit(data.direction, 1e-6, n)) copy(data.direction, n);
  apply_flip(*r, n);
  init_z(n, matrix);
  write_plane(o, n, origin, normal);
  return kSolved;
}

// Plane whose normal is that of a face at the place nearest to a point. The face attribute and the
// version decide whether it passes through the foot, the point, or the far side of a cylinder or
// sphere.
int CONSTR_MNGMT_solver_plane_face_poi(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  int f = -1;
  if (r->cst_data[0].geom_type == kFace)
    f = 0;
  else if (r->cst_data[1].geom_type == kFace)
    f = 1;
  if (f < 0) {
    *err = kErrUnsolved;
    return kSolved;
  }
  const Slot& F = r->cst_data[f];
  double p[3];
  CONSTR_MNGMT__ask_point(r->cst_data[1 - f].geom_tag, r->cst_data[1 - f].cst_attribute, p, err);
  if (*err != 0) return kSolved;
  if (F.geom_tag == NULL_TAG) {
    *err = kErrNoFace;
    return kSolved;
  }
  // A face reference is read through the face on its top target.
  tag_t face = F.geom_tag;
  if (auto* fref = datum_class::as_kind<Vorn::FACE_REFERENCE>(TAG_ask_pointer_of_tag(face))) {
    // For method type 11 a planar face reference is unsolved, except in mode 2 with data older
    // than version 4096.
    if (!(r->mode == 2 && r->wb_version < 4096) && r->method_type == 11 && FREF_is_planer(fref)) {
      *err = kErrUnsolved;
      return kSolved;
    }
    int target = 0, kface = 0;
    FREF_ask_top_target_of_fref(fref, &target);
    FREF_ask_face_of_fref_1(fref, 0, target, &kface);
    // A reference without a face on the target leaves a null tag, which the later steps have to
    // cope with.
    face = kface != 0 ? pxlook(kface) : NULL_TAG;
  }
  // The face's point nearest to the point, its u derivative, normal and radii.
  if (r->wb_version >= 32768) {
    double on[3];
    // From here on p is the point on the face, so the choices below that use p also give a place
    // on the face. If the search fails, the original point is kept.
    if (CONSTR_MNGMT__closest_point_on_face(face, p, on)) copy(on, p);
  }
  double uv[2], foot[3], du[3], n[3], radii[2];
  if (MODL_ask_face_parm(face, p, uv) != 0 || MODL_ask_face_props(face, uv, foot, du, n, radii) != 0) {
    *err = kErrUnsolved;
    return kSolved;
  }
  const int a = F.cst_attribute;
  double o[3];
  // Attribute 0 has changed sides between versions: before 2048 it means the given point, and from
  // 2048 on it means the foot.
  if (r->wb_version < 2048) {
    copy(a != 0 ? foot : p, o);
  } else {
    int kind = 0, e = 0;
    FaceData data;
    CONSTR_MNGMT__ask_face_data(F.geom_tag, &kind, &data, &e);
    if ((kind == kSurfCylinder && a == 4) || (kind == kSurfSphere && a == 2)) {
      // The point on the far side of the cylinder or sphere.
      for (double& c : n) c = -c;
      unit(n, 1e-10, n);
      // The far side is one diameter away through the middle. With foot (3,0,0), normal (1,0,0)
      // and radius 3, the turned normal is (-1,0,0), far is 6 and the origin becomes (-3,0,0).
      double far = 2.0 * std::fabs(radii[0]);
      int surf = 0;
      logical same = true;
      const int kface = face != NULL_TAG ? static_cast<int>(ES_solid_ask_kernvex_tag(face)) : 0;
      // When the face runs against its surface, the distance changes sign to make up for the
      // opposite normal: a normal of (-1,0,0) turns into (1,0,0), and far = -6 again ends at
      // (-3,0,0).
      if (kface != 0 && VX_FACE_ask_oriented_surf(kface, &surf, &same) == 0 && !same) far = -far;
      for (int i = 0; i < 3; ++i) o[i] = foot[i] + far * n[i];
    } else {
      // Attributes 0 and 2 take the foot; any other value takes p.
      copy(a == 0 || a == 2 ? foot : p, o);
    }
  }
  if (r->wb_version >= 2048) {
    unit(n, 1e-10, n);
    init_z(n, matrix);
  } else {
    // Older planes take their X axis from the u direction of the face.
    double w[3] = {0, 0, 0}, nw[3], x[3];
    unit(n, 1e-10, n);
    if (!unit(du, 1e-10, w)) w[0] = w[1] = w[2] = 0;
    // Two cross products remove the part of w along n, so that X is perpendicular to the normal
    // even if the u direction is not.
    cross(n, w, nw);
    cross(nw, n, x);
    init_x_y_z(x, nw, n, matrix);
  }
  if (r->wb_version > 2048 && r->flip) {
    for (double& c : n) c = -c;
    // The matrix is built again because the one above was made from the normal before it was
    // turned.
    init_z(n, matrix);
  }
  write_plane(o, n, origin, normal);
  return kSolved;
}

// Plane that contains the normal line from a point to an entity, together with a direction lying
// in the entity at the foot of that line.
int CONSTR_MNGMT_solver_plane_thro_pt_normal_to_crv_or_surf(Record* r, P3* origin, V3* normal, MTX3_s* matrix,
                                                            int* err) {
  *err = 0;
  // A reference is read as the entity it shows.
  tag_t target = r->cst_data[0].geom_tag;
  if (r->within_modeling || is_face_reference(target) || is_edge_reference(target)) {
    const tag_t shown = MOD_UI_disp_entity_of_ref(target);
    if (shown != NULL_TAG) target = shown;
  }
  // The normal line: point to foot, or along the entity's normal from a point on it.
  // No support plane: a zero normal (a point on a straight line gives no line).
  const double no_plane[3] = {0, 0, 0};
  double line[6] = {0, 0, 0, 0, 0, 0};
  const int found = ABC_calculate_normal(r->cst_data[1].geom_tag, target, r->old_axis_start, 10.0, false, no_plane,
                                         line, true, r->wb_version);
  // A point lying on the entity is reported as an error code but is a valid case here: the line
  // then starts at that point and follows the entity's normal.
  const bool on_entity = found == kErrPointOnObject;
  double x[3];
  difference(line + 3, line, x);
  // A line shorter than the length tolerance has no usable direction, so it counts as not yet
  // solvable.
  if ((found != 0 && !on_entity) || !unit(x, EQ_ask_length_tolerance(), x)) {
    *err = kErrUnsolved;
    return kNotYet;
  }
  // The line starts on the entity when the point lies on it; otherwise it ends there. The tangent
  // direction has to be taken at that end.
  const double* foot = on_entity ? line : line + 3;
  double y[3];
  bool have_y = false;
  if (is_entity_type(target, RM_type_datum_plane)) {
    double m[9];
    have_y = DPLANE_ask_matrix(target, m) == 0;
    // The first three matrix values are used as the in-plane direction.
    copy(m, y);
  } else if (is_solid_face(target)) {
    int on = 0;
    double uv[2], du[3], dv[3], q[3];
    // The u derivative must also have a usable length, otherwise there is no direction to build
    // the frame from.
    have_y = em700p(target, foot, &on, uv, du, dv, q) == 0 && unit(du, 1e-10, y);
  } else {
    const Vorn::CurveRecord record(EVC_initialize(target));
    double t = 0, q[3], nn[3], b[3];
    have_y = record && EVC_ask_closest_point(record.get(), foot, 0, &t, q) == 0 &&
             EVC_evaluate_unit_vectors(record.get(), t, y, nn, b) != 1;  // 2: a straight point, tangent set
  }
  if (!have_y) {
    *err = kErrUnsolved;
    return kNotYet;
  }
  double n[3];
  // With the line as X and the entity's direction as Y, the plane contains both and its normal is
  // perpendicular to each.
  cross(x, y, n);
  init_x_y_z(x, y, n, matrix);
  // The origin is the second end of the line in both cases, even when the foot is the first.
  write_plane(line + 3, n, origin, normal);
  return kSolved;
}

}  // namespace constr_solver

using namespace constr_solver;

extern "C" {

// Plane in which a curve lies. Arcs, ellipses, hyperbolas and parabolas bring their own axes;
// other curves must pass the planarity test.
int CONSTR_MNGMT_solver_plane_of_planar_curve(tag_t curve, bool use_display_entity, bool reverse,
                                              Vorn::Math::Point3* origin, Vorn::Math::Vector3* normal,
                                              MTX3_s* matrix, int* err) {
  *err = 0;
  // Within modelling a face or edge reference stands for the entity it shows.
  const tag_t shown = use_display_entity ? MOD_UI_disp_entity_of_ref(curve) : NULL_TAG;
  const tag_t entity = shown != NULL_TAG ? shown : curve;
  if (!RM_is_entity(entity)) {
    *err = kErrNoObject;
    return kSolved;
  }
  double o[3], x[3], y[3], n[3];
  const Vorn::CurveRecord record(EVC_initialize(entity));
  if (!record) {
    *err = kErrNoObject;
    return kSolved;
  }
  const int type = EVC_ask_curve_type(record.get());
  // Tells the frame code below whether x and y have been filled in; the planarity test supplies
  // only a normal and a point.
  bool conic = true;
  int status = kSolved;
  if (type == EVC_TYPE_ARC) {
    EVC_arc_data_s arc;
    EVC_ask_arc_data(record.get(), &arc);
    copy(arc.centre, o), copy(arc.x_axis, x), copy(arc.y_axis, y);
  } else if (type == EVC_TYPE_ELLIPSE) {
    double a1 = 0, a2 = 0;
    EVC_ask_ellipse_data(record.get(), o, &a1, &a2, x, y);
  } else if (type == EVC_TYPE_HYPERBOLA) {
    double a1 = 0, a2 = 0;
    EVC_ask_hyperbola_data(record.get(), o, &a1, &a2, x, y);
  } else if (type == EVC_TYPE_PARABOLA) {
    double f = 0;
    EVC_ask_parabola_data(record.get(), o, &f, x, y);
  } else if ((type == EVC_TYPE_BCURVE || type == EVC_TYPE_KERNEL) &&
             CRV_PROPS_calc_plane_of_curve(record.get(), n, o) == CRV_PROPS_planar) {
    conic = false;
  } else {
    // Lines, points and free-form curves in no single plane.
    *err = kErrUnsolved;
    status = kNotYet;
  }
  // Has to leave before the frame is built, because o, x and y hold no values for an unsupported
  // curve.
  if (status != kSolved) return status;
  if (conic) {
    cross(x, y, n);
    // A conic keeps its own X and Y axes in the matrix, so the frame is tied to the curve and not
    // just to the normal.
    init_x_y_z(x, y, n, matrix);
  } else {
    init_z(n, matrix);
  }
  if (reverse) {
    // The returned normal is held apart from the matrix, so both have to be turned.
    for (double& c : n) c = -c;
    Orientation frame = Orientation::of(matrix->m);
    // Turning Y and Z while keeping X leaves the frame right-handed: X = (1,0,0) and Y = (0,-1,0)
    // give Z = (0,0,-1).
    for (double* axis : {frame.y(), frame.z()}) scale(axis, -1.0, axis);
    frame.store(matrix->m);
  }
  copy(o, d3(origin));
  copy(n, d3(normal));
  return kSolved;
}

}  // extern "C"
