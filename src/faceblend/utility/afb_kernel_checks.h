#pragma once
// Kernel queries of the face blend's update that it cannot go on without: a
// failure the kernel answers as a code (the host's handler off) is raised
// as the handler raises it (820000 + n), so the update stops there.

#include <type_traits>
#include <vector>

#include "faceblend/washout/ModlMath_VxBodyPatcher_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface::afb_kernel {

using ModlMath::vx_body_patcher::Vx;

// What a list query gives for the entity (none for 0).
inline std::vector<int> List(int (*ask)(int, int*, int**), int entity) {
  std::vector<int> out;
  if (!entity) return out;
  int n = 0;
  KernelArray<int> items;
  Vx(ask(entity, &n, items.out()));
  if (items.get()) out.assign(items.get(), items.get() + n);
  return out;
}

// A step of another library that answers a kernel failure as a status of
// its own: the kernel's failure during it raised.
inline void RaiseLastFailure() {
  VX_ERROR_s last{};
  Vx(VX_ERROR_ask_last(&last));
  Vx(last.code);
}
template <class Step>
auto Checked(Step&& step) {
  Vx(VX_ERROR_clear_last());
  if constexpr (std::is_void_v<std::invoke_result_t<Step>>) {
    step();
    RaiseLastFailure();
  } else {
    auto result = step();
    RaiseLastFailure();
    return result;
  }
}

}  // namespace Vorn::ModlSurface::afb_kernel
