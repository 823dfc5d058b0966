// Offset in faces, post-processing of the engine's output: joints made G1,
// the raw output saved and restored, self-intersecting loops removed,
// corners filleted, curves rebuilt and chains joined, pieces renumbered,
// diagnostics logged.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "curvefab/aocs.h"
#include "curvefab/diagnostics.h"
#include "curves/derived/join/crv_join.h"
#include "curves/offset/ocf/ModlCurve_FilletCurves.h"
#include "curves/offset/ocf/ocf_internal.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/curve_entity.h"
#include "docutil/opcs.h"
#include "docutil/px.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/rebuild.h"
#include "shapes/crv_lst.h"
#include "visual/display.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxplus/algorithm_version.h"
#include "vxplus/curve_chains.h"

namespace {

using ocf::Kernel;


// Callers free the source record and its faces right after copying, so the copy has to own its own
// face array. The pointer starts null and stays null if the copy call sets nothing.
OCF_track_data_s* CopyTrack(OCF_track_data_s* t) {
  OCF_track_data_s* c = nullptr;
  OCF_copy_track_data(t, &c);
  return c;
}

// The two parent slots are compared in order, so (A, B) and (B, A) count as different parents.
bool SameParents(const OCF_track_data_s* a, const OCF_track_data_s* b) {
  return a->parent_curves[0] == b->parent_curves[0] && a->parent_curves[1] == b->parent_curves[1];
}

// A temporary product curve: off the display, asleep, deleted at the end of
// the update.
void Discard(tag_t product) {
  // A zero tag marks a product curve that was never created, so callers can pass their lists here
  // without filtering them first.
  if (!product) return;
  gt316(product);
  RM_set_sleep_state(product, true);
  UPDATE_log_entity_to_delete(product);
}

// Unit tangent of a kernel curve at the start or end of its interval.
bool KernelTangent(int curve, bool at_end, double t[3]) {
  VX_INTERVAL_s iv{};
  VX_VECTOR_s p{}, d{};
  // The evaluation runs only if the interval call succeeded, because its parameter comes from iv.
  // On a false return t must not be used.
  if (Vorn::Error::KernelCode([&] { return VX_CURVE_ask_interval(curve, &iv); }) != 0 ||
      Vorn::Error::KernelCode([&] { return VX_CURVE_eval_with_tangent(curve, at_end ? iv.high : iv.low, &p, &d); }) != 0)
    return false;
  const double v[3] = {d.x, d.y, d.z};
  return Vorn::Math::unit(v, 1e-14, t);
}

// Unit tangent of a product curve at the start or end of its range.
bool ProductTangent(tag_t curve, bool at_end, double t[3]) {
  // A zero tag gives an empty record, which the test below turns into a false return rather than
  // an evaluation.
  const Vorn::CurveRecord c(curve ? evcrvu(curve) : nullptr);
  // One derivative is requested, so e holds the point in e[0..2] and the first derivative in
  // e[3..5]. Only the second half is normalised.
  double limits[2], e[6];
  if (!c || evcrvp(c.get(), limits) != 0 || evcrve(c.get(), 1, at_end ? limits[1] : limits[0], e) != 0) return false;
  return Vorn::Math::unit(e + 3, 1e-14, t);
}

// Parallel within the angle (degrees) by the sine of the angle between them.
bool Parallel(const double a[3], const double b[3], double angle_degrees) {
  // The length of the cross product equals the sine of the angle only for unit vectors, so both
  // inputs must be normalised. Opposite directions also pass, since their sine is zero too; a
  // caller that cares about direction has to test the dot product as well.
  double c[3];
  Vorn::Math::cross(a, b, c);
  return Vorn::Math::length(c) <= std::sin(angle_degrees * M_PI / 180.0);
}

// The number of the result's curves farther from the sheet than the
// tolerance somewhere, and the largest distance found.
int CurvesOutOfTolerance(const OCF_appl_data_s* data, const OCF_result_curves_s* r, double* worst) {
  *worst = 0.0;
  // Without a sheet there is nothing to measure against, and the count is 0 with worst left at 0.
  const int sheet = data->face_data ? data->face_data->sheet : 0;
  if (!sheet || r->curves.empty()) return 0;
  // The ranges below come back in kernel units, so the tolerance is converted once before it is
  // compared with them.
  const double allowed = data->distance_tol * ocf::ToKernel();
  int out = 0;
  for (int c : r->curves) {
    VX_INTERVAL_s iv{};
    if (Vorn::Error::KernelCode([&] { return VX_CURVE_ask_interval(c, &iv); }) != 0) continue;
    bool off = false;
    // Samples 201 parameters, from 0 to 200 steps of 0.005 of the interval. The std::min keeps
    // rounding at the last step from going past the upper end.
    for (int k = 0; k <= 200; ++k) {
      const double t = std::min(iv.low + 0.005 * k * (iv.high - iv.low), iv.high);
      VX_VECTOR_s p{};
      // A sample that can't be evaluated or ranged is skipped, so it neither counts against the
      // curve nor changes the worst distance.
      if (Vorn::Error::KernelCode([&] { return VX_CURVE_eval(c, t, 0, &p); }) != 0) continue;
      int result = 0;
      VX_range_1_r_s range{};
      if (Vorn::Error::KernelCode([&] { return VX_TOPOL_range_vector(sheet, &p, nullptr, &result, &range); }) != 0 ||
          result != VX_range_result_found_c)
        continue;
      *worst = std::max(*worst, range.distance);
      off = off || range.distance > allowed;
    }
    // However many samples are off, a curve adds one to the count.
    if (off) ++out;
  }
  return out;
}

// The joints of the result made G1 through the curve clean-up, on product
// curves of its kernel curves; a clean-up that fails leaves the curves.
void G1AdjustResult(OCF_appl_data_s* data, OCF_result_curves_s* r) {
  if (r->curves.empty()) return;
  // The deviation is measured before and after only when this flag is set, as it costs 201 range
  // calls per curve each time.
  const bool check = ocf::Flag("OCF_postG1AdjustDeviError");
  double before_worst = 0.0;
  const int before = check ? CurvesOutOfTolerance(data, r, &before_worst) : 0;
  // The G1 angle: the angle tolerance, or the widest joint to smooth up to
  // 5 degrees.
  double g1 = data->angle_tol;
  // Looks at neighbours in list order; the joint from the last curve back to the first is not
  // examined. Writing i + 1 < size avoids the unsigned wrap that size - 1 would give on an empty
  // list.
  for (size_t i = 0; i + 1 < r->curves.size(); ++i) {
    const OCF_track_data_s* a = r->tracks[i];
    const OCF_track_data_s* b = r->tracks[i + 1];
    bool needs = false;
    // With different first parents, the joint should be smooth if the parents themselves meet
    // smoothly: the end tangent of one and the start tangent of the next must be parallel and
    // point the same way. Pieces of one parent rely on the recorded transition instead.
    if (a->parent_curves[0] != b->parent_curves[0]) {
      double ta[3], tb[3];
      needs = ProductTangent(a->parent_curves[0], true, ta) && ProductTangent(b->parent_curves[0], false, tb) &&
              Parallel(ta, tb, data->angle_tol) && Vorn::Math::dot(ta, tb) > 0.0;
    } else {
      needs = r->transitions && r->transitions[i] == csf::TRANSITION_SMOOTH;
    }
    if (!needs) continue;
    double ka[3], kb[3];
    if (!KernelTangent(r->curves[i], true, ka) || !KernelTangent(r->curves[i + 1], false, kb)) continue;
    // The measured angle is widened by 10 percent so that the clean-up will accept the joint. A 2
    // degree joint asks for 2.2, while one of 4.6 gives 5.06 and is ignored below. The clamp keeps
    // rounding in the dot product from making acos return NaN.
    const double angle = Parallel(ka, kb, data->angle_tol)
                             ? data->angle_tol
                             : 1.1 * std::acos(std::clamp(Vorn::Math::dot(ka, kb), -1.0, 1.0)) * 180.0 / M_PI;
    if (angle <= 5.0) g1 = std::max(g1, angle);
  }
  std::vector<tag_t> products;
  // One entry is pushed per curve, zero included, so that products keeps the same indices as the
  // result's curves and tracks.
  for (int c : r->curves) {
    tag_t product = 0;
    OCF_create_wb_curve(c, data->distance_tol, false, false, &product);
    products.push_back(product);
  }
  // Hands over the product curves on every way out of the function, the early return included. It
  // is declared after products, so it is destroyed first and its reference is still valid.
  struct Discarded {
    std::vector<tag_t>& products;
    ~Discarded() {
      for (tag_t t : products) Discard(t);
    }
  } discarded{products};
  // One missing product curve cancels the whole clean-up, since the chain would have a gap.
  bool complete = true;
  for (tag_t t : products) complete = complete && t;
  OPCS_data options;
  OPCS_init_optimize_option(&options);
  options.drop_short = 0;
  options.join = 0;
  options.make_g1 = 1;
  // With a distance tolerance of 0.01 and g1 at 2.2 this passes 0.02, 2.2 and 0.005.
  const double tols[3] = {2.0 * data->distance_tol, g1, 0.5 * data->distance_tol};
  // Starts as failed, so an incomplete set of products takes the same exit as a failed clean-up,
  // with the result's curves untouched.
  int failed = 1;
  if (complete)
    OPCS_fixup_data_for_cocvs(static_cast<int>(products.size()), products.data(), &options, tols, &failed);
  if (failed) {
    ERROR_note(__FILE__, __LINE__, "OPCS_fixup_data_for_cocvs fails to make curves G1!\n");
    return;
  }
  // The fixed curves replace the result's; a trimmed curve over its whole
  // basis is the basis.
  std::vector<int> fixed;
  for (tag_t product : products) {
    int kv = ocf::KernelCurveOf(product);
    int cls = 0, basis = 0;
    VX_INTERVAL_s iv{}, whole{};
    if (Vorn::Error::KernelCode([&] { return VX_ENTITY_ask_class(kv, &cls); }) == 0 && cls == VX_CLASS_trcurve &&
        Vorn::Error::KernelCode([&] { return VX_TRCURVE_ask(kv, &basis, &iv); }) == 0 &&
        Vorn::Error::KernelCode([&] { return VX_CURVE_ask_interval(basis, &whole); }) == 0 &&
        std::fabs(iv.low - whole.low) <= 1e-10 && std::fabs(iv.high - whole.high) <= 1e-10) {
      // The basis is copied before the trimmed curve that refers to it is deleted; the order
      // matters.
      const int copy = ocf::CopyOf(basis);
      ocf::DeleteGeometry(kv);
      kv = copy;
    }
    fixed.push_back(kv);
  }
  // The old curves go only after every replacement has been collected. The new list has the same
  // order and length, so the tracks still match by index.
  for (int c : r->curves) ocf::DeleteGeometry(c);
  r->curves = fixed;
  if (check) {
    double after_worst = 0.0;
    const int after = CurvesOutOfTolerance(data, r, &after_worst);
    // Compares the number of curves out of tolerance, not the distances: two before and two after
    // passes even if the worst distance grew. The result already holds the new curves at this
    // point.
    if (after > before) {
      const double allowed = data->distance_tol * ocf::ToKernel();
      ERROR_lprintf("\nBefore optimization: %d curves are out tol.\n", before);
      ERROR_lprintf("Before optimization:Max Tol :%20.12f ( Allowed Tol %20.12f).\n", before_worst, allowed);
      ERROR_lprintf("\nAfter optimization, %d curves are out tol.\n", after);
      ERROR_lprintf("After optimization Max Tol :%20.12f ( Allowed Tol %20.12f).\n", after_worst, allowed);
      ERROR_lprintf("==== OPTIMIZATIONCURVEOUTOFTOLERANCE====\n");
      ERROR_raise(__FILE__, __LINE__, OCF_ERR_no_profile, "Some Curves are  Out of tol!");
    }
  }
}

void RemoveLoops(OCF_appl_data_s* data, OCF_result_curves_s* r) {
  if (ocf::Flag("OCF_slef_int_removal_old")) return;
  OCF_clear_error_code(r, OCF_DIAG_loop_removed);
  bool split = false;
  std::vector<int> curves;
  std::vector<OCF_track_data_s*> tracks;
  // Builds new curve and track lists in step, so that each curve keeps its track at the same index
  // and the pieces of a curve take its place in the chain.
  for (size_t i = 0; i < r->curves.size(); ++i) {
    int n = 0;
    int* pieces = nullptr;
    if (OCF_remove_self_interescting_loops(r->curves[i], ocf::DistanceTolMetres(), &n, &pieces) && n > 0) {
      csf::DiagnosticData* store = nullptr;
      OCF_get_diagnostic_data(r, true, &store);
      // The diagnostic names the first parent, or the second when the first slot is empty.
      const tag_t parent = r->tracks[i]->parent_curves[0] ? r->tracks[i]->parent_curves[0] : r->tracks[i]->parent_curves[1];
      store->Add(OCF_DIAG_loop_removed, static_cast<int>(parent));
      for (int k = 0; k < n; ++k) {
        curves.push_back(pieces[k]);
        // Each piece gets its own track copy, because the original record is freed once the loop
        // over the pieces ends.
        tracks.push_back(CopyTrack(r->tracks[i]));
      }
      SM_free(pieces);
      ocf::DeleteGeometry(r->curves[i]);
      SM_free(r->tracks[i]->faces);
      delete r->tracks[i];
      // A curve that only lost a loop and stayed in one piece keeps its piece number; renumbering
      // is needed only when one curve became several.
      if (n > 1) split = true;
    } else {
      curves.push_back(r->curves[i]);
      tracks.push_back(r->tracks[i]);
    }
  }
  r->curves = curves;
  r->tracks = tracks;
  if (split) OCF_renumber_pieces(&r->tracks);
  (void)data;
}

void FilletCorners(OCF_appl_data_s* data, OCF_result_curves_s* r) {
  const csf::AOCSOptions* o = data->options;
  if (!o || o->m_filletMethod == 0) return;
  OCF_clear_error_code(r, OCF_DIAG_fillets);
  const int sheet = data->face_data ? data->face_data->sheet : 0;
  if (!sheet || r->curves.empty()) return;
  Vorn::ModlCurve::CurveFaces faces;
  // The faces are keyed by kernel curve rather than index, since filleting changes the number and
  // order of the curves.
  for (size_t i = 0; i < r->curves.size(); ++i)
    Vorn::ModlCurve::Slot(faces, r->curves[i]) =
        std::vector<int>(r->tracks[i]->faces, r->tracks[i]->faces + r->tracks[i]->face_count);
  const double tol = data->distance_tol * ocf::ToKernel();
  const double ang = data->angle_tol * M_PI / 180.0;
  // Kept outside the guarded block so that the diagnostics gathered so far reach the result even
  // when filleting fails.
  csf::DiagnosticData diagnostics;
  std::vector<int> out;
  Vorn::ModlCurve::CurveSources out_sources;
  Vorn::ModlCurve::CurveFaces out_faces;
  std::vector<double> params;
  bool any = false;
  // The firewall turns an error inside the block into a code. The result is not modified in here,
  // so a failure can be undone by deleting what is in out.
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    std::vector<std::vector<int>> sets;
    Vorn::VXPlus::VXP_CURVE_classify_g0_curve_set(r->curves, tol, sets);
    std::vector<int> unfilleted;
    for (const std::vector<int>& set : sets) {
      // Methods 1 and 3 supply the vector from the options. Method 2 uses the constructor that
      // takes no axis, and any other method passes a zero axis.
      double axis[3] = {0, 0, 0};
      if (o->m_filletMethod == 1) o->m_filletVector.CopyTo(axis);
      if (o->m_filletMethod == 3) o->m_filletVector.CopyTo(axis);
      std::unique_ptr<Vorn::ModlCurve::FilletCurves> f(
          o->m_filletMethod == 2
              ? new Vorn::ModlCurve::FilletCurves(o->m_filletRadius, set, faces, sheet, tol, ang)
              : new Vorn::ModlCurve::FilletCurves(o->m_filletRadius, axis, set, faces, sheet, tol, ang));
      if (f->Compute()) {
        std::vector<int> curves;
        Vorn::ModlCurve::CurveSources src;
        Vorn::ModlCurve::CurveFaces fcs;
        std::vector<double> ps;
        f->GetResults(curves, src, fcs, ps);
        for (size_t k = 0; k < curves.size(); ++k) {
          out.push_back(curves[k]);
          Vorn::ModlCurve::Slot(out_sources, curves[k]) = Vorn::ModlCurve::Slot(src, curves[k]);
          Vorn::ModlCurve::Slot(out_faces, curves[k]) = Vorn::ModlCurve::Slot(fcs, curves[k]);
          params.push_back(ps[k]);
        }
        any = any || !curves.empty();
      } else {
        // A set that can't be filleted doesn't stop the others; its curves are remembered and
        // passed through below.
        for (int c : set) unfilleted.push_back(c);
      }
      f->AddDiagnostics(&diagnostics);
    }
    // With nothing filleted, out is still empty and the code after the block leaves the curves as
    // they were.
    if (!any) return 0;
    for (int c : unfilleted) {
      // Copies are used so that out owns all of its curves and can be deleted as a whole on
      // failure without harming the result. Naming the original as source lets the copy find its
      // place and its track.
      const int copy = ocf::CopyOf(c);
      out.push_back(copy);
      Vorn::ModlCurve::Slot(out_sources, copy) = {c};
      Vorn::ModlCurve::Slot(out_faces, copy) = Vorn::ModlCurve::Slot(faces, c);
      params.push_back(VXP_CURVE_ask_middle_parameter(c));
    }
    std::vector<int> sorted;
    std::vector<int> first_sources;
    for (int c : out) {
      const std::vector<int>& s = Vorn::ModlCurve::Slot(out_sources, c);
      first_sources.push_back(s.empty() ? 0 : s.front());
    }
    // Restores the order of the original chain from each curve's first source and its parameter.
    // If the sort fails, out stays as collected, with filleted sets first and the untouched curves
    // after them.
    if (Vorn::VXPlus::VXP_CURVE_sort_curves(out, first_sources, r->curves, params, sorted)) out = sorted;
    return 0;
  }, ocf::kPolicy);
  if (code != 0 || !any || out.empty()) {
    for (int c : out) ocf::DeleteGeometry(c);
    OCF_add_diagnostic_data(r, &diagnostics);
    return;
  }
  // The filleted chain replaces the result's curves.
  std::map<int, OCF_track_data_s*> track_of;
  // Tracks are looked up by source curve, so this map must be used up before the old tracks are
  // freed below.
  for (size_t i = 0; i < r->curves.size(); ++i) track_of.emplace(r->curves[i], r->tracks[i]);
  std::vector<OCF_track_data_s*> tracks;
  for (int c : out) {
    auto* t = new OCF_track_data_s;
    int n = 0;
    // Gathers up to two distinct nonzero parents over all sources. A fillet between curves with
    // parents (A, 0) and (B, 0) gets (A, B), while a trimmed piece of the first gets only A.
    for (int s : Vorn::ModlCurve::Slot(out_sources, c)) {
      auto it = track_of.find(s);
      if (it == track_of.end()) continue;
      for (tag_t p : it->second->parent_curves) {
        if (!p || n >= 2 || (n == 1 && t->parent_curves[0] == p)) continue;
        t->parent_curves[n++] = p;
      }
    }
    const std::vector<int>& fs = Vorn::ModlCurve::Slot(out_faces, c);
    t->face_count = static_cast<int>(fs.size());
    if (!fs.empty()) {
      t->faces = static_cast<int*>(SM_alloc(fs.size() * sizeof(int)));
      std::memcpy(t->faces, fs.data(), fs.size() * sizeof(int));
    }
    tracks.push_back(t);
  }
  // A curve that also appears in out now belongs to the new list and must not be deleted.
  for (int c : r->curves)
    if (std::find(out.begin(), out.end(), c) == out.end()) ocf::DeleteGeometry(c);
  ocf::FreeTracks(r->tracks);
  r->curves = out;
  r->tracks = tracks;
  // The records are new and carry no piece numbers taken from the old ones, so the whole list is
  // numbered afresh.
  OCF_renumber_pieces(&r->tracks);
  OCF_add_diagnostic_data(r, &diagnostics);
}

void RebuildAndJoin(OCF_appl_data_s* data, OCF_result_curves_s* r) {
  OCF_clear_error_code(r, OCF_DIAG_rebuild);
  OCF_clear_error_code(r, OCF_DIAG_join);
  if (data->out_quintic_type == 2) {
    // The loop variable is a reference, so each curve is replaced in its slot and its track stays
    // valid. A curve without a product curve is left as it is.
    for (int& c : r->curves) {
      tag_t product = 0;
      OCF_create_wb_curve(c, data->distance_tol, false, false, &product);
      if (!product) continue;
      if (RM_ask_entity_type(product) == RM_type_spline) {
        const Vorn::CurveRecord record(evcrvu(product));
        BC_rebuild_s options{1, 1, 0.0, 0, 0};
        BCURVE_DATA* fit = bc_rebuild_a_curve(record.get(), data->max_degree, data->max_segments,
                                              0.5 * data->distance_tol, data->angle_tol, &options);
        if (fit) {
          const tag_t refit = k0990c(fit);
          ev0952(fit);
          if (refit) {
            // The refitted data moves into the existing product, whose tag therefore stays usable;
            // the tag of the refit is then only a leftover to delete.
            RM_replace_object_data(product, refit);
            UPDATE_log_entity_to_delete(refit);
          }
          // The fit is asked for half the distance tolerance but reported only when it misses the
          // full one. With 0.01 it aims at 0.005, and a deviation of 0.008 passes without a
          // message. The rebuilt curve is used either way.
          if (options.deviation > data->distance_tol) {
            csf::DiagnosticData* store = nullptr;
            OCF_get_diagnostic_data(r, true, &store);
            store->Add(OCF_DIAG_rebuild, "Rebuilt curve deviates by more than the distance tolerance");
          }
        }
      }
      // The kernel curve is taken from the product before the product is discarded, and this
      // happens for products that are not splines too.
      const int kv = ocf::KernelCurveOf(product);
      ocf::DeleteGeometry(c);
      c = kv;
      Discard(product);
    }
  }
  if (data->join_type == 0 || r->curves.size() < 2) return;
  std::vector<tag_t> products;
  for (int c : r->curves) {
    tag_t product = 0;
    OCF_create_wb_curve(c, data->distance_tol, false, false, &product);
    products.push_back(product);
  }
  // The old lists are set aside and the result's are refilled chain by chain, so from here on each
  // curve must either be put back or be freed with its chain.
  std::vector<int> curves = r->curves;
  std::vector<OCF_track_data_s*> tracks = r->tracks;
  r->curves.clear();
  r->tracks.clear();
  // Chains of the curves whose ends meet, closed ones first; from version
  // 10 a chain whose first member runs backwards is taken the other way.
  std::vector<std::vector<size_t>> chains;
  {
    int n_closed = 0, n_open = 0;
    CRV_LST_loop_t* closed_chains = nullptr;
    CRV_LST_loop_t* open_chains = nullptr;
    std::vector<tag_t> present;
    for (tag_t t : products)
      if (t) present.push_back(t);
    if (!present.empty())
      CRV_LST_make_loops(present.data(), static_cast<int>(present.size()), 0, data->distance_tol, &n_closed,
                         &closed_chains, &n_open, &open_chains);
    // Marks the curves already in a chain, so that none is joined twice and the ones left over can
    // be found afterwards.
    std::vector<bool> placed(curves.size(), false);
    for (CRV_LST_loop_t* list : {closed_chains, open_chains})
      for (const CRV_LST_loop_t* loop = list; loop; loop = loop->next) {
        int n = 0;
        Vorn::PoolArray<tag_t> members;
        Vorn::PoolArray<int> senses;
        CRV_LST_get_eids_and_senses_in_loop(loop, &n, members.out(), senses.out());
        std::vector<size_t> chain;
        // Translates the chain's product tags back to indices, which address products, curves and
        // tracks alike.
        for (int k = 0; k < n; ++k)
          for (size_t i = 0; i < products.size(); ++i)
            if (products[i] == members[k] && !placed[i]) {
              chain.push_back(i);
              placed[i] = true;
            }
        // Only the order of the members is turned round: indices 2, 1, 0 become 0, 1, 2. The
        // curves themselves are not reversed here.
        if (data->algorithm_version >= 10 && n > 0 && senses[0] == -1) std::reverse(chain.data(), chain.data() + chain.size());
        if (!chain.empty()) chains.push_back(chain);
      }
    CRV_LST_free_curve_list(closed_chains);
    CRV_LST_free_curve_list(open_chains);
    // Curves without a product curve stand alone.
    for (size_t i = 0; i < curves.size(); ++i)
      if (!placed[i]) chains.push_back({i});
  }
  for (const std::vector<size_t>& chain : chains) {
    tag_t joined = 0;
    if (chain.size() > 1) {
      std::vector<tag_t> members;
      for (size_t i : chain) members.push_back(products[i]);
      // The join works to half the distance tolerance.
      const double tols[2] = {0.5 * data->distance_tol, data->angle_tol};
      int not_smooth = 0;
      if (CRV_JOIN_create_joined_curve(static_cast<int>(members.size()), members.data(), data->join_type, tols,
                                       &joined, &not_smooth) != 0) {
        // A failed join is noted and the chain then takes the same path as a single curve: its
        // members go back separately, in chain order.
        joined = 0;
        csf::DiagnosticData* store = nullptr;
        OCF_get_diagnostic_data(r, true, &store);
        store->Add(OCF_DIAG_join);
      }
    }
    if (joined) {
      auto* t = new OCF_track_data_s;
      // The joined curve stands for the whole chain but takes its parents and piece number from
      // the first member only.
      t->parent_curves[0] = tracks[chain[0]]->parent_curves[0];
      t->parent_curves[1] = tracks[chain[0]]->parent_curves[1];
      t->piece = tracks[chain[0]]->piece;
      // The set keeps a face shared by several members once, and CurveLess decides the order in
      // which the faces are stored.
      std::set<int, Vorn::ModlCurve::CurveLess> fs;
      for (size_t i : chain)
        for (int k = 0; k < tracks[i]->face_count; ++k) fs.insert(tracks[i]->faces[k]);
      t->face_count = static_cast<int>(fs.size());
      if (!fs.empty()) {
        t->faces = static_cast<int*>(SM_alloc(fs.size() * sizeof(int)));
        std::copy(fs.begin(), fs.end(), t->faces);
      }
      r->curves.push_back(ocf::KernelCurveOf(joined));
      r->tracks.push_back(t);
      Discard(joined);
      // The members are freed only now, after their parents and faces have gone into the new
      // track.
      for (size_t i : chain) {
        Discard(products[i]);
        ocf::DeleteGeometry(curves[i]);
        SM_free(tracks[i]->faces);
        delete tracks[i];
      }
    } else {
      for (size_t i : chain) {
        r->curves.push_back(curves[i]);
        r->tracks.push_back(tracks[i]);
        Discard(products[i]);
      }
    }
  }
}

}  // namespace

extern "C" {

// Numbers records in runs of equal parents: 0 for the first, counting up, and -1 for the last of a
// run when another run follows. A run of one keeps 0. Parents A, A, A, B become 0, 1, -1, 0.
void OCF_renumber_pieces(std::vector<OCF_track_data_s*>* list) {
  std::vector<OCF_track_data_s*>& t = *list;
  const size_t n = t.size();
  if (n == 0) return;
  // A trailing run with the first record's parents, when not all share them,
  // is numbered with the leading run.
  size_t start = 0;
  bool wrap = false;
  if (SameParents(t[n - 1], t[0])) {
    // Walks back to the start of the trailing run. For A, A, B, A it stops at index 3, so
    // numbering begins there and goes on through 0 and 1: the pieces become 1, -1, 0, 0 in list
    // order. If all records match, k reaches 0 and nothing wraps.
    size_t k = n - 1;
    while (k > 0 && SameParents(t[k - 1], t[0])) --k;
    if (k > 0) {
      bool all = true;
      for (size_t i = 0; i < n; ++i) all = all && SameParents(t[i], t[0]);
      if (!all) {
        start = k;
        wrap = true;
      }
    }
  }
  OCF_track_data_s* prev = nullptr;
  for (size_t step = 0; step < n; ++step) {
    OCF_track_data_s* cur = t[(start + step) % n];
    if (prev && SameParents(prev, cur)) {
      cur->piece = prev->piece + 1;
    } else {
      // The end of a run is known only when the next one begins, so its last record is corrected
      // afterwards.
      if (prev && prev->piece != 0) prev->piece = -1;
      cur->piece = 0;
    }
    prev = cur;
  }
  // After a wrapped walk no further run follows to close the last one, so it is closed here.
  if (wrap && prev && prev->piece > 0) prev->piece = -1;
}

void OCF_post_process_results(OCF_appl_data_s* data) {
  if (!data) return;
  // Runs before the raw output is saved below, so the curves saved on the first pass already have
  // their joints adjusted.
  if (AlgorithmVersionGet() >= 8000 && !ocf::Flag("OCF_postG1AdjustBeforeTQ75"))
    for (OCF_data_set_s* d : *data->data_sets) {
      if (d->state != 0) continue;
      for (OCF_result_curves_s* r : d->results)
        if (r->state == 0) G1AdjustResult(data, r);
    }
  // Without options the later steps don't apply, and the result keeps the engine's curves as they
  // stand.
  if (!data->options) return;
  for (OCF_data_set_s* d : *data->data_sets) {
    if (d->state != 0) continue;
    for (OCF_result_curves_s* r : d->results) {
      if (r->state != 0) continue;
      // The curves and tracks are moved into the saved lists, not copied. Clearing the working
      // lists afterwards leaves each object with one owner, so the deletions below can't reach the
      // saved ones.
      if (!r->raw_saved) {
        for (int c : r->saved_curves) ocf::DeleteGeometry(c);
        r->saved_curves.clear();
        ocf::FreeTracks(r->saved_tracks);
        r->saved_curves = r->curves;
        r->saved_tracks = r->tracks;
        r->curves.clear();
        r->tracks.clear();
        r->needs_post = true;
        r->raw_saved = true;
      }
      // Each rework starts again from the saved raw output, so changes don't pile up: going from a
      // fillet radius of 2 to 3 fillets the raw corners, not the ones already rounded.
      if (r->needs_post || data->options->m_changed) {
        for (int c : r->curves) ocf::DeleteGeometry(c);
        r->curves.clear();
        ocf::FreeTracks(r->tracks);
        // The steps below delete and replace geometry, so they work on copies and leave the saved
        // curves for the next rework.
        for (int c : r->saved_curves) r->curves.push_back(ocf::CopyOf(c));
        for (OCF_track_data_s* t : r->saved_tracks) r->tracks.push_back(CopyTrack(t));
        // Loops go first so that corners are filleted on the cleaned curves, and joining comes
        // last because it merges the corners that filleting needs to see.
        if (AlgorithmVersionGet() >= 7500 && data->remove_self_intersection) RemoveLoops(data, r);
        FilletCorners(data, r);
        RebuildAndJoin(data, r);
        r->needs_post = false;
      }
    }
  }
  // The change flags are cleared only after the loops, because m_changed is shared by all results
  // and each of them has to see it.
  data->options_changed = false;
  data->options->m_changed = false;
}

// Merges the diagnostics of all results with state 0 into one set and logs it once. Results
// without diagnostics are passed over, and the stores of the results themselves are only read from
// here.
void OCF_log_result_diagnostics(OCF_appl_data_s* data) {
  if (!data) return;
  csf::DiagnosticData all;
  for (OCF_data_set_s* d : *data->data_sets)
    for (OCF_result_curves_s* r : d->results)
      if (r->state == 0 && r->diagnostics) all.Add(*r->diagnostics);
  OCF_LogDiagnosticData(all, 2);
  all.ClearAll();
}

}  // extern "C"
