#pragma once
// Imprints and plane surfaces of the list-based kernel interface (same
// conventions as ki.h), and deleting items of a list.

extern "C" {

// Option tokens of KI_imprnt.
enum {
  KI_IMPRINT_curves_c = 14901,      // the new edges on the first argument
  KI_IMPRINT_edge_pairs_c = 14902,  // also the parallel edge lists of both sides
};

// Imprints the intersection of the first argument on its body and, with
// KI_IMPRINT_edge_pairs_c, of the second on its body. Each argument is a
// body (all its faces), a face or a tag list of them, all of one body.
// n_intersections and curves: the new edges on the first side in section
// order (a new tag list). With KI_IMPRINT_edge_pairs_c, edges_1 and edges_2
// are new tag lists of n_intersections edges each: the k-th edges of both are
// the two sides of one intersection (an edge of the second side may stand for
// several of the first). Nothing intersecting: count 0 and empty lists. Lists
// the caller deletes; none are made on failure, and the bodies are as they
// were. Codes: 0, the kernel's (VX_ERROR_target_is_tool for two arguments of
// one body), KI_ERROR_wrong_type for an unknown option or an argument that is
// no body, face or tag list.
int KI_imprnt(int first, int second, int n_options, const int* options, int* n_intersections, int* curves,
              int* edges_1, int* edges_2);

// Plane surface through the point (kernel units) with the normal (any
// length; the kernel refuses a zero one).
int KI_crplsu(const double point[3], const double normal[3], int* plane);

// Deletes n items from the position on (counting from 1). Codes: 0,
// KI_ERROR_not_a_list, KI_ERROR_bad_position (nothing deleted).
int KI_delivl(int list, int position, int n);

}  // extern "C"
