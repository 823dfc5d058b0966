// Approximation of planar curves by arc splines on their samples: the curve
// carried into its section plane and sampled, the sample split at its
// breaks into smooth domains, each covered by bi-arcs and tri-arcs, and the
// joined chain adjusted and simplified.

#include <vector>

#include "arc_splines/arc_spline_approx.h"
#include "arc_splines/arc_spline_shape_data.h"
#include "arc_splines/arc_spline_simplify.h"
#include "arc_splines/arc_spline_trim_domain.h"
#include "arc_splines/arc_spline_internal.h"
#include "curve_samples/common/optcrv_internal.h"
#include "curve_samples/optcrv_data_reduction.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_sample.h"
#include "reckon/entity.h"

using namespace arcspl;

namespace {

// Fits a planar curve by working on samples of it. The 3D entry finds the section frame, carries
// the curve into it and samples it. The 2D step doubles the interior breaks and hands the copy to
// the fitter, which cuts it where two slots coincide, fits each domain and joins the chains. The
// doubling must come first, since the fitter finds its domains from coincident points and not from
// the break codes. Adjusting and simplifying then act on the joined chain, and the frame matrix is
// attached at the end.
constexpr const char* kDiscreteUnit = "arc_spline_curve_approx_with_circles";

#define DISCRETE_RAISE(text) ERROR_raise(kDiscreteUnit, __LINE__, OPTCRV_ERR, "%s", text)
#define DISCRETE_INTERNAL(text) ERROR_internal(kDiscreteUnit, __LINE__, "%s", text)

struct DiscreteSample {
  curvsamp_s* s = nullptr;
  ~DiscreteSample() { OPTCRV_curvsamp_free(s, 0); }
};

// Chains of the trim domains, freed unless handed on.
struct DiscretePieces {
  std::vector<ARC_SPLINE_seg_chain_2d_s*> chains;
  ~DiscretePieces() {
    // Taken by reference so that freeing acts on the stored pointer itself.
    for (ARC_SPLINE_seg_chain_2d_s*& c : chains) ARC_SPLINE_free_seg_chain_2d(&c);
  }
};

// Turns the failure flag into a raise, so the caller gets either a chain or no return at all; a
// half-built chain is freed first.
ARC_SPLINE_seg_chain_2d_s* discrete_domain(OZ_CURVE_struct_s* curve, curvsamp_s* sample, int a, int b,
                                           int single_fit, const double* tols, const double* shape, int* fit_flag) {
  const int range[2] = {a, b};
  ARC_SPLINE_seg_chain_2d_s* c = nullptr;
  int failed = 0;
  ARC_SPLINE_approx_smooth_curve_in_trim_domain_2d(curve, sample, range, single_fit, tols, shape, fit_flag, &c,
                                                   &failed);
  if (failed || !c) {
    ARC_SPLINE_free_seg_chain_2d(&c);
    DISCRETE_RAISE("The call to ARC_SPLINE_approx_smooth_curve_in_trim_domain_2d failed.");
  }
  return c;
}

}  // namespace

extern "C" {

void ARC_SPLINE__approx_curve_by_arc_spline_2d(OZ_CURVE_struct_s* curve, curvsamp_s* sample, int single_fit,
                                               const double* tols, const double* shape, int* fit_flag,
                                               ARC_SPLINE_seg_chain_2d_s** out, int* failed) {
  *out = nullptr;
  *failed = 0;
  if (!sample || sample->last < sample->first + 1) DISCRETE_INTERNAL("The discrete curve is missing.");
  const int f = sample->first, l = sample->last;
  // Slots whose point repeats on the next one: the breaks doubled before.
  std::vector<int> breaks{f};
  // With slots 0 to 9 and equal points at 4 and 5, breaks becomes 0, 4, 9 and the domains are 0 to
  // 4 and 5 to 9. The loop limits keep the first and the last domain from shrinking to a single
  // slot.
  for (int i = f + 1; i <= l - 2; ++i) {
    const double d[3] = {sample->points[i + 1].x - sample->points[i].x, sample->points[i + 1].y - sample->points[i].y,
                         sample->points[i + 1].z - sample->points[i].z};
    if (Vorn::Math::dot(d, d) <= 1e-20) breaks.push_back(i);
  }
  breaks.push_back(l);
  Chain2d chain;
  DiscretePieces pieces;
  if (VORN_REPORT_AND_CONTINUE({
        if (breaks.size() == 2) {
          chain.reset(discrete_domain(curve, sample, f, l, single_fit, tols, shape, fit_flag));
        } else {
          for (size_t k = 1; k < breaks.size(); ++k) {
            const int a = k == 1 ? breaks[0] : breaks[k - 1] + 1;
            // The entry exists before the fit runs, so a finished chain has its owner at once and
            // cannot be lost to a failing push_back.
            pieces.chains.push_back(nullptr);
            pieces.chains.back() = discrete_domain(curve, sample, a, breaks[k], single_fit, tols, shape, fit_flag);
          }
          ARC_SPLINE_merge_array_of_seg_chains_2d(tols[1], static_cast<int>(pieces.chains.size()),
                                                  pieces.chains.data(), chain.slot());
        }
        int st = 0;
        ARC_SPLINE_cre_global_parms_of_seg_chain_2d(chain.get(), &st);
        if (st) DISCRETE_RAISE("The call to ARC_SPLINE_cre_global_parms_of_seg_chain_2d failed.");
      }))
    *failed = 1;
  *out = chain.release();
}

void ARC_SPLINE_approx_planar_curve_2d(OZ_CURVE_struct_s* curve, curvsamp_s* sample, int single_fit,
                                       const double* tols, const double* shape, int* fit_flag,
                                       ARC_SPLINE_seg_chain_2d_s** out) {
  *out = nullptr;
  if (!sample) DISCRETE_INTERNAL("The discrete curve is missing.");
  // Every interior break shows as two coincident slots of a copy, which
  // has room for one more slot per break.
  int breaks = 0;
  // Ten slots with break codes of 1 or less at two interior slots ask for room for 12. A sample
  // without a breaks array counts none.
  for (int i = sample->first + 1; i < sample->last; ++i) breaks += sample->breaks && sample->breaks[i] <= 1;
  DiscreteSample copy;
  OPTCRV_curvsamp_copy(sample, sample->last - sample->first + 1 + breaks, &copy.s);
  OPTCRV_curvsamp_repeat_breaks(curve, tols, 10, copy.s);
  Chain2d chain;
  int failed = 0;
  ARC_SPLINE__approx_curve_by_arc_spline_2d(curve, copy.s, single_fit, tols, shape, fit_flag, chain.slot(), &failed);
  if (failed || !chain.get()) DISCRETE_RAISE("The call to ARC_SPLINE__approx_curve_by_arc_spline_2d failed.");
  const double flat = OPTCRV_ask_flatness_tol_from_cu(curve, 10.0);
  const double adjust[5] = {tols[0], tols[1], flat, shape[0], shape[1]};
  int flag = 0;
  ARC_SPLINE_adjust_seg_chain_2d(chain.get(), adjust, &flag);
  // A single fit simplifies with 15.0 in the second entry, where the other case has 2.5. tols
  // needs at least four entries because of tols[3].
  const double simplify[4] = {tols[0], single_fit ? 15.0 : 2.5, flat, tols[3]};
  int changed = 0, segments = 0, arcs = 0;
  ARC_SPLINE_simplify_seg_chain_2d(simplify, chain.slot(), &changed, &segments, &arcs);
  *out = chain.release();
}

void ARC_SPLINE_approx_curve_by_arc_spline_3d(tag_t curve, const Vorn::Math::Vector3* x_dir,
                                              Vorn::Math::Vector3* normal, Vorn::Math::Point3* origin,
                                              int clean_curve, int single_fit, double fit_tol, double min_radius,
                                              double draft_angle, const double* tolerances, int unused,
                                              int* fit_flag, ARC_SPLINE_seg_chain_3d_s** out) {
  (void)unused;
  *fit_flag = 0;
  *out = nullptr;
  if (!normal || !origin || !tolerances) DISCRETE_INTERNAL("The section geometry is missing.");
  // Of these the adjusting step reads the first two; the fitter gets the whole array.
  const double shape[5] = {min_radius, 0.0, 0.0, fit_tol, 0.1};
  MTX4_s M, Minv;
  // normal and origin may be replaced here, before M and Minv are built from them.
  if (!ARC_SPLINE_ask_planar_curve_csys(curve, x_dir ? Vorn::Math::xyz(*x_dir) : nullptr, Vorn::Math::xyz(*normal),
                                        Vorn::Math::xyz(*origin), &M, &Minv))
    DISCRETE_INTERNAL("Input curve is not planar.");
  OZ_CURVE_struct_s* record = ARC_SPLINE_ask_planar_curve_in_plane(curve, &Minv);
  if (!record) DISCRETE_INTERNAL("Input curve is not planar.");
  int status = 0;
  DiscreteSample sample;
  sample.s = ARC_SPLINE_ask_discrete_shape_data_2d(clean_curve ? 2 : 0, &record, fit_tol, min_radius, draft_angle,
                                                   tolerances, &status);
  // Ownership is taken after the sampling call, because that call gets the address of record and
  // could exchange the pointer; the holder must have the final one.
  optcrv::Curve planar(record);
  if (status > 0 || !sample.s) DISCRETE_INTERNAL("The call to ARC_SPLINE_ask_discrete_shape_data_2d failed.");
  // The sample's geometry is pointed at the curve in the section plane, with no tag, so that it
  // names a curve in the same coordinates as the sampled points.
  if (sample.s->geom) {
    sample.s->geom->curve = planar.get();
    sample.s->geom->curve_tag = 0;
  }
  Chain2d c2;
  ARC_SPLINE_approx_planar_curve_2d(planar.get(), sample.s, single_fit, tolerances, shape, fit_flag, c2.slot());
  Chain3d c3;
  ARC_SPLINE_allo_seg_chain_3d(c3.slot());
  *c3->sec_to_abs_mtx = M;
  // Ownership moves to c3, so just one holder frees the 2D chain if the next call raises.
  c3->seg_chain_2d = c2.release();
  ARC_SPLINE_cre_tag_under_seg_chain_3d(tolerances[0], c3.get());
  *out = c3.release();
}

}  // extern "C"
