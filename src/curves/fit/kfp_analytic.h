#pragma once
// Exact conversion of analytic kernel curves and edges through the KFP
// fitter, shared by the least-squares fitter's preserve-analytics path.

namespace Vorn::ModlCurve::kfp_analytic {

// Lines, circles and ellipses, trimmed ones by their basis.
bool IsAnalytic(int curve);
// The product curve of a kernel curve over the interval: analytic curves
// through the KFP fitter, others when the kernel converts them exactly.
bool ConvertCurve(int curve, double tolerance, const double interval[2], int& result);
// The same for an edge; status 1 when the edge runs with its curve, else -1.
bool ApproximateEdge(int edge, double tolerance, int& status, int& result);

}  // namespace Vorn::ModlCurve::kfp_analytic
