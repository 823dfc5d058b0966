// Knot insertion into B-surface data in one parameter direction.

#include "surfaces/styled/blend/stybld_knots.h"

#include <vector>

#include "reckon/bcurve.h"
#include "reckon/bsurface_knots.h"

// Collapses the raw knot list into distinct records through e0922 and hands those to em4343 for u
// or em4344 for v; null or empty input, an error code or no distinct knot leaves the surface
// untouched.
void Vorn::ModlSurface::Styled::InsertSurfaceKnots(BSURF_DATA* s, bool direction_u, int count, const double* knots) {
  if (!s || count < 1 || !knots) return;
  std::vector<KNOT_DATA> records(static_cast<size_t>(count));
  int distinct = 0;
  if (e0922(count, knots, records.data(), &distinct) != 0 || distinct < 1) return;
  (direction_u ? em4343 : em4344)(s, distinct, records.data());
}

void STYBLD_insert_v_knots(BSURF_DATA* s, int count, const double* knots) {
  Vorn::ModlSurface::Styled::InsertSurfaceKnots(s, false, count, knots);
}
