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
// The file head of the part that holds the record, or null. Part files here
// keep their objects only and no head, so the answer is null for every
// record; callers hand new records to a head when there is one.
Vorn::OM_file_head* OM_ask_file_head(const OM_object_t* record);
}
