#pragma once
// Display-change callbacks of interactive displays, and the animated
// geometry of a face as kernel geometry.

#include <map>

#include "brenfold_export.h"
#include "foundry/callback.h"
#include "foundry/memory.h"
#include "foundry/types.h"

namespace Vorn {
namespace ModlUtils {

// At most one display-change subscription per client (an address). The one
// instance lives for the process. Registrations are handles of the callback
// registry: the manager is not copyable, so that no two managers withdraw
// the same handle.
class BRENFOLD_API AOCallbackManager {
 public:
  typedef void (*Callback)(int reason, const void* data, void* client);

  static AOCallbackManager* GetManager();
  // A client already subscribed keeps its first function.
  void AddCallback(void* client, Callback callback);
  void RemoveCallback(void* client);

  virtual ~AOCallbackManager();
  AOCallbackManager(const AOCallbackManager&) = delete;
  AOCallbackManager& operator=(const AOCallbackManager&) = delete;

 protected:
  AOCallbackManager() = default;

 private:
  struct Entry {
    CALLBACK_registered_fn_t* handle = nullptr;
    Callback callback = nullptr;
    int reason = 0;
    void* client = nullptr;
  };
  using Map = std::map<void*, Entry, std::less<void*>, Memory::SMAlloc<std::pair<void* const, Entry>>>;
  Map::iterator GetDisplayChangeCallbackFn(void* client);
  static void Dispatch(void* entry, void* data);

  Map m_callbacks;
};

// Kernel geometry of a face's animated B-surface: 0 when the face has none
// (*is_face 0); the kernel surface (*is_face 0); or, for a face of a sheet
// body, the face of a copy of the sheet embedded in that surface (*is_face 1,
// the copy in *body_copy). The caller owns what comes back, and a sheet copy
// left in *body_copy with *is_face 0.
BRENFOLD_API int GetAnimatedVXFaceOrSurface(tag_t face, int* is_face, int* body_copy);

}  // namespace ModlUtils
}  // namespace Vorn
