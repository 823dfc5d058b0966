#pragma once
// B-curve data and the geometry library's splines, both ways.

#include <Geom_BSplineCurve.hxx>

#include "reckon/bcurve.h"

// Internal to the library: calls reach them directly, not through the
// shared library's symbol table.
#pragma GCC visibility push(hidden)

namespace reckon_detail {

// The data as a spline, its knots mapped onto [0, 1] when unit_range is
// set; null for knots that do not increase.
Handle(Geom_BSplineCurve) spline_of_data(const BCURVE_DATA& data, bool unit_range);
// New data (ev0952) of the spline; null when the pool refuses.
BCURVE_DATA* data_of_spline(const Handle(Geom_BSplineCurve)& spline);

}  // namespace reckon_detail

#pragma GCC visibility pop
