// Kernel surfaces as evaluable surfaces, and B-spline curves of kernel curves.

#include "splinework/vx_wrappers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "kernel_tags.h"
#include "splinework/surface.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"

namespace Vorn::ModlMath {

using detail::Alive;

namespace vx_wrappers_local {

// The kernel's answer.
bool KernelEval(int surface, double u, double v, const std::vector<int>& u_orders, const std::vector<int>& v_orders,
                std::vector<double>& results, double* normal) {
  // Cleared first, so every failure leaves results empty; normal is written only on success.
  results.clear();
  if (!Alive(surface) || u_orders.size() != v_orders.size()) return false;
  int mu = 0, mv = 0;
  for (size_t k = 0; k < u_orders.size(); ++k) {
    // Entry k of the two lists is one request. The limit of 3 each way is what keeps every slot
    // within the 16 vectors of grid.
    if (u_orders[k] < 0 || u_orders[k] > 3 || v_orders[k] < 0 || v_orders[k] > 3) return false;
    mu = std::max(mu, u_orders[k]);
    mv = std::max(mv, v_orders[k]);
  }
  // Requests of total order up to the highest single order are asked as a
  // triangle: the mixed derivatives beyond it are not evaluated.
  const int top = std::max(mu, mv);
  // Requests (0,0), (1,0), (0,1) have a highest order of 1 and no sum above it, so they form a
  // triangle. Adding (1,1) gives a sum of 2 and needs the full grid.
  bool triangular = true;
  for (size_t k = 0; k < u_orders.size(); ++k) triangular = triangular && u_orders[k] + v_orders[k] <= top;
  // Where (iu, iv) lies in the kernel's layout: rows of v, u within a row.
  auto slot = [&](int iu, int iv) {
    // This must match the layout asked of the kernel. With orders up to 2 each way, (0, 2) is at 2
    // * 3 + 0 = 6 in the full grid, but at 3 + 2 = 5 in the triangle, whose rows hold 3, 2 and 1
    // entries.
    if (!triangular) return iv * (mu + 1) + iu;
    int at = 0;
    // The minimum matters when u has the lower limit: with mu 1 and mv 2 the rows hold 2, 2 and 1
    // entries.
    for (int row = 0; row < iv; ++row) at += std::min(mu, top - row) + 1;
    return at + iu;
  };
  // At most 4 x 4 derivatives: orders up to 3 each way.
  VX_VECTOR_s grid[16];
  const VX_UV_s uv{u, v};
  VX_VECTOR_s n{};
  const int rc = normal ? VX_SURF_eval_with_normal(surface, uv, mu, mv, triangular, grid, &n)
                        : VX_SURF_eval(surface, uv, mu, mv, triangular, grid);
  if (rc != 0) return false;
  results.resize(3 * u_orders.size());
  for (size_t k = 0; k < u_orders.size(); ++k) {
    const VX_VECTOR_s& d = grid[static_cast<size_t>(slot(u_orders[k], v_orders[k]))];
    results[3 * k] = d.x;
    results[3 * k + 1] = d.y;
    results[3 * k + 2] = d.z;
  }
  if (normal) {
    normal[0] = n.x;
    normal[1] = n.y;
    normal[2] = n.z;
  }
  return true;
}

// A kernel B-surface read for evaluation here, for the epoch it was read in;
// a null spline evaluates by the kernel.
struct Held {
  int tag = 0;
  // The entry counts only while this equals the kernel's change epoch; after that it must be read
  // again.
  uint64_t epoch = 0;
  std::shared_ptr<const BSplineSurface> spline;
  // Lowest u, highest u, lowest v, highest v; filled only when there is a spline.
  double box[4] = {0, 0, 0, 0};
};

// The most surfaces held at once; a further one pushes out the entry at the front.
constexpr size_t kHeldSurfaces = 4;
// The number of LocalScope objects alive. Surfaces are held only while it is above 0.
int g_scopes = 0;

std::vector<Held>& HeldSurfaces() {
  static std::vector<Held> held;
  return held;
}

// Matches by tag alone, so the caller must compare the epoch itself. The pointer goes stale once
// an entry is added to or erased from the list.
Held* FindHeld(int tag) {
  for (Held& h : HeldSurfaces())
    if (h.tag == tag) return &h;
  return nullptr;
}

// The reverse of folding: knots 0, 1 with multiplicities 4, 4 give eight values. A negative
// multiplicity counts as none.
std::vector<double> Expanded(int n, const double* knots, const int* mult) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.insert(out.end(), static_cast<size_t>(std::max(0, mult[i])), knots[i]);
  return out;
}

// The net of a kernel B-surface that is not periodic, in kernel lengths;
// null for any other surface.
std::shared_ptr<const BSplineSurface> ReadBSurface(int tag) {
  int cls = 0;
  if (VX_ENTITY_ask_class(tag, &cls) != 0 || cls != VX_CLASS_bsurf) return nullptr;
  VX_BSURF_sf_s f{};
  if (VX_BSURF_ask(tag, &f) != 0) return nullptr;
  // Frees the kernel's arrays on every return below, the early ones included. It is set up only
  // after the query has succeeded.
  struct Arrays {
    VX_BSURF_sf_s& f;
    ~Arrays() {
      VX_MEMORY_free(f.vertex);
      VX_MEMORY_free(f.u_knot_mult);
      VX_MEMORY_free(f.v_knot_mult);
      VX_MEMORY_free(f.u_knot);
      VX_MEMORY_free(f.v_knot);
    }
  } owner{f};
  const int nu = f.n_u_vertices, nv = f.n_v_vertices, dim = f.vertex_dim;
  if (f.is_u_periodic || f.is_v_periodic || f.u_degree < 1 || f.v_degree < 1 || nu < 2 || nv < 2 ||
      dim != (f.is_rational ? 4 : 3) || !f.vertex || !f.u_knot || !f.v_knot || !f.u_knot_mult || !f.v_knot_mult)
    return nullptr;
  const std::vector<double> ku = Expanded(f.n_u_knots, f.u_knot, f.u_knot_mult);
  const std::vector<double> kv = Expanded(f.n_v_knots, f.v_knot, f.v_knot_mult);
  // A knot vector must hold poles + degree + 1 values: a cubic direction with 4 poles needs 8.
  if (static_cast<int>(ku.size()) != nu + f.u_degree + 1 || static_cast<int>(kv.size()) != nv + f.v_degree + 1)
    return nullptr;
  // The grid is indexed by v first and then u, while the kernel's array runs through v within each
  // u; the loops below swap the two.
  ControlPolyhedron::Grid points(static_cast<size_t>(nv), std::vector<std::vector<double>>(static_cast<size_t>(nu)));
  std::vector<std::vector<double>> weights;
  if (f.is_rational) weights.assign(static_cast<size_t>(nv), std::vector<double>(static_cast<size_t>(nu), 1.0));
  for (int iu = 0; iu < nu; ++iu)
    for (int iv = 0; iv < nv; ++iv) {
      const double* h = f.vertex + (static_cast<size_t>(iu) * nv + iv) * dim;
      const double w = f.is_rational ? h[3] : 1.0;
      // Written as a negation so that a weight that is not a number is refused too, before it is
      // divided by.
      if (!(w > 0)) return nullptr;
      points[static_cast<size_t>(iv)][static_cast<size_t>(iu)] = {h[0] / w, h[1] / w, h[2] / w};
      if (f.is_rational) weights[static_cast<size_t>(iv)][static_cast<size_t>(iu)] = w;
    }
  auto surface = std::make_shared<const BSplineSurface>(KnotVector(f.u_degree, ku, -1), KnotVector(f.v_degree, kv, -1),
                                                        ControlPolyhedron(points, weights));
  return surface->selfCheck() ? surface : nullptr;
}

// The net gives the kernel's answer at the point.
bool Agrees(const BSplineSurface& spline, double u, double v, const std::vector<int>& u_orders,
            const std::vector<int>& v_orders, const std::vector<double>& kernel, const double* normal) {
  // Evaluates the same request on the spline and compares it value by value. It tests one point
  // only, the one the caller has just asked of the kernel.
  std::vector<double> here;
  double n[3] = {0, 0, 0};
  if (!spline.Eval(u, v, u_orders, v_orders, here, normal ? n : nullptr) || here.size() != kernel.size())
    return false;
  // The tolerance grows with the largest value but not below a scale of 1: a largest coordinate of
  // 500 allows a difference of 5e-7.
  double scale = 1.0;
  for (double x : kernel) scale = std::max(scale, std::fabs(x));
  for (size_t k = 0; k < here.size(); ++k)
    if (std::fabs(here[k] - kernel[k]) > 1e-9 * scale) return false;
  // Without a normal the loop does not run. Normals are compared with a fixed tolerance, not
  // scaled by the size of the results.
  for (int c = 0; normal && c < 3; ++c)
    if (std::fabs(n[c] - normal[c]) > 1e-9) return false;
  return true;
}

// The slack absorbs rounding at the borders: for a range of 0 to 1 it is 2e-12.
bool Inside(const Held& h, double u, double v) {
  const double su = 1e-12 * (1.0 + std::fabs(h.box[1] - h.box[0])), sv = 1e-12 * (1.0 + std::fabs(h.box[3] - h.box[2]));
  return h.box[0] - su <= u && u <= h.box[1] + su && h.box[2] - sv <= v && v <= h.box[3] + sv;
}

}  // namespace vx_wrappers_local

using namespace vx_wrappers_local;

// Scopes may nest, since they are only counted; holding starts with the first.
VxSurface::LocalScope::LocalScope() { ++g_scopes; }

// The last scope to end drops every held surface.
VxSurface::LocalScope::~LocalScope() {
  if (--g_scopes == 0) HeldSurfaces().clear();
}

// Outside any scope each call goes to the kernel. Inside one, the first call for a surface is
// answered by the kernel and also tries to read its spline; later calls in the same epoch use that
// spline where they can.
bool VxSurface::Eval(double u, double v, const std::vector<int>& u_orders, const std::vector<int>& v_orders,
                     std::vector<double>& results, double* normal) const {
  if (g_scopes == 0) return KernelEval(m_surface, u, v, u_orders, v_orders, results, normal);
  results.clear();
  if (u_orders.size() != v_orders.size()) return false;
  // The same limits as in KernelEval, repeated because the spline path below does not go through
  // it.
  for (size_t k = 0; k < u_orders.size(); ++k)
    if (u_orders[k] < 0 || u_orders[k] > 3 || v_orders[k] < 0 || v_orders[k] > 3) return false;
  Held* held = FindHeld(m_surface);
  if (held && held->epoch == VXP_ask_change_epoch()) {
    // Points beyond the box are left to the kernel, as are surfaces held with a null spline.
    if (held->spline && Inside(*held, u, v)) return held->spline->Eval(u, v, u_orders, v_orders, results, normal);
    return KernelEval(m_surface, u, v, u_orders, v_orders, results, normal);
  }
  // The kernel's answer is both the result of this call and the reference the new spline is
  // measured against.
  if (!KernelEval(m_surface, u, v, u_orders, v_orders, results, normal)) return false;
  Held fresh;
  fresh.tag = m_surface;
  fresh.spline = ReadBSurface(m_surface);
  double ur[2], vr[2];
  // AskUvBox must come first, as it fills the ranges copied below. A spline that fails either test
  // is dropped, but the entry is still stored, so the surface is not read again in this epoch.
  if (fresh.spline && (!fresh.spline->AskUvBox(ur, vr) ||
                       !Agrees(*fresh.spline, u, v, u_orders, v_orders, results, normal)))
    fresh.spline.reset();
  if (fresh.spline) {
    fresh.box[0] = ur[0];
    fresh.box[1] = ur[1];
    fresh.box[2] = vr[0];
    fresh.box[3] = vr[1];
  }
  // Reads leave the epoch alone, but a first query may attach geometry.
  fresh.epoch = VXP_ask_change_epoch();
  std::vector<Held>& all = HeldSurfaces();
  // An outdated entry is overwritten in place, which keeps one entry per tag. The pointer is still
  // good here because the list has not changed since FindHeld.
  if (held) {
    *held = fresh;
  } else {
    // The front entry goes, whether or not it was used lately.
    if (all.size() >= kHeldSurfaces) all.erase(all.begin());
    all.push_back(fresh);
  }
  return true;
}

bool VxSurface::AskUvBox(double u_range[2], double v_range[2]) const {
  // A held box serves only within a scope and in the epoch it was read in; otherwise the kernel is
  // asked.
  if (g_scopes > 0)
    if (const Held* held = FindHeld(m_surface); held && held->spline && held->epoch == VXP_ask_change_epoch()) {
      u_range[0] = held->box[0];
      u_range[1] = held->box[1];
      v_range[0] = held->box[2];
      v_range[1] = held->box[3];
      return true;
    }
  VX_UVBOX_s box{};
  if (!Alive(m_surface) || VX_SURF_ask_uvbox(m_surface, &box) != 0) return false;
  // The kernel orders its box as low u, low v, high u, high v, so the elements are dealt out
  // crosswise.
  u_range[0] = box.param[0];
  v_range[0] = box.param[1];
  u_range[1] = box.param[2];
  v_range[1] = box.param[3];
  return true;
}

namespace {

// The kernel's B-curve form as a curve: distinct knots expanded, poles
// divided by their weights; a periodic one unwrapped with its first poles
// repeated.
BSplineCurve* FromForm(const VX_BCURVE_sf_s& f, int kernel_curve) {
  // The caller owns the returned curve and still owns the arrays of f. The kernel curve is used
  // only to check periodic candidates.
  const int p = f.degree, n = f.n_vertices, dim = f.vertex_dim;
  if (p < 1 || n < 1 || f.n_knots < 2) return nullptr;
  std::vector<std::vector<double>> poles;
  std::vector<double> weights;
  for (int i = 0; i < n; ++i) {
    const double* h = f.vertex + static_cast<size_t>(i) * dim;
    const double w = f.is_rational ? h[3] : 1.0;
    poles.push_back({h[0] / w, h[1] / w, h[2] / w});
    if (f.is_rational) weights.push_back(w);
  }
  if (!f.is_periodic) {
    std::vector<double> knots;
    for (int i = 0; i < f.n_knots; ++i) knots.insert(knots.end(), static_cast<size_t>(f.knot_mult[i]), f.knot[i]);
    return new BSplineCurve(KnotVector(p, knots, -1), ControlPolygon(poles, weights));
  }
  // One period of knots, the last distinct knot closing it.
  std::vector<double> period;
  // The last distinct knot is the first one a period later, so it is left out: knots 0, 1, 2, 3, 4
  // of multiplicity 1 give the period 0, 1, 2, 3 with T = 4.
  for (int i = 0; i + 1 < f.n_knots; ++i) period.insert(period.end(), static_cast<size_t>(f.knot_mult[i]), f.knot[i]);
  // One period must hold as many knots as there are poles, as the wrapping below steps through
  // them modulo n.
  if (static_cast<int>(period.size()) != n) return nullptr;
  const double T = f.knot[f.n_knots - 1] - f.knot[0];
  std::vector<double> knots;
  // Gives n + 2p + 1 knots, which suits n + p poles of degree p. With p = 3, n = 4 and the period
  // 0, 1, 2, 3, j = -3 has r = 1 and wraps = -1, so the knot is 1 - 4 = -3.
  for (int j = -p; j <= n + p; ++j) {
    // The remainder of a negative j is negative in C++, so n is added to bring r into 0 to n - 1.
    const int r = ((j % n) + n) % n;
    const int wraps = (j - r) / n;
    knots.push_back(period[static_cast<size_t>(r)] + wraps * T);
  }
  // For a cubic with simple knots the periodicity is 3 - 1 = 2, the value with which KernelForm
  // gets from n + 3 poles back to n.
  const KnotVector kv(p, knots, std::max(0, p - f.knot_mult[0]));
  // Which pole starts the unwrapped sequence: the shift that reproduces the
  // kernel's curve.
  BSplineCurve* best = nullptr;
  double best_error = std::numeric_limits<double>::max();
  // Each shift builds a full candidate, whose last p poles repeat its first ones.
  for (int shift = 0; shift < n; ++shift) {
    std::vector<std::vector<double>> q;
    std::vector<double> w;
    for (int j = 0; j < n + p; ++j) {
      q.push_back(poles[static_cast<size_t>((j + shift) % n)]);
      if (!weights.empty()) w.push_back(weights[static_cast<size_t>((j + shift) % n)]);
    }
    auto* c = new BSplineCurve(kv, ControlPolygon(q, w));
    double error = 0;
    // The error is the summed distance from the kernel's curve at three parameters within the
    // period.
    for (double s : {0.13, 0.5, 0.87}) {
      const double t = kv.getStartParameter() + s * T;
      std::vector<std::vector<double>> out;
      VX_VECTOR_s k{};
      if (!c->evaluate(0, t, 0, out) || VX_CURVE_eval(kernel_curve, t, 0, &k) != 0) {
        // A candidate that cannot be evaluated gets the largest error, which never passes the
        // strict comparison below. If all fail, best stays null.
        error = std::numeric_limits<double>::max();
        break;
      }
      error += std::hypot(out[0][0] - k.x, out[0][1] - k.y, out[0][2] - k.z);
    }
    if (error < best_error) {
      // Just one candidate is alive after each round: the loser is deleted here or in the other
      // branch.
      delete best;
      best = c;
      best_error = error;
    } else {
      delete c;
    }
  }
  return best;
}

}  // namespace

// The caller owns the result, which is null for a dead tag or when any kernel step fails.
BSplineCurve* BSplineCurveFactory::Create(int curve) {
  int cls = 0;
  if (!Alive(curve) || VX_ENTITY_ask_class(curve, &cls) != 0) return nullptr;
  int bcurve = curve;
  // A curve of another class is first turned into a B-curve over its whole interval.
  if (cls != VX_CLASS_bcurve) {
    VX_INTERVAL_s interval{};
    logical exact = false;
    bcurve = 0;
    if (VX_CURVE_ask_interval(curve, &interval) != 0 ||
        VX_CURVE_make_bcurve(curve, interval, false, false, 1e-6, &bcurve, &exact) != 0)
      return nullptr;
  }
  // A B-curve made here goes whatever fails or is raised after it.
  const ScratchEntity made(bcurve != curve ? bcurve : 0);
  VX_BCURVE_sf_s f{};
  BSplineCurve* result = nullptr;
  if (VX_BCURVE_ask(bcurve, &f) == 0) {
    // FromForm reads the arrays of f and evaluates bcurve, so it has to run before the frees and
    // while made is alive.
    result = FromForm(f, bcurve);
    VX_MEMORY_free(f.vertex);
    VX_MEMORY_free(f.knot_mult);
    VX_MEMORY_free(f.knot);
  }
  return result;
}

// The degree follows from the number of poles: 3 poles give degree 2 and knots 0, 0, 0, 1, 1, 1,
// so the parameter runs from 0 to 1. Fewer than 2 poles give null; the caller owns the curve.
BSplineCurve* BSplineCurveFactory::CreateOpenBezierCurveWithPoles(const std::vector<std::vector<double>>& poles) {
  if (poles.size() < 2) return nullptr;
  const int p = static_cast<int>(poles.size()) - 1;
  std::vector<double> knots(static_cast<size_t>(p + 1), 0.0);
  knots.insert(knots.end(), static_cast<size_t>(p + 1), 1.0);
  return new BSplineCurve(KnotVector(p, knots, -1), ControlPolygon(poles));
}

}  // namespace Vorn::ModlMath
