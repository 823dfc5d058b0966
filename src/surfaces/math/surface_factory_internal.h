#pragma once
// Pieces the surface factories share: the records' homogeneous poles as
// the math library's grids.

#include "reckon/surface.h"
#include "splinework/surface.h"

namespace Vorn::ModlSurface::factory_detail {

// The record's poles as a v-outer grid of points (divided by the weights)
// and weights (filled only for a rational net).
void RecordNet(const BSURF_DATA& data, bool rational, ModlMath::ControlPolyhedron::Grid& points,
               std::vector<std::vector<double>>& weights);

// A record of the knot vectors and homogeneous poles (factor scales the
// coordinates); null when the record cannot be made.
BSURF_DATA* RecordOf(const ModlMath::KnotVector& u, const ModlMath::KnotVector& v,
                     const ModlMath::ControlPolyhedron& net, double factor);

}  // namespace Vorn::ModlSurface::factory_detail
