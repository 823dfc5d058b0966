// Surfaces: the elementary surfaces, B-surfaces, evaluation, parameterisation,
// iso curves, curve intersection and sheets bounded by a parameter box.

#include <ElSLib.hxx>
#include <Extrema_GenLocateExtPS.hxx>
#include <Extrema_POnSurf.hxx>
#include <GeomAPI_IntCS.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColStd_Array2OfReal.hxx>

#include <GeomConvert.hxx>
#include <Geom_TrimmedCurve.hxx>

#include "kernel.h"
#include "vxengine/vx_blend_queries.h"

namespace vx {
namespace {

// Creators check a standard form and pass the OCCT geometry to make_surface; the queries read a
// record's surface and box back. The box in r.bound is ordered u low, v low, u high, v high, so
// direction d runs from bound[d] to bound[d + 2]. Evaluation, iso curves and curve intersection go
// by this box, which can be smaller than the surface's natural range. Iso curves are stored in two
// steps: make_curve first, then a changed copy of the record through update to set the range.
// Makers clear their output tag before checking values, so a rejected value leaves 0 there.
const Record& surf_rec(int surf) { return get(surf, Kind::Surface); }

// The slack grows with the box but never drops below 1e-9: a box 1000 wide accepts values up to
// 1e-6 outside it, and a box 0.5 wide up to 1e-9. Periodic directions accept any value, since the
// surface repeats there.
void check_uv(const Record& r, VX_UV_s uv) {
  const Geom_Surface& s = *r.surf;
  double su = std::max(1.0, std::fabs(r.bound[2] - r.bound[0]));
  double sv = std::max(1.0, std::fabs(r.bound[3] - r.bound[1]));
  if (!s.IsUPeriodic() && (uv.u < r.bound[0] - 1e-9 * su || uv.u > r.bound[2] + 1e-9 * su))
    fail(VX_ERROR_param_out_of_range);
  if (!s.IsVPeriodic() && (uv.v < r.bound[1] - 1e-9 * sv || uv.v > r.bound[3] + 1e-9 * sv))
    fail(VX_ERROR_param_out_of_range);
}

// Writes the derivatives with the u order running fastest, so without triangular the entry (iu,
// iv) is at iv * (nu + 1) + iu. Triangular leaves out entries whose total order exceeds the larger
// of nu and nv. For nu = nv = 2 that gives six vectors, S, Su, Suu, Sv, Suv, Svv, instead of nine.
// The caller's array must hold them all.
void eval(const Record& r, VX_UV_s uv, int nu, int nv, bool triangular, VX_VECTOR_s* res) {
  if (nu < 0 || nv < 0) fail(VX_ERROR_bad_value);
  check_uv(r, uv);
  const Geom_Surface& s = *r.surf;
  const int top = std::max(nu, nv);
  int k = 0;
  if (nu == 0 && nv == 0) {
    res[0] = out(s.Value(uv.u, uv.v));
    return;
  }
  // One D1 call covers these orders except the mixed derivative, which is left out when triangular
  // because its total order is 2.
  if (nu <= 1 && nv <= 1) {
    gp_Pnt p;
    gp_Vec du, dv;
    s.D1(uv.u, uv.v, p, du, dv);
    res[k++] = out(p);
    if (nu == 1) res[k++] = out(du);
    if (nv == 1) {
      res[k++] = out(dv);
      if (nu == 1 && !triangular) res[k++] = out(s.DN(uv.u, uv.v, 1, 1));
    }
    return;
  }
  if (nu <= 2 && nv <= 2) {
    gp_Pnt p;
    gp_Vec du, dv, duu, dvv, duv;
    s.D2(uv.u, uv.v, p, du, dv, duu, dvv, duv);
    // Indexed by v order, then u order. The null entries are the point itself, written from p, and
    // the derivatives above second order, which the loop takes from DN.
    const gp_Vec* d[3][3] = {{nullptr, &du, &duu}, {&dv, &duv, nullptr}, {&dvv, nullptr, nullptr}};
    for (int iv = 0; iv <= nv; ++iv) {
      for (int iu = 0; iu <= nu; ++iu) {
        if (triangular && iu + iv > top) continue;
        if (iu == 0 && iv == 0) {
          res[k++] = out(p);
        } else if (d[iv][iu]) {
          res[k++] = out(*d[iv][iu]);
        } else {
          res[k++] = out(s.DN(uv.u, uv.v, iu, iv));
        }
      }
    }
    return;
  }
  for (int iv = 0; iv <= nv; ++iv) {
    for (int iu = 0; iu <= nu; ++iu) {
      if (triangular && iu + iv > top) continue;
      // DN needs a total order of at least one, so the point itself comes from Value.
      res[k++] = (iu == 0 && iv == 0) ? out(s.Value(uv.u, uv.v)) : out(s.DN(uv.u, uv.v, iu, iv));
    }
  }
}

VX_VECTOR_s normal_at(const Record& r, VX_UV_s uv, const VX_VECTOR_s& su, const VX_VECTOR_s& sv) {
  // Regular points: the unit cross product of the first derivatives. At singular
  // points (poles, apexes) the limit normal from higher derivatives.
  gp_Vec n = vec(su).Crossed(vec(sv));
  double len = n.Magnitude();
  // The length is compared with the product of the derivatives' lengths, which makes this a test
  // of the angle between them, whatever the scale of the parameters. If a derivative vanishes, len
  // is 0 and the test fails; the tiny floor keeps the right side above zero.
  if (len > 1e-12 * std::max(1e-300, vec(su).Magnitude() * vec(sv).Magnitude())) return out(n / len);
  // Second derivatives are requested so that a limit normal can be found where the first ones give
  // none.
  GeomLProp_SLProps pr(r.surf, uv.u, uv.v, 2, kOccTol);
  if (!pr.IsNormalDefined()) fail(VX_ERROR_general_failure);
  return out(pr.Normal());
}

template <class T>
int make_elementary(const Handle(T)& s) {
  return make_surface(s);
}

// The surface as its class: a surface of exactly that class by its type
// handle (one pointer comparison), anything else through the language's cast.
template <class T>
const T& as(int surf) {
  const Record& r = surf_rec(surf);
  const Geom_Surface* s = r.surf.get();
  if (s != nullptr && s->DynamicType() == STANDARD_TYPE(T)) return *static_cast<const T*>(s);
  // A null surface also comes here: the cast of null gives null, and the call ends in
  // VX_ERROR_wrong_class.
  const T* p = dynamic_cast<const T*>(s);
  if (!p) fail(VX_ERROR_wrong_class);
  return *p;
}

void check_radius(double r) {
  // Written as a negated comparison so that NaN is refused along with zero, negative and tiny
  // radii.
  if (!(r > kPrecision)) fail(VX_ERROR_bad_value);
}

}  // namespace

// Builds an OCCT B-surface from the standard form, or fails with VX_ERROR_bad_value. When
// rational, vertex_dim includes the weight, so 4 means three coordinates and a weight. Coordinates
// the form does not carry are 0: a plain form of dimension 2 gives a surface in the plane z = 0.
Handle(Geom_BSplineSurface) bsurf_from_form(const VX_BSURF_sf_s& f) {
  int dim = f.vertex_dim;
  int space = f.is_rational ? dim - 1 : dim;
  if (f.u_degree < 1 || f.v_degree < 1 || f.u_degree > Geom_BSplineSurface::MaxDegree() ||
      f.v_degree > Geom_BSplineSurface::MaxDegree() || space < 1 || space > 3 || f.n_u_vertices < 2 ||
      f.n_v_vertices < 2 || f.n_u_knots < 2 || f.n_v_knots < 2 || !f.vertex || !f.u_knot || !f.v_knot ||
      !f.u_knot_mult || !f.v_knot_mult)
    fail(VX_ERROR_bad_value);
  TColgp_Array2OfPnt poles(1, f.n_u_vertices, 1, f.n_v_vertices);
  TColStd_Array2OfReal weights(1, f.n_u_vertices, 1, f.n_v_vertices);
  for (int iu = 0; iu < f.n_u_vertices; ++iu) {
    for (int iv = 0; iv < f.n_v_vertices; ++iv) {
      // Vertices are stored with v running fastest. With 4 vertices in v and dimension 4, vertex
      // (2, 1) starts at (2 * 4 + 1) * 4 = 36. The cast to size_t keeps the product from
      // overflowing int.
      const double* v = f.vertex + (static_cast<size_t>(iu) * f.n_v_vertices + iv) * dim;
      double w = f.is_rational ? v[dim - 1] : 1.0;
      if (!(w > 0.0)) fail(VX_ERROR_bad_value);
      double c[3] = {0, 0, 0};
      // Rational vertices arrive multiplied by their weight, while OCCT wants plain poles: (2, 4,
      // 6, 2) becomes the pole (1, 2, 3) with weight 2. The weight was checked to be positive
      // before this division.
      for (int k = 0; k < space; ++k) c[k] = v[k] / w;
      poles(iu + 1, iv + 1) = gp_Pnt(c[0], c[1], c[2]);
      weights(iu + 1, iv + 1) = w;
    }
  }
  // Checks one direction's knots and copies them to OCCT's arrays, which count from 1. The result
  // tells whether the surface is to be built periodic in that direction.
  auto knots = [](int n, const double* k, const int* m, int deg, int n_vert, bool periodic,
                  TColStd_Array1OfReal& ka, TColStd_Array1OfInteger& ma) {
    int sum = 0;
    for (int i = 0; i < n; ++i) {
      // Knots must be distinct and rising; a repeated knot is expressed by its multiplicity.
      if (i > 0 && !(k[i] > k[i - 1])) fail(VX_ERROR_bad_value);
      if (m[i] < 1 || m[i] > deg + 1) fail(VX_ERROR_bad_value);
      ka(i + 1) = k[i];
      ma(i + 1) = m[i];
      sum += m[i];
    }
    // A periodic direction comes in OCCT's form (no wrapped poles) or with
    // its wrapped poles and full knot sequence, which is held as it is.
    if (periodic ? sum - m[0] != n_vert && sum != n_vert + deg + 1 : sum != n_vert + deg + 1) fail(VX_ERROR_bad_value);
    // For degree 3, five single knots with 4 vertices give 5 - 1 = 4, so the direction is built
    // periodic. Eleven single knots with 7 vertices match 7 + 3 + 1 instead, and the direction is
    // built as an ordinary one even though the form says periodic.
    return periodic && sum - m[0] == n_vert;
  };
  TColStd_Array1OfReal uk(1, f.n_u_knots), vk(1, f.n_v_knots);
  TColStd_Array1OfInteger um(1, f.n_u_knots), vm(1, f.n_v_knots);
  const bool u_periodic =
      knots(f.n_u_knots, f.u_knot, f.u_knot_mult, f.u_degree, f.n_u_vertices, f.is_u_periodic, uk, um);
  const bool v_periodic =
      knots(f.n_v_knots, f.v_knot, f.v_knot_mult, f.v_degree, f.n_v_vertices, f.is_v_periodic, vk, vm);
  if (f.is_rational)
    return new Geom_BSplineSurface(poles, weights, uk, vk, um, vm, f.u_degree, f.v_degree, u_periodic, v_periodic);
  return new Geom_BSplineSurface(poles, uk, vk, um, vm, f.u_degree, f.v_degree, u_periodic, v_periodic);
}

}  // namespace vx

using namespace vx;

extern "C" {

int VX_SURF_eval(int surf, VX_UV_s uv, int n_u_derivs, int n_v_derivs, logical triangular, VX_VECTOR_s* results) {
  VX_READ({
    need(results);
    eval(surf_rec(surf), uv, n_u_derivs, n_v_derivs, triangular, results);
  });
}

// The results are laid out as in VX_SURF_eval. The normal is extra and needs no derivatives
// requested by the caller.
int VX_SURF_eval_with_normal(int surf, VX_UV_s uv, int n_u_derivs, int n_v_derivs, logical triangular,
                             VX_VECTOR_s* results, VX_VECTOR_s* normal) {
  VX_READ({
    need(results);
    need(normal);
    const Record& r = surf_rec(surf);
    eval(r, uv, n_u_derivs, n_v_derivs, triangular, results);
    // Su and Sv are in the results when asked for; else evaluate them.
    VX_VECTOR_s su, sv;
    if (n_u_derivs >= 1 && n_v_derivs >= 1) {
      su = results[1];
      // Sv follows the whole first row, which has n_u_derivs + 1 entries: for two u derivatives
      // the order is S, Su, Suu, Sv, so index 3. Triangular does not shorten that row, so the
      // index holds in both layouts.
      sv = results[n_u_derivs + 1];
    } else {
      gp_Pnt p;
      gp_Vec du, dv;
      r.surf->D1(uv.u, uv.v, p, du, dv);
      su = out(du);
      sv = out(dv);
    }
    *normal = normal_at(r, uv, su, sv);
  });
}

int VX_SURF_ask_uvbox(int surf, VX_UVBOX_s* uvbox) {
  VX_READ({
    need(uvbox);
    *uvbox = surface_box(surf);
  });
}

int VX_SURF_ask_params(int surf, VX_PARAM_sf_s params[2]) {
  VX_READ({
    need(params);
    const Record& r = surf_rec(surf);
    const Handle(Geom_Surface)& s = r.surf;
    ShapeAnalysis_Surface sas(s);
    for (int d = 0; d < 2; ++d) {
      VX_PARAM_sf_s& p = params[d];
      p.range = VX_INTERVAL_s{r.bound[d], r.bound[d + 2]};
      bool per = d == 0 ? s->IsUPeriodic() : s->IsVPeriodic();
      p.periodic = per ? VX_PARAM_periodic_yes_c : VX_PARAM_periodic_no_c;
      p.is_closed = d == 0 ? s->IsUClosed() : s->IsVClosed();
      p.s_bound = p.e_bound = VX_PARAM_bound_bounded_c;
    }
    // Directions without an end of their own (planes, the axis of a
    // cylinder or cone) are unbounded; their range is the stored bound.
    double nat[4];
    s->Bounds(nat[0], nat[2], nat[1], nat[3]);
    for (int d = 0; d < 2; ++d) {
      if (Precision::IsInfinite(nat[2 * d])) params[d].s_bound = VX_PARAM_bound_unbounded_c;
      if (Precision::IsInfinite(nat[2 * d + 1])) params[d].e_bound = VX_PARAM_bound_unbounded_c;
    }
    // A direction degenerates at an end when the iso line there collapses to a point
    // (the poles of a sphere: the v ends).
    if (sas.HasSingularities(kOccTol)) {
      for (int d = 0; d < 2; ++d) {
        for (int end = 0; end < 2; ++end) {
          // The ends of direction d in the record's box: d = 1 and end = 1 picks bound[3], the
          // high v.
          double val = r.bound[d + 2 * end];
          Handle(Geom_Curve) iso = d == 0 ? s->UIso(val) : s->VIso(val);
          double a = d == 0 ? r.bound[1] : r.bound[0];
          double b = d == 0 ? r.bound[3] : r.bound[2];
          // A closed iso line such as a circle also starts and ends at one point, so its middle is
          // compared as well. At a sphere's pole all three points meet.
          if (iso->Value(a).Distance(iso->Value(b)) < kOccTol &&
              iso->Value(a).Distance(iso->Value(0.5 * (a + b))) < kOccTol) {
            (end == 0 ? params[d].s_bound : params[d].e_bound) = VX_PARAM_bound_degenerate_c;
          }
        }
      }
    }
  });
}

namespace {

// The parameters of a point on an elementary surface in closed form, the
// periodic ones brought into the record's box: false unless the point lies
// on the surface within the precision there (a point off it, or a surface
// of another kind, is left to the projection).
bool ElementaryParameters(const Record& r, const gp_Pnt& p, double* u, double* v) {
  const Handle(Geom_Surface)& s = r.surf;
  // For a point off the surface these formulas still return parameters, so the result is only a
  // candidate until the distance check at the end.
  if (auto pl = Handle(Geom_Plane)::DownCast(s)) ElSLib::Parameters(pl->Pln(), p, *u, *v);
  else if (auto cy = Handle(Geom_CylindricalSurface)::DownCast(s)) ElSLib::Parameters(cy->Cylinder(), p, *u, *v);
  else if (auto co = Handle(Geom_ConicalSurface)::DownCast(s)) ElSLib::Parameters(co->Cone(), p, *u, *v);
  else if (auto sp = Handle(Geom_SphericalSurface)::DownCast(s)) ElSLib::Parameters(sp->Sphere(), p, *u, *v);
  else if (auto to = Handle(Geom_ToroidalSurface)::DownCast(s)) ElSLib::Parameters(to->Torus(), p, *u, *v);
  else return false;
  // Moves a periodic parameter by whole periods towards the box. With a box from -pi to pi, 4.712
  // becomes -1.571. If the box is narrower than the period the value may still miss it, and the
  // range test that follows then returns false.
  const auto into = [](double& t, bool periodic, double period, double low, double high) {
    if (!periodic) return;
    while (t < low - kPrecision) t += period;
    while (t > high + kPrecision) t -= period;
  };
  into(*u, s->IsUPeriodic(), s->IsUPeriodic() ? s->UPeriod() : 0.0, r.bound[0], r.bound[2]);
  into(*v, s->IsVPeriodic(), s->IsVPeriodic() ? s->VPeriod() : 0.0, r.bound[1], r.bound[3]);
  if (*u < r.bound[0] - kPrecision || *u > r.bound[2] + kPrecision || *v < r.bound[1] - kPrecision ||
      *v > r.bound[3] + kPrecision)
    return false;
  // Evaluating the surface at the parameters proves that the point lies on it.
  return s->Value(*u, *v).Distance(p) <= kPrecision;
}

// Whether a boundary of the B-surface collapses to a point (its row of poles
// in one place).
bool HasPointBoundary(const Geom_BSplineSurface& b) {
  // With row_u the u index is fixed and the poles along v are compared with the first one;
  // otherwise the roles are exchanged.
  auto collapsed = [&](bool row_u, int index) {
    const int n = row_u ? b.NbVPoles() : b.NbUPoles();
    const gp_Pnt first = row_u ? b.Pole(index, 1) : b.Pole(1, index);
    for (int k = 2; k <= n; ++k)
      if ((row_u ? b.Pole(index, k) : b.Pole(k, index)).Distance(first) > kPrecision) return false;
    return true;
  };
  return collapsed(true, 1) || collapsed(true, b.NbUPoles()) || collapsed(false, 1) || collapsed(false, b.NbVPoles());
}

// The parameters of a point on a B-surface that is open in both directions
// with no boundary collapsed to a point, where a point on it has one pair of
// parameters: Newton steps from the nearest of a few samples a knot span.
// False when they reach no point within the precision (the projection
// decides then).
bool BSurfaceParameters(const Record& r, const gp_Pnt& p, double* u, double* v) {
  const Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(r.surf);
  // On a closed or periodic surface the seam has two pairs of parameters for one point, and along
  // a collapsed boundary there are many. These cases are left to the projection.
  if (b.IsNull() || b->IsUPeriodic() || b->IsVPeriodic() || b->IsUClosed() || b->IsVClosed() || HasPointBoundary(*b))
    return false;
  const double u0 = r.bound[0], u1 = r.bound[2], v0 = r.bound[1], v1 = r.bound[3];
  if (!(u1 > u0) || !(v1 > v0)) return false;
  const GeomAdaptor_Surface surface(b, u0, u1, v0, v1);
  // Four steps for each knot, at most 64 in each direction: 5 knots give 20 steps and so 21
  // samples. The cap limits the grid to 65 by 65 evaluations.
  const int nu = std::min(64, 4 * b->NbUKnots()), nv = std::min(64, 4 * b->NbVKnots());
  double best = 1e300, su = u0, sv = v0;
  // Finds the sample nearest to the point. Newton steps converge only locally, so a start near the
  // right foot matters more than its accuracy.
  for (int i = 0; i <= nu; ++i) {
    for (int j = 0; j <= nv; ++j) {
      const double tu = u0 + (u1 - u0) * i / nu, tv = v0 + (v1 - v0) * j / nv;
      const double d = surface.Value(tu, tv).SquareDistance(p);
      if (d < best) {
        best = d;
        su = tu;
        sv = tv;
      }
    }
  }
  Extrema_GenLocateExtPS locate(surface);
  locate.Perform(p, su, sv, true);
  // Distances are compared squared. If the search gives nothing close enough, the best sample
  // itself is accepted when it lies within a hundredth of kPrecision of the point.
  if (locate.IsDone() && locate.SquareDistance() <= kPrecision * kPrecision) {
    locate.Point().Parameter(*u, *v);
  } else if (best <= 1e-4 * kPrecision * kPrecision) {  // a sample on the point: no step to take
    *u = su;
    *v = sv;
  } else {
    return false;
  }
  // The parameters may pass the box by kPrecision at most; beyond that the result is refused, even
  // if the point found is close.
  return *u >= u0 - kPrecision && *u <= u1 + kPrecision && *v >= v0 - kPrecision && *v <= v1 + kPrecision;
}

}  // namespace

// Tries the cheapest way first: closed formulas, then Newton steps on a B-surface, then the
// general projection. The first two only ever accept a point, so a point off the surface reaches
// the projection, and VX_ERROR_not_on_surf is raised there.
int VX_SURF_parameterise_vector(int surf, const VX_VECTOR_s* position, VX_UV_s* uv) {
  VX_READ({
    need(position);
    need(uv);
    const Record& r = surf_rec(surf);
    double eu = 0.0, ev = 0.0;
    if (ElementaryParameters(r, pnt(*position), &eu, &ev)) {
      *uv = VX_UV_s{eu, ev};
      return;
    }
    if (BSurfaceParameters(r, pnt(*position), &eu, &ev)) {
      *uv = VX_UV_s{eu, ev};
      return;
    }
    GeomAPI_ProjectPointOnSurf& pr = surface_projector(r);
    pr.Perform(pnt(*position));
    if (pr.NbPoints() == 0) fail(VX_ERROR_not_on_surf);
    if (pr.LowerDistance() > kPrecision) fail(VX_ERROR_not_on_surf);
    double u, v;
    pr.LowerDistanceParameters(u, v);
    *uv = VX_UV_s{u, v};
  });
}

// Both inputs are trimmed before they are intersected, the curve to the given bounds and the
// surface to its box. The output arrays are optional and parallel: entry i of each describes the
// same intersection.
int VX_SURF_intersect_curve(int surf, int curve, VX_INTERVAL_s bounds, int* n_intersections, VX_VECTOR_s** points,
                            VX_UV_s** uvs, double** params, int** types) {
  VX_READ({
    need(n_intersections);
    *n_intersections = 0;
    if (points) *points = nullptr;
    if (uvs) *uvs = nullptr;
    if (params) *params = nullptr;
    if (types) *types = nullptr;
    const Record& s = surf_rec(surf);
    const Record& c = get(curve, Kind::Curve);
    if (!(bounds.high >= bounds.low)) fail(VX_ERROR_bad_value);
    Handle(Geom_TrimmedCurve) tc = new Geom_TrimmedCurve(c.curve, bounds.low, bounds.high);
    Handle(Geom_RectangularTrimmedSurface) ts =
        new Geom_RectangularTrimmedSurface(s.surf, s.bound[0], s.bound[2], s.bound[1], s.bound[3]);
    GeomAPI_IntCS in(tc, ts);
    if (!in.IsDone()) fail(VX_ERROR_general_failure);
    std::vector<VX_VECTOR_s> ps;
    std::vector<VX_UV_s> us;
    std::vector<double> ts_;
    std::vector<int> ks;
    for (int i = 1; i <= in.NbPoints(); ++i) {
      // u and v belong to the surface and w to the curve.
      double u, v, w;
      in.Parameters(i, u, v, w);
      ps.push_back(out(in.Point(i)));
      us.push_back(VX_UV_s{u, v});
      ts_.push_back(w);
      // Transverse unless the curve runs in the tangent plane there.
      gp_Pnt p;
      gp_Vec d1;
      c.curve->D1(w, p, d1);
      GeomLProp_SLProps pr(s.surf, u, v, 1, kOccTol);
      // The product of the unit normal and the unit tangent is the sine of the angle between curve
      // and surface, so below 1e-6 counts as tangent. The length check comes before Normalized,
      // which raises on a zero vector. If either vector is missing, the point counts as
      // transverse.
      bool tangent = pr.IsNormalDefined() && d1.Magnitude() > 1e-14 &&
                     std::fabs(gp_Vec(pr.Normal()).Dot(d1.Normalized())) < 1e-6;
      ks.push_back(tangent ? VX_intersect_tangent_c : VX_intersect_transverse_c);
    }
    if (points) *points = copy_array(ps);
    if (uvs) *uvs = copy_array(us);
    if (params) *params = copy_array(ts_);
    if (types) *types = copy_array(ks);
    *n_intersections = static_cast<int>(ps.size());
  });
}

// Only u is really tested: the v passed to check_uv is the box's own low value. The curve runs
// along v and takes the box's v range as its bounds, as the iso line itself may be longer or
// infinite.
int VX_SURF_make_curve_u_isoparam(int surf, double u, int* curve) {
  VX_WRITE({
    need(curve);
    *curve = 0;
    const Record& r = surf_rec(surf);
    check_uv(r, VX_UV_s{u, r.bound[1]});
    Handle(Geom_Curve) c = r.surf->UIso(u);
    if (c.IsNull()) fail(VX_ERROR_bad_iso_param);
    int tag = make_curve(c);
    Record cr = get(tag);
    cr.bound[0] = r.bound[1];
    cr.bound[1] = r.bound[3];
    update(tag, cr);
    *curve = tag;
  });
}

// The curve runs along u here, so its bounds are the box's low and high u, entries 0 and 2.
int VX_SURF_make_curve_v_isoparam(int surf, double v, int* curve) {
  VX_WRITE({
    need(curve);
    *curve = 0;
    const Record& r = surf_rec(surf);
    check_uv(r, VX_UV_s{r.bound[0], v});
    Handle(Geom_Curve) c = r.surf->VIso(v);
    if (c.IsNull()) fail(VX_ERROR_bad_iso_param);
    int tag = make_curve(c);
    Record cr = get(tag);
    cr.bound[0] = r.bound[0];
    cr.bound[1] = r.bound[2];
    update(tag, cr);
    *curve = tag;
  });
}

// Differs from the two plain iso calls in that the range may be the line's own instead of the
// box's, the curve may be converted to a B-curve, and the range used is returned. Null options
// mean the defaults. With bounded off, a straight line along a cylinder has an infinite range and
// ends in VX_ERROR_bad_iso_param.
int VX_SURF_make_curve_isoparam(int surf, double value, int direction,
                                const VX_SURF_make_curve_isoparam_o_s* options, int* curve,
                                VX_INTERVAL_s* interval) {
  VX_WRITE({
    need(curve);
    need(interval);
    *curve = 0;
    *interval = VX_INTERVAL_s{0.0, 0.0};
    const VX_SURF_make_curve_isoparam_o_s o = options ? *options : VX_SURF_make_curve_isoparam_o_s VX_SURF_make_curve_isoparam_o_m;
    if ((direction != VX_SURF_iso_u_c && direction != VX_SURF_iso_v_c) ||
        (o.kind != VX_SURF_iso_own_c && o.kind != VX_SURF_iso_bcurve_c))
      fail(VX_ERROR_bad_value);
    const Record& r = surf_rec(surf);
    const bool u = direction == VX_SURF_iso_u_c;
    const int at = u ? 0 : 1;
    const double span = std::max(1.0, std::fabs(r.bound[at + 2] - r.bound[at]));
    const bool periodic = u ? r.surf->IsUPeriodic() : r.surf->IsVPeriodic();
    if (!periodic && (value < r.bound[at] - 1e-9 * span || value > r.bound[at + 2] + 1e-9 * span))
      fail(VX_ERROR_bad_iso_param);
    Handle(Geom_Curve) c = u ? r.surf->UIso(value) : r.surf->VIso(value);
    if (c.IsNull()) fail(VX_ERROR_bad_iso_param);
    // Along the other direction: the surface's box, or the line's own range.
    double lo = o.bounded ? r.bound[1 - at] : c->FirstParameter();
    double hi = o.bounded ? r.bound[3 - at] : c->LastParameter();
    if (Precision::IsInfinite(lo) || Precision::IsInfinite(hi) || !(hi > lo)) fail(VX_ERROR_bad_iso_param);
    if (o.kind == VX_SURF_iso_bcurve_c) {
      // Only the part from lo to hi is converted. An OCCT exception from the trimming or the
      // conversion is turned into the call's own error code.
      try {
        c = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c, lo, hi));
      } catch (const Standard_Failure&) {
        fail(VX_ERROR_bad_iso_param);
      }
      // The range is read again from the converted curve, so that the stored bounds match the
      // curve now in use.
      lo = c->FirstParameter();
      hi = c->LastParameter();
    }
    const int tag = make_curve(c);
    Record cr = get(tag);
    cr.bound[0] = lo;
    cr.bound[1] = hi;
    update(tag, cr);
    *curve = tag;
    *interval = VX_INTERVAL_s{lo, hi};
  });
}

// Like VX_SURF_make_curve_v_isoparam, but limited to B-surfaces, whose iso line is itself a
// B-curve and needs no conversion.
int VX_BSURF_make_bcurve_v_isoparam(int bsurf, double v, int* bcurve) {
  VX_WRITE({
    need(bcurve);
    *bcurve = 0;
    const Record& r = surf_rec(bsurf);
    if (Handle(Geom_BSplineSurface)::DownCast(r.surf).IsNull()) fail(VX_ERROR_wrong_class);
    check_uv(r, VX_UV_s{r.bound[0], v});
    Handle(Geom_BSplineCurve) c = Handle(Geom_BSplineCurve)::DownCast(r.surf->VIso(v));
    if (c.IsNull()) fail(VX_ERROR_bad_iso_param);
    const int tag = make_curve(c);
    Record cr = get(tag);
    cr.bound[0] = r.bound[0];
    cr.bound[1] = r.bound[2];
    update(tag, cr);
    *bcurve = tag;
  });
}

// Builds an open or closed shell of one face over the given box. Testing two opposite corners is
// enough to place the whole box within the surface's range. Both spans must be positive, so an
// empty or reversed box is refused.
int VX_SURF_make_sheet_body(int surf, VX_UVBOX_s b, int* body) {
  VX_WRITE({
    need(body);
    *body = 0;
    const Record& r = surf_rec(surf);
    if (!(b.param[2] > b.param[0]) || !(b.param[3] > b.param[1])) fail(VX_ERROR_bad_value);
    check_uv(r, VX_UV_s{b.param[0], b.param[1]});
    check_uv(r, VX_UV_s{b.param[2], b.param[3]});
    // The sheet gets its own copy of the surface: the face is independent of the
    // surface entity given.
    Handle(Geom_Surface) s = Handle(Geom_Surface)::DownCast(r.surf->Copy());
    BRepBuilderAPI_MakeFace mf(s, b.param[0], b.param[2], b.param[1], b.param[3], kOccTol);
    if (!mf.IsDone()) fail(VX_ERROR_general_failure);
    BRep_Builder bb;
    TopoDS_Shell sh;
    bb.MakeShell(sh);
    bb.Add(sh, mf.Face());
    sh.Closed(BRep_Tool::IsClosed(sh));
    *body = make_body(sh);
  });
}

int VX_PLANE_create(const VX_PLANE_sf_s* sf, int* plane) {
  VX_WRITE({
    need(sf);
    need(plane);
    *plane = 0;
    *plane = make_elementary(Handle(Geom_Plane)(new Geom_Plane(axis3(sf->basis_set))));
  });
}

// Like the other elementary ask calls, this reads the surface through as, so a tag of another
// surface class gives VX_ERROR_wrong_class.
int VX_PLANE_ask(int plane, VX_PLANE_sf_s* sf) {
  VX_READ({
    need(sf);
    sf->basis_set = axis2_out(as<Geom_Plane>(plane).Position());
  });
}

int VX_CYL_create(const VX_CYL_sf_s* sf, int* cyl) {
  VX_WRITE({
    need(sf);
    need(cyl);
    *cyl = 0;
    check_radius(sf->radius);
    *cyl = make_elementary(Handle(Geom_CylindricalSurface)(new Geom_CylindricalSurface(axis3(sf->basis_set), sf->radius)));
  });
}

int VX_CYL_ask(int cyl, VX_CYL_sf_s* sf) {
  VX_READ({
    need(sf);
    const Geom_CylindricalSurface& c = as<Geom_CylindricalSurface>(cyl);
    *sf = VX_CYL_sf_s{axis2_out(c.Position()), c.Radius()};
  });
}

// A zero radius is allowed and puts the apex at the basis location. The half angle may be
// negative, but its size must stay clear of 0, where the cone would be a cylinder, and of pi / 2,
// where it would be flat. OCCT takes the angle before the radius, the reverse of the standard
// form.
int VX_CONE_create(const VX_CONE_sf_s* sf, int* cone) {
  VX_WRITE({
    need(sf);
    need(cone);
    *cone = 0;
    if (!(sf->radius >= 0.0) || !(std::fabs(sf->semi_angle) > 1e-10) || !(std::fabs(sf->semi_angle) < M_PI / 2 - 1e-10))
      fail(VX_ERROR_bad_value);
    *cone = make_elementary(
        Handle(Geom_ConicalSurface)(new Geom_ConicalSurface(axis3(sf->basis_set), sf->semi_angle, sf->radius)));
  });
}

// The radius is the one at the basis location, as given to VX_CONE_create, and the angle keeps its
// sign.
int VX_CONE_ask(int cone, VX_CONE_sf_s* sf) {
  VX_READ({
    need(sf);
    const Geom_ConicalSurface& c = as<Geom_ConicalSurface>(cone);
    *sf = VX_CONE_sf_s{axis2_out(c.Position()), c.RefRadius(), c.SemiAngle()};
  });
}

int VX_SPHERE_create(const VX_SPHERE_sf_s* sf, int* sphere) {
  VX_WRITE({
    need(sf);
    need(sphere);
    *sphere = 0;
    check_radius(sf->radius);
    *sphere =
        make_elementary(Handle(Geom_SphericalSurface)(new Geom_SphericalSurface(axis3(sf->basis_set), sf->radius)));
  });
}

int VX_SPHERE_ask(int sphere, VX_SPHERE_sf_s* sf) {
  VX_READ({
    need(sf);
    const Geom_SphericalSurface& s = as<Geom_SphericalSurface>(sphere);
    *sf = VX_SPHERE_sf_s{axis2_out(s.Position()), s.Radius()};
  });
}

// Equal radii are refused too: with 3 and 3 the tube would touch itself at the centre. Checking
// the minor radius first means the major one is also known to be positive.
int VX_TORUS_create(const VX_TORUS_sf_s* sf, int* torus) {
  VX_WRITE({
    need(sf);
    need(torus);
    *torus = 0;
    check_radius(sf->minor_radius);
    if (!(sf->major_radius > sf->minor_radius)) fail(VX_ERROR_bad_value);  // no self-intersecting tori
    *torus = make_elementary(Handle(Geom_ToroidalSurface)(
        new Geom_ToroidalSurface(axis3(sf->basis_set), sf->major_radius, sf->minor_radius)));
  });
}

int VX_TORUS_ask(int torus, VX_TORUS_sf_s* sf) {
  VX_READ({
    need(sf);
    const Geom_ToroidalSurface& t = as<Geom_ToroidalSurface>(torus);
    *sf = VX_TORUS_sf_s{axis2_out(t.Position()), t.MajorRadius(), t.MinorRadius()};
  });
}

// The form is checked and the surface built before make_surface is called, so a bad form leaves no
// entity behind.
int VX_BSURF_create(const VX_BSURF_sf_s* sf, int* bsurf) {
  VX_WRITE({
    need(sf);
    need(bsurf);
    *bsurf = 0;
    *bsurf = make_surface(bsurf_from_form(*sf));
  });
}

// The reverse of bsurf_from_form, with the same vertex order and weighting. The dimension is 3, or
// 4 when rational, so a surface made from a form of dimension 2 comes back with a z of 0 added.
// The arrays are allocated here and handed over in sf. Properties that are not worked out are
// reported as unset.
int VX_BSURF_ask(int bsurf, VX_BSURF_sf_s* sf) {
  VX_READ({
    need(sf);
    const Record& r = surf_rec(bsurf);
    Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(r.surf);
    if (b.IsNull()) fail(VX_ERROR_wrong_class);
    bool rat = b->IsURational() || b->IsVRational();
    int dim = rat ? 4 : 3;
    int nu = b->NbUPoles(), nv = b->NbVPoles(), nku = b->NbUKnots(), nkv = b->NbVKnots();
    double* v = alloc_array<double>(static_cast<size_t>(nu) * nv * dim);
    int* um = alloc_array<int>(nku);
    int* vm = alloc_array<int>(nkv);
    double* uk = alloc_array<double>(nku);
    double* vk = alloc_array<double>(nkv);
    for (int iu = 1; iu <= nu; ++iu) {
      for (int iv = 1; iv <= nv; ++iv) {
        gp_Pnt p = b->Pole(iu, iv);
        double w = rat ? b->Weight(iu, iv) : 1.0;
        double* o = v + (static_cast<size_t>(iu - 1) * nv + (iv - 1)) * dim;
        // Coordinates go out multiplied by the weight: the pole (1, 2, 3) with weight 2 is written
        // as (2, 4, 6, 2), which bsurf_from_form divides back.
        o[0] = p.X() * w;
        o[1] = p.Y() * w;
        o[2] = p.Z() * w;
        if (rat) o[3] = w;
      }
    }
    for (int i = 1; i <= nku; ++i) {
      um[i - 1] = b->UMultiplicity(i);
      uk[i - 1] = b->UKnot(i);
    }
    for (int i = 1; i <= nkv; ++i) {
      vm[i - 1] = b->VMultiplicity(i);
      vk[i - 1] = b->VKnot(i);
    }
    *sf = VX_BSURF_sf_s{b->UDegree(), b->VDegree(), nu, nv, dim, rat, v, VX_BSURF_form_unset_c, nku, nkv,
                        um, vm, uk, vk, VX_knot_unset_c, VX_knot_unset_c, b->IsUPeriodic(), b->IsVPeriodic(),
                        b->IsUClosed(), b->IsVClosed(), VX_self_int_unset_c, VX_convexity_unset_c};
  });
}

}  // extern "C"
