#pragma once
// Working copy of B-curve data in vectors, for the edits that change the
// number of poles or knots.

#include <vector>

#include "reckon/bcurve.h"

namespace reckon_detail {

struct BcWork {
  int order = 0;
  int periodic = 0;
  int flag = 0;
  std::vector<double> knots;  // poles + order values
  std::vector<double> poles;  // homogeneous, 4 each

  int count() const { return static_cast<int>(poles.size() / 4); }
  double lo() const { return knots[order - 1]; }
  double hi() const { return knots[count()]; }
  // Knot comparison tolerance of this curve.
  double knot_tol() const;

  static BcWork of(const BCURVE_DATA& d);
  // New record (SM_ arrays) with this data, the flag word and periodic flag
  // kept; null when the data is not a valid B-curve.
  BCURVE_DATA* make() const;
  // Replaces the arrays of d by this data (d keeps its address).
  bool store(BCURVE_DATA* d) const;

  // Number of knots equal to t within the knot tolerance.
  int multiplicity(double t) const;
  // Inserts t once (Boehm); t is snapped to an equal existing knot.
  void insert(double t);
  // Inserts t until its multiplicity reaches m.
  void insert_to(double t, int m);
  // Linear map of the knots onto [a, b].
  void remap(double a, double b);
  // The piece over [t0, t1] (t0 < t1 inside the range), clamped.
  BcWork piece(double t0, double t1) const;
  // Point (Cartesian) of pole i.
  void point(int i, double out[3]) const;
};

}  // namespace reckon_detail
