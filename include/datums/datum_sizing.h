#pragma once
// Display sizing of datum planes and axes: the rectangle of a plane, the
// segment of an axis, the reference boxes they are sized against and the
// redisplay of datums and datum groups.
//
// Corners are twelve doubles c0..c3 (c0 to c1 along the plane's X axis, c0 to
// c3 along its Y axis); boxes six doubles, minimum x, y, z then maximum x, y,
// z; segments six doubles, start then end. All in part units; kernel boxes are
// converted with the factors of the part that owns the datum (or reference).

#include "brenfold_export.h"

namespace Vorn {
class FEATURE_RECORD;
}
struct CONSTR_MNGMT_data_t;
struct CONSTR_MNGMT_cst_data_t;

extern "C" {

// --- rectangles ------------------------------------------------------------
// Moves the rectangle so that the midpoint of its diagonal c0-c2 lies on the
// point. out may be the corners.
BRENFOLD_API void recentre_rectangle(const double point[3], const double corners[12], double out[12]);
// Rebuilds the rectangle from c0 with sides first (along c0->c1) and second
// (along c0->c3), recentred on the point. A collapsed side direction is
// rebuilt from the normal and the other side.
BRENFOLD_API void resize_rectangle(const double point[3], const double normal[3], const double corners[12],
                                   double first, double second, double out[12]);
// Replaces freshly computed corners by the plane's old rectangle carried into
// the new placement: turned about the origin onto the new normal and moved
// onto the plane through the new centre.
BRENFOLD_API void keep_dplane_size(unsigned plane, double corners[12]);

// Rectangle of the box projected into the plane frame (rows X, Y, Z; the rows
// are normalised in place). A null box takes the kernel box of body. Mode 0
// and 2 centre the rectangle on the origin, any other mode leaves it where
// the box projects. A non-zero margin grows each side by margin times the
// extent (a collapsed extent counts as a tenth of the other).
BRENFOLD_API void get_plane_size(int body, double* box, int mode, double* frame, double* origin, double margin,
                                 bool millimetres, double* corners);

// Segment on the line through point along the unit direction that covers the
// box's extent along the line, at least 2 long. ifail 0.
BRENFOLD_API void get_line_size(double* box, double* point, double* direction, double* segment, int* ifail);

// --- reference boxes -------------------------------------------------------
// Kernel tag of a solid entity (body, face or edge; 0 for anything else) and
// its kernel box in part units (box untouched when there is no kernel tag).
BRENFOLD_API int ask_kernel_tag_of_solid(int entity);
BRENFOLD_API void ask_solid_body_box(int entity, double* box);
// Number of bodies of the work part; with box and diagonal (either may be
// null) their merged box and its diagonal length, which is also returned.
// A kernel box failure gives 0 with ifail set to the kernel's code.
BRENFOLD_API double DATUM_ask_bodies_box(Vorn::FEATURE_RECORD* feature, int* count, double* box,
                                         double* diagonal, int* ifail);
// A third of the active view's clipping extent on every axis; the cube of
// +-1/3 without a display.
BRENFOLD_API void DATUM_ask_view_box(double box[6]);
// Box that free-standing planes are sized against: twice the bodies' box when
// it is smaller than the view box, else the view box; without bodies a cube
// about the part origin sized from the view box.
BRENFOLD_API void DATUM_ask_size_of_abs_dplane(Vorn::FEATURE_RECORD* feature, double* box);
// Sizing box of a datum coordinate system: edge d on all axes from the part
// origin, d = 0.08 times the bodies' diagonal (when above 1e-6), else 0.05
// times the part's first kernel scale factor. Returns the bodies query's error.
BRENFOLD_API int DATUM_CSYS_get_box_size(Vorn::FEATURE_RECORD* feature, double* box);
// Length of a short stroke in the work view (1.1 screen units), else 0.0254
// times the work part's first kernel scale factor.
BRENFOLD_API double DATUM_ask_view_length(void);

// --- display sizes ---------------------------------------------------------
// Corners of a datum plane for display, by its feature: a coordinate
// system's plane by its kind, a plane that may not be resized keeps its old
// size in the new placement, a newer constraint-based or fixed plane resizes
// its parameters (when forced) and answers its stored corners. A plane made
// for no feature is left as it is (nothing written).
BRENFOLD_API void get_datum_plane_size(unsigned* plane, double* corners, bool force);
// Corners of a datum plane by its feature's kind: a constraint-based plane
// from its constraints (or its current size carried into its placement), a
// path datum's plane and any unforced plane as they stand, others against the
// model around them.
BRENFOLD_API void DATUM_calculate_dplane_size(unsigned plane, double* corners, bool force);
// Corners of a constraint-based datum plane from its constraint geometry
// (root point and direction of the data set to the plane's origin and normal).
// A constraint geometry that is gone gives the plane's current corners.
BRENFOLD_API void DATUM_CONSTR_get_constr_dplane_size(unsigned plane, struct CONSTR_MNGMT_data_t* data,
                                                      double* corners);
// Segment of a datum axis for display: a stroke of the view length from its
// point along its direction for an axis of no feature or of a newer feature
// (version bit 0x100); a fixed axis keeps its segment unless forced.
BRENFOLD_API void get_datum_axis_size(unsigned* axis, double* segment, bool force);
BRENFOLD_API void DATUM_calculate_daxis_size(unsigned axis, double* segment, bool force);
// Segment of a constraint-based datum axis from its constraint data.
BRENFOLD_API void DATUM_CONSTR_get_constr_daxis_size(unsigned axis, struct CONSTR_MNGMT_data_t* data,
                                                     double* segment);
// Segment on the line through the point along the unit direction fitted to
// the geometry of count constraint slots; a stroke of the view length for no
// slot, one point or a curve constraint.
BRENFOLD_API void DATUM_CONSTR_resize_daxis(int count, struct CONSTR_MNGMT_cst_data_t* slots, double* point,
                                            double* direction, double* segment);
// Axis of a cylindrical, conical or toroidal face (or face reference),
// limited to the face: start the extreme point along the axis, end along
// -axis, direction = end - start. 0 with nothing written for a geometry that
// is gone or another surface, else the error of the axis-line query.
BRENFOLD_API int DATUM_ask_axis_end_points(unsigned face, bool adjust, double* start, double* end,
                                           double* direction);
// Size, store and redisplay.
BRENFOLD_API void display_datum_plane(unsigned* plane, bool force);
BRENFOLD_API void display_datum_axis(unsigned* axis, bool force);
// The normal arrow of a datum plane from the middle of its display
// rectangle (corners 0 and 2), drawn and erased.
BRENFOLD_API void CM_disp_dplane_normal(unsigned* plane);
BRENFOLD_API void CM_erase_dplane_normal(unsigned* plane);

// Redisplays (forced) the datum planes of the current part while it has
// bodies, and every datum axis; smart datums are left alone.
BRENFOLD_API void DATUM_display_all_datums(void);

// --- face data and transforms ------------------------------------------------
// Origin (the foot of the face's box centre) and unit normal of a planar face
// reference, part units, and its surface class. ifail 674604 for a reference
// that does not resolve, else the face query's code.
BRENFOLD_API void get_dplane_fref_data(void** face_reference, double* origin, double* normal, int* surface_class,
                                       int* ifail);
// The transform of a relative datum's parameters; null for other classes.
BRENFOLD_API void get_datum_xtransform(Vorn::FEATURE_RECORD* feature, void** transform);

// --- datum groups ----------------------------------------------------------
// Makes the plane a square centred on its origin: side (q + r) / 2 times
// size, q and r the sides of the reference-box rectangle; size 0 keeps the
// plane's current scale relative to that rectangle.
BRENFOLD_API void DATUM_resize_dplane(Vorn::FEATURE_RECORD* feature, unsigned plane, double size);
// Path datum group: optionally squares the plane, then draws the six axes
// (0 for none) from the plane origin for 0.6 times the plane's mean side.
BRENFOLD_API void DOP_resize_datums(Vorn::FEATURE_RECORD* feature, unsigned plane, unsigned* axes, double size,
                                   bool resize_plane);
// Intersection point group: the four axes (0 for none) from the point for
// 0.6 times the face's size, and redisplayed unless asleep. A face that is no
// datum plane and has no kernel face keeps each axis's own length.
BRENFOLD_API void AI_resize_datums(unsigned face_reference, unsigned point, unsigned* axes);
}
