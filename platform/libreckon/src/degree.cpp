// Order raising of B-curve data, done by the geometry library on a copy.

#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>

#include "geom_bspline.h"
#include "reckon/bcurve.h"

extern "C" {

int em0950(const BCURVE_DATA* data, int new_order, BCURVE_DATA** out) {
  *out = nullptr;
  if (!data || new_order < data->order) return 1;
  if (new_order == data->order) {
    *out = BCEV_copy(data);
    return *out ? 0 : 1;
  }
  try {
    Handle(Geom_BSplineCurve) c = reckon_detail::spline_of_data(*data, false);
    if (c.IsNull()) return 1;
    c->IncreaseDegree(new_order - 1);
    if (c->Degree() + 1 != new_order) return 1;
    *out = reckon_detail::data_of_spline(c);
    return *out ? 0 : 1;
  } catch (const Standard_Failure&) {  // Open CASCADE refused the degree change: no curve, as for any failure
    return 1;
  }
}

}  // extern "C"
