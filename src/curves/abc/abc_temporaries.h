#pragma once
// Temporary entities of one operation. They go at once when the operation
// ends, on every path, so nothing of them stays logged for the update
// (neither as changed nor for deletion): a part solved against many times
// keeps an update that reaches only what the part itself changed.

#include <vector>

#include "document/update.h"
#include "foundry/types.h"

namespace abc_temps {

// Deletes a temporary now and takes it out of every update log.
inline void Discard(tag_t t) {
  if (t) UPDATE_delete_objects_immediately(1, &t);
}

class Temporaries {
 public:
  Temporaries() = default;
  Temporaries(const Temporaries&) = delete;
  Temporaries& operator=(const Temporaries&) = delete;
  ~Temporaries() {
    for (tag_t t : tags_) Discard(t);
  }
  void Add(tag_t t) {
    if (t) tags_.push_back(t);
  }

 private:
  std::vector<tag_t> tags_;
};

}  // namespace abc_temps
