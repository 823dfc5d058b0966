#pragma once
// Fitting B-curve entities: points interpolated or fitted through a chain
// of backups, the fitting error of a curve against its points, the knot
// lookups the fits need, interpolation errors per span with the reset of
// breaks where they are large, and the fit of a whole sample cut at its
// breaks. Curve tags are free curve entities the caller owns (deleted with
// EVM_free_wb_curve). Failures raise 670156 with the texts given.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"

extern "C" {

// Interpolates (mode 0) or fits by least squares (mode 1; above 1 counts as
// 1; negative builds nothing) n points, closed when the polygon repeats its
// first point; end slopes are used when both are given and acceptable.
// tols[0] the distance tolerance. Returns 0, or 1 when every fitter failed
// (after a caught and reported failure; *tag 0).
BRENFOLD_API int OPTCRV_interp_or_fit_pts(int mode, int degree, int closed, int fit_option, int n,
                                          const Vorn::Math::Point3* points, const double* start_slope,
                                          const double* end_slope, const double* parameters, const double* tols,
                                          tag_t* tag);
// Interpolation with backups (centripetal parameters, then least squares)
// while the fitting error exceeds tols[1]; a curve in *tag is assessed
// first. *improved when the least-squares backup won. Returns 0, or 1 after
// a caught failure (*tag 0).
BRENFOLD_API int OPTCRV_interp_pts_with_backup(int degree, int closed, int fit_option, int n,
                                               const Vorn::Math::Point3* points, const double* start_slope,
                                               const double* end_slope, const double* tols, tag_t* tag,
                                               bool* improved);
// Largest distance of samples_per_span points of each knot span of the
// B-curve from the polygon of the points, and its segment. Returns 0, or 1
// for missing or unusable input or a caught failure.
BRENFOLD_API int OPTCRV_ask_error_of_fitting_pts(int samples_per_span, OZ_CURVE_struct_s* curve, int n,
                                                 const Vorn::Math::Point3* points, double* max_error, int* segment);
BRENFOLD_API void OPTCRV__check_end_slopes_of_interp(int n, const Vorn::Math::Point3* points, const double* start_slope,
                                                     const double* end_slope, bool ok[2]);
BRENFOLD_API void OPTCRV__ask_interp_parms(int kind, int n, const Vorn::Math::Point3* points, double** parameters);
BRENFOLD_API void OPTCRV__ask_end_tans_agree(tag_t a, tag_t b, bool ok[2]);
// Distinct knots of a B-curve record and the indices of the first and last
// of its natural domain; the array is the caller's (SM_free). Returns 0, or
// 1 (nothing handed out) for another curve or a bound not found.
BRENFOLD_API int OPTCRV_ask_knots_of_natural_domain(OZ_CURVE_struct_s* curve, int* first, int* last, int* count,
                                                    KNOT_DATA** knots);
// The distinct knot nearest t. Returns 0, or 1.
BRENFOLD_API int OPTCRV_ask_nearest_knot_to_parm(OZ_CURVE_struct_s* curve, double t, int* index, int* count,
                                                 KNOT_DATA** knots);

// The knot at which the interpolating curve passes each point. Returns 0;
// 1 missing input or fewer than two knots or points; 2 not a B-curve; 3 a
// point without a knot within tol (*map null on failure).
BRENFOLD_API int OPTCRV__ask_knots_at_interp_pts(double tol, OZ_CURVE_struct_s* curve, int knot_count,
                                                 const KNOT_DATA* knots, int n, const Vorn::Math::Point3* points,
                                                 int** map);
BRENFOLD_API void OPTCRV__ask_interp_error_in_span(int samples, OZ_CURVE_struct_s* curve, const double a[3],
                                                   const double b[3], double t0, double t1, double* error,
                                                   int* worst);
// Error of every span between consecutive points (a new array, SM_free) and
// the worst span. Returns 0, or 1 after a caught failure.
BRENFOLD_API int OPTCRV_ask_interp_error_in_all_spans(double tol, int samples, OZ_CURVE_struct_s* curve, int n,
                                                      const Vorn::Math::Point3* points, double** errors, int* worst);
BRENFOLD_API int OPTCRV__ask_run_of_large_errors(double threshold, int n, const double* errors, const int* codes,
                                                 int start, int run[2], int* max_index, double* max_error);
BRENFOLD_API int OPTCRV__reset_breaks_at_large_error(const double* tols, double threshold, const double* errors,
                                                     int start, curvsamp_s* sample, int* next);
// Moves the breaks and tangents of the sample around every run of spans
// whose errors exceed the threshold. Returns 0, 1 for missing input, or the
// first non-zero result of a step.
BRENFOLD_API int OPTCRV_reset_continuity_breaks(const double* tols, OZ_CURVE_struct_s* curve, double threshold,
                                                const double* errors, curvsamp_s* sample);

// The B-curve of a sample by fit code: 1 .. 100 and 1000 interpolation of
// that degree, 101 .. 999 the refined form of degree code - 100, above 1000
// least squares of degree code - 1000. tols a tolerance vector of 5 or more
// entries. *curve 0 first.
BRENFOLD_API void OPTCRV_curvsamp_fit_bcurve(curvsamp_s* sample, const double* tols, int fit_code, tag_t* curve);
BRENFOLD_API void OPTCRV__curvsamp_fit_bcurve(curvsamp_s* sample, const double* tols, int fit_code, tag_t* curve);
// The piecewise fit: options {fitter option 1, fitter option 2, reduce,
// method (0 interpolation, 1 least squares, 10 + refined), degree}, fit
// tolerances {reduction chord, unused, distance}. first and last of the
// sample are restored.
BRENFOLD_API void OPTCRV_fit_bcurv_to_sample(curvsamp_s* sample, int* options, const double* fit_tols, tag_t* curve);
BRENFOLD_API int OPTCRV__fit_sample_piece(int refined, curvsamp_s* sample, const int* options, const double* fit_tols,
                                          tag_t* curve, bool* improved);
BRENFOLD_API int OPTCRV__backup_when_non_cubic_fit_fails(int refined, curvsamp_s* sample, const int* options,
                                                         const double* fit_tols, tag_t* curve, bool* improved);

}  // extern "C"
