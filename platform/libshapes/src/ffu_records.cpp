// Empty evaluator records.

#include "shapes/ffu_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundry/memory.h"
#include "reckon/bcurve_ops.h"

// Allocates, copies and checks the records for B-curves, B-surfaces and data points, and prepares
// parameters and knots from such points. New curves and surfaces have zero knots and unit weights,
// so the caller fills in knots and poles, and FFU_init_bsrf_for_evaluation then checks a surface
// and sets its rational flag. Data points are stored by column, one array per coordinate and
// parameter; FFU_append_data_point fills them, FFU_get_PNT_data_parameters derives their
// parameters, and FFU_select_a_knot_vector can take its knots from those.
extern "C" BCURVE_DATA* FFU_create_empty_BCURVE_DATA(int poles, int order, int rational) {
  if (order < 1 || poles < order) return nullptr;
  auto* data = static_cast<BCURVE_DATA*>(SM_calloc(1, sizeof(BCURVE_DATA)));
  data->num_poles = poles;
  data->order = order;
  data->polynomial = rational ? 0 : 1;
  data->knots = static_cast<double*>(SM_calloc(static_cast<size_t>(poles + order), sizeof(double)));
  data->poles = static_cast<double*>(SM_calloc(static_cast<size_t>(4 * poles), sizeof(double)));
  for (int i = 0; i < poles; ++i) data->poles[4 * i + 3] = 1.0;
  return data;
}

extern "C" BSURF_DATA* FFU_create_empty_BSURF_DATA(int order_u, int order_v, int poles_u, int poles_v, int periodic_u,
                                                   int periodic_v) {
  // Each direction needs at least as many poles as its order. The knot arrays hold poles + order
  // values, so 6 poles of order 4 get 10 knots.
  if (order_u < 1 || order_v < 1 || poles_u < order_u || poles_v < order_v) return nullptr;
  auto* data = static_cast<BSURF_DATA*>(SM_calloc(1, sizeof(BSURF_DATA)));
  data->num_poles_u = poles_u;
  data->num_poles_v = poles_v;
  data->order_u = order_u;
  data->order_v = order_v;
  data->periodic_u = periodic_u ? 1 : 0;
  data->periodic_v = periodic_v ? 1 : 0;
  data->knots_u = static_cast<double*>(SM_calloc(static_cast<size_t>(poles_u + order_u), sizeof(double)));
  data->knots_v = static_cast<double*>(SM_calloc(static_cast<size_t>(poles_v + order_v), sizeof(double)));
  const size_t n = static_cast<size_t>(poles_u) * static_cast<size_t>(poles_v);
  data->poles = static_cast<double*>(SM_calloc(4 * n, sizeof(double)));
  // A pole takes four reals, and the fourth is its weight. It must not stay at zero, because
  // FFU_init_bsrf_for_evaluation refuses weights that are not positive.
  for (size_t i = 0; i < n; ++i) data->poles[4 * i + 3] = 1.0;
  return data;
}

// Refuses missing arrays, descending knots and weights that are not positive and finite. The
// rational flag is written after every check has passed, so a refused surface keeps its old one.
extern "C" int FFU_init_bsrf_for_evaluation(BSURF_DATA* data) {
  if (!data || !data->knots_u || !data->knots_v || !data->poles) return 1;
  // Equal neighbours pass, since a multiple knot is a repeated value.
  for (int i = 1; i < data->num_poles_u + data->order_u; ++i)
    if (data->knots_u[i] < data->knots_u[i - 1]) return 1;
  for (int i = 1; i < data->num_poles_v + data->order_v; ++i)
    if (data->knots_v[i] < data->knots_v[i - 1]) return 1;
  int rational = 0;
  for (int i = 0; i < data->num_poles_u * data->num_poles_v; ++i) {
    const double w = data->poles[4 * i + 3];
    if (!(w > 0.0) || !std::isfinite(w)) return 1;
    // One weight other than exactly 1.0 makes the whole surface rational.
    if (w != 1.0) rational = 1;
  }
  data->rational = rational;
  return 0;
}

// The copy has its own knot and pole arrays, so changing or freeing either surface leaves the
// other intact.
extern "C" BSURF_DATA* FFU_copy_a_BSURF_DATA(const BSURF_DATA* data) {
  if (!data) return nullptr;
  BSURF_DATA* copy = FFU_create_empty_BSURF_DATA(data->order_u, data->order_v, data->num_poles_u, data->num_poles_v,
                                                 data->periodic_u, data->periodic_v);
  if (!copy) return nullptr;
  std::memcpy(copy->knots_u, data->knots_u, sizeof(double) * static_cast<size_t>(data->num_poles_u + data->order_u));
  std::memcpy(copy->knots_v, data->knots_v, sizeof(double) * static_cast<size_t>(data->num_poles_v + data->order_v));
  std::memcpy(copy->poles, data->poles, sizeof(double) * 4 * static_cast<size_t>(data->num_poles_u * data->num_poles_v));
  // The new record starts with a zero flag, so this has to be carried over separately.
  copy->rational = data->rational;
  return copy;
}

extern "C" DATA_POINT_INFO* FFU_construct_data_point_info(int n_coordinates, int n_parameters, int capacity) {
  // The limits match the record's columns: one to three coordinates and up to two parameters.
  // Columns not asked for stay null.
  if (n_coordinates < 1 || n_coordinates > 3 || n_parameters < 0 || n_parameters > 2 || capacity < 1) return nullptr;
  auto* points = static_cast<DATA_POINT_INFO*>(SM_calloc(1, sizeof(DATA_POINT_INFO)));
  points->n_coordinates = n_coordinates;
  points->n_parameters = n_parameters;
  points->capacity = capacity;
  for (int c = 0; c < n_coordinates; ++c)
    points->coordinates[c] = static_cast<double*>(SM_calloc(static_cast<size_t>(capacity), sizeof(double)));
  for (int p = 0; p < n_parameters; ++p)
    points->parameters[p] = static_cast<double*>(SM_calloc(static_cast<size_t>(capacity), sizeof(double)));
  return points;
}

extern "C" void FFU_destruct_data_point_info(DATA_POINT_INFO* points) {
  if (!points) return;
  for (double* a : points->coordinates) SM_free(a);
  for (double* a : points->parameters) SM_free(a);
  SM_free(points);
}

// Returns 1 when the record is full; the capacity set at construction does not grow. Without
// parameters the point gets zeros, to be replaced later by FFU_get_PNT_data_parameters.
extern "C" int FFU_append_data_point(DATA_POINT_INFO* points, const double* coordinates, const double* parameters) {
  if (!points || !coordinates || points->count >= points->capacity) return 1;
  const int k = points->count++;
  for (int c = 0; c < points->n_coordinates; ++c) points->coordinates[c][k] = coordinates[c];
  for (int p = 0; p < points->n_parameters; ++p) points->parameters[p][k] = parameters ? parameters[p] : 0.0;
  return 0;
}

extern "C" {

// Sets the first parameter column to the distance travelled along the points, divided by the
// total. The points (0,0), (3,4), (3,9) are 5 and 5 apart and get 0, 0.5 and 1.
int FFU_get_PNT_data_parameters(DATA_POINT_INFO* p) {
  if (!p || p->n_parameters < 1 || !p->parameters[0] || p->count < 2) return 1;
  double* t = p->parameters[0];
  t[0] = 0.0;
  for (int i = 1; i < p->count; ++i) {
    double d2 = 0.0;
    for (int c = 0; c < p->n_coordinates; ++c) {
      const double d = p->coordinates[c][i] - p->coordinates[c][i - 1];
      d2 += d * d;
    }
    t[i] = t[i - 1] + std::sqrt(d2);
  }
  const double total = t[p->count - 1];
  // If all the points coincide there is no length to divide by. The column has been overwritten
  // with zeros by then.
  if (total <= 0.0) return 1;
  for (int i = 1; i < p->count; ++i) t[i] /= total;
  t[p->count - 1] = 1.0;
  return 0;
}

double* FFU_select_a_knot_vector(int order, int patches, const DATA_POINT_INFO* p) {
  if (order < 2 || patches < 1) return nullptr;
  // Both ends hold order equal knots and patches - 1 lie between: order 4 with 3 patches gives 10
  // knots, namely four zeros, two interior values and four ones.
  const int n = patches + 2 * order - 1;
  auto* k = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(n)));
  for (int i = 0; i < order; ++i) {
    k[i] = 0.0;
    k[n - 1 - i] = 1.0;
  }
  // Without parameters, or with no more points than patches, the interior knots are spaced evenly.
  const bool averaged = p && p->n_parameters > 0 && p->parameters[0] && p->count > patches;
  for (int j = 1; j < patches; ++j) {
    double v = static_cast<double>(j) / patches;
    if (averaged) {
      // The parameter at the same share of the points.
      const double at = static_cast<double>(j) * (p->count - 1) / patches;
      // The limit keeps i + 1 inside the column. With 6 points, 3 patches and j = 1, at is 1.667,
      // so the knot lies two thirds of the way from parameter 1 to parameter 2.
      const int i = std::min(static_cast<int>(at), p->count - 2);
      const double f = at - i;
      v = (1.0 - f) * p->parameters[0][i] + f * p->parameters[0][i + 1];
    }
    k[order - 1 + j] = v;
  }
  return k;
}

// Accepts values strictly inside the curve's range; a value at either end, or a NaN, returns 1 and
// leaves the curve unchanged.
int FFU_insert_a_knot_to_BCURVE(BCURVE_DATA* curve, double value) {
  if (!curve) return 1;
  const double lo = curve->knots[curve->order - 1], hi = curve->knots[curve->num_poles];
  if (!(value > lo && value < hi)) return 1;
  return bc_add_m_knot(curve, value, 1) == 0 ? 0 : 1;
}

}  // extern "C"

