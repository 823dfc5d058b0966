#pragma once
// Boxes, transition functions, units and body motions of the free-form
// deformation. Boxes are six doubles: xmin, ymin, zmin, xmax, ymax, zmax.

#include "foundry/types.h"
#include "numerics/types.h"
#include "reckon/ffd_volume.h"

extern "C" {

// Millimetres in part units (from the unit factors of the work part).
double EVM_convert_mm_to_part_units(double millimetres);
// Box of a kernel entity (body, face, edge), in part units for 'u', kernel
// units otherwise. Returns 0, or the kernel's code (box zeroed).
int EVM_ask_kv_entity_box_in_req_units(int entity, char units, double box[6]);
int FFD_ask_box_of_kv_entity_in_req_units(int entity, char units, double box[6]);
// Moves the body by a row-vector matrix whose translation is in part units
// ('u') or kernel units (otherwise); tolerance in the same units. Returns 0
// or the kernel's code.
int EVM_transform_body(char units, double tolerance, const MTX4_s* matrix, int body);

// box becomes the union of both boxes (dimension 12 or 3: a 3-d box; 2: the
// x and y entries only).
void FFD_expand_box_to_include_other_3d(int dimension, const double other[6], double box[6]);
// Grows the box by amount on every side.
void FFD_increase_box_3d(double amount, double box[6]);
// inner lies in outer (within tolerance on every side).
bool FFD_ask_is_box_inside_other_3d(double tolerance, const double outer[6], const double inner[6]);
// The two centres lie within tolerance of each other.
bool FFD_ask_are_two_boxes_concentric(double tolerance, const double inner[6], const double outer[6]);
// The inner box's corners ordered by x, y, z, and the vectors to the outer
// box's matching corners. Returns 0, or 1 when the outer box is not farther
// than tolerance beyond the inner on some side of x or y.
int FFD_ask_vertices_of_box_ordered_wrt_x(double tolerance, const double inner[6], const double outer[6],
                                          double vertices[8][3], double vectors[8][3]);
// The inner box's twelve edges over the ordered corners: end indices, unit
// directions, lengths.
void FFD_ask_edges_of_box_ordered_wrt_x(const double inner[6], const double vertices[8][3],
                                        const double vectors[8][3], int starts[12], int ends[12],
                                        double directions[12][3], double lengths[12]);

// Search state of a run of normalized-distance queries: counters of the
// points inside the inner boundary and in the transition band, and the zone
// (-1 below, 0 within, 1 above the inner box) of the last point on each axis.
typedef struct FFD_region_search_s {
  int counters[2];
  int zone[3];
} FFD_region_search_s;
// The point's normalized distance in a box region: 0 inside the inner box,
// 1 on or beyond the outer, the largest axis ratio between. Returns 0, or 1
// for data of another kind.
int FFD_reduce_to_normalized_dist_pt_3d_with_boxes(const EVM_trivariate_local_morphing_data_s* data,
                                                   const double point[3], FFD_region_search_s* state,
                                                   double* distance);
// The same for a curve region in the local xy plane: 0 inside the inner
// polygon, 1 outside the outer, else the distance to the inner over the sum
// of both distances.
int FFD_reduce_to_normalized_dist_pt_3d_with_curves(const EVM_trivariate_local_morphing_data_s* data,
                                                    const double point[3], FFD_region_search_s* state,
                                                    double* distance);
// Transition factor at normalized distance d (clamped to [0, 1]) and its
// first two derivatives in d. Kind 0: h(s) = 3 s^2 - 2 s^3 of s = (1 - d)^e,
// e = parameter / (1 - parameter) (1 at 0.5). side 0 the only one. Returns
// 0, or 1 for another kind, side or a parameter outside (0, 1).
int FFD_eval_transition_function(int kind, double parameter, double d, int side, double* value, double* first,
                                 double* second);

// Oriented box of a curve entity's sample: centre, three unit axes (the
// third along the direction when one is given), half extents; extras
// {footprint area, footprint perimeter, the largest error in degrees of the
// curve's turn from a right angle at the footprint's corners (90 when the
// curve misses a corner)}; kind 2 when the curve runs through all four
// corners of its flat footprint, 1 for another flat curve (or planar
// asked), 0 otherwise. Returns 0, or 1 when the curve cannot be sampled.
int FFD_find_non_aligned_box_of_curve(double angle_tolerance, const double direction[3], tag_t curve,
                                      bool planar, double centre[3], Vorn::Math::Vector3 axes[3],
                                      double half_extents[3], double extras[3], int* kind);
// Largest distance of the points from the box's boundary (its rectangle
// outline in the first two axes for kind 2, the box surface otherwise).
double FFD_ask_max_dev_of_curve_from_its_box_3d(double tolerance, const double centre[3],
                                                const Vorn::Math::Vector3 axes[3], const double half_extents[3],
                                                int kind, int n, const Vorn::Math::Point3* points);

}  // extern "C"
