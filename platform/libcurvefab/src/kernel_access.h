#pragma once
// Kernel calls of the framework that must succeed: a failure, returned or
// raised by the host's error handler (820000 + n), is raised again as the
// framework's kernel code.

#include "curvefab/errors.h"
#include "foundry/errors.h"

namespace csf_detail {

template <class Call>
void checked(Call&& call, const char* what) {
  if (const int code = Vorn::Error::KernelCode(call); code != 0)
    ERROR_raise(__FILE__, __LINE__, csf::CSF_ERR_kernel, "%s failed with kernel code %d", what, code);
}

}  // namespace csf_detail
