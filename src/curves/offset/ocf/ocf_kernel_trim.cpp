// Offset-in-face kernel work on the offsets: overlap and face checks, knot
// alignment and deviation, trims of crossing curves, self-intersections
// removed and the working curve made.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include "arc_splines/arc_spline_orient.h"
#include "curvefab/diagnostics.h"
#include "curvefab/tolerances.h"
#include "curves/offset/bc_remove_loops.h"
#include "curves/offset/ocf/ModlCurve_FilletCurves.h"
#include "curves/offset/ocf/ocf_internal.h"
#include "docshape/intersect.h"
#include "docshape/section.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/bcurve_read.h"
#include "docutil/px.h"
#include "featurebase/diagnostic.h"
#include "foundry/services.h"
#include "ledger/ki.h"
#include "vxplus/vuz.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/vxr.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"
#include "vxplus/algorithm_version.h"
#include "vxplus/curve_chains.h"
#include "curves/offset/ocf/ocf_kernel_internal.h"

extern "C" {

// Despite the wide name, the answer is whether the whole string projects onto the sheet within
// tolerance. It builds the sheet if needed, then stores the projection through ProjectString, so a
// call changes both the face data and the data set.
bool OCF_check_string_for_overlap(OCF_appl_data_s* data, OCF_data_set_s* data_set, bool keep_partial,
                                  std::vector<tag_t>* failed) {
  if (failed) failed->clear();
  if (!data || !data_set) return false;
  if (OCF_create_sheet_body(data) != 0 || !data->face_data || !data->face_data->sheet) return false;
  bool all_ok = false;
  if (ocf::ProjectString(data, data_set, keep_partial, &all_ok, failed) != 0) return false;
  // State 0 means the projection is complete, 3 that a partial one was kept. When ProjectString
  // fails the function has already returned, and the state is left as it was.
  data_set->state = all_ok ? 0 : 3;
  return all_ok;
}

bool OCF_are_faces_valid(OCF_data_set_s* data_set, std::vector<int>* bad) {
  bad->clear();
  const OCF_projected_string_s* p = data_set ? data_set->projection : nullptr;
  // Without a projection or without results there is nothing to offset, so the faces count as
  // valid.
  if (!p || p->count == 0 || data_set->results.empty()) return true;
  bool pos = false, neg = false;
  for (const OCF_result_curves_s* r : data_set->results) (r->direction == 1 ? pos : neg) = true;
  // The results' directions are relative to the data set's side. With side -1, a result of
  // direction 1 goes to the faces in slot 1, so the two needs change places.
  if (data_set->side == -1) std::swap(pos, neg);
  std::vector<int> P, N;
  for (int i = 0; i < p->count; ++i) {
    if (pos && !p->faces[0][i]) P.push_back(i);
    if (neg && !p->faces[1][i]) N.push_back(i);
    // The list is filled with all pieces in advance, for the case below where both sides lack a
    // face on every piece. It is cleared again otherwise.
    bad->push_back(i);
  }
  const size_t all = static_cast<size_t>(p->count);
  if (P.size() == all && N.size() == all) return false;
  bad->clear();
  // A side that lacks a face on every piece is dropped, not reported, as long as the other side
  // does not lack them all as well. With four pieces, both sides wanted, side 0 missing only on
  // piece 1 and side 1 missing on all four, the list is just piece 1.
  if (P.empty() || P.size() == all) pos = false;
  if (N.empty() || N.size() == all) neg = false;
  if (pos) *bad = P;
  // A piece that lacks a face on both sides is listed once.
  if (neg)
    for (int i : N)
      if (std::find(bad->begin(), bad->end(), i) == bad->end()) bad->push_back(i);
  return bad->empty();
}

bool OCF_check_if_aligned_kv(int a, int b) {
  const VX_INTERVAL_s ib = ocf_kernel_steps::IntervalOf(b);
  // Both ends of b are tested against their feet on a. An end without a foot is skipped and does
  // not count against the alignment. Perpendicular tangents count as not aligned here, whereas
  // RunsLike accepts them.
  for (double t : {ib.low, ib.high}) {
    Vorn::Math::Vector3 tb;
    const Vorn::Math::Vector3 p = ocf_kernel_steps::PointOf(b, t, &tb);
    double closest[3], param = 0.0;
    if (VUZ_CURVE_closest_point(a, Vorn::Math::xyz(p), closest, &param) != 0) continue;
    Vorn::Math::Vector3 ta;
    ocf_kernel_steps::PointOf(a, param, &ta);
    if (Vorn::Math::dot(ta, tb) <= 0.0) return false;
  }
  return true;
}

void OCF_check_deviation(int a, const double interval_a[2], int b, const double interval_b[2], double sampling,
                         double tolerance, bool* ok) {
  *ok = true;
  (void)interval_b;
  // The test goes one way: points sampled along a are measured against the whole of b. A part of b
  // that a does not reach goes unnoticed, so the order of the curves matters. In the projection, a
  // is the imprinted edge and b the string's curve.
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    VX_CURVE_output_vectors_o_s o = VX_CURVE_output_vectors_o_m;
    // A sampling of 0 keeps the kernel's default chord tolerance; OCF_project_curves calls it that
    // way.
    if (sampling > 0.0) o.chord_tol = sampling;
    int n = 0;
    Vorn::KernelArray<VX_VECTOR_s> pts;
    ocf::Kernel(VX_CURVE_output_vectors(a, VX_INTERVAL_s{interval_a[0], interval_a[1]}, &o, &n, pts.out(), nullptr),
           "VX_CURVE_output_vectors");
    for (int i = 0; i < n; ++i) {
      int found = 0;
      VX_range_1_r_s r{};
      ocf::Kernel(VX_GEOM_range_vector(b, &pts[i], nullptr, &found, &r), "VX_GEOM_range_vector");
      // Ten percent is allowed on top: with a tolerance of 0.01, a distance of 0.0105 passes and
      // 0.012 does not. The first point beyond that settles the answer.
      if (found == VX_range_result_found_c && r.distance > 1.1 * tolerance) {
        *ok = false;
        return 0;
      }
    }
    return 0;
  }, ocf::kPolicy);
  // If the kernel cannot carry out the measurement, the curves count as deviating.
  if (code != 0) *ok = false;
}

int OCF_trim_intersecting_curves(int minimum, tag_t c1, int end1, tag_t c2, int end2, double tolerance) {
  int result = 0;
  Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    const std::vector<std::pair<double, double>> pairs = ocf_kernel_steps::Crossings(c1, c2, tolerance);
    const int n = static_cast<int>(pairs.size());
    // Set before the limit is tested, so the caller learns the number of crossings even when there
    // are too few to trim. With minimum 1, a single crossing returns 1 and leaves both curves
    // alone.
    result = n;
    if (n <= minimum) return 0;
    std::pair<double, double> pick = pairs.front();
    // Of several crossings, the one that leaves the shortest part of c1 is taken. For crossings at
    // 0.2 and 0.7, end1 = -1 keeps c1 up to 0.2, and other values keep it from 0.7 on. The kept
    // part then has no further crossing inside it.
    for (const auto& p : pairs)
      if (end1 == -1 ? p.first < pick.first : p.first > pick.first) pick = p;
    ocf_kernel_steps::TrimProduct(c1, end1 == -1, pick.first);
    // The cut on c2 uses the parameter from the same crossing, so the two curves meet there. Here
    // end2 = 1 trims the start and other values trim the end.
    ocf_kernel_steps::TrimProduct(c2, end2 != 1, pick.second);
    return 0;
  }, Vorn::Error::CatchPolicy{Vorn::Error::passes_nothing, nullptr, nullptr, 8});
  return result;
}

int OCF_trim_2_intersecting_curves(int minimum, tag_t c1, int end1, tag_t c2, int end2, double tolerance) {
  int error = 0;
  // The mark is needed because c1 is cut before the crossing is judged on c2. If c2 then refuses,
  // only an undo brings c1 back.
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "trim_2_intersecting_curves", &error);
  if (error || !mark) {
    ERROR_note(__FILE__, __LINE__, "Failed to set mark = code %d", error);
    return 0;
  }
  int result = 0;
  bool rejected = false;
  Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    const std::vector<std::pair<double, double>> all = ocf_kernel_steps::Crossings(c1, c2, tolerance);
    const int n = static_cast<int>(all.size());
    std::vector<std::pair<double, double>> pairs;
    // Only the half of c1 next to its trimmed end.
    for (const auto& p : all)
      if (end1 == -1 ? p.first > 0.5 && p.first < 1.0 : p.first > 0.0 && p.first < 0.5) pairs.push_back(p);
    // The minimum is compared with the number of all crossings, not just those in the right half
    // of c1.
    if (pairs.empty() || n <= minimum) return 0;
    std::pair<double, double> pick = pairs.front();
    for (const auto& p : pairs)
      if (end1 == -1 ? p.first < pick.first : p.first > pick.first) pick = p;
    ocf_kernel_steps::TrimProduct(c1, end1 == -1, pick.first);
    // A lone crossing must also leave at least half of c2. With end2 = 1 the start is cut away, so
    // a crossing at 0.7 would keep only 30 percent and is rejected, while 0.3 is accepted. With
    // two or more crossings this test is not made.
    if (n == 1 && (end2 == 1 ? pick.second > 0.5 : pick.second < 0.5)) {
      rejected = true;
      return 0;
    }
    ocf_kernel_steps::TrimProduct(c2, end2 != 1, pick.second);
    // The count is set only after both cuts, so a nonzero result means that both curves were
    // handed to TrimProduct.
    result = n;
    return 0;
  }, Vorn::Error::CatchPolicy{Vorn::Error::passes_nothing, nullptr, nullptr, 8});
  if (rejected) {
    UNDO_WB_undo_to_mark(mark, "trim_2_intersecting_curves");
    result = 0;
  }
  UNDO_WB_delete_mark(mark, "trim_2_intersecting_curves");
  return result;
}

bool OCF_remove_self_interesctions(int curve, double tolerance, int* count, int** pieces) {
  *count = 0;
  *pieces = nullptr;
  int cls = 0;
  if (!curve || VX_ENTITY_ask_class(curve, &cls) != 0 || cls != VX_CLASS_bcurve) return false;
  tag_t product = 0;
  int status = 0;
  const int copy = ocf::CopyOf(curve);
  // The incoming tolerance is in kernel units, and the product curve functions take part units,
  // hence the conversion here and again for tol.
  pxtccu(copy, tolerance * ocf::ToPart(), &product, &status);
  if (status != 0 || !product) {
    ocf::DeleteGeometry(copy);
    return false;
  }
  // The product is only a carrier for the loop search, so it is logged for deletion at once and
  // the returns below need not deal with it.
  UPDATE_log_entity_to_delete(product);
  const double tol = tolerance * ocf::ToPart();
  tag_t cleaned = 0;
  int loops = 0;
  bc_remove_loops(product, &cleaned, tol * tol, &loops);
  // No loops gives false with a count of 0, which OCF_remove_self_interescting_loops reads as
  // nothing to do.
  if (loops <= 0 || !cleaned || cleaned == product) return false;
  cleaned = bc_remove_loops_as_entity(cleaned);
  if (!cleaned) return false;
  UPDATE_log_entity_to_delete(cleaned);
  const int b = ocf::KernelCurveOf(cleaned);
  int n = 0;
  Vorn::KernelArray<int> split;
  // Cutting out a loop can leave a corner, so the result is split where the tangent jumps. With no
  // split, the whole curve goes back as the single piece; otherwise it is deleted and the pieces
  // take its place. Either way the caller owns the curves and the array.
  ocf::Kernel(VXP_BCURVE_split_at_g1_discontinuities(b, &n, split.out()), "VXP_BCURVE_split_at_g1_discontinuities");
  if (n == 0) {
    *count = 1;
    *pieces = static_cast<int*>(SM_alloc(sizeof(int)));
    (*pieces)[0] = b;
    return true;
  }
  ocf::DeleteGeometry(b);
  *count = n;
  *pieces = split.release();
  return true;
}

bool OCF_remove_self_interescting_loops(int curve, double tolerance, int* count, int** pieces) {
  *count = 0;
  *pieces = nullptr;
  if (!curve) return false;
  // The geometry check and the switch that turns loop removal off work only with a checking level
  // above 0.
  if (MACH__checking_level > 0) {
    if (ocf::Flag("OCF_VX_geom_check")) {
      int n = 0;
      Vorn::KernelArray<int> faults;
      VX_GEOM_check(curve, nullptr, &n, faults.out());
      if (n > 0) {
        ERROR_note(__FILE__, __LINE__, "VX curve doesn't pass the geomety checking!\n");
        return false;
      }
    }
    if (ocf::Flag("OCF_slef_int_removal_NO")) return false;
  }
  int cls = 0;
  if (VXP_CURVE_ask_is_degenerated(curve, 0, tolerance) || VX_ENTITY_ask_class(curve, &cls) != 0 ||
      cls != VX_CLASS_bcurve)
    return false;
  const VX_INTERVAL_s iv = ocf_kernel_steps::IntervalOf(curve);
  const Vorn::Math::Vector3 p0 = ocf_kernel_steps::PointOf(curve, iv.low), p1 = ocf_kernel_steps::PointOf(curve, iv.high);
  const double near = std::sqrt(2.0) * tolerance;
  // The first attempt uses the kernel's own removal, the second the product curve route. The
  // second runs only when the pieces of the first are rejected or a flag skips the first; a
  // failure, or no pieces, ends the search.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 0 && ocf::Flag("OCF_slef_int_removal_wb")) continue;
    int n = 0;
    int* got = nullptr;
    bool done = false, accepted = false;
    const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
      if (attempt == 0) ocf::Kernel(VXP_CURVE_remove_self_intersections(curve, tolerance, &n, &got), "VXP_CURVE_remove");
      else OCF_remove_self_interesctions(curve, tolerance, &n, &got);
      if (n == 0) {
        done = true;
        return 0;
      }
      // The pieces must still reach both ends of the original curve, or too much was removed. When
      // the curve's two ends lie closer than the limit, as on a closed curve, this cannot be
      // judged and the pieces are accepted.
      bool start = Vorn::Math::length(p0 - p1) < near, end = start;
      for (int i = 0; i < n && !(start && end); ++i) {
        const VX_INTERVAL_s pi = ocf_kernel_steps::IntervalOf(got[i]);
        // One piece may hold the start and a different one the end, since the curve may have been
        // split between them.
        if (Vorn::Math::length(ocf_kernel_steps::PointOf(got[i], pi.low) - p0) < near) start = true;
        if (Vorn::Math::length(ocf_kernel_steps::PointOf(got[i], pi.high) - p1) < near) end = true;
      }
      accepted = start && end;
      return 0;
    }, ocf::kPolicy);
    if (code != 0 || done || !accepted) {
      // Rejected pieces are deleted here before the next attempt, because got and n are declared
      // anew in each pass.
      for (int i = 0; i < n; ++i) ocf::DeleteGeometry(got[i]);
      SM_free(got);
      if (code != 0 || done) return false;
      continue;
    }
    *count = n;
    *pieces = got;
    return true;
  }
  return false;
}

void OCF_create_wb_curve(int curve, double tolerance, bool simplify, bool remove_loops, tag_t* out) {
  *out = 0;
  double tol2 = tolerance * tolerance;
  // This squared tolerance serves the loop removal at the end, and it is kept from falling below
  // the system's own squared length tolerance.
  tol2 = std::max(tol2, EQ_ask_length_squared_tolerance());
  if (ocf::Flag("OCF_dont_simplify_curve")) simplify = false;
  const double tk = tolerance * ocf::ToKernel();
  int simple = 0;
  if (simplify) {
    Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
      // The repair add-on's entry 9, when the add-on is there.
      VXR_init();
      void** table = VXR_ask_pvtbl();
      // Simplifying is optional: without the add-on or this entry, simple stays 0 and the original
      // curve is used.
      if (!table || !table[VXR_simplify_curve_entry]) return 0;
      using Simplify = int (*)(int, const VX_REPAIR_simplify_o_s*, int*, logical*);
      auto fn = reinterpret_cast<Simplify>(table[VXR_simplify_curve_entry]);
      const VX_REPAIR_simplify_o_s o{2, 0.5 * tk};
      logical same = true;
      int s = 0;
      ocf::Kernel(fn(curve, &o, &s, &same), "curve simplification");
      if (!s) return 0;
      Vorn::ScratchEntity held(s);
      int cls = 0;
      ocf::Kernel(VX_ENTITY_ask_class(s, &cls), "VX_ENTITY_ask_class");
      // Only lines and circles are worth the exchange; other simplified curves are dropped. From
      // version 7500 a circle that is degenerate at this tolerance is dropped too.
      const bool keep = cls == VX_CLASS_line || (cls == VX_CLASS_circle && !(AlgorithmVersionGet() >= 7500 &&
                                                                           VXP_CURVE_ask_is_degenerated(curve, 0, tk)));
      if (!keep) return 0;
      // A circle that runs the other way is turned so that its parameter grows along the original
      // curve. A line is not turned: an opposite one gives an end parameter below its start and is
      // dropped by the range test further down.
      if (!same && cls == VX_CLASS_circle) held.reset(ocf::ReversedCopy(s));
      simple = held.release();
      return 0;
    }, ocf::kPolicy);
  }
  // The range on the simpler curve: the feet of the curve's ends; from
  // version 5000 the simpler curve must meet the ends and their tangents.
  int chosen = simple ? simple : curve;
  VX_INTERVAL_s range = ocf_kernel_steps::IntervalOf(curve);
  if (simple) {
    const VX_INTERVAL_s a = ocf_kernel_steps::IntervalOf(curve);
    Vorn::Math::Vector3 ta0, ta1, tb0, tb1;
    const Vorn::Math::Vector3 pa0 = ocf_kernel_steps::PointOf(curve, a.low, &ta0), pa1 = ocf_kernel_steps::PointOf(curve, a.high, &ta1);
    double c0[3], c1[3], s0 = 0, s1 = 0;
    bool ok = VUZ_CURVE_closest_point(simple, Vorn::Math::xyz(pa0), c0, &s0) == 0 &&
              VUZ_CURVE_closest_point(simple, Vorn::Math::xyz(pa1), c1, &s1) == 0;
    // On a closed curve both ends have the same foot, which would give an empty range, so the
    // simpler curve's full interval is taken.
    if (ok && Vorn::Math::length(pa0 - pa1) <= 1e-10) {
      range = ocf_kernel_steps::IntervalOf(simple);
    } else if (ok) {
      // A closed circle's end may come out at its start: one period on.
      if (s1 <= s0) {
        int cls = 0;
        ocf::Kernel(VX_ENTITY_ask_class(simple, &cls), "VX_ENTITY_ask_class");
        // An arc across the circle's start may give s0 = 5.5 and s1 = 0.8. Adding a period makes
        // the end about 7.08, so the range runs forward over the arc.
        if (cls == VX_CLASS_circle) s1 += 2.0 * M_PI;
      }
      range = VX_INTERVAL_s{s0, s1};
    }
    if (ok && AlgorithmVersionGet() >= 5000) {
      const Vorn::Math::Vector3 pb0 = ocf_kernel_steps::PointOf(simple, range.low, &tb0), pb1 = ocf_kernel_steps::PointOf(simple, range.high, &tb1);
      const double ang = 0.1 * csf::Tolerances::getShapeAngTol();
      // Each end must lie within a fifth of the tolerance, and the sine between the unit tangents
      // must stay within a tenth of the shape angle tolerance. This keeps joints with neighbouring
      // curves from opening or kinking through the simplification.
      ok = Vorn::Math::length(pa0 - pb0) < 0.2 * tk && Vorn::Math::length(pa1 - pb1) < 0.2 * tk &&
           Vorn::Math::length(Vorn::Math::cross(ta0, tb0)) <= std::sin(ang) + 1e-12 &&
           Vorn::Math::length(Vorn::Math::cross(ta1, tb1)) <= std::sin(ang) + 1e-12;
    }
    if (!ok || !(range.high > range.low)) {
      ocf::DeleteGeometry(simple);
      simple = 0;
      chosen = curve;
      range = ocf_kernel_steps::IntervalOf(curve);
    } else {
      int bounded = 0;
      // The line or circle is cut to the range found. The uncut curve is deleted whether or not
      // this works, and on failure the original curve is used after all.
      const int code = VX_TRCURVE_create(simple, range, &bounded);
      ocf::DeleteGeometry(simple);
      simple = 0;
      if (code != 0 || !bounded) {
        chosen = curve;
        range = ocf_kernel_steps::IntervalOf(curve);
      } else {
        simple = bounded;
        chosen = bounded;
      }
    }
  }
  // The product curve owns its own copy of the kernel curve.
  const int copy = chosen == simple ? simple : ocf::CopyOf(curve);
  tag_t product = 0;
  int status = 0;
  pxtccu(copy, tolerance, &product, &status);
  if (status != 0 || !product) {
    ocf::DeleteGeometry(copy);
    const int code = 820000 + status;
    // A nonzero status is reported with 820000 added, so status 5 appears as 820005. In both cases
    // the output stays 0, which is how the caller sees the failure.
    if (ocf_kernel_steps::InRanges(code) || status != 0) {
      Vorn::Error::report_code(code, __FILE__, __LINE__, 0);
      return;
    }
    return;
  }
  if (RM_ask_entity_type(product) != RM_type_spline) ocf::DeleteGeometry(copy);
  // Loop removal applies to splines only. The result's data goes into the tag of the product, so
  // the tag handed out is the same with or without loops.
  if (remove_loops && RM_ask_entity_type(product) == RM_type_spline) {
    tag_t cleaned = 0;
    int loops = 0;
    bc_remove_loops(product, &cleaned, tol2, &loops);
    if (loops > 0 && cleaned && cleaned != product) {
      if ((cleaned = bc_remove_loops_as_entity(cleaned)) != 0 && RM_replace_object_data(product, cleaned) != 0)
        UPDATE_log_entity_to_delete(cleaned);
    }
  }
  *out = product;
}

}  // extern "C"
