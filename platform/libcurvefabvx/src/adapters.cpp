// Kernel curves and surfaces as framework curves and surfaces.

#include "curvefabvx/adapters.h"

#include "curvefab/errors.h"
#include "foundry/errors.h"
#include "vxengine/vx.h"

namespace csf {
namespace vx {

namespace {

// Runs as an argument of the base constructor, so a dead tag is reported here, with its number,
// before KernelCurve asks for the class.
Interval interval_of(int curve) {
  VX_INTERVAL_s iv{0.0, 1.0};
  if (const int code = Vorn::Error::KernelCode([&] { return VX_CURVE_ask_interval(curve, &iv); }))
    ERROR_raise(__FILE__, __LINE__, CSF_ERR_kernel, "curve %d has no interval (kernel code %d)", curve, code);
  return Interval(iv.low, iv.high);
}

Vector3d from_vx(const VX_VECTOR_s& v) { return Vector3d(v.x, v.y, v.z); }

}  // namespace

// The subrange and ownership arguments have no effect: the curve covers its whole kernel interval,
// unreversed.
VxParametricCurve::VxParametricCurve(int curve, int, bool) : KernelCurve(curve, interval_of(curve), false) {}

// Makes no kernel call, so a bad tag first shows when the surface is evaluated.
VxSurface::VxSurface(int surf, bool) : m_surf(surf) {}

void VxSurface::Evaluate(double u, double v, Vector3d out[3]) const {
  VX_VECTOR_s r[4];
  if (const int code = Vorn::Error::KernelCode([&] { return VX_SURF_eval(m_surf, VX_UV_s{u, v}, 1, 1, false, r); }))
    ERROR_raise(__FILE__, __LINE__, CSF_ERR_kernel, "surface %d cannot be evaluated (kernel code %d)", m_surf, code);
  out[0] = from_vx(r[0]);
  out[1] = from_vx(r[1]);
  out[2] = from_vx(r[2]);
}

// Costs a full second-order evaluation, and raises where the surface has no normal.
Vector3d VxSurface::UnitNormal(double u, double v) const {
  Vector3d n, nu, nv;
  UnitNormalWithDerivatives(u, v, &n, &nu, &nv);
  return n;
}

void VxSurface::UnitNormalWithDerivatives(double u, double v, Vector3d* n, Vector3d* nu, Vector3d* nv) const {
  VX_VECTOR_s r[6];
  if (const int code = Vorn::Error::KernelCode([&] { return VX_SURF_eval(m_surf, VX_UV_s{u, v}, 2, 2, true, r); }))
    ERROR_raise(__FILE__, __LINE__, CSF_ERR_kernel, "surface %d cannot be evaluated (kernel code %d)", m_surf, code);
  // Triangular order for (2, 2): P, Su, Suu, Sv, Suv, Svv.
  const Vector3d su = from_vx(r[1]), suu = from_vx(r[2]), sv = from_vx(r[3]), suv = from_vx(r[4]),
                 svv = from_vx(r[5]);
  Vector3d normal = su.Cross(sv);
  // The tiny tolerance accepts very short cross products, as near a pole, and rejects practically
  // only vanishing ones.
  if (!normal.Normalize(1e-300))
    ERROR_raise(__FILE__, __LINE__, CSF_ERR_degenerate_curve, "surface %d has no normal at (%g, %g)", m_surf, u, v);
  // First and second fundamental forms. On a cylinder of radius 2 with Su = (0,2,0), Sv = (0,0,1),
  // Suu = (-2,0,0): e = 4, g = 1, l = -2, det = 4, so Nu = Su * 2 / 4 = (0,1,0) and Nv = 0.
  const double e = su.Dot(su), f = su.Dot(sv), g = sv.Dot(sv);
  const double l = suu.Dot(normal), m = suv.Dot(normal), nn = svv.Dot(normal);
  const double det = e * g - f * f;
  *n = normal;
  // det equals |Su x Sv| squared, but rounding can bring it to zero for nearly parallel
  // derivatives. The normal is then still returned, with zero derivatives instead of a division by
  // zero.
  if (det <= 0.0) {
    *nu = Vector3d();
    *nv = Vector3d();
    return;
  }
  *nu = (su * (m * f - l * g) + sv * (l * f - m * e)) / det;
  *nv = (su * (nn * f - m * g) + sv * (m * f - nn * e)) / det;
}

}  // namespace vx
}  // namespace csf
