// Two B-surfaces joined along a shared boundary: the boundaries found, b
// turned to continue a, degrees and knots made alike and the poles put
// side by side; a fit through both when the knots cannot be made alike.

#include "docutil/bsurface_join.h"

#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <optional>

#include "reckon/bsurface_ops.h"
#include "reckon/geom_bspline_data.h"

namespace bsurface_join {

using Surface = Handle(Geom_BSplineSurface);

constexpr int kSamples = 9;

// Boundary k of a surface: 0 u low, 1 u high, 2 v low, 3 v high.
Handle(Geom_Curve) Boundary(const Surface& s, int k) {
  double u0, u1, v0, v1;
  s->Bounds(u0, u1, v0, v1);
  switch (k) {
    case 0: return s->UIso(u0);
    case 1: return s->UIso(u1);
    case 2: return s->VIso(v0);
    default: return s->VIso(v1);
  }
}

gp_Pnt At(const Handle(Geom_Curve)& c, double t) {
  return c->Value(c->FirstParameter() + t * (c->LastParameter() - c->FirstParameter()));
}

// The largest distance of one curve's samples from the other curve.
double Deviation(const Handle(Geom_Curve)& from, const Handle(Geom_Curve)& to) {
  double worst = 0;
  for (int i = 0; i < kSamples; ++i) {
    const gp_Pnt p = At(from, i / double(kSamples - 1));
    GeomAPI_ProjectPointOnCurve on(p, to, to->FirstParameter(), to->LastParameter());
    worst = std::max(worst, on.NbPoints() ? on.LowerDistance() : 1e300);
  }
  return worst;
}

struct Match {
  int side_a = -1, side_b = -1;
  double deviation = 1e300;
};

// The pair of boundaries whose ends meet and that follow each other best.
std::optional<Match> Common(const Surface& a, const Surface& b, double tol) {
  std::optional<Match> best;
  for (int i = 0; i < 4; ++i) {
    const Handle(Geom_Curve) ca = Boundary(a, i);
    for (int j = 0; j < 4; ++j) {
      const Handle(Geom_Curve) cb = Boundary(b, j);
      const gp_Pnt a0 = At(ca, 0), a1 = At(ca, 1), b0 = At(cb, 0), b1 = At(cb, 1);
      const bool ends = (a0.Distance(b0) <= tol && a1.Distance(b1) <= tol) ||
                        (a0.Distance(b1) <= tol && a1.Distance(b0) <= tol);
      // A boundary shrunk to a point meets every boundary through it.
      if (!ends || a0.Distance(a1) <= tol) continue;
      const double d = std::max(Deviation(ca, cb), Deviation(cb, ca));
      if (!best || d < best->deviation) best = Match{i, j, d};
    }
  }
  return best;
}

// Turns the surface so that the boundary becomes its u high (high) or u low
// side; answers whether its normal turned over.
bool Bring(const Surface& s, int side, bool high) {
  bool flipped = false;
  if (side >= 2) {
    s->ExchangeUV();
    flipped = !flipped;
    side -= 2;
  }
  if ((side == 1) != high) {
    s->UReverse();
    flipped = !flipped;
  }
  return flipped;
}

void MapKnots(const Surface& s, bool u, double from, double scale) {
  TColStd_Array1OfReal k(1, u ? s->NbUKnots() : s->NbVKnots());
  u ? s->UKnots(k) : s->VKnots(k);
  const double first = k(k.Lower());
  for (int i = k.Lower(); i <= k.Upper(); ++i) k(i) = from + (k(i) - first) * scale;
  u ? s->SetUKnots(k) : s->SetVKnots(k);
}

void InsertVKnotsOf(const Surface& from, const Surface& into) {
  TColStd_Array1OfReal k(1, from->NbVKnots());
  TColStd_Array1OfInteger m(1, from->NbVKnots());
  from->VKnots(k);
  from->VMultiplicities(m);
  into->InsertVKnots(k, m, 1e-9, Standard_False);
}

double Speed(const Surface& s, double u, double v) {
  gp_Pnt p;
  gp_Vec du, dv;
  s->D1(u, v, p, du, dv);
  return du.Magnitude();
}

// The largest angle (degrees) between the normals of a at its u high and b
// at its u low along the joint.
double JointAngle(const Surface& a, const Surface& b) {
  double ua0, ua1, va0, va1, ub0, ub1, vb0, vb1;
  a->Bounds(ua0, ua1, va0, va1);
  b->Bounds(ub0, ub1, vb0, vb1);
  double worst = 0;
  for (int i = 0; i < kSamples; ++i) {
    const double t = i / double(kSamples - 1);
    gp_Pnt p;
    gp_Vec au, av, bu, bv;
    a->D1(ua1, va0 + t * (va1 - va0), p, au, av);
    b->D1(ub0, vb0 + t * (vb1 - vb0), p, bu, bv);
    const gp_Vec na = au.Crossed(av), nb = bu.Crossed(bv);
    if (na.Magnitude() < 1e-12 || nb.Magnitude() < 1e-12) continue;
    worst = std::max(worst, na.Angle(nb) * 180.0 / M_PI);
  }
  return worst;
}

// a's poles then b's, the joint row shared, when the joint rows agree.
Surface Concatenate(const Surface& a, const Surface& b, double tol) {
  const int na = a->NbUPoles(), nb = b->NbUPoles(), nv = a->NbVPoles();
  if (nv != b->NbVPoles()) return Surface();
  // Weights of b scaled so that its joint row carries a's.
  const double ratio = a->Weight(na, 1) / b->Weight(1, 1);
  for (int j = 1; j <= nv; ++j) {
    if (a->Pole(na, j).Distance(b->Pole(1, j)) > tol) return Surface();
    if (std::fabs(a->Weight(na, j) - ratio * b->Weight(1, j)) > 1e-9 * a->Weight(na, j)) return Surface();
  }
  TColgp_Array2OfPnt poles(1, na + nb - 1, 1, nv);
  TColStd_Array2OfReal weights(1, na + nb - 1, 1, nv);
  for (int j = 1; j <= nv; ++j) {
    for (int i = 1; i <= na; ++i) poles(i, j) = a->Pole(i, j), weights(i, j) = a->Weight(i, j);
    poles(na, j) = gp_Pnt((a->Pole(na, j).XYZ() + b->Pole(1, j).XYZ()) / 2);
    for (int i = 2; i <= nb; ++i) poles(na + i - 1, j) = b->Pole(i, j), weights(na + i - 1, j) = ratio * b->Weight(i, j);
  }
  const int ka = a->NbUKnots(), kb = b->NbUKnots(), du = a->UDegree();
  TColStd_Array1OfReal uk(1, ka + kb - 1);
  TColStd_Array1OfInteger um(1, ka + kb - 1);
  for (int i = 1; i <= ka; ++i) uk(i) = a->UKnot(i), um(i) = a->UMultiplicity(i);
  um(ka) = du;
  for (int i = 2; i <= kb; ++i) uk(ka + i - 1) = b->UKnot(i), um(ka + i - 1) = b->UMultiplicity(i);
  TColStd_Array1OfReal vk(1, a->NbVKnots());
  TColStd_Array1OfInteger vm(1, a->NbVKnots());
  a->VKnots(vk);
  a->VMultiplicities(vm);
  Surface joined = new Geom_BSplineSurface(poles, weights, uk, vk, um, vm, du, a->VDegree());
  // The joint knot goes as far as the surface stays within the tolerance.
  for (int m = 0; m < du; ++m)
    if (joined->RemoveUKnot(ka, m, tol)) break;
  return joined;
}

// A surface fitted through a grid over a then b.
Surface Fit(const Surface& a, const Surface& b, double tol) {
  constexpr int n = 15;
  TColgp_Array2OfPnt grid(1, 2 * n - 1, 1, n);
  for (int half = 0; half < 2; ++half) {
    const Surface& s = half ? b : a;
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    for (int i = half; i < n; ++i)
      for (int j = 0; j < n; ++j)
        grid(half * (n - 1) + i + 1, j + 1) = s->Value(u0 + (u1 - u0) * i / (n - 1), v0 + (v1 - v0) * j / (n - 1));
  }
  GeomAPI_PointsToBSplineSurface fit;
  fit.Init(grid, 3, 8, GeomAbs_C2, tol);
  return fit.IsDone() ? fit.Surface() : Surface();
}

}  // namespace bsurface_join

namespace bsurface_join {

BSURF_DATA* Join(const BSURF_DATA* da, const BSURF_DATA* db, double distance_tolerance, double angle_tolerance,
                 int* status) {
  *status = JOIN_BSURF_no_common_boundary;
  if (!da || !db) return nullptr;
  const double tol = std::max(distance_tolerance, 1e-9);
  try {
    Surface a = RECKON_spline_of_bsurface(*da), b = RECKON_spline_of_bsurface(*db);
    if (a.IsNull() || b.IsNull()) return nullptr;
    const std::optional<Match> match = Common(a, b, tol);
    if (!match) return nullptr;
    if (match->deviation > tol) {
      *status = JOIN_BSURF_boundary_apart;
      return nullptr;
    }
    const bool flipped = Bring(a, match->side_a, true);
    Bring(b, match->side_b, false);
    double ua0, ua1, va0, va1, ub0, ub1, vb0, vb1;
    a->Bounds(ua0, ua1, va0, va1);
    b->Bounds(ub0, ub1, vb0, vb1);
    if (a->Value(ua1, va0).Distance(b->Value(ub0, vb0)) > tol) b->VReverse();
    *status = JOIN_BSURF_not_made;
    const int du = std::max(a->UDegree(), b->UDegree()), dv = std::max(a->VDegree(), b->VDegree());
    a->IncreaseDegree(du, dv);
    b->IncreaseDegree(du, dv);
    if (JointAngle(a, b) > angle_tolerance) {
      *status = JOIN_BSURF_tangent_break;
      return nullptr;
    }
    // b continues a's u at a's speed across the joint, and both share v.
    b->Bounds(ub0, ub1, vb0, vb1);
    const double vm = 0.5 * (va0 + va1), sa = Speed(a, ua1, vm), sb = Speed(b, ub0, 0.5 * (vb0 + vb1));
    MapKnots(b, true, ua1, sa > 1e-12 && sb > 1e-12 ? sb / sa : 1.0);
    MapKnots(b, false, va0, (va1 - va0) / (vb1 - vb0));
    InsertVKnotsOf(a, b);
    InsertVKnotsOf(b, a);
    Surface joined = Concatenate(a, b, tol);
    if (joined.IsNull()) joined = Fit(a, b, tol);
    if (joined.IsNull()) return nullptr;
    if (flipped) joined->VReverse();
    BSURF_DATA* out = RECKON_data_of_bsurface(joined);
    *status = out ? JOIN_BSURF_ok : JOIN_BSURF_not_made;
    return out;
  } catch (const Standard_Failure&) {  // the geometry library refused a step
    *status = JOIN_BSURF_not_made;
    return nullptr;
  }
}

// The armed fault: the join it strikes (1 the next) and what it does.
int g_fault_countdown = 0;
int g_fault = JOIN_BSURFT_none;

// The joined surface with its normal turned (the u direction reversed).
BSURF_DATA* Reversed(BSURF_DATA* data) {
  if (!data) return nullptr;
  Surface s = RECKON_spline_of_bsurface(*data);
  ev4350(data);
  if (s.IsNull()) return nullptr;
  s->UReverse();
  return RECKON_data_of_bsurface(s);
}

}  // namespace bsurface_join

extern "C" void JOIN_BSURFT_fault(int k, int fault) {
  bsurface_join::g_fault_countdown = k > 0 ? k : 0;
  bsurface_join::g_fault = k > 0 ? fault : JOIN_BSURFT_none;
}

extern "C" BSURF_DATA* join_bsurf(const BSURF_DATA* da, const BSURF_DATA* db, double distance_tolerance,
                                  double angle_tolerance, int* status) {
  using namespace bsurface_join;
  int local = 0;
  if (!status) status = &local;
  BSURF_DATA* out = Join(da, db, distance_tolerance, angle_tolerance, status);
  if (g_fault_countdown == 0 || --g_fault_countdown != 0) return out;
  const int fault = g_fault;
  g_fault = JOIN_BSURFT_none;
  if (!out || *status != JOIN_BSURF_ok) return out;
  if (fault == JOIN_BSURFT_no_surface) {
    ev4350(out);
    return nullptr;
  }
  if (fault == JOIN_BSURFT_reversed) {
    out = Reversed(out);
    if (!out) *status = JOIN_BSURF_not_made;
  }
  return out;
}
