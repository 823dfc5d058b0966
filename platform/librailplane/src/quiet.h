#pragma once
// Kernel calls whose failure the caller handles: a kernel error raised by the
// host's handler (820000 + n) comes back as n.

#include "foundry/errors.h"

namespace pgs_detail {

template <class Call>
int Quiet(Call&& call) {
  try {
    return call();
  } catch (const Vorn::Error::Exception& e) {
    const int code = e.askCode();
    if (code <= 820000 || code >= 830000) throw;
    e.endHandling();
    return code - 820000;
  }
}

}  // namespace pgs_detail
