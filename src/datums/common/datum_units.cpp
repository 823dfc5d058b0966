#include "datums/common/datum_units.h"

#include "document/part.h"
#include "foundry/file.h"
#include "foundry/journal.h"
#include "foundry/om.h"
#include "numerics/scale.h"

namespace datum_units {

PartUnits::PartUnits() : PartUnits(NULL_TAG) {}

namespace {

// The factors of the part last asked, by its file. Tags are never reused, so
// the entry holds while that part is alive, still owns the file and keeps
// its units.
struct UnitsOfFile {
  OM_file_t* file = nullptr;
  tag_t part = NULL_TAG;
  int units = -1;
  double to_part = 0.0;
  double to_kernel = 0.0;
};

UnitsOfFile g_units_of_file;

// The factors of the object last asked, by its tag and pointer: they hold
// while the object store does not change (no object moved to another part,
// no part's units written, nothing deleted or rolled back).
struct UnitsOfObject {
  tag_t tag = NULL_TAG;
  const OM_object_t* object = nullptr;
  uint64_t epoch = 0;
  double to_part = 0.0;
  double to_kernel = 0.0;
};

UnitsOfObject g_units_of_object;

bool units_of_file_hold(OM_file_t* file) {
  if (file == nullptr || file != g_units_of_file.file) return false;
  const OM_object_t* part = TAG_ask_pointer_of_tag_checked(g_units_of_file.part);
  return part != nullptr && OM_ask_file_of_object(part) == file &&
         static_cast<const Vorn::PART_part*>(part)->units == g_units_of_file.units;
}

}  // namespace

PartUnits::PartUnits(tag_t object)
    : to_kernel_(pxsfac[0]), to_part_(pxsfac[1]), saved_{pxsfac[0], pxsfac[1]} {
  const uint64_t epoch = OM_ask_change_epoch();
  if (object != NULL_TAG && object == g_units_of_object.tag && epoch == g_units_of_object.epoch) {
    to_part_ = g_units_of_object.to_part;
    to_kernel_ = g_units_of_object.to_kernel;
  } else {
    read_factors(object, epoch);
  }
  pxsfac[0] = to_kernel_;
  pxsfac[1] = to_part_;
}

PartUnits::PartUnits(const OM_object_t* object)
    : to_kernel_(pxsfac[0]), to_part_(pxsfac[1]), saved_{pxsfac[0], pxsfac[1]} {
  const uint64_t epoch = OM_ask_change_epoch();
  if (object != nullptr && object == g_units_of_object.object && epoch == g_units_of_object.epoch) {
    to_part_ = g_units_of_object.to_part;
    to_kernel_ = g_units_of_object.to_kernel;
  } else {
    read_factors(object != nullptr ? OM_ask_object_tag(object) : NULL_TAG, epoch);
  }
  pxsfac[0] = to_kernel_;
  pxsfac[1] = to_part_;
}

void PartUnits::read_factors(tag_t object, uint64_t epoch) {
  const OM_object_t* o = object != NULL_TAG ? TAG_ask_pointer_of_tag_checked(object) : nullptr;
  OM_file_t* file = o != nullptr ? OM_ask_file_of_object(o) : nullptr;
  if (units_of_file_hold(file)) {
    to_part_ = g_units_of_file.to_part;
    to_kernel_ = g_units_of_file.to_kernel;
  } else {
    const tag_t part = o != nullptr ? PART_ask_part_of_object(object) : NULL_TAG;
    double first = 0.0, second = 0.0;
    if (part == NULL_TAG || PART_ask_kv_scale_factors(part, &first, &second) != 0) return;
    to_part_ = first;
    to_kernel_ = second;
    g_units_of_file = {file, part, PART_ask_units(part), first, second};
  }
  g_units_of_object = {object, o, epoch, to_part_, to_kernel_};
}

PartUnits::~PartUnits() {
  pxsfac[0] = saved_[0];
  pxsfac[1] = saved_[1];
}

}  // namespace datum_units
