// Helpers of curve chains: the spline check and one curve of a chain.

#include <cmath>
#include <vector>

#include "docutil/curve_entity.h"
#include "docutil/join.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"

namespace {

// Owned B-curve data.
struct Data {
  BCURVE_DATA* d = nullptr;
  Data() = default;
  explicit Data(BCURVE_DATA* data) : d(data) {}
  ~Data() { ev0952(d); }
  // Nulling the source keeps its destructor from freeing data that now belongs to this object; the
  // vector in es0905 depends on that when it grows.
  Data(Data&& o) noexcept : d(o.d) { o.d = nullptr; }
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;
};

// Exact data of a curve, running as the curve does; null without geometry.
BCURVE_DATA* data_of(tag_t curve) {
  Vorn::CurveRecord record(curve ? evcrvu(curve) : nullptr);
  if (!record) return nullptr;
  int error = 0;
  BCURVE_DATA* d = em0960(record.get(), 1, &error);
  if (error) {
    ev0952(d);
    return nullptr;
  }
  return d;
}

void start_of(const BCURVE_DATA* d, double p[3]) {
  // Poles are stored as weighted x, y, z and the weight, so 2, 4, 6, 2 is the point 1, 2, 3.
  for (int c = 0; c < 3; ++c) p[c] = d->poles[c] / d->poles[3];
}
void end_of(const BCURVE_DATA* d, double p[3]) {
  const double* h = d->poles + 4 * (d->num_poles - 1);
  for (int c = 0; c < 3; ++c) p[c] = h[c] / h[3];
}

}  // namespace

extern "C" {

// Counts the corners of a spline, the breaks where its direction is not continuous within the
// angle srfc1[1]; a curve of another type counts 0.
void j00235(tag_t curve, int* count) {
  *count = 0;
  Vorn::CurveRecord record(curve ? evcrvu(curve) : nullptr);
  if (!record || record->type != OZ_CURVE_BCURVE) return;
  const auto* d = static_cast<const BCURVE_DATA*>(record->data);
  std::vector<double> breaks(static_cast<size_t>(d->num_poles + d->order));
  const int n = find_c0_breaks(d, breaks.data());
  // The angle in degrees becomes one minus its cosine: 60 degrees would give 0.5.
  const double closeness = 1.0 - std::cos(srfc1[1] * M_PI / 180.0);
  // The first and last entries are skipped; with n = 4, breaks 1 and 2 are tested.
  for (int i = 1; i + 1 < n; ++i)
    if (!bc_is_g1_at(d, breaks[i], closeness)) ++*count;
}

// One curve without usable data fails the whole chain with 0. Reversals act on the pieces' own
// data, not on the entities passed in.
tag_t es0905(const tag_t* curves, int count) {
  if (!curves || count < 1) return 0;
  std::vector<Data> pieces;
  for (int i = 0; i < count; ++i) {
    pieces.emplace_back(data_of(curves[i]));
    if (!pieces.back().d) return 0;
  }
  if (count == 1) return k0990c(pieces[0].d);
  // Each curve runs on from the end reached so far; the first runs towards
  // the second.
  auto gap = [](const double* a, const double* b) { return Vorn::Math::distance(a, b); };
  double s0[3], e0[3], s1[3], e1[3];
  start_of(pieces[0].d, s0);
  end_of(pieces[0].d, e0);
  start_of(pieces[1].d, s1);
  end_of(pieces[1].d, e1);
  // With a first piece from 0 to 10 and a second from 0 to -5 on one axis, the start gap is 0 and
  // the end gap 10, so the first is reversed. A tie keeps its direction.
  if (std::min(gap(s0, s1), gap(s0, e1)) < std::min(gap(e0, s1), gap(e0, e1))) bc_rev_dir(pieces[0].d);
  for (int i = 1; i < count; ++i) {
    double reached[3], s[3], e[3];
    // Read again in each round, because the previous piece may just have been reversed.
    end_of(pieces[i - 1].d, reached);
    start_of(pieces[i].d, s);
    end_of(pieces[i].d, e);
    if (gap(e, reached) < gap(s, reached)) bc_rev_dir(pieces[i].d);
  }
  std::vector<BCURVE_DATA*> data;
  // These pointers are borrowed; pieces still owns and frees the data.
  for (const Data& p : pieces) data.push_back(p.d);
  int status = 1;
  Data joined(bc_jnt_bcs(count, data.data(), 1, 0, srfc1[0], nullptr, &status));
  return joined.d && status == 0 ? k0990c(joined.d) : 0;
}

}  // extern "C"
