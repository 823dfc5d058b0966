#pragma once
// The sectional-sweep engine behind the section makers: stations along a
// spine, a section of fixed shape at each (homogeneous poles of one
// B-spline layout), and one approximation of the sweep. The makers of
// reckon/section_surface.h and shapes/conic_bsurf.h are built on it; the
// benchmark and the tests drive it directly.

#include <vector>

#include "reckon/curve.h"
#include "reckon/surface.h"

namespace Vorn {
namespace Sweep {

// A station: spine parameter s, its normalised value in [0, 1], the spine
// point and the unit normal of the station plane.
struct Station {
  double s = 0.0;
  double normalised = 0.0;
  double origin[3] = {0, 0, 0};
  double normal[3] = {0, 0, 1};
};

// The fixed layout of every section: degree, distinct knots with their
// multiplicities (clamped, over [0, 1]), pole count, rational or not.
struct SectionLayout {
  int degree = 2;
  int poles = 3;
  std::vector<double> knots{0.0, 1.0};
  std::vector<int> mults{3, 3};
  bool rational = true;
};

// The sections to sweep. section() writes the poles (3 per pole) and the
// weights (1 each for a polynomial layout) at a station and returns 0, or a
// maker status (reckon/section_surface.h) that ends the sweep.
class SectionSource {
 public:
  virtual ~SectionSource();
  virtual SectionLayout layout() const = 0;
  virtual int section(const Station& station, double* poles, double* weights) = 0;
};

// Stations along a spine record over its range, or, with no spine, along the
// guide curve's normalised parameter with the guide's tangent as normal.
class Stations {
 public:
  // Returns 0, or 2 for a degenerate spine (or guide).
  int init(const OZ_CURVE_struct_s* spine, const OZ_CURVE_struct_s* guide);
  // Over the part [first, last] of the spine's range only.
  int init(const OZ_CURVE_struct_s* spine, double first, double last);
  double first() const { return m_first; }
  double last() const { return m_last; }
  // Station at s (clamped to the range); 2 for a zero tangent.
  int at(double s, Station& out) const;

 private:
  const OZ_CURVE_struct_s* m_curve = nullptr;
  double m_first = 0.0;
  double m_last = 1.0;
};

struct SweepOptions {
  double tolerance = 0.01;  // 3D tolerance of the approximation
  int continuity = 2;       // along the spine: 0, 1 or 2
  int max_degree = 11;
  int max_segments = 64;
  // Station parameters inside the range where the sweep may break (C0): the
  // approximation is cut there.
  std::vector<double> breaks;
};

// Sweeps the source over the stations' range and approximates the sweep.
// The surface: u along the stations, v across the sections (the layout's
// degree, knots and poles). *deviation the approximation's largest error.
// Returns 0, 7 (surface made, tolerance not reached), 8 (no surface), or
// the first status the source returned (no surface).
int sweep(const Stations& stations, SectionSource& source, const SweepOptions& options, BSURF_DATA** out,
          double* deviation);

// The arguments of the conic makers of both families, as one record.
struct ConicArgs {
  int family = 2;
  int method = 2;
  int form = 0;  // cubic status
  const OZ_CURVE_struct_s* curves[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  int sheets[2] = {0, 0};                     // kernel sheets (family 2)
  const SURF* seeds[2] = {nullptr, nullptr};  // seed surface records (family 1; not read)
  const OZ_CURVE_struct_s* spine = nullptr;
  int direction = 1;
  double tolerances[2] = {0.01, 0.0};
  int rho_method = 0;
  const double* reals = nullptr;  // BSRF_CONIC_REALS values, or null
  const int* ints = nullptr;      // BSRF_CONIC_INTS values, or null
};

// The conic makers' work (reckon/section_surface.h and shapes/conic_bsurf.h
// give the methods): the surface or null, *status as the makers', area (12
// doubles, may be null) filled for a surface.
BSURF_DATA* conic_sweep(const ConicArgs& args, int* status, double* area);
// A conic maker's entry for the family it serves: the B-curve result
// cleared, status 9 for another family and 1 without curves or tolerances;
// otherwise conic_sweep of the record with the curves and tolerances given.
BSURF_DATA* conic_maker(int served, ConicArgs args, const OZ_CURVE_struct_s* const curves[6],
                        const double tolerances[2], int* status, BCURVE_DATA** bcurve, double* area);

}  // namespace Sweep
}  // namespace Vorn
