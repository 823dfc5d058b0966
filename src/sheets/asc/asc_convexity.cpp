// Convexity deformation: a sheet cut by parallel planes, the points of each
// section's gulfs moved onto the hull edges that bridge them.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_data.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_flats.h"
#include "curve_samples/optcrv_hull.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_shape.h"
#include "curve_samples/optcrv_tols.h"
#include "curve_samples/optcrv_transform.h"
#include "curve_samples/optcrv_trim.h"
#include "curve_samples/optcrv_turn.h"
#include "curve_samples/optcrv_utils_corners.h"
#include "curve_samples/optcrv_utils_loops.h"
#include "curve_samples/optcrv_utils_sheet_cuts.h"
#include "curve_samples/optcrv_utils_sheet_points.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "numerics/arcvec.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/facetops_box.h"
#include "reckon/ffd_boxes.h"
#include "sheets/asc/asc.h"
#include "sheets/asc/asc_internal.h"

namespace asc_convexity {

namespace M = Vorn::Math;
using asc_detail::AscFail;
using Points = Vorn::PoolArray<M::Point3>;

// A curve's sample at the tolerances, the record kept with it.
struct Sampled {
  Vorn::CurveRecord record;
  curvsamp_s* sample = nullptr;
  ~Sampled() { OPTCRV_curvsamp_free(sample, 0); }
  // Call this once per object: sample is overwritten without being freed, and a leftover pointer
  // would also hide a failed sampling from the null check.
  void Of(tag_t curve, const double* tols) {
    record.reset(evcrvu(curve));
    if (record.get()) OPTCRV_ask_discrete_curv_with_post_process(record.get(), 0, 1, 1, 0, 1, tols, &sample);
    if (!sample) AscFail(__LINE__, "The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
  }
};

// The turn is measured in xy, so the sample must already be in the section's frame. fabs drops the
// sign, which makes the result independent of the direction in which the curve runs.
double AbsTurn(curvsamp_s* s, double distance_tol) {
  const double criteria[2] = {distance_tol, 0.001};
  double total = 0, positive = 0;
  int changes = 0;
  OPTCRV_curvsamp_turn_angle_xy(0, 0, s->last, s, criteria, &total, &positive, &changes);
  return std::fabs(total);
}

// The gulf cache of one section.
struct Gulfs {
  // hull lists sample slots, while gulfs holds two slots per gulf, at 2 * g and 2 * g + 1. made is
  // kept apart from the pointers so that a computed result with no gulfs is not computed again.
  int n_hull = 0, n_gulfs = 0;
  int* hull = nullptr;
  int* gulfs = nullptr;
  bool made = false;
  ~Gulfs() {
    SM_free(hull);
    SM_free(gulfs);
  }
};

// Moves one sample point onto the segment that bridges its gulf and reports how far it lay from
// it. A point on the hull or outside the gulfs comes back unchanged with depth 0. The return is 1
// for no sample, 2 for a slot out of range and 3 for a failure inside. The hull is taken in xy, so
// the sample must lie in the section's frame.
int ProjOnHull(curvsamp_s* sample, bool closed, int slot, double hull_tol, Gulfs* cache, M::Point3* out,
               double* depth) {
  *out = {0, 0, 0};
  *depth = 0.0;
  if (!sample) return 1;
  if (slot < 0 || slot > sample->last) return 2;
  return asc_detail::AscCaught(__LINE__, 3, [&] {
    const M::Point3 P = sample->points[slot];
    *out = P;
    // The hull is found on the first call and then reused, so calls that share a cache must use
    // the same unchanged sample and the same hull_tol.
    if (!cache->made) {
      OPTCRV_curvsamp_convex_hull_and_gulfs_xy(sample, hull_tol, 1, &cache->n_hull, &cache->hull, &cache->n_gulfs,
                                               &cache->gulfs);
      cache->made = true;
    }
    int pos = -1;
    const bool on_hull = ARC_SPLINE_ask_is_integer_in_array(cache->n_hull, cache->hull, slot, &pos) == 1;
    // An open sample with just one gulf is left as it is, as is a slot already on the hull.
    if (on_hull || cache->n_gulfs == 0 || (!closed && cache->n_gulfs == 1)) return 0;
    int found[2] = {-1, -1}, nested = 0, ends = 0;
    const int holding = ARC_SPLINE_ask_gulfs_of_slot(sample, cache->n_gulfs, cache->gulfs, slot, found, &nested, &ends);
    if (holding < 1 || ends > 0) return 0;
    int g = found[0];
    // When two gulfs hold the slot, the one spanning fewer slots wins, and a tie keeps the first.
    // For gulfs 2 to 20 and 5 to 9 the spans are 18 and 4, so the second is used. The abs is
    // needed because a pair may be stored in either order.
    if (holding == 2) {
      const int span0 = cache->gulfs[2 * found[0] + 1] - cache->gulfs[2 * found[0]];
      const int span1 = cache->gulfs[2 * found[1] + 1] - cache->gulfs[2 * found[1]];
      if (std::abs(span1) < std::abs(span0)) g = found[1];
    }
    const int lo = std::min(cache->gulfs[2 * g], cache->gulfs[2 * g + 1]);
    const int hi = std::max(cache->gulfs[2 * g], cache->gulfs[2 * g + 1]);
    const M::Point3 A = sample->points[lo], B = sample->points[hi];
    const double p2[2] = {P.x, P.y}, a2[2] = {A.x, A.y}, b2[2] = {B.x, B.y};
    int side = 0;
    double s = 0.0;
    *depth = ARC_SPLINE_ask_dist_pt_to_line_seg_2d(p2, a2, b2, hull_tol, 1, &side, &s);
    // s is used as a length from A, not as a fraction, so it multiplies a unit vector. With A =
    // (0, 0, 0), B = (4, 0, 0) and P = (1, -2, 0), s is 1, the foot is (1, 0, 0) and the depth is
    // 2.
    double u[3];
    const double ab[3] = {B.x - A.x, B.y - A.y, B.z - A.z};
    // If the gulf's ends coincide there is no direction to follow, and the zero vector makes the
    // result fall back to A.
    if (!M::unit(ab, 1e-12, u)) u[0] = u[1] = u[2] = 0.0;
    *out = {A.x + s * u[0], A.y + s * u[1], A.z + s * u[2]};
    return 0;
  });
}

}  // namespace asc_convexity

extern "C" {

// Shoots two rays from the box centre, so points[0] lies against the direction and points[1] along
// it. For a box from 0 to 10 on each axis and direction x, they are (0, 5, 5) and (10, 5, 5).
// Callers that step from points[0] along the direction depend on this order.
int ASC__ask_inter_pts_of_box_with_dir(int body, const Vorn::Math::Vector3* direction, double box[6],
                                       Vorn::Math::Point3 points[2]) {
  namespace M = Vorn::Math;
  using namespace asc_convexity;
  std::fill(box, box + 6, 0.0);
  points[0] = points[1] = {0, 0, 0};
  if (!body || !direction) return 1;
  // The direction must already be of unit length, and 2 is returned otherwise. A section normal
  // passed down from the functions below is held to this as well.
  if (std::fabs(M::length(*direction) - 1.0) > 1e-8) return 2;
  return asc_detail::AscCaught(__LINE__, 1, [&] {
    OPTCRV_ask_kv_entity_box_in_req_units(static_cast<tag_t>(body), 'u', box);
    const double c[3] = {0.5 * (box[0] + box[3]), 0.5 * (box[1] + box[4]), 0.5 * (box[2] + box[5])};
    const double tols[2] = {EVM_convert_mm_to_part_units(0.0254), 0.5};
    for (int k = 0; k < 2; ++k) {
      const double sign = k == 0 ? -1.0 : 1.0;
      const double d[3] = {sign * direction->x, sign * direction->y, sign * direction->z};
      int n = 0, result = 0;
      FACETOPS_intersect_ray_with_bbox_3d(c, d, box, tols, M::xyz(points[k]), &n, &result);
      if (result != 1 || n < 1) AscFail(__LINE__, "The call to FACETOPS_intersect_ray_with_bbox_3d failed.");
    }
    return 0;
  });
}

// Steps the given distance from base along the direction. Unless no_box is set, the point then
// slides within the section plane to where a ray meets the box.
int ASC__ask_pt_on_sec_plane_and_box(bool no_box, const Vorn::Math::Point3* base, const Vorn::Math::Vector3* direction,
                                     double distance, const double box[6], const Vorn::Math::Vector3* reference,
                                     Vorn::Math::Point3* point) {
  namespace M = Vorn::Math;
  using namespace asc_convexity;
  *point = {base->x + distance * direction->x, base->y + distance * direction->y, base->z + distance * direction->z};
  if (no_box) return 0;
  return asc_detail::AscCaught(__LINE__, 1, [&] {
    double r[3];
    // A reference within half a degree of the direction has almost no part left in the section
    // plane, so a perpendicular is picked instead.
    if (reference && !VEC3_is_parallel(M::xyz(*reference), M::xyz(*direction), std::sin(0.5 * M_PI / 180))) {
      M::copy(M::xyz(*reference), r);
      ARC_SPLINE_adjust_vec_on_pln(1, M::xyz(*direction), r);
    } else {
      VEC3_ask_perpendicular(M::xyz(*direction), r);
    }
    const double tols[2] = {EVM_convert_mm_to_part_units(0.0254), 0.5};
    double hit[3];
    int n = 0, result = 0;
    FACETOPS_intersect_ray_with_bbox_3d(M::xyz(*point), r, box, tols, hit, &n, &result);
    // A ray that misses is not an error: the point keeps its place on the line through base.
    if (result == 1 && n > 0) *point = {hit[0], hit[1], hit[2]};
    return 0;
  });
}

// The hull and gulf arrays travel in and out through the arguments, so a caller looping over slots
// pays for the hull once. Start with null pointers and zero counts, and free both arrays after the
// last call.
int ASC__proj_pt_on_convex_hull_xy(curvsamp_s* sample, bool closed, int slot, double hull_tol, int* n_hull,
                                   int** hull, int* n_gulfs, int** gulfs, Vorn::Math::Point3* point, double* depth) {
  asc_convexity::Gulfs cache;
  cache.n_hull = *n_hull, cache.hull = *hull, cache.n_gulfs = *n_gulfs, cache.gulfs = *gulfs;
  // Arrays from an earlier call mark the cache as filled, which keeps the hull from being computed
  // again.
  cache.made = *hull != nullptr || *n_hull > 0;
  // Whatever the result, the arrays go back to the caller next. The pointers are emptied in the
  // cache so that its destructor does not free what the caller now holds.
  const int rc = asc_convexity::ProjOnHull(sample, closed, slot, hull_tol, &cache, point, depth);
  *n_hull = cache.n_hull, *hull = std::exchange(cache.hull, nullptr);
  *n_gulfs = cache.n_gulfs, *gulfs = std::exchange(cache.gulfs, nullptr);
  return rc;
}

// Cuts the sheet with one plane, keeps one section curve and pairs each of its sample points with
// its place on the hull. depth is the largest move and turning the turn of the chosen curve. The
// two arrays run in parallel and belong to the caller on success.
int ASC__ask_source_target_pts_from_single_pln_sec(int sheet, const Vorn::Math::Point3* origin,
                                                   const Vorn::Math::Vector3* normal, double hull_tol, int selection_1,
                                                   int selection_2, const double* tols, int* count,
                                                   Vorn::Math::Point3** sources, Vorn::Math::Point3** targets,
                                                   double* depth, double* turning) {
  namespace M = Vorn::Math;
  using namespace asc_convexity;
  *count = 0;
  *sources = *targets = nullptr;
  *depth = *turning = 0.0;
  if (!sheet) return 1;
  int n_curves = 0;
  tag_t* curves = nullptr;
  Points src, tgt;
  int n = 0;
  const int rc = asc_detail::AscCaught(__LINE__, 1, [&] {
    MTX4_s to_abs{}, to_sec{};
    // to_sec brings the section into local xy, where the turn and the hull are measured, and
    // to_abs takes the points back to the sheet's space.
    ARC_SPLINE_cre_local_csys(*origin, M::Vector3{0, 0, 0}, *normal, &to_abs, &to_sec);
    const double cut_tols[3] = {tols[0], tols[1], 12.0 * tols[0]};
    double value = 0.0;
    OPTCRV_pl_sheet_intsec_wrt_pt(sheet, origin, normal, origin, 0, selection_1, selection_2, cut_tols, &value,
                                  &n_curves, &curves);
    // A plane that misses the sheet is a normal outcome: the call succeeds with a count of 0 and
    // null arrays.
    if (n_curves < 1 || !curves || !curves[0]) return 0;
    Sampled best;
    for (int i = 0; i < n_curves; ++i) {
      Sampled s;
      s.Of(curves[i], tols);
      OPTCRV_curvsamp_transform(&to_sec, 0, s.sample);
      const double angle = AbsTurn(s.sample, tols[0]);
      // The curve that turns most is kept, with a tie going to the later one. A positive
      // selection_2 takes the first curve and stops.
      if (!best.sample || angle >= *turning || selection_2 > 0) {
        *turning = angle;
        // After the swap s holds the previous best, and its destructor frees that sample at the
        // end of the pass.
        std::swap(best.sample, s.sample);
      }
      if (selection_2 > 0) break;
    }
    curvsamp_s* sample = best.sample;
    const bool closed = OPTCRV_curvsamp_is_periodic(sample, 0, tols) >= 1;
    // On a closed sample the last point repeats the first and would give a duplicate pair. With
    // last = 8, a closed curve yields 8 pairs and an open one 9.
    n = closed ? sample->last : sample->last + 1;
    src.reset(static_cast<M::Point3*>(SM_alloc(sizeof(M::Point3) * std::max(n, 1))));
    tgt.reset(static_cast<M::Point3*>(SM_alloc(sizeof(M::Point3) * std::max(n, 1))));
    Gulfs cache;
    for (int i = 0; i < n; ++i) {
      src.get()[i] = asc_detail::AscMapPoint(to_abs, sample->points[i]);
      // Two points or fewer cannot form a gulf, so each one is its own target.
      if (n <= 2) {
        tgt.get()[i] = src.get()[i];
        continue;
      }
      M::Point3 foot{};
      double d = 0.0;
      if (ProjOnHull(sample, closed, i, hull_tol, &cache, &foot, &d) > 0)
        AscFail(__LINE__, "The call to ASC__proj_pt_on_convex_hull_xy failed.");
      tgt.get()[i] = asc_detail::AscMapPoint(to_abs, foot);
      *depth = std::max(*depth, d);
    }
    return 0;
  });
  EVM_free_wb_curves(n_curves, &curves);
  if (rc != 0) return 1;
  *count = n;
  *sources = src.release();
  *targets = tgt.release();
  return 0;
}

// Cuts the sheet with planes spaced along the normal, from one end of its box to the other, and
// joins the pairs of all sections into two parallel lists. depth is the largest over the sections.
// spacing divides the length and so must be positive, and section_tols needs three entries, the
// third being the inset of the end planes.
int ASC__ask_source_target_pts_from_a_family_of_pln_secs(int sheet, const Vorn::Math::Vector3* normal, double spacing,
                                                         double hull_tol, int selection_1, int selection_2,
                                                         const double* section_tols,
                                                         const Vorn::Math::Vector3* reference, int* count,
                                                         Vorn::Math::Point3** sources, Vorn::Math::Point3** targets,
                                                         double* depth) {
  namespace M = Vorn::Math;
  using namespace asc_convexity;
  *count = 0;
  *sources = *targets = nullptr;
  *depth = 0.0;
  if (!sheet) return 1;
  int n_s = 0, n_t = 0;
  M::Point3 *src = nullptr, *tgt = nullptr;
  const int rc = asc_detail::AscCaught(__LINE__, 1, [&] {
    double tols[5] = {section_tols[0], section_tols[1], 0, 0, 0};
    OPTCRV_ask_tols(5, tols);
    // The step is held to one millimetre or the plane spacing, whichever is smaller, but does not
    // drop below tols[3].
    tols[2] = std::max(std::min(EVM_convert_mm_to_part_units(1.0), spacing), tols[3]);
    double box[6];
    M::Point3 ends[2];
    if (ASC__ask_inter_pts_of_box_with_dir(sheet, normal, box, ends) != 0)
      AscFail(__LINE__, "The call to ASC__ask_inter_pts_of_box_with_dir failed.");
    const double L = M::distance(ends[0], ends[1]);
    const double q = L / spacing;
    // A remainder of half a spacing or more earns one extra plane. L = 10 with spacing 3 gives q =
    // 3.33 and 4 planes, at 3 and 6 plus the two ends. Spacing 4 gives q = 2.5 and also 4 planes,
    // at 4 and 8 plus the ends.
    const int sections = static_cast<int>(std::floor(q)) + 1 + (q - std::floor(q) >= 0.5 ? 1 : 0);
    for (int i = 0; i < sections; ++i) {
      // The first and last planes are moved inwards, because a plane lying on the box face would
      // at best graze the sheet. When there is a single section, the first case applies.
      const double t = i == 0 ? section_tols[2] : i == sections - 1 ? L - section_tols[2] : i * spacing;
      M::Point3 at{};
      // no_box is true, so the points stay on the line through the box centre, and neither box nor
      // reference is read.
      if (ASC__ask_pt_on_sec_plane_and_box(true, &ends[0], normal, t, box, reference, &at) != 0)
        AscFail(__LINE__, "The call to ASC__ask_pt_on_sec_plane_and_box failed.");
      int k = 0;
      M::Point3 *s = nullptr, *g = nullptr;
      double d = 0.0, turn = 0.0;
      if (ASC__ask_source_target_pts_from_single_pln_sec(sheet, &at, normal, hull_tol, selection_1, selection_2, tols,
                                                         &k, &s, &g, &d, &turn) != 0)
        AscFail(__LINE__, "The call to ASC__ask_source_target_pts_from_single_pln_sec failed.");
      // The first merge takes k by address, so the second needs its own copy of the count.
      int k2 = k;
      ASC_combine_arrays_of_pts(&n_s, &src, &k, &s);
      ASC_combine_arrays_of_pts(&n_t, &tgt, &k2, &g);
      if (n_s != n_t) AscFail(__LINE__, "The two calls to ASC_combine_arrays_of_pts are not consistent.");
      *depth = std::max(*depth, d);
    }
    return 0;
  });
  // These lists are raw pointers without a holder, so what earlier sections gathered must be freed
  // by hand.
  if (rc != 0) {
    SM_free(src);
    SM_free(tgt);
    *depth = 0.0;
    return 1;
  }
  *count = n_s;
  *sources = src;
  *targets = tgt;
  return 0;
}

// Runs the whole family of sections for its depth alone and throws the point pairs away. No sheet
// is changed.
int ASC_ask_max_gulf_depth_from_a_family_of_pln_secs(int sheet, const Vorn::Math::Vector3* normal, double spacing,
                                                     double hull_tol, int selection_1, int selection_2,
                                                     const double* tolerances, double* depth) {
  using namespace asc_convexity;
  *depth = 0.0;
  // The squared length is tested, so a normal shorter than about 1e-10 counts as missing.
  if (!sheet || !normal || Vorn::Math::dot(*normal, *normal) <= 1e-20) return 1;
  const double section_tols[4] = {tolerances[0], tolerances[1], 10.0 * tolerances[0], 15.0};
  const Vorn::Math::Vector3 up{0, 0, 1};
  return asc_detail::AscCaught(__LINE__, 1, [&] {
    int n = 0;
    Vorn::Math::Point3 *s = nullptr, *t = nullptr;
    if (ASC__ask_source_target_pts_from_a_family_of_pln_secs(sheet, normal, spacing, hull_tol, selection_1,
                                                             selection_2, section_tols, &up, &n, &s, &t, depth) > 0)
      AscFail(__LINE__, "The call to ASC__ask_source_target_pts_from_a_family_of_pln_secs failed.");
    SM_free(s);
    SM_free(t);
    return 0;
  });
}

}  // extern "C"
