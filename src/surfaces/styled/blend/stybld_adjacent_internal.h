#pragma once
// The common edge with an adjacent styled blend on that blend's face, shared
// by the trim edges and the continuity checks.

#include "surfaces/styled/blend/stybld_data.h"
#include "vxengine/vx.h"

namespace Vorn::ModlSurface::Styled {

// A kernel vector in part units.
void ToPart(const VX_VECTOR_s& v, double out[3]);
// The adjacent face's surface and its box (u low, v low, u high, v high).
bool AdjacentSurface(const STYBLD_adjacent_end_s& end, int* surface, VX_UVBOX_s* box);
// Which first-parameter boundary of the adjacent face each record's end of
// the common edge lies on (u_end 1 low, 2 high); kept once decided. 0 or -2.
int LocateCommonEdge(STYBLD_adjacent_end_s& end);
// The section parameter of the end's transition on the adjacent face.
double SectionParameter(const STYBLD_adjacent_end_s& end, const VX_UVBOX_s& box);
double BoundaryU(const VX_UVBOX_s& box, int u_end);
// The two end points of the common edge (part units): first the one on
// record 0's boundary. 0 or -2.
int EdgeEndPoints(const STYBLD_adjacent_end_s& end, double points[2][3]);
// Parameter of the point's foot on a curve (from the middle of its range);
// 0 or -2.
int ProjectOnCurve(const OZ_CURVE_struct_s* curve, const double point[3], double* param);

}  // namespace Vorn::ModlSurface::Styled
