#include "common/datum_units.h"

#include "document/part.h"
#include "numerics/scale.h"

namespace datum_units {

PartUnits::PartUnits() : PartUnits(NULL_TAG) {}

PartUnits::PartUnits(tag_t object)
    : to_kernel_(pxsfac[0]), to_part_(pxsfac[1]), saved_{pxsfac[0], pxsfac[1]} {
  const tag_t part = object != NULL_TAG ? PART_ask_part_of_object(object) : NULL_TAG;
  double first = 0.0, second = 0.0;
  if (part != NULL_TAG && PART_ask_kv_scale_factors(part, &first, &second) == 0) {
    to_part_ = first;
    to_kernel_ = second;
  }
  pxsfac[0] = to_kernel_;
  pxsfac[1] = to_part_;
}

PartUnits::PartUnits(const OM_object_t* object)
    : PartUnits(object != nullptr ? OM_ask_object_tag(object) : NULL_TAG) {}

PartUnits::~PartUnits() {
  pxsfac[0] = saved_[0];
  pxsfac[1] = saved_[1];
}

void PartUnits::to_part(double* values, int count) const {
  for (int i = 0; i < count; ++i) values[i] *= to_part_;
}

void PartUnits::to_kernel(double* values, int count) const {
  for (int i = 0; i < count; ++i) values[i] *= to_kernel_;
}

}  // namespace datum_units
