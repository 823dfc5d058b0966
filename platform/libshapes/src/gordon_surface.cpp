// Curve-network surfaces: a 2 x 2 network with its crossing points is the
// Coons patch of its four curves; any other is both families reparameterised
// to meet at common parameters, skinned, and corrected by the tensor surface
// of the crossings. A crossing is found from sampled pairs of points refined
// by Newton steps; the global extremum search of the two curves settles the
// pairs that this leaves uncertain.

#include "shapes/gordon_surface.h"

#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/memory.h"

namespace {

bool Same(const BCURVE_DATA* a, const BCURVE_DATA* b) {
  if (!a || !b || a->order != b->order || a->num_poles != b->num_poles || !a->polynomial || !b->polynomial)
    return false;
  const double tol = 1e-12 * (1.0 + std::fabs(a->knots[a->num_poles + a->order - 1] - a->knots[0]));
  for (int i = 0; i < a->num_poles + a->order; ++i)
    if (std::fabs(a->knots[i] - b->knots[i]) > tol) return false;
  return true;
}

// Greville abscissae of the curve's knots mapped onto [0, 1] over its range:
// the coefficients of the linear function of its parameter.
std::vector<double> Linear(const BCURVE_DATA* c) {
  const int p = c->order - 1;
  const double lo = c->knots[p], hi = c->knots[c->num_poles];
  std::vector<double> g;
  for (int i = 0; i < c->num_poles; ++i) {
    double sum = 0;
    for (int j = 1; j <= p; ++j) sum += c->knots[i + j];
    g.push_back(((p > 0 ? sum / p : c->knots[i]) - lo) / (hi - lo));
  }
  return g;
}


constexpr int kSamplesPerSpan = 12;

struct Failed {
  int code;
};

Handle(Geom_BSplineCurve) CurveOf(const BCURVE_DATA* b) {
  if (!b || b->order < 2 || b->num_poles < b->order || !b->knots || !b->poles) throw Failed{1};
  const int n = b->num_poles, deg = b->order - 1;
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal weights(1, n);
  for (int i = 0; i < n; ++i) {
    const double* p = b->poles + 4 * i;
    const double w = p[3] > 0.0 ? p[3] : 1.0;
    poles(i + 1) = gp_Pnt(p[0] / w, p[1] / w, p[2] / w);
    weights(i + 1) = w;
  }
  std::vector<double> k;
  std::vector<int> m;
  for (int i = 0; i < n + b->order; ++i) {
    if (!k.empty() && b->knots[i] - k.back() <= 1e-12 * (1.0 + std::abs(k.back())))
      ++m.back();
    else
      k.push_back(b->knots[i]), m.push_back(1);
  }
  TColStd_Array1OfReal knots(1, static_cast<int>(k.size()));
  TColStd_Array1OfInteger mults(1, static_cast<int>(k.size()));
  for (size_t i = 0; i < k.size(); ++i) knots(static_cast<int>(i) + 1) = k[i], mults(static_cast<int>(i) + 1) = m[i];
  if (b->polynomial) return new Geom_BSplineCurve(poles, knots, mults, deg);
  return new Geom_BSplineCurve(poles, weights, knots, mults, deg);
}

// Parameters of a curve at its knots and at even steps inside each span
// (twice as many for a curve of one span).
std::vector<double> CrossingSamples(const Handle(Geom_BSplineCurve)& c) {
  constexpr int kPerSpan = 4;
  const int spans = c->NbKnots() - 1;
  const int per = spans == 1 ? 2 * kPerSpan : kPerSpan;
  std::vector<double> t;
  for (int k = 1; k <= spans; ++k) {
    const double lo = c->Knot(k), hi = c->Knot(k + 1);
    for (int i = 0; i < per; ++i) t.push_back(lo + (hi - lo) * i / per);
  }
  t.push_back(c->LastParameter());
  return t;
}

// Newton steps on the squared distance of a(s) and b(t) from (s, t), kept
// in both ranges: a parameter at an end that the step would leave stays
// there while the other moves. False when the steps do not settle or the
// curves run parallel there.
bool RefinedCrossing(const Handle(Geom_BSplineCurve)& a, const Handle(Geom_BSplineCurve)& b, double* s, double* t) {
  const double s0 = a->FirstParameter(), s1 = a->LastParameter(), t0 = b->FirstParameter(), t1 = b->LastParameter();
  const double eps_s = 1e-14 * (s1 - s0), eps_t = 1e-14 * (t1 - t0);
  for (int it = 0; it < 40; ++it) {
    gp_Pnt pa, pb;
    gp_Vec a1, a2, b1, b2;
    a->D2(*s, pa, a1, a2);
    b->D2(*t, pb, b1, b2);
    const gp_Vec d(pb, pa);
    const double gs = d.Dot(a1), gt = -d.Dot(b1);
    const double hss = a1.Dot(a1) + d.Dot(a2), htt = b1.Dot(b1) - d.Dot(b2), hst = -a1.Dot(b1);
    if (gs == 0.0 && gt == 0.0) return true;
    const bool fix_s = (*s <= s0 && gs > 0) || (*s >= s1 && gs < 0);
    const bool fix_t = (*t <= t0 && gt > 0) || (*t >= t1 && gt < 0);
    double ds = 0, dt = 0;
    if (fix_s && fix_t) return true;
    if (fix_s || fix_t) {
      const double h = fix_s ? htt : hss;
      if (!(h > 0)) return false;
      (fix_s ? dt : ds) = -(fix_s ? gt : gs) / h;
    } else {
      const double det = hss * htt - hst * hst;
      if (!(hss > 0) || !(det > 1e-12 * hss * htt)) return false;
      ds = (-gs * htt + gt * hst) / det;
      dt = (-gt * hss + gs * hst) / det;
    }
    const double ns = std::clamp(*s + ds, s0, s1), nt = std::clamp(*t + dt, t0, t1);
    const bool settled = std::fabs(ns - *s) <= eps_s && std::fabs(nt - *t) <= eps_t;
    *s = ns, *t = nt;
    if (settled) return true;
  }
  return false;
}

// The crossing of a and b from their sampled points: each pair nearer than
// its neighbours refined. False when that cannot settle it (no refined pair
// within the tolerance, more than one crossing, too many candidates, a
// refinement that does not settle): the global search decides then.
bool SampledCrossing(const Handle(Geom_BSplineCurve)& a, const Handle(Geom_BSplineCurve)& b, double tolerance,
                     double* ta, double* tb) {
  constexpr size_t kMaxCandidates = 8;
  const std::vector<double> s = CrossingSamples(a), t = CrossingSamples(b);
  std::vector<gp_Pnt> pa, pb;
  for (double v : s) pa.push_back(a->Value(v));
  for (double v : t) pb.push_back(b->Value(v));
  const size_t n = s.size(), m = t.size();
  std::vector<double> d(n * m);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < m; ++j) d[i * m + j] = pa[i].SquareDistance(pb[j]);
  std::vector<std::pair<size_t, size_t>> candidates;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < m; ++j) {
      bool lowest = true;
      for (size_t k = i > 0 ? i - 1 : 0; lowest && k <= std::min(i + 1, n - 1); ++k)
        for (size_t l = j > 0 ? j - 1 : 0; lowest && l <= std::min(j + 1, m - 1); ++l)
          lowest = d[k * m + l] >= d[i * m + j];
      if (!lowest) continue;
      if (candidates.size() == kMaxCandidates) return false;
      candidates.emplace_back(i, j);
    }
  const double same_s = 1e-7 * (s.back() - s.front()), same_t = 1e-7 * (t.back() - t.front());
  bool found = false;
  double at_a = 0, at_b = 0;
  for (const auto& [i, j] : candidates) {
    double u = s[i], v = t[j];
    if (!RefinedCrossing(a, b, &u, &v)) return false;
    if (a->Value(u).Distance(b->Value(v)) > tolerance) continue;
    if (found && (std::fabs(u - at_a) > same_s || std::fabs(v - at_b) > same_t)) return false;
    if (!found) at_a = u, at_b = v;
    found = true;
  }
  if (found) *ta = at_a, *tb = at_b;
  return found;
}

// The parameter on a of the crossing of a and b (and on b), within the tolerance.
void Crossing(const Handle(Geom_BSplineCurve)& a, const Handle(Geom_BSplineCurve)& b, double tolerance, double* ta,
              double* tb) {
  if (SampledCrossing(a, b, tolerance, ta, tb)) return;
  GeomAPI_ExtremaCurveCurve ex(a, b);
  if (ex.NbExtrema() < 1) throw Failed{2};
  double best = 1e300;
  for (int i = 1; i <= ex.NbExtrema(); ++i) {
    if (ex.Distance(i) < best) {
      best = ex.Distance(i);
      ex.Parameters(i, *ta, *tb);
    }
  }
  if (best > tolerance) throw Failed{2};
}

// Interpolates points at parameters: cubic from four points, lower below.
Handle(Geom_BSplineCurve) Through(const std::vector<gp_Pnt>& points, const std::vector<double>& params) {
  const int n = static_cast<int>(points.size());
  if (n == 2) {
    TColgp_Array1OfPnt poles(1, 2);
    poles(1) = points[0];
    poles(2) = points[1];
    TColStd_Array1OfReal knots(1, 2);
    TColStd_Array1OfInteger mults(1, 2);
    knots(1) = params[0], knots(2) = params[1], mults(1) = mults(2) = 2;
    return new Geom_BSplineCurve(poles, knots, mults, 1);
  }
  Handle(TColgp_HArray1OfPnt) p = new TColgp_HArray1OfPnt(1, n);
  Handle(TColStd_HArray1OfReal) t = new TColStd_HArray1OfReal(1, n);
  for (int i = 0; i < n; ++i) p->SetValue(i + 1, points[i]), t->SetValue(i + 1, params[i]);
  GeomAPI_Interpolate in(p, t, false, 1e-9);
  in.Perform();
  if (!in.IsDone()) throw Failed{3};
  return in.Curve();
}

// The curve resampled so that it passes its crossing parameters s[j] at the
// common parameters u[j], linearly in between.
Handle(Geom_BSplineCurve) Reparameterised(const Handle(Geom_BSplineCurve)& c, const std::vector<double>& s,
                                          const std::vector<double>& u) {
  std::vector<gp_Pnt> points;
  std::vector<double> params;
  for (size_t j = 0; j + 1 < s.size(); ++j) {
    for (int k = (j == 0 ? 0 : 1); k <= kSamplesPerSpan; ++k) {
      const double f = static_cast<double>(k) / kSamplesPerSpan;
      points.push_back(c->Value(s[j] + f * (s[j + 1] - s[j])));
      params.push_back(u[j] + f * (u[j + 1] - u[j]));
    }
  }
  return Through(points, params);
}

// Skin of curves that share knots and degree, stacked at the parameters t:
// the curves run along the surface's u when along_u, else along v.
Handle(Geom_BSplineSurface) Skin(const std::vector<Handle(Geom_BSplineCurve)>& curves, const std::vector<double>& t,
                                 bool along_u) {
  const Handle(Geom_BSplineCurve)& c0 = curves.front();
  const int n = c0->NbPoles();
  std::vector<Handle(Geom_BSplineCurve)> columns;
  for (int k = 1; k <= n; ++k) {
    std::vector<gp_Pnt> column;
    for (const auto& c : curves) {
      if (c->NbPoles() != n) throw Failed{3};
      column.push_back(c->Pole(k));
    }
    columns.push_back(Through(column, t));
  }
  const Handle(Geom_BSplineCurve)& s0 = columns.front();
  const int m = s0->NbPoles();
  const int nu = along_u ? n : m, nv = along_u ? m : n;
  TColgp_Array2OfPnt poles(1, nu, 1, nv);
  for (int k = 1; k <= n; ++k)
    for (int i = 1; i <= m; ++i) {
      if (along_u)
        poles(k, i) = columns[k - 1]->Pole(i);
      else
        poles(i, k) = columns[k - 1]->Pole(i);
    }
  TColStd_Array1OfReal ck(1, c0->NbKnots()), sk(1, s0->NbKnots());
  TColStd_Array1OfInteger cm(1, c0->NbKnots()), sm(1, s0->NbKnots());
  c0->Knots(ck);
  c0->Multiplicities(cm);
  s0->Knots(sk);
  s0->Multiplicities(sm);
  if (along_u) return new Geom_BSplineSurface(poles, ck, sk, cm, sm, c0->Degree(), s0->Degree());
  return new Geom_BSplineSurface(poles, sk, ck, sm, cm, s0->Degree(), c0->Degree());
}

// Brings the surface to the degrees and knots given (a superset of its own),
// the knots of each direction inserted in one pass in increasing order.
void Refine(const Handle(Geom_BSplineSurface)& s, int udeg, int vdeg, std::vector<std::pair<double, int>> uk,
            std::vector<std::pair<double, int>> vk) {
  s->IncreaseDegree(udeg, vdeg);
  for (auto* list : {&uk, &vk}) {
    std::sort(list->begin(), list->end());
    const int n = static_cast<int>(list->size());
    TColStd_Array1OfReal knots(1, n);
    TColStd_Array1OfInteger mults(1, n);
    for (int i = 0; i < n; ++i) knots(i + 1) = (*list)[i].first, mults(i + 1) = (*list)[i].second;
    if (list == &uk) s->InsertUKnots(knots, mults, 1e-10, false);
    else s->InsertVKnots(knots, mults, 1e-10, false);
  }
}

void KnotsOf(const Handle(Geom_BSplineSurface)& s, bool u, std::vector<std::pair<double, int>>& all) {
  const int n = u ? s->NbUKnots() : s->NbVKnots();
  for (int i = 1; i <= n; ++i) {
    const double k = u ? s->UKnot(i) : s->VKnot(i);
    const int m = u ? s->UMultiplicity(i) : s->VMultiplicity(i);
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& e) { return std::abs(e.first - k) <= 1e-10; });
    if (it == all.end())
      all.emplace_back(k, m);
    else
      it->second = std::max(it->second, m);
  }
}

BSURF_DATA* Publish(const Handle(Geom_BSplineSurface)& s) {
  const int nu = s->NbUPoles(), nv = s->NbVPoles();
  const int ou = s->UDegree() + 1, ov = s->VDegree() + 1;
  TColStd_Array1OfReal uk(1, nu + ou), vk(1, nv + ov);
  s->UKnotSequence(uk);
  s->VKnotSequence(vk);
  auto* ku = static_cast<double*>(SM_alloc(sizeof(double) * (nu + ou)));
  auto* kv = static_cast<double*>(SM_alloc(sizeof(double) * (nv + ov)));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * nu * nv));
  for (int i = 0; i < nu + ou; ++i) ku[i] = uk(i + 1);
  for (int i = 0; i < nv + ov; ++i) kv[i] = vk(i + 1);
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const gp_Pnt p = s->Pole(i + 1, j + 1);
      double* q = poles + 4 * (i * nv + j);
      q[0] = p.X(), q[1] = p.Y(), q[2] = p.Z(), q[3] = 1.0;
    }
  BSURF_DATA* data = BSEV_from_nurb(ou, ov, nu, nv, ku, kv, poles);
  if (!data) {
    SM_free(ku);
    SM_free(kv);
    SM_free(poles);
    throw Failed{3};
  }
  return data;
}

// The general network: second-set curves along u, first-set curves along v.
int General(const CRV_NETWORK_INFO* network, BSURF_DATA** surface) {
  try {
    const int np = network->n_curves[1], nc = network->n_curves[0];
    const double tol = 10.0 * (network->tolerance > 0.0 ? network->tolerance : 1e-4);
    std::vector<Handle(Geom_BSplineCurve)> primaries, crosses;
    for (int i = 0; i < np; ++i) primaries.push_back(CurveOf(network->curves[1][i]));
    for (int j = 0; j < nc; ++j) crosses.push_back(CurveOf(network->curves[0][j]));
    // Crossing parameters: s[i][j] on primary i, t[j][i] on cross j.
    std::vector<std::vector<double>> s(np, std::vector<double>(nc)), t(nc, std::vector<double>(np));
    for (int i = 0; i < np; ++i)
      for (int j = 0; j < nc; ++j) Crossing(primaries[i], crosses[j], tol, &s[i][j], &t[j][i]);
    std::vector<double> u(nc), v(np);
    for (int j = 0; j < nc; ++j) u[j] = static_cast<double>(j) / (nc - 1);
    for (int i = 0; i < np; ++i) v[i] = static_cast<double>(i) / (np - 1);
    std::vector<Handle(Geom_BSplineCurve)> rp, rc;
    for (int i = 0; i < np; ++i) rp.push_back(Reparameterised(primaries[i], s[i], u));
    for (int j = 0; j < nc; ++j) rc.push_back(Reparameterised(crosses[j], t[j], v));
    Handle(Geom_BSplineSurface) l1 = Skin(rp, v, true);
    Handle(Geom_BSplineSurface) l2 = Skin(rc, u, false);
    // The tensor surface of the crossings: through them along u, then along v.
    std::vector<Handle(Geom_BSplineCurve)> rows;
    for (int i = 0; i < np; ++i) {
      std::vector<gp_Pnt> x;
      for (int j = 0; j < nc; ++j) x.push_back(rp[i]->Value(u[j]).XYZ() * 0.5 + rc[j]->Value(v[i]).XYZ() * 0.5);
      rows.push_back(Through(x, u));
    }
    Handle(Geom_BSplineSurface) tp = Skin(rows, v, true);
    const int udeg = std::max({l1->UDegree(), l2->UDegree(), tp->UDegree()});
    const int vdeg = std::max({l1->VDegree(), l2->VDegree(), tp->VDegree()});
    for (const auto& x : {l1, l2, tp}) x->IncreaseDegree(udeg, vdeg);
    std::vector<std::pair<double, int>> uk, vk;
    for (const auto& x : {l1, l2, tp}) KnotsOf(x, true, uk), KnotsOf(x, false, vk);
    for (const auto& x : {l1, l2, tp}) Refine(x, udeg, vdeg, uk, vk);
    if (l1->NbUPoles() != l2->NbUPoles() || l1->NbUPoles() != tp->NbUPoles() || l1->NbVPoles() != l2->NbVPoles() ||
        l1->NbVPoles() != tp->NbVPoles())
      return 3;
    for (int i = 1; i <= l1->NbUPoles(); ++i)
      for (int j = 1; j <= l1->NbVPoles(); ++j)
        l1->SetPole(i, j, gp_Pnt(l1->Pole(i, j).XYZ() + l2->Pole(i, j).XYZ() - tp->Pole(i, j).XYZ()));
    *surface = Publish(l1);
    return 0;
  } catch (const Failed& f) {  // the construction's own failures end as their codes
    return f.code;
  } catch (const Standard_Failure&) {  // the geometry library could not build a step
    return 3;
  }
}

}  // namespace

extern "C" int M_RAIL_construct_gordon_surface(const CRV_NETWORK_INFO* network, int flag, BSURF_DATA** surface) {
  (void)flag;
  if (!surface) return 1;
  *surface = nullptr;
  if (!network || network->n_curves[0] < 2 || network->n_curves[1] < 2 || !network->curves[0] || !network->curves[1])
    return 1;
  if (network->n_curves[0] != 2 || network->n_curves[1] != 2 || !network->points) return General(network, surface);
  const BCURVE_DATA* left = network->curves[0][0];
  const BCURVE_DATA* right = network->curves[0][1];
  const BCURVE_DATA* bottom = network->curves[1][0];
  const BCURVE_DATA* top = network->curves[1][1];
  if (!Same(left, right) || !Same(bottom, top)) return 1;
  const int nu = bottom->num_poles, nv = left->num_poles;
  const std::vector<double> s = Linear(bottom), t = Linear(left);
  const double* c = network->points;  // c[(i * 2 + j) * 3]: first-set curve i at its start (j 0) or end (j 1)
  auto* ku = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(nu + bottom->order)));
  auto* kv = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(nv + left->order)));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * static_cast<size_t>(nu * nv)));
  for (int i = 0; i < nu + bottom->order; ++i) ku[i] = bottom->knots[i];
  for (int j = 0; j < nv + left->order; ++j) kv[j] = left->knots[j];
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const double si = s[static_cast<size_t>(i)], tj = t[static_cast<size_t>(j)];
      double* h = poles + 4 * (i * nv + j);
      for (int d = 0; d < 3; ++d) {
        const double ruled_u = (1 - tj) * bottom->poles[4 * i + d] + tj * top->poles[4 * i + d];
        const double ruled_v = (1 - si) * left->poles[4 * j + d] + si * right->poles[4 * j + d];
        const double corners = (1 - si) * (1 - tj) * c[0 + d] + (1 - si) * tj * c[3 + d] + si * (1 - tj) * c[6 + d] +
                               si * tj * c[9 + d];
        h[d] = ruled_u + ruled_v - corners;
      }
      h[3] = 1.0;
    }
  *surface = BSEV_from_nurb(bottom->order, left->order, nu, nv, ku, kv, poles);
  if (!*surface) {
    SM_free(ku);
    SM_free(kv);
    SM_free(poles);
    return 1;
  }
  return 0;
}
