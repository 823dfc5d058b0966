// Profiles as the surfacing features read them: the curves of a profile for
// the skin engines, reference use by other features and the inputs of a
// profile.

#include <vector>

#include "featurebase/cmp.h"
#include "featurebase/profile_update.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/om.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;

namespace {

std::vector<tag_t> Tags(const CM_profile* profile, const Vorn::OM::AttributeId& attribute) {
  std::vector<tag_t> tags;
  if (!profile) return tags;
  const int n = OM_vask_array_length(profile, attribute);
  for (int i = 0; i < n; ++i) tags.push_back(OM_ask_tag_elem(profile, attribute, i));
  return tags;
}

logical UsedByOthers(OM_object_t* reference, FEATURE_RECORD* record) {
  if (!reference || !OM_valid_pointer(reference)) return false;
  int n = 0;
  FEATURE_RECORD** records = nullptr;
  FREC_ask_referencing_frecs_of_object(reference, &n, &records);
  bool other = false;
  for (int i = 0; i < n && !other; ++i) other = records[i] != record;
  SM_free(records);
  return other;
}

}  // namespace

extern "C" {

void CMP_assign_skin_profile(FEATURE_RECORD* record, const CM_profile* profile, int, const double* tolerances,
                             PROFILE_CURVES* curves, int* error) {
  *error = 0;
  PROFILE_CURVES_free(curves);
  curves->direction = 1;
  if (!profile || !OM_valid_pointer(profile)) {
    *error = CMP_ERR_assign_failed;
    return;
  }
  const std::vector<tag_t> references = Tags(profile, CM_profile::grefAttId);
  if (references.empty()) {
    *error = CMP_ERR_assign_failed;
    return;
  }
  curves->curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * references.size()));
  for (size_t i = 0; i < references.size(); ++i) {
    int result = 0;
    const tag_t curve = record ? CMP_ask_updated_snapshot(references[i], record, tolerances, &result)
                               : CMP_ask_curve_snapshot(references[i], nullptr, false, -1.0, &result);
    if (curve == 0 || result != 0) {
      PROFILE_CURVES_free(curves);
      *error = CMP_ERR_assign_failed;
      return;
    }
    curves->curves[i] = curve;
  }
  curves->num_curves = static_cast<int>(references.size());
  curves->direction = (profile->flags & CMP_PROFILE_reversed) ? -1 : 1;
  const int na = OM_vask_array_length(profile, CM_profile::align_indexAttId);
  if (na > 0) {
    curves->align_index = static_cast<int*>(SM_alloc(sizeof(int) * na));
    curves->align_parms = static_cast<double*>(SM_alloc(sizeof(double) * na));
    for (int i = 0; i < na; ++i) {
      curves->align_index[i] = OM_ask_int_elem(profile, CM_profile::align_indexAttId, i) - 1;
      curves->align_parms[i] = OM_ask_real_elem(profile, CM_profile::align_parmsAttId, i);
    }
    curves->num_align = na;
  }
}

void CMP_fix_up_usedby_link(int, tag_t, FEATURE_RECORD*) {}

void CMP_delete_gref_from_profile(CM_profile* profile, tag_t tag) { FREC_CURVES_disconnect_curves(profile, tag, nullptr); }

logical CMP_eref_is_usedby_others(Vorn::EDGE_REFERENCE* reference, FEATURE_RECORD* record) {
  return UsedByOthers(reference, record);
}

logical CMP_fref_is_usedby_others(Vorn::FACE_REFERENCE* reference, FEATURE_RECORD* record) {
  return UsedByOthers(reference, record);
}

void CMP_ask_profile_inputs(const CM_profile* profile, FEATURE_RECORD*, int* n, tag_t** tags) {
  *n = 0;
  *tags = nullptr;
  std::vector<tag_t> all = Tags(profile, CM_profile::grefAttId);
  for (tag_t t : Tags(profile, CM_profile::collectorsAttId)) all.push_back(t);
  if (all.empty()) return;
  *tags = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * all.size()));
  for (size_t i = 0; i < all.size(); ++i) (*tags)[i] = all[i];
  *n = static_cast<int>(all.size());
}

int CMP_set_string_from_cm(CMP_STRING_s* strings, const CM_profile* profile, int count) {
  if (!strings || !profile || !OM_valid_pointer(profile)) return CMP_ERR_no_profile;
  const std::vector<tag_t> curves = Tags(profile, CM_profile::grefAttId);
  for (int k = 0; k < count; ++k) {
    CMP_STRING_s& s = strings[k];
    SM_free(s.curves);
    SM_free(s.directions);
    s = CMP_STRING_s{};
    s.flags = profile->flags & (CMP_STRING_reversed | CMP_STRING_open | CMP_STRING_planar | 0x20);
    if (curves.empty()) continue;
    s.curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * curves.size()));
    s.directions = static_cast<int*>(SM_alloc(sizeof(int) * curves.size()));
    for (size_t i = 0; i < curves.size(); ++i) s.curves[i] = curves[i], s.directions[i] = 1;
    s.num_curves = static_cast<int>(curves.size());
  }
  return 0;
}

int CMP_insert_cmp_profile(CMP_profile_s* selection, int index, const CMP_profile_s* string) {
  if (!selection || !string || index < 0 || index > selection->num_strings) return CMP_ERR_no_strings;
  const int n = selection->num_strings + string->num_strings;
  auto* strings = static_cast<CMP_STRING_s*>(SM_calloc(static_cast<size_t>(n > 0 ? n : 1), sizeof(CMP_STRING_s)));
  int k = 0;
  for (int i = 0; i < index; ++i) strings[k++] = selection->strings[i];
  for (int i = 0; i < string->num_strings; ++i) {
    const CMP_STRING_s& from = string->strings[i];
    CMP_STRING_s& to = strings[k++];
    to.flags = from.flags;
    to.num_curves = from.num_curves;
    if (from.num_curves > 0) {
      to.curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * from.num_curves));
      to.directions = static_cast<int*>(SM_alloc(sizeof(int) * from.num_curves));
      for (int c = 0; c < from.num_curves; ++c) {
        to.curves[c] = from.curves[c];
        to.directions[c] = from.directions ? from.directions[c] : 1;
      }
    }
  }
  for (int i = index; i < selection->num_strings; ++i) strings[k++] = selection->strings[i];
  SM_free(selection->strings);
  selection->strings = strings;
  selection->num_strings = n;
  return 0;
}

int CMP_delete_cmp_profile(CMP_profile_s* selection, int index) {
  if (!selection || index < 1 || index > selection->num_strings) return CMP_ERR_no_strings;
  CMP_STRING_s& gone = selection->strings[index - 1];
  SM_free(gone.curves);
  SM_free(gone.directions);
  for (int i = index; i < selection->num_strings; ++i) selection->strings[i - 1] = selection->strings[i];
  --selection->num_strings;
  return 0;
}

}  // extern "C"
