#pragma once
// One run of a projection for the kernel-failure loops: the projection
// answers its own result (0 for those that answer nothing).

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"

namespace cproj_test {

// The raised code, else the projection's non-zero result, else 1 when it
// made nothing; 0 with the curves it made in *out.
inline int run_for_code(const std::function<int(Vorn::OM::Set*, int*)>& projection, std::vector<tag_t>* out) {
  const Vorn::TagSetHolder set;
  int count = 0, result = 0;
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] { result = projection(set.get(), &count); },
                                         {Vorn::Error::passes_severe, Vorn::Error::reports_none});
  if (code != 0) return code;
  if (result != 0) return result;
  if (count == 0) return 1;
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(set.get(), &n, tags.out());
  out->assign(tags.get(), tags.get() + n);
  return 0;
}

}  // namespace cproj_test
