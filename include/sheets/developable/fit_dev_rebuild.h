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

}  // extern "C"
