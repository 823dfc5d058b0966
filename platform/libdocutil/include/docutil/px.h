#pragma once
// Kernel helpers of the part document. Faces may be given as solid face
// entities of the part or as kernel faces; another tag gives
// VX_ERROR_wrong_class. Points and tolerances are in part
// units (pxsfac); kernel results are in kernel units.
//
// Result lists are KI_ tag lists (ledger/ki.h) of free kernel curves bounded
// by the faces; the caller deletes the curves and the list with KI_delent.
// Functions return 0 or a kernel error number; on an error the outputs are
// 0 and nothing is left behind.

#include <vector>

#include "foundry/types.h"
#include "reckon/curve.h"

extern "C" {

// --- solid face entities (part units) ---------------------------------------
enum { PX_ERR_no_face = 670077 };
// Analytic data of a face: plane point and unit normal of its surface;
// cylinder, cone, torus axis point and unit axis; sphere centre; radius
// (cone: at the point; torus: major), second radius (cone: half-angle in
// radians; torus: minor); other surfaces the point and normal at the middle
// of the face's parameter box. Null outputs are skipped. Codes: 0;
// PX_ERR_no_face for a tag that is no face entity with a kernel face.
int PX_face_ask_data(tag_t face, double point[3], double direction[3], double* radius, double* radius2, int* kind);
// Point and unit normal of the face's surface at the middle of the face's
// parameter box; reversed (may be null): the face runs against its surface,
// so that its own normal is the negated one. Codes: 0; PX_ERR_no_face.
int PX_face_ask_normal_at_midpoint(tag_t face, double point[3], double normal[3], logical* reversed);
// The same for a kernel face, which needs no entity of the part.
int PX_kernel_face_ask_normal_at_midpoint(int kernel_face, double point[3], double normal[3], logical* reversed);
int PX_face_ask_type(tag_t face);        // kernel surface class, 0 for no face
// The default face grid counts of the session (document/es_grid.h).
void PX_ask_default_face_grid_counts(int counts[2]);
// Removes the hatching of a kernel face: faces of the substitute carry no
// hatching, so a face is left as it is. Codes: 0; PX_ERR_no_face for a tag
// that is no kernel face.
int PX_remove_hatching(int kernel_face);
logical PX_face_ask_normdir(tag_t face);  // the face runs against its surface
// Axis-aligned box, low x y z then high x y z. Codes: 0; PX_ERR_no_face.
int PX_face_ask_box(tag_t face, double box[6]);

// The kernel face of a face entity or of a kernel face; *temporary true when
// one was made for the call (the caller deletes it; none is made here).
// option is accepted as callers pass it. Codes: 0; PX_ERR_no_face.
int PX_ask_tags_of_face2(tag_t face, int option, int* kernel_face, logical* temporary);
// A face's box for intersection tests, in kernel units when kernel_units is
// set, else part units; tight is accepted as callers pass it. Codes: 0;
// PX_ERR_no_face.
int PX_ask_box2(tag_t face, logical kernel_units, logical tight, double box[6]);
// The overlap of two boxes into box (may be null); false, box untouched,
// when they are disjoint (touching boxes overlap).
logical pxbxin(const double a[6], const double b[6], double box[6]);


// Reports a failed kernel call and returns, so that the caller can go on with
// what the call returned: the kernel number n (or its raised form 820000 + n)
// goes to the error log with the failing kernel function. 0 reports nothing.
// Never raises.
void pxerr(int code);

// Intersection curves of two faces. No options are known: n_options must be 0.
// *n_curves 0 (with an empty list) when the faces do not meet.
int PX_int_face_and_face(tag_t first, tag_t second, int n_options, const int* options, int* n_curves,
                         int* curves);
// Intersection curves of a face with a kernel surface, within the face.
int PX_int_face_and_surf(tag_t face, int surface, int n_options, const int* options, int* n_curves, int* curves);

// The point where a curve (a curve entity, an edge or a kernel curve, over
// its own range) meets a face within its boundary, nearest the help point
// when there are several; a plane or datum plane entity counts as its whole
// plane. Lengths in part units. Returns 0 with the point, the curve's own
// parameter there (t) and the face's (uv: those of the face's surface
// record; for a plane the distances along its X and Y rows from its
// origin); 1 when they do not meet; VX_ERROR_wrong_class for a tag without
// curve or an object that is no face or plane; VX_ERROR_bad_value for a null
// help point or point; else the kernel's error. t and uv may be null.
int PX_intersect_edge_and_face(tag_t curve, tag_t face, const double help[3], double point[3], double* t,
                               double uv[2]);

// New free plane surface through the point (part units) normal to the
// direction. Codes: 0; the kernel's for a zero normal.
int pxplsu(const double point[3], const double normal[3], int* surface);

// New free kernel curve of a curve record (part units; a B-curve over the
// record's range), with the record's start and end points (part units) in
// ends when given. *status 0 with *curve set, else 1 and *curve 0.
void pxcub1(const OZ_CURVE_struct_s* record, int* curve, double ends[6], int* status);

// New free kernel curve of a curve entity (its record through pxcub1); 0
// when the entity has no curve or the kernel refuses it.
int pxcvpr(tag_t curve);

// Resets the kernel's partial-body buffer; no buffer is kept here, so there
// is nothing to reset. scratch may be null.
void pxebul(int* scratch);

// Model curve of a kernel curve in the work part, in part units: a line
// entity (type 3) when the curve deviates from its chord by at most the
// tolerance (part units), else a spline entity (type 9) that names the
// kernel curve as its kernel tag (the curve stays the caller's). *status 0 with *curve set, else the
// kernel's error (VX_ERROR_wrong_class for a tag that is no curve), *curve 0.
void pxtccu(int kernel_curve, double tolerance, tag_t* curve, int* status);

// Solid entity (type 70) of the work part whose kernel tag is the given
// kernel body, face or edge; 0 when none.
tag_t pxlook(int kernel_tag);
// The model entity of a kernel face: pxlook's entity of it.
tag_t es7034(int kernel_face);
// Body entity of a kernel body in the work part: the one there is, else a new
// one; 0 for a tag that is no kernel body or without a work part.
tag_t es7000(int kernel_body);
// Body entity of a face entity (es7000 of its kernel face's body); 0 when
// the face has no kernel face.
tag_t PX_face_ask_body_sm(tag_t face);
// Body entity of a solid entity: a body entity itself, the entity of the
// kernel body a face or edge entity lies in; 0 when there is none.
tag_t es7009(tag_t entity);

// Temporary curve of a kernel edge: a free copy of the edge's curve (its
// basis, unbounded by the edge) that the caller deletes with VX_ENTITY_delete.
// Codes: 0 with *curve set; the kernel's, VX_ERROR_wrong_class for a tag that
// is no edge or an edge without a curve (*curve 0).
int pxedcu(int edge, int* curve);

}  // extern "C"

// Kernel numbers pxerr reported, oldest first; the reset empties the record.
const std::vector<int>& PX_TEST_ask_reported_errors();
void PX_TEST_reset();
