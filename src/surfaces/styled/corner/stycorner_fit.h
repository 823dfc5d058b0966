#pragma once
// Sampling, fitting and imprinting of the styled corner's boundary curves.

#include <vector>

#include "surfaces/styled/corner/stycorner_curves.h"

namespace stycorner {

// Sample points (part units), three doubles each.
struct FitSamples {
  std::vector<double> xyz;
  int count() const { return static_cast<int>(xyz.size() / 3); }
  const double* at(int i) const { return &xyz[static_cast<size_t>(3 * i)]; }
};

// End conditions of a fit: continuities (clamped to 2), unit tangents and
// second derivatives at the start and the end.
struct FitEnds {
  int continuity[2] = {0, 0};
  double tangent[2][3] = {};
  double second[2][3] = {};
  // At a curvature-continuous end on a wall: the wall's unit normal and the
  // curvature vector of its section along the end tangent, which the fit's
  // normal curvature there takes.
  bool wall_curvature[2] = {false, false};
  double wall_normal[2][3] = {};
  double wall_section[2][3] = {};
};

// One-span fit of the given degree with knots inserted (span-weighted, or
// at the worst point) until every sample is within the tolerance; 0, -1,
// -18 or the refit's code.
int FitPointsWithEnds(const FitSamples& samples, const FitEnds& ends, int degree, double tolerance, bool accept_first,
                      bool worst_point, OZ_CURVE_struct_s** result);
// The fit with half the tolerance, span-weighted then worst-point, then the
// least-squares fallback for tangent ends; 0 or a code.
int FitWithFallbacks(const FitSamples& samples, const FitEnds& ends, int degree, double tolerance, bool accept_first,
                     OZ_CURVE_struct_s** result);
// The points of n kernel edges chained in order (part units).
int SampleEdges(int n, const int* edges, double imprint_tolerance, int version, FitSamples* out);
// The normal of the plane of a sample chain; 0 or -22.
int SampleChainNormal(const FitSamples& samples, double normal[3]);
// End tangents pressed into the tangent planes of the end bodies, and at
// curvature-continuous ends the walls' section curvatures.
void WallEndData(const FitSamples& samples, const int bodies[2], FitEnds* ends);

// A guide curve imprinted normally on a body and refitted.
struct ImprintRequest {
  const OZ_CURVE_struct_s* guide = nullptr;
  int body = 0;
  double tolerance = 1e-8;  // imprint tolerance, kernel units
  double start_point[3] = {};
  int continuity[2] = {0, 0};
  int bodies[2] = {0, 0};  // wall bodies at the start and the end
  double option_tolerance = 0.0;
  int face_degree = 4;
  bool accept_first = false;
  int version = 0;
  const OZ_CURVE_struct_s* reference = nullptr;  // bridge guides refit against themselves
};
// 0 with *result, 1 (conversion failed), -11 or a fit's code; the imprint undone.
int ImprintGuide(const ImprintRequest& request, OZ_CURVE_struct_s** result);

}  // namespace stycorner
