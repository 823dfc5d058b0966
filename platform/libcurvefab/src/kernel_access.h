#pragma once
// Kernel calls of the framework: a failure, returned or raised by the host's
// error handler (820000 + n), becomes the framework's kernel code.

#include "curvefab/errors.h"
#include "foundry/errors.h"

namespace csf_detail {

template <class Call>
int quiet(Call&& call) {
  try {
    return call();
  } catch (const Vorn::Error::Exception& e) {
    const int code = e.askCode();
    if (code <= 820000 || code >= 830000) throw;
    e.endHandling();
    return code - 820000;
  }
}

template <class Call>
void checked(Call&& call, const char* what) {
  if (const int code = quiet(call); code != 0)
    ERROR_raise(__FILE__, __LINE__, csf::CSF_ERR_kernel, "%s failed with kernel code %d", what, code);
}

}  // namespace csf_detail
