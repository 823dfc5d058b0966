#pragma once
// Linked copies that follow their source by a motion.

#include "featurebase/types.h"
#include "foundry/types.h"

namespace Vorn {
namespace TransCopy {

// The coordinate system of a linked datum coordinate system copy.
class DatumCsys {
 public:
  explicit DatumCsys(int flags);
  // The copy's coordinate system, defined as an offset of its source's, takes
  // the xform as its new offset. Nothing for a record whose coordinate system
  // has no offset definition.
  static void SetXform(FEATURE_RECORD* target, tag_t xform);

 private:
  int m_flags;
};

}  // namespace TransCopy
}  // namespace Vorn
