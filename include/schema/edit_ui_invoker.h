#pragma once
// Interface of the edit dialogs that the edit-panel module offers at run
// time, one per parameter class.

#include "featurebase/types.h"

// Returned by an edit-dialog hook when no dialog is registered for the class.
enum { BRENFOLD_ERR_NO_EDIT_DIALOG = 2610001 };

namespace Vorn {
namespace ModlFeatureUI {

// The module registers an object of this interface with
// LibraryCallbackRegistrant::RegisterInterface("libeditpanels", key, p),
// where p is the IEditUIInvoker* converted to void* and key is
// "<parameter class type name>#<IEditUIInvoker type name>", both type names
// as typeid(...).name() gives them.
class IEditUIInvoker {
 public:
  // Opens the edit dialog of the record; returns 0 or an error code.
  virtual int Invoke(FEATURE_RECORD* record, int* out) = 0;

 protected:
  ~IEditUIInvoker() = default;
};

}  // namespace ModlFeatureUI
}  // namespace Vorn
