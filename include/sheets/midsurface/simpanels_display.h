#pragma once
// Display interface that the simulation-panel module offers at run time, by
// which face pairs show their faces and sheets.

#include "foundry/types.h"

namespace Vorn {
namespace OM {
class Object;
}
namespace CaeUI {

// The module registers an object of this interface with
// LibraryCallbackRegistrant::RegisterInterface("libsimpanels", key, p), where
// p is the ISimpanelsDisplayInterface* converted to void* and key is
// typeid(ISimpanelsDisplayInterface).name(). The last two arguments of both
// operations are the module's.
class ISimpanelsDisplayInterface {
 public:
  // Highlights the face of a face reference in the colour.
  virtual int HighlightReference(OM::Object* reference, int colour, int flag1, int flag2) = 0;
  // Highlights a kernel body in the colour.
  virtual int HighlightBody(tag_t body, int colour, int flag1, int flag2) = 0;

 protected:
  ~ISimpanelsDisplayInterface() = default;
};

}  // namespace CaeUI
}  // namespace Vorn
