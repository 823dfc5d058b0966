// The legacy construction's calls of the legacy offset engine.

#include "curves/offset/offcrv_v13.h"

#include "docutil/offset_legacy.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/work_lists.h"

namespace offcrv_v13 {

// The entity type of the engine's work curves.
constexpr int kWorkCurveType = 8;

// Starts from a fresh record, so nothing of an earlier construction carries over. Distance and
// draft values exclude each other: with offset_method 0 a draft height or angle in the settings is
// written as 0, and with any other method the distance is.
void FillRecord(const Settings& s) {
  offcrv = offcrv_com_s{};
  for (int i = 0; i < 3; ++i) {
    offcrv.normal[i] = s.normal[i];
    offcrv.direction[i] = s.direction[i];
    offcrv.side_point[i] = s.side_point[i];
  }
  offcrv.tolerance = s.tolerance;
  offcrv.extension = s.trim_method == 1 ? 1e8 : 0.0;
  const bool distance = s.offset_method == 0;
  offcrv.distance = distance ? s.distance : 0.0;
  offcrv.draft_height = distance ? 0.0 : s.draft_height;
  offcrv.draft_angle = distance ? 0.0 : s.draft_angle;
  offcrv.trim_mode = s.trim_method == 0 ? 2 : 1;
  offcrv.trim_method = s.trim_method;
  offcrv.method = distance ? 1 : 2;
  offcrv.reserved_164 = 1;
  offcrv.curve_kind = s.any_spline ? 2 : 1;
  offcrv.reserved_196 = 1;
  offcrv.reserved_200 = 1;
}

int Run() {
  // Cleared before the engine runs, so FreeWorkCurves cannot pick up the list of an earlier run.
  offcrv.n_work_curves = 0;
  offcrv.work_list = 0;
  int status = 1;
  k7541(1);
  k7516(&offcrv.tolerance);
  k7511(&status);
  return status;
}

void FreeWorkCurves(bool free) {
  const int list = offcrv.work_list;
  // Entries count from 1, and a zero list skips the loop. Entries that cannot be read, are no
  // longer entities or have another type are passed over without an error.
  for (int i = 1; list && i <= offcrv.n_work_curves; ++i) {
    tag_t curve = 0;
    double value = 0.0;
    if (wf214(list, i, &curve, &value) != 0) continue;
    if (!RM_is_entity(curve) || RM_ask_entity_type(curve) != kWorkCurveType) continue;
    if (free)
      UPDATE_log_entity_to_delete(curve);
    else
      RM_condemn_entity_quick(curve);
  }
  // Condemning leaves the list and its count in the record, so a later call with free set can
  // still release the list.
  if (!free) return;
  if (list) wf131(list);
  offcrv.n_work_curves = 0;
  offcrv.work_list = 0;
}

int Direction(const std::vector<tag_t>& outputs) {
  int direction = 1;
  k7514(static_cast<int>(outputs.size()), outputs.data(), &direction);
  return direction;
}

}  // namespace offcrv_v13
