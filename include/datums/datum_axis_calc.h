#pragma once
// Datum axis end points from the method parameters of a datum's transform,
// one calculation per method. Points are in part units; the error is set to
// 0 first, and on an error the points are not to be used. Errors of the
// validity checks (datum_axis_checks.h) and of the feature core's point and
// face queries pass unchanged; 670845 when the transform holds parameters of
// another method. dir_type 2 of the datum's parameters swaps start and end
// (not for the on-curve and coordinate-system methods).

#include "brenfold_export.h"
#include "foundry/om.h"

namespace Vorn {
class FEATURE_RECORD;
}  // namespace Vorn

extern "C" {

// Along a linear edge (1): the edge's ends, reversed when which_end is 3.
// 670305 no edge, 670301 a closed edge.
BRENFOLD_API void calculate_edg_daxis_data(Vorn::FEATURE_RECORD* record, double start[3], double end[3], int* error);

// Through two points of references (2). 670302 points less than 1e-7 apart.
BRENFOLD_API void calculate_2po_daxis_data(Vorn::FEATURE_RECORD* record, double start[3], double end[3], int* error);

// Axis of a cylindrical or other axial face (3): from a point on the axis one
// unit along it. 670306 for a face that is not axial.
BRENFOLD_API void calculate_cyl_daxis_data(Vorn::FEATURE_RECORD* record, double start[3], double end[3], int* error);

// Where two faces or planes meet (4); see calculate_int_2pl_data.
BRENFOLD_API void calculate_2pl_daxis_data(Vorn::FEATURE_RECORD* record, double start[3], double end[3], int* error);

// On a curve (5): from the curve point one unit along the direction of the
// axis's frenet type.
BRENFOLD_API void DATUM_cal_frenet_daxis_data(Vorn::FEATURE_RECORD* record, double start[3], double end[3],
                                              int* error);

// Along an axis of a datum plane's frame (6): which_axis 1 +Z, 2 +X, 3 +Y,
// 4 -Z, 5 -X, 6 -Y, one unit from the plane's origin. 670840 when the plane
// reference names no datum plane, 670841 which_axis out of range.
BRENFOLD_API void calculate_coord_daxis_data(OM_object_t* transform, double start[3], double end[3], int* error);

}  // extern "C"

// Line where two parents meet, each a face reference (a solid face or a
// datum plane) or a plane object. A missing parent raises 674604 "Parents
// are NULL: plane undefinable!"; a parent of another class contributes
// nothing. Errors of the face query pass; then as the resolved form.
BRENFOLD_API void calculate_int_2pl_data(OM_object_t* first, OM_object_t* second, double start[3], double end[3],
                                         double direction[3], int version, int* error);

// Line where two resolved faces or planes meet. Kinds are surface classes
// (4001 a plane); a plane's tag may be 0, a face's tag is its face entity;
// points are in part units. Two planes: the point of the line on a
// coordinate plane through the origin chosen by the algorithm version (from
// 16 the one most across the line), end = start + unit direction; 670294 for
// parallel planes. Otherwise the first intersection curve of the faces,
// which must be a line: its ends; its line entity is deleted at the end of
// the update. 670292 when the plane surface cannot be made or the curve is
// no line, 670362 when the curve cannot be made a model curve, 670842 when
// the faces do not meet.
BRENFOLD_API void calculate_int_2pl_data(tag_t first, int first_kind, tag_t second, int second_kind,
                                         const double first_point[3], const double second_point[3],
                                         const double first_normal[3], const double second_normal[3],
                                         double start[3], double end[3], double direction[3], int version,
                                         int* error);
