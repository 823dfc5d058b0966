#pragma once
// Whether references through lines (datum axes, edges, cylinder axes) and
// points define a datum plane, and where: origin and normal in part units.
// References are passed as the slots that hold them. The failure code is set
// to 0 first unless noted, then to an error code; failures of the feature
// core's reference queries come as they are. Outputs may be partly written
// when a check fails.

#include "brenfold_export.h"

namespace Vorn {
class FEATURE_RECORD;
class FACE_REFERENCE;
class EDGE_REFERENCE;
}  // namespace Vorn

// Plane through two lines: two datum axes, an axis and a cylinder's axis, two
// cylinders' axes. With a record, bit 0x80 of its version asks that the
// second line lie within 1e-10 of the plane; without one that is asked
// always. A record of algorithm version 4 or more, or none, takes the normal
// from the two line directions (for parallel lines from the first direction
// and the way to the second line); older records keep the normal of
// check_two_lines_dplane. Unit normal. 670317 skew lines, 670318 the lines
// coincide.
BRENFOLD_API void check_axi_axi_dplane_validity(Vorn::FEATURE_RECORD* record, Vorn::EDGE_REFERENCE* axes[2],
                                                double origin[3], double normal[3], int* failure);
BRENFOLD_API void check_axi_cyl_dplane_validity(Vorn::FEATURE_RECORD* record, Vorn::EDGE_REFERENCE** axis,
                                                Vorn::FACE_REFERENCE** cyl, double origin[3], double normal[3],
                                                int* failure);
BRENFOLD_API void check_cyl_cyl_dplane_validity(Vorn::FEATURE_RECORD* record, Vorn::FACE_REFERENCE* cyls[2],
                                                double origin[3], double normal[3], int* failure);

// Plane through an axis (or a cylinder's axis) and a point of a reference:
// origin the axis point, unit normal. 670320 the point lies on the axis.
BRENFOLD_API void check_axi_poi_dplane_validity(Vorn::EDGE_REFERENCE** axis, Vorn::EDGE_REFERENCE** point,
                                                int what_point, double origin[3], double normal[3], int* failure);
BRENFOLD_API void check_cyl_poi_dplane_validity(Vorn::FACE_REFERENCE** cyl, int what_point,
                                                Vorn::EDGE_REFERENCE** point, double origin[3], double normal[3],
                                                int* failure);

// Plane through an edge and a point. A line edge (or straight free-form edge)
// gives origin its first point; a circle or ellipse its centre and normal.
// Unit normal. 670297 another curve class, 670325 the point lies on the line
// edge, 670328 the point is not in the plane of the curve.
BRENFOLD_API void check_edg_poi_dplane_validity(Vorn::EDGE_REFERENCE** edge, int what_point,
                                                Vorn::EDGE_REFERENCE** point, double origin[3], double normal[3],
                                                int* failure);

// Plane through an edge and an axis (a datum axis or an edge: its first point
// and direction), or an edge and a cylinder's axis: the codes of
// check_edge_line_dplane. The normal of a line edge is not unitised.
BRENFOLD_API void check_edg_axi_dplane_validity(Vorn::EDGE_REFERENCE** edge, Vorn::EDGE_REFERENCE** axis,
                                                double origin[3], double normal[3], int* failure);
BRENFOLD_API void check_edg_cyl_dplane_validity(Vorn::FACE_REFERENCE** cyl, Vorn::EDGE_REFERENCE** edge,
                                                double origin[3], double normal[3], int* failure);

// Whether three points of references define a plane; nothing else is
// returned. 670309 the points are collinear. The failure code is not reset
// first: the point queries set it.
BRENFOLD_API void check_3po_dplane_validity(const int what_points[3], Vorn::EDGE_REFERENCE* points[3],
                                            int* failure);

// Edge and face of an edge-angle plane: 670322 the edge is not straight,
// 670321 the face is not planar (or cannot be read), 670323 the edge is not
// parallel to the face.
BRENFOLD_API void check_eref_ang_dplane_validity(Vorn::EDGE_REFERENCE** edge, Vorn::FACE_REFERENCE** face,
                                                 int* failure);
