#pragma once
// Curve records and their evaluator.
//
// A curve record holds a pointer to its type's data, the type, the parameter
// range as a start and a length (the domain is [range[0], range[0] +
// range[1]]) and a periodic flag. Data by type:
//   0, 3  line: EVC_line_s; P(t) = start + t delta.
//   2     point: three doubles; P(t) = the point, every derivative zero.
//   5     circle or arc: EVC_arc_s, t the angle in radians; the axes may be
//         unit or scaled by the radius, only their directions are used.
//   6     conic: fourteen doubles (see EVC_conic_s).
//   9     B-curve: BCURVE_DATA.
//   10    kernel curve: EVC_kernel_curve_s; evaluated by the kernel, in kernel
//         units and kernel parameters.
//   11    isoparametric curve of a B-surface: EVC_iso_curve_s.
// The range is {start, length} for every type; conics are type 6 whatever
// their kind, with the kind in the conic data.
// Records and their data are allocated from the SM_ pool and freed with evcrvf.

#include "reckon/bcurve.h"
#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

enum OZ_CURVE_type {
  OZ_CURVE_LINE = 0,
  OZ_CURVE_POINT = 2,
  OZ_CURVE_LINE_2 = 3,
  OZ_CURVE_ARC = 5,
  OZ_CURVE_CONIC = 6,
  OZ_CURVE_BCURVE = 9,
  OZ_CURVE_KERNEL = 10,
  OZ_CURVE_ISO = 11,
};

typedef struct OZ_CURVE_struct_s {
  void* data;
  int type;
  double range[2];  // start, length
  int flag;         // 1 periodic (a full circle or ellipse, a periodic B-curve)
} OZ_CURVE_struct_s;

typedef struct EVC_line_s {
  double start[3];
  double delta[3];  // end - start
} EVC_line_s;

typedef struct EVC_arc_s {
  double start_angle;
  double end_angle;
  double centre[3];
  double radius;
  double x_axis[3];
  double y_axis[3];
} EVC_arc_s;

// A kernel curve wrapped as a record: the tag (not owned by the record: evcrvf
// frees the block, not the kernel curve), its parameter interval and 1 for a
// periodic parameterisation.
typedef struct EVC_kernel_curve_s {
  int curve;
  double interval[2];
  int periodic;
} EVC_kernel_curve_s;

// A curve evaluated through a callback: the record's kind is 11 (as for an
// isoparametric curve; the evaluator knows callback blocks by their address),
// its range is {start, end} and its flag 1 for a closed curve. The callback
// gets the curve, the parameter, a reserved pointer, the derivative order,
// and writes the point and, for an order above 0, the first derivative;
// higher derivatives read as zero. The record does not own the curve.
typedef void (*EVC_curve_callback_f)(void* curve, const double* t, void* reserved, int order, double point[3],
                                     double derivative[3]);
typedef struct EVC_callback_curve_s {
  void* curve;
  EVC_curve_callback_f evaluate;
  double start;
  double end;
  int closed;
} EVC_callback_curve_s;

// Isoparametric curve of a B-surface. direction 1: the curve runs along the
// second surface direction at u = value; otherwise along the first at v =
// value. The record owns the surface and the curve (the same curve as
// B-curve data, in the running direction's knots).
typedef struct EVC_iso_curve_s {
  SURF* surface;
  int direction;
  double value;
  BCURVE_DATA* curve;
} EVC_iso_curve_s;

// Arc data as the arc conversions hand it over.
typedef struct EVC_arc_data_s {
  int full_circle;
  double start_angle;
  double end_angle;
  double radius;
  double centre[3];
  double x_axis[3];
  double y_axis[3];
} EVC_arc_data_s;

// Line data as the line conversions hand it over.
typedef struct EVC_line_data_s {
  double start[3];
  double end[3];
  double direction[3];  // unit
} EVC_line_data_s;

// Conic kinds in EVC_conic_s.kind.
enum EVC_conic_kind { EVC_CONIC_ELLIPSE = 2, EVC_CONIC_PARABOLA = 3, EVC_CONIC_HYPERBOLA = 4 };

// Fourteen doubles. The axes are used by direction only.
//   ellipse    P(t) = centre + size1 cos t A1 + size2 sin t A2
//   parabola   P(t) = vertex + t^2 / (4 size1) A1 + t A2  (size1 the focal length)
//   hyperbola  P(t) = centre + size1 cosh t A1 + size2 sinh t A2
typedef struct EVC_conic_s {
  double range[2];
  double size1;
  double size2;
  double kind;  // an EVC_conic_kind; an int stored in the slot is accepted too
  double centre[3];
  double axis1[3];
  double axis2[3];
} EVC_conic_s;

// Makers: records that own copies of their data (null for degenerate input:
// a zero line, a radius or size not positive, axes that are zero or parallel,
// an empty range). A B-curve record takes over data (null data gives null);
// its range is the data's.
OZ_CURVE_struct_s* EVC_create_line(const double start[3], const double end[3]);
OZ_CURVE_struct_s* EVC_create_arc(const double centre[3], const double x_axis[3], const double y_axis[3],
                                  double radius, double start_angle, double end_angle);
OZ_CURVE_struct_s* EVC_create_conic(int kind, const double centre[3], const double axis1[3], const double axis2[3],
                                    double size1, double size2, double t0, double t1);
OZ_CURVE_struct_s* EVC_create_bcurve(BCURVE_DATA* data);
// Two blocks from the pool; null for a null callback or an empty range.
OZ_CURVE_struct_s* EVC_create_callback_curve(void* curve, EVC_curve_callback_f evaluate, double start, double end,
                                             int closed);
bool EVC_is_callback_curve(const OZ_CURVE_struct_s* curve);

// Frees a record and its data; null is ignored. EVC_free is the same.
void evcrvf(OZ_CURVE_struct_s* curve);
void EVC_free(OZ_CURVE_struct_s* curve);
// A conic record (type 6) from a plane construction's block of thirteen
// doubles: start and end parameter, 0, the start point, the end point, the
// centre (a parabola's vertex), the two sizes, the first axis as (y, x);
// matrix (3 x 3, (x, y, 1) row-vector map of the plane, null for the
// identity) places them. Parameters in the block are the construction's:
// the angle of an ellipse, the coordinate along the second axis for a
// parabola or hyperbola; the record gets the evaluator's parameters of the
// end points, the second axis whose sense reproduces them, and for a
// parabola the focal length through the end point farther along the axis.
// Returns 0, or 1 (null record) for another kind or degenerate data.
int ev06p0_load(OZ_CURVE_struct_s** record, const double block[13], int kind, const double matrix[9]);
// As evcrvf; a record of type 10 also deletes the kernel curve it wraps (the
// private copy an isoparametric sample made).
void ev_iso_cv_f(OZ_CURVE_struct_s* curve);

// Point and derivatives up to order (0 to 3) at t: 3 (order + 1) doubles.
// Returns 0, or 1 for a null record, an unknown type or an order out of range.
int evcrve(const OZ_CURVE_struct_s* curve, int order, double t, double* out);

// Parameter limits [start, end]. Returns 0, or 1 for a null record.
int evcrvp(const OZ_CURVE_struct_s* curve, double limits[2]);
// 1 when the curve is tangent continuous within the angle (degrees) at its
// inner joints (every curve but a B-curve is), else 0.
int ev_crv_is_g1_continous(const OZ_CURVE_struct_s* curve, double angle_tolerance);
int EVC_ask_curve_limits(const OZ_CURVE_struct_s* curve, double limits[2]);

bool EVC_is_curve_periodic(const OZ_CURVE_struct_s* curve);

// Shape class, in its own numbering (not the record kind): 1 point, 2 line,
// 3 arc, 4 ellipse, 5 parabola, 6 hyperbola, 7 B-curve or isoparametric
// curve, 8 kernel curve (both free-form); 0 for null or unknown. Callers
// treat every class above 8 as unknown.
enum EVC_curve_type {
  EVC_TYPE_POINT = 1,
  EVC_TYPE_LINE = 2,
  EVC_TYPE_ARC = 3,
  EVC_TYPE_ELLIPSE = 4,
  EVC_TYPE_PARABOLA = 5,
  EVC_TYPE_HYPERBOLA = 6,
  EVC_TYPE_BCURVE = 7,
  EVC_TYPE_KERNEL = 8,
};
int EVC_ask_curve_type(const OZ_CURVE_struct_s* curve);

// Record of type 10 over [start, end] of a kernel curve (the tag is kept, not
// copied). Null for end <= start.
OZ_CURVE_struct_s* EVC_create_kernel_curve(int curve, double start, double end, int periodic);

// Isoparametric record over the running direction's whole range; takes the
// surface over. Null (the surface left with the caller) for a surface that is
// not a B-surface or a value outside the fixed direction's range.
OZ_CURVE_struct_s* EVC_create_iso_curve(SURF* surface, int direction, double value);

// Data of a line, arc or conic record. Each returns 0, or 1 (out untouched)
// for a null record or a record of another shape class. Conic axes are unit.
//   line        start, end (at the record's limits) and unit direction
//   arc         EVC_arc_data_s with unit axes; full_circle for a periodic record
//   ellipse     centre, major and minor semi-axis lengths, unit axes
//   parabola    vertex, focal length, unit axis (towards the focus) and unit
//               tangent at the vertex
//   hyperbola   centre, real and imaginary semi-axis lengths, unit axes
int EVC_ask_line_data(const OZ_CURVE_struct_s* curve, double start[3], double end[3], double direction[3]);
int EVC_ask_arc_data(const OZ_CURVE_struct_s* curve, EVC_arc_data_s* arc);
int EVC_ask_ellipse_data(const OZ_CURVE_struct_s* curve, double centre[3], double* major, double* minor,
                         double major_axis[3], double minor_axis[3]);
int EVC_ask_parabola_data(const OZ_CURVE_struct_s* curve, double vertex[3], double* focal_length, double axis[3],
                          double tangent[3]);
int EVC_ask_hyperbola_data(const OZ_CURVE_struct_s* curve, double centre[3], double* real, double* imaginary,
                           double real_axis[3], double imaginary_axis[3]);

// Evaluates an arc record at an angle: the point, and the first derivative
// when deriv is not null.
void ev0500(const EVC_arc_s* arc, double angle, double point[3], double deriv[3]);

// Arc length over [range[0], range[1]] (either order; the result is not
// negative), accurate to about 1e-10 relative. Returns 0, or 1 for a null
// record or a failed evaluation.
int ev_crv_length(const OZ_CURVE_struct_s* curve, const double range[2], double* length);

// Parameter and point of the curve nearest to point over the curve's limits
// (the ends included). algorithm is accepted for either search variant; both
// give the global minimum. Returns 0, or 1 for a null record.
int EVC_ask_closest_point(const OZ_CURVE_struct_s* curve, const double point[3], int algorithm, double* t,
                          double closest[3]);

// Arc-length reparameterisation of a curve over [start, start + range]:
// count parameters and the arc length from start to each (both arrays
// SM_alloc'd; the caller frees them with SM_free), and the total length.
typedef struct EV_arclrepar_s {
  int count;
  double* params;
  double* lengths;
  double total;
} EV_arclrepar_s;

// Fills repar. Returns 0, or 1 (repar zeroed) for a null argument, a range
// not positive or a failed evaluation.
int ev_fill_arclrepar(const OZ_CURVE_struct_s* curve, double start, double range, EV_arclrepar_s* repar);

// Parameter at arc length s from the start (0 <= s <= total, within 1e-9
// relative), accurate to about 1e-10 relative. Returns 0, or 1 for s
// outside, a null argument or a failed evaluation.
int ev_cv_par_by_arcl(const OZ_CURVE_struct_s* curve, const EV_arclrepar_s* repar, double s, double* t);

// k points (3 k doubles into points) at equal arc length from the start to
// the end of repar's range, the ends included. Returns 0; 1 for k below 2, a
// null argument or a failed evaluation; 2 when the user asked to abort
// (checked between points; the flag is left set).
int eval_by_arcl(const OZ_CURVE_struct_s* curve, const EV_arclrepar_s* repar, int k, double* points);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include "foundry/owned.h"

namespace Vorn {
// A curve record freed with evcrvf at scope exit unless released.
using CurveRecord = Owned<OZ_CURVE_struct_s, evcrvf>;
}  // namespace Vorn
#endif
