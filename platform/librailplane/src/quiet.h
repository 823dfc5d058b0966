#pragma once
// Kernel calls whose failure the caller handles: a kernel error raised by the
// host's handler (820000 + n) comes back as n.

#include <utility>

#include "foundry/errors.h"

namespace pgs_detail {

template <class Call>
int Quiet(Call&& call) {
  return Vorn::Error::KernelCode(std::forward<Call>(call));
}

}  // namespace pgs_detail
