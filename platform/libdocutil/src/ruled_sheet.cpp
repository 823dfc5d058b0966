// Ruled sheets: the ruled B-surface of the two sections, made a kernel
// surface and bounded into a one-face sheet over its whole box.

#include "docutil/ruled_sheet.h"

#include "docutil/bsurface.h"
#include "document/es.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/ruled_surface.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

// Exact B-curve data of a curve entity over its range (part units).
BCURVE_DATA* ruled_data_of(tag_t curve) {
  const Vorn::CurveRecord record(evcrvu(curve));
  if (!record) return nullptr;
  int error = 0;
  return em0960(record.get(), 1, &error);
}

}  // namespace

extern "C" {

int k2143b_data(const BCURVE_DATA* first, const BCURVE_DATA* second, const double point[3], int* failure) {
  if (failure) *failure = 1;
  const Vorn::Owned<BSURF_DATA, BSEV_free> ruled(BSRF_ruled_surface(first, second, point));
  if (!ruled) return 0;
  int surface = 0, errors = 0;
  if (pxbss1(ruled.get(), &surface, &errors) != 0 || !surface) return 0;
  const Vorn::ScratchEntity surface_owner(surface);
  const BSURF_DATA& d = *ruled;
  const VX_UVBOX_s box{{d.knots_u[d.order_u - 1], d.knots_v[d.order_v - 1], d.knots_u[d.num_poles_u],
                        d.knots_v[d.num_poles_v]}};
  int sheet = 0;
  if (VX_SURF_make_sheet_body(surface, box, &sheet) != 0 || !sheet) return 0;
  if (failure) *failure = 0;
  return sheet;
}

int k2143b(tag_t curve, tag_t other, int option, int* failure) {
  if (failure) *failure = 1;
  if (option != 1 || !curve || !other) return 0;
  const Vorn::BCurveData first(ruled_data_of(curve));
  if (!first) return 0;
  double point[3];
  if (ES_ask_coordinates_of_point(other, point) == 0) return k2143b_data(first.get(), nullptr, point, failure);
  const Vorn::BCurveData second(ruled_data_of(other));
  if (!second) return 0;
  return k2143b_data(first.get(), second.get(), nullptr, failure);
}

}  // extern "C"
