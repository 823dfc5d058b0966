#pragma once
// Kernel calls of the framework: a failure, returned or raised by the host's
// error handler (820000 + n), becomes the framework's kernel code.

#include "curvefab/errors.h"
#include <utility>

#include "foundry/errors.h"

namespace csf_detail {

template <class Call>
int quiet(Call&& call) {
  return Vorn::Error::KernelCode(std::forward<Call>(call));
}

template <class Call>
void checked(Call&& call, const char* what) {
  if (const int code = quiet(call); code != 0)
    ERROR_raise(__FILE__, __LINE__, csf::CSF_ERR_kernel, "%s failed with kernel code %d", what, code);
}

}  // namespace csf_detail
