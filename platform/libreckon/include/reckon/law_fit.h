#pragma once
// Fitted B-curves: the curve-fit version, curves from profiles and along a
// spine, the graphs of equations and laws, conics, lines, kernel B-curves,
// and point queries on curves.
//
// Laws and expressions belong to the host: the builders that evaluate them
// reach the host through the law services it sets (EVC_set_law_services).
// Without them they fail.

#include "foundry/types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

// The process-wide curve-fit algorithm version (0 at load). Callers raise it
// for the duration of their work and put it back.
int BSRF_crvfit_qur_vers(void);
void BSRF_crvfit_version(int version);

// Curves of a profile for surfacing and laws: count curve tags, the
// direction (-1 reversed, else 1) and optional alignment data (0-based curve
// indices and parameters). The arrays are SM_alloc'd and belong to whoever
// filled the record.
// 48 bytes, laid out as the skin engines take it: count (0), curves (8),
// direction (16), alignment indices (24), parameters (32), a last word (40)
// that is 0; the alignment count sits in the padding after the direction.
typedef struct PROFILE_CURVES {
  int num_curves;
  tag_t* curves;
  int direction;
  int num_align;
  int* align_index;
  double* align_parms;
  int reserved;
} PROFILE_CURVES;

// Frees the arrays and zeroes the record (null ignored).
void PROFILE_CURVES_free(PROFILE_CURVES* curves);

// One B-curve through the profile's curves in order, each taken in the sense
// that starts where the previous one ends (the first in the sense that ends
// where the second starts), within tolerance; reversed for direction -1;
// parameter range [0, 1]. *joints (may be null) gets the joint parameters
// (num_curves - 1 values, SM_alloc'd; null for one curve). *error 0, or 1
// (null returned) when a curve has no geometry or two curves do not meet.
// option is accepted as callers pass it.
BCURVE_DATA* create_bc_from_profile(const PROFILE_CURVES* curves, double tolerance, int option, double** joints,
                                    int* error);

// Refits each curve to the parameterisation of a spine: fitted[i] runs with
// the spine's parameter s over the part of the spine's range that the curve's
// feet cover, its point at s being the curve's point whose foot on the spine
// is the spine's point at s, within tolerances[0]. Returns 0, or 1
// (fitted[] null) when the feet do not move monotonely along the spine or
// the fit fails. option is accepted as callers pass it.
int crvfit_spine(OZ_CURVE_struct_s* const* curves, int count, const OZ_CURVE_struct_s* spine, int option,
                 const double tolerances[2], BCURVE_DATA** fitted);

// Services of the host's laws and expressions.
typedef struct EVC_law_services_s {
  // Value at parameter t of the equation expression of a law by equation,
  // whose parameter expression names the variable set to t. 0 on success.
  int (*equation_value)(void* const expressions[4], double t, double* value);
  // Registers a run-time law record; the law id, or 0 on failure.
  int (*register_law)(void* law);
  // Value of a registered law at s in [0, 1]; 0 on success.
  int (*law_value)(int id, double s, double* value);
  // Normalised parameters of the C0 breaks of a registered law inside
  // (0, 1), at most max of them into s; their count.
  int (*law_breaks)(int id, int max, double* s);
  void (*free_law)(int id);
} EVC_law_services_s;

// Sets (null: clears) the host's law services; the record is copied.
void EVC_set_law_services(const EVC_law_services_s* services);
// Value of a registered law at s in [0, 1] through the services: 0, or 1
// without services, for a failing law or a value that is not finite.
int EVC_law_value(int id, double s, double* value);

// B-curve of the graph of an equation, x the parameter t over range and y
// its value, within tolerances[0]. expressions as the law services take
// them. *status 0, or -1 (null) without services or when the fit fails.
// kind is accepted as callers pass it (-1).
BCURVE_DATA* bc_by_equation(int kind, void* const expressions[4], const double range[2], const double* tolerances,
                            int* status);

// Curve base + x(s) X + y(s) Y + z(s) Z for s in [0, 1], with n = 3 run-time
// laws for the coordinates along the axes X, Y, Z (nine values, rows), fitted
// within tolerance (at least 1e-7) through the law services; the ids it
// registers are freed before it returns. *status carries the algorithm
// version in and 0 out on success, else 1 (null).
BCURVE_DATA* bc_by_law_equ(const double base[3], const double axes[9], int n, void* const* laws, double tolerance,
                           int* status);

// Rational quadratic conic from p0 to p2 with control point apex; the
// shoulder value rho gives the middle weight rho / (1 - rho) (0.5: a
// parabola). kind, segments and option are accepted as callers pass them
// (1, 4, 1). *status 0, or 1 (null) for coincident points or a shoulder
// outside (0, 1).
BCURVE_DATA* conic_bcurv(const double p0[3], const double apex[3], const double p2[3], int kind, int segments,
                         int option, double shoulder1, double shoulder2, double tolerance, int* status);

// B-curve data of a kernel B-curve in part units, periodic curves in their
// wrapped-pole form. Null for a tag that is no B-curve.
BCURVE_DATA* kfp_c09_px(int bcurve);

// New kernel B-curve of B-curve data in part units (a periodic record gives a
// periodic curve). Returns 0 with *bcurve set, or the kernel's error (or 1
// for null data) and *bcurve 0.
int kfp_bcurve_to_kernel(const BCURVE_DATA* data, int* bcurve);

// Line record P(t) = point + t length direction over [0, 1].
OZ_CURVE_struct_s* kfp_c03(const double point[3], const double direction[3], double length);

// Foot of point on the curve by a local search from start (inside the
// curve's range): *t and foot written, *found 1 when the search converged to
// a foot (the offset perpendicular to the curve, or an end), else 0 with the
// last iterate. Returns 0, or 1 for a null argument.
int em0157(const OZ_CURVE_struct_s* curve, const double point[3], double start, double* t, double foot[3],
           int* found);

// counts[0] points equally spaced by arc length over range (both ends
// included): their parameters and points (caller's arrays). counts[1] is
// accepted as callers pass it (1). Returns 0, or 1 for bad arguments or a
// failed evaluation.
int ev_pts_on_arclen(const OZ_CURVE_struct_s* curve, const int counts[2], const double range[2], double* params,
                     double* points);

// Offset of a planar curve by a run-time law of the host, registered for
// the call: C(t) + d(s) unit(C'(t) x direction), s the curve parameter
// normalised to [0, 1], fitted within tolerances[0]. options are accepted
// as callers pass them. *error 0, or 670938 (null) without law services,
// for a degenerate tangent or when the fit fails.
BCURVE_DATA* BC_by_law_offset(const OZ_CURVE_struct_s* curve, void* law, const double direction[3],
                              const double* tolerances, const int options[3], int* error);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
namespace Vorn {
// Keeps the process-wide curve-fit version and puts it back at scope exit,
// also when an error passes.
class CurveFitVersionGuard {
 public:
  CurveFitVersionGuard() : m_saved(BSRF_crvfit_qur_vers()) {}
  ~CurveFitVersionGuard() { BSRF_crvfit_version(m_saved); }
  CurveFitVersionGuard(const CurveFitVersionGuard&) = delete;
  CurveFitVersionGuard& operator=(const CurveFitVersionGuard&) = delete;
  // Raises the version to at least v.
  void RaiseTo(int v) {
    if (v > BSRF_crvfit_qur_vers()) BSRF_crvfit_version(v);
  }
  void Set(int v) { BSRF_crvfit_version(v); }
  int Saved() const { return m_saved; }

 private:
  int m_saved;
};
}  // namespace Vorn
#endif
