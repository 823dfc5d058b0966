#pragma once
// Roots of a function of one parameter sampled along a curve, and the
// samples: the curve's joints (member ends of a composite, repeated over the
// periods of a window) with even steps between them.

#include <functional>
#include <vector>

#include "curvefab/curve.h"

namespace pgs_detail {

// Sample parameters over the curve's domain, increasing, both ends included.
std::vector<double> SampleParameters(const csf::IParametricCurve& curve, int per_piece);

// Roots where f changes sign or (touching) comes within the tolerance at a
// local minimum of |f|; a root counts only when |f| there is within the
// tolerance (a jump of f at a joint is no root). Increasing, duplicates merged.
std::vector<double> SampledRoots(const std::function<double(double)>& f, const std::vector<double>& samples,
                                 double tolerance, bool touching);

// The first of the roots SampledRoots gives without touching ones, the
// samples beyond it not evaluated; false when there is none.
bool FirstSampledRoot(const std::function<double(double)>& f, const std::vector<double>& samples, double tolerance,
                      double* root);

}  // namespace pgs_detail
