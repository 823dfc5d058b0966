// Planar sections of a sheet normal to a fitted axis: the section curve in
// the section's own frame, a parabola fitted to its samples and a convex
// mono-arc between its ends. Part units.

#include <cmath>
#include <utility>

#include "arc_splines/arc_spline_data.h"
#include "arc_splines/arc_spline_hermite.h"
#include "arc_splines/arc_spline_planar_curves.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_fit.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_sheet.h"
#include "curve_samples/optcrv_tols.h"
#include "curve_samples/optcrv_utils_entities.h"
#include "curve_samples/optcrv_utils_geometry.h"
#include "curve_samples/optcrv_utils_sheet_cuts.h"
#include "numerics/lsfit.h"
#include "numerics/mtx4.h"
#include "numerics/svd.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_module.h"
#include "shapes/curve_entities.h"

using namespace Vorn::Math;

namespace {

// What a cut hands back, released at scope exit unless kept.
struct Section {
  // Zero or null marks a field that is not owned. Code that hands a member to a caller must clear
  // it, or the destructor releases it a second time.
  tag_t curve = 0;
  curvsamp_s* sample = nullptr;
  OZ_CURVE_struct_s* record = nullptr;
  ~Section() {
    OPTCRV_curvsamp_free(sample, 0);
    evcrvf(record);
    if (curve != 0) EVM_free_wb_curve(&curve);
  }
};

}  // namespace

extern "C" {

// Builds the plane normal to the axis at uf, vf, cuts the sheet with it and returns the section
// curve, its record and its samples in the section's frame. On success the caller owns all three;
// on failure they are zero or null and the result is 1.
int FIT_DEV__cut_planar_section_in_sheet(const double tolerances[3], tag_t sheet,
                                         const LSFIT_simple_developable_geom_s* geom, double uf, double vf,
                                         double uv[2], double* radius, double foot[3], tag_t* curve,
                                         curvsamp_s** sample, OZ_CURVE_struct_s** record, MTX4_s* frame,
                                         MTX4_s* inverse) {
  uv[0] = uv[1] = 0.0;
  *radius = 0.0;
  foot[0] = foot[1] = foot[2] = 0.0;
  *curve = 0;
  *sample = nullptr;
  *record = nullptr;
  MTX4_init(frame->m);
  MTX4_init(inverse->m);
  // Results gather here first, so a raise halfway releases whatever was already made.
  Section s;
  // The order of steps matters. The curve's direction is compared with the first axis in frame
  // while both are still in the sheet's coordinates; after the transform by inverse that test
  // would mix two frames. The record and samples are taken last, so they describe the reversed and
  // transformed curve.
  const int failed = FIT_DEV_GUARDED({
    PLN3_s plane{};
    if (FIT_DEV_ask_normal_plane_to_axis_of_cyl_or_cone('u', tolerances[0], geom, uf, vf, uv, radius, foot, &plane,
                                                        frame, inverse) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV_ask_normal_plane_to_axis_of_cyl_or_cone failed.");
    const Point3 at{plane.origin[0], plane.origin[1], plane.origin[2]};
    const double limits[2] = {-1e19, 1e19}, pair[2] = {tolerances[0], tolerances[1]};
    double distance = 1e19;
    if (OPTCRV_int_sheet_with_trim_pl_wrt_pt(&at, frame->m + 4, frame->m + 8, nullptr, 1, static_cast<int>(sheet),
                                             nullptr, 0, limits, 5.0 * tolerances[0], pair, &distance, &s.curve) != 0 ||
        s.curve == 0)
      FIT_DEV_RAISE("The call to OPTCRV_int_sheet_with_trim_pl_wrt_pt failed.");
    double t = 0, closest[3], tangent[3], d = 0;
    if (OPTCRV_ask_min_data_pt_to_curve(2, s.curve, plane.origin, &t, closest, tangent, &d) != 0)
      FIT_DEV_RAISE("The call to OPTCRV_ask_min_data_pt_to_curve failed.");
    if (dot(tangent, frame->m) < 0.0) CURVE_reverse(s.curve);
    double tols[6] = {tolerances[0], tolerances[1], 0, 0, 0, 0};
    OPTCRV_ask_tols(6, tols);
    OPTCRV_scale_tols_with_new_dev_tol(3.0 * tolerances[0], 6, tols);
    OPTCRV_transform_curve_tag_wb(inverse->m, 'r', &s.curve);
    ARC_SPLINE_adjust_bc_control_pts_on_xy(s.curve);
    s.record = evcrvu(s.curve);
    OPTCRV_ask_discrete_curv_with_post_process(s.record, 0, 1, 1, 1, 1, tols, &s.sample);
    if (!s.sample) FIT_DEV_RAISE("The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
  });
  if (failed != 0) {
    // The plane step may have filled both matrices before a later step failed, so they are reset
    // again.
    MTX4_init(frame->m);
    MTX4_init(inverse->m);
    return 1;
  }
  *curve = std::exchange(s.curve, 0u);
  *sample = std::exchange(s.sample, nullptr);
  *record = std::exchange(s.record, nullptr);
  // The exchanges have emptied s, so its destructor does not touch what the caller now owns.
  return 0;
}

// Least-squares fit of y = a*x*x + c, with a in coefficients[0] and c in coefficients[2]. There is
// no linear term, so the vertex always lies at x = 0 and coefficients[1] stays zero. For the
// points (-1,1), (0,0), (1,1) the sums give 2a + 2c = 2 and 2a + 3c = 2, so a = 1, c = 0 and focal
// = 0.25.
int FIT_DEV__fit_parabola_to_pts(int method, const curvsamp_s* sample, double coefficients[3], double* focal,
                                 double ends[4], double tangents[4]) {
  for (int i = 0; i < 4; ++i) ends[i] = tangents[i] = 0.0;
  coefficients[0] = coefficients[1] = coefficients[2] = 0.0;
  *focal = 0.0;
  // The outputs are cleared before this test, so a null sample returns 1 with zeros in all of
  // them.
  if (!sample) return 1;
  return FIT_DEV_GUARDED({
    double s4 = 0, s2 = 0, s2y = 0, sy = 0, lo = 1e300, hi = -1e300;
    const int n = sample->last - sample->first + 1;
    for (int i = sample->first; i <= sample->last; ++i) {
      const double x = sample->points[i].x, y = sample->points[i].y;
      // These sums fill the normal equations a*s4 + c*s2 = s2y and a*s2 + c*n = sy. They are
      // singular when every x*x is the same: samples at x = -1 and x = 1 give s4 = s2 = n = 2.
      s4 += x * x * x * x, s2 += x * x, s2y += x * x * y, sy += y;
      // The ends come from the smallest and largest x, so they run left to right whatever the
      // order of the samples.
      lo = std::fmin(lo, x), hi = std::fmax(hi, x);
    }
    double a[4] = {s4, s2, s2, static_cast<double>(n)}, b[2] = {s2y, sy}, x[2] = {0, 0};
    if (method == 0) {
      if (FFD_svd_solver_with_multiple_columns_in_rhs(2, 2, a, 1, b, 1e-8, x) != 0)
        FIT_DEV_RAISE("The call to FFD_svd_solver_with_multiple_columns_in_rhs failed.");
    } else if (SOLVE_lu_solver(2, a, 1, b, x) != 0) {
      FIT_DEV_RAISE("The call to SOLVE_lu_solver failed.");
    }
    coefficients[0] = x[0];
    coefficients[2] = x[1];
    if (std::fabs(x[0]) > 1e-8) *focal = 0.25 / x[0];
    const double xs[2] = {lo, hi};
    for (int k = 0; k < 2; ++k) {
      ends[2 * k] = xs[k];
      // The end points lie on the fitted parabola, not on the outermost samples.
      ends[2 * k + 1] = x[0] * xs[k] * xs[k] + x[1];
      // The slope of the parabola is 2*a*x, so both tangents point towards growing x, the same way
      // the ends are ordered.
      const double t[2] = {1.0, 2.0 * x[0] * xs[k]};
      VEC2_unitize(t, 1e-10, nullptr, tangents + 2 * k);
    }
  });
}

// Builds a convex mono-arc between two end points with given tangents as a planar chain, then
// lifts it to a 3D chain that the caller owns. A positive error leaves through FIT_DEV_RAISE
// instead of a return code, so call it inside a guarded block; a missing curve returns 1.
int FIT_DEV_cre_mono_arc_xy(const double p0[2], const double t0[2], const double p1[2], const double t1[2],
                            double arc_option, const double pair[2], double chain_tol, char* code, double* radius,
                            int* status, int* flag, ARC_SPLINE_seg_chain_3d_s** chain) {
  *code = 'n';
  *radius = 0.0;
  *status = *flag = 0;
  *chain = nullptr;
  const double five[5] = {chain_tol, 0.0, pair[1], 2.0 * pair[0], 0.01};
  ARC_SPLINE_seg_chain_2d_s* plane = nullptr;
  int fillet = 0, error = 0;
  ARC_SPLINE_cre_convex_mono_arc_2d(p0, t0, p1, t1, arc_option, pair, five, code, radius, flag, status, &fillet, &plane,
                                    &error);
  if (error > 0) {
    // The raise skips the release further down, so the planar chain has to go first.
    ARC_SPLINE_free_seg_chain_2d(&plane);
    FIT_DEV_RAISE("The call to ARC_SPLINE_cre_convex_mono_arc_2d failed.");
  }
  if (*status <= 0 && plane) {
    int type = 0;
    const double alternating[2] = {pair[0], 2.0 * pair[0]};
    // A last segment index below 3 means the chain is remade with alternating segments before it
    // is lifted; the type is only a required output of the query.
    if (ARC_SPLINE_ask_last_seg_index_2d(plane, &type) < 3)
      ARC_SPLINE_make_segs_alternating_in_seg_chain_2d(chain_tol, 3, alternating, &plane);
    // Lifting with this matrix keeps the chain in the xy coordinates of the input points, not in
    // those of the sheet.
    double identity[16];
    MTX4_init(identity);
    ARC_SPLINE_2d_to_3d_seg_chain(identity, &plane, alternating, 1, chain);
  }
  ARC_SPLINE_free_seg_chain_2d(&plane);
  // A chain without a curve tag counts as failure and is freed. This also covers a status above 0,
  // where no 3D chain was built.
  if (!*chain || (*chain)->curve_tag == 0) {
    ARC_SPLINE_free_seg_chain_3d(chain);
    return 1;
  }
  return 0;
}

// Cuts the section, fits a parabola to its samples and uses the parabola's ends and tangents to
// build the mono-arc. Curve, samples and chain are all in the section's frame. On success the
// caller owns them and the record.
int FIT_DEV_fit_mono_arc_to_planar_section_in_sheet(const double tolerances[3], tag_t sheet,
                                                    const LSFIT_simple_developable_geom_s* geom, double uf,
                                                    double vf, double uv[2], double* radius, double foot[3],
                                                    tag_t* curve, curvsamp_s** sample, OZ_CURVE_struct_s** record,
                                                    ARC_SPLINE_seg_chain_3d_s** chain, MTX4_s* frame,
                                                    MTX4_s* inverse) {
  *chain = nullptr;
  Section s;
  ARC_SPLINE_seg_chain_3d_s* arc = nullptr;
  const int failed = FIT_DEV_GUARDED({
    if (FIT_DEV__cut_planar_section_in_sheet(tolerances, sheet, geom, uf, vf, uv, radius, foot, &s.curve, &s.sample,
                                             &s.record, frame, inverse) != 0 ||
        !s.sample || !s.record)
      FIT_DEV_RAISE("The call to FIT_DEV__cut_planar_section_in_sheet failed.");
    double coefficients[3], focal = 0, ends[4], tangents[4];
    if (FIT_DEV__fit_parabola_to_pts(0, s.sample, coefficients, &focal, ends, tangents) != 0)
      FIT_DEV_RAISE("The call to FIT_DEV__fit_parabola_to_pts failed.");
    if (std::fabs(focal) < tolerances[2]) {
      // With tolerances[0] = 0.01 the arc gets pair = {0.01, 0.05} and a chain tolerance of 0.4.
      const double pair[2] = {tolerances[0], 0.05};
      char code = 'n';
      double r = 0;
      int status = 0, flag = 0;
      // Ends and tangents hold x, y of the left end first and of the right end from index 2.
      if (FIT_DEV_cre_mono_arc_xy(ends, tangents, ends + 2, tangents + 2, 0.0, pair, 40.0 * tolerances[0], &code, &r,
                                  &status, &flag, &arc) != 0)
        FIT_DEV_RAISE("The call to ARC_SPLINE_cre_convex_mono_arc_2d failed.");
    }
  });
  if (failed != 0) {
    // Section does not own the arc, so it is freed by hand, while s releases the curve, samples
    // and record.
    ARC_SPLINE_free_seg_chain_3d(&arc);
    *curve = 0;
    *sample = nullptr;
    *record = nullptr;
    return 1;
  }
  *curve = std::exchange(s.curve, 0u);
  *sample = std::exchange(s.sample, nullptr);
  *record = std::exchange(s.record, nullptr);
  *chain = arc;
  // A null chain is also a success: no arc is tried when the focal length is not below
  // tolerances[2], so callers must test *chain.
  return 0;
}

}  // extern "C"
