// Hermite defining data: points, parameters and end conditions of a B-curve.

#include "numerics/bcdf.h"

#include <cmath>
#include <cstring>

#include "foundry/memory.h"
#include "numerics/vec3.h"

namespace {

using namespace Vorn::Math;

constexpr double kShort = 1e-12;

// The negated test also rejects NaN, and equal neighbours fail because the order must be strict.
bool increasing(const double* params, int n) {
  for (int i = 1; i < n; ++i)
    if (!(params[i] > params[i - 1])) return false;
  return true;
}

// Chord-length parameters from 0 to 1; false for coincident points.
bool chord_params(const PNTLST_s* list, double* out) {
  const int n = list->count;
  out[0] = 0;
  for (int i = 1; i < n; ++i) out[i] = out[i - 1] + distance(list->points + 3 * (i - 1), list->points + 3 * i);
  if (!(out[n - 1] > 0)) return false;
  // Dividing by the total length ends the range at 1: chords of 3 and 1 give 0, 3, 4 and then 0,
  // 0.75, 1.
  for (int i = 1; i < n; ++i) out[i] /= out[n - 1];
  // Coincident neighbours add no length and so repeat a parameter, which this check catches.
  return increasing(out, n);
}

// Edits to the order, parameters or end conditions clear the flag; BCDF_update_curvatures sets it
// again.
void changed(BCDF_s* df) { df->up_to_date = 0; }

}  // namespace

extern "C" {

// The list owns its own copy of the coordinates, so the caller keeps points and releases the list
// with PNTLST_free.
PNTLST_s* PNTLST_create_from_list_of_pts(const double* points, int count, int dimension) {
  if (!points || count < 1 || dimension < 1 || dimension > 4) return nullptr;
  auto* list = static_cast<PNTLST_s*>(SM_alloc(sizeof(PNTLST_s)));
  list->count = count;
  list->dimension = dimension;
  list->points = static_cast<double*>(SM_alloc(sizeof(double) * count * dimension));
  std::memcpy(list->points, points, sizeof(double) * count * dimension);
  return list;
}

void PNTLST_free(PNTLST_s* list) {
  if (!list) return;
  SM_free(list->points);
  SM_free(list);
}

BCDF_s* BCDF_create_df_from_pts(const double* points, int count, int dimension, int order, const double* params) {
  if (count < 2 || dimension != 3 || order < 2 || order > 8) return nullptr;
  // Given parameters are checked before anything is allocated, so this exit has nothing to
  // release.
  if (params && !increasing(params, count)) return nullptr;
  PNTLST_s* list = PNTLST_create_from_list_of_pts(points, count, dimension);
  if (!list) return nullptr;
  auto* df = static_cast<BCDF_s*>(SM_alloc(sizeof(BCDF_s)));
  // Zeroing leaves params null and both ends without slope or curvature, the state that later
  // calls test for.
  std::memset(df, 0, sizeof(BCDF_s));
  df->points = list;
  df->order = order;
  if (params) {
    df->params = static_cast<double*>(SM_alloc(sizeof(double) * count));
    std::memcpy(df->params, params, sizeof(double) * count);
  }
  return df;
}

int BCDF_change_order(BCDF_s* df, int order) {
  if (!df || order < 2 || order > 8) return 1;
  df->order = order;
  changed(df);
  return 0;
}

int BCDF_add_params(BCDF_s* df, const double* params) {
  if (!df || !df->points) return 1;
  const int n = df->points->count;
  auto* p = static_cast<double*>(SM_alloc(sizeof(double) * n));
  // Null params asks for chord-length values. Given ones are copied before the old array is freed,
  // so passing df->params itself works.
  const bool ok = params ? (std::memcpy(p, params, sizeof(double) * n), increasing(p, n)) : chord_params(df->points, p);
  // A rejected set frees just the new array; the old parameters and the flag stay as they were.
  if (!ok) {
    SM_free(p);
    return 1;
  }
  SM_free(df->params);
  df->params = p;
  changed(df);
  return 0;
}

// End 0 is the start and end 1 the finish. A zero slope is accepted here and reported later by
// BCDF_check_defining_data.
int BCDF_change_slope(BCDF_s* df, int end, const double slope[3]) {
  if (!df || !slope || (end != 0 && end != 1)) return 1;
  copy(slope, df->slope[end]);
  df->slope_set[end] = 1;
  changed(df);
  return 0;
}

int BCDF_change_curvature(BCDF_s* df, int end, const double curvature[3]) {
  if (!df || !curvature || (end != 0 && end != 1)) return 1;
  copy(curvature, df->curvature[end]);
  df->curvature_set[end] = 1;
  changed(df);
  return 0;
}

int BCDF_copy_single_3d_slope(const BCDF_s* df, int end, double slope[3]) {
  if (!df || !slope || (end != 0 && end != 1) || !df->slope_set[end]) return 1;
  copy(df->slope[end], slope);
  return 0;
}

// Returns 0 when the data can be used, 1 when it is absent, 2 when the end conditions do not suit
// the order, and 3 for bad points, parameters or slopes.
int BCDF_check_defining_data(const BCDF_s* df) {
  if (!df || !df->points || !df->points->points) return 1;
  const PNTLST_s* list = df->points;
  if (list->count < 2 || list->dimension != 3) return 3;
  for (int i = 1; i < list->count; ++i)
    if (!(distance(list->points + 3 * (i - 1), list->points + 3 * i) > kShort)) return 3;
  if (df->params && !increasing(df->params, list->count)) return 3;
  // The setters store 1 in the flags, so each sum counts the ends that carry a condition.
  const int slopes = df->slope_set[0] + df->slope_set[1];
  const int curvatures = df->curvature_set[0] + df->curvature_set[1];
  // Conditions in pairs: slopes first, then curvatures.
  const int wanted = df->order - 2;
  // Order 3 takes none either: its interior knots fall between the points.
  const bool fits = ((wanted == 0 || (wanted == 1 && list->count > 2)) && slopes == 0 && curvatures == 0) ||
                    (wanted == 2 && slopes == 2 && curvatures == 0) ||
                    (wanted == 4 && slopes == 2 && curvatures == 2);
  // Order 4 needs both slopes and order 6 both slopes and both curvatures. Order 2 takes no
  // conditions, nor does order 3, which also needs at least three points. Other orders end here
  // with 2.
  if (!fits) return 2;
  for (int e = 0; e < 2; ++e)
    if (df->slope_set[e] && !(length(df->slope[e]) > kShort)) return 3;
  return 0;
}

// Slopes are left alone; what this supplies is chord-length parameters when there are none, so
// coincident neighbouring points make it fail.
int BCDF_update_slopes(BCDF_s* df) {
  if (!df || !df->points) return 1;
  if (!df->params) return BCDF_add_params(df, nullptr);
  return 0;
}

int BCDF_update_curvatures(BCDF_s* df) {
  if (BCDF_update_slopes(df) != 0) return 1;
  for (int e = 0; e < 2; ++e) {
    if (df->curvature_set[e]) {
      // A curvature vector becomes a second derivative when multiplied by the squared speed:
      // curvature (0, 0.5, 0) with a slope of length 2 gives (0, 2, 0).
      const double s2 = dot(df->slope[e], df->slope[e]);
      scale(df->curvature[e], s2, df->second[e]);
    } else {
      df->second[e][0] = df->second[e][1] = df->second[e][2] = 0;
    }
  }
  df->up_to_date = 1;
  return 0;
}

// The structure owns its point list and parameters, so they go first, while their pointers can
// still be read.
void BCDF_free_structure(BCDF_s* df) {
  if (!df) return;
  PNTLST_free(df->points);
  SM_free(df->params);
  SM_free(df);
}

}  // extern "C"
