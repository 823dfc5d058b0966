#pragma once
// What the tri-arc analysis and the tri-arc constructions share: chains of
// chords and segments, the completion to three segments and the end
// convexities.

#include "arc_splines/arc_spline_hermite.h"

namespace tri_arcs {

constexpr double kTriNoRadius = ARC_SPLINE_STRAIGHT_RADIUS;

void tri_copy(const double* a, double* out);

bool tri_straight_like(const double* t0, const double* t1);

// A chain of room slots holding the straight from p0 to p1 along the chord.
ARC_SPLINE_seg_chain_2d_s* tri_chord_chain(const double* p0, const double* p1, int room);

// Appends the segments in order to a new chain of room slots; null (the
// segments freed) when one does not fit.
ARC_SPLINE_seg_chain_2d_s* tri_chain_of(ARC_SPLINE_1_seg_2d_s** segs, int n, int room);

ARC_SPLINE_1_seg_2d_s* tri_new_straight(const double* a, const double* b, const double* d);

ARC_SPLINE_1_seg_2d_s* tri_new_arc(const double* p, const double* t, const double* q, int orientation, int* status);

// Completes a chain of one or two segments to arc, straight, arc with
// degenerate pieces (curvature 1 / radius); mono names the mono-arc's
// messages.
void tri_complete_to_three(int start_orientation, int end_orientation, double radius,
                           ARC_SPLINE_seg_chain_2d_s* chain, bool mono);

// The convexity analysis of Hermite data with the tolerances {tol, 0.05}.
struct TriConvexity {
  int code = 0, s0 = 0, s1 = 0;
  double uv[2] = {0, 0}, X[2] = {0, 0}, B[2] = {0, 0}, C[2] = {0, 0};
  char side = 'n';
  bool failed() const { return s0 < -1 || s1 < -1; }
  bool straight_like_case() const { return s0 == 0 || s1 == 0 || code == 2; }
};

TriConvexity tri_convexities(const double* p0, const double* t0, const double* p1, const double* t1, double tol);

}  // namespace tri_arcs
