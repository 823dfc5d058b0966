#pragma once
// Arc-spline chains built from straights and arcs, holders that free them,
// and the checks every constructed chain must pass.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "arc_splines/arc_spline_data.h"
#include "fixtures/curve_sample_fixtures.h"

namespace arctest {

// A millimetre work part per test; curve entities keep their kernel curves,
// which go with the test.
class ArcSplineTest : public fixtures::MillimetrePart {
 protected:
  void TearDown() override;
};

// A chain freed at scope exit.
template <class T, void (*Free)(T**)>
struct Holder {
  T* c = nullptr;
  Holder() = default;
  explicit Holder(T* chain) : c(chain) {}
  ~Holder() { Free(&c); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  T* operator->() const { return c; }
};
using Chain2 = Holder<ARC_SPLINE_seg_chain_2d_s, ARC_SPLINE_free_seg_chain_2d>;
using Chain3 = Holder<ARC_SPLINE_seg_chain_3d_s, ARC_SPLINE_free_seg_chain_3d>;

// Largest distance from samples+1 points along the chain to the curve and
// from as many points of the curve to the chain.
double chain_curve_deviation(const ARC_SPLINE_seg_chain_3d_s* chain, tag_t curve, int samples);

// A new straight or arc record (the caller or a chain owns it).
ARC_SPLINE_1_seg_2d_s* straight(double x0, double y0, double x1, double y1);
ARC_SPLINE_1_seg_2d_s* arc(double x0, double y0, double start_angle, double central, double radius, int orientation);

// A chain of slots slots holding the segments from slot 0 (taken).
ARC_SPLINE_seg_chain_2d_s* chain_of(std::vector<ARC_SPLINE_1_seg_2d_s*> segs, int slots = 0);
// (0,0)-(10,0), a left quarter circle of radius 5 to (15,5), (15,5)-(15,10):
// length 15 + 2.5 pi.
ARC_SPLINE_seg_chain_2d_s* hook_chain(int slots = 0);

// Section system: origin and a rotation about (1, 1, 1) by degrees.
MTX4_s tilted_section(const double origin[3], double degrees);

// Consecutive segments meet within the match tolerance and are tangent
// within 1e-9 radians; the global parameters add up the lengths.
void expect_valid_chain(const ARC_SPLINE_seg_chain_2d_s* chain);
// The B-curve and the chain have the same shape: sampled points of each lie
// on the other within tol, and the ends agree.
void expect_same_shape(const BCURVE_DATA* curve, const ARC_SPLINE_seg_chain_3d_s* chain, double tol = 1e-9);

// The chain's segments as letters: S a straight and A an arc with extent,
// s and a degenerate ones.
std::string segment_letters(const ARC_SPLINE_seg_chain_2d_s* chain);

}  // namespace arctest
