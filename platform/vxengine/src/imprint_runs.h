#pragma once
// The stretches of a curve edge that lie over the faces of a shape: where
// the nearest point of the shape is inside one of its faces.

#include <utility>
#include <vector>

#include "occt.h"

namespace vx {

// Parameter intervals of the edge's curve, in order, over which every point
// has its nearest point of the shape in a face's interior (the point would
// project along the face's normal into the face). The ends are found to
// within a millionth of the edge's range.
std::vector<std::pair<double, double>> runs_over_faces(const TopoDS_Edge& edge, const TopoDS_Shape& shape);

}  // namespace vx
