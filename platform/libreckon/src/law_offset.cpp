// Offset of a planar curve by a law, through the host's law services.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "fit_function.h"
#include "numerics/vec3.h"
#include "reckon/law_fit.h"

namespace reckon_detail {
const EVC_law_services_s& law_services();
}

using namespace reckon_detail;

namespace {

// Interior parameters where a B-curve record's tangent turns: knots of
// multiplicity order - 1 or more whose one-sided tangents are not parallel.
std::vector<double> law_offset_corners(const OZ_CURVE_struct_s* curve, const double lim[2]) {
  std::vector<double> out;
  if (curve->type != OZ_CURVE_BCURVE || !curve->data) return out;
  const BcWork w = BcWork::of(*static_cast<const BCURVE_DATA*>(curve->data));
  const double eps = 1e-9 * (lim[1] - lim[0]);
  for (int i = w.order; i < w.count(); ++i) {
    const double t = w.knots[i];
    if (t <= lim[0] + eps || t >= lim[1] - eps || (!out.empty() && t - out.back() <= eps)) continue;
    if (w.multiplicity(t) < w.order - 1) continue;
    double a[6], b[6];
    if (evcrve(curve, 1, t - eps, a) != 0 || evcrve(curve, 1, t + eps, b) != 0) continue;
    const double c[3] = {a[4] * b[5] - a[5] * b[4], a[5] * b[3] - a[3] * b[5], a[3] * b[4] - a[4] * b[3]};
    const double la = std::sqrt(a[3] * a[3] + a[4] * a[4] + a[5] * a[5]);
    const double lb = std::sqrt(b[3] * b[3] + b[4] * b[4] + b[5] * b[5]);
    const double sine = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / (la * lb);
    const double cosine = (a[3] * b[3] + a[4] * b[4] + a[5] * b[5]) / (la * lb);
    if (la > 0.0 && lb > 0.0 && (sine > 1e-6 || cosine < 0.0)) out.push_back(t);
  }
  return out;
}

// Appends piece (its first pole on the last pole of all) to all, both cubic.
void law_offset_append(BcWork& all, BcWork piece) {
  if (all.poles.empty()) {
    all = std::move(piece);
    return;
  }
  const double h = all.hi();
  piece.remap(h, h + 1.0);
  all.knots.pop_back();
  all.knots.insert(all.knots.end(), piece.knots.begin() + piece.order, piece.knots.end());
  all.poles.insert(all.poles.end(), piece.poles.begin() + 4, piece.poles.end());
}

}  // namespace

extern "C" {

BCURVE_DATA* BC_by_law_offset(const OZ_CURVE_struct_s* curve, void* law, const double direction[3],
                              const double* tolerances, const int options[3], int* error) {
  (void)options;
  int dummy = 0;
  if (!error) error = &dummy;
  *error = 670938;
  const EVC_law_services_s& g_law = law_services();
  double lim[2];
  if (!curve || !law || !direction || evcrvp(curve, lim) != 0 || !g_law.register_law || !g_law.law_value ||
      !g_law.free_law)
    return nullptr;
  const int id = g_law.register_law(law);

  if (id == 0) return nullptr;
  // C(t) + d(s) unit(C'(t) x n), s the parameter normalised to [0, 1]; the
  // tangent is taken inside [t0, t1] so that a piece ends on its own side.
  const double span = lim[1] - lim[0], eps = 1e-9 * span;
  auto side = [&](double t, double t0, double t1, double* p, double* n, double* d) {
    double e[6], q[6];
    if (evcrve(curve, 0, t, e) != 0 || evcrve(curve, 1, std::clamp(t, t0 + eps, t1 - eps), q) != 0 ||
        g_law.law_value(id, (t - lim[0]) / span, d) != 0)
      return false;
    const double c[3] = {q[4] * direction[2] - q[5] * direction[1], q[5] * direction[0] - q[3] * direction[2],
                         q[3] * direction[1] - q[4] * direction[0]};
    const double l = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    if (!(l > 1e-300)) return false;
    for (int i = 0; i < 3; ++i) p[i] = e[i], n[i] = c[i] / l;
    return true;
  };
  std::vector<double> breaks = law_offset_corners(curve, lim);
  breaks.insert(breaks.begin(), lim[0]);
  breaks.push_back(lim[1]);
  const double tol = tolerances && tolerances[0] > 0.0 ? tolerances[0] : 1e-6;
  BcWork w;
  bool fitted = true;
  for (size_t k = 0; fitted && k + 1 < breaks.size(); ++k) {
    const double t0 = breaks[k], t1 = breaks[k + 1];
    if (k > 0) {
      // Round the corner: the offset turns about the corner point from the
      // normal of the piece before to the normal of the piece after. On the
      // inner side a straight bridge joins the pieces instead (no cusp), and
      // the loop it closes is left to the caller's loop removal.
      double p[3], n0[3], n1[3], d = 0.0, d1 = 0.0;
      fitted = side(t0, breaks[k - 1], t0, p, n0, &d) && side(t0, t0, t1, p, n1, &d1);
      const double dl = Vorn::Math::length(direction);
      if (!fitted || !(dl > 0.0)) break;
      const double u[3] = {direction[0] / dl, direction[1] / dl, direction[2] / dl};
      double m[3];
      Vorn::Math::cross(u, n0, m);
      const double phi = std::atan2(Vorn::Math::dot(m, n1), Vorn::Math::dot(n0, n1));
      // m is along the tangent before the corner: turning against it is inside.
      const bool inner = d * phi < 0.0;
      BcWork turn;
      fitted = fit_function(
          [&](double s, double* out) {
            const double c = std::cos(phi * s), sn = std::sin(phi * s);
            for (int i = 0; i < 3; ++i)
              out[i] = p[i] + (inner ? (1.0 - s) * d * n0[i] + s * d1 * n1[i] : d * (c * n0[i] + sn * m[i]));
            return true;
          },
          0.0, 1.0, tol, &turn);
      if (fitted) law_offset_append(w, std::move(turn));
    }
    BcWork piece;
    fitted = fitted && fit_function(
                           [&](double t, double* out) {
                             double p[3], n[3], d = 0.0;
                             if (!side(t, t0, t1, p, n, &d)) return false;
                             for (int i = 0; i < 3; ++i) out[i] = p[i] + d * n[i];
                             return true;
                           },
                           t0, t1, tol, &piece);
    if (fitted) law_offset_append(w, std::move(piece));
  }
  if (fitted) w.remap(0.0, 1.0);
  g_law.free_law(id);
  BCURVE_DATA* data = fitted ? w.make() : nullptr;
  if (data) *error = 0;
  return data;
}

}  // extern "C"
