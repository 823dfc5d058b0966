#pragma once
// Part-module transfers: the record a transfer between a part and its part
// module carries, and the utilities the document host module offers at run
// time to decide what comes back from the module.

#include "foundry/om.h"

namespace Vorn {

// Application data of a part-module transfer: the kind of transfer (1 brings
// objects back from the module) and the object they are brought into.
struct PartModule_xfer_s {
  int mode = 0;
  tag_t target = NULL_TAG;
};

namespace ModlFeature {

// The module registers an object of this interface with
// LibraryCallbackRegistrant::RegisterInterface("libdochost", key, p), where p
// is the IPartModuleUtils* converted to void* and key is
// typeid(IPartModuleUtils).name(). Absent module: nothing is repatriated.
class IPartModuleUtils {
 public:
  // First slot; this library does not call it.
  virtual void Reserved() {}
  // Whether top, the top object of a transferred feature, goes back into target.
  virtual bool IsRepatriated(OM::Object* top, OM::Object* target) = 0;

 protected:
  ~IPartModuleUtils() = default;
};

}  // namespace ModlFeature
}  // namespace Vorn
