#pragma once
// Where a kernel curve lies on a face, and how smoothly an edge's faces
// meet.

#include <vector>

#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {

// The parameter intervals of the curve along which it lies on the face
// (within tolerance of it), as a flat list of (low, high) pairs in curve
// order: samples of the curve classified by their distance from the face,
// each change refined by bisection. 0, or the kernel's code (list empty).
int VxCurveAskSupportIntervals(int curve, int face, int surface, const VX_UVBOX_s& box, double tolerance,
                               std::vector<double>& intervals);
// An edge with at most one face.
bool VxEdgeIsLaminar(int edge);
// Whether the edge's two faces meet curvature-continuously: at samples
// along it the normal curvatures across the edge agree within the relative
// tolerance (the first value is the number of samples).
bool VxEdgeIsG2(int edge, int samples, double relativeTolerance);

}  // namespace ModlMath
}  // namespace Vorn
