// Knot insertion in the second parameter of B-surface data.

#include "surfaces/styled/stybld_knots.h"

#include <vector>

#include "reckon/bcurve.h"
#include "reckon/bsurface_knots.h"

void STYBLD_insert_v_knots(BSURF_DATA* s, int count, const double* knots) {
  if (!s || count < 1 || !knots) return;
  std::vector<KNOT_DATA> records(static_cast<size_t>(count));
  int distinct = 0;
  if (e0922(count, knots, records.data(), &distinct) != 0 || distinct < 1) return;
  em4344(s, distinct, records.data());
}
