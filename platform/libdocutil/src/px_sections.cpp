// Kernel helpers of single-body sections.

#include "docutil/px_sections.h"

#include "docutil/px.h"
#include "document/es.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

extern "C" {

// Small lookups between entities, kernel tags and curve records, each giving 0 or null when there
// is nothing to find.
int es7010_occ(tag_t entity, int* kernel) {
  const int k = entity != 0 ? static_cast<int>(ES_solid_ask_kernvex_tag(entity)) : 0;
  if (kernel) *kernel = k;
  return k;
}

OZ_CURVE_struct_s* pxtccu_new(int kernel_curve, const double* interval, const void* options, int flag) {
  (void)options, (void)flag;
  OZ_CURVE_struct_s* record = EVC_curve_of_kernel_tag(kernel_curve);
  if (!record || !interval) return record;
  // Written as a negation so that a NaN limit fails along with equal or reversed ones. The record
  // is released because the caller gets null.
  if (!(interval[1] > interval[0])) {
    evcrvf(record);
    return nullptr;
  }
  return record;
}

tag_t PX_look_checking(int kernel_face) {
  logical alive = false;
  // pxlook compares tag numbers only, so a tag that is no longer alive is turned away first.
  if (kernel_face == 0 || VX_ENTITY_is(kernel_face, &alive) != 0 || !alive) return 0;
  return pxlook(kernel_face);
}

}  // extern "C"
