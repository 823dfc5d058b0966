#pragma once
// B-curve data and the geometry library's splines, both ways.

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include "reckon/bcurve.h"
#include "reckon/surface.h"

// Internal to the library: calls reach them directly, not through the
// shared library's symbol table.
#pragma GCC visibility push(hidden)

namespace reckon_detail {

// The data as a spline, its knots mapped onto [0, 1] when unit_range is
// set; null for knots that do not increase.
Handle(Geom_BSplineCurve) spline_of_data(const BCURVE_DATA& data, bool unit_range);
// New data (ev0952) of the spline; null when the pool refuses.
BCURVE_DATA* data_of_spline(const Handle(Geom_BSplineCurve)& spline);
// New data of the cubic Bezier over [0, 1] with the four poles q (weights
// 1); null when the pool refuses.
BCURVE_DATA* cubic_bezier_data(const double q[4][3]);

// A surface's knots and multiplicities in one direction.
struct KnotRow {
  const TColStd_Array1OfReal& knots;
  const TColStd_Array1OfInteger& mults;
  int order;
};
// New B-surface data (ev4350) of a grid of poles and weights; the grid's rows
// run along u, or along v when swapped. Null when the knots do not fit the
// grid or the pool refuses.
BSURF_DATA* data_of_pole_grid(const TColgp_Array2OfPnt& poles, const TColStd_Array2OfReal& weights, const KnotRow& u,
                              const KnotRow& v, bool swapped);

// The B-surface data as a spline surface, and back (new data, ev4350).
Handle(Geom_BSplineSurface) bsurface_spline_of(const BSURF_DATA& data);
BSURF_DATA* bsurface_data_of(const Handle(Geom_BSplineSurface)& spline);

}  // namespace reckon_detail

#pragma GCC visibility pop
