#pragma once
// Shared by the free-form deformation's sources.

#include "reckon/ffd_volume.h"

#pragma GCC visibility push(hidden)

namespace ffd_detail {

// The lattice's basis values on each axis at the last point evaluated:
// points that share a coordinate with the one before (the poles of a
// surface along a lattice axis) take them again. While only one axis moves
// from point to point, the lattice is kept summed over the other two along
// that axis's line, entry by entry as the points need them.
struct AxisCache {
  static constexpr int kLine = 40;
  bool valid[3] = {false, false, false};
  double t[3] = {0, 0, 0};
  int first[3] = {0, 0, 0};
  double values[3][8] = {};
  int line_axis = -1;
  bool line_known[kLine] = {};
  double line[kLine][3] = {};
};
// FFD_eval_trivariate_def through the cache.
void EvalCached(const EVM_trivariate_def_s* def, const double point[3], AxisCache* cache, double displacement[3]);

// The transition region's factor at a local point: 1 without a region.
double Damping(const EVM_trivariate_def_s* def, const double p[3]);
// The lattice over the body's box (part units) solved for the pairs; null
// when the solve fails.
EVM_trivariate_def_s* BuildVolume(int cx, int degree, int cy, int cz, double blend, double margin,
                                  const double body_box[6], const EVM_trivariate_local_morphing_data_s* data, int n,
                                  const Vorn::Math::Point3* sources, const Vorn::Math::Vector3* vectors);

}  // namespace ffd_detail

#pragma GCC visibility pop
