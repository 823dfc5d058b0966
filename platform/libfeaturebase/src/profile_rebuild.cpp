// Profiles rebuilt from their section builders through the output the
// section service registers.

#include <vector>

#include "featurebase/profile.h"
#include "featurebase/profile_update.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/ki.h"

namespace {

CMP_section_output_fn_t g_section_output = nullptr;

}  // namespace

extern "C" {

void CMP_register_section_output(CMP_section_output_fn_t output) { g_section_output = output; }

void CMP_process_smart_collectors(const Vorn::CM_profile* profile, logical, double, Vorn::FEATURE_RECORD*, int list,
                                  int* error) {
  if (error) *error = 0;
  if (!profile || !list || !g_section_output) return;
  for (int i = 0; i < OM_vask_array_length(profile, Vorn::CM_profile::collectorsAttId); ++i) {
    int n = 0;
    Vorn::PoolArray<tag_t> curves;
    // A builder the section service does not keep has no output to give.
    if (g_section_output(OM_ask_tag_elem(profile, Vorn::CM_profile::collectorsAttId, i), &n, curves.out(),
                         nullptr) != 0 ||
        n < 1)
      continue;
    std::vector<int> values(curves.get(), curves.get() + n);
    int length = 0;
    KI_colist(list, &length);
    KI_ptinli(list, length + 1, n, values.data());
  }
}

int CMP_build_cm_profile_from_section_builder(tag_t section, bool, bool, const double* tolerances, bool, int,
                                              Vorn::CM_profile** profile) {
  if (!profile) return CMP_ERR_no_profile;
  if (!g_section_output) return CMP_ERR_no_section_service;
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  Vorn::PoolArray<logical> reversed;
  if (const int code = g_section_output(section, &n, curves.out(), reversed.out()); code != 0) return code;
  if (n < 1) return CMP_ERR_no_strings;
  if (!*profile) {
    CMP_profile_s selection{};
    CMP_create_cmp_profile(&selection);
    std::vector<int> starts(static_cast<size_t>(n), 0);
    starts[0] = 1;
    int code = CMP_set_cmp_from_tags(n, curves.get(), starts.data(), &selection);
    Vorn::CM_profile* made = code == 0 ? CMP_set_cm_from_cmp(&selection, 0, 0, nullptr,
                                                             tolerances ? tolerances[0] : 0.0, 1)
                                       : nullptr;
    CMP_free_cmp_profile(&selection);
    if (!made) return code != 0 ? code : CMP_ERR_no_profile;
    OM_set_array_length(made, Vorn::CM_profile::collectorsAttId, 1);
    OM_set_tag_elem(made, Vorn::CM_profile::collectorsAttId, 0, section);
    *profile = made;
    return 0;
  }
  Vorn::CM_profile* p = *profile;
  OM_set_array_length(p, Vorn::CM_profile::grefAttId, n);
  for (int i = 0; i < n; ++i) OM_set_tag_elem(p, Vorn::CM_profile::grefAttId, i, curves[i]);
  if (tolerances) CMP_set_section_tolerances(p, tolerances);
  return 0;
}

}  // extern "C"
