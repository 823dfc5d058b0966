#pragma once
// Editing components of a composite developable: the down-stream
// components are saved as shape numbers, the body cut at the edited
// attachment, and everything rebuilt in order, keeping the face label
// indices. Part units, degrees.

#include "sheets/developable/fit_dev_cd.h"

extern "C" {

// A planar component rebuilt from user numbers (as
// FIT_DEV_ask_planar_comp_geom_from_user_input), the components after it
// following. 0; 1 bad arguments; 3 after a reported failure.
BRENFOLD_API int FIT_DEV_edit_planar_face(bool make_sheet, bool sew, int index, int parent_index, int edge_label,
                                          Vorn::Math::Point3 ends[2], double lengths[2], double angles[2], double fold,
                                          FIT_DEV_composite_developable_s* cd);
// A component rebuilt as a cylinder (3) or cone (4). 0; 1; 2 another type; 3.
BRENFOLD_API int FIT_DEV_edit_cylindrical_or_conical_face(int type, bool make_sheet, bool sew, int index,
                                                          int parent_index, int edge_label,
                                                          Vorn::Math::Point3 ends[2], double radii[2],
                                                          double central, double fold, int convexity,
                                                          FIT_DEV_composite_developable_s* cd);
// The component removed; its successor hangs from its edge. 0; 1; 3.
BRENFOLD_API int FIT_DEV_delete_cd_comp(int index, FIT_DEV_composite_developable_s* cd);
// A cylinder or cone bent the other way (a plane: nothing). 0; 1; 3.
BRENFOLD_API int FIT_DEV_reverse_convexity_of_cd_comp(bool make_sheet, bool sew, int index,
                                                      FIT_DEV_composite_developable_s* cd);
// A new anchor (one of a kernel-form geometry or a one-face sheet), the
// branches re-attached by their labels. 0; 1 neither; 2 both; 3 null cd; 4.
BRENFOLD_API int FIT_DEV_edit_anchor_face(bool make_sheet, bool sew, const LSFIT_simple_developable_geom_s* geom,
                                          tag_t* sheet, FIT_DEV_composite_developable_s* cd);
// The curved anchor mirrored across its tangent plane along the middle
// ruling. 0 (a planar anchor: nothing); 1 null cd; 4.
BRENFOLD_API int FIT_DEV_reverse_convexity_of_anchor_face(FIT_DEV_composite_developable_s* cd);
// A default component (2 plane, 3 cylinder, 4 cone) put at the labelled
// edge of a branch, the components that hung there following it. 0; 1 bad
// arguments; 3 after a reported failure.
BRENFOLD_API int FIT_DEV_insert_cd_comp(int type, bool make_sheet, bool sew, int parent_index, int edge_label,
                                        FIT_DEV_composite_developable_s* cd, int* new_index);

// Module-private.
BRENFOLD_API int FIT_DEV__extract_data_of_down_stream_comps(int branch, int first,
                                                            FIT_DEV_composite_developable_s* cd, int* count);
BRENFOLD_API int FIT_DEV__update_down_stream_comps(bool make_sheet, bool sew, int branch, int first,
                                                   FIT_DEV_composite_developable_s* cd);
BRENFOLD_API int FIT_DEV__edit_planar_face(bool make_sheet, bool sew, int index, int parent_index, int edge_label,
                                           Vorn::Math::Point3 ends[2], double lengths[2], double angles[2],
                                           double fold, FIT_DEV_composite_developable_s* cd);
BRENFOLD_API int FIT_DEV__edit_cylindrical_or_conical_face(int type, bool make_sheet, bool sew, int index,
                                                           int parent_index, int edge_label,
                                                           Vorn::Math::Point3 ends[2], double radii[2],
                                                           double central, double fold, int convexity,
                                                           FIT_DEV_composite_developable_s* cd);
BRENFOLD_API int FIT_DEV__edit_att_edge_of_cd_branch(bool make_sheet, bool sew, int index, int parent_index,
                                                     int edge_label, FIT_DEV_composite_developable_s* cd);

}  // extern "C"
