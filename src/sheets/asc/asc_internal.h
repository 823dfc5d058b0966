#pragma once
// Small helpers the sheet deformation units share (inline only).

#include <algorithm>

#include "curve_samples/optcrv_sheet.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/ffd_queries.h"
#include "foundry/types.h"
#include "numerics/layouts.h"
#include "vxengine/vx.h"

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

// Runs body under the library's catch: status for a raised failure (which
// is reported and ends here), else what body answers.
template <class Body>
int AscCaught(int line, int status, Body&& body) {
  return Vorn::Error::firewall("asc", line, [&]() -> int { return body(); }) != 0 ? status : 0;
}

// A pool array of n values (room for one at least).
template <class T>
T* AscNewArray(int n) {
  return static_cast<T*>(SM_alloc(sizeof(T) * std::max(n, 1)));
}

// The sheet's closest point to p (part units) and its normal there, the
// face's sense taken into account; raises the text when there is none.
inline Vorn::Math::Point3 AscClosest(const double* tolerances, int sheet, const Vorn::Math::Point3& p,
                                     double normal[3], const char* failure) {
  EVM_surf_eval_data_s ev{};
  int face = 0, surf = 0, fail = 0;
  double distance = 0.0;
  bool along = false, second = false;
  if (OPTCRV_wb_range_point_sheet(&p, sheet, tolerances[1], &ev, &face, &surf, &distance, &along, &second, &fail) >=
          1 ||
      !face)
    AscFail(__LINE__, failure);
  if (normal) {
    Vorn::Math::copy(ev.normal, normal);
    int face_surf = 0;
    logical sense = true;
    if (VX_FACE_ask_oriented_surf(face, &face_surf, &sense) == 0 && !sense) Vorn::Math::scale(normal, -1.0, normal);
  }
  return {ev.point[0], ev.point[1], ev.point[2]};
}

// The sheet's hit along the direction through p (part units) and, with
// derivatives 2, its normal; raises the text when there is none.
inline Vorn::Math::Point3 AscHit(const double* tolerances, int sheet, const Vorn::Math::Vector3& direction,
                                 const Vorn::Math::Point3& p, int derivatives, double normal[3], const char* failure) {
  const double at[3] = {p.x * pxsfac[0], p.y * pxsfac[0], p.z * pxsfac[0]};
  EVM_surf_eval_data_s ev{};
  int face = 0, surf = 0;
  double uv[2];
  if (FFD_kv_rayfire_point_sheet(at, Vorn::Math::xyz(direction), sheet, tolerances[0] * pxsfac[0], derivatives, &ev,
                                 &face, &surf, uv) > 0 ||
      !face)
    AscFail(__LINE__, failure);
  if (normal) Vorn::Math::copy(ev.normal, normal);
  return {ev.point[0] * pxsfac[1], ev.point[1] * pxsfac[1], ev.point[2] * pxsfac[1]};
}

}  // namespace asc_detail
