// The exported forms of the isoparametric construction.

#include "curves/iso/isocrv_internal.h"
#include "curves/iso_curves.h"
#include "foundry/memory.h"

extern "C" void ISOCRV_create_iso_curves_groups(int kernel_face, int direction, logical use_face_range,
                                                logical no_retry, const double range[2], int count,
                                                double spacing_percent, logical switch_direction, double tolerance,
                                                ISOCRV_groups_t* groups, int* made, int* status) {
  Vorn::ModlCurve::IsoCurveGroups made_groups;
  int n_made = 0, code = 0;
  Vorn::ModlCurve::CreateIsoCurvesGroups(kernel_face, direction, use_face_range, no_retry, range, count,
                                         spacing_percent, switch_direction, tolerance, made_groups, n_made, code);
  if (made) *made = n_made;
  if (status) *status = code;
  if (!groups) return;
  groups->n_groups = static_cast<int>(made_groups.size());
  groups->sizes = nullptr;
  groups->curves = nullptr;
  if (made_groups.empty()) return;
  groups->sizes = static_cast<int*>(SM_alloc(sizeof(int) * made_groups.size()));
  groups->curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * (n_made > 0 ? n_made : 1)));
  int k = 0;
  for (size_t i = 0; i < made_groups.size(); ++i) {
    groups->sizes[i] = static_cast<int>(made_groups[i].size());
    for (tag_t curve : made_groups[i]) groups->curves[k++] = curve;
  }
}

extern "C" void ISOCRV_between_points_range(double a1, double a2, logical periodic, double period,
                                            logical switch_direction, double range[2]) {
  Vorn::ModlCurve::IsoCurvesBetweenPointsRange(a1, a2, periodic, period, switch_direction, range);
}

extern "C" void ISOCRV_free_groups(ISOCRV_groups_t* groups) {
  if (!groups) return;
  SM_free(groups->sizes);
  SM_free(groups->curves);
  groups->sizes = nullptr;
  groups->curves = nullptr;
  groups->n_groups = 0;
}
