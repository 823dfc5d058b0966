// Mass properties of an entity as lists of the older kernel interface.

#include <vector>

#include "ledger/ki.h"
#include "ledger_internal.h"
#include "vxengine/vx.h"

using ledger::KiCall;

namespace {

// A new real list holding the values; 0 with *list, else the code.
int RealList(const std::vector<double>& values, int* list) {
  int code = KI_crlist(KI_list_real_c, list);
  if (code == 0 && !values.empty()) code = KI_ptrlli(*list, 1, static_cast<int>(values.size()), values.data());
  if (code) {
    KI_delist(*list);
    *list = 0;
  }
  return code;
}

}  // namespace

extern "C" {

int KI_masspr(int entity, int n_tokens, const int* tokens, double accuracy, int lists[5]) {
  KiCall call;
  if (!lists || n_tokens < 0 || (n_tokens > 0 && !tokens)) return KI_ERROR_bad_position;
  for (int i = 0; i < 5; ++i) lists[i] = 0;
  // Every property is computed; the tokens only have to be known ones.
  for (int i = 0; i < n_tokens; ++i)
    if (tokens[i] != KI_MASS_amount_c && tokens[i] != KI_MASS_mass_c && tokens[i] != KI_MASS_centre_c &&
        tokens[i] != KI_MASS_inertia_c)
      return KI_ERROR_wrong_type;
  VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
  // The interface's accuracy 0 asks the kernel's own; above 1 is refused.
  if (accuracy < 0 || accuracy > 1) return KI_ERROR_wrong_type;
  VX_mass_props_r_s p{};
  if (const int code = VX_TOPOL_eval_mass_props(1, &entity, accuracy > 0 ? accuracy : 0.99, &o, &p)) return code;
  const std::vector<std::vector<double>> values = {
      {p.amount}, {p.mass}, {p.periphery}, {p.c_of_g.x, p.c_of_g.y, p.c_of_g.z},
      std::vector<double>(p.inertia, p.inertia + 9)};
  for (int i = 0; i < 5; ++i)
    if (const int code = RealList(values[static_cast<size_t>(i)], &lists[i])) {
      for (int k = 0; k < i; ++k) {
        KI_delist(lists[k]);
        lists[k] = 0;
      }
      return code;
    }
  return 0;
}

}  // extern "C"
