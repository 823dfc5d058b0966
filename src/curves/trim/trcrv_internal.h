#pragma once
// Helpers shared by the string services: curve limits, removal of a curve
// from a string and the one-point cut walk.

#include "foundry/types.h"

struct OZ_CURVE_struct_s;
struct TRCRV_trim_pt_s;

namespace Vorn::Trcrv {

// Source name of the raised codes.
inline constexpr const char* kTrcrvSource = "trcrv";
// Parameters closer than this count as one place on a curve.
inline constexpr double kSameParm = 1e-10;

// The curve's own parameter limits; false for a tag without a curve.
bool CurveLimits(tag_t curve, double* low, double* high);

// Puts the curve to sleep, logs it for deletion and clears the entry.
void RemoveCurve(tag_t& curve);

// Raises a kernel failure that a service answered quietly (no record, no
// length, a write refused) as 820000 + its code, so the first code
// surfaces; nothing when the kernel reports none since the last clear.
void RaiseQuietKernelFailure();

// Writes the range (own parameters, or normalized with the flag) into the
// curve; a kernel failure behind a refused write is raised, any other
// refusal removes the curve from the string.
void KeepRange(tag_t& curve, const double range[2], int normalized);

// Cuts entries first..last of the string at the curve `index`, own
// parameter t: curves before it are removed in the delete state (keep
// false) and kept in the keep state; the point's curve keeps its chain-side
// start piece in the keep state, the piece from t on in the delete state;
// the state toggles there and the later curves follow it.
void CutAtOneParm(int index, double t, bool keep, int first, int last, tag_t* curves, const int* reversed);

// TRCRV_find_trim_point against several bounding curves at once (kind 3),
// the string's extension aiming at the one that comes nearest.
void FindTrimPoint(int bound_kind, int bound_count, const tag_t* bound_objects, const double bound_point[3],
                   int bound_index, int string_index, int count, tag_t* curves, const int* reversed, int extension,
                   int side, int both_bounds, const double* help_point, double distance_tol, double angle_tol,
                   struct TRCRV_trim_pt_s* trim_point, int* extended_index);

// A temporary entity: asleep and logged for deletion at scope exit.
class Temporary {
 public:
  Temporary() = default;
  ~Temporary() { RemoveCurve(m_tag); }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  tag_t* out() {
    RemoveCurve(m_tag);
    return &m_tag;
  }
  void reset(tag_t t) { *out() = t; }
  tag_t get() const { return m_tag; }
  tag_t release() {
    const tag_t t = m_tag;
    m_tag = 0;
    return t;
  }

 private:
  tag_t m_tag = 0;
};

}  // namespace Vorn::Trcrv
