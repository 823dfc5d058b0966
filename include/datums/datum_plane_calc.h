#pragma once
// Datum plane origin, unit normal and frame (rows X, Y, Z; Z the normal) from
// the method parameters of a datum's transform. Lengths in part units; the
// error is set to 0 first. Unless noted, the normal is unitised, negated for
// dir_type 2 of the datum's parameters, and the frame is built around it.
// Every calculation gives 670437 when the record's transform holds no
// parameters of its method; errors of the validity checks and of the feature
// core's reference queries come as they are. On an error the outputs are not
// to be used; nothing stored is changed.

#include "brenfold_export.h"

namespace Vorn {
class FEATURE_RECORD;
}  // namespace Vorn

// Offset from a planar face by the offset expression along the face normal.
// 670292 the face is not planar.
BRENFOLD_API void calculate_offset_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                               double frame[9], int* error);

// Through three points of references. 670293 the points define no plane.
// The fitted frame (X from the first point towards the second) is kept
// unless dir_type 2 rebuilds it around the negated normal.
BRENFOLD_API void calculate_3points_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                                double frame[9], int* error);

// Midway between two parallel planar faces, with the first face's normal.
// 670292 a face is not planar, 670294 the faces are not parallel.
BRENFOLD_API void calculate_center_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                               double frame[9], int* error);

// Through two edges.
BRENFOLD_API void calculate_edg_edg_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                                double frame[9], int* error);

// Through a point of a reference, parallel to a planar face. 670292 the face
// is not planar.
BRENFOLD_API void calculate_par_poi_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                                double frame[9], int* error);

// On a curve: origin, normal and frame as the on-curve plane check gives them.
BRENFOLD_API void DATUM_cal_frenet_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                               double frame[9], int* error);

// Through two axes. A datum of algorithm version other than 0 takes the
// normal from the axis directions (for parallel axes the first direction and
// the perpendicular across to the second axis).
BRENFOLD_API void calculate_axi_axi_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                                double frame[9], int* error);

// Through an edge and an axis; through an axis and a point; through an axis
// normal or parallel to a planar face; through an edge and a point; through
// an edge normal or parallel to a planar face.
BRENFOLD_API void calculate_edg_axi_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                                double frame[9], int* error);
BRENFOLD_API void calculate_axi_poi_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                                double frame[9], int* error);
BRENFOLD_API void calculate_axi_nor_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                                double frame[9], int* error);
BRENFOLD_API void calculate_axi_par_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                                double frame[9], int* error);
BRENFOLD_API void calculate_edg_poi_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                                double frame[9], int* error);
BRENFOLD_API void calculate_edg_nor_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                                double frame[9], int* error);
BRENFOLD_API void calculate_edg_par_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                                double frame[9], int* error);
