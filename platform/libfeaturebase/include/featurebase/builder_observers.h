#pragma once
// Interfaces of builders that observe their own settings and the child
// objects they own (selection lists, constraint lists): a child tells its
// parent observer what changed by passing its own address.

namespace Vorn {

class IGenericObserver {
 public:
  virtual ~IGenericObserver();
  // Something changed: the changed object or member's address.
  virtual void Notify(void* changed) = 0;
};

class IChildOfObservable {
 public:
  virtual ~IChildOfObservable();
};

}  // namespace Vorn
