// B-surfaces of surfaces over a box and reparameterisation of B-surfaces.

#include <GeomConvert.hxx>
#include <GeomConvert_ApproxSurface.hxx>
#include <TColStd_Array1OfReal.hxx>

#include "kernel.h"
#include "vxengine/vx_offset_in_face.h"

namespace vx {
namespace {

// Yields a B-surface for a parameter box of a surface, and moves the knots of a stored B-surface
// onto new intervals. The first path trims a copy if the surface is a B-surface already; other
// kinds get an exact conversion, with approximation as the fallback, and the result becomes a new
// surface. The second path edits a copy and writes it back under the same tag, so the shape stays
// while its parameters change.
Handle(Geom_BSplineSurface) bsurf_of(int bsurf) {
  Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(get(bsurf, Kind::Surface).surf);
  if (b.IsNull()) fail(VX_ERROR_wrong_class);
  return b;
}

// Knots mapped linearly from the range [a, b] onto [c, d].
void map_knots(TColStd_Array1OfReal& knots, double a, double b, double c, double d) {
  // Needs a and b to differ; c < d keeps the knots increasing. Moving [0, 2] onto [10, 20] sends
  // knot 0.5 to 10 + 0.5 * 10 / 2 = 12.5.
  for (int i = knots.Lower(); i <= knots.Upper(); ++i) knots(i) = c + (knots(i) - a) * (d - c) / (b - a);
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

int VX_SURF_make_bsurf_2(int surf, VX_UVBOX_s box, const VX_SURF_make_bsurf_o_s* options, int* bsurf, int* status,
                         int* status_2, double* deviation) {
  VX_WRITE({
    need(options);
    need(bsurf);
    *bsurf = 0;
    const Record& r = get(surf, Kind::Surface);
    const double u0 = box.param[0], v0 = box.param[1], u1 = box.param[2], v1 = box.param[3];
    if (!(u1 > u0) || !(v1 > v0)) fail(VX_ERROR_bad_value);
    Handle(Geom_BSplineSurface) made;
    int made_status = VX_bsurf_status_exact_c;
    double dev = 0;
    Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(r.surf);
    if (!b.IsNull()) {
      // Segment works in place, so it gets a copy and the stored surface keeps its full domain.
      made = Handle(Geom_BSplineSurface)::DownCast(b->Copy());
      double a0, a1, c0, c1;
      made->Bounds(a0, a1, c0, c1);
      // Cuts only when the box lies inside the domain by more than kOccTol on some side, and
      // clamps to the domain: u from -0.5 to 0.4 on [0, 1] leaves [0, 0.4].
      if (u0 > a0 + kOccTol || u1 < a1 - kOccTol || v0 > c0 + kOccTol || v1 < c1 - kOccTol)
        made->Segment(std::max(u0, a0), std::min(u1, a1), std::max(v0, c0), std::min(v1, c1));
    } else {
      Handle(Geom_RectangularTrimmedSurface) trimmed = new Geom_RectangularTrimmedSurface(r.surf, u0, u1, v0, v1);
      try {
        made = GeomConvert::SurfaceToBSplineSurface(trimmed);
      } catch (const Standard_Failure&) {  // no exact form: approximated below
        made.Nullify();
      }
      if (made.IsNull()) {
        // A result can exist without meeting the tolerance within degree 9 and 64 segments, so the
        // error reached is handed back through deviation.
        GeomConvert_ApproxSurface approx(trimmed, std::max(options->tolerance, kOccTol), GeomAbs_C1, GeomAbs_C1, 9, 9,
                                         64, 0);
        if (!approx.HasResult()) fail(VX_ERROR_general_failure);
        made = approx.Surface();
        made_status = VX_bsurf_status_approx_c;
        dev = approx.MaxError();
      }
    }
    if (made.IsNull()) fail(VX_ERROR_general_failure);
    *bsurf = make_surface(made);
    if (status) *status = made_status;
    if (status_2) *status_2 = VX_bsurf_status_2_done_c;
    if (deviation) *deviation = dev;
  });
}

// Only knot values change; poles, weights and multiplicities stay. Both intervals are checked
// before update, so a rejected one leaves the stored surface as it was.
int VX_BSURF_reparameterise(int bsurf, const VX_BSURF_reparameterise_o_s* options) {
  VX_WRITE({
    need(options);
    Handle(Geom_BSplineSurface) b =
        Handle(Geom_BSplineSurface)::DownCast(bsurf_of(bsurf)->Copy());
    double a0, a1, c0, c1;
    b->Bounds(a0, a1, c0, c1);
    if (options->have_u_interval) {
      const VX_INTERVAL_s& i = options->u_interval;
      if (!(i.high > i.low)) fail(VX_ERROR_bad_value);
      TColStd_Array1OfReal k(1, b->NbUKnots());
      b->UKnots(k);
      map_knots(k, a0, a1, i.low, i.high);
      b->SetUKnots(k);
    }
    if (options->have_v_interval) {
      const VX_INTERVAL_s& i = options->v_interval;
      if (!(i.high > i.low)) fail(VX_ERROR_bad_value);
      TColStd_Array1OfReal k(1, b->NbVKnots());
      b->VKnots(k);
      map_knots(k, c0, c1, i.low, i.high);
      b->SetVKnots(k);
    }
    Record r = get(bsurf);
    r.surf = b;
    b->Bounds(r.bound[0], r.bound[2], r.bound[1], r.bound[3]);
    update(bsurf, r);
  });
}

}  // extern "C"
