// Adapters of "Features.DatumPlaneFeature" and "Features.DatumAxisFeature":
// a datum feature's body entity is its datum plane or axis. A tag that is
// no feature record answers 0 as its datum.

#include "automation/Features_DatumAxisFeature_Interface.h"
#include "automation/Features_DatumPlaneFeature_Interface.h"
#include "featurebase/feature_record.h"
#include "foundry/referenced.h"

namespace {

tag_t DatumOf(tag_t feature) {
  if (Vorn::OM::TagAs<Vorn::FEATURE_RECORD>(feature) == nullptr) return NULL_TAG;
  return FREC_ask_body_eid(feature);
}

}  // namespace

int JAX_DATUM_PLANE_FEATURE_get_datum_plane(tag_t object, tag_t* datumPlane) {
  *datumPlane = NULL_TAG;
  *datumPlane = DatumOf(object);
  return 0;
}

int JAX_DATUM_AXIS_get_datum_axis(tag_t object, tag_t* datumAxis) {
  *datumAxis = NULL_TAG;
  *datumAxis = DatumOf(object);
  return 0;
}
