// Ruled B-surfaces of two compatible sections (made so by the geometry
// library on copies) and transformed copies of surfaces and B-curve data.

#include "reckon/ruled_surface.h"

#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundry/memory.h"
#include "geom_bspline.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"

namespace {

// Gives each curve the knots of the other (at least their multiplicities).
void share_knots(const Handle(Geom_BSplineCurve)& to, const Handle(Geom_BSplineCurve)& from) {
  // The false argument raises a knot to the given multiplicity instead of adding to it: a knot of
  // multiplicity 1 meeting a 2 becomes 2, and one that already has 3 keeps it.
  for (int i = 1; i <= from->NbKnots(); ++i) to->InsertKnot(from->Knot(i), from->Multiplicity(i), 1e-12, false);
}

// Joins equal-numbered poles of the two curves by straight lines. Only the knots of a are read, so
// the caller must already have given b the same knots; the test here covers just pole count and
// degree.
BSURF_DATA* ruled_of(const Handle(Geom_BSplineCurve)& a, const Handle(Geom_BSplineCurve)& b) {
  const int n = a->NbPoles(), order = a->Degree() + 1;
  if (b->NbPoles() != n || b->Degree() != a->Degree()) return nullptr;
  const TColStd_Array1OfReal& seq = a->KnotSequence();
  // The copy below reads exactly n + order knots, so a sequence of another length is refused.
  if (seq.Length() != n + order) return nullptr;
  auto* ku = static_cast<double*>(SM_alloc(size_t(n + order) * sizeof(double)));
  auto* kv = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(size_t(8 * n) * sizeof(double)));
  BSURF_DATA* made = nullptr;
  if (ku && kv && poles) {
    for (int i = 0; i < n + order; ++i) ku[i] = seq.Value(seq.Lower() + i);
    kv[0] = kv[1] = 0.0;
    kv[2] = kv[3] = 1.0;
    for (int i = 0; i < n; ++i) {
      const Handle(Geom_BSplineCurve)* rows[2] = {&a, &b};
      for (int j = 0; j < 2; ++j) {
        const gp_Pnt p = (*rows[j])->Pole(i + 1);
        const double w = (*rows[j])->Weight(i + 1);
        // The index across the ruling runs fastest: pole 1 of b goes to slot 3, which starts at
        // double 12.
        double* h = poles + 4 * (2 * i + j);
        h[0] = p.X() * w;
        h[1] = p.Y() * w;
        h[2] = p.Z() * w;
        h[3] = w;
      }
    }
    made = BSEV_from_nurb(order, 2, n, 2, ku, kv, poles);
  }
  // Covers a failed allocation as well as a refused surface. Once a surface is made, the arrays
  // stay with it.
  if (!made) {
    SM_free(ku);
    SM_free(kv);
    SM_free(poles);
  }
  return made;
}

// Row vector p times M plus t.
void row_times(const Vorn::Math::Orientation& m, const double p[3], const double t[3], double out[3]) {
  double q[3];
  m.apply_transpose(p, q);
  Vorn::Math::sum(q, t, out);
}

}  // namespace

extern "C" {

// When both second and point are given, second is used and point is ignored.
BSURF_DATA* BSRF_ruled_surface(const BCURVE_DATA* first, const BCURVE_DATA* second, const double point[3]) {
  if (!first || (!second && !point)) return nullptr;
  try {
    Handle(Geom_BSplineCurve) a = reckon_detail::spline_of_data(*first, true);
    if (a.IsNull()) return nullptr;
    Handle(Geom_BSplineCurve) b;
    if (second) {
      b = reckon_detail::spline_of_data(*second, true);
      if (b.IsNull()) return nullptr;
      const int degree = std::max(a->Degree(), b->Degree());
      // Degrees are raised before knots are shared, because raising a degree also raises the knot
      // multiplicities.
      a->IncreaseDegree(degree);
      b->IncreaseDegree(degree);
      // After the first call a holds the knots of both; the second call then brings b up to the
      // same set.
      share_knots(a, b);
      share_knots(b, a);
    } else {
      // Copying a gives b the same degree, knots and pole count, so no matching is needed. With
      // all poles at the point the curve collapses to it, whatever the weights; keeping a's
      // weights makes them constant along each ruling.
      b = Handle(Geom_BSplineCurve)::DownCast(a->Copy());
      for (int i = 1; i <= b->NbPoles(); ++i) b->SetPole(i, gp_Pnt(point[0], point[1], point[2]), a->Weight(i));
    }
    return ruled_of(a, b);
  } catch (const Standard_Failure&) {  // the geometry library refused a curve or a knot: no surface, as documented
    return nullptr;
  }
}

// Returns a new surface and leaves the source unchanged. Points are row vectors, multiplied by the
// matrix and then moved by the translation, which may be null for none.
SURF* evsrfx(const SURF* surf, const double matrix[9], const double translation[3]) {
  if (!surf || !matrix || !surf->data) return nullptr;
  const Vorn::Math::Orientation m = Vorn::Math::Orientation::of(matrix);
  const double zero[3] = {0.0, 0.0, 0.0};
  const double* t = translation ? translation : zero;
  SURF* made = nullptr;
  if (surf->kind == SURF_BSURF) {
    BSURF_DATA* copy = em4341(surf, nullptr);
    if (!copy) return nullptr;
    for (int i = 0; i < copy->num_poles_u * copy->num_poles_v; ++i) {
      double* h = copy->poles + 4 * i;
      double p[3], q[3], wt[3];
      m.apply_transpose(h, p);
      // Poles are stored multiplied by their weight, so the translation must be too. With weight
      // 2, the point (1, 0, 0) is stored as (2, 0, 0); moving it by (5, 0, 0) adds 10, and 12 / 2
      // gives 6.
      Vorn::Math::scale(t, h[3], wt);
      Vorn::Math::sum(p, wt, q);
      Vorn::Math::copy(q, h);
    }
    made = SURF_create_bsurf(copy);
    if (!made) {
      BSEV_free(copy);
      return nullptr;
    }
  } else {
    // The sizes of an analytic surface are passed on unscaled, so only a rigid motion is accepted
    // here; the B-surface branch takes any matrix.
    if (!m.is_orthonormal(1e-9)) return nullptr;
    double zx[3];
    Vorn::Math::cross(m.x(), m.y(), zx);
    // The triple product is negative for a mirror, for example -1 for the diagonal 1, 1, -1, and
    // mirrors are refused.
    if (Vorn::Math::dot(zx, m.z()) <= 0.0) return nullptr;
    const auto& a = *static_cast<const SURF_analytic_s*>(surf->data);
    double origin[3], x[3], z[3];
    row_times(m, a.origin, t, origin);
    // Axes are directions, so they turn with the matrix but take no translation.
    m.apply_transpose(a.x_axis, x);
    m.apply_transpose(a.z_axis, z);
    made = SURF_create_analytic(surf->kind, origin, x, z, a.size1, a.size2);
    if (!made) return nullptr;
  }
  // The new surface takes its ranges, scale and periodic flags from the source, replacing what its
  // creation set.
  std::memcpy(made->u_range, surf->u_range, sizeof surf->u_range);
  std::memcpy(made->v_range, surf->v_range, sizeof surf->v_range);
  std::memcpy(made->scale, surf->scale, sizeof surf->scale);
  std::memcpy(made->periodic, surf->periodic, sizeof surf->periodic);
  return made;
}

// Changes the poles in place. Direction 0 goes into the frame and 1 comes out of it. All arguments
// are tested before the first write, so a return of 1 leaves the curve untouched.
int ev0940_x(BCURVE_DATA* bc, int direction, const double frame[9], const double origin[3], double factor,
             int scale_mode) {
  if (!bc || !frame || !origin || (direction != 0 && direction != 1)) return 1;
  if (scale_mode != 0 && scale_mode != 1 && scale_mode != -1) return 1;
  // The factor matters only with a nonzero mode; modes 1 and -1 both multiply by it as given.
  if (scale_mode != 0 && !(std::isfinite(factor) && factor > 0.0)) return 1;
  const double f = scale_mode == 0 ? 1.0 : factor;
  const Vorn::Math::Orientation axes = Vorn::Math::Orientation::of(frame);
  for (int i = 0; i < bc->num_poles; ++i) {
    double* h = bc->poles + 4 * i;
    const double w = h[3];
    // Moving the origin acts on true coordinates, so the weight is divided out first and
    // multiplied back at the end. Weights must be nonzero.
    double p[3] = {h[0] / w, h[1] / w, h[2] / w}, q[3];
    if (direction == 0) {
      double d[3];
      Vorn::Math::difference(p, origin, d);
      axes.apply(d, q);
      Vorn::Math::scale(q, f, q);
    } else {
      double r[3], g[3];
      // Undoing direction 0 takes the reciprocal factor, not the same one. With origin (1, 0, 0),
      // an identity frame and factor 2, x = 3 becomes 4; coming back with 0.5 gives 2 + 1 = 3.
      Vorn::Math::scale(p, f, g);
      axes.apply_transpose(g, r);
      Vorn::Math::sum(r, origin, q);
    }
    Vorn::Math::scale(q, w, h);
  }
  return 0;
}

}  // extern "C"
