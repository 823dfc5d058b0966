// Hidden normal projections: the projected curve features a sketch owns as
// slaves. Their apply, their re-projection with the master sketch's
// synchronisation, the suppression of their parents and the class's
// feature answers.

#include "curves/projected/cproj_hidden.h"

#include <vector>

#include "curves/derived/on_surface/dcurve_tools.h"
#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_hidden_internal.h"
#include "curves/projected/cproj_internal.h"
#include "document/sketch.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/curve_entity.h"
#include "drafter/cs2.h"
#include "drafter/sketch.h"
#include "drafter/sketch_cproj.h"
#include "drafter/sketch_xfer.h"
#include "featurebase/delete_stubs.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/entity.h"

using cproj_kit::As;
using Vorn::CPROJ_hidden_normal_parms;
using Vorn::FEATURE_RECORD;

namespace {

constexpr const char* kHiddenSource = "cproj_hidden";
constexpr const char* kEditMark = "Edit hidden cproj";
constexpr int kPointType = 2;
constexpr int kSplineType = 9;
// The joiner's failure status, handed on as the code.
constexpr int kJoinFailed = 1;
constexpr double kHiddenUnitTolerance = 1e-10;

// Null when no feature record owns the parameters: DoApply raises for that, while IsSuppressed and
// SetOutputCurveMap return without acting.
FEATURE_RECORD* OwnerOf(CPROJ_hidden_normal_parms* parms) {
  return As<FEATURE_RECORD>(OM_ask_owner(parms));
}

// The tags are copied out, so DoApply can hold the list from before the re-projection while the
// feature's outputs change.
std::vector<tag_t> Outputs(FEATURE_RECORD* frec) {
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  CPROJ_ask_developed_curves(frec, &n, curves.out());
  return std::vector<tag_t>(curves.get(), curves.get() + n);
}

bool HasCurveRefs(FEATURE_RECORD* frec) {
  int n = 0;
  Vorn::PoolArray<tag_t> refs;
  CPROJ_ask_curve_refs(frec, &n, refs.out());
  return n > 0;
}

// The feature owning the projection as a slave; none when it owns itself.
FEATURE_RECORD* MasterOf(FEATURE_RECORD* frec) {
  FEATURE_RECORD* owner = frec->ask_owning_feature();
  return owner != frec ? owner : nullptr;
}

bool IsDeleteStub(OM_object_t* o) { return DELETE_CM_ask_delete_stub_parms_from_obj(o) != nullptr; }

// Whether one parent of the feature counts as suppressed.
bool ParentSuppressed(OM_object_t* parent) {
  // A delete stub never counts as suppressed here. A face reference is judged by its feature and
  // an edge reference by its own query; any other parent is traced from its tag to a feature, and
  // without one it is not suppressed.
  if (auto* f = As<FEATURE_RECORD>(parent)) return !IsDeleteStub(f) && SUP_ask_suppress_frec(f);
  if (auto* fref = As<Vorn::FACE_REFERENCE>(parent)) {
    FEATURE_RECORD* f = FREF_ask_frec_of_fref(fref);
    return f && SUP_ask_suppress_frec(f);
  }
  if (auto* eref = As<Vorn::EDGE_REFERENCE>(parent)) return EREF_ask_suppressed_edge(eref);
  FEATURE_RECORD* f = MODL_ask_feature_of_rm_entity(parent->GetTag());
  return f && !IsDeleteStub(f) && SUP_ask_suppress_frec(f);
}

// Outputs that kept their tag but changed their geometric type are handed
// to the sketch's adjustment.
void AdjustSketch(tag_t cs, FEATURE_RECORD* frec, const std::vector<tag_t>& before,
                  const std::vector<int>& before_types) {
  // before and before_types run in parallel. A curve missing from before is new and is skipped;
  // one that was type 3 and is now type 9 adds one entry to each of the three lists, which
  // therefore stay equally long.
  std::vector<tag_t> changed;
  std::vector<int> old_types, new_types;
  for (tag_t curve : Outputs(frec)) {
    const int now = CS2_ask_geom_type(cs, curve);
    for (size_t i = 0; i < before.size(); ++i)
      if (before[i] == curve && before_types[i] != now) {
        changed.push_back(curve);
        old_types.push_back(before_types[i]);
        new_types.push_back(now);
      }
  }
  if (!changed.empty())
    SKET_xg_adjust_geoms_and_cons(cs, static_cast<int>(changed.size()), changed.data(), old_types.data(),
                                  new_types.data());
}

int HiddenApplyCallback(FEATURE_RECORD* frec, int kind, int, int, Vorn::OM::Set*) {
  return cproj_hidden_apply(frec, kind);
}

}  // namespace

int cproj_hidden_spline_output(FEATURE_RECORD* frec, Vorn::CPROJ_feature_parms* parms, tag_t* output) {
  if (!output || !*output || !cproj_kit::IsHidden(parms) || CPROJ_ask_output_type(frec) != 1) return 0;
  const int type = RM_ask_entity_type(*output);
  if (type == kSplineType || type == kPointType) return 0;
  // One curve joined alone: its exact B-curve data made a spline entity of
  // the part.
  BCURVE_DATA* data = bc_jnt_1(*output);
  // Without curve data joined stays 0, and kJoinFailed is returned before the output is touched.
  const tag_t joined = data ? k09evb(data) : 0;
  if (data) ev0952(data);
  if (!joined) return kJoinFailed;
  // The old tag has to be logged before the assignment below overwrites it, since afterwards
  // nothing here names the replaced curve.
  UPDATE_log_entity_to_delete(*output);
  *output = joined;
  return 0;
}

bool cproj_hidden_face_plane(int kernel_face, double plane_data[6]) {
  int surface = 0, kind = 0;
  double location[3] = {0, 0, 0}, axis[3] = {0, 0, 0}, radius = 0, half_angle = 0;
  if (KI_idscen(kernel_face, KI_CLASS_surface_c, &surface) != 0 || !surface) return false;
  if (KI_outsur(surface, &kind, location, axis, &radius, &half_angle) != 0) return false;
  double normal[3];
  // plane_data is written only once the axis has been normalised, so an answer of false leaves the
  // caller's array as it was. An axis of (0, 0, 2) gives the normal (0, 0, 1).
  if (!Vorn::Math::unit(axis, kHiddenUnitTolerance, normal)) return false;
  for (int i = 0; i < 3; ++i) {
    // The point is scaled by pxsfac[1] from kernel to part units; the normal is a pure direction
    // and takes no factor.
    plane_data[i] = location[i] * pxsfac[1];
    plane_data[3 + i] = normal[i];
  }
  return true;
}

int cproj_hidden_create_body(FEATURE_RECORD* frec, int, int* body) {
  if (body) *body = 0;
  auto* parms = frec ? As<CPROJ_hidden_normal_parms>(FREC_ask_parms(frec)) : nullptr;
  // Passing false leaves a feature that is itself suppressed alone.
  return parms ? parms->DoApply(false) : 0;
}

extern "C" {

bool CPROJ_is_hidden_cproj(FEATURE_RECORD* frec) {
  OM_object_t* parms = frec ? FREC_ask_parms(frec) : nullptr;
  // The class must match exactly; parameters of a class derived from this one would answer false.
  return parms && OM_ask_object_class(parms) == CPROJ_hidden_normal_parms::ThisClassId;
}

bool CPROJ_is_hidden_cproj_curve(unsigned curve) {
  FEATURE_RECORD* owner = nullptr;
  DCRV_ask_feature_of_dcurve(curve, &owner);
  return owner && CPROJ_is_hidden_cproj(owner);
}

// Kind 1 creates the feature, kind 2 re-projects it, and other kinds return 0 without doing
// anything. A failure raised inside leaves the firewall as a code.
int cproj_hidden_apply(FEATURE_RECORD* frec, int kind) {
  return Vorn::Error::firewall(kHiddenSource, __LINE__, [&] {
    auto* parms = frec ? As<CPROJ_hidden_normal_parms>(FREC_ask_parms(frec)) : nullptr;
    if (kind == 1) {
      Vorn::PoolArray<char> name;
      CPROJ_ask_feature_name(frec, name.out());
      FREC_set_type(frec, name.get());
      int code = 0;
      CPROJ_create_cproj_feature(parms, frec, &code);
      return code;
    }
    // parms is tested before IsSuppressed is called on it. A feature with a suppressed parent or
    // without curve references keeps its curves and reports 0.
    if (kind != 2 || !parms || parms->IsSuppressed() || !HasCurveRefs(frec)) return 0;
    const bool global = frec == FREC_ask_global_feature_record();
    // Only an edit of the global feature record is bracketed by an undo mark. A failure code of 5
    // is then rolled back and answered as 0; for another record 5 is returned and nothing is
    // undone here.
    UNDO_WB_mark_t mark = global ? UNDO_WB_set_mark(1, kEditMark, nullptr) : 0;
    int code = 0;
    CPROJ_edit_feature(frec, &code);
    if (global && code != 0) {
      if (mark && UNDO_WB_ask_mark_exist(mark)) UNDO_WB_undo_to_mark(mark, kEditMark);
      code = 0;
    }
    // The mark is looked up again because it may be gone by now. A mark of 0, as for a record that
    // is not the global one, skips the call.
    if (mark && UNDO_WB_ask_mark_exist(mark)) UNDO_WB_delete_mark(mark, kEditMark);
    return code;
  });
}

// Ties the class to its name and apply callbacks and closes it to suppression, reordering, inquiry
// and copying, in line with the false answers of CanFeatureBeEdited and CanFeatureBeDeleted.
void CPROJ_HIDDEN_init_method(void) {
  const int c = CPROJ_hidden_normal_parms::ThisClassId;
  FMI_set_ask_name(c, CPROJ_ask_feature_name);
  FMI_set_apply_feature(c, HiddenApplyCallback);
  FMA_set_can_be_suppressed(c, false);
  FMA_set_can_be_reordered(c, false);
  FMA_set_can_be_inquired(c, false);
  FMA_set_can_be_copied(c, false);
}

}  // extern "C"

namespace Vorn {

void CPROJ_hidden_normal_parms::implement_prepare_for_xfer(OM::TRAV_data_s*, OM::OM_xfer_data_s* data,
                                                           OM::TRAV_result_e* result) {
  // For other transfers *result keeps the value the caller gave it.
  if (result && Sketch::IsXferLocalCopy(data)) *result = static_cast<OM::TRAV_result_e>(2);
}

// The history stays while a sketch is active or a sketch's feature record references these
// parameters; otherwise the base class decides.
bool CPROJ_hidden_normal_parms::SetNoHistory() {
  if (SKET_ask_active_sketch()) return false;
  int n = 0;
  OM_object_t** referencing = nullptr;
  OM_ask_referencing_top_objects(this, FEATURE_RECORD::ThisClassId, &n, &referencing);
  // The holder takes over the array, so the early return inside the loop releases it too.
  Vorn::PoolArray<OM_object_t*> held(referencing);
  for (int i = 0; i < n; ++i)
    if (auto* f = As<FEATURE_RECORD>(referencing[i]); f && SKET_is_a_sketch_frec(f)) return false;
  return CPROJ_feature_parms::SetNoHistory();
}

bool CPROJ_hidden_normal_parms::CanFeatureBeEdited() { return false; }
bool CPROJ_hidden_normal_parms::CanFeatureBeDeleted() { return false; }

void CPROJ_hidden_normal_parms::SetOutputCurveMap(FEATURE_RECORD* record, OM_tag_map* first, OM_tag_map* second,
                                                  FEATURE_RECORD* other) {
  CPROJ_feature_parms::SetOutputCurveMap(record, first, second, other);
  FEATURE_RECORD* owner = OwnerOf(this);
  if (!owner || !first) return;
  // The reference state travels from an output to the curve it is mapped to. Outputs that are not
  // reference curves are passed over without clearing the state of their mapped curve, and so are
  // outputs missing from the map.
  for (tag_t curve : Outputs(owner)) {
    if (!SKET_is_reference(0, curve)) continue;
    if (const tag_t mapped = OM_lookup_in_tag_map(first, curve)) SKET_set_reference_state(0, &mapped, 1, true);
  }
}

void CPROJ_hidden_normal_parms::set_ref_state(bool state) { OM_set_logical(this, ref_stateAttId, state); }
bool CPROJ_hidden_normal_parms::ask_ref_state() { return ref_state != 0; }

// Asks about the parents, not about the feature's own flag, which DoApply tests separately. One
// suppressed parent is enough.
bool CPROJ_hidden_normal_parms::IsSuppressed() {
  FEATURE_RECORD* frec = OwnerOf(this);
  if (!frec) return false;
  TagSetHolder parents;
  return Error::with_site(kHiddenSource, __LINE__, [&] {
    FMI_invoke_ask_parents(frec, 1, parents.get());
    int n = 0;
    OM_object_t** objects = nullptr;
    OM_flatten_set(parents.get(), &n, &objects);
    PoolArray<OM_object_t*> held(objects);
    for (int i = 0; i < n; ++i)
      if (objects[i] && ParentSuppressed(objects[i])) return true;
    return false;
  });
}

// Re-projects the feature and then has the master sketch synchronised. A suppressed feature, a
// suppressed parent or missing input ends it with 0 before the curves are edited.
// process_suppressed lifts only the first of these checks and is passed on to the edit.
int CPROJ_hidden_normal_parms::DoApply(bool process_suppressed) {
  FEATURE_RECORD* frec = OwnerOf(this);
  if (!frec)
    ERROR_raise(__FILE__, __LINE__, FEATBASE_ERR_no_parms, "Found sproj hidden normal parms without a feature record\n");
  if (SUP_ask_suppress_frec(frec) && !process_suppressed) return 0;
  FEATURE_RECORD* master = MasterOf(frec);
  tag_t cs = 0;
  if (master && master->body_eid) {
    cs = SKET_ask_cs_of_sketch(master->body_eid);
    // The system is activated before geometry types are asked from it below; without a master cs
    // stays 0.
    if (cs) CS2_activate_cs(cs);
  }
  if (IsSuppressed()) {
    if (master) UPDATE_log_update_warning(master, 670439);
    return 0;
  }
  if (!section && !HasCurveRefs(frec)) return 0;
  // Tags and types have to be taken before the edit, because the old state cannot be asked
  // afterwards. The synchronisation gets the tags, and AdjustSketch compares both with the new
  // outputs.
  const std::vector<tag_t> before = Outputs(frec);
  std::vector<int> before_types;
  for (tag_t curve : before) before_types.push_back(CS2_ask_geom_type(cs, curve));
  // This firewall turns a raised failure into a code, so that the mapping below covers it as well.
  int code = Error::firewall(kHiddenSource, __LINE__, [&] {
    int c = 0;
    CPROJ_edit_feature_with_sup_option(frec, process_suppressed, &c);
    return c;
  });
  // 670416 goes on like a success, 670417 becomes 671266, and any other failure, such as 5,
  // becomes 671264. The test comes before the one for a master, so a feature without a master
  // reports the same codes.
  if (code != 0 && code != 670416) return code == 670417 ? 671266 : 671264;
  if (!master) return 0;
  int result = Sketch::SynchroniseCproj(master, frec, static_cast<int>(before.size()), before.data());
  // Only output type 0 is adjusted, and this happens whatever code the synchronisation gave.
  if (CPROJ_ask_output_type(frec) == 0) AdjustSketch(cs, frec, before, before_types);
  // 671265 is reduced to a warning on the master and answered as 0; other codes go back to the
  // caller.
  if (result == 671265) {
    UPDATE_log_update_warning(master, 671265);
    result = 0;
  }
  return result;
}

}  // namespace Vorn
