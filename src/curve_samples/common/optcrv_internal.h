#pragma once
// Shared pieces of the discrete curve toolkit: raising its failures, owners
// of what it allocates, angles and the toolkit's distances. Its steps report
// and go on through the error kit (VORN_REPORT_AND_CONTINUE, which the
// toolkit's routines answer as 1 on failure); vectors are the geometry core's
// (numerics/vec3.h; VEC3_unitize where a zero vector marks a failed unit).

#include <cmath>
#include <utility>
#include <vector>

#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/owned.h"
#include "foundry/types.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "numerics/scale.h"

// Raises the toolkit's failure with its text.
#define OPTCRV_RAISE(text) ERROR_raise(__FILE__, __LINE__, OPTCRV_ERR, "%s", text)

namespace optcrv {

// Frees a whole sample (its arrays and its record); null is ignored.
void free_sample(curvsamp_s* s);
// A sample released whole at scope exit unless released.
using Sample = Vorn::Owned<curvsamp_s, free_sample>;
// A curve record freed at scope exit unless released.
using Curve = Vorn::CurveRecord;
// B-curve data freed (ev0952) at scope exit unless released.
using Vorn::BCurveData;

// A curve entity freed with EVM_free_wb_curve at scope exit unless released:
// the host's entity services free it first, then the kernel (a curve class
// only), which is more than a scratch kernel entity's deletion.
class CurveTag {
 public:
  CurveTag() = default;
  explicit CurveTag(tag_t t) : m_t(t) {}
  ~CurveTag();
  CurveTag(const CurveTag&) = delete;
  CurveTag(CurveTag&& other) noexcept : m_t(other.release()) {}
  CurveTag& operator=(const CurveTag&) = delete;
  tag_t get() const { return m_t; }
  tag_t* out() {
    reset();
    return &m_t;
  }
  tag_t release() { return std::exchange(m_t, 0u); }
  void reset(tag_t t = 0);

 private:
  tag_t m_t = 0;
};

// Curve entities freed with EVM_free_wb_curve at scope exit; the tags stay a
// plain list for the calls that take them, and a tag zeroed there is kept.
struct CurveTags {
  std::vector<tag_t> tags;
  CurveTags() = default;
  CurveTags(const CurveTags&) = delete;
  CurveTags& operator=(const CurveTags&) = delete;
  ~CurveTags() { clear(); }
  // Frees them all now.
  void clear();
};

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
constexpr double kRadToDeg = Vorn::Math::kDegreesPerRadian;

inline double sin_deg(double degrees) { return std::sin(degrees * kDegree); }
inline double cos_deg(double degrees) { return std::cos(degrees * kDegree); }

// The toolkit's millimetre constants in part units.
double mm(double millimetres);
// 0.0254 mm in part units: the standard small distance.
inline double small_distance() { return mm(0.0254); }

// Break lists hold KNOT_DATA records whose integer is the break's kind.
inline int& kind(KNOT_DATA& k) { return k.multiplicity; }
inline int kind(const KNOT_DATA& k) { return k.multiplicity; }

// Number of used slots.
inline int slot_count(const curvsamp_s* s) { return s->last - s->first + 1; }
inline bool in_sample(const curvsamp_s* s, int slot) { return slot >= s->first && slot <= s->last; }
// Whether a break code is selected by a query kind.
inline bool kind_selects(int kind, int code) {
  return (kind == 0 && code == 0) || (kind == 1 && code == 1) || (kind == 10 && code < 2);
}

}  // namespace optcrv
