// Sheet bodies of B-surface data.

#include "docutil/bsurface.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

extern "C" int pxbsby_a(const BSURF_DATA* bs, int option, int make_solid, int* warning, int* status) {
  (void)option;
  (void)make_solid;  // sheets stay sheets: a closed result is not filled here
  if (warning) *warning = 0;
  int errors = 0, surface = 0, body = 0;
  *status = pxbss1(bs, &surface, &errors);
  if (*status != 0) return 0;
  Vorn::ScratchEntity held(surface);
  VX_UVBOX_s box{};
  if ((*status = VX_SURF_ask_uvbox(surface, &box)) != 0) return 0;
  if ((*status = VX_SURF_make_sheet_body(surface, box, &body)) != 0) return 0;
  return body;
}
