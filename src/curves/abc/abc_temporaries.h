#pragma once
// Temporary entities of one operation, logged for deletion on every path.

#include <vector>

#include "document/update.h"
#include "foundry/types.h"

namespace abc_temps {

class Temporaries {
 public:
  Temporaries() = default;
  Temporaries(const Temporaries&) = delete;
  Temporaries& operator=(const Temporaries&) = delete;
  ~Temporaries() {
    for (tag_t t : tags_) UPDATE_log_entity_to_delete(t);
  }
  void Add(tag_t t) {
    if (t) tags_.push_back(t);
  }

 private:
  std::vector<tag_t> tags_;
};

}  // namespace abc_temps
