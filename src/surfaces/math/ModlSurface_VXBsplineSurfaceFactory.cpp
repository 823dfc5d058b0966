// Kernel B-surfaces of math-library B-spline surfaces.

#include <vector>

#include "numerics/scale.h"
#include "splinework/surface.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"
#include "vxengine/vx.h"

namespace Vorn::ModlSurface {

// Builds a kernel B-surface from a math-library one by flattening its control net, splitting its
// knots into values and multiplicities and passing both in one creation form. The form points into
// local vectors, which must live until the create call returns. A null surface gives tag 0, and
// the caller is responsible for the created entity.
int VXBsplineSurfaceFactory::CreateAbsBsplineSurface(ModlMath::BSplineSurface* surface) const {
  if (!surface) return 0;
  const ModlMath::KnotVector& u = surface->getUKnotVector();
  const ModlMath::KnotVector& v = surface->getVKnotVector();
  const ModlMath::ControlPolyhedron& net = surface->getControlPolyhedron();
  const bool rational = surface->isRational();
  const int space = net.getDimension(), dim = space + (rational ? 1 : 0);
  const int nu = net.getUNumCp(), nv = net.getVNumCp();
  std::vector<double> vertices;
  vertices.reserve(static_cast<size_t>(nu * nv * dim));
  const ModlMath::ControlPolyhedron::Grid homogeneous = net.getHomogeneousControlPoints();
  for (int iu = 0; iu < nu; ++iu)
    for (int iv = 0; iv < nv; ++iv) {
      // The grid is indexed by v and then u, while the flat array is filled with v running
      // fastest: a 2 by 3 net goes out as (0,0), (0,1), (0,2), (1,0) and so on.
      const std::vector<double>& h = homogeneous[static_cast<size_t>(iv)][static_cast<size_t>(iu)];
      // The unit factor applies to the coordinates but not to the weight. Scaling the weight as
      // well would cancel the conversion in a rational surface.
      for (int c = 0; c < space; ++c) vertices.push_back(h[static_cast<size_t>(c)] * pxsfac[0]);
      if (rational) vertices.push_back(h[static_cast<size_t>(space)]);
    }
  // Each distinct knot pairs by index with its multiplicity: 0,0,0,0,1,1,1,1 becomes values {0, 1}
  // and multiplicities {4, 4}.
  std::vector<double> uk = u.getDistinctKnots(), vk = v.getDistinctKnots();
  std::vector<int> um, vm;
  for (int i = 0; i < u.getDistinctSize(); ++i) um.push_back(u.getMultiplicity(i));
  for (int i = 0; i < v.getDistinctSize(); ++i) vm.push_back(v.getMultiplicity(i));
  const bool u_periodic = u.getPeriodicity() >= 0, v_periodic = v.getPeriodicity() >= 0;
  VX_BSURF_sf_s form{u.getDegree(),
                     v.getDegree(),
                     nu,
                     nv,
                     dim,
                     rational,
                     vertices.data(),
                     VX_BSURF_form_unset_c,
                     static_cast<int>(uk.size()),
                     static_cast<int>(vk.size()),
                     um.data(),
                     vm.data(),
                     uk.data(),
                     vk.data(),
                     VX_knot_unset_c,
                     VX_knot_unset_c,
                     u_periodic,
                     v_periodic,
                     u_periodic,
                     v_periodic,
                     VX_self_int_unset_c,
                     VX_convexity_unset_c};
  int tag = 0;
  VX_BSURF_create(&form, &tag);
  return tag;
}

}  // namespace Vorn::ModlSurface
