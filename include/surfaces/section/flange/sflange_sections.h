#pragma once
// The flange's cross-sections at one spine parameter: the guide line and
// the joining of a section's pieces, the section record, the section of the
// base or reference faces by the plane normal to the spine, the tube normal
// near a point, and the curve fits through section points. Part units.

#include "brenfold_export.h"
#include "reckon/bcurve.h"
#include "reckon/crvfit_points.h"
#include "reckon/curve.h"
#include "surfaces/section/flange/sflange_data.h"

// The section record of one spine parameter (fifteen doubles).
enum SFLANGE_section_e {
  SFLANGE_SEC_centre = 0,   // P0, centre of the arc
  SFLANGE_SEC_touch = 3,    // P1, where the arc touches the base faces
  SFLANGE_SEC_side = 6,     // P2, flange-side end of the arc before the angle
  SFLANGE_SEC_start = 9,    // P3, start of the flange line
  SFLANGE_SEC_radius = 12,  // h
  SFLANGE_SEC_angle = 13,   // a, degrees
  SFLANGE_SEC_length = 14,  // g
  SFLANGE_SEC_size = 15,
};

// Which point the fit of a section curve evaluates (fit_mode of the record).
enum SFLANGE_fit_mode_e {
  SFLANGE_FIT_flange_start = -3,  // the flange start on the reference faces
  SFLANGE_FIT_arc_centre = -2,    // the centre of the arc through the base and flange edges
  SFLANGE_FIT_parent_offset = -1, // offset from the first control curve (beside a parent)
  SFLANGE_FIT_centre = 1,         // P0
  SFLANGE_FIT_touch = 2,          // P1
  SFLANGE_FIT_side = 3,           // P2
  SFLANGE_FIT_none = 4,           // no point (the radius surface is built)
};

#ifdef __cplusplus
extern "C" {
#endif

// The guide line of a cross-section: N (first row, made unit in place) and T
// (third row) give the frame rows N, R, T; the face section curve cut by the
// plane through B = U - R h s (s = sides[1], set to 1 with flip_side, else
// -1) normal to R gives X (B without a cut). *point receives X + N h' (h'
// -h with flip_dir, else h); the line starts at G = X + R h s (G - D with
// flip_dir) and runs along D = 4 h N. kind 0 only (offset not read). Returns
// the line record (evcrvf), or null with *error 1 for a degenerate frame.
BRENFOLD_API OZ_CURVE_struct_s* SFLANGE_guide_line(const OZ_CURVE_struct_s* section, int kind, int flip_side,
                                                   int flip_dir, const double T[3], double N[3], const double U[3],
                                                   double h, double offset, double sides[3], double point[3],
                                                   int* error);

// Joins the pieces of a section (pieces[0] the arc, pieces[1] the optional
// flange line; room for four, the caller's) into the section curve. xt
// holds the point X and the spine tangent T; record the section record (its
// centre P0 read), values and orientation as the arc was made with. With s
// the arc parameter fraction of X, a base blend (base continuity and scale
// at least 1, output type 0, s not below 0.05) keeps the arc from k s (k
// the base scale x 0.0095) and bridges into the base faces: from the arc's
// start stepped back k s of its length along its tangent, the line across
// it (T x tangent) meets the faces nearest there, and the bridge runs from
// the section of that face by the plane normal to T to the kept arc. A
// flange blend (flange continuity and scale at least 1, a line, output type
// 0, s not above 0.95) keeps the arc up to 1 - (1 - s) k' and bridges it to
// the line's point nearest to the arc's end moved on by k' (1 - s) of its
// length, the line cut there. A bridge of continuity 1 is tangent; of 2 and
// 3 it keeps the curvature and, for 3, its rate at both ends. The kept arc
// (more than 0.01 of the range, else no blend) is remade about P0; when
// every blend is made the pieces become base bridge, arc, flange bridge and
// line (the replaced ones freed). One piece is the result itself, output
// type 2 in the surface pass gives the last piece, and otherwise the pieces
// are joined end to end within the distance tolerance. The result is the
// caller's: a piece handed out is cleared in pieces, the others stay there
// for the caller to free. Null with *error 1 without an arc, when a blend
// cannot be made (the pieces then as they were) or for pieces that do not
// join.
BRENFOLD_API BCURVE_DATA* SFLANGE_join_section(SFLANGE_data_t* data, const OZ_CURVE_struct_s* face_section,
                                               BCURVE_DATA* pieces[4], const double xt[6], const double values[2],
                                               const double record[SFLANGE_SEC_size], int orientation, int* error);

// The section callback of the section-surface makers (record the
// SFLANGE_data_t): the arc of the section record from P1 about P0 to P3
// (turning by the orientation flag about the spine tangent), and with a
// flange length the flange line of length g (the distance tolerance when g
// is 0, its poles then all at its start) from the arc's end along its end
// tangent (on the reference side, ref_dir 2 or 3 of the surface pass, along
// the direction of the flange angle about ref_vector); the surface pass
// joins the pieces (output type 2 with a line: the line alone). Without
// section points the spine point stands in for the first. *error 0, the
// section record's code, the curve maker's status, or 1 (a direction that
// degenerates, no flange-side end curve, pieces that do not join).
BRENFOLD_API BCURVE_DATA* SFLANGE_section_cb(void* record, double x, const double point[3], const double tangent[3],
                                             int count, const double* points, int* error);

// The section record at spine parameter x (in [0, 1] of spine_range) from
// the spine tangent T and point S and the section input points Q (count of
// them, three doubles each, at most four). *orientation receives the
// orientation flag and *face_section (may be null) the face section curve
// of the radius pass (evcrvf; null in the surface pass). *error 0, or 1 (no
// face section curve, a normal too short or within 0.9 of the tangents, the
// spine too far from the section, no guide line, a radius not above the
// distance tolerance, section input points missing), 2 (the faces give no
// section), 23 (the fillet arc failed) or the fillet's status. With fewer
// than four input points the flange-side point of the surface pass is the
// third one's.
BRENFOLD_API void SFLANGE_section_points(SFLANGE_data_t* data, double x, const double T[3], const double S[3],
                                         const double* Q, int count, double tolerance,
                                         double record[SFLANGE_SEC_size], int* orientation,
                                         OZ_CURVE_struct_s** face_section, int* error);

// The section of the base faces (on_ref 0) or the reference faces by the
// plane through P normal to n, of size 4 (h + c) + 1 (from version 77 on the
// reference faces grown by P's distance from them); d the direction of the
// frame of mode 2 (a flange beside a parent). The curve-fit version is at
// least 8 for the call. Null with *error 1 without base faces (or reference
// faces asked) or 2 when the faces give no section.
BRENFOLD_API OZ_CURVE_struct_s* SFLANGE_face_section_curve(SFLANGE_data_t* data, const double n[3],
                                                           const double P[3], double h, double c, const double d[3],
                                                           int on_ref, double* tolerance, int* error);

// The unit normal of the tube surface (first parameter across, second x)
// near the point. Returns 0, or 1 without a tube or when the point does not
// project onto it.
BRENFOLD_API int SFLANGE_tube_normal_near(SFLANGE_data_t* data, const double point[3], double x, double normal[3]);

// The point (and unit-free tangent, the spine's or control curve's
// derivative) the fit of the record's fit mode takes at x in [0, 1].
// Returns 0, a section code (fit modes 1 to 3), 1 for a point that cannot
// be evaluated, or -1 for fit mode 4 (no point).
BRENFOLD_API int SFLANGE_eval_fit_point(SFLANGE_data_t* data, double x, double point[3], double tangent[3]);
// The fitter's point callback over the record (SFLANGE_data_t).
BRENFOLD_API int SFLANGE_fit_points_cb(void* data, const double range[2], int number, int derivatives, double* points,
                                       double* derivs, int* status);
// The B-curve (ev0952) fitted over [0, 1] through the points of fit mode
// mode; null with *error 6 without control curves, 7 for a distance
// tolerance below 1e-10 or a failed spine-limit query, 8 when the fitter
// fails, raises or gives no curve.
BRENFOLD_API BCURVE_DATA* SFLANGE_fit_section_curve(SFLANGE_data_t* data, int mode, int* error);

#ifdef __cplusplus
}
#endif
