#pragma once
// What the body patcher's units share: its codes, kernel calls answering
// 0 or the raised kernel code, and the kernel marks of its dry runs.

#include <algorithm>
#include <vector>

#include "foundry/errors.h"
#include "vxengine/vx.h"

namespace Vorn::ModlMath::vx_body_patcher {

inline constexpr int kNothingToTrim = 671149;
inline constexpr int kBadParameters = 671150;
inline constexpr int kKernelBase = 820000;

// A kernel call: 0, or its failure as the host raises it (820000 + n).
template <class Call>
int Kernel(Call&& call) {
  const int n = Error::KernelCode(std::forward<Call>(call));
  return n == 0 ? 0 : kKernelBase + n;
}

// A kernel call whose failure ends the step: a code it answers (the host's
// handler off) is raised as the handler raises it.
inline void Vx(int code) {
  if (code != 0) ERROR_raise(__FILE__, __LINE__, kKernelBase + code, "kernel error %d", code);
}

// A mark rolled back to and deleted when it goes, unless it is gone.
class DryRunMark {
 public:
  DryRunMark() { m_code = Kernel([&] { return VX_MARK_create(&m_mark); }); }
  ~DryRunMark() { Release(); }
  DryRunMark(const DryRunMark&) = delete;
  DryRunMark& operator=(const DryRunMark&) = delete;
  int code() const { return m_code; }
  // Back to the mark and the mark deleted, each tried once more when the
  // kernel refuses it; the code of the first failure that stayed.
  int Release() {
    if (m_mark == 0) return 0;
    const int mark = m_mark;
    m_mark = 0;
    return RollBack(mark);
  }
  static int RollBack(int mark) {
    int code = Kernel([&] { return VX_MARK_goto(mark); });
    if (code != 0 && code != kKernelBase + VX_ERROR_bad_mark) code = Kernel([&] { return VX_MARK_goto(mark); });
    int deleted = Kernel([&] { return VX_MARK_delete(mark); });
    if (deleted != 0 && deleted != kKernelBase + VX_ERROR_bad_mark) deleted = Kernel([&] { return VX_MARK_delete(mark); });
    return code != 0 ? code : deleted;
  }

 private:
  int m_mark = 0;
  int m_code = 0;
};

inline void SortUnique(std::vector<int>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace Vorn::ModlMath::vx_body_patcher
