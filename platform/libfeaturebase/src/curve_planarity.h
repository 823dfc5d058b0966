#pragma once
// Planarity of curves judged on samples of their evaluator records.

#include <vector>

#include "foundry/types.h"
#include "numerics/vec3.h"

namespace featurebase_detail {

constexpr double kPlanarTol = 1e-5;

// Samples and normals are kept as vectors of the numerics core.
using P3 = Vorn::Math::Vector3;

// Samples of every curve in order, ends included; false when one has no curve.
bool sample_curves(int n, const tag_t* curves, std::vector<P3>* points);
// Plane through the samples within tol: 0 not coplanar, 1 coplanar and
// spanning a plane (unit normal oriented so that the samples turn
// counter-clockwise about it, origin the first sample), 2 collinear.
int fit_plane(const std::vector<P3>& pts, double tol, P3* normal, P3* origin);

}  // namespace featurebase_detail
