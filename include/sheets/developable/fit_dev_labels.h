#pragma once
// Faces of composite developables: type, geometry, local frames, convexity,
// the order and labels of their edges (the edge at position i is labelled
// -1 - i) and the face and edge labels written onto the kernel entities.
// tolerances: the cd's tols (distance in part units, angle in degrees).

#include "sheets/developable/fit_dev_cd.h"

extern "C" {

// 2 plane, 3 cylinder, 4 cone, -1 anything else.
BRENFOLD_API int FIT_DEV_ask_type_of_simple_developable(tag_t face);
// The face's simple developable geometry (its uv box and oriented surface),
// in the part form for units 'u'.
BRENFOLD_API int FIT_DEV_cre_simple_developable_geom_from_sheet(char units, tag_t face,
                                                                LSFIT_simple_developable_geom_s* geom);
// Frames of a planar component (u direction replaced by direction when
// given; 0 or 4) and of a cylindrical or conical anchor (u direction
// negated when the orientation is false; 0 or 2): rows first axis, u
// direction, normal, origin (part units).
BRENFOLD_API int FIT_DEV_cre_csys_of_planar_comp(tag_t face, const Vorn::Math::Vector3* direction, MTX4_s* frame,
                                                 MTX4_s* inverse);
BRENFOLD_API int FIT_DEV_cre_csys_of_cylinder_or_cone_anchor_comp(tag_t face, bool ref_ruling_orientation,
                                                                  MTX4_s* frame, MTX4_s* inverse);
// Whether the edge is straight (by its end tangents or three points),
// closed, and runs with its curve. Raises when it cannot be sampled.
BRENFOLD_API void FIT_DEV_examine_edge(bool by_tangents, const double* tolerances, tag_t edge, int* straight,
                                       bool* closed, unsigned char* sense);
// 0 plane; -1 when the face normal points towards the axis, else +1.
// 0, 1 not a simple developable, 2 after a failure.
BRENFOLD_API int FIT_DEV_ask_convexity_sign_of_simple_developable(tag_t face, int* sign);
// Edges of a planar component from the one nearest u = 0 (or of largest u
// with take_max_u), and of a planar anchor from the one of largest mean u;
// the kernel's order rotated. 0, or 1 after a failure.
BRENFOLD_API int FIT_DEV_ask_labels_of_edges_for_planar_face(const double* tolerances, bool take_max_u, tag_t face,
                                                             const LSFIT_simple_developable_geom_s* geom, bool flag,
                                                             int* n_edges, tag_t* edges, int* labels);
BRENFOLD_API int FIT_DEV_ask_labels_of_edges_for_planar_anchor_face(const double* tolerances, tag_t face,
                                                                    const LSFIT_simple_developable_geom_s* geom,
                                                                    bool flag, int* n_edges, tag_t* edges,
                                                                    int* labels);
// The two ruling edges and the other one or two edges of a cylinder or cone
// face of 3 or 4 edges.
BRENFOLD_API int FIT_DEV_order_ruling_edges_of_cylinder_or_cone(const double* tolerances, bool anchor, tag_t face,
                                                                int n_edges, const tag_t* edges, bool side,
                                                                bool ref_ruling_orientation, tag_t rulings[2],
                                                                tag_t others[2]);
BRENFOLD_API int FIT_DEV_ask_labels_of_edges_for_cylinder_or_cone(const double* tolerances, bool anchor, tag_t face,
                                                                  bool side, bool ref_ruling_orientation,
                                                                  int* n_edges, tag_t* edges, int* labels);
// The anchor's boundary iso-line (0 u low, 1 v low, 2 u high, 3 v high) of
// an anchor edge label.
BRENFOLD_API int FIT_DEV_ask_anchor_iso_line_from_edge_label_index(const FIT_DEV_composite_developable_s* cd,
                                                                   int edge_label, int* iso_line);

// Module-private.
BRENFOLD_API int FIT_DEV__ask_local_csys_axes_of_comp_based_on_kv_parms(tag_t face, double origin[3],
                                                                        double first[3], double u_direction[3],
                                                                        double normal[3], int* type);
// The face label (record, index) and each edge's label (record, index,
// its label in the face) replacing earlier ones. 0, or 1 after a failure.
BRENFOLD_API int FIT_DEV__set_labels_of_comp(Vorn::FEATURE_RECORD* frec, tag_t face, int face_label_index,
                                             int n_edges, const tag_t* edges, const int* labels);
BRENFOLD_API void FIT_DEV__set_face_label(Vorn::FEATURE_RECORD* frec, tag_t face, int face_label_index);
// Raises when the kernel cannot keep the label.
BRENFOLD_API void FIT_DEV__set_edge_label(Vorn::FEATURE_RECORD* frec, int face_label_index, tag_t edge, int label);
// The (face label index, label) pairs on the edge (its attributes of the
// feature core's edge-label definition, CM_ATTR_ask_edgr_attribute) in the
// order they were first set, at most max; answers their count. Raises when
// one cannot be read.
BRENFOLD_API int FIT_DEV__ask_edge_labels(tag_t edge, int max, int* face_label_indices, int* labels);

}  // extern "C"
