// Profile re-evaluation before a feature evaluates its strings: section
// tolerances, the check that each reference still gives a curve, refreshed
// curve snapshots, and the clean-up of references dropped from a profile.

#include "featurebase/profile_update.h"

#include <cmath>
#include <vector>

#include "featurebase/cmp.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "internal.h"
#include "ledger/ki.h"
#include "reckon/entity.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;

namespace {

// Tags below 2^30 (1073741824) are turned away before the pointer lookup, which leaves them to
// UpdHasCurve in the callers. The pointer must be valid before its class is asked; subclasses of
// EDGE_REFERENCE pass too.
Vorn::EDGE_REFERENCE* UpdEdgeReference(tag_t tag) {
  OM_object_t* o = tag >= (1u << 30) ? TAG_ask_pointer_of_tag(tag) : nullptr;
  if (!o || !OM_valid_pointer(o) || !OM_is_subclass(OM_ask_object_class(o), Vorn::EDGE_REFERENCEClassId))
    return nullptr;
  return static_cast<Vorn::EDGE_REFERENCE*>(o);
}

bool UpdHasCurve(tag_t tag) {
  if (!Vorn::fb::TagIsAlive(tag)) return false;
  OZ_CURVE_struct_s* curve = evcrvu(tag);
  const bool has = curve != nullptr;
  evcrvf(curve);
  return has;
}


}  // namespace

extern "C" {

void CMP_set_section_tolerances(CM_profile* profile, const double* tolerances) {
  if (!profile || !OM_valid_pointer(profile) || !tolerances) return;
  const double t = tolerances[0];
  // The negated comparison also turns away NaN, for which t >= 0.0 is false; infinity needs the
  // second test. An equal value returns before the write, so the profile is not modified for
  // nothing.
  if (!(t >= 0.0) || !std::isfinite(t) || profile->tolerance == t) return;
  OM_set_real(profile, CM_profile::toleranceAttId, t);
}

int CMP_update_frec_profile(logical, int, FEATURE_RECORD*, CM_profile* profile, int, const double*, int, int, int,
                            int* error) {
  int code = 0;
  const int n = profile && OM_valid_pointer(profile) ? OM_vask_array_length(profile, CM_profile::grefAttId) : 0;
  // A null, dead or empty profile gives n = 0 and ends up here; otherwise the first failing
  // reference ends the loop and decides the code.
  if (n <= 0) code = CMP_ERR_no_profile;
  for (int i = 0; i < n && code == 0; ++i) {
    const tag_t ref = OM_ask_tag_elem(profile, CM_profile::grefAttId, i);
    if (Vorn::EDGE_REFERENCE* eref = UpdEdgeReference(ref)) {
      if (CMP_ask_edge_of_eref(eref) == 0) code = CMP_ERR_not_a_curve;
    } else if (!UpdHasCurve(ref)) {
      code = CMP_ERR_not_a_curve;
    }
  }
  if (error) *error = code;
  return code;
}

tag_t CMP_ask_updated_snapshot(tag_t reference, FEATURE_RECORD* record, const double*, int* result) {
  if (result) *result = 0;
  if (Vorn::EDGE_REFERENCE* eref = UpdEdgeReference(reference)) {
    const int code = CMP_create_snapshot(eref, record, true);
    const tag_t curve = code == 0 ? EREF_find_curve_snapshot(eref, record) : 0;
    // Creating the snapshot can succeed and the search still find none; that case needs its own
    // code, because a plain 0 would read as success.
    if (curve == 0 && result) *result = code ? code : FEATBASE_ERR_no_edge;
    return curve;
  }
  if (UpdHasCurve(reference)) return reference;
  if (result) *result = CMP_ERR_not_a_curve;
  return 0;
}

// Both outputs are cleared first, so an empty or unreadable list returns 0 with no curves. One
// failing entry fails the whole call before anything is allocated, so no partial array gets out.
// On success the caller owns the SM_alloc array.
int CMP_ask_snapshot_list(int list, FEATURE_RECORD* record, int* n, tag_t** curves) {
  *n = 0;
  *curves = nullptr;
  int count = 0;
  if (!list || KI_colist(list, &count) != 0 || count <= 0) return 0;
  std::vector<int> entries(static_cast<size_t>(count));
  if (KI_gtinli(list, 1, count, entries.data()) != 0) return 0;
  std::vector<tag_t> found;
  for (int entry : entries) {
    int code = 0;
    const tag_t tag = static_cast<tag_t>(entry);
    // With a record the snapshots are refreshed through CMP_ask_updated_snapshot; without one they
    // are only asked for.
    const tag_t curve = record ? CMP_ask_updated_snapshot(tag, record, nullptr, &code)
                               : CMP_ask_curve_snapshot(tag, nullptr, false, -1.0, &code);
    if (curve == 0) return code ? code : CMP_ERR_not_a_curve;
    found.push_back(curve);
  }
  *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * found.size()));
  for (size_t i = 0; i < found.size(); ++i) (*curves)[i] = found[i];
  *n = static_cast<int>(found.size());
  return 0;
}

}  // extern "C"
