// Two B-curves given one order and one knot vector over [0, 1], by the
// geometry library's degree raising and knot insertion on copies.

#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>

#include "geom_bspline.h"
#include "reckon/bcurve_compatible.h"

namespace {

constexpr double kBcurveCompatibleKnotTol = 1e-12;

// Inserts every knot of `from` into `into` up to its multiplicity there.
void BcurveCompatibleMerge(const Handle(Geom_BSplineCurve)& from, const Handle(Geom_BSplineCurve)& into) {
  for (int i = 1; i <= from->NbKnots(); ++i) into->InsertKnot(from->Knot(i), from->Multiplicity(i), kBcurveCompatibleKnotTol, false);
}

// Moves the record's arrays to the new data's and frees the rest.
void BcurveCompatibleTake(BCURVE_DATA* to, BCURVE_DATA* made) {
  std::swap(to->num_poles, made->num_poles);
  std::swap(to->order, made->order);
  std::swap(to->knots, made->knots);
  std::swap(to->poles, made->poles);
  to->polynomial = made->polynomial;
  ev0952(made);
}

}  // namespace

extern "C" {

int BCEV_make_2bcs_compatible(BCURVE_DATA* curve1, BCURVE_DATA* curve2) {
  if (!curve1 || !curve2) return 1;
  try {
    Handle(Geom_BSplineCurve) a = reckon_detail::spline_of_data(*curve1, true);
    Handle(Geom_BSplineCurve) b = reckon_detail::spline_of_data(*curve2, true);
    if (a.IsNull() || b.IsNull()) return 1;
    const int degree = std::max(a->Degree(), b->Degree());
    a->IncreaseDegree(degree);
    b->IncreaseDegree(degree);
    BcurveCompatibleMerge(a, b);
    BcurveCompatibleMerge(b, a);
    if (a->NbPoles() != b->NbPoles()) return 1;
    BCURVE_DATA* madeA = reckon_detail::data_of_spline(a);
    BCURVE_DATA* madeB = reckon_detail::data_of_spline(b);
    if (!madeA || !madeB) {
      ev0952(madeA);
      ev0952(madeB);
      return 1;
    }
    BcurveCompatibleTake(curve1, madeA);
    BcurveCompatibleTake(curve2, madeB);
    return 0;
  } catch (const Standard_Failure&) {  // Open CASCADE refused a degree or knot change: both curves as they were
    return 1;
  }
}

}  // extern "C"
