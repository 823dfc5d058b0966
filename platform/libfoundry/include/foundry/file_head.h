#pragma once
// File heads: the object of a part file that keeps the part's own lists and
// takes each new feature record of the part.

#include "foundry/om.h"

namespace Vorn {

class OM_file_head {
 public:
  virtual ~OM_file_head() = default;
  // A feature record new to the part joins the head's lists.
  virtual void AddNewFeatureRecord(OM_object_t* record) = 0;
};

}  // namespace Vorn

extern "C" {
// The head of the part file that holds the object, as the library that keeps
// the part's lists finds it (it registers the finder when it loads); null for
// an object in no file, or while no finder is registered.
Vorn::OM_file_head* OM_ask_file_head(const OM_object_t* record);

typedef Vorn::OM_file_head* (*OM_file_head_finder_t)(const OM_object_t* object);
// The finder of heads (null: none).
void OM_register_file_head_finder(OM_file_head_finder_t finder);
}
