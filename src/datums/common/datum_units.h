#pragma once
// Lengths between the kernel (metres) and the part that owns an object.
//
// The factors come from one source, the part that owns the object (a feature
// record, datum entity, reference or any object in a part), never from the
// work part: a datum of an inch part keeps inches while a millimetre part is
// the work part. For its lifetime a PartUnits also holds pxsfac at those
// factors, so the platform routines called meanwhile convert the same way;
// the previous factors come back on every exit.

#include <cstdint>

#include "foundry/om.h"

namespace datum_units {

class PartUnits {
 public:
  // The factors in force: the work part's, or those of an enclosing
  // PartUnits (for routines that are handed no object).
  PartUnits();
  // An object in no part (or a null one) keeps the factors in force.
  explicit PartUnits(tag_t object);
  explicit PartUnits(const OM_object_t* object);
  ~PartUnits();
  PartUnits(const PartUnits&) = delete;
  PartUnits& operator=(const PartUnits&) = delete;

  double kernel_to_part() const { return to_part_; }
  double part_to_kernel() const { return to_kernel_; }
  // Kernel lengths to part lengths, in place.
  void to_part(double* values, int count) const {
    for (int i = 0; i < count; ++i) values[i] *= to_part_;
  }
  // Part lengths to kernel lengths, in place.
  void to_kernel(double* values, int count) const {
    for (int i = 0; i < count; ++i) values[i] *= to_kernel_;
  }

 private:
  // The factors of the object's part, when it is in one.
  void read_factors(tag_t object, uint64_t epoch);

  double to_kernel_;
  double to_part_;
  double saved_[2];
};

}  // namespace datum_units
