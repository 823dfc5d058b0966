// A curve projected onto a plane along a direction, pole by pole.

#include "docutil/plane_projection.h"

#include <cmath>

#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

extern "C" {

// Slides each pole of the curve's B-curve form along the direction into the plane and makes a new
// curve entity from the result. Weights stay as they are, which is enough because a parallel
// projection is affine.
int cp204(int mode, tag_t curve, const double direction[3], const double origin[3], const double normal[3],
          tag_t* projected) {
  (void)mode;
  *projected = 0;
  if (!direction || !origin || !normal) return 1;
  const double dn = direction[0] * normal[0] + direction[1] * normal[1] + direction[2] * normal[2];
  const double nn = normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2];
  const double dd = direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2];
  // The test is relative to both lengths, so neither vector needs to be unit; it refuses a
  // direction lying almost in the plane.
  if (!(nn > 0.0) || !(dd > 0.0) || std::fabs(dn) <= 1e-10 * std::sqrt(nn * dd)) return 1;
  const Vorn::CurveRecord record(evcrvu(curve));
  if (!record) return 1;
  int error = 0;
  const Vorn::BCurveData data(em0960(record.get(), 1, &error));
  if (!data) return 1;
  BCURVE_DATA* d = data.get();
  for (int i = 0; i < d->num_poles; ++i) {
    double* pole = d->poles + 4 * i;
    const double w = pole[3] != 0.0 ? pole[3] : 1.0;
    double p[3] = {pole[0] / w, pole[1] / w, pole[2] / w};
    // With the plane z=0, normal Z and direction (1,0,1), a pole at (0,0,2) has h=2 and lands on
    // (-2,0,0).
    const double h = ((p[0] - origin[0]) * normal[0] + (p[1] - origin[1]) * normal[1] +
                      (p[2] - origin[2]) * normal[2]) / dn;
    for (int k = 0; k < 3; ++k) pole[k] = (p[k] - h * direction[k]) * w;
  }
  *projected = BC_generate_eid(nullptr, d, 0);
  return *projected ? 0 : 1;
}

}  // extern "C"
