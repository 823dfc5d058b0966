#pragma once
// Shared pieces of the arc-spline chain modules: raising with the unit's
// name, the match tolerance, chain holders and small 2D helpers.

#include <utility>

#include "arc_spline_data.h"
#include "common/optcrv_internal.h"

namespace arcspl {

constexpr const char* kDataOps = "arc_spline_data_operations";
constexpr const char* kHermite = "arc_spline_hermite_interp_with_circles_2d";

#define ARCSPL_RAISE(unit, text) ERROR_raise(unit, __LINE__, OPTCRV_ERR, "%s", text)
// Raises 670156 when a required record is null.
#define ARCSPL_REQUIRE(unit, ptr, text) \
  do {                                  \
    if (!(ptr)) ARCSPL_RAISE(unit, text); \
  } while (0)

// 0.0254 mm in part units.
inline double match_tol() { return optcrv::small_distance(); }

// First and last slot of the chain's run, false when every slot is empty.
bool find_run(const ARC_SPLINE_seg_chain_2d_s* chain, int* first, int* last);
// Number of occupied slots.
int count_segs(const ARC_SPLINE_seg_chain_2d_s* chain);

// Holders freeing a chain at scope exit unless released.
class Chain2d {
 public:
  Chain2d() = default;
  explicit Chain2d(ARC_SPLINE_seg_chain_2d_s* c) : m_c(c) {}
  ~Chain2d() { ARC_SPLINE_free_seg_chain_2d(&m_c); }
  Chain2d(const Chain2d&) = delete;
  Chain2d& operator=(const Chain2d&) = delete;
  ARC_SPLINE_seg_chain_2d_s* get() const { return m_c; }
  ARC_SPLINE_seg_chain_2d_s* operator->() const { return m_c; }
  ARC_SPLINE_seg_chain_2d_s** out() { return &m_c; }
  ARC_SPLINE_seg_chain_2d_s* release() { return std::exchange(m_c, nullptr); }

 private:
  ARC_SPLINE_seg_chain_2d_s* m_c = nullptr;
};

class Chain3d {
 public:
  Chain3d() = default;
  explicit Chain3d(ARC_SPLINE_seg_chain_3d_s* c) : m_c(c) {}
  ~Chain3d() { ARC_SPLINE_free_seg_chain_3d(&m_c); }
  Chain3d(const Chain3d&) = delete;
  Chain3d& operator=(const Chain3d&) = delete;
  ARC_SPLINE_seg_chain_3d_s* get() const { return m_c; }
  ARC_SPLINE_seg_chain_3d_s* operator->() const { return m_c; }
  ARC_SPLINE_seg_chain_3d_s** out() { return &m_c; }
  ARC_SPLINE_seg_chain_3d_s* release() { return std::exchange(m_c, nullptr); }

 private:
  ARC_SPLINE_seg_chain_3d_s* m_c = nullptr;
};

class Seg {
 public:
  Seg() = default;
  explicit Seg(ARC_SPLINE_1_seg_2d_s* s) : m_s(s) {}
  ~Seg() { ARC_SPLINE_free_1_seg_2d(&m_s); }
  Seg(const Seg&) = delete;
  Seg& operator=(const Seg&) = delete;
  ARC_SPLINE_1_seg_2d_s* get() const { return m_s; }
  ARC_SPLINE_1_seg_2d_s** out() { return &m_s; }
  ARC_SPLINE_1_seg_2d_s* release() { return std::exchange(m_s, nullptr); }

 private:
  ARC_SPLINE_1_seg_2d_s* m_s = nullptr;
};

// B-curve data freed at scope exit unless released.
class BCurve {
 public:
  BCurve() = default;
  explicit BCurve(BCURVE_DATA* b) : m_b(b) {}
  ~BCurve() { ev0952(m_b); }
  BCurve(const BCurve&) = delete;
  BCurve& operator=(const BCurve&) = delete;
  BCURVE_DATA* get() const { return m_b; }
  BCURVE_DATA** out() {
    reset();
    return &m_b;
  }
  BCURVE_DATA* release() { return std::exchange(m_b, nullptr); }
  void reset(BCURVE_DATA* b = nullptr) { ev0952(std::exchange(m_b, b)); }

 private:
  BCURVE_DATA* m_b = nullptr;
};

inline double dist2d(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// Section system from an x direction (any perpendicular of the normal when it
// has squared length at most 1e-20): z the unit normal, x the hint made
// perpendicular, y = z x x.
void local_csys_from_x(const double origin[3], const double x_direction[3], const double normal[3],
                       MTX4_s* to_absolute, MTX4_s* to_section);

// B-curve of an arc segment in 3D: pieces of at most 90 degrees joined (a full
// circle closes); null when the arc is shorter than tol.
BCURVE_DATA* arc_seg_bcurve(const ARC_SPLINE_1_seg_2d_s* seg, const MTX4_s* to_absolute, double tol);

// The arc from p along t to q (its turn follows from the side of q; a q
// straight ahead gives the straight); *radius receives the radius, 1e19 for
// the straight. Status 1 when q is p or lies straight behind.
int chord_end_arc(const double p[2], const double t[2], const double q[2], int orientation, double* radius,
                  ARC_SPLINE_1_seg_2d_s* seg);

}  // namespace arcspl
