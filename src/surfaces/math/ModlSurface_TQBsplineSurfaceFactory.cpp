// B-surface records of math-library B-spline surfaces.

#include <vector>

#include "foundry/memory.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "splinework/surface.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"
#include "surfaces/math/surface_factory_internal.h"

namespace Vorn::ModlSurface {

namespace factory_detail {

// Writes a knot vector pair and a control net into a newly allocated surface record, multiplying
// the coordinates by a factor. It copies the knots, builds one row of homogeneous poles per v
// index and passes it all to ev43p0. The factory method below uses it with a factor of 1.0, so its
// coordinates keep their units. A null result means unusable input or a failed record.
BSURF_DATA* RecordOf(const ModlMath::KnotVector& u, const ModlMath::KnotVector& v,
                     const ModlMath::ControlPolyhedron& net, double factor) {
  const int nu = net.getUNumCp(), nv = net.getVNumCp();
  const int header[6] = {nu, nv, u.getDegree() + 1, v.getDegree() + 1, u.getPeriodicity() >= 0 ? 1 : 0,
                         v.getPeriodicity() >= 0 ? 1 : 0};
  // A record needs order plus poles knots: degree 3 with 7 poles makes 11. Shorter vectors are
  // refused before anything is allocated, and knots beyond that number are not copied.
  const int nku = u.getDegree() + 1 + nu, nkv = v.getDegree() + 1 + nv;
  if (nu < 1 || nv < 1 || u.getSize() < nku || v.getSize() < nkv) return nullptr;
  auto* ku = static_cast<double*>(evallo(sizeof(double) * static_cast<size_t>(nku), "ev"));
  auto* kv = static_cast<double*>(evallo(sizeof(double) * static_cast<size_t>(nkv), "ev"));
  for (int i = 0; i < nku; ++i) ku[i] = u.getKnot(i);
  for (int i = 0; i < nkv; ++i) kv[i] = v.getKnot(i);
  auto** rows = static_cast<double**>(evallo(sizeof(double*) * static_cast<size_t>(nv), "ev"));
  const bool rational = net.isRational();
  for (int iv = 0; iv < nv; ++iv) {
    rows[iv] = static_cast<double*>(evallo(sizeof(double) * 4 * static_cast<size_t>(nu), "ev"));
    for (int iu = 0; iu < nu; ++iu) {
      const std::vector<double>& p = net.getControlPoint(iu, iv);
      const double w = rational ? net.getWeight(iu, iv) : 1.0;
      double* h = rows[iv] + 4 * iu;
      // Missing coordinates become 0.0, and each one is multiplied by the weight, which RecordNet
      // divides out again. The point (2, 0, 0) with factor 10 and weight 0.5 is stored as (10, 0,
      // 0, 0.5).
      for (int c = 0; c < 3; ++c) h[c] = (c < static_cast<int>(p.size()) ? p[static_cast<size_t>(c)] : 0.0) * factor * w;
      h[3] = w;
    }
  }
  BSURF_DATA* data = ev43p0(header, ku, kv, rows);
  // The arrays are released here only when no record was made. The rows go before the table that
  // holds their pointers.
  if (!data) {
    for (int iv = 0; iv < nv; ++iv) SM_free(rows[iv]);
    SM_free(rows);
    SM_free(ku);
    SM_free(kv);
  }
  return data;
}

}  // namespace factory_detail

BSURF_DATA* TQBsplineSurfaceFactory::CreateAbsBsplineSurface(ModlMath::BSplineSurface* surface) const {
  if (!surface) return nullptr;
  return factory_detail::RecordOf(surface->getUKnotVector(), surface->getVKnotVector(),
                                  surface->getControlPolyhedron(), 1.0);
}

}  // namespace Vorn::ModlSurface
