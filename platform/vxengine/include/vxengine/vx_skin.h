#pragma once
// Skinned bodies: lofts through section chains (ruled or smooth) and sweeps
// of sections along a guide, with the lateral faces grouped into rows and the
// cap faces of a closed result. Same conventions as vx.h: lengths in metres,
// 0 or a kernel code, every writing call atomic.

#include "vxengine/vx_types.h"

extern "C" {

// One section: a chain of B-curves (each as it runs) or a single point.
typedef struct VX_SKIN_section_s {
  int n_curves;                  // 0 for a point section
  const VX_BCURVE_sf_s* curves;  // standard forms, in chain order
  logical reversed;              // the chain runs from its last curve's end
  logical is_point;
  VX_VECTOR_s point;             // the point of a point section
} VX_SKIN_section_s;

// What a skinning call made: the body, its lateral faces row by row (each
// row the faces between two consecutive sections, or along the guide) and
// its start and end caps (0 when the body has none). Arrays are
// caller-freed through VX_SKIN_result_r_f.
typedef struct VX_SKIN_result_s {
  int body;
  int n_rows;
  int* row_counts;
  int n_faces;
  int* faces;
  int caps[2];
} VX_SKIN_result_s;

// Frees the arrays and zero-fills the record; a zero-filled record is accepted.
void VX_SKIN_result_r_f(VX_SKIN_result_s* result);

// Continuity of a loft's end section to the faces of a sheet it lies on:
// none, tangency (the loft's surface has the sheet's tangent plane along
// the section) or curvature (also its normal curvature across the section).
enum {
  VX_SKIN_continuity_none_c = 0,
  VX_SKIN_continuity_tangent_c = 1,
  VX_SKIN_continuity_curvature_c = 2,
};
// The line of the cross tangent within the sheet's tangent plane: normal to
// the section, along the sheet's parameter line that crosses the section
// (of the two, the one the section runs least along), or free: the loft's
// own direction toward the next section, projected into the plane. Its sense
// always leaves the sheet.
enum {
  VX_SKIN_direction_normal_c = 0,
  VX_SKIN_direction_isoparametric_c = 1,
  VX_SKIN_direction_free_c = 2,
};
typedef struct VX_SKIN_end_constraint_s {
  int sheet;       // sheet body, or face of any body, the section lies on; 0 none
  int continuity;  // VX_SKIN_continuity_*_c
  double factor;   // length of the cross tangent, in units of the loft's mean span length
  int direction;   // VX_SKIN_direction_*_c
} VX_SKIN_end_constraint_s;

typedef struct VX_BODY_make_lofted_o_s {
  int o_t_version;   // 2
  logical ruled;     // planar (ruled) faces between consecutive sections
  logical solid;     // closed sections make a solid with two caps
  double tolerance;  // fitting tolerance, metres
  VX_SKIN_end_constraint_s ends[2];  // at the first and the last section
} VX_BODY_make_lofted_o_s;
#define VX_BODY_make_lofted_o_m { 2, false, false, 1e-5, {{0, 0, 1.0, 0}, {0, 0, 1.0, 0}} }

// A body through n >= 2 sections in order (a point section only first or
// last). A smooth loft has one row of faces, a ruled one a row per span.
// With an end constraint the loft is one face of a cubic B-surface through
// the sections (u along them, v across) whose cross derivatives at the
// constrained ends follow the sheet: a sheet, never ruled or solid, and no
// point sections. Codes: VX_ERROR_bad_value (fewer than two sections, an
// empty chain, a bad standard form, a point section or a body other than a
// sheet with a constraint), VX_ERROR_wrong_class (a constraint neither a
// body nor a face), VX_ERROR_not_on_surf (a constrained section off its sheet),
// VX_ERROR_general_failure (the loft cannot be built).
int VX_BODY_make_lofted(int n_sections, const VX_SKIN_section_s* sections, const VX_BODY_make_lofted_o_s* options,
                        VX_SKIN_result_s* result);

enum {
  VX_SWEEP_orient_frenet_c = 0,     // corrected Frenet frame along the guide
  VX_SWEEP_orient_fixed_c = 1,      // the section keeps its orientation
  VX_SWEEP_orient_binormal_c = 2,   // the section's binormal stays along direction
  VX_SWEEP_orient_face_c = 3,       // the section keeps its angle to the normal of support
  VX_SWEEP_orient_curve_c = 4,      // the section keeps its angle to the line toward orient_curve
  VX_SWEEP_orient_point_c = 5,      // the section keeps its angle to the line toward orient_point
  VX_SWEEP_orient_law_c = 6,        // the minimal-twist frame turned by the angles about the tangent
  VX_SWEEP_scale_none_c = 0,
  VX_SWEEP_scale_constant_c = 1,    // scale[0] all along
  VX_SWEEP_scale_linear_c = 2,      // from scale[0] at the start to scale[1] at the end
  VX_SWEEP_scale_cubic_c = 3,       // from scale[0] to scale[1], level at both ends
  VX_SWEEP_scale_curve_c = 4,       // the distance to scale_curve over that at the start
  VX_SWEEP_scale_point_c = 5,       // the distance to scale_point over that at the start
  VX_SWEEP_scale_law_c = 6,         // the values of scales
  VX_SWEEP_scale_area_c = 7,        // the section's area becomes the values of scales
  VX_SWEEP_scale_perimeter_c = 8,   // the section's length becomes the values of scales
};

// A curve (orient_curve, scale_curve) is met at the same fraction of its
// length as the section's place on the guide; law values (angles in
// radians, scales) are taken at even fractions of the guide's length, the
// first at its start and the last at its end, linearly between. With a
// spine the section planes stay normal to the spine where they cross the
// guide, and the guide carries the section; orientation then follows the
// other options (minimal twist for the Frenet default).
typedef struct VX_BODY_make_swept_o_s {
  int o_t_version;  // 1, or 2 for the fields after tolerance
  int orientation;  // VX_SWEEP_orient_*
  VX_VECTOR_s direction;
  int scaling;      // VX_SWEEP_scale_*; only with one section
  double scale[2];
  logical solid;    // closed sections make a solid with two caps
  double tolerance;
  int support;                            // face, or sheet body
  const VX_SKIN_section_s* orient_curve;
  const VX_SKIN_section_s* scale_curve;
  const VX_SKIN_section_s* spine;
  VX_VECTOR_s orient_point;
  VX_VECTOR_s scale_point;
  int n_angles;
  const double* angles;
  int n_scales;
  const double* scales;
} VX_BODY_make_swept_o_s;
#define VX_BODY_make_swept_o_m                                                                                    \
  { 1, VX_SWEEP_orient_frenet_c, {0.0, 0.0, 1.0}, VX_SWEEP_scale_none_c, {1.0, 1.0}, false, 1e-5, 0, nullptr,      \
    nullptr, nullptr, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, 0, nullptr, 0, nullptr }

// Sweeps the n >= 1 sections (placed along the guide in order) along the
// guide chain: one row of lateral faces. The orientations by face and point
// and by law, and the scalings other than constant and linear, take one
// section (VX_ERROR_bad_value for more); a support neither a face nor a sheet
// is VX_ERROR_wrong_class; a frame that cannot be set up (the line toward a
// curve or point along the tangent, a normal along it) or a scale not above
// 0 is VX_ERROR_general_failure. Other codes as VX_BODY_make_lofted.
int VX_BODY_make_swept(int n_sections, const VX_SKIN_section_s* sections, const VX_SKIN_section_s* guide,
                       const VX_BODY_make_swept_o_s* options, VX_SKIN_result_s* result);

}  // extern "C"
