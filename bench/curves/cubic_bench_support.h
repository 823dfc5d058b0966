#pragma once
// The cubic the curve benchmarks cut: its poles, a spline entity of the work
// part made from them, and the same B-curve in the kernel.

#include <GCPnts_AbscissaPoint.hxx>
#include <Geom_BSplineCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <vector>

#include "docutil/curve_entity.h"
#include "foundry/memory.h"
#include "reckon/bcurve.h"

namespace cubic_bench {

// Part units; the curve is 96.28 mm long.
inline constexpr double kPoles[4][3] = {{0, 0, 0}, {30, 20, 0}, {60, 20, 0}, {90, 0, 0}};

// A spline entity of the work part through the poles (a Bezier cubic).
inline tag_t SplineEntity() {
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * 8));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 16));
  for (int i = 0; i < 4; ++i) {
    knots[i] = 0.0;
    knots[4 + i] = 1.0;
    for (int k = 0; k < 3; ++k) poles[4 * i + k] = kPoles[i][k];
    poles[4 * i + 3] = 1.0;
  }
  BCURVE_DATA* data = BCEV_from_nurb(4, 4, knots, poles);
  const tag_t spline = k09evb(data);
  ev0952(data);
  return spline;
}

// The kernel's B-curve of the poles (read from the caller's memory, which
// the optimiser cannot see into).
inline Handle(Geom_BSplineCurve) KernelCubic(const std::vector<double>& poles) {
  TColgp_Array1OfPnt pts(1, 4);
  for (int i = 0; i < 4; ++i) pts.SetValue(i + 1, gp_Pnt(poles[3 * i], poles[3 * i + 1], poles[3 * i + 2]));
  TColStd_Array1OfReal knots(1, 2);
  knots.SetValue(1, 0.0);
  knots.SetValue(2, 1.0);
  TColStd_Array1OfInteger mults(1, 2);
  mults.SetValue(1, 4);
  mults.SetValue(2, 4);
  return new Geom_BSplineCurve(pts, knots, mults, 3);
}

// The kernel's cut of the cubic at the share of its length: its length, the
// parameter there (GCPnts_AbscissaPoint) and a copy segmented at it.
inline gp_Pnt KernelArcLengthCut(const std::vector<double>& poles, double share) {
  Handle(Geom_BSplineCurve) curve = KernelCubic(poles);
  GeomAdaptor_Curve adaptor(curve);
  const double length = GCPnts_AbscissaPoint::Length(adaptor, 1e-10);
  GCPnts_AbscissaPoint at(1e-10, adaptor, share * length, 0.0);
  Handle(Geom_BSplineCurve) copy = Handle(Geom_BSplineCurve)::DownCast(curve->Copy());
  copy->Segment(0.0, at.Parameter());
  return copy->EndPoint();
}

}  // namespace cubic_bench
