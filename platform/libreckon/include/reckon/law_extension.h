#pragma once
// Law-controlled extensions: the extension record, the far-side evaluators,
// the extension makers and their process-wide settings, lofts and bridges of
// B-curves, and the profile segmentation on faces with near normals.
//
// The extension of a base curve C(t), t in [t0, t1], reaches to the far side
//   F(t) = C(t) + L(s) d(t),
// s the law parameter: s = r0 + (r1 - r0) (t - t0) / (t1 - t0) over the
// record's law range [r0, r1] (the makers: [0, 1]), or with a spine the
// normalised spine parameter of the foot of C(t) on the spine. L is the
// length law (a run-time law id of the host's law services, or a constant).
// The direction d(t) at angle A (degrees; the angle law or a constant):
//   against a reference direction r (the plane record's normal):
//     d = cos A r + sin A unit(T x r), T the unit tangent of the base curve
//     (of the spine with one); at 0 degrees exactly r, at 180 exactly -r;
//   against seed faces, with N the face normal (oriented by the face's
//   sense) at the base curve's point and e the face tangent across the curve
//   pointing away from the face (the side where no face lies):
//     d = cos A e + sin A N (0: the face continued, 90: along its normal).
// The side flag 1 turns the angle the other way (sin A negated).
// The near side (a second length law L2, or a symmetric extension) is
// N(t) = C(t) - L2(s) d(t).
// Units are part units; faces and sheets are kernel tags.

#include <stddef.h>

#include "foundry/types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

// Segmentation of a profile curve by the faces it lies on.
typedef struct BSRF_seg_data_t {
  int num_segments;
  double* breaks;        // num_segments + 1 curve parameters, increasing
  int num_input_faces;
  tag_t* faces;          // the input faces, then the face of each segment (0: on no face)
  int one_body;          // 1 when every input face belongs to one body
  int num_cut_faces;     // faces the curve comes within the tolerance of, in the order it meets them
  tag_t* cut_faces;      // SM_alloc'd; a caller that takes the list over clears both fields
} BSRF_seg_data_t;

// The law-extension record, exchanged field by field at fixed offsets (the
// static_asserts of the implementation hold them). Create it zeroed and
// initialise it with EVM_init_surf_law_extension.
typedef struct EVM_surf_law_extension_s {
  int mode;                    // @0: 3 laws, 2 constant; per piece 0 angle 0, 1 angle 90, 2 other constant angle
  int laws_flag;               // @4: 1 (0 in the constant case)
  int reserved_8;              // @8
  int seed_sheet;              // @12: seed sheet body (0 with a reference direction)
  int reserved_16[2];          // @16
  OZ_CURVE_struct_s* base;     // @24: base curve (the current piece)
  OZ_CURVE_struct_s* spine;    // @32: spine or null
  double direction[3];         // @40: unit reference direction, else 0
  double length;               // @64: constant length
  int length_law;              // @72: length law id (0: the constant)
  int reserved_76;             // @76
  double angle;                // @80: constant angle, degrees
  int angle_law;               // @88: angle law id (0: the constant)
  unsigned char side;          // @92: 1 turns the angle the other way
  unsigned char reserved_93[3];
  double law_range[2];         // @96: law parameter range of the piece
  double tolerances[3];        // @112: distance, angle, third
  double tolerance_5;          // @136: five times the distance tolerance
  unsigned char first_approx;  // @144: 1 during a piece's first approximation
  unsigned char reserved_145[7];
  double value_152;            // @152
  void* pointer_160;           // @160
  int reserved_168[2];         // @168
  int near_side;               // @176: 1 evaluates the near side
  int second_length_law;       // @180: second length law id (0: the constant at @320)
  unsigned char prepared;      // @184: set by the base preparation
  unsigned char reserved_185[3];
  int constant_normal;         // @188: answer of the constant-normal test (1 constant)
  double plane[6];             // @192: point, normal (the far-side direction at a constant angle)
  double reserved_240;         // @240
  double joint_ratio;          // @248
  BSRF_seg_data_t* segments;   // @256: segmentation of the piece on the seed faces
  unsigned char type8;         // @264: a law of type 8 is present
  unsigned char type8_linear;  // @265: the type-8 laws are straight
  unsigned char reserved_266[6];
  OZ_CURVE_struct_s* full_base;  // @272: the whole base curve
  double full_length;            // @280: its length
  double spine_lengths[3];       // @288: before, within, to the end of the spine-mapped range
  int laws_flag_2;               // @312: 1 (0 in the constant case)
  int reserved_316;              // @316
  double second_length;          // @320: constant second length (0: none)
  void* spine_sample;            // @328: discrete sample of the spine (not read here)
} EVM_surf_law_extension_s;

// Sets the record's defaults: mode 3, flags 1, law range [0, 1], the
// tolerances {0.01, 0.5 degrees, 0.01} and five times the first, everything
// else zero. Returns 0, or 1 for null.
int EVM_init_surf_law_extension(EVM_surf_law_extension_s* ext);

// Far side (or, with near_side set, near side) of the record's extension at
// parameter t of its base curve, and for nderiv 1 and 2 its derivatives by
// t: out holds 3 (nderiv + 1) doubles. Per piece (modes 0, 1, 2) the
// direction is the plane record's normal (@216) as the caller set it, the
// length the length law or constant; mode 3 evaluates the angle law as in
// the header's rule against the reference direction (@40) or, with none,
// the seed sheet's faces. The near side uses the second length law, else the
// constant second length, else the length (symmetric). Returns 0, or 1 for
// a null record or base curve, 2 for t outside the base curve's range by more
// than 1e-8, 3 when a law cannot be evaluated, 4 when no direction exists
// (no reference and no face near the base curve).
int EVM_eval_far_side_of_linear_extension_surf(const EVM_surf_law_extension_s* ext, double t, int nderiv,
                                               double* out);
// The same along the record's spine: the law parameter and the tangent T
// come from the foot of C(t) on the spine (1 without a spine).
int EVM_eval_far_side_of_linear_extension_surf_along_spine(const EVM_surf_law_extension_s* ext, double t,
                                                           int nderiv, double* out);

// True when the caller should project every control point of the piece's
// patch onto the constant-normal plane (@192): the record has a seed sheet,
// the sheet's normal is constant along the base curve (@188 is 1), and the
// piece's extension lies in that plane (mode 0, or mode 3 at a constant angle
// of 0).
bool EVM_ask_whether_to_adjust_law_ext_bsurf_for_constant_normal_field(const EVM_surf_law_extension_s* ext);

// Process-wide settings of the extension makers, set before a call and
// reset after it: the smart-law version and the smart flag (1: the
// reference direction is a smart direction taken as it is; 0: it is made
// perpendicular to the tangent at each station), and the registered faces
// (mode 1 registers count faces, replacing any registered; mode 2 clears
// them). The makers prefer the registered faces to their seed's own.
void BSRF_ext_law_set_smart(int version, int smart);
void BSRF_ext_law_ask_smart(int* version, int* smart);
int e8023_set_f(int mode, int count, const tag_t* faces);
// The registered faces (borrowed until the next e8023_set_f); their count.
int e8023_ask_f(const tag_t** faces);

// Extension of a base curve over several seed faces (the faces of the seed
// sheet, or the registered ones). plane {1.0, 0.0, nx, ny, nz, offset}: the
// reference direction, used only without faces. laws {length, second length}
// (ids; second 0 for none), angle_law (0: 0 degrees). tolerances {distance,
// angle}. side as the record's. The surface: u along the base curve over its
// range, v over [0, 1] with two rows of poles (order 2), row 0 the near side
// (the base curve without a second length), row 1 the far side. *faces_used
// (may be null) the number of faces the extension was measured against.
// Statuses: 0 built; 1 bad input (null curve, no length law, no sheet and
// no reference direction, tolerance not positive); 5 a law that cannot be
// evaluated or a zero length everywhere; 6 a degenerate base curve or spine,
// or no face near the base curve; 7 the surface is usable but the
// approximation did not reach the tolerance (the surface is returned); 8 the
// approximation failed. The surface is null unless 0 or 7. reserved 0 and
// reserved_ptr null.
BSURF_DATA* BSRF_law_exten_sheet(tag_t sheet, const OZ_CURVE_struct_s* curve, const OZ_CURVE_struct_s* spine,
                                 const double plane[6], int reserved, const void* reserved_ptr, const int laws[2],
                                 int angle_law, const double tolerances[2], int side, int* faces_used, int* status);

// The one-face or no-face extension: against the seed surface record (its
// face's surface; null for a reference direction from the plane record),
// the registered faces deciding the away side when there are any. Arguments
// and statuses as BSRF_law_exten_sheet.
BSURF_DATA* BSRF_exten_angle_law(const SURF* seed, const OZ_CURVE_struct_s* curve, const OZ_CURVE_struct_s* spine,
                                 const double plane[6], const int laws[2], int angle_law,
                                 const double tolerances[2], int side, int* status);

// Loft of two B-curves (near at v = 0, far at v = 1); order 2 gives the
// ruled surface, a higher order is accepted as 2 (two sections). The curves
// are made compatible (same order and knots, u over [0, 1]). Null for a null
// curve or a refused loft. Freed with ev4350.
BSURF_DATA* em4328(const BCURVE_DATA* near_curve, const BCURVE_DATA* far_curve, int order);

// G1 bridge cubic from p0 to p1: poles p0, p0 + senses[0] l0, p1 +
// senses[1] l1, p1 over [0, 1], where with option 1 the legs are directions
// given lengths of a third of the chord (l = |p1 - p0| / 3 unit(leg)) and
// with option 0 the legs are taken as they are. Null for coincident points,
// a zero leg or a sense other than 1 and -1. Freed with ev0952.
BCURVE_DATA* bc_bridge_pts(const double p0[3], const double leg0[3], const double p1[3], const double leg1[3],
                           const int senses[2], int option);

// Nearest point of the given faces (kernel faces; a sheet body stands for
// its faces) to point, with the face's unit normal oriented by the face's
// sense, the surface derivatives there and the face. option 0 (the only one).
// Any output but normal may be null. Returns 0, or 1 for bad input or no
// face with a surface, 2 when no face projects.
int BSRF__get_near_nor(const double point[3], int count, const tag_t* faces, int option, double foot[3],
                       double normal[3], double su[3], double sv[3], tag_t* face);

// Segments the curve by the faces it lies on (within tolerance): a new
// record in *record (free it with BSRF_seg_prof_free_data). Breaks fall where
// the curve passes from one face to another or off every face (found to
// 1e-3 of the tolerance along the curve). Returns 0, or 1 (*record null) for
// bad input, or a kernel failure's status.
int BSRF_seg_prof_on_faces(const OZ_CURVE_struct_s* curve, int count, const tag_t* faces, double tolerance,
                           BSRF_seg_data_t** record);
// Frees the record, its breaks and faces, and the cut-face list unless the
// caller cleared it. Null is ignored.
void BSRF_seg_prof_free_data(BSRF_seg_data_t* record);
// BSRF__get_near_nor through a segmentation: the faces searched are the
// face of the segment holding curve parameter t, or every input face when
// that segment lies on none (or t lies outside the breaks). option_1 (4) and
// option_2 (0) are accepted as callers pass them. Returns as
// BSRF__get_near_nor (1 for a null record).
int BSRF_get_near_nor_w_seg_data(const BSRF_seg_data_t* record, const double point[3], double t, int option_1,
                                 int option_2, double foot[3], double normal[3]);

#ifdef __cplusplus
}
#endif
