// Empty evaluator records.

#include "shapes/ffu_records.h"

#include "foundry/memory.h"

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
