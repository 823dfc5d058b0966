#pragma once
// Tangent and curvature continuity of a curve-mesh surface to sheets along
// its boundaries (the mesh engine's constrained sides).

#include "reckon/surface.h"

namespace Vorn::DocShape {

enum class MeshConstraintStatus { kDone, kNotBuilt, kOffSheet, kKernel };

// One boundary of the surface: the side of constant u (across_u) or v, at
// the start or the end of that direction, held to a kernel sheet with
// continuity 0 (free), 1 (tangent) or 2 (curvature).
struct MeshSide {
  bool across_u = false;
  bool from_end = false;
  int sheet = 0;
  int continuity = 0;
};

// Moves the pole rows next to each constrained side (part units) so that
// the surface's cross tangent there lies in the sheet's tangent plane (its
// length kept) and, for curvature, its normal curvature across the side is
// the sheet's. The surface may be replaced (degree raised to 3 across a
// constrained side, two knots inserted next to it); the sides' own poles
// stay. kOffSheet when a boundary point lies farther from its sheet than
// 100 tolerances (or a thousandth of the surface's size); kNotBuilt for a
// rational surface or a cross tangent along the sheet's normal.
MeshConstraintStatus constrain_mesh_sides(BSURF_DATA** surface, const MeshSide sides[4], double tolerance);

}  // namespace Vorn::DocShape
