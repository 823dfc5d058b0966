// The trivariate B-spline displacement volume of the free-form deformation:
// its records, the lattice solve and its evaluation.

#include <math_Matrix.hxx>
#include <math_SVD.hxx>
#include <math_Vector.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "foundry/memory.h"
#include "numerics/bspline_basis.h"
#include "numerics/dense.h"
#include "numerics/vec3.h"
#include "reckon/ffd_boxes.h"
#include "reckon/ffd_volume.h"
#include "ffd_internal.h"

namespace ffd_volume {

namespace M = Vorn::Math;
// Builds a box-shaped lattice of displacement vectors that carries source points along given
// vectors, and evaluates it as a tensor-product B-spline. BuildVolume sizes the box, lays the
// knots and solves for the poles; EvalCached sums the poles around a point and scales the result
// by the blend and the region's damping. The plain evaluation runs the same path with a fresh
// cache, and the deviation query calls that for a range of points. A definition owns its knots,
// poles and copied region points until EVM_free_trivariate_def. A cache does not record which
// definition filled it, so it must serve just one.
constexpr int kMaxCount = 40;

// An empty or null list gives null; otherwise the caller owns the copy.
Vorn::Math::Point3* CopyPoints(int n, const Vorn::Math::Point3* pts) {
  if (n <= 0 || !pts) return nullptr;
  auto* out = static_cast<Vorn::Math::Point3*>(SM_alloc(sizeof(Vorn::Math::Point3) * n));
  std::memcpy(out, pts, sizeof(Vorn::Math::Point3) * n);
  return out;
}

// Basis values of one axis at t: the first pole index and order values.
int AxisBasis(const EVM_trivariate_def_s* def, int axis, double t, double* values) {
  const int n = def->counts[axis], k = def->orders[axis];
  const int span = NUM_bspline_find_span(n, k, def->knots[axis], t, false);
  NUM_bspline_basis_derivs(span, t, k, def->knots[axis], 0, values);
  // With order 4 the first span has index 3 and starts at pole 0, the next has index 4 and starts
  // at pole 1.
  return span - k + 1;
}

// The lattice's weights at p: pole indices and basis products.
void Weights(const EVM_trivariate_def_s* def, const double p[3], std::vector<int>* index, std::vector<double>* w) {
  // Eight values an axis are enough because BuildVolume caps the order at 6.
  double b[3][8];
  int first[3];
  for (int a = 0; a < 3; ++a) first[a] = AxisBasis(def, a, p[a], b[a]);
  index->clear();
  w->clear();
  for (int k = 0; k < def->orders[2]; ++k)
    for (int j = 0; j < def->orders[1]; ++j)
      for (int i = 0; i < def->orders[0]; ++i) {
        // The x index runs fastest. With counts 4, 5 and 6, pole (1,2,3) is 1 + 4 * (2 + 5 * 3) =
        // 69. EvalCached addresses the poles by the same layout, so the two must change together.
        index->push_back((first[0] + i) + def->counts[0] * ((first[1] + j) + def->counts[1] * (first[2] + k)));
        w->push_back(b[0][i] * b[1][j] * b[2][k]);
      }
}

// Clamped knots: the first k equal lo and the last k equal hi. For n = 5, k = 4 on [0, 1] there
// are two spans and the knots are 0,0,0,0,0.5,1,1,1,1. Needs n >= k, or the span count drops to
// zero or below.
void UniformKnots(int n, int k, double lo, double hi, double* knots) {
  const int spans = n - k + 1;
  for (int i = 0; i < n + k; ++i) {
    const int s = std::clamp(i - k + 1, 0, spans);
    knots[i] = lo + (hi - lo) * s / spans;
  }
}

}  // namespace ffd_volume

namespace ffd_detail {

double Damping(const EVM_trivariate_def_s* def, const double p[3]) {
  if (!def->has_region) return 1.0;
  double d = 0.0;
  const int rc = def->region.region_kind == 0
                     ? FFD_reduce_to_normalized_dist_pt_3d_with_boxes(&def->region, p, nullptr, &d)
                     : FFD_reduce_to_normalized_dist_pt_3d_with_curves(&def->region, p, nullptr, &d);
  // A distance that cannot be worked out gives 0, which leaves the point where it is rather than
  // moving it in full.
  if (rc != 0) return 0.0;
  // At zero distance the field acts in full and the transition function is not consulted.
  if (d <= 1e-10) return 1.0;
  double f = 0.0;
  if (FFD_eval_transition_function(def->region.function_kind, def->region.function_parameter, d, 0, &f, nullptr,
                                   nullptr) != 0)
    return 0.0;
  return f;
}

void EvalCached(const EVM_trivariate_def_s* def, const double point[3], AxisCache* cache, double displacement[3]) {
  displacement[0] = displacement[1] = displacement[2] = 0.0;
  // Without poles the displacement is zero and the cache stays untouched.
  if (!def || !def->poles) return;
  int moved = 0, axis = -1;
  // Coordinates are compared exactly: the smallest change recomputes that axis's basis. The count
  // of moved axes then decides whether line sums can be kept. For (1,2,3), (1,2,4), (1,2,5) the
  // first point moves three axes and takes the full sum, the second starts a line along z, and the
  // third takes up its entries.
  for (int a = 0; a < 3; ++a)
    if (!cache->valid[a] || cache->t[a] != point[a]) {
      cache->first[a] = ffd_volume::AxisBasis(def, a, point[a], cache->values[a]);
      cache->t[a] = point[a];
      cache->valid[a] = true;
      ++moved;
      axis = a;
    }
  // A line holds while the two axes across it keep their bases.
  if (moved > 1) {
    // The known flags may stay stale here, as choosing a line axis again clears them first.
    cache->line_axis = -1;
  } else if (moved == 1 && cache->line_axis != axis) {
    // An axis with more poles than the line has room for falls back to the full sum.
    cache->line_axis = def->counts[axis] <= AxisCache::kLine ? axis : -1;
    std::fill(cache->line_known, cache->line_known + AxisCache::kLine, false);
  }
  const double(&b)[3][8] = cache->values;
  const int* first = cache->first;
  const int* counts = def->counts;
  const auto pole = [&](int x, int y, int z) { return def->poles + 3 * (x + counts[0] * (y + counts[1] * z)); };
  double sum[3] = {0.0, 0.0, 0.0};
  if (const int m = cache->line_axis; m >= 0) {
    const int a = m == 0 ? 1 : 0, c = m == 2 ? 1 : 2;  // the axes across the line
    for (int r = 0; r < def->orders[m]; ++r) {
      // Entries are filed by pole index, not by place in the span, so they outlive a step to the
      // next span: with order 4, going from first pole 0 to 1 reuses entries 1 to 3 and sums only
      // entry 4.
      const int at = first[m] + r;
      if (!cache->line_known[at]) {
        double e[3] = {0.0, 0.0, 0.0};
        int q[3];
        q[m] = at;
        for (int jc = 0; jc < def->orders[c]; ++jc)
          for (int ja = 0; ja < def->orders[a]; ++ja) {
            const double w = b[a][ja] * b[c][jc];
            if (w == 0.0) continue;
            q[a] = first[a] + ja;
            q[c] = first[c] + jc;
            const double* row = pole(q[0], q[1], q[2]);
            for (int k = 0; k < 3; ++k) e[k] += w * row[k];
          }
        std::copy(e, e + 3, cache->line[at]);
        cache->line_known[at] = true;
      }
      for (int k = 0; k < 3; ++k) sum[k] += b[m][r] * cache->line[at][k];
    }
  } else {
    // The tensor sum axis by axis.
    for (int k = 0; k < def->orders[2]; ++k)
      for (int j = 0; j < def->orders[1]; ++j) {
        const double wjk = b[1][j] * b[2][k];
        // At the box's ends the clamped basis is zero but for one value, so whole rows drop out.
        if (wjk == 0.0) continue;
        const double* row = pole(first[0], first[1] + j, first[2] + k);
        double x = 0.0, y = 0.0, z = 0.0;
        for (int i = 0; i < def->orders[0]; ++i) {
          const double w = b[0][i];
          x += w * row[3 * i];
          y += w * row[3 * i + 1];
          z += w * row[3 * i + 2];
        }
        sum[0] += wjk * x;
        sum[1] += wjk * y;
        sum[2] += wjk * z;
      }
  }
  // The blend and damping are applied here and not in the solve, so the poles hold the undamped
  // field and a source gets its full vector only where their product is 1.
  const double f = def->blend * Damping(def, point);
  for (int k = 0; k < 3; ++k) displacement[k] = sum[k] * f;
}

// The caller owns the result. Both transforms in it are left zero for the caller to fill, and
// sources and vectors must be valid when n is positive.
EVM_trivariate_def_s* BuildVolume(int cx, int degree, int cy, int cz, double blend, double margin,
                                  const double body_box[6], const EVM_trivariate_local_morphing_data_s* data, int n,
                                  const Vorn::Math::Point3* sources, const Vorn::Math::Vector3* vectors) {
  using namespace ffd_volume;
  // A degree below 1 means cubic, and one above 5 is cut to 5, which keeps the order within the
  // fixed basis arrays.
  const int deg = degree < 1 ? 3 : std::min(degree, 5);
  const int want[3] = {cx, cy, cz};
  auto* def = static_cast<EVM_trivariate_def_s*>(SM_alloc(sizeof(EVM_trivariate_def_s)));
  std::memset(def, 0, sizeof(*def));
  def->blend = blend;
  double box[6];
  std::copy(body_box, body_box + 6, box);
  // The box takes in the targets as well as the sources, so both ends of each vector lie in the
  // lattice.
  for (int i = 0; i < n; ++i) {
    const double s[3] = {sources[i].x, sources[i].y, sources[i].z};
    const double t[3] = {s[0] + vectors[i].x, s[1] + vectors[i].y, s[2] + vectors[i].z};
    for (int a = 0; a < 3; ++a) {
      box[a] = std::min({box[a], s[a], t[a]});
      box[a + 3] = std::max({box[a + 3], s[a], t[a]});
    }
  }
  double extent = 0.0;
  for (int a = 0; a < 3; ++a) extent = std::max(extent, box[a + 3] - box[a]);
  // Keeps the box from collapsing when the body and the pairs span no length.
  extent = std::max(extent, 1e-6);
  for (int a = 0; a < 3; ++a) {
    // The upper limit equals AxisCache::kLine, so axes built here fit the line cache. Raise both
    // together.
    def->counts[a] = std::clamp(want[a], 2, kMaxCount);
    // Few poles lower the order: three poles with degree 3 give order 3, a quadratic axis.
    def->orders[a] = std::min(deg + 1, def->counts[a]);
    // A thin axis gets a tenth of the largest extent.
    const double lo = box[a], hi = std::max(box[a + 3], lo + 0.1 * extent);
    // The margin is counted in knot spans: 6 poles of order 4 make 3 spans, so over a length of 30
    // a cell is 10 and a margin of 0.5 adds 5 at each end. The tiny extra term keeps points on the
    // box's boundary strictly inside the knots.
    const double cell = (hi - lo) / (def->counts[a] - def->orders[a] + 1);
    def->box[a] = lo - margin * cell - 1e-9 * extent;
    def->box[a + 3] = hi + margin * cell + 1e-9 * extent;
    def->knots[a] = static_cast<double*>(SM_alloc(sizeof(double) * (def->counts[a] + def->orders[a])));
    UniformKnots(def->counts[a], def->orders[a], def->box[a], def->box[a + 3], def->knots[a]);
  }
  const int poles = def->counts[0] * def->counts[1] * def->counts[2];
  def->poles = static_cast<double*>(SM_alloc(sizeof(double) * 3 * poles));
  // The solve adds into the poles, and with no pairs they are returned as they are, so they must
  // start at zero.
  std::fill(def->poles, def->poles + 3 * poles, 0.0);
  if (data) {
    def->has_region = 1;
    def->region = *data;
    def->inner_points = CopyPoints(data->inner_count, data->inner_points);
    def->outer_points = CopyPoints(data->outer_count, data->outer_points);
    // The region's pointers now refer to the definition's own copies, so the caller's arrays may
    // go. Both names share one allocation, which is freed through the definition's fields alone.
    def->region.inner_points = def->inner_points;
    def->region.outer_points = def->outer_points;
  }
  if (n <= 0) return def;
  // Minimum-norm least squares: d = A^T (A A^T)^+ v, A the weights of the
  // sources (n rows over the poles).
  std::vector<std::vector<int>> idx(n);
  std::vector<std::vector<double>> wts(n);
  for (int i = 0; i < n; ++i) {
    const double s[3] = {sources[i].x, sources[i].y, sources[i].z};
    Weights(def, s, &idx[i], &wts[i]);
  }
  // A A^T pole by pole: each pole adds the products of the weights of the
  // sources it carries, so pairs of sources far apart cost nothing.
  std::vector<std::vector<std::pair<int, double>>> carried(static_cast<size_t>(poles));
  for (int i = 0; i < n; ++i)
    for (size_t q = 0; q < idx[i].size(); ++q)
      if (wts[i][q] != 0.0) carried[idx[i][q]].emplace_back(i, wts[i][q]);
  std::vector<double> gram(static_cast<size_t>(n) * n, 0.0);  // row by row
  for (const auto& column : carried)
    for (size_t a = 0; a < column.size(); ++a) {
      double* row = gram.data() + static_cast<size_t>(column[a].first) * n;
      const double wa = column[a].second;
      // Sources were appended in rising order, so starting at a fills only the upper triangle; the
      // loop after this mirrors it.
      for (size_t b = a; b < column.size(); ++b) row[column[b].first] += wa * column[b].second;
    }
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) gram[static_cast<size_t>(j) * n + i] = gram[static_cast<size_t>(i) * n + j];
  // The Gram matrix is positive semi-definite: a Cholesky factor of it with
  // a tiny ridge serves; a singular one goes to the SVD's pseudo-inverse.
  double diag = 0.0;
  for (int i = 0; i < n; ++i) diag = std::max(diag, gram[static_cast<size_t>(i) * n + i]);
  // The ridge goes into a copy, because the fallback needs the Gram matrix unaltered.
  std::vector<double> factor(gram);
  for (int i = 0; i < n; ++i) factor[static_cast<size_t>(i) * n + i] += 1e-12 * diag;
  const bool cholesky = diag > 0.0 && Vorn::Math::cholesky_factor(n, factor.data(), n - 1, 1e-14 * diag);
  std::unique_ptr<math_SVD> svd;
  if (!cholesky) {
    // These matrices and vectors count from 1, hence the shifted indices.
    math_Matrix g(1, n, 1, n, 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) g(i + 1, j + 1) = gram[static_cast<size_t>(i) * n + j];
    svd = std::make_unique<math_SVD>(g);
    if (!svd->IsDone()) {
      EVM_free_trivariate_def(def);
      return nullptr;
    }
  }
  // The three coordinates share one factorisation, and x turns from right-hand side into solution
  // in place.
  for (int c = 0; c < 3; ++c) {
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) x[i] = c == 0 ? vectors[i].x : c == 1 ? vectors[i].y : vectors[i].z;
    if (cholesky) {
      Vorn::Math::cholesky_solve(n, factor.data(), n - 1, x.data());
    } else {
      math_Vector rhs(1, n), sol(1, n);
      for (int i = 0; i < n; ++i) rhs(i + 1) = x[i];
      svd->Solve(rhs, sol, 1e-10);
      for (int i = 0; i < n; ++i) x[i] = sol(i + 1);
    }
    // This is the product with A^T. Sources may share poles, so contributions add up; a pole that
    // no source reaches stays zero, which keeps the field local.
    for (int i = 0; i < n; ++i)
      for (size_t q = 0; q < idx[i].size(); ++q) def->poles[3 * idx[i][q] + c] += wts[i][q] * x[i];
  }
  return def;
}

}  // namespace ffd_detail

extern "C" {

void EVM_init_trivariate_local_morphing_data(EVM_trivariate_local_morphing_data_s* data) {
  if (data) std::memset(data, 0, sizeof(*data));
}

// Clears the record after freeing, so no stale pointers remain; the record itself is the caller's.
// Do not use it on a definition's region, whose arrays belong to the definition.
void EVM_free_trivariate_local_morphing_data(EVM_trivariate_local_morphing_data_s* data) {
  if (!data) return;
  SM_free(data->inner_points);
  SM_free(data->outer_points);
  std::memset(data, 0, sizeof(*data));
}

void EVM_free_trivariate_def(EVM_trivariate_def_s* definition) {
  if (!definition) return;
  // The region's own pointers are left alone, being aliases of the two point arrays freed below.
  for (double* k : definition->knots) SM_free(k);
  SM_free(definition->poles);
  SM_free(definition->inner_points);
  SM_free(definition->outer_points);
  SM_free(definition);
}

void FFD_eval_trivariate_def(const EVM_trivariate_def_s* def, const double point[3], double displacement[3]) {
  ffd_detail::AxisCache cache;
  ffd_detail::EvalCached(def, point, &cache, displacement);
}

int FFD_ask_max_dev_of_trivariate_deformation_over_pts_2(int first, int last, const Vorn::Math::Point3* sources,
                                                         const Vorn::Math::Point3* targets,
                                                         const EVM_trivariate_def_s* definition, bool reversed,
                                                         double* deviations, double* max_deviation, int* index,
                                                         const double reference[3]) {
  namespace M = Vorn::Math;
  if (max_deviation) *max_deviation = 0.0;
  if (index) *index = -1;
  if (!definition || !sources || !targets || first < 0 || last < first) return 1;
  double worst = -1.0, worst_ref = 0.0;
  for (int i = first; i <= last; ++i) {
    const double s[3] = {sources[i].x, sources[i].y, sources[i].z};
    double d[3], moved[3];
    FFD_eval_trivariate_def(definition, s, d);
    // Reversed subtracts the displacement, which is still evaluated at the source and not at the
    // target.
    M::add_scaled(s, reversed ? -1.0 : 1.0, d, moved);
    const double dev = M::distance(moved, M::xyz(targets[i]));
    // Slots count from first, so source 5 of a range starting at 5 goes to slot 0, while *index
    // reports 5. The array needs last - first + 1 entries.
    if (deviations) deviations[i - first] = dev;
    const double from_ref = reference ? M::distance(s, reference) : 0.0;
    // Starting from -1 lets the first point be taken even at zero deviation. Near ties go to the
    // source closer to the reference; without one both distances are 0 and the earlier source
    // stays.
    if (dev > worst + 1e-12 || (std::fabs(dev - worst) <= 1e-12 && from_ref < worst_ref)) {
      worst = dev;
      worst_ref = from_ref;
      if (index) *index = i;
    }
  }
  if (max_deviation) *max_deviation = worst;
  return 0;
}

}  // extern "C"
