#pragma once
// The legacy construction's hold on the legacy offset engine: its input
// record filled, the run, the engine's temporary work curves and the
// output direction.

#include <vector>

#include "foundry/types.h"

namespace offcrv_v13 {

// What the construction hands to the engine.
struct Settings {
  double normal[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  double side_point[3] = {0, 0, 0};
  double tolerance = 0.0;
  int trim_method = 0;
  int offset_method = 0;  // 0 distance, else draft
  double distance = 0.0, draft_height = 0.0, draft_angle = 0.0;
  bool any_spline = false;
};

void FillRecord(const Settings& settings);
// Resets the work curve fields and runs the engine: its status.
int Run();
// The engine's temporary work curves: logged for deletion (free set, the
// list then freed and the fields reset) or condemned at once.
void FreeWorkCurves(bool free);
// The direction of the outputs.
int Direction(const std::vector<tag_t>& outputs);

}  // namespace offcrv_v13
