// Adaptive fit through callback points: interpolation at the curve
// parameters by the geometry library, checked at the points between.

#include "reckon/crvfit_points.h"

#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_HArray1OfBoolean.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfVec.hxx>
#include <TColgp_HArray1OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geom_bspline.h"


namespace {

// The fit of both fitters: interpolation of the callback's points (with its
// tangents everywhere when tangents is set), refined until the points
// between lie within tolerance.
BCURVE_DATA* fit(void* record, BSRF_point_callback_f callback, const double range[2], const double tolerances[2],
                 int max_points, bool tangents, int* status) {
  int ignored = 0;
  // The callback is handed this pointer too, so it has to point somewhere even when the caller
  // wants no status.
  int* s = status ? status : &ignored;
  *s = 1;
  if (!callback || !range || !(range[1] != range[0])) return nullptr;
  const double tolerance = tolerances && tolerances[0] > 0.0 ? tolerances[0] : 1e-6;
  const double span = range[1] - range[0];
  // Each round halves the intervals: 9, 17, 33, 65 points. Nine are tried even when max_points is
  // smaller.
  for (int n = 9; n <= std::max(max_points, 9); n = 2 * n - 1) {
    std::vector<double> pts(size_t(3 * n)), ders(size_t(3 * n));
    // A callback that fails ends the fit, and whatever status it wrote stays for the caller.
    if (callback(record, range, n, tangents ? 2 : 0, pts.data(), tangents ? ders.data() : nullptr, s) != 0)
      return nullptr;
    // Points between the fitted ones.
    const double half = 0.5 * span / (n - 1);
    // Shifting both ends inward by half a step puts n - 1 even points at the interval middles: for
    // range 0 to 8 and n = 9, half is 0.5 and the points run 0.5, 1.5, up to 7.5.
    const double inner[2] = {range[0] + half, range[1] - half};
    std::vector<double> mid(size_t(3 * (n - 1)));
    if (callback(record, inner, n - 1, 0, mid.data(), nullptr, s) != 0) return nullptr;
    *s = 1;
    try {
      Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, n);
      Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, n);
      for (int i = 0; i < n; ++i) {
        points->SetValue(i + 1, gp_Pnt(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]));
        // The last parameter is taken from range itself, so rounding cannot move the end of the
        // curve.
        params->SetValue(i + 1, i == n - 1 ? range[1] : range[0] + span * i / (n - 1));
      }
      GeomAPI_Interpolate interpolate(points, params, false, 1e-12);
      if (tangents) {
        TColgp_Array1OfVec vectors(1, n);
        Handle(TColStd_HArray1OfBoolean) flags = new TColStd_HArray1OfBoolean(1, n);
        for (int i = 0; i < n; ++i) {
          vectors.SetValue(i + 1, gp_Vec(ders[3 * i], ders[3 * i + 1], ders[3 * i + 2]));
          flags->SetValue(i + 1, Standard_True);
        }
        // The last argument turns off the library's rescaling, so the callback's derivatives are
        // used at their own length, which matches the given parameters.
        interpolate.Load(vectors, flags, Standard_False);
      }
      interpolate.Perform();
      if (!interpolate.IsDone()) return nullptr;
      const Handle(Geom_BSplineCurve) c = interpolate.Curve();
      double worst = 0.0;
      for (int i = 0; i + 1 < n; ++i) {
        // Compares at equal parameters, not at the closest point, so the fit must keep the
        // callback's parametrisation as well as its shape.
        const gp_Pnt q = c->Value(range[0] + span * (i + 0.5) / (n - 1));
        worst = std::fmax(worst, q.Distance(gp_Pnt(mid[3 * i], mid[3 * i + 1], mid[3 * i + 2])));
      }
      // Refines only if the next count is still allowed. With max_points 40, a miss at 33 points
      // gives up, since 65 would be next.
      if (worst > tolerance && 2 * n - 1 <= max_points) continue;
      if (worst > tolerance) return nullptr;
      BCURVE_DATA* made = reckon_detail::data_of_spline(c);
      if (made) *s = 0;
      return made;
    } catch (const Standard_Failure&) {  // the geometry library refused the points: no fit, status 1
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

extern "C" {

// Fits positions only; mode has no effect on the result.
BCURVE_DATA* BSRF_crvfit_p(void* record, BSRF_point_callback_f callback, const double range[2],
                           const double tolerances[2], int mode, int max_points, int* status) {
  (void)mode;
  return fit(record, callback, range, tolerances, max_points, false, status);
}

// Also asks the callback for derivatives and holds the curve to them at each fitted point, while
// the check between the points still compares positions alone.
BCURVE_DATA* BSRF_crvfit_t(void* record, BSRF_point_callback_f callback, const double range[2],
                           const double tolerances[2], int mode, int max_points, int* status) {
  (void)mode;
  return fit(record, callback, range, tolerances, max_points, true, status);
}

}  // extern "C"
