// Datum planes and axes on a curve or an edge, oriented by the curve's moving
// frame or by a second geometry, at an arc length or a percentage of it.

#include <cmath>

#include "datums/datum_frenet.h"
#include "datums/datum_vectors.h"
#include "datums/common/datum_class_test.h"
#include "docshape/section.h"
#include "numerics/vec3.h"
#include "document/exp.h"
#include "foundry/errors.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "datums/solver/solver_internal.h"

namespace constr_solver {

namespace {

// Length is 0 both when the curve gives no evaluator record and when its parameter limits cannot
// be read, so a caller has to test it before dividing by it.
double full_length(tag_t curve) {
  const Vorn::CurveRecord record(EVC_initialize(curve));
  double limits[2] = {0, 0}, length = 0;
  if (record && evcrvp(record.get(), limits) == 0) ev_crv_length(record.get(), limits, &length);
  return length;
}

// Curve parameter of the slot's position; the location check may fail.
double position_parameter(const Record& r, const Slot& f, tag_t curve, int* err) {
  double v = f.cst_value;
  // A stored value of zero or more wins over the expression, which is evaluated only for a
  // negative one. With an expression attached, 25 stays 25, while -1 is replaced by the
  // expression's value.
  if (f.exp_tag != NULL_TAG && v < 0) v = EXP_ask_value_of_exp_tag(f.exp_tag);
  // Type 0 gives an arc length, turned into a percentage because the parameter lookup below takes
  // percentages; other types are used as percentages already. On a curve 200 long, 50 becomes 25.
  if (f.frenet_parm_type == 0) {
    const double length = full_length(curve);
    CONSTR_MNGMT__check_on_path_location(r.wb_version, length, &v, err);
    if (*err != 0) return 0;
    // No arc length along a curve without length.
    if (!(length > 1e-10)) {
      *err = kErrUnsolved;
      return 0;
    }
    v = v * 100.0 / length;
  }
  // A nonzero attr2 counts from the other end of the curve: 25 percent becomes 75.
  const double p = f.attr2 != 0 ? 100.0 - v : v;
  return DATUM_ask_para_from_perc_value(curve, p);
}

// The slot's curve, an edge reference resolved to its edge; the error says
// why there is none.
tag_t slot_curve(Record* r, const Slot& f, int* err) {
  tag_t curve = f.geom_tag;
  if (curve == NULL_TAG) {
    *err = kErrDeadGeometry;
    return NULL_TAG;
  }
  if (!is_edge_reference(curve)) return curve;
  curve = CONSTR_MNGMT_get_wb_eid(r, curve, err);
  // A lookup that reports no error yet finds no edge becomes kErrUnsolved, so callers may take a
  // zero error to mean that the curve is not NULL_TAG.
  if (*err == 0 && curve == NULL_TAG) *err = kErrUnsolved;
  return curve;
}

void curve_point(tag_t curve, double t, double p[3]) {
  const Vorn::CurveRecord record(EVC_initialize(curve));
  double out[3] = {0, 0, 0};
  if (record) evcrve(record.get(), 0, t, out);
  copy(out, p);
}

void trace_path_output(const char* label, const P3* origin, const V3* normal, const MTX3_s* matrix) {
  if (!trace_on("DATUM_DOP_SOLVER")) return;
  ERROR_lprintf("%s", label);
  CONSTR_MNGMT_dump_point_vector(true, "  root", d3(origin));
  CONSTR_MNGMT_dump_point_vector(false, "normal", d3(normal));
  CONSTR_MNGMT_dump_plane_matrix("matrix", matrix);
  ERROR_lprintf("\n\n");
}

}  // namespace

// Builds point, normal and matrix at parameter t for one type code. The index other is read only
// by types 7, 10 and 18, which need it to name a valid slot. The results count only when err is 0.
static void calculate_frenet_plane_at_parameter(Record* r, double t, int other, int type, tag_t curve, double p[3],
                                                double n[3], MTX3_s* m, int* err) {
  double T[3] = {0, 0, 0}, Nn[3] = {0, 0, 0}, B[3] = {0, 0, 0}, frame[9];
  if (type != 7 && type != 10) {
    DATUM_ask_frenet_of_curve(curve, t, true, p, T, Nn, B, frame, err);
    if (*err != 0) return;
  }
  // Completes the given x and z axes with y = z cross x, which keeps the matrix right-handed: x =
  // (1,0,0) and z = (0,0,1) give y = (0,1,0). The z axis is also the normal handed back.
  auto rows = [&](const double x[3], const double z[3]) {
    double y[3];
    cross(z, x, y);
    copy(z, n);
    init_x_y_z(x, y, z, m);
  };
  double neg[3];
  switch (type) {
    case 1:
      rows(Nn, T);
      break;
    case 2:
    case 16:
      rows(B, Nn);
      break;
    case 3:
    case 17:
      rows(T, B);
      break;
    case 4:
      // Types 4 to 6 reverse the normals of types 1 to 3 and change the x axis with them. For a
      // right-handed frame type 1 has x = Nn and y = B, type 4 has x = B and y = Nn, so the matrix
      // is not mirrored.
      scale(T, -1, neg), rows(B, neg);
      break;
    case 5:
      scale(Nn, -1, neg), rows(T, neg);
      break;
    case 6:
      scale(B, -1, neg), rows(Nn, neg);
      break;
    case 7:
    case 18: {
      const Slot& o = r->cst_data[other];
      // From version 2048 on, a perpendicular constraint to a line or axis takes the line's own
      // direction as normal; other cases use the direction query at the curve point.
      if ((o.geom_type == kLinear || o.geom_type == kAxis) && o.cst_type == kPerpendicular && r->wb_version >= 2048) {
        DATUM_ask_frenet_of_curve(curve, t, true, p, T, Nn, B, frame, err);
        if (*err != 0) return;
        double a[3], b[3];
        int kind = 0;
        CONSTR_MNGMT__ask_geometry_data(o.geom_tag, r->within_modeling, a, b, n, &kind, err);
        if (*err != 0) return;
      } else {
        // Type 7 has no point yet, as the frame was skipped above, and the direction query needs
        // it.
        curve_point(curve, t, p);
        CONSTR_MNGMT__ask_direction_to_object(*r, p, n);
        // The direction query has no error result; it reports a missing direction as a zero
        // vector. The test is on the squared length, so the limit is a length of 1e-10.
        if (dot(n, n) <= 1e-20) {
          *err = kErrDeadGeometry;
          return;
        }
      }
      init_z(n, m);
      break;
    }
    case 8: {
      const int d = r->cst_data[0].geom_type == kDirection ? 0 : (r->cst_data[1].geom_type == kDirection ? 1 : -1);
      // Without a direction the frame gives no normal: not solved.
      if (d < 0) {
        *err = kErrUnsolved;
        return;
      }
      double q[3], u[3];
      if (!ask_direction_object(r->cst_data[d].geom_tag, q, u)) {
        *err = kErrNoRoutine;
        return;
      }
      // Removing the part of T along a unit u leaves a normal square to u, so the plane contains
      // that direction. With T = (0.6,0,0.8) and u = (0,0,1), s is 0.8 and n is (0.6,0,0), which
      // the calling solver later brings to unit length.
      const double s = dot(u, T);
      for (int i = 0; i < 3; ++i) n[i] = T[i] - s * u[i];
      init_z(n, m);
      break;
    }
    case 10: {
      double T2[3], N2[3], B2[3];
      DATUM_ask_frenet_of_curve(curve, t, true, p, T2, N2, B2, frame, err);
      if (*err != 0) return;
      double a[3], b[3];
      int kind = 0;
      CONSTR_MNGMT__ask_geometry_data(r->cst_data[other].geom_tag, r->within_modeling, a, b, n, &kind, err);
      if (*err != 0) return;
      init_z(n, m);
      break;
    }
    default:
      // Types 9 and 11 to 15 write no normal: not solved.
      *err = kErrUnsolved;
      break;
  }
}

// The plane on the path of a section slot, before the flip.
static void calculate_plane_frenet_on_section(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  int s = -1, point_slot = -1, other = -1;
  // When two slots fall in the same group the later one is kept. The bound of kSlots limits the
  // loop even if num_geom is larger.
  for (int i = 0; i < std::min(r->num_geom, kSlots); ++i) {
    const int c = r->cst_data[i].geom_type;
    if (c == kSection)
      s = i;
    else if (c == kPoint)
      point_slot = i;
    else
      other = i;
  }
  if (s < 0) {
    *err = kErrUnsolved;
    return;
  }
  const Slot& S = r->cst_data[s];
  if (auto* section = datum_class::as_kind<Vorn::SC_section>(TAG_ask_pointer_of_tag(S.geom_tag))) {
    const int code = SC_section_evaluate(section);
    if (code != 0)
      ERROR_raise(__FILE__, __LINE__, code == 670991 ? kErrDeadGeometry : code, "Failed to evaluate section");
  }
  tag_t curve = NULL_TAG;
  if (!CONSTR_MNGMT_has_valid_SC_section(S.geom_tag, &curve, err)) return;
  if (curve == NULL_TAG) {
    // A valid path of which no curve could be made.
    *err = kErrUnsolved;
    return;
  }
  const int sub = S.frenet_subtype;
  double t = 0;
  // Subtypes 9 and 13 to 18 get their position from a point slot, so the stored value is neither
  // read nor range checked for them.
  if (sub != 9 && (sub < 13 || sub > 18)) {
    double v = S.cst_value;
    if (S.exp_tag != NULL_TAG && v < 0) v = EXP_ask_value_of_exp_tag(S.exp_tag);
    if (S.frenet_parm_type != 0) {
      if (S.frenet_parm_type == 1 && (v < -1e-10 || v > 100.0000000001)) {
        *err = kErrLocation;
        ERROR_note(__FILE__, __LINE__, "Error code %d: On-path location %f is out of the range 0%% to 100%%.",
                   kErrLocation, v);
        return;
      }
    } else {
      const double length = full_length(curve);
      CONSTR_MNGMT__check_on_path_location(r->wb_version, length, &v, err);
      if (*err != 0) return;
      // Subtypes 11 and 12 stop after the location check: their helper receives the slot index,
      // not t, so no percentage or parameter is worked out here.
      if (sub != 11 && sub != 12) {
        if (!(length > 1e-10)) {
          *err = kErrUnsolved;
          return;
        }
        v = v * 100.0 / length;
      }
    }
    if (sub != 11 && sub != 12) t = DATUM_ask_para_from_perc_value(curve, S.attr2 != 0 ? 100.0 - v : v);
  }
  // Ensures that 1 - s is the index of a slot in use. Subtypes 7 and 10 read that slot; 1 to 3
  // ignore it.
  const bool section_other = s < 2 && r->num_geom >= 2;
  double p[3] = {0, 0, 0}, n[3] = {0, 0, 0}, q[3] = {0, 0, 0};
  switch (sub) {
    case 1:
    case 2:
    case 3:
    case 7:
    case 10:
      if ((sub == 7 || sub == 10) && !section_other) {
        *err = kErrUnsolved;
        return;
      }
      calculate_frenet_plane_at_parameter(r, t, 1 - s, sub, curve, p, n, matrix, err);
      copy(p, d3(origin));
      copy(n, d3(normal));
      return;
    case 9:
    case 13:
    case 14:
    case 15:
      if (point_slot < 0) {
        *err = kErrUnsolved;
        return;
      }
      CONSTR_MNGMT__ask_point(r->cst_data[point_slot].geom_tag, r->cst_data[point_slot].cst_attribute, q, err);
      if (*err != 0) return;
      CONSTR_MNGMT__frenet_thru_point(r, err, s, other, q, origin, normal, matrix);
      trace_path_output("DATUM_DOP_SOLVER (FRENET_THRU_POINT): output:\n", origin, normal, matrix);
      return;
    case 11:
    case 12:
      CONSTR_MNGMT__frenet_parallel_to_vector_or_thru_axis(r, err, s, other, origin, normal, matrix);
      trace_path_output("DATUM_DOP_SOLVER (FRENET_PARALLEL_TO_VECTOR or FRENET_THRU_AXIS): output:\n", origin,
                        normal, matrix);
      return;
    case 16:
    case 17:
    case 18:
      if (point_slot < 0 || (sub == 18 && other < 0)) {
        *err = kErrUnsolved;
        return;
      }
      CONSTR_MNGMT__ask_point(r->cst_data[point_slot].geom_tag, r->cst_data[point_slot].cst_attribute, q, err);
      if (*err != 0) return;
      CONSTR_MNGMT__frenet_parameter_at_point(r, err, s, q, &t);
      if (*err != 0) return;
      // The path passes the point: the curve's parameter there.
      if (!closest_curve_parameter(curve, q, &t)) {
        *err = kErrUnsolved;
        return;
      }
      // Codes 16, 17 and 18 share the branches of 2, 3 and 7 there, now at the parameter found
      // from the point.
      calculate_frenet_plane_at_parameter(r, t, other, sub, curve, p, n, matrix, err);
      copy(p, d3(origin));
      copy(n, d3(normal));
      return;
    default:
      *err = kErrUnsolved;
  }
}

// The plane on a curve or an edge, before the flip.
static void calculate_plane_frenet_on_curve(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  int f = -1;
  // Slot 0 is preferred when both slots hold a curve or line; the remaining slot is then the other
  // geometry, hence 1 - f below.
  if (r->cst_data[0].geom_type == kCurve || r->cst_data[0].geom_type == kLinear)
    f = 0;
  else if (r->cst_data[1].geom_type == kCurve || r->cst_data[1].geom_type == kLinear)
    f = 1;
  if (f < 0) {
    *err = kErrUnsolved;
    return;
  }
  const Slot& F = r->cst_data[f];
  const tag_t curve = slot_curve(r, F, err);
  if (*err != 0) return;
  if (F.frenet_parm_type == 0 && CONSTR_MNGMT__check_edge_alive(curve) != 0) {
    *err = kErrDeadGeometry;
    return;
  }
  const double t = position_parameter(*r, F, curve, err);
  if (*err != 0) return;
  double p[3] = {0, 0, 0}, n[3] = {0, 0, 0};
  calculate_frenet_plane_at_parameter(r, t, 1 - f, F.cst_attribute, curve, p, n, matrix, err);
  copy(p, d3(origin));
  copy(n, d3(normal));
}

// Returns kSolved even when it fails, so err decides. The normal and matrix are written on success
// only, while the origin goes straight to the helpers and may already be changed when an error
// comes back.
int CONSTR_MNGMT_solver_plane_frenet_impl(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  MTX3_s m;
  std::memcpy(m.m, r->root_matrix, sizeof m.m);
  V3 v{0, 0, 0};
  if (slot_of_class(*r, kSection, std::min(r->num_geom, 3)) >= 0)
    calculate_plane_frenet_on_section(r, origin, &v, &m, err);
  else
    calculate_plane_frenet_on_curve(r, origin, &v, &m, err);
  if (*err != 0) return kSolved;
  double n[3];
  if (!unit(d3(&v), 1e-6, n)) copy(d3(&v), n);
  // Negating both x and z keeps the matrix right-handed: x = (1,0,0), y = (0,1,0), z = (0,0,1)
  // becomes (-1,0,0), (0,1,0), (0,0,-1). Changing z alone would mirror it.
  if (r->flip) {
    for (double& c : n) c = -c;
    const Orientation turned = Orientation::of(m.m);
    double x[3], y[3];
    scale(turned.x(), -1, x);
    copy(turned.y(), y);
    init_x_y_z(x, y, n, &m);
  }
  *matrix = m;
  copy(n, d3(normal));
  return kSolved;
}

// The axis on a curve, before the flip.
static void calculate_axis_frenet(Record* r, P3* start, P3* end, int* err) {
  *err = 0;
  const int f = r->cst_data[0].cst_type == kFrenet ? 0 : (r->cst_data[1].cst_type == kFrenet ? 1 : -1);
  if (f < 0) {
    *err = kErrNotAxial;
    return;
  }
  const Slot& F = r->cst_data[f];
  const tag_t curve = slot_curve(r, F, err);
  if (*err != 0) return;
  const double t = position_parameter(*r, F, curve, err);
  if (*err != 0) return;
  const int type = F.cst_attribute;
  double p[3] = {0, 0, 0}, d[3] = {0, 0, 0}, T[3], Nn[3], B[3], frame[9];
  if (type != 7) DATUM_ask_frenet_of_curve(curve, t, true, p, T, Nn, B, frame, err);
  switch (type) {
    case 1:
      copy(T, d);
      break;
    case 2:
      copy(Nn, d);
      break;
    case 3:
      copy(B, d);
      break;
    case 4:
      scale(T, -1, d);
      break;
    case 5:
      scale(Nn, -1, d);
      break;
    case 6:
      scale(B, -1, d);
      break;
    case 7:
      // Below version 4096 the axis follows the direction query; from there on it depends on the
      // constraint of the other slot. A constraint that is neither parallel nor perpendicular
      // leaves d zero, which ends as kErrDeadGeometry.
      if (r->wb_version < 4096) {
        curve_point(curve, t, p);
        CONSTR_MNGMT__ask_direction_to_object(*r, p, d);
      } else {
        DATUM_ask_frenet_of_curve(curve, t, true, p, T, Nn, B, frame, err);
        const Slot& o = r->cst_data[1 - f];
        if (*err == 0 && o.geom_tag != NULL_TAG) {
          double s[3], l[3], e[3];
          int kind = 0;
          bool planar_face = false;
          if (o.geom_type == kLinear || o.geom_type == kAxis) {
            CONSTR_MNGMT__ask_geometry_data(o.geom_tag, r->within_modeling, s, e, l, &kind, err);
          } else {
            int fk = 0;
            FaceData fd;
            CONSTR_MNGMT__ask_face_data(o.geom_tag, &fk, &fd, err);
            planar_face = fk == kSurfPlane;
            CONSTR_MNGMT__ask_point_and_axis(fd, s, l);
          }
          if (*err == 0) {
            if (o.cst_type == kParallel) {
              // Parallel to a plane leaves the direction open, so no single axis exists.
              if (planar_face) {
                *err = kErrUndefinable;
                return;
              }
              copy(l, d);
            } else if (o.cst_type == kPerpendicular) {
              if (planar_face) {
                copy(l, d);
              } else {
                // The offset from the line to p, less its part along the line, is the
                // perpendicular from the line through p. For the z axis read at the origin and p =
                // (3,4,5), d is (3,4,0); a point on the line gives zero and is rejected below.
                double w[3];
                difference(p, s, w);
                project_vector_onto_plane(w, l, d);
              }
            }
          }
        }
      }
      break;
    default:
      break;
  }
  copy(p, d3(start));
  if (dot(d, d) > 1e-20)
    sum(p, d, d3(end));
  else
    *err = kErrDeadGeometry;
}

int CONSTR_MNGMT_solver_axis_frenet(Record* r, P3* start, P3* end, int* err) {
  *err = 0;
  calculate_axis_frenet(r, start, end, err);
  // Mirrors the end about the start, which reverses the axis and leaves the start in place: start
  // 1 and end 3 give end -1.
  if (*err == 0 && r->flip)
    for (int i = 0; i < 3; ++i) d3(end)[i] = 2 * d3(start)[i] - d3(end)[i];
  return kSolved;
}

}  // namespace constr_solver

extern "C" int CONSTR_MNGMT_solver_plane_frenet(CONSTR_MNGMT_data_t* data, Vorn::Math::Point3* origin,
                                                Vorn::Math::Vector3* normal, MTX3_s* matrix, int* err) {
  return constr_solver::CONSTR_MNGMT_solver_plane_frenet_impl(data, origin, normal, matrix, err);
}

// The point is input and output: it is replaced by its closest point on the curve. If that point
// cannot be found, length and ratio are 0 and the point is unchanged. A total of 1e-10 or less has
// the full length measured here; a larger one is taken as the full length without a check.
void CONSTR_MNGMT__ask_curve_parameter(tag_t curve, double point[3], double total, double* length, double* ratio) {
  *length = 0;
  *ratio = 0;
  if (curve == NULL_TAG) return;
  const Vorn::CurveRecord record(EVC_initialize(curve));
  double limits[2] = {0, 0}, t = 0, closest[3] = {0, 0, 0};
  if (!record || evcrvp(record.get(), limits) != 0 || EVC_ask_closest_point(record.get(), point, 0, &t, closest) != 0) {
    return;
  }
  Vorn::Math::copy(closest, point);
  if (total <= 1e-10) ev_crv_length(record.get(), limits, &total);
  // Measured from the lower parameter limit to the closest point. A length of 20 along a curve of
  // 80 gives ratio 0.25.
  const double range[2] = {limits[0], t};
  ev_crv_length(record.get(), range, length);
  // A curve without length has ratio 0.
  *ratio = total > 1e-10 ? *length / total : 0.0;
}

void CONSTR_MNGMT__ask_curve_parameter(tag_t curve, double point[3], double* length, double* ratio) {
  CONSTR_MNGMT__ask_curve_parameter(curve, point, -1.0, length, ratio);
}
