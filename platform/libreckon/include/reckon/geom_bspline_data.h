#pragma once
// For the other substitutes that work with the geometry library: the B-curve
// data of one of its splines.

#include <Geom_BSplineCurve.hxx>

#include "reckon/bcurve.h"

// New data (ev0952) of the spline, its knots and weighted poles as they
// are; null when the pool refuses.
BCURVE_DATA* RECKON_data_of_spline(const Handle(Geom_BSplineCurve) & spline);
