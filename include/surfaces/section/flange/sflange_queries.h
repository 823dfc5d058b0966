#pragma once
// The flange's small services: points against lists of faces, the side and
// gap checks, the decoding of its failure codes into message codes, the
// angle limit and tangent point of a cross-section, and its law helpers.
// Part units.

#include "brenfold_export.h"
#include "reckon/curve.h"
#include "reckon/surface.h"
#include "surfaces/section/flange/sflange_data.h"

// The flange's own failure codes (SFLANGE_error_decode gives their messages).
enum SFLANGE_error_e {
  SFLANGE_ERR_no_parent_edge = 21,     // beside a parent: the imprint gives no edge
  SFLANGE_ERR_no_flange_curve = 22,    // beside a parent: the flange-side curve does not project
  SFLANGE_ERR_no_arc = 23,             // the fillet arc of a cross-section
  SFLANGE_ERR_no_imprint = 24,         // the curve projection imprints no edge
  SFLANGE_ERR_no_joined_curve = 25,    // the projected edges join into no curve
  SFLANGE_ERR_no_length = 26,          // a length law without a length for the flange line alone
  SFLANGE_ERR_section_side = 27,       // the cross-section's side check
  SFLANGE_ERR_zero_radius = 28,        // a radius law of zero size
  SFLANGE_ERR_flange_length = 29,      // the flange continuity check
  SFLANGE_ERR_gap = 30,                // the gap check against the parent flange
};

#ifdef __cplusplus
extern "C" {
#endif

// The face of the n kernel faces nearest to point (part units), taken in
// order: the first strictly nearer one is kept, and the search stops at a
// face within tolerance (part units) of the point. *index receives its
// position (-1 when none), closest the nearest point (part units) and normal
// the unit normal there, oriented as the face. Returns 0, or 1 when no face
// gives a point (a face the kernel refuses gives none).
BRENFOLD_API int SFLANGE_find_closest_point(const double point[3], int n, const int* faces, double tolerance,
                                            int* index, double closest[3], double normal[3]);
// 1 when the point lies on the faces (within tolerance), 2 over them (its
// offset from the closest point parallel to the normal within the sine
// parallel), 3 beside them or with no face.
BRENFOLD_API int SFLANGE_project_pt_on_faces(const double point[3], int n, const int* faces, double tolerance,
                                             double parallel);
// 0 when the curve turns evenly against the direction between its
// inflections: no piece has an end tangent along the direction, nor turns
// (by (V x T0) . (V x T1)) the way its chord says it does not; else 1, and 1
// for a closed curve or one that cannot be evaluated. A curve that is no
// B-curve passes.
BRENFOLD_API int SFLANGE_check_curve_parallel_dir(const OZ_CURVE_struct_s* curve, const double direction[3]);
// Adds to the result set (KI_SET_) every face of the candidate set reached
// from the face across edges smooth within the angle (radians), depth first.
BRENFOLD_API void SFLANGE_collect_g1_faces(int face, int candidates, double tolerance, int result);
// Beside a parent with a radius law: the id of that law carried along slot 0
// of the curves (each point at the parameter of slot 0 nearest to the
// parent curve's point; a start or end of slot 0 away from the parent curve
// by more than the distance tolerance gets a point of kind 1 holding the
// end value). Without the keep flag the gap and the radius are added to
// every value; with it and both ends on the parent curve the parent's id
// comes back, as it does without a parent law or when the law cannot be
// made (*error then holds the registration's code).
BRENFOLD_API int SFLANGE_transfer_parent_law(const SFLANGE_data_t* data, int keep, int* error);
// The tube of the radius law (a constant law of the radius when the id is 0)
// about the first curve along the spine, its sections started towards the
// second curve (any start without it); null with *error the maker's status,
// or null alone when the maker raised.
BRENFOLD_API BSURF_DATA* SFLANGE_conic_tube(const OZ_CURVE_struct_s* spine, const OZ_CURVE_struct_s* first,
                                            const OZ_CURVE_struct_s* second, int law, double radius,
                                            const double tolerances[2], int version, int* error);
// Beside a parent: SFLANGE_ERR_gap when the start curve's middle lies on
// the side of the line from slot 0's middle to slot 1's that the flip side
// does not ask for; else (and for a flange on its own curve) 0.
BRENFOLD_API int SFLANGE_check_gap_tube(const SFLANGE_data_t* data);
// The side of the base sheet's faces the first control curve's middle has
// on its left (T x N, N the faces' normal or the reference direction): 1
// when a step that way lies on or over the faces, else -1; *both 1 when a
// step the other way does too. 1 (and 0) beside a parent or without a base
// sheet.
BRENFOLD_API int SFLANGE_side_of_curve(const SFLANGE_data_t* data, int* both);
// The message code of a flange failure code (0 for 0; a code outside the
// table 674081 on the tube path, else 674082).
BRENFOLD_API int SFLANGE_error_decode(const SFLANGE_data_t* data, bool tube, int code);
// Beside a parent: whether the reference is flipped against the parent's
// flange direction, the section side and the offset side of the curve's
// middle; all 0 for a flange on its own curve.
BRENFOLD_API void SFLANGE_side_test(const SFLANGE_data_t* data, const OZ_CURVE_struct_s* curve, int* flip,
                                    int* section_side, int* offset_side);
// With a flange blend (flange continuity 2 or 3 and a flange scale): the
// flange code SFLANGE_ERR_flange_length when, at a station 0, 0.1, ... 1 of
// the surface whose length law is at least the distance tolerance, the last
// C0 piece of the cross-section (constant first parameter) is still the
// law's length, the blend having taken nothing of it; else 0.
BRENFOLD_API int SFLANGE_check_flange_length(const SFLANGE_data_t* data, const BSURF_DATA* surface);
// Whether the law's values all lie within tolerance of 0, and whether its
// largest and smallest values differ by at most tolerance (false for a dead
// id).
BRENFOLD_API bool SFLANGE_law_is_zero(int law, double tolerance);
BRENFOLD_API bool SFLANGE_law_is_constant(int law, double tolerance);
// The id of a registered simple law of the type and values; 0 with *error
// set when it cannot be made.
BRENFOLD_API int SFLANGE_register_constant_law(int type, const double* values, int* error);
// The law at t of the first curve, or, for two curves, at the parameter
// where the second meets the first's normal plane at t (clamped to its
// range), mapped linearly into the law range; out as MODL_law_ev_e.
BRENFOLD_API void SFLANGE_eval_law_on_curve(const OZ_CURVE_struct_s* first, const OZ_CURVE_struct_s* second, int law,
                                            const double range[2], int derivative, double t, double* out);
// A negative angle (degrees) kept within the opening at the arc centre P0
// between P1 and P2 (points: P0, P1, P2), turned about the axis by the
// orientation, less half a degree; *failed 1 for coincident points.
BRENFOLD_API void SFLANGE_limit_angle(double* angle, const double points[9], const double axis[3], int orientation,
                                      int* failed);
// P2 moved to the arc's point where the radius meets the curve's nearest
// point to P1 at a right angle; 0, or 1 when none is found.
BRENFOLD_API int SFLANGE_tangent_point(const OZ_CURVE_struct_s* curve, double points[9]);
// The older search: P2 moved to P0 + R T at the curve point whose tangent T
// lies R from P0 (15 steps); 0, or 1 when none is found.
BRENFOLD_API int SFLANGE_tangent_point_iterative(const OZ_CURVE_struct_s* curve, double radius, double tolerance,
                                                 double points[9]);

#ifdef __cplusplus
}
#endif
