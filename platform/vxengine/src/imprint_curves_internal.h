#pragma once
// Projection and imprint steps shared by the curve imprints.

#include <utility>
#include <vector>

#include "kernel.h"

namespace vx {
namespace imprint_detail {

double projection_tolerance(double tolerance);
// The curve over the interval as an edge (the whole curve without one).
TopoDS_Edge curve_edge(int curve, const VX_INTERVAL_s* interval);
gp_Pnt middle_of(const TopoDS_Edge& edge);
// Projection of a curve edge onto the shape along its face normals.
// With faces, the face of onto each piece lies on (a null shape for none).
std::vector<TopoDS_Edge> project_normal(const TopoDS_Edge& source, const TopoDS_Shape& onto, double tolerance,
                                        std::vector<TopoDS_Shape>* faces = nullptr);
// The face of the set nearest to the point within the distance; 0 for none.
int face_near(const std::vector<std::pair<int, TopoDS_Shape>>& faces, const gp_Pnt& p, double distance);
// Imprints the projected pieces on the body; per piece its edges there.
// faces: per piece the body's face it lies on (its parameter curve on it),
// split in place; without them, or where that split is refused, the whole
// body is split.
std::vector<std::vector<TopoDS_Shape>> imprint_pieces(int body, const std::vector<TopoDS_Edge>& pieces,
                                                      double tolerance, const std::vector<TopoDS_Shape>& faces = {});
void check_curves(int n, const int* curves);
// The faces, each once, as one compound with their tags; all must lie on one
// body (VX_ERROR_not_connected), which is answered.
int faces_compound(int n_faces, const int* faces, TopoDS_Compound* onto,
                   std::vector<std::pair<int, TopoDS_Shape>>* face_shapes);
// The curves, each over its interval (whole without intervals), projected
// along the normals of onto and imprinted on the body: one record of type
// create per curve that left edges, originals the face of face_shapes the
// first piece lies on and the curve, products its new edges in curve order.
// nearest_only: of a curve's projections only those as near to it as the
// nearest one (a curve on the body leaves no image on the faces across).
std::vector<Track> imprint_normal_tracks(int body, const TopoDS_Shape& onto,
                                         const std::vector<std::pair<int, TopoDS_Shape>>& face_shapes, int n_curves,
                                         const int* curves, const VX_INTERVAL_s* intervals, double tolerance,
                                         bool nearest_only = false);

}  // namespace imprint_detail
}  // namespace vx
