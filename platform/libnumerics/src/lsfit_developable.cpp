// Simple developable records, local frames, line distances and facet helpers.

#include "numerics/lsfit_developable.h"

#include <cmath>

#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "numerics/mtx4.h"

using namespace Vorn::Math;

namespace {

// Radius given to a freshly initialised record in place of zero.
constexpr double kNoRadius = 1e19;

// The stored directions are used as they are: the frame is orthonormal only if axis and
// ref_direction are perpendicular unit vectors.
void frame(const LSFIT_simple_developable_geom_s& g, double x[3], double y[3], double z[3]) {
  copy(g.ref_direction, x);
  copy(g.axis, z);
  cross(z, x, y);
}

}  // namespace

extern "C" {

void LSFIT_init_simple_developable_geom(LSFIT_simple_developable_geom_s* geom) {
  if (!geom) return;
  *geom = LSFIT_simple_developable_geom_s{};
  geom->radius = kNoRadius;
}

void LSFIT_copy_simple_developable_geom(const LSFIT_simple_developable_geom_s* source,
                                        LSFIT_simple_developable_geom_s* destination) {
  if (source && destination && source != destination) *destination = *source;
}

// Type 2 is a plane with u and v as lengths, 3 a cylinder and 4 a cone, both with u as an angle in
// radians and v as height along the axis. Each output may be null, and none is written when the
// type is refused.
int LSFIT_evaluate_simple_developable(const LSFIT_simple_developable_geom_s* geom, double u, double v,
                                      double point[3], double du[3], double dv[3], double normal[3]) {
  if (!geom || geom->type < 2 || geom->type > 4) return 1;
  double x[3], y[3], z[3], p[3], a[3], b[3], n[3];
  frame(*geom, x, y, z);
  if (geom->type == 2) {
    for (int i = 0; i < 3; ++i) {
      p[i] = geom->location[i] + u * x[i] + v * y[i];
      a[i] = x[i];
      b[i] = y[i];
      n[i] = z[i];
    }
  } else {
    const double c = std::cos(u), s = std::sin(u);
    // With slope 0 the cone formulas reduce to the cylinder, so types 3 and 4 share the code
    // below.
    const double slope = geom->type == 4 ? std::tan(geom->semi_angle) : 0.0;
    const double rho = geom->radius + v * slope;
    double radial[3], around[3];
    for (int i = 0; i < 3; ++i) {
      radial[i] = c * x[i] + s * y[i];
      around[i] = -s * x[i] + c * y[i];
      p[i] = geom->location[i] + rho * radial[i] + v * z[i];
      // At the apex of a cone rho is 0 and du vanishes; the normal is therefore built from radial
      // and z, not from du cross dv.
      a[i] = rho * around[i];
      b[i] = slope * radial[i] + z[i];
    }
    // around x b = radial - slope z: outward, tilted against the axis by the slope.
    const double sense = rho < 0.0 ? -1.0 : 1.0;
    const double norm = std::sqrt(1.0 + slope * slope);
    for (int i = 0; i < 3; ++i) n[i] = sense * (radial[i] - slope * z[i]) / norm;
  }
  if (point) copy(p, point);
  if (du) copy(a, du);
  if (dv) copy(b, dv);
  if (normal) copy(n, normal);
  return 0;
}

// z_vector fixes z exactly, while second_axis only guides y. With z = (0,0,1) and second_axis =
// (0,1,1), y becomes (0,1,0) and x (1,0,0). A zero z_vector returns 1.
int LSFIT_cre_local_csys(const double origin[3], const double second_axis[3], const double z_vector[3],
                         double local_to_world[16], double world_to_local[16]) {
  double x[3], y[3], z[3];
  if (!unit(z_vector, 0.0, z)) {
    MTX4_init(local_to_world);
    MTX4_init(world_to_local);
    return 1;
  }
  double hint[3];
  // Removes the part of second_axis along z, so that y is perpendicular to z.
  add_scaled(second_axis, -dot(second_axis, z), z, hint);
  if (unit(hint, 1e-10, y)) {
    cross(y, z, x);
  } else {
    // second_axis is parallel to z or zero: choose any perpendicular x. This still returns 0.
    VEC3_ask_perpendicular(z, x);
    cross(z, x, y);
  }
  // Row-vector layout, with the origin in entries 12 to 14 as in RowMotion.
  double m[16] = {x[0], x[1], x[2], 0, y[0], y[1], y[2], 0, z[0], z[1], z[2], 0, origin[0], origin[1], origin[2], 1};
  // The inverse of a rigid row-vector motion: the transposed rotation and
  // the origin taken back through it.
  double inv[16] = {x[0], y[0], z[0], 0, x[1], y[1], z[1], 0, x[2], y[2], z[2], 0,
                    -dot(origin, x), -dot(origin, y), -dot(origin, z), 1};
  for (int i = 0; i < 16; ++i) {
    local_to_world[i] = m[i];
    world_to_local[i] = inv[i];
  }
  return 0;
}

// The line is infinite and t counts multiples of direction: for direction (2,0,0) and offset
// (4,3,0), t = 2 and the distance is 3.
double LSFIT_ask_dist_pt_to_line_3d(const double point[3], const double line_point[3], const double direction[3],
                                    double foot[3], double* parameter) {
  const double dd = dot(direction, direction);
  double w[3];
  difference(point, line_point, w);
  // A zero direction leaves t at 0, so the result is the distance to line_point.
  const double t = dd > 0.0 ? dot(w, direction) / dd : 0.0;
  double f[3];
  add_scaled(line_point, t, direction, f);
  const double d = distance(point, f);
  if (foot) copy(f, foot);
  if (parameter) *parameter = t;
  return d;
}

double FACET_ask_triangle_area(const double a[3], const double b[3], const double c[3]) {
  double ab[3], ac[3], n[3];
  difference(b, a, ab);
  difference(c, a, ac);
  cross(ab, ac, n);
  // Half the parallelogram spanned by two edges; collinear corners give 0.
  return 0.5 * length(n);
}

// Inverse-distance weights, normalised by their sum. Distances 1 and 2 with tolerance 0 and power
// 2 give 1 and 0.25, hence weights 0.8 and 0.2.
int FACET_shepards_weights(int n, const double* distances, double tolerance, double power, double* weights) {
  if (n < 1 || !distances || !weights || !(power > 0.0)) return 1;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double d = distances[i] + tolerance;
    sum += std::pow(d > 1e-300 ? d : 1e-300, -power);
  }
  // Large distances can underflow every term to zero; the floor keeps the division below defined.
  if (!(sum > 1e-300)) sum = 1e-300;
  for (int i = 0; i < n; ++i) {
    // Must apply the same tolerance and floor as the summing loop, or the weights would not add up
    // to 1.
    const double d = distances[i] + tolerance;
    weights[i] = std::pow(d > 1e-300 ? d : 1e-300, -power) / sum;
  }
  return 0;
}

}  // extern "C"
