// Kernel bodies of B-surface data.

#include "docshape/modify_surface.h"

#include "docutil/bsurface.h"
#include "vxengine/vx.h"

extern "C" {

int MODIFYSRF_mk_body_for_bs(const BSURF_DATA* bs, int sheet_kind, int flag) {
  if (!bs || sheet_kind != 1) return 0;
  int surface = 0, errors = 0;
  if (pxbss1(bs, &surface, &errors) != 0 || surface == 0) return 0;
  const VX_UVBOX_s box{{bs->knots_u[bs->order_u - 1], bs->knots_v[bs->order_v - 1], bs->knots_u[bs->num_poles_u],
                        bs->knots_v[bs->num_poles_v]}};
  int body = 0;
  if (VX_SURF_make_sheet_body(surface, box, &body) != 0) body = 0;
  VX_ENTITY_delete(1, &surface);
  return body;
}

}  // extern "C"
