#pragma once
// Faces moved by a point map: each face as a B-surface whose poles the map
// moves, knots inserted until the moved surface follows the map within the
// tolerance at a grid and at given parameters, rebuilt as a one-face sheet;
// several sheets sewn into one body. Shared by the free-form deformation
// and the global shaping of faces.

#include <Geom_BSplineSurface.hxx>
#include <gp_Pnt.hxx>

#include <functional>
#include <utility>
#include <vector>

#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

#pragma GCC visibility push(hidden)

namespace sheet_moves {

// A refusal (status) or a kernel failure (status 3) of one face.
struct Failed {
  int status;
};
void Check(int code, int status = 3);

// Where the map takes a point, kernel units in and out.
using PointMap = std::function<gp_Pnt(const gp_Pnt&)>;

// The face's surface over its parameter box as a B-surface of its own.
struct FaceSurface {
  Handle(Geom_BSplineSurface) base;
  VX_UVBOX_s box{};
  bool sense = true;  // the face runs with its surface
};
// Refuses (status 2) a face that is not a whole surface patch.
FaceSurface SurfaceOf(int face, double tol);

// The base moved by the map within tol (part units) at a grid over the box
// and at the extra parameters: degree 3 or more, knots inserted as needed.
Handle(Geom_BSplineSurface) Deformed(const PointMap& map, const FaceSurface& face, double tol,
                                     const std::vector<std::pair<double, double>>& extra);

// A one-face sheet of the surface over the face's box, turned as the face.
int SheetOf(const Handle(Geom_BSplineSurface)& surface, const FaceSurface& face);

// The face moved by the map as a one-face sheet of its own: a whole patch
// over its B-surface, a trimmed face with its loops kept where they lie in
// parameters. map_of gives the map for the face's surface, extra_of the
// parameters checked besides the grid.
using MapOf = std::function<PointMap(const FaceSurface&)>;
using ExtraOf = std::function<std::vector<std::pair<double, double>>(const FaceSurface&)>;
int MoveFace(int face, double tol, const MapOf& map_of, const ExtraOf& extra_of);

// The sheets sewn into one body within the gap (kernel units), or the one
// sheet itself: the list gives them up once they are consumed.
int Sew(Vorn::ScratchEntities& sheets, double gap);

}  // namespace sheet_moves

#pragma GCC visibility pop
