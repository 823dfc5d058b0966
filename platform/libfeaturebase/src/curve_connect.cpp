// Splicing curves into and out of the input profiles of features.

#include <vector>

#include "featurebase/profile.h"
#include "foundry/om.h"

using Vorn::CM_profile;

namespace {

std::vector<tag_t> ProfileCurves(const CM_profile* p) {
  std::vector<tag_t> out;
  const int n = OM_vask_array_length(p, CM_profile::grefAttId);
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(p, CM_profile::grefAttId, i));
  return out;
}

void StoreProfileCurves(CM_profile* p, const std::vector<tag_t>& curves) {
  OM_set_array_length(p, CM_profile::grefAttId, static_cast<int>(curves.size()));
  for (size_t i = 0; i < curves.size(); ++i) OM_set_tag_elem(p, CM_profile::grefAttId, static_cast<int>(i), curves[i]);
}

}  // namespace

extern "C" {

int FREC_CURVES_connect_curves(CM_profile* profile, tag_t new_curve, tag_t old_curve, bool* changed) {
  if (!profile || !new_curve || !old_curve || new_curve == old_curve) return 0;
  std::vector<tag_t> curves = ProfileCurves(profile);
  bool hit = false;
  for (size_t i = 0; i < curves.size(); ++i) {
    if (curves[i] == new_curve) return 0;
    hit = hit || curves[i] == old_curve;
  }
  if (!hit) return 0;
  std::vector<tag_t> spliced;
  for (tag_t c : curves) {
    spliced.push_back(c);
    if (c == old_curve) spliced.push_back(new_curve);
  }
  StoreProfileCurves(profile, spliced);
  if (changed) *changed = true;
  return 0;
}

int FREC_CURVES_disconnect_curves(CM_profile* profile, tag_t curve, bool* changed) {
  if (!profile || !curve) return 0;
  const std::vector<tag_t> curves = ProfileCurves(profile);
  std::vector<tag_t> kept;
  for (tag_t c : curves)
    if (c != curve) kept.push_back(c);
  if (kept.size() == curves.size()) return 0;
  StoreProfileCurves(profile, kept);
  if (changed) *changed = true;
  return 0;
}

}  // extern "C"
