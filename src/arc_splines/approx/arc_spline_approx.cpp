// Approximation of planar curves by arc splines through the platform's line
// and arc simplification (method 0): the section system of the curve, the
// pieces ordered into one chain, runs of similar arcs merged and the chain
// brought into alternating form.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_approx.h"
#include "arc_splines/arc_spline_internal.h"
#include "arc_splines/arc_spline_simplify.h"
#include "docshape/gen_vxtpad_order.h"
#include "docutil/crv_simp.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmp.h"
#include "foundry/memory.h"
#include "curve_samples/optcrv_formulas.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"
#include "reckon/evc_evaluate.h"
#include "shapes/curve_entities.h"
#include "foundry/holders.h"

using namespace arcspl;

namespace {

// Turns a planar curve into a chain of lines and arcs. The plane is settled, the curve is
// simplified to line and arc entities, and these are ordered and turned to run from the section
// origin. Each becomes one segment of a 2D chain that is then lifted to 3D. Adjusting, merging and
// alternating follow in that order, since each works on the chain the step before left. The plane
// helpers at the top also serve the exported section functions.
constexpr const char* kApproxUnit = "arc_spline_curve_approx_with_circles";

#define APPROX_INTERNAL(text) ERROR_internal(kApproxUnit, __LINE__, "%s", text)

// Start and end point of a curve in its own direction, and the first
// derivative at its start.
// Largest distance between the curve and the chain, both ways, over 200
// points of each.
double approx_deviation(const OZ_CURVE_struct_s* curve, const ARC_SPLINE_seg_chain_3d_s* chain) {
  constexpr int kSteps = 200;
  double limits[2], worst = 0.0;
  evcrvp(curve, limits);
  for (int i = 0; i <= kSteps; ++i) {
    double p[3], foot[3], g = 0, l = 0;
    int seg = 0, where = 0, st = 0;
    evcrve(curve, 0, limits[0] + (limits[1] - limits[0]) * i / kSteps, p);
    worst = std::max(worst, ARC_SPLINE_ask_dist_pt_to_seg_chain_3d(chain, p, nullptr, foot, &seg, &g, &l, &where, &st));
  }
  const double length = ARC_SPLINE_ask_arcl_of_seg_chain_3d(chain);
  // The way back is needed because a chain with a detour can still pass close to each point of the
  // curve.
  for (int i = 0; i <= kSteps; ++i) {
    int seg = 0, type = 0, orientation = 0, st = 0;
    double angle = 0, curvature = 0, centre[3], p[3], t[3], foot[3], u = 0;
    ARC_SPLINE_evaluate_seg_chain_3d_at_arcl(chain, length * i / kSteps, &seg, &type, &orientation, &angle,
                                             &curvature, centre, p, t, &st);
    // A point that cannot be evaluated or projected is left out and does not raise the result.
    if (st != 0 || EVC_ask_closest_point(curve, p, 1, &u, foot) != 0) continue;
    worst = std::max(worst, Vorn::Math::distance(p, foot));
  }
  return worst;
}

// Gives false when the curve does not load or evaluate; start and d may already be written by
// then. Pass a null d when the derivative is not wanted.
bool approx_ends(tag_t curve, double start[3], double end[3], double d[3]) {
  optcrv::Curve c(evcrvu(curve));
  double l[2];
  if (!c || evcrvp(c.get(), l) != 0) return false;
  double dummy[3];
  if (EVC_evaluate(c.get(), l[0], start, d ? d : dummy) != 0) return false;
  return EVC_evaluate(c.get(), l[1], end, dummy) == 0;
}

// Flips the normal when it points against d cross x_dir. With d = (1, 0, 0) and x_dir = (0, 1, 0)
// the cross product is (0, 0, 1), so a normal of (0, 0, -1) becomes (0, 0, 1). A missing or zero
// x_dir, or one parallel to d, leaves the normal as it is.
void approx_orient_normal(const double d[3], const double* x_dir, double normal[3]) {
  if (!x_dir || Vorn::Math::dot(x_dir, x_dir) <= 1e-20) return;
  double c[3];
  Vorn::Math::cross(d, x_dir, c);
  if (Vorn::Math::dot(normal, c) < 0) Vorn::Math::scale(normal, -1.0, normal);
}

// The section of a curve: a zero normal is found from the curve (then the
// origin is its start); the normal is turned against the x direction by
// the start derivative, or by the chord when by_chord is set.
void approx_settle_plane(tag_t curve, const double* x_dir, double normal[3], double origin[3], bool by_chord) {
  double s[3], e[3], d[3];
  if (!approx_ends(curve, s, e, d)) APPROX_INTERNAL("Input curve is not planar.");
  // The test is on the squared length, so a normal shorter than 1e-10 counts as not given.
  // by_chord has no effect on this path, which orients by the start derivative.
  if (Vorn::Math::dot(normal, normal) <= 1e-20) {
    int planar = 0;
    ARC_SPLINE_find_plane_of_curve(curve, x_dir, &planar, origin, normal);
    if (!planar) APPROX_INTERNAL("Input curve is not planar.");
    return;
  }
  double chord[3];
  Vorn::Math::difference(e, s, chord);
  // The given origin stays. On a closed curve the chord vanishes, the cross product is zero and
  // the normal keeps its sense.
  approx_orient_normal(by_chord ? chord : d, x_dir, normal);
}

// Logs the pieces for deletion and frees their array at scope exit.
struct ApproxPieces {
  int count = 0;
  Vorn::PoolArray<tag_t> tags;
  // The body runs before the member array is released, so the tags can still be read here.
  ~ApproxPieces() {
    for (int i = 0; i < count; ++i) UPDATE_log_entity_to_delete(tags[i]);
  }
};

}  // namespace

extern "C" {

void ARC_SPLINE_find_plane_of_curve(tag_t curve, const double* x_dir, int* planar, double origin[3],
                                    double normal[3]) {
  *planar = 0;
  std::fill_n(origin, 3, 0.0);
  std::fill_n(normal, 3, 0.0);
  double point[3];
  // On failure the normal is cleared again, so the caller sees zero outputs whatever the search
  // had written. The point it returns is not used, as the origin is the curve's start.
  if (CMP_find_planar_normal_tol(1, &curve, 0.001, normal, point) != 1) {
    std::fill_n(normal, 3, 0.0);
    return;
  }
  *planar = 1;
  double e[3], d[3];
  approx_ends(curve, origin, e, d);
  approx_orient_normal(d, x_dir, normal);
}

int ARC_SPLINE_ask_planar_curve_csys(tag_t curve, const double* x_dir, double normal[3], double origin[3],
                                     MTX4_s* to_absolute, MTX4_s* to_section) {
  // Decides whether origin is an input or an output: with a given normal it is read as it stands,
  // otherwise the plane search overwrites it.
  const bool given = Vorn::Math::dot(normal, normal) > 1e-20;
  double s[3], e[3], d[3];
  if (!approx_ends(curve, s, e, d)) return 0;
  if (given) {
    approx_orient_normal(d, x_dir, normal);
  } else {
    int planar = 0;
    ARC_SPLINE_find_plane_of_curve(curve, x_dir, &planar, origin, normal);
    if (!planar) return 0;
  }
  const double none[3] = {0, 0, 0};
  local_csys_from_x(origin, x_dir ? x_dir : none, normal, to_absolute, to_section);
  return 1;
}

// Returns the curve in section coordinates, or null when it does not load or no matrix is given.
// The loaded record is released here; the result belongs to the caller.
OZ_CURVE_struct_s* ARC_SPLINE_ask_planar_curve_in_plane(tag_t curve, const MTX4_s* to_section) {
  optcrv::Curve loaded(evcrvu(curve));
  if (!loaded || !to_section) return nullptr;
  // evcrvx maps row vectors, p M + t: M is the transpose of the linear part
  // acting on column vectors.
  const Vorn::Math::PackedTransform packed =
      Vorn::Math::PackedTransform::of_placement(Vorn::Math::RowMotion::of(to_section->m).placement());
  double linear[9], rows[9], shift[3];
  packed.linear(linear);
  packed.translation(shift);
  h110(linear, rows);
  return evcrvx(loaded.get(), rows, shift);
}

// Brings the chain to alternating form and then adds pairs of degenerate segments until it has
// count segments. Pairs keep the parity, so when padding is needed count has to be odd, like the
// alternating chain. A chain that already has count segments or more is not padded.
void ARC_SPLINE_make_segs_alternating_to_count(int count, double radius, int place, const double* unused,
                                               ARC_SPLINE_seg_chain_3d_s** chain) {
  ARCSPL_REQUIRE(kDataOps, chain && *chain && (*chain)->seg_chain_2d && (*chain)->sec_to_abs_mtx,
                 "The input 3d section pointer is null.");
  // The work goes on a copy without a curve: the caller keeps its chain
  // untouched until the result is complete.
  const ARC_SPLINE_seg_chain_3d_s* given = *chain;
  Chain3d c;
  ARC_SPLINE_allo_seg_chain_3d(c.slot());
  *c->sec_to_abs_mtx = *given->sec_to_abs_mtx;
  int type = 0;
  if (ARC_SPLINE_ask_last_seg_index_2d(given->seg_chain_2d, &type) > 0)
    ARC_SPLINE_copy_seg_chain_2d(given->seg_chain_2d, count + 2, &c->seg_chain_2d);
  else
    ARC_SPLINE_allo_seg_chain_2d(std::max(1, given->seg_chain_2d->slot_count), &c->seg_chain_2d);
  ARC_SPLINE_make_segs_alternating(radius, count, unused, c.slot());
  if (c->seg_chain_2d->slot_count < count + 2) ARC_SPLINE_grow_seg_chain_2d(count + 2, c->seg_chain_2d);
  const int L = ARC_SPLINE_ask_last_seg_index_2d(c->seg_chain_2d, &type);
  if (L % 2 == 0) ARCSPL_RAISE(kDataOps, "The numbder of segments is even while expected odd.");
  if (L < count) {
    const int d = count - L;
    // For count 7 and 3 segments d is 4, which makes two pairs; count 6 would leave d at 3 and
    // raise.
    if (d % 2) ARCSPL_RAISE(kDataOps, "The numbder of segments to be inserted is odd while expected even.");
    const int p = place < 0 || place > L ? L : place;
    // Radius 4 gives curvature 0.25; a radius that is zero, tiny or negative falls back to
    // curvature 1.
    const double k = radius > 1e-10 ? 1.0 / radius : 1.0;
    // A zero-sweep arc turns against the nearest arc before it, else as the
    // 3D lookup's chord says (by absolute z).
    auto orientation_at = [&](int i) {
      int st = 0;
      const int before = ARC_SPLINE_ask_orientation_near_seg_3d(c.get(), i, -1, &st);
      if (before) return -before;
      const int any = ARC_SPLINE_ask_orientation_near_seg_3d(c.get(), i, 10, &st);
      return st == 1 ? any : -any;
    };
    // Both go in at the same index, arc first, so that the line inserted second ends up in front
    // of the arc.
    auto insert_pair = [&](int orientation, int at) {
      ARC_SPLINE_insert_1_degenerate_seg_3d(k, orientation, at, c.get());
      ARC_SPLINE_insert_1_degenerate_seg_3d(0.0, 0, at, c.get());
    };
    const int t = ARC_SPLINE_ask_ith_seg_type_2d(p, c->seg_chain_2d);
    int pairs = d / 2;
    if (t == 1) {
      if (p == L) ARCSPL_RAISE(kDataOps, "The section segments are not alternating as expected.");
      // After an arc the next segment has to be a line, so the pair enters directly at p + 1. The
      // index is the same for each pair, as an insertion pushes the earlier ones on.
      for (int n = 0; n < pairs; ++n) insert_pair(orientation_at(p + 1), p + 1);
    } else if (t == 0) {
      // After the last line there is no arc to step over, so the first pair goes to the end of the
      // chain; with that arc in place the remaining pairs can enter behind it, at p + 2.
      if (p == L) {
        insert_pair(orientation_at(p), -1);
        --pairs;
      }
      for (int n = 0; n < pairs; ++n) insert_pair(orientation_at(p + 2), p + 2);
    } else {
      ARCSPL_RAISE(kDataOps, "Unrecognizable segment type.");
    }
  }
  // Freed after the last step that can raise here, so a failure leaves the caller's chain whole.
  ARC_SPLINE_free_seg_chain_3d(chain);
  *chain = c.release();
}

// normal and origin are read and may be written: a zero normal is replaced by the one found, along
// with the origin. *out stays null when the adjusting step rejects the chain.
void ARC_SPLINE_approx_curve_by_arc_spline_method_0(tag_t curve, const Vorn::Math::Vector3* x_dir,
                                                    Vorn::Math::Vector3* normal, Vorn::Math::Point3* origin,
                                                    double simplify_tol, int alternate, int alt_count,
                                                    double min_radius, int alt_mode, const double* tolerances,
                                                    int create_curve, ARC_SPLINE_seg_chain_3d_s** out) {
  *out = nullptr;
  ARCSPL_REQUIRE(kDataOps, normal && origin && tolerances, "The section geometry is missing.");
  const double* xd = x_dir ? Vorn::Math::xyz(*x_dir) : nullptr;
  double* n = Vorn::Math::xyz(*normal);
  double* o = Vorn::Math::xyz(*origin);
  approx_settle_plane(curve, xd, n, o, true);
  MTX4_s M, Minv;
  const double none[3] = {0, 0, 0};
  local_csys_from_x(o, xd ? xd : none, n, &M, &Minv);

  ApproxPieces pieces;
  if (CRV_SIMP_simplify_single_curve(curve, simplify_tol, &pieces.count, pieces.tags.out()) != 0 || pieces.count < 1)
    APPROX_INTERNAL("Section curve simplification yielded no segments!");
  for (int i = 0; i < pieces.count; ++i) RM_condemn_entity_quick(pieces.tags[i]);
  Vorn::PoolArray<int> flags;
  tag_t joined = 0;
  if (GEN_VXTPAD_order_curves(tolerances[0], pieces.count, pieces.tags.get(), 1, flags.out(), &joined) != 0)
    APPROX_INTERNAL("Ordering simplification pieces failed.");
  std::vector<int> reverse(flags.get(), flags.get() + pieces.count);
  flags.reset();
  if (joined) UPDATE_log_entity_to_delete(joined);
  {
    // The ends of the ordered chain as it will run: the start of the first piece and the end of
    // the last, swapped within a piece that is flagged for reversal.
    double s[3], e[3], unused_s[3], unused_e[3];
    approx_ends(pieces.tags[0], s, unused_e, nullptr);
    approx_ends(pieces.tags[pieces.count - 1], unused_s, e, nullptr);
    if (reverse[0]) std::copy(unused_e, unused_e + 3, s);
    if (reverse[pieces.count - 1]) std::copy(unused_s, unused_s + 3, e);
    // The chain has to begin at the end nearer the origin. Turning it round reverses the order and
    // inverts each flag: pieces A, B, C with flags 0, 1, 0 become C, B, A with flags 1, 0, 1.
    if (Vorn::Math::distance(o, e) < Vorn::Math::distance(o, s)) {
      std::reverse(pieces.tags.get(), pieces.tags.get() + pieces.count);
      std::reverse(reverse.data(), reverse.data() + reverse.size());
      for (int& f : reverse) f = !f;
    }
  }
  for (int i = 0; i < pieces.count; ++i)
    if (reverse[i]) CURVE_reverse(pieces.tags[i]);

  // One section for every piece: its y axis handed to the segment makers
  // gives back the chain's own matrix.
  Chain2d c2;
  ARC_SPLINE_allo_seg_chain_2d(pieces.count, c2.slot());
  int lines = 0, arcs = 0;
  for (int i = 0; i < pieces.count; ++i) {
    const int type = RM_ask_entity_type(pieces.tags[i]);
    optcrv::Curve rec(evcrvu(pieces.tags[i]));
    // Copied afresh for each piece, so whatever a segment maker writes to these arguments cannot
    // shift the frame of the next one.
    double origin_copy[3], y_axis[3], normal_copy[3];
    Vorn::Math::copy(o, origin_copy);
    Vorn::Math::copy(M.m + 4, y_axis);
    Vorn::Math::copy(n, normal_copy);
    MTX4_s section;
    if (type == RM_type_line) {
      EVC_line_data_s line{};
      if (!rec || EVC_ask_line_data(rec.get(), line.start, line.end, line.direction) != 0)
        APPROX_INTERNAL("Unexpexted type of curve from simplification.");
      ARC_SPLINE_cre_strt_seg_from_line_data(&line, 1, origin_copy, y_axis, normal_copy, 0, &section, &c2->segs[i]);
      ++lines;
    } else if (type == RM_type_arc) {
      EVC_arc_data_s arc{};
      if (!rec || EVC_ask_arc_data(rec.get(), &arc) != 0)
        APPROX_INTERNAL("Unexpexted type of curve from simplification.");
      ARC_SPLINE_cre_arc_seg_from_arc_data(&arc, 1, origin_copy, y_axis, normal_copy, 0, &section, &c2->segs[i]);
      ++arcs;
    } else {
      APPROX_INTERNAL("Unexpexted type of curve from simplification.");
    }
  }
  int st = 0;
  ARC_SPLINE_cre_global_parms_of_seg_chain_2d(c2.get(), &st);
  if (st) APPROX_INTERNAL("The call to ARC_SPLINE_cre_global_parms_of_seg_chain_2d failed.");
  if (lines + arcs != pieces.count) APPROX_INTERNAL("Curve simplication yielded unexpected results.");
  Chain3d c3;
  ARC_SPLINE_2d_to_3d_seg_chain(M.m, c2.slot(), nullptr, 0, c3.slot());

  optcrv::Curve input(evcrvu(curve));
  // If the curve record does not load, flat is 0 and the deviation check further down is passed
  // over.
  const double flat = input ? OPTCRV_ask_flatness_tol_from_cu(input.get(), 10.0) : 0.0;
  const double adjust[5] = {tolerances[0], tolerances[1], flat, min_radius, 0.0};
  int flag = 0;
  ARC_SPLINE_adjust_seg_chain_3d(c3.get(), adjust, &flag);
  if (flag < 1) return;  // a segment shorter than the tolerance: no result
  const double run[6] = {tolerances[0], 2.4, flat, min_radius, 0.0, 0.8};
  // Merged runs of arcs are kept only while the chain stays within the
  // simplification tolerance of the curve.
  Chain3d unmerged;
  // Merging changes c3 in place, so the state before it is kept for going back.
  ARC_SPLINE_copy_seg_chain_3d(c3.get(), 0, unmerged.slot());
  ARC_SPLINE_merge_runs_of_similar_arcs_3d(run, c3.get());
  if (input && approx_deviation(input.get(), c3.get()) > simplify_tol) c3.reset(unmerged.release());
  ARC_SPLINE_make_segs_alternating(min_radius, 0, tolerances, c3.slot());
  // alt_mode serves as the place where the pairs are inserted; a negative value puts them at the
  // end.
  if (alternate == 1) ARC_SPLINE_make_segs_alternating_to_count(alt_count, min_radius, alt_mode, tolerances, c3.slot());
  if (create_curve == 1) ARC_SPLINE_cre_tag_under_seg_chain_3d(tolerances[0], c3.get());
  *out = c3.release();
}

}  // extern "C"
