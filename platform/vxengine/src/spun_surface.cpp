// Surfaces of revolution.

#include <GeomConvert.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SurfaceOfRevolution.hxx>

#include <cmath>

#include "kernel.h"
#include "vxengine/vx_spun.h"

namespace vx {
namespace {

// Makes and reads surfaces formed by turning a curve about an axis. Both makers copy the basis
// curve first, so the new surface shares no geometry with the curve entity it came from.
// VX_SPUN_create keeps the exact revolution, while VX_BCURVE_spin converts a full or partial turn
// to a B-surface, which VX_SPUN_ask then refuses with VX_ERROR_wrong_class.
const Geom_SurfaceOfRevolution& spun_of(int surf) {
  const Record& r = get(surf, Kind::Surface);
  const auto* s = dynamic_cast<const Geom_SurfaceOfRevolution*>(r.surf.get());
  if (!s) fail(VX_ERROR_wrong_class);
  return *s;
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

// The axis direction need not have unit length, since gp_Dir normalises it. Its length is tested
// first because gp_Dir raises on a zero vector.
int VX_SPUN_create(const VX_SPUN_sf_s* sf, int* spun) {
  VX_WRITE({
    need(sf);
    need(spun);
    *spun = 0;
    Handle(Geom_Curve) curve = curve_of(sf->curve);
    const gp_Vec direction(sf->axis.axis.x, sf->axis.axis.y, sf->axis.axis.z);
    if (direction.Magnitude() <= kPrecision) fail(VX_ERROR_bad_value);
    const gp_Ax1 axis(gp_Pnt(sf->axis.location.x, sf->axis.location.y, sf->axis.location.z), gp_Dir(direction));
    *spun = make_surface(Handle(Geom_SurfaceOfRevolution)(
        new Geom_SurfaceOfRevolution(Handle(Geom_Curve)::DownCast(curve->Copy()), axis)));
  });
}

// The curve's tag is looked up from the surface's own basis curve, not from the curve once given
// to VX_SPUN_create. The axis comes back as a unit vector: (0, 0, 5) given reads as (0, 0, 1).
int VX_SPUN_ask(int spun, VX_SPUN_sf_s* sf) {
  VX_READ({
    need(sf);
    const Geom_SurfaceOfRevolution& s = spun_of(spun);
    const gp_Ax1 a = s.Axis();
    sf->curve = tag_of_geom(s.BasisCurve().get());
    sf->axis.location = VX_VECTOR_s{a.Location().X(), a.Location().Y(), a.Location().Z()};
    sf->axis.axis = VX_VECTOR_s{a.Direction().X(), a.Direction().Y(), a.Direction().Z()};
  });
}

// The angle is in radians, above 0 and up to a full turn. Half a turn trims u to [0, pi] before
// the conversion; an angle within 1e-12 of 2 pi is left untrimmed.
int VX_BCURVE_spin(int curve, const VX_VECTOR_s* point, const VX_VECTOR_s* direction, double angle, int* bsurf) {
  VX_WRITE({
    need(point);
    need(direction);
    need(bsurf);
    *bsurf = 0;
    const gp_Vec d(direction->x, direction->y, direction->z);
    if (d.Magnitude() <= kPrecision || !(angle > 0.0) || angle > 2.0 * M_PI + 1e-12) fail(VX_ERROR_bad_value);
    Handle(Geom_Curve) c = curve_of(curve);
    const gp_Ax1 axis(gp_Pnt(point->x, point->y, point->z), gp_Dir(d));
    Handle(Geom_SurfaceOfRevolution) spun =
        new Geom_SurfaceOfRevolution(Handle(Geom_Curve)::DownCast(c->Copy()), axis);
    // u of the revolution is the turn; the B-surface runs u along the curve.
    Handle(Geom_Surface) piece = spun;
    if (angle < 2.0 * M_PI - 1e-12)
      piece = new Geom_RectangularTrimmedSurface(spun, 0.0, angle, c->FirstParameter(), c->LastParameter());
    Handle(Geom_BSplineSurface) bs = GeomConvert::SurfaceToBSplineSurface(piece);
    if (bs.IsNull()) fail(VX_ERROR_general_failure);
    bs->ExchangeUV();
    *bsurf = make_surface(bs);
  });
}
}
