// Mapping of model points to the screen of the work view.

#include "visual/display.h"

extern "C" {

void map02(const double point[3], double screen[2]) {
  double clipping[4] = {0.0, 0.0, 0.0, 0.0};
  double scale = 1.0;
  const tag_t view = DSS_VIEW_ask_work_vseq();
  if (view == 0 || DSS_VIEW_ask_xy_clipping(view, clipping) != 0 || DSS_ask_length_in_view(view, 1.0, &scale) != 0 ||
      !(scale > 0.0)) {
    clipping[0] = clipping[2] = 0.0;
    scale = 1.0;
  }
  screen[0] = (point[0] - clipping[0]) / scale;
  screen[1] = (point[1] - clipping[2]) / scale;
}

}  // extern "C"
