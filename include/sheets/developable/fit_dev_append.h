#pragma once
// Components added to a composite developable at an edge named by labels
// (the parent's face label index, the edge's negative label in it), and the
// cut of the composite body along such an edge. Part units, degrees.

#include "sheets/developable/fit_dev_cd.h"

extern "C" {

// A plane of the width (below the distance tolerance: half the edge's
// length) away from the edge, folded by the fold angle. With make_sheet its
// sheet is made and labelled (*new_index its face label index), with sew
// sewn into the cd's body. 0; 1 bad arguments; 3 after a reported failure
// (the slot left empty).
BRENFOLD_API int FIT_DEV_append_planar_face(bool make_sheet, bool sew, int parent_index, int edge_label, double width,
                                            double fold, FIT_DEV_composite_developable_s* cd, int* new_index);
// A cylinder (3) or cone (4) from the edge's ends (replaced by the edge's
// own when they do not match), radii and central angle (defaults: 30
// degrees, radius half the edge's length; a cone's radii a quarter and a
// half of it), on the side the convexity sign says. 0; 1; 2 another type; 3.
BRENFOLD_API int FIT_DEV_append_cylindrical_or_conical_face(int type, bool make_sheet, bool sew, int parent_index,
                                                            int edge_label, Vorn::Math::Point3 ends[2],
                                                            double radii[2], double central, double fold,
                                                            int convexity, FIT_DEV_composite_developable_s* cd,
                                                            int* new_index);
// The body cut along the edge, keeping the part with the anchor; the new
// boundary edge of the parent takes the edge's label again. 0; 1 bad
// arguments or no body; 2 after a reported failure.
BRENFOLD_API int FIT_DEV_trim_cd_body_at_edge(int parent_index, int edge_label, FIT_DEV_composite_developable_s* cd);

// Module-private workers: the slot is looked up from the labels (and
// written back) unless branch, component and both tags are given.
BRENFOLD_API int FIT_DEV__create_planar_face(bool make_sheet, bool sew, int parent_index, int edge_label, tag_t* edge,
                                             tag_t* parent, int* branch, int* comp, double width, double fold,
                                             FIT_DEV_composite_developable_s* cd, int* new_index);
BRENFOLD_API int FIT_DEV__create_cylindrical_or_conical_face(int type, bool make_sheet, bool sew, int parent_index,
                                                             int edge_label, tag_t* edge, tag_t* parent, int* branch,
                                                             int* comp, Vorn::Math::Point3 ends[2], double radii[2],
                                                             double central, double fold, int convexity,
                                                             FIT_DEV_composite_developable_s* cd, int* new_index);

}  // extern "C"
