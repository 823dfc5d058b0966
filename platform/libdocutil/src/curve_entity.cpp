// Curve entities of B-curve data.

#include "docutil/curve_entity.h"

#include "document/rm.h"
#include "reckon/law_fit.h"
#include "vxengine/vx.h"

extern "C" {

// Makes a kernel curve of the data and puts its tag on a new spline entity. If the entity cannot
// be made, the kernel curve is deleted again so that nothing is left over.
tag_t k09evb(const BCURVE_DATA* data) {
  int kernel = 0;
  if (!data || kfp_bcurve_to_kernel(data, &kernel) != 0 || kernel == 0) return 0;
  tag_t entity = 0;
  if (RM_create_entity(RM_type_spline, 0, &entity) != 0) {
    VX_ENTITY_delete(1, &kernel);
    return 0;
  }
  OM_set_tag(RM_ask_entity_of_tag(entity, 0), Vorn::RM_entity::kernelTagAttId, static_cast<tag_t>(kernel));
  return entity;
}

tag_t k0990c(const BCURVE_DATA* data) { return k09evb(data); }

}  // extern "C"
