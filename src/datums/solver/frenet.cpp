// Datum planes and axes on a curve or an edge, oriented by the curve's moving
// frame or by a second geometry, at an arc length or a percentage of it.

#include <cmath>

#include "datum_frenet.h"
#include "datum_vectors.h"
#include "common/datum_vec3.h"
#include "document/exp.h"
#include "foundry/errors.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "solver/solver_internal.h"

namespace constr_solver {

using datum_vec3::copy3;
using datum_vec3::cross;
using datum_vec3::dot;
using datum_vec3::sub;

namespace {

double full_length(tag_t curve) {
  OZ_CURVE_struct_s* record = EVC_initialize(curve);
  double limits[2] = {0, 0}, length = 0;
  if (record != nullptr && evcrvp(record, limits) == 0) ev_crv_length(record, limits, &length);
  EVC_free(record);
  return length;
}

// Curve parameter of the slot's position; the location check may fail.
double position_parameter(const Record& r, const Slot& f, tag_t curve, int* err) {
  double v = f.cst_value;
  if (f.exp_tag != NULL_TAG && v < 0) v = EXP_ask_value_of_exp_tag(f.exp_tag);
  if (f.frenet_parm_type == 0) {
    const double length = full_length(curve);
    check_on_path_location(r.wb_version, length, &v, err);
    if (*err != 0) return 0;
    // A curve without length is a ratio of 0.
    v = length > 1e-10 ? v * 100.0 / length : 0.0;
  }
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
  if (*err == 0 && curve == NULL_TAG) *err = kErrUnsolved;
  return curve;
}

void curve_point(tag_t curve, double t, double p[3]) {
  OZ_CURVE_struct_s* record = EVC_initialize(curve);
  double out[3] = {0, 0, 0};
  if (record != nullptr) evcrve(record, 0, t, out);
  EVC_free(record);
  copy3(out, p);
}

void frenet_plane_at_parameter(Record* r, double t, int other, int type, tag_t curve, double p[3], double n[3],
                               MTX3_s* m, int* err) {
  double T[3] = {0, 0, 0}, Nn[3] = {0, 0, 0}, B[3] = {0, 0, 0}, frame[9];
  if (type != 7 && type != 10) {
    DATUM_ask_frenet_of_curve(curve, t, true, p, T, Nn, B, frame, err);
    if (*err != 0) return;
  }
  auto rows = [&](const double x[3], const double z[3]) {
    double y[3];
    cross(z, x, y);
    copy3(z, n);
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
      v_scale(T, -1, neg), rows(B, neg);
      break;
    case 5:
      v_scale(Nn, -1, neg), rows(T, neg);
      break;
    case 6:
      v_scale(B, -1, neg), rows(Nn, neg);
      break;
    case 7:
    case 18: {
      const Slot& o = r->cst_data[other];
      if ((o.geom_type == kLinear || o.geom_type == kAxis) && o.cst_type == kPerpendicular && r->wb_version >= 2048) {
        DATUM_ask_frenet_of_curve(curve, t, true, p, T, Nn, B, frame, err);
        if (*err != 0) return;
        double a[3], b[3];
        int kind = 0;
        ask_geometry_data(o.geom_tag, r->within_modeling, a, b, n, &kind, err);
        if (*err != 0) return;
      } else {
        curve_point(curve, t, p);
        ask_direction_to_object(*r, p, n);
        if (v_len2(n) <= 1e-20) {
          *err = kErrDeadGeometry;
          return;
        }
      }
      init_z(n, m);
      break;
    }
    case 8: {
      const int d = r->cst_data[0].geom_type == kDirection ? 0 : (r->cst_data[1].geom_type == kDirection ? 1 : -1);
      if (d < 0) return;
      double q[3], u[3];
      if (!ask_direction_object(r->cst_data[d].geom_tag, q, u)) {
        *err = kErrNoRoutine;
        return;
      }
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
      ask_geometry_data(r->cst_data[other].geom_tag, r->within_modeling, a, b, n, &kind, err);
      if (*err != 0) return;
      init_z(n, m);
      break;
    }
    default:
      break;
  }
}

}  // namespace

int CONSTR_MNGMT_solver_plane_frenet_impl(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  if (slot_of_class(*r, kSection, std::min(r->num_geom, 3)) >= 0) {
    // Path sections need the path evaluator.
    *err = kErrUnsolved;
    return kSolved;
  }
  int f = -1;
  if (r->cst_data[0].geom_type == kCurve || r->cst_data[0].geom_type == kLinear)
    f = 0;
  else if (r->cst_data[1].geom_type == kCurve || r->cst_data[1].geom_type == kLinear)
    f = 1;
  if (f < 0) {
    *err = kErrUnsolved;
    return kSolved;
  }
  const Slot& F = r->cst_data[f];
  const tag_t curve = slot_curve(r, F, err);
  if (*err != 0) return kSolved;
  if (F.frenet_parm_type == 0 && check_edge_alive(curve) != 0) {
    *err = kErrDeadGeometry;
    return kSolved;
  }
  const double t = position_parameter(*r, F, curve, err);
  if (*err != 0) return kSolved;
  double p[3] = {0, 0, 0}, n[3] = {0, 0, 0};
  MTX3_s m;
  std::memcpy(m.m, r->root_matrix, sizeof m.m);
  frenet_plane_at_parameter(r, t, 1 - f, F.cst_attribute, curve, p, n, &m, err);
  copy3(p, d3(origin));
  if (*err != 0) return kSolved;
  v_unit(n, 1e-6, n);
  if (r->flip) {
    for (double& c : n) c = -c;
    double x[3];
    v_scale(m.m, -1, x);
    double y[3];
    copy3(m.m + 3, y);
    init_x_y_z(x, y, n, &m);
  }
  *matrix = m;
  copy3(n, d3(normal));
  return kSolved;
}

int solver_axis_frenet(Record* r, P3* start, P3* end, int* err) {
  *err = 0;
  const int f = r->cst_data[0].cst_type == kFrenet ? 0 : (r->cst_data[1].cst_type == kFrenet ? 1 : -1);
  if (f < 0) {
    *err = kErrNotAxial;
    return kSolved;
  }
  const Slot& F = r->cst_data[f];
  const tag_t curve = slot_curve(r, F, err);
  if (*err != 0) return kSolved;
  const double t = position_parameter(*r, F, curve, err);
  if (*err != 0) return kSolved;
  const int type = F.cst_attribute;
  double p[3] = {0, 0, 0}, d[3] = {0, 0, 0}, T[3], Nn[3], B[3], frame[9];
  if (type != 7) DATUM_ask_frenet_of_curve(curve, t, true, p, T, Nn, B, frame, err);
  switch (type) {
    case 1:
      copy3(T, d);
      break;
    case 2:
      copy3(Nn, d);
      break;
    case 3:
      copy3(B, d);
      break;
    case 4:
      v_scale(T, -1, d);
      break;
    case 5:
      v_scale(Nn, -1, d);
      break;
    case 6:
      v_scale(B, -1, d);
      break;
    case 7:
      if (r->wb_version < 4096) {
        curve_point(curve, t, p);
        ask_direction_to_object(*r, p, d);
      } else {
        DATUM_ask_frenet_of_curve(curve, t, true, p, T, Nn, B, frame, err);
        const Slot& o = r->cst_data[1 - f];
        if (*err == 0 && o.geom_tag != NULL_TAG) {
          double s[3], l[3], e[3];
          int kind = 0;
          bool planar_face = false;
          if (o.geom_type == kLinear || o.geom_type == kAxis) {
            ask_geometry_data(o.geom_tag, r->within_modeling, s, e, l, &kind, err);
          } else {
            int fk = 0;
            FaceData fd;
            ask_face_data(o.geom_tag, &fk, &fd, err);
            planar_face = fk == kSurfPlane;
            copy3(fd.point, s), copy3(fd.direction, l);
          }
          if (*err == 0) {
            if (o.cst_type == kParallel) {
              if (planar_face) {
                *err = kErrUndefinable;
                return kSolved;
              }
              copy3(l, d);
            } else if (o.cst_type == kPerpendicular) {
              if (planar_face) {
                copy3(l, d);
              } else {
                double w[3];
                sub(p, s, w);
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
  if (v_len2(d) > 1e-20) {
    copy3(p, d3(start));
    v_add(p, d, d3(end));
  } else {
    *err = kErrDeadGeometry;
    copy3(p, d3(start));
    return kSolved;
  }
  if (*err == 0 && r->flip)
    for (int i = 0; i < 3; ++i) d3(end)[i] = 2 * p[i] - d3(end)[i];
  return kSolved;
}

}  // namespace constr_solver

extern "C" int CONSTR_MNGMT_solver_plane_frenet(CONSTR_MNGMT_data_t* data, Vorn::Math::Point3* origin,
                                                Vorn::Math::Vector3* normal, MTX3_s* matrix, int* err) {
  return constr_solver::CONSTR_MNGMT_solver_plane_frenet_impl(data, origin, normal, matrix, err);
}

void CONSTR_MNGMT__ask_curve_parameter(tag_t curve, double point[3], double total, double* length, double* ratio) {
  *length = 0;
  *ratio = 0;
  if (curve == NULL_TAG) return;
  OZ_CURVE_struct_s* record = EVC_initialize(curve);
  double limits[2] = {0, 0}, t = 0, closest[3] = {0, 0, 0};
  if (record == nullptr || evcrvp(record, limits) != 0 || EVC_ask_closest_point(record, point, 0, &t, closest) != 0) {
    EVC_free(record);
    return;
  }
  datum_vec3::copy3(closest, point);
  if (total <= 1e-10) ev_crv_length(record, limits, &total);
  const double range[2] = {limits[0], t};
  ev_crv_length(record, range, length);
  EVC_free(record);
  // A curve without length has ratio 0.
  *ratio = total > 1e-10 ? *length / total : 0.0;
}

void CONSTR_MNGMT__ask_curve_parameter(tag_t curve, double point[3], double* length, double* ratio) {
  CONSTR_MNGMT__ask_curve_parameter(curve, point, -1.0, length, ratio);
}
