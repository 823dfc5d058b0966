#pragma once
// Small helpers the sheet deformation units share (inline only).

#include "foundry/errors.h"
#include "foundry/types.h"
#include "numerics/layouts.h"

namespace asc_detail {

constexpr int kAscFailed = 670156;

// Raises the library's failure with the text.
[[noreturn]] inline void AscFail(int line, const char* text) { ERROR_raise("asc", line, kAscFailed, "%s", text); }

// A point mapped by a row-vector matrix (weight clamped at 1e-19).
inline Vorn::Math::Point3 AscMapPoint(const MTX4_s& m, const Vorn::Math::Point3& p) {
  Vorn::Math::Point3 out{};
  Vorn::Math::RowMotion::of(m.m).apply_point(&p.x, &out.x);
  return out;
}

}  // namespace asc_detail
