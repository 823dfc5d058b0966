// Tangent continuity of a curve record at its inner joints.

#include <cmath>

#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"

namespace {

void Point(const BCURVE_DATA* c, int i, double p[3]) {
  const double* h = c->poles + 4 * i;
  for (int k = 0; k < 3; ++k) p[k] = h[k] / h[3];
}

}  // namespace

extern "C" int ev_crv_is_g1_continous(const OZ_CURVE_struct_s* curve, double angle_tolerance) {
  if (!curve || curve->type != OZ_CURVE_BCURVE || !curve->data) return 1;
  const auto* c = static_cast<const BCURVE_DATA*>(curve->data);
  const double limit = std::cos(angle_tolerance * 3.14159265358979323846 / 180.0);
  // A joint is an inner knot of multiplicity order - 1 or more; the pole
  // there is shared, and the legs on both sides carry the two tangents.
  for (int i = c->order; i < c->num_poles;) {
    int m = 1;
    while (i + m < c->num_poles && c->knots[i + m] == c->knots[i]) ++m;
    if (m >= c->order - 1) {
      const int joint = i - 1;
      double a[3], b[3], d[3], before[3], after[3];
      Point(c, joint - 1 >= 0 ? joint - 1 : 0, a);
      Point(c, joint, b);
      Point(c, joint + 1 < c->num_poles ? joint + 1 : joint, d);
      Vorn::Math::difference(b, a, before);
      Vorn::Math::difference(d, b, after);
      double u[3], v[3];
      if (Vorn::Math::unit(before, 1e-12, u) && Vorn::Math::unit(after, 1e-12, v) && Vorn::Math::dot(u, v) < limit)
        return 0;
    }
    i += m;
  }
  return 1;
}
