#pragma once
// Kernel utilities over curves and edges (kernel units): degeneracy, C1 and
// G1 splits, self-intersections, chains by position and tangent, sorting,
// closest points of edges, face attributes naming their origin and square
// sheets. Arrays are SM_ allocated and the caller's; curves made are the
// caller's to delete.

#include <vector>

extern "C" {

enum { VXP_ERR_no_chain = 1760003 };

// Length or extent of the curve not above the tolerance (interval: 0 = the
// curve's own).
bool VXP_CURVE_ask_is_degenerated(int curve, int interval, double tolerance);
double VXP_CURVE_ask_middle_parameter(int curve);
// A C1 copy of a B-curve with C0 knots; 0 (changed false) when it is C1 already.
// ok false when the curve could not be read.
int VXP_BCURVE_make_c1(int bcurve, bool* changed, bool* ok);
// Pieces of the curve cut at every parameter where it crosses itself within
// the tolerance; count 0 when it does not.
int VXP_BCURVE_split_at_selfintersections(int curve, double tolerance, int* n_pieces, int** pieces);
// Pieces from the start to the end with the loops between crossings cut out;
// count 0 when there is no loop.
int VXP_CURVE_remove_self_intersections(int curve, double tolerance, int* n_pieces, int** pieces);
// Pieces of the B-curve between its G1 breaks; count 0 when there is none.
int VXP_BCURVE_split_at_g1_discontinuities(int bcurve, int* n_pieces, int** pieces);
// End of a meets the start of b in position (tol_d) and tangent (tol_a, radians).
bool VXP_CURVE_is_g1_connected(int a, int b, double tol_d, double tol_a);

// Nearest point of the edge to the point and its distance.
int VXP_EDGE_closest_point(int edge, const double point[3], double* distance, double closest[3]);
// The chain of candidates through the start edge, joined end to end in
// position (vertices shared or within 1e-6 m), in walking order from its first
// edge; senses[i] 1 when edge i runs along the chain, -1 against. Code
// VXP_ERR_no_chain when the start edge is not a candidate.
int VXP_EDGE_chainG0_edges(int n_edges, const int* edges, int start, int* n_chain, int** chain, int** senses);

// Marks the entity (a face) with the tag of the entity it comes from.
int VXP_ATTRIB_add_tag(int entity, int tag, bool replace);
// The tag the entity is marked with, 0 when none.
int VXP_ATTRIB_get_orig_entity(int entity);
// A square sheet of the side length centred at the point, normal to the normal.
int VXP_BODY_make_sheet_square(const double point[3], const double normal[3], double size, int* sheet);
}

namespace Vorn {
namespace VXPlus {

// Chains of the edges joined in position (every edge in exactly one chain).
std::vector<std::vector<int>> VXP_EDGE_multichainG0_edges(const std::vector<int>& edges, double tolerance);
// The chains put in the order in which they lie along the curve, each chain's
// edges too; senses: per chain edge 1 when it runs along the curve, -1 against.
void VXP_EDGE_orient_chains(std::vector<std::vector<int>>& chains, int curve, std::vector<std::vector<int>>& senses);
// Consecutive runs of tangent-continuous curves; joined[i]: group i's last
// curve meets the next group's first (the first group's for the last) in position.
void VXP_CURVE_classify_g1_curves(const std::vector<int>& chain, double tol_d, double tol_a,
                                  std::vector<std::vector<int>>& groups, std::vector<bool>& joined);
// Sets of curves connected in position, each in chain order.
void VXP_CURVE_classify_g0_curve_set(const std::vector<int>& curves, double tolerance,
                                     std::vector<std::vector<int>>& sets);
// The curves ordered by the position of their sources (one per curve, the
// first of its sources) among the input curves, then by their ordering
// parameters; false (sorted = curves) when a source is not among the inputs.
bool VXP_CURVE_sort_curves(const std::vector<int>& curves, const std::vector<int>& sources,
                           const std::vector<int>& inputs, const std::vector<double>& parameters,
                           std::vector<int>& sorted);

}  // namespace VXPlus
}  // namespace Vorn
