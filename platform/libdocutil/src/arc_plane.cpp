// The plane of an arc through three points.

#include "docutil/arc_plane.h"

#include <cmath>

#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"

extern "C" {

void k0541(const double p1[3], const double p2[3], const double p3[3], double matrix[9], tag_t* matrix_tag,
           int* status) {
  for (int i = 0; i < 9; ++i) matrix[i] = 0.0;
  *matrix_tag = 0;
  *status = 0;
  double x[3], b[3], z[3];
  Vorn::Math::difference(p2, p1, x);
  Vorn::Math::difference(p3, p1, b);
  Vorn::Math::cross(x, b, z);
  const double lx = Vorn::Math::length(x);
  const double lz = Vorn::Math::length(z);
  if (!(lx > 1e-12) || !(lz > 1e-12 * lx * lx)) return;
  // Rows X (towards p2), Y = Z x X, Z (the plane's normal).
  Vorn::Math::Orientation o;
  for (int i = 0; i < 3; ++i) {
    o.x()[i] = x[i] / lx;
    o.z()[i] = z[i] / lz;
  }
  Vorn::Math::cross(o.z(), o.x(), o.y());
  const double* m = o.m;
  tag_t entity = 0;
  if (ES_create_matrix_in_part(CONTEXT_ask_work_part(), m, &entity) != 0 || !entity) return;
  RM_condemn_entity_quick(entity);
  for (int i = 0; i < 9; ++i) matrix[i] = m[i];
  *matrix_tag = entity;
  *status = 1;
}

}  // extern "C"
