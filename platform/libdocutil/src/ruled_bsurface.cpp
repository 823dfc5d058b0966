// Ruled B-surfaces between two curve records.

#include "docutil/ruled_sheet.h"
#include "reckon/bcurve_ops.h"
#include "reckon/ruled_surface.h"

// Builds the ruled B-surface between two curve records from temporary B-curve data, which is
// released before the surface is handed over; an option other than 1 gives null.
extern "C" BSURF_DATA* k2143a(const OZ_CURVE_struct_s* first, const OZ_CURVE_struct_s* second, int option) {
  if (option != 1 || !first || !second) return nullptr;
  int error = 0;
  BCURVE_DATA* a = em0960(first, 1, &error);
  BCURVE_DATA* b = a ? em0960(second, 1, &error) : nullptr;
  BSURF_DATA* surface = a && b ? BSRF_ruled_surface(a, b, nullptr) : nullptr;
  ev0952(a);
  ev0952(b);
  return surface;
}
