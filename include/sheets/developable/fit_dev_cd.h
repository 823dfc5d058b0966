#pragma once
// Composite developables: one sheet body of plane, cylinder and cone faces,
// an anchor face with branches of components grown from its edges, each
// component attached along a straight edge of the one before it. Plain
// records with free functions; the caller owns what it allocates and frees
// it with the matching free function. A record holding a body tag owns that
// body.
//
// Face label indices: 1 the anchor; branch b's components b * 10000000 + 2,
// + 3, ... in the order they were made, so a component's branch is
// (index - 2) / 10000000.

#include "sheets/developable/fit_dev.h"

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

enum { FIT_DEV_max_edges = 30, FIT_DEV_max_boundary_points = 30, FIT_DEV_branch_label_step = 10000000 };

typedef struct FIT_DEV_composite_developable_anchor_s {
  LSFIT_simple_developable_geom_s geom;  // part form
  MTX4_s csys;
  MTX4_s inv_csys;
  bool ref_ruling_orientation;
  int face_label_index;  // 1
  int n_edges;
  tag_t edges[FIT_DEV_max_edges];  // in label order
  int edge_labels[FIT_DEV_max_edges];
  int convexity_sign;  // 0 plane, +1 or -1 otherwise
} FIT_DEV_composite_developable_anchor_s;

typedef struct FIT_DEV_composite_developable_comp_s {
  int branch_index;
  LSFIT_simple_developable_geom_s geom;  // part form
  tag_t sheet_body;  // its own sheet while being built; owned
  tag_t att_edge;
  int att_edge_label;
  int parent_face_label_index;
  bool ref_ruling_orientation;
  Vorn::Math::Point3 att_edge_ends[2];
  double radii[2];
  bool side;
  double fold_angle;  // degrees
  int face_label_index;
  int n_edges;
  tag_t edges[FIT_DEV_max_edges];
  int edge_labels[FIT_DEV_max_edges];
  int convexity_sign;
} FIT_DEV_composite_developable_comp_s;

typedef struct FIT_DEV_boundary_of_cd_planar_comp_s {
  char units;  // 'u' or 'p'
  int kind;    // 0 rectangle of the geometry, 1 unequal sides, 2 slanted sides
  Vorn::Math::Point3 att_edge_ends[2];
  double side_lengths[2];
  double side_angles[2];
  double fold_angle;
  MTX4_s csys;
  MTX4_s inv_csys;
  double uv_box[4];
  bool side;
  int n_points;
  Vorn::Math::Point3 points[FIT_DEV_max_boundary_points];
} FIT_DEV_boundary_of_cd_planar_comp_s;

typedef struct FIT_DEV_data_of_cyl_or_cone_cd_comp_s {
  char units;
  int type;  // 3 or 4
  Vorn::Math::Point3 att_edge_ends[2];
  double radii[2];
  double length;  // angular length, degrees in the part form
  double fold_angle;
  int convexity_sign;
} FIT_DEV_data_of_cyl_or_cone_cd_comp_s;

typedef struct FIT_DEV_data_of_cd_comp_s {
  int type;
  int branch_index;
  int comp_index;
  FIT_DEV_boundary_of_cd_planar_comp_s boundary;
  LSFIT_simple_developable_geom_s geom;
  FIT_DEV_data_of_cyl_or_cone_cd_comp_s cyl_or_cone;
  int att_edge_label;
  int parent_face_label_index;
} FIT_DEV_data_of_cd_comp_s;

typedef struct FIT_DEV_composite_developable_branch_s {
  int index;
  int first_face_label_index;
  int last_face_label_index;
  tag_t att_edge;
  int n_comps_alloc;
  int n_comps;
  FIT_DEV_composite_developable_comp_s* comps;
  int all_tangent;
  int no_negative_fold;
  int n_ordered_alloc;
  int* ordered_face_label_indices;
  int n_comp_data_alloc;
  FIT_DEV_data_of_cd_comp_s* comp_data;
} FIT_DEV_composite_developable_branch_s;

typedef struct FIT_DEV_composite_developable_s {
  Vorn::FEATURE_RECORD* frec;
  tag_t sheet_body;
  int n_faces;
  tag_t* faces;
  FIT_DEV_composite_developable_anchor_s anchor;
  double tols[10];  // distance (part units), angle (degrees)
  int n_branch_slots;
  int n_branches;
  FIT_DEV_composite_developable_branch_s** branches;
  int all_tangent;
  int no_negative_fold;
} FIT_DEV_composite_developable_s;

BRENFOLD_API void FIT_DEV_allo_cd(int n_branch_slots, FIT_DEV_composite_developable_s** cd);
BRENFOLD_API void FIT_DEV_init_cd(FIT_DEV_composite_developable_s* cd);
BRENFOLD_API void FIT_DEV_free_cd(FIT_DEV_composite_developable_s** cd);
BRENFOLD_API void FIT_DEV_init_cd_anchor_comp(FIT_DEV_composite_developable_anchor_s* anchor);
BRENFOLD_API void FIT_DEV_init_cd_comp(FIT_DEV_composite_developable_comp_s* comp);
// Copies every field; the sheet body is copied in the kernel when deep,
// else moved (the source's becomes 0).
BRENFOLD_API void FIT_DEV_copy_cd_comp(bool deep, FIT_DEV_composite_developable_comp_s* source,
                                       FIT_DEV_composite_developable_comp_s* target);
BRENFOLD_API void FIT_DEV_init_cd_branch(FIT_DEV_composite_developable_branch_s* branch);
BRENFOLD_API void FIT_DEV_allo_cd_branch(int capacity, FIT_DEV_composite_developable_branch_s** branch);
// Grows the component array by extra slots, moving the old ones.
BRENFOLD_API void FIT_DEV_re_allo_cd_branch(int extra, FIT_DEV_composite_developable_branch_s* branch);
// Frees the arrays and the branch (component bodies are not deleted).
BRENFOLD_API void FIT_DEV_free_cd_branch(FIT_DEV_composite_developable_branch_s** branch);
// The body passes to the caller.
BRENFOLD_API tag_t FIT_DEV_get_sheet_body_of_cd(FIT_DEV_composite_developable_s* cd);
// The cd's body deleted, *body taken (the caller's tag becomes 0) and its
// faces listed.
BRENFOLD_API void FIT_DEV_set_sheet_body_of_cd(tag_t* body, FIT_DEV_composite_developable_s* cd);
BRENFOLD_API void FIT_DEV_free_cd_comp_body(FIT_DEV_composite_developable_s* cd, int branch, int comp);
BRENFOLD_API void FIT_DEV_free_cd_comp(FIT_DEV_composite_developable_s* cd, int branch, int comp);
BRENFOLD_API void FIT_DEV_free_cd_comp_2(FIT_DEV_composite_developable_comp_s* comp);
BRENFOLD_API int FIT_DEV_get_convexity_sign_of_cd_comp(const FIT_DEV_composite_developable_s* cd, int branch,
                                                       int comp);
BRENFOLD_API int FIT_DEV_ask_branch_index(tag_t edge, const FIT_DEV_composite_developable_anchor_s* anchor);
BRENFOLD_API bool FIT_DEV_ask_is_edge_in_anchor_comp(tag_t edge, const FIT_DEV_composite_developable_anchor_s* anchor,
                                                     int* position);
BRENFOLD_API bool FIT_DEV_ask_is_edge_in_comp(tag_t edge, const FIT_DEV_composite_developable_comp_s* comp,
                                              int* position);
BRENFOLD_API bool FIT_DEV_ask_is_edge_in_branch(tag_t edge, const FIT_DEV_composite_developable_branch_s* branch,
                                                int* comp, int* position);
BRENFOLD_API bool FIT_DEV_ask_is_edge_in_cd(tag_t edge, const FIT_DEV_composite_developable_s* cd, int* branch,
                                            int* comp, bool* in_anchor, int* position);
// The branch and position for a new component attached at the edge (a
// branch made or grown as needed). 0, or 1 for a null cd or after a
// reported failure.
BRENFOLD_API int FIT_DEV_make_space_for_a_new_comp(tag_t edge, FIT_DEV_composite_developable_s* cd, int* branch,
                                                   int* comp);
BRENFOLD_API void FIT_DEV_init_boundary_of_cd_planar_comp(FIT_DEV_boundary_of_cd_planar_comp_s* boundary);
BRENFOLD_API void FIT_DEV_copy_boundary_of_cd_planar_comp(const FIT_DEV_boundary_of_cd_planar_comp_s* source,
                                                          FIT_DEV_boundary_of_cd_planar_comp_s* target);
// To 'u' or 'p'; nothing when already there; raises for another code.
BRENFOLD_API void FIT_DEV_convert_units_of_boundary_of_cd_planar_comp(char units,
                                                                      FIT_DEV_boundary_of_cd_planar_comp_s* boundary);
BRENFOLD_API void FIT_DEV_init_data_of_cyl_or_cone_cd_comp(FIT_DEV_data_of_cyl_or_cone_cd_comp_s* data);
BRENFOLD_API void FIT_DEV_init_data_of_cd_comp(FIT_DEV_data_of_cd_comp_s* data);
// The sheet of a planar component (kernel form): the plane's rectangle for
// a boundary of kind 0, else the boundary's corners placed by the plane's
// basis. 0, the sheet creation's status, or 1 after a reported failure.
BRENFOLD_API int FIT_DEV_cre_bounded_plane_of_cd_comp(const LSFIT_simple_developable_geom_s* geom,
                                                      const FIT_DEV_boundary_of_cd_planar_comp_s* boundary,
                                                      tag_t* sheet);

}  // extern "C"
