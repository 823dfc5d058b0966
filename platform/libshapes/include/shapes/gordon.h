#pragma once
// Curve-network (Gordon) surfaces: the surface through two families of
// crossing curves, the sum of the skins of both families less the surface
// through their crossings.

#include "reckon/bcurve.h"
#include "reckon/surface.h"

extern "C" {

// The network: primaries run along u and follow one another along v,
// crosses run along v and follow one another along u; every primary crosses
// every cross within the tolerance (part units).
typedef struct M_RAIL_network_s {
  int n_primaries;
  const BCURVE_DATA* const* primaries;
  int n_crosses;
  const BCURVE_DATA* const* crosses;
  double tolerance;
} M_RAIL_network_s;

// The surface through the network, u and v in [0, 1], into *surface (the
// caller frees it with BSEV_free; null on failure). flag is accepted as
// callers pass it. Codes: 0; 1 fewer than two curves in a family or a curve
// that cannot be read; 2 a primary and a cross that do not meet; 3 the
// surface cannot be built.
int M_RAIL_construct_gordon_surface(const M_RAIL_network_s* network, bool flag, BSURF_DATA** surface);

}  // extern "C"
