// B-curve data of a curve entity.

#include "reckon/bcurve_of_entity.h"

#include "reckon/curve.h"
#include "reckon/entity.h"

extern "C" {

BCURVE_DATA* ev091u(tag_t curve) {
  OZ_CURVE_struct_s* c = evcrvu(curve);
  if (!c) return nullptr;
  BCURVE_DATA* d = c->type == OZ_CURVE_BCURVE ? BCEV_copy(static_cast<const BCURVE_DATA*>(c->data)) : nullptr;
  evcrvf(c);
  return d;
}

}  // extern "C"
