// The dialog's intersection curve services: every loop of the plane with the
// faces previewed as hidden sketch curves, one shown, cycled through; the
// shown one becomes the feature's curves on commit.

#include <cmath>
#include <exception>
#include <limits>
#include <vector>

#include "docshape/min.h"
#include "docshape/section.h"
#include "docshape/sort_wireframes.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "document/update.h"
#include "drafter/sketches.h"
#include "docutil/px.h"
#include "docutil/shortest_path_curves.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "numerics/scale.h"
#include "railplane/quilt_plane.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/reint.h"
#include "visual/display.h"
#include "vorn/Sketch/IntersectionCurveUIServices.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn {
namespace Sketch {

namespace {

// Cuts the collected faces with a plane, turns each loop of the cut into hidden curves held by an
// SC_loop, and shows one of them. Preview drives this: it drops the old solutions, recuts when
// needed, stores the new loops and shows the one ChooseLoop picks. The methods share the loop
// array, m_currentLoopIndex (-1 for none) and m_currentLoopCurveData, a curve of the last current
// loop that outlives the recut so the choice can stay near it. ShowSolution needs an index set by
// Preview, and CreateTrackingData must run before GiveTrackingData or MatchTracks, which both
// release the current loop.
constexpr int kBadSolution = 670517, kNoEvcCurve = 672083, kStaleCut = 3680008;

using UI = IntersectionCurveUIServices;

PGS::QuiltPlaneIntersect* Intersector(const UI* s) {
  return OM::AskPointerAs<PGS::QuiltPlaneIntersect>(s, IntersectionCurveServices::m_intersectorAttId);
}

// Null for an index outside the array, including the -1 of "no current solution", so callers can
// pass m_currentLoopIndex unchecked. An emptied slot can give null as well.
SC_loop* Solution(const UI* s, int i) {
  if (i < 0 || i >= OM_vask_array_length(s, UI::m_allLoopsAttId)) return nullptr;
  return OM::AskPointerElemAs<SC_loop>(s, UI::m_allLoopsAttId, i);
}

// A null loop yields an empty list, which lets callers iterate over the curves of a missing
// solution without a test of their own.
std::vector<tag_t> CurvesOf(const SC_loop* loop) {
  std::vector<tag_t> out;
  for (int i = 0; loop && i < loop->Count(); ++i) out.push_back(loop->Input(i));
  return out;
}

void Hide(tag_t curve) {
  gt316(curve);
  RM_set_sleep_state(curve, true);
}

void Show(tag_t curve) {
  RM_set_sleep_state(curve, false);
  DSS_REGEN_regen_object(curve);
}

// The solutions go: their curves are logged for deletion, their loops deleted.
void DropSolutions(UI* s) {
  std::vector<OM::Object*> loops;
  for (int i = 0; i < OM_vask_array_length(s, UI::m_allLoopsAttId); ++i) {
    OM::Object* loop = OM_ask_pointer_elem(s, UI::m_allLoopsAttId, i);
    // The curves are read out while the loop still exists, since the loop is the only record of
    // them here. A slot emptied by DetachCurrent gives no curves, so those handed to the feature
    // are not logged for deletion.
    for (tag_t c : CurvesOf(OM::ObjectAs<SC_loop>(loop))) {
      gt316(c);
      UPDATE_log_entity_to_delete(c);
    }
    loops.push_back(loop);
  }
  // The array is emptied before the loops are deleted, so it does not hold pointers to deleted
  // objects in between.
  if (!loops.empty()) OM_set_array_length(s, UI::m_allLoopsAttId, 0);
  for (OM::Object* loop : loops)
    if (loop) OM_delete_object(loop);
}

// The current solution leaves the array: its loop goes, its curves stay.
void DetachCurrent(UI* s) {
  if (SC_loop* loop = Solution(s, s->m_currentLoopIndex)) {
    // The slot is nulled but the array keeps its length, so the other solutions keep their indices
    // and DropSolutions still finds and removes them later.
    OM_set_pointer_elem(s, UI::m_allLoopsAttId, s->m_currentLoopIndex, nullptr);
    OM_delete_object(loop);
  }
  if (s->m_currentLoopIndex != -1) {
    OM__log(s);
    s->m_currentLoopIndex = -1;
  }
}

}  // namespace

void IntersectionCurveUIServices::InitCreate(FEATURE_RECORD* record) { IntersectionCurveServices::InitCreate(record); }

void IntersectionCurveUIServices::SetCollector(SC_collector* collector) {
  IntersectionCurveServices::SetCollector(collector);
}

int IntersectionCurveUIServices::GetNumberOfSolutions() { return OM_vask_array_length(this, m_allLoopsAttId); }

// Wraps round after the last solution: with three, index 0 gives 1, 1 gives 2 and 2 gives 0. With
// no current solution (-1) it gives 0, and with no solutions at all -1.
int IntersectionCurveUIServices::GetNextSolutionIndex() {
  const int n = GetNumberOfSolutions();
  if (n == 0) return -1;
  return m_currentLoopIndex >= n - 1 ? 0 : m_currentLoopIndex + 1;
}

SC_loop* IntersectionCurveUIServices::GetCurrentSolution() { return Solution(this, m_currentLoopIndex); }
SC_loop* IntersectionCurveUIServices::GetNextSolution() { return nullptr; }
TRACK_label_table* IntersectionCurveUIServices::GetCurrentSolutionTracks() { return nullptr; }

void IntersectionCurveUIServices::DeleteDataOfOldCurrentLoop() {
  // The pointer is cleared before the curve is freed, so the field does not refer to freed memory.
  // In this code OM__log also precedes each write to this field and to m_currentLoopIndex; keep
  // that order for new writes.
  if (auto* curve = static_cast<OZ_CURVE_struct_s*>(m_currentLoopCurveData)) {
    OM__log(this);
    m_currentLoopCurveData = nullptr;
    EVC_free(curve);
  }
}

// Takes ownership: the curve is freed by the next call or by DeleteDataOfOldCurrentLoop, so the
// caller must not free it. A null curve simply leaves nothing remembered.
void IntersectionCurveUIServices::SetDataOfOldCurrentLoop(OZ_CURVE_struct_s* curve) {
  DeleteDataOfOldCurrentLoop();
  OM__log(this);
  m_currentLoopCurveData = curve;
}

// Raises kNoEvcCurve when there is no intersector or no composite. A composite without a kernel
// curve raises nothing and leaves *curve null, so callers must test the pointer as well as the
// error. A curve that is returned belongs to the caller.
void IntersectionCurveUIServices::CreateEVCCurveFromVXPLoop(const VXPlus::Loop& loop, OZ_CURVE_struct_s** curve) {
  *curve = nullptr;
  PGS::QuiltPlaneIntersect* x = Intersector(this);
  if (!x) ERROR_raise(__FILE__, __LINE__, kNoEvcCurve, "Could not create EVC_curve_p_t for VXPlus::Loop &%p", &loop);
  std::vector<const csf::IParametricCurve*> pieces;
  csf::SmartCompositeCurve* composite = nullptr;
  const int code = Error::firewall(__FILE__, __LINE__, [&] { composite = x->CreateCompositeCurveForLoop(loop, pieces); });
  if (code != 0 || !composite)
    ERROR_raise(__FILE__, __LINE__, kNoEvcCurve, "Could not create EVC_curve_p_t for VXPlus::Loop &%p", &loop);
  struct CleanUp {  // the pieces, the composite and the model curve go however this ends
    std::vector<const csf::IParametricCurve*>& pieces;
    csf::SmartCompositeCurve* composite;
    tag_t model = 0;
    ~CleanUp() {
      delete composite;
      for (const csf::IParametricCurve* p : pieces) delete p;
      if (model) UPDATE_log_entity_to_delete(model);
    }
  } cleanUp{pieces, composite};
  if (const int kernel = composite->getKernvexCurveTag()) {
    int copy = 0;  // the model curve owns a copy: the composite's goes with it
    if (VX_ENTITY_copy(kernel, &copy) == 0 && (cleanUp.model = PX_create_curve_from_kernvex(copy)) != 0)
      *curve = EVC_initialize_as_bcurve(cleanUp.model);
    else
      DeleteScratchEntity(copy);
  }
}

void IntersectionCurveUIServices::InvalidateResult() {
  PGS::QuiltPlaneIntersect* x = Intersector(this);
  // Only a loop that was current is worth remembering. Without one, the curve remembered earlier
  // is kept, so a preview that finds no loops does not lose the user's last choice.
  if (GetNumberOfSolutions() > 0 && m_currentLoopIndex >= 0) {
    DeleteDataOfOldCurrentLoop();
    // The index was set for the solutions, so it is checked against the intersector's own loop
    // count before it is used there. If the conversion fails, the old data is already gone and
    // ChooseLoop falls back to the sketch origin.
    if (x && m_currentLoopIndex < x->LoopCount()) {
      OZ_CURVE_struct_s* remembered = nullptr;
      Error::CatchPolicy policy{Error::passes_house};
      policy.reports = [](int c) { return c == kNoEvcCurve; };
      if (Error::firewall(__FILE__, __LINE__, [&] { CreateEVCCurveFromVXPLoop(*x->GetLoop(m_currentLoopIndex), &remembered); },
                          policy) == 0)
        SetDataOfOldCurrentLoop(remembered);
    }
  }
  DropSolutions(this);
  if (m_currentLoopIndex != -1) {
    OM__log(this);
    m_currentLoopIndex = -1;
  }
}

void IntersectionCurveUIServices::Preview(bool recompute) {
  auto* collector = OM::AskPointerAs<SC_collector>(this, m_faceCollectorAttId);
  int objects = 0;
  PoolArray<tag_t> inputs;
  if (collector) SC_collector_ask_inputs(collector, &objects, inputs.out());
  PGS::QuiltPlaneIntersect* x = Intersector(this);
  // The intersector's loops can be reused only if solutions were made before and its last status
  // is not kStaleCut; otherwise the caller's wish to skip the recut is overridden.
  if (GetNumberOfSolutions() == 0 || (x && x->GetLastStatus() == kStaleCut)) recompute = true;
  // Must come before IntersectPlane: the current loop is remembered from the intersector's present
  // loops, which the new cut is about to replace.
  InvalidateResult();
  if (objects == 0 || !x) return;
  int faceStatus = 0;
  if (recompute) {
    PLN3_s plane{};
    faceStatus = Error::firewall(__FILE__, __LINE__, [&] { GetPlaneAtNewLocation(&plane); });
    if (faceStatus == 0) x->IntersectPlane(plane);
  }
  KFP_reint_t saved{};
  // The curve fit settings are saved because SetCurveFitModes changes them for the loops below.
  // Errors from here on are held back, the loop's as an exception and the plane's as faceStatus,
  // so that the settings are restored before either is raised.
  kfp_ask_reint_version(&saved);
  SetCurveFitModes();
  std::vector<SC_loop*> solutions;
  std::exception_ptr held;
  try {
    for (int i = 0; i < x->LoopCount(); ++i) {
      std::vector<tag_t> curves;
      CreateWbCurvesFromOneLoop(*x->GetLoop(i), curves);
      for (tag_t c : curves) Hide(c);
      const std::vector<int> reversed(curves.size(), 0);
      solutions.push_back(SC_loop__create_from_wireframe_entities(static_cast<int>(curves.size()), curves.data(),
                                                                  reversed.data(), x->GetLoop(i)->IsClosed()));
    }
  } catch (...) {  // a failed loop: held until the solutions made so far are stored
    held = std::current_exception();
  }
  if (faceStatus == 0) {
    const int n = static_cast<int>(solutions.size());
    OM_set_array_length(this, m_allLoopsAttId, n);
    for (int i = 0; i < n; ++i) OM_set_pointer_elem(this, m_allLoopsAttId, i, solutions[static_cast<size_t>(i)]);
  } else {
    for (SC_loop* loop : solutions) {  // nothing to show them for: none is left behind
      for (tag_t c : CurvesOf(loop)) UPDATE_log_entity_to_delete(c);
      OM_delete_object(loop);
    }
  }
  kfp_crv_reint_set(saved.ints, saved.reals);
  // Comes after the solutions are stored, so those made before the failure are in the array for
  // the next InvalidateResult to remove. No loop is current or shown at this point.
  if (held) std::rethrow_exception(held);
  if (faceStatus != 0) ERROR_raise(__FILE__, __LINE__, faceStatus, "Could not get normal and origin of placement face");
  if (GetNumberOfSolutions() == 0) return;  // the plane meets none of the faces: nothing to show
  const int index = ChooseLoop();
  if (!Solution(this, index)) ERROR_internal(__FILE__, __LINE__, "Could not calculate a valid loop index");
  OM__log(this);
  m_currentLoopIndex = index;
  for (tag_t c : CurvesOf(Solution(this, index))) Show(c);
}

int IntersectionCurveUIServices::ChooseLoop() {
  const int n = GetNumberOfSolutions();
  if (n == 0) ERROR_internal(__FILE__, __LINE__, "No loops exist, which is an invalid input for this method");
  // A single solution needs no comparison, so no curves are made for it.
  if (n == 1) return 0;
  PGS::QuiltPlaneIntersect* x = Intersector(this);
  const int m = x ? x->LoopCount() : 0;
  int result = -1;
  double best = std::numeric_limits<double>::max();
  bool failed = false;
  // Each candidate's curve; null when it could not be made (noted, 672083 reported).
  auto candidate = [&](int i) -> OZ_CURVE_struct_s* {
    OZ_CURVE_struct_s* curve = nullptr;
    Error::CatchPolicy policy{Error::passes_house};
    policy.reports = [](int c) { return c == kNoEvcCurve; };
    if (Error::firewall(__FILE__, __LINE__, [&] { CreateEVCCurveFromVXPLoop(*x->GetLoop(i), &curve); }, policy) != 0)
      failed = true;
    return curve;
  };
  // With a remembered curve, the loop with the smallest distance to it wins, so the choice follows
  // the previous one when the plane or faces move. Both curves must be made as model entities for
  // the measurement, and Temporary logs them for deletion on every way out, errors included.
  if (auto* remembered = static_cast<OZ_CURVE_struct_s*>(m_currentLoopCurveData)) {
    tag_t old = 0;
    int error = 0;
    kcrvev(remembered, &old, &error);
    if (error || !old) ERROR_raise(__FILE__, __LINE__, error ? error : 1, "Could not create curve for old loop");
    struct Temporary {
      tag_t t;
      ~Temporary() { UPDATE_log_entity_to_delete(t); }
    } keepOld{old};
    for (int i = 0; i < m; ++i) {
      OZ_CURVE_struct_s* curve = candidate(i);
      if (!curve) continue;
      tag_t made = 0;
      kcrvev(curve, &made, &error);
      EVC_free(curve);
      if (error || !made) ERROR_raise(__FILE__, __LINE__, error ? error : 1, "Could not create curve for new loop");
      const Temporary keepNew{made};
      int count = 0;
      MIN_info_s** records = nullptr;
      double d = -1.0;
      if (MIN_object_object(old, made, m_distTolerance, &count, &records) == 0)
        for (int k = 0; k < count; ++k) d = d < 0 ? records[k]->distance : std::fmin(d, records[k]->distance);
      for (int k = 0; k < count; ++k) SM_free(records[k]);
      SM_free(records);
      // A negative d means that nothing was measured, and the loop is passed over. The strict
      // comparison keeps the earlier loop on a tie: distances 0.4, 0.1 and 0.1 give index 1.
      if (d >= 0 && (result < 0 || d < best)) result = i, best = d;
    }
  } else {
    // With nothing remembered, the loop passing closest to the active sketch's origin is chosen.
    double placement[16] = {};  // rows X, Y, Z with the origin in the fourth column
    SKET_ask_sketch_matrix(SKET_ask_active_sketch(), placement);
    const double origin[3] = {placement[3], placement[7], placement[11]};
    for (int i = 0; i < m; ++i) {
      OZ_CURVE_struct_s* curve = candidate(i);
      if (!curve) continue;
      double t = 0, closest[3];
      const bool found = EVC_ask_closest_point(curve, origin, 0, &t, closest) == 0;
      EVC_free(curve);
      if (!found) continue;
      const double d = std::hypot(closest[0] - origin[0], closest[1] - origin[1], closest[2] - origin[2]);
      if (result < 0 || d < best) result = i, best = d;
    }
  }
  if (result >= 0) return result;
  // No loop could be measured, but at least one curve failed to convert, so the first solution is
  // shown instead of failing the whole preview.
  if (failed) return 0;
  ERROR_internal(__FILE__, __LINE__, "Could not calculate a valid loop index");
}

void IntersectionCurveUIServices::ShowSolution(int index) {
  if (index < 0 || index >= GetNumberOfSolutions()) ERROR_raise(__FILE__, __LINE__, kBadSolution, "Invalid soln index provided");
  if (m_currentLoopIndex < 0) ERROR_internal(__FILE__, __LINE__, "Current loop index not set");
  // Hiding comes before showing so that asking for the solution already current leaves it visible.
  for (tag_t c : CurvesOf(Solution(this, m_currentLoopIndex))) Hide(c);
  OM__log(this);
  m_currentLoopIndex = index;
  for (tag_t c : CurvesOf(Solution(this, index))) Show(c);
}

void IntersectionCurveUIServices::CreateTrackingData() {
  PGS::QuiltPlaneIntersect* x = Intersector(this);
  SC_loop* current = GetCurrentSolution();
  if (!x || !current) return;
  // The tracking info is looked up by the current index, which DetachCurrent resets to -1; after
  // that this method returns without doing anything.
  VXPlus::LoopTrackingInfo* info = x->GetLoopTrackingInfo(m_currentLoopIndex);
  std::vector<tag_t> curves = CurvesOf(current);
  CreateTrackTables(static_cast<int>(curves.size()), curves.data(), info, true, true);
  CreateInitialLoopData(static_cast<int>(curves.size()), curves.data(), info);
}

TRACK_label_table* IntersectionCurveUIServices::GiveTrackingData() {
  // Releasing the loop first keeps its curves out of the later cleanup: implement_destroy then
  // deletes only the curves of the solutions that were not chosen.
  DetachCurrent(this);
  return IntersectionCurveServices::GiveTrackingData();
}

void IntersectionCurveUIServices::MatchTracks(int* nAdd, tag_t** add, int* nDrop, tag_t** drop) {
  DetachCurrent(this);
  IntersectionCurveServices::MatchTracks(nAdd, add, nDrop, drop);
}

void IntersectionCurveUIServices::implement_destroy() {
  InvalidateResult();
  // Needed after InvalidateResult, which may just have remembered the current loop's curve again.
  DeleteDataOfOldCurrentLoop();
}

}  // namespace Sketch
}  // namespace Vorn
