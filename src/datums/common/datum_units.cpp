#include "common/datum_units.h"

#include "document/part.h"
#include "foundry/file.h"
#include "foundry/om.h"
#include "numerics/scale.h"

namespace datum_units {

PartUnits::PartUnits() : PartUnits(NULL_TAG) {}

namespace {

// The factors of the part last asked, by its file. A part's units never
// change and tags are never reused, so the entry holds while that part is
// alive and still owns the file.
struct UnitsOfFile {
  OM_file_t* file = nullptr;
  tag_t part = NULL_TAG;
  double to_part = 0.0;
  double to_kernel = 0.0;
};

UnitsOfFile g_units_of_file;

bool units_of_file_hold(OM_file_t* file) {
  if (file == nullptr || file != g_units_of_file.file) return false;
  const OM_object_t* part = TAG_ask_pointer_of_tag_checked(g_units_of_file.part);
  return part != nullptr && OM_ask_file_of_object(part) == file;
}

}  // namespace

PartUnits::PartUnits(tag_t object)
    : to_kernel_(pxsfac[0]), to_part_(pxsfac[1]), saved_{pxsfac[0], pxsfac[1]} {
  const OM_object_t* o = object != NULL_TAG ? TAG_ask_pointer_of_tag_checked(object) : nullptr;
  OM_file_t* file = o != nullptr ? OM_ask_file_of_object(o) : nullptr;
  if (units_of_file_hold(file)) {
    to_part_ = g_units_of_file.to_part;
    to_kernel_ = g_units_of_file.to_kernel;
  } else {
    const tag_t part = o != nullptr ? PART_ask_part_of_object(object) : NULL_TAG;
    double first = 0.0, second = 0.0;
    if (part != NULL_TAG && PART_ask_kv_scale_factors(part, &first, &second) == 0) {
      to_part_ = first;
      to_kernel_ = second;
      g_units_of_file = {file, part, first, second};
    }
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
