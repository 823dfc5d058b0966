#pragma once
// For the other substitutes that work with the geometry library: B-curve and
// B-surface data and its splines, both ways.

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>

#include "reckon/bcurve.h"
#include "reckon/surface.h"

// New data (ev0952) of the spline, its knots and weighted poles as they
// are; null when the pool refuses.
BCURVE_DATA* RECKON_data_of_spline(const Handle(Geom_BSplineCurve) & spline);

// The data as a spline over its own knots; null for knots that do not
// increase.
Handle(Geom_BSplineCurve) RECKON_spline_of_data(const BCURVE_DATA& data);

// The B-surface data as a spline surface.
Handle(Geom_BSplineSurface) RECKON_spline_of_bsurface(const BSURF_DATA& data);
// New B-surface data (ev4350) of the spline surface; null when the pool
// refuses.
BSURF_DATA* RECKON_data_of_bsurface(const Handle(Geom_BSplineSurface) & surface);
