// Extension of a free B-surface beyond its parameter box.

#include <GeomConvert_BSplineSurfaceToBezierSurface.hxx>
#include <GeomConvert_CompBezierSurfacesToBSplineSurface.hxx>
#include <GeomLib.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <TColGeom_Array2OfBezierSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>

#include "kernel.h"
#include "vxengine/vx_surface_extend.h"

using namespace vx;

namespace {

// Mean speed of the surface across the boundary isoline (u = at when in_u,
// else v = at).
double speed_across(const Handle(Geom_BSplineSurface)& s, bool in_u, double at) {
  double u0, u1, v0, v1;
  s->Bounds(u0, u1, v0, v1);
  double sum = 0.0;
  for (int i = 0; i <= 4; ++i) {
    // Five evenly spaced samples along the isoline, both ends included.
    const double t = (in_u ? v0 + (v1 - v0) * i / 4.0 : u0 + (u1 - u0) * i / 4.0);
    gp_Pnt p;
    gp_Vec du, dv;
    s->D1(in_u ? at : t, in_u ? t : at, p, du, dv);
    sum += (in_u ? du : dv).Magnitude();
  }
  return sum / 5.0;
}

// Rational Bezier patches joined at C0 into one B-surface. A patch's
// weights may come out of a segment scaled as a whole: each is scaled to
// agree with the patch joined before it on a pole they share.
Handle(Geom_BSplineSurface) join_rational_patches(const TColGeom_Array2OfBezierSurface& patches,
                                                  const TColStd_Array1OfReal& uk, const TColStd_Array1OfReal& vk) {
  // In OCCT's two-dimensional arrays ColLength is the number of rows, here the patches in u, and
  // RowLength the number of columns, here those in v.
  const int nu = patches.ColLength(), nv = patches.RowLength();
  const int du = patches(1, 1)->UDegree(), dv = patches(1, 1)->VDegree();
  // Neighbouring patches share a row of poles, so three patches of degree 2 need 3 * 2 + 1 = 7
  // poles, not 9.
  TColgp_Array2OfPnt poles(1, nu * du + 1, 1, nv * dv + 1);
  TColStd_Array2OfReal weights(1, nu * du + 1, 1, nv * dv + 1);
  // Zero marks a pole that no patch has written yet; the search for a shared pole below relies on
  // it.
  weights.Init(0.0);
  for (int i = 1; i <= nu; ++i)
    for (int j = 1; j <= nv; ++j) {
      const Handle(Geom_BezierSurface)& p = patches(i, j);
      if (p->UDegree() != du || p->VDegree() != dv) fail(VX_ERROR_general_failure);
      double scale = 0.0;
      for (int a = 1; a <= du + 1 && scale == 0.0; ++a)
        for (int b = 1; b <= dv + 1 && scale == 0.0; ++b) {
          const double held = weights((i - 1) * du + a, (j - 1) * dv + b);
          // A held weight of 2 against the patch's own 0.5 gives a scale of 4. Scaling all weights
          // of a patch alike leaves its shape unchanged.
          if (held > 0.0) scale = held / p->Weight(a, b);
        }
      // The first patch meets no written pole and keeps its own weights.
      if (scale == 0.0) scale = 1.0;
      for (int a = 1; a <= du + 1; ++a)
        for (int b = 1; b <= dv + 1; ++b) {
          poles((i - 1) * du + a, (j - 1) * dv + b) = p->Pole(a, b);
          weights((i - 1) * du + a, (j - 1) * dv + b) = p->Weight(a, b) * scale;
        }
    }
  TColStd_Array1OfInteger um(1, nu + 1), vm(1, nv + 1);
  // Interior multiplicity equal to the degree gives the C0 joins, and degree + 1 at the ends
  // clamps the surface; together they match the pole counts above.
  um.Init(du);
  vm.Init(dv);
  um(1) = um(nu + 1) = du + 1;
  vm(1) = vm(nv + 1) = dv + 1;
  return new Geom_BSplineSurface(poles, weights, uk, vk, um, vm, du, dv);
}

}  // namespace

namespace vx {

// Lengthens the surface at both ends of one direction by letting its end spans run on as the same
// polynomials. It splits into Bezier patches, re-segments the end ones past [0, 1], joins all
// again and reduces the knots. The length is approximate, as it becomes a parameter step through
// the mean speed at each boundary.
Handle(Geom_BSplineSurface) continue_spans(const Handle(Geom_BSplineSurface)& s, bool in_u, double length) {
  double u0, u1, v0, v1;
  s->Bounds(u0, u1, v0, v1);
  const double speeds[2] = {speed_across(s, in_u, in_u ? u0 : v0), speed_across(s, in_u, in_u ? u1 : v1)};
  // The speeds are divisors below; the negated test also refuses NaN.
  if (!(speeds[0] > kPrecision) || !(speeds[1] > kPrecision)) fail(VX_ERROR_general_failure);
  GeomConvert_BSplineSurfaceToBezierSurface split(s);
  const int nu = split.NbUPatches(), nv = split.NbVPatches();
  TColGeom_Array2OfBezierSurface patches(1, nu, 1, nv);
  split.Patches(patches);
  TColStd_Array1OfReal uk(1, nu + 1), vk(1, nv + 1);
  split.UKnots(uk);
  split.VKnots(vk);
  // A reference, so moving the end knots through k changes the array given to the join.
  TColStd_Array1OfReal& k = in_u ? uk : vk;
  const int n = in_u ? nu : nv;
  const double before = length / speeds[0], after = length / speeds[1];
  // Span widths are taken before the end knots move, since they turn knot distances into the
  // patches' local [0, 1] range.
  const double w0 = k(2) - k(1), w1 = k(n + 1) - k(n);
  for (int j = 1; j <= (in_u ? nv : nu); ++j) {
    Handle(Geom_BezierSurface) first = in_u ? patches(1, j) : patches(j, 1);
    Handle(Geom_BezierSurface) last = in_u ? patches(n, j) : patches(j, n);
    // With a first span from 0 to 4, length 3 and speed 1.5, before is 2 and a is -0.5; the first
    // knot then moves to -2.
    const double a = -before / w0, b = 1.0 + after / w1;
    // With a single span both ends belong to one patch. They must go in one call, because Segment
    // maps its result back to [0, 1] and a second call would measure b on the changed range.
    if (first == last) {
      in_u ? first->Segment(a, b, 0, 1) : first->Segment(0, 1, a, b);
      continue;
    }
    in_u ? first->Segment(a, 1, 0, 1) : first->Segment(0, 1, a, 1);
    in_u ? last->Segment(0, b, 0, 1) : last->Segment(0, 1, 0, b);
  }
  // The end knots move by the same steps as the patches grew, so points of the old domain keep
  // their parameters.
  k(1) -= before;
  k(n + 1) += after;
  Handle(Geom_BSplineSurface) grown;
  if (s->IsURational() || s->IsVRational()) {
    grown = join_rational_patches(patches, uk, vk);
  } else {
    GeomConvert_CompBezierSurfacesToBSplineSurface joined(patches, uk, vk, GeomAbs_C0, GeomAbs_C0, kOccTol);
    if (!joined.IsDone()) fail(VX_ERROR_general_failure);
    grown = new Geom_BSplineSurface(joined.Poles()->Array2(), joined.UKnots()->Array1(), joined.VKnots()->Array1(),
                                    joined.UMultiplicities()->Array1(), joined.VMultiplicities()->Array1(),
                                    joined.UDegree(), joined.VDegree());
  }
  // The interior knots back to the multiplicities they had.
  for (int d = 0; d < 2; ++d) {
    const bool u = d == 0;
    const int count = u ? s->NbUKnots() : s->NbVKnots();
    // Splitting raised the interior knots to full multiplicity. They are looked up by value in the
    // joined surface, as an index there need not match the one in s.
    for (int i = 2; i < count; ++i) {
      const double value = u ? s->UKnot(i) : s->VKnot(i);
      const int mult = u ? s->UMultiplicity(i) : s->VMultiplicity(i);
      const int now = u ? grown->NbUKnots() : grown->NbVKnots();
      for (int m = 2; m < now; ++m)
        if (std::abs((u ? grown->UKnot(m) : grown->VKnot(m)) - value) < 1e-12) {
          // Removal is refused where it would move the surface by more than kOccTol; the knot then
          // keeps its multiplicity, which does not alter the shape.
          u ? (void)grown->RemoveUKnot(m, mult, kOccTol) : (void)grown->RemoveVKnot(m, mult, kOccTol);
          break;
        }
    }
  }
  // The old domain must come out as it was.
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      const double u = u0 + (u1 - u0) * i / 4.0, v = v0 + (v1 - v0) * j / 4.0;
      // Compares 25 points at equal parameters; the wider limit leaves room for errors of several
      // knot removals.
      if (s->Value(u, v).Distance(grown->Value(u, v)) > 10 * kOccTol) fail(VX_ERROR_general_failure);
    }
  return grown;
}

}  // namespace vx

// Extends a copy, first in u and then in v, and stores it only after both succeed, so a failure on
// the way leaves the surface as it was. Options are checked before the class, and a surface
// attached to a body is refused.
extern "C" int VX_SURF_extend(int surf, const VX_SURF_extend_o_s* options) {
  VX_WRITE({
    need(options);
    const Record& target = get(surf, Kind::Surface);
    if (options->o_t_version != 3 ||
        (options->shape != VX_SURF_extend_shape_natural_c && options->shape != VX_SURF_extend_shape_spans_c) ||
        options->continuity != VX_SURF_extend_cont_c2_c || options->update != VX_SURF_extend_update_default_c)
      fail(VX_ERROR_bad_value);
    for (int d = 0; d < 2; ++d) {
      const int b = options->bound[d];
      if (b != VX_PARAM_bound_bounded_c && b != VX_PARAM_bound_unbounded_c) fail(VX_ERROR_bad_value);
      if (!(options->extension[d] >= 0.0)) fail(VX_ERROR_bad_value);
    }
    if (target.cls != VX_CLASS_bsurf) fail(VX_ERROR_wrong_class);
    if (options->shape == VX_SURF_extend_shape_spans_c) {
      Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(target.surf);
      if (b.IsNull() || b->IsURational() || b->IsVRational()) fail(VX_ERROR_bad_value);
    }
    if (target.body) fail(VX_ERROR_attached_geom);
    Handle(Geom_BSplineSurface) s = Handle(Geom_BSplineSurface)::DownCast(target.surf->Copy());
    if (s.IsNull()) fail(VX_ERROR_wrong_class);
    Handle(Geom_BoundedSurface) grown = s;
    for (int d = 0; d < 2; ++d) {
      const bool in_u = d == 0;
      const double length = options->extension[d];
      // An unbounded direction or a zero length leaves this direction alone.
      if (options->bound[d] != VX_PARAM_bound_bounded_c || !(length > 0.0)) continue;
      if (in_u ? grown->IsUPeriodic() : grown->IsVPeriodic()) continue;
      if (options->shape == VX_SURF_extend_shape_spans_c) {
        // In the v pass this receives the surface already grown in u, so the new corners are
        // covered too.
        grown = continue_spans(Handle(Geom_BSplineSurface)::DownCast(grown), in_u, length);
        continue;
      }
      // Extends in place with continuity order 2: the first call adds the length before the start,
      // the second after the end.
      GeomLib::ExtendSurfByLength(grown, length, 2, in_u, Standard_False);
      GeomLib::ExtendSurfByLength(grown, length, 2, in_u, Standard_True);
    }
    Record r = target;
    r.surf = grown;
    r.cls = surface_class(grown);
    grown->Bounds(r.bound[0], r.bound[2], r.bound[1], r.bound[3]);
    update(surf, r);
  });
}
