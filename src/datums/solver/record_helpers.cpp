// Small helpers of the solver: slot lookup, alternates, flips, frames, vector
// tests, and the debug listing of a constraint record.

#include <cmath>
#include <cstring>

#include "datums/datum_constr.h"
#include "datums/datum_vectors.h"
#include "foundry/errors.h"
#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "numerics/vec3.h"
#include "datums/solver/solver_internal.h"

namespace constr_solver {

int slot_of_class(const Record& r, int cls, int n) {
  for (int i = 0; i < n && i < kSlots; ++i)
    if (r.cst_data[i].geom_type == cls) return i;
  return -1;
}

int pick_slot(const Record& r, int cls, int* other) {
  int index = -1;
  if (r.cst_data[0].geom_type == cls)
    index = 0;
  else if (r.cst_data[1].geom_type == cls)
    index = 1;
  if (other != nullptr) *other = index < 0 ? -1 : 1 - index;
  return index;
}

bool kinds_valid(const Record& r) {
  if (r.num_csts < 0 || r.num_csts > kSlots || r.num_geom < 0 || r.num_geom > kSlots) return false;
  for (int i = 0; i < r.num_csts; ++i)
    if (r.cst_data[i].cst_type < 0 || r.cst_data[i].cst_type >= CONSTR_MNGMT_NUM_CONSTRAINTS) return false;
  return true;
}

Record alternate_of(const Record& r, int count) {
  Record a = r;
  a.num_geom = a.num_csts = count;
  return a;
}

void apply_flip(const Record& r, double normal[3]) {
  if (!r.flip) return;
  for (int i = 0; i < 3; ++i) normal[i] = -normal[i];
}

void sort3_desc(int v[3]) {
  auto swap_if = [&](int a, int b) {
    if (v[b] > v[a]) std::swap(v[a], v[b]);
  };
  swap_if(0, 1);
  swap_if(0, 2);
  swap_if(1, 2);
}

void init_z(const double z[3], MTX3_s* m) { MTX3_init_z(z, m->m); }
void init_y_z(const double y[3], const double z[3], MTX3_s* m) { MTX3_init_y_z(y, z, m->m); }
void init_x_y_z(const double x[3], const double y[3], const double z[3], MTX3_s* m) {
  MTX3_init_x_y_z(x, y, z, m->m);
}

void CONSTR_MNGMT__init_matrix_y_z(const double hint[3], const double z[3], MTX3_s* m) {
  double hz[3], y[3];
  Vorn::Math::cross(hint, z, hz);
  Vorn::Math::cross(z, hz, y);
  if (dot(y, y) > 1e-20)
    init_y_z(y, z, m);
  else
    init_z(z, m);
}

bool CONSTR_MNGMT__are_vectors_parallel(double tol, double u[3], double v[3]) {
  unit(u, 1e-10, u);
  unit(v, 1e-10, v);
  if (dot(u, u) == 0 || dot(v, v) == 0) return false;
  return std::fabs(std::fabs(Vorn::Math::dot(u, v)) - 1.0) <= tol;
}

bool CONSTR_MNGMT__are_four_points_coplanar(double tol, const double a[3], const double b[3], const double c[3],
                                            const double d[3], bool print, const char* name) {
  auto verdict = [&](bool coplanar) {
    if (print) ERROR_lprintf("%s = %s\n", name, coplanar ? "3POINTS_COPLANAR" : "3POINTS_NON_COPLANAR");
    return coplanar;
  };
  double ab[3], cd[3];
  Vorn::Math::difference(a, b, ab);
  Vorn::Math::difference(c, d, cd);
  if (dot(ab, ab) <= tol * tol || dot(cd, cd) <= tol * tol || CONSTR_MNGMT_points_collinear(tol, a, b, c, false, "") ||
      CONSTR_MNGMT_points_collinear(tol, a, b, d, false, ""))
    return verdict(true);
  if (CONSTR_MNGMT__are_vectors_parallel(tol, ab, cd)) return verdict(true);
  double g[3], va[3], vb[3], vc[3], vd[3];
  for (int i = 0; i < 3; ++i) g[i] = (a[i] + b[i] + c[i] + d[i]) / 4;
  Vorn::Math::difference(g, a, va);
  Vorn::Math::difference(g, b, vb);
  Vorn::Math::difference(g, c, vc);
  Vorn::Math::difference(g, d, vd);
  const double* pairs[3][4] = {{va, vb, vc, vd}, {va, vd, vb, vc}, {va, vc, vb, vd}};
  for (auto& p : pairs) {
    double n1[3], n2[3];
    Vorn::Math::cross(p[0], p[1], n1);
    Vorn::Math::cross(p[2], p[3], n2);
    if (CONSTR_MNGMT__are_vectors_parallel(tol, n1, n2)) return verdict(true);
  }
  return verdict(false);
}

bool CONSTR_MNGMT__axis_plane_direction(const double base[3], double a[3], double b[3], bool parallel, double p[3],
                                        double d[3], int* err) {
  if (parallel) {
    if (are_parallel_normals(a, b)) {
      *err = kErrUnsolved;
      return false;
    }
    Vorn::Math::cross(b, a, d);
  } else {
    if (!are_perpendicular_normals(a, b)) {
      *err = kErrUnsolved;
      return false;
    }
    std::memcpy(d, b, 3 * sizeof(double));
  }
  unit(d, 1e-10, d);
  std::memcpy(p, base, 3 * sizeof(double));
  return true;
}

void CONSTR_MNGMT__ask_point_and_axis(const FaceData& data, double p[3], double d[3]) {
  Vorn::Math::copy(data.point, p);
  Vorn::Math::copy(data.direction, d);
}

void write_plane(const double o[3], const double n[3], P3* origin, V3* normal) {
  Vorn::Math::copy(o, d3(origin));
  Vorn::Math::copy(n, d3(normal));
}

bool closest_curve_parameter(tag_t curve, const double p[3], double* t) {
  const Vorn::CurveRecord record(EVC_initialize(curve));
  double foot[3];
  const bool found = record && EVC_ask_closest_point(record.get(), p, 0, t, foot) == 0;
  return found;
}

}  // namespace constr_solver

using namespace constr_solver;

void CONSTR_MNGMT_dump_point_vector(bool is_point, const char* name, const double v[3]) {
  ERROR_lprintf(is_point ? "%s: {%f, %f, %f)\n" : "%s: [%f, %f, %f]\n", name, v[0], v[1], v[2]);
}

void CONSTR_MNGMT_dump_point_vector(const char* name, double tol, const double p[3], const double q[3]) {
  double d[3];
  Vorn::Math::difference(p, q, d);
  ERROR_lprintf(dot(d, d) > tol * tol ? "%s = NOT_SAME\n" : "%s = SAME\n", name);
}

extern "C" {

const char* CONSTR_MNGMT__ask_cst_type_str(int type) {
  static const char* const kNames[] = {"COINCIDENT", "PARALLEL", "PERPENDICULAR", "CENTER",
                                       "TANGENT",    "DISTANCE", "ANGLE",         "FRENET"};
  return type >= 0 && type < CONSTR_MNGMT_NUM_CONSTRAINTS ? kNames[type] : "UNDEFINED";
}

const char* CONSTR_MNGMT__ask_geom_type_str(int type) {
  switch (type) {
    case kPoint:
      return "Point (point like geometries)";
    case kLinear:
      return "Linear (linear edges, straight lines and datum axes)";
    case kAxis:
      return "Axis (datum axes)";
    case kFace:
      return "Face (planar or revolved geometries)";
    case kDirection:
      return "Direction";
    case kCurve:
      return "Curve (edges and curves)";
    case kPlanarCurve:
      return "Planar_Curve (plane of a curve)";
    case kPlane:
      return "Plane (plane object)";
    case kCsys:
      return "CSYS (plane of CSYS)";
    case kSection:
      return "SC_section";
    default:
      return "UNDEFINED";
  }
}

void CONSTR_MNGMT_dump_cst_data(const CONSTR_MNGMT_cst_data_t* slot) {
  ERROR_lprintf(
      "geometry_tag=%d; geometry_type=%s;\n    constr_type=%s; attr1=%d; attr2=%d; cst_value=%f; cst_str=%s; "
      "exp_tag=%d\n",
      static_cast<int>(slot->geom_tag), CONSTR_MNGMT__ask_geom_type_str(slot->geom_type),
      CONSTR_MNGMT__ask_cst_type_str(slot->cst_type), slot->cst_attribute, slot->attr2, slot->cst_value,
      slot->cst_str, static_cast<int>(slot->exp_tag));
}

void CONSTR_MNGMT_dump_data(const CONSTR_MNGMT_data_t* data, const char* name) {
  if (name != nullptr) ERROR_lprintf("%s:\n", name);
  ERROR_lprintf(
      "num_geom=%d; num_csts=%d; flip=%d; mode=%d; wb_version=%d; algo_version=%d;\n    method_type=%d; "
      "status=%d, within_modeling=%d\n",
      data->num_geom, data->num_csts, data->flip ? 1 : 0, data->mode, data->wb_version, data->algo_version,
      data->method_type, data->status, data->within_modeling ? 1 : 0);
  for (int i = 0; i < data->num_csts && i < kSlots; ++i) {
    ERROR_lprintf("cst#%d:\n", i);
    CONSTR_MNGMT_dump_cst_data(&data->cst_data[i]);
  }
  CONSTR_MNGMT_dump_point_vector(true, "root_point", data->root_point);
  CONSTR_MNGMT_dump_point_vector(false, " direction", data->direction);
}

void CONSTR_MNGMT_dump_plane_matrix(const char* name, const MTX3_s* matrix) {
  if (name != nullptr) ERROR_lprintf("%s = \n", name);
  const double* m = matrix->m;
  ERROR_lprintf("    [%f, %f, %f]\n    [%f, %f, %f]\n    [%f, %f, %f]\n", m[0], m[1], m[2], m[3], m[4], m[5], m[6],
                m[7], m[8]);
}

bool CONSTR_MNGMT_points_collinear(double tol, const double p0[3], const double p1[3], const double p2[3], bool print,
                                   const char* name) {
  bool collinear = false;
  double a[3], b[3];
  Vorn::Math::difference(p0, p2, a);
  Vorn::Math::difference(p1, p2, b);
  if (dot(a, a) <= tol * tol || dot(b, b) <= tol * tol) {
    collinear = true;
  } else {
    unit(a, 1e-10, a);
    unit(b, 1e-10, b);
    collinear = std::fabs(std::fabs(Vorn::Math::dot(a, b)) - 1.0) <= tol;
  }
  if (print) ERROR_lprintf("%s = %s\n", name, collinear ? "COLINEAR" : "NON_COLINEAR");
  return collinear;
}

bool CONSTR_MNGMT_point_on_plane(double tol, const double p[3], double normal[3], const double q[3], bool print,
                                 const char* name) {
  double d[3];
  Vorn::Math::difference(q, p, d);
  double dot = 0;
  bool on = Vorn::Math::dot(d, d) <= tol * tol;
  if (!on) {
    unit(d, 1e-10, d);
    unit(normal, 1e-10, normal);
    dot = Vorn::Math::dot(d, normal);
    on = std::fabs(dot) <= tol;
  }
  if (print)
    ERROR_lprintf("%s = %s [NOTE: dot_prod(%e) vs tolerance(%e)]\n", name, on ? "COPLANAR" : "NON_COPLANAR", dot,
                  tol);
  return on;
}

}  // extern "C"
