// The exported forms of the isoparametric construction.

#include <utility>

#include "curves/iso/isocrv_internal.h"
#include "curves/iso/iso_curves.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"

namespace {

// Gives the isoparametric construction a C interface, turning its nested lists of curves into
// plain arrays. The curves of all groups lie end to end in one array, and the sizes tell where
// each group stops: sizes 2, 0, 1 put the third group at index 2. The two forms that return a code
// run inside the error firewall and hand out empty groups on failure. The caller gives the arrays
// back through ISOCRV_free_groups.
void IsoGroupsOut(const Vorn::ModlCurve::IsoCurveGroups& made_groups, ISOCRV_groups_t* groups) {
  if (!groups) return;
  groups->n_groups = static_cast<int>(made_groups.size());
  groups->sizes = nullptr;
  groups->curves = nullptr;
  if (made_groups.empty()) return;
  size_t total = 0;
  for (const auto& g : made_groups) total += g.size();
  groups->sizes = static_cast<int*>(SM_alloc(sizeof(int) * made_groups.size()));
  // At least one slot is allocated, so the size passed is not zero when every group is empty.
  groups->curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * (total > 0 ? total : 1)));
  size_t k = 0;
  for (size_t i = 0; i < made_groups.size(); ++i) {
    groups->sizes[i] = static_cast<int>(made_groups[i].size());
    for (tag_t curve : made_groups[i]) groups->curves[k++] = curve;
  }
}

// The code of a raised failure, ended and reported by the kit.
template <class Call>
int IsoCaught(Call&& call) {
  return Vorn::Error::firewall(__FILE__, __LINE__, std::forward<Call>(call));
}

}  // namespace

// Failure is told through the status, not a return value. The groups made before the failure are
// still handed out, so a caller must check the status and deal with those curves.
extern "C" void ISOCRV_create_iso_curves_groups(int kernel_face, int direction, logical use_face_range,
                                                logical no_retry, const double range[2], int count,
                                                double spacing_percent, logical switch_direction, double tolerance,
                                                ISOCRV_groups_t* groups, int* made, int* status) {
  Vorn::ModlCurve::IsoCurveGroups made_groups;
  int n_made = 0, code = 0;
  Vorn::ModlCurve::IsoCurvesGroupsOnFace(kernel_face, direction, use_face_range, no_retry, range, count,
                                         spacing_percent, switch_direction, tolerance, made_groups, n_made, code);
  if (made) *made = n_made;
  if (status) *status = code;
  IsoGroupsOut(made_groups, groups);
}

extern "C" int ISOCRV_create_one_direction(int kernel_face, int placement, int direction, int count,
                                           logical spacing_enabled, double spacing, logical switch_direction,
                                           int n_points, const double (*points)[3], double tolerance,
                                           ISOCRV_groups_t* groups) {
  Vorn::ModlCurve::IsoCurveGroups made_groups;
  const int code = IsoCaught([&] {
    return Vorn::ModlCurve::IsoCurvesOneDirectionOnFace(kernel_face, placement, direction, count,
                                                                      spacing_enabled, spacing, switch_direction,
                                                                      n_points, points, tolerance, made_groups);
  });
  // After a failure the output is written as an empty result, so the caller does not read stale
  // counts or pointers.
  IsoGroupsOut(code ? Vorn::ModlCurve::IsoCurveGroups{} : made_groups, groups);
  return code;
}

extern "C" int ISOCRV_create_through_points(int kernel_face, logical u_enabled, logical v_enabled, int n_points,
                                            const double (*points)[3], double tolerance, ISOCRV_groups_t* groups_u,
                                            ISOCRV_groups_t* groups_v) {
  Vorn::ModlCurve::IsoCurveGroups u, v;
  const int code = IsoCaught([&] {
    return Vorn::ModlCurve::IsoCurvesThroughPointsOnFace(kernel_face, u_enabled, v_enabled, n_points, points,
                                                                   tolerance, u, v);
  });
  // A failure empties both directions, even if only one of them failed. A direction that was not
  // enabled comes out with no groups.
  IsoGroupsOut(code ? Vorn::ModlCurve::IsoCurveGroups{} : u, groups_u);
  IsoGroupsOut(code ? Vorn::ModlCurve::IsoCurveGroups{} : v, groups_v);
  return code;
}

extern "C" void ISOCRV_between_points_range(double a1, double a2, logical periodic, double period,
                                            logical switch_direction, double range[2]) {
  Vorn::ModlCurve::IsoCurvesBetweenPointsRange(a1, a2, periodic, period, switch_direction, range);
}

// Frees the arrays only, not the curves they name, and leaves the struct as an empty result would.
extern "C" void ISOCRV_free_groups(ISOCRV_groups_t* groups) {
  if (!groups) return;
  SM_free(groups->sizes);
  SM_free(groups->curves);
  groups->sizes = nullptr;
  groups->curves = nullptr;
  groups->n_groups = 0;
}
