// The plane of an arc through three points.

#include "docutil/arc_plane.h"

#include <cmath>

#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"

extern "C" {

void k0541(const double p1[3], const double p2[3], const double p3[3], double matrix[9], tag_t* matrix_tag,
           int* status) {
  for (int i = 0; i < 9; ++i) matrix[i] = 0.0;
  *matrix_tag = 0;
  *status = 0;
  double x[3], b[3], z[3];
  for (int i = 0; i < 3; ++i) {
    x[i] = p2[i] - p1[i];
    b[i] = p3[i] - p1[i];
  }
  z[0] = x[1] * b[2] - x[2] * b[1];
  z[1] = x[2] * b[0] - x[0] * b[2];
  z[2] = x[0] * b[1] - x[1] * b[0];
  const double lx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  const double lz = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
  if (!(lx > 1e-12) || !(lz > 1e-12 * lx * lx)) return;
  double m[9];
  for (int i = 0; i < 3; ++i) {
    m[i] = x[i] / lx;
    m[6 + i] = z[i] / lz;
  }
  m[3] = m[7] * m[2] - m[8] * m[1];
  m[4] = m[8] * m[0] - m[6] * m[2];
  m[5] = m[6] * m[1] - m[7] * m[0];
  tag_t entity = 0;
  if (ES_create_matrix_in_part(CONTEXT_ask_work_part(), m, &entity) != 0 || !entity) return;
  RM_condemn_entity_quick(entity);
  for (int i = 0; i < 9; ++i) matrix[i] = m[i];
  *matrix_tag = entity;
  *status = 1;
}

}  // extern "C"
