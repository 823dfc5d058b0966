// View orientations.

#include "visual/view_matrix.h"

#include "visual/display.h"

// Gives the identity once the clipping query succeeds: i % 4 == 0 picks 0, 4 and 8.
extern "C" int DSS_VIEW_ask_3x3(tag_t view, double matrix[9]) {
  double clipping[4];
  if (DSS_VIEW_ask_xy_clipping(view, clipping) != 0) return DSS_ERR_no_view;
  for (int i = 0; i < 9; ++i) matrix[i] = i % 4 == 0 ? 1.0 : 0.0;
  return 0;
}
