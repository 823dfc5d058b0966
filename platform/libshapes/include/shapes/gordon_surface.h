#pragma once
// Curve-network (Gordon) surfaces of B-curves; a 2 x 2 network is the
// bilinearly blended Coons patch of its four boundary curves.

#include "reckon/bcurve.h"
#include "reckon/surface.h"

extern "C" {

typedef struct CRV_NETWORK_INFO {
  int n_curves[2];        // curves of the first set (running along v) and of the second (along u)
  BCURVE_DATA** curves[2];
  int* flags[2];          // per curve, accepted as callers pass them
  double* params[2];      // [0]: where the first set crosses the second set's curves (their parameters);
                          // [1]: where the second set crosses the first set's curves
  double* points;         // crossing points, n_curves[0] x n_curves[1] x 3: row i is curve i of the first set
} CRV_NETWORK_INFO;

// The surface through the network: u runs along the second set's curves,
// v along the first set's. Only 2 x 2 networks (a Coons patch) are built:
// the second set's two curves must share degree and knots, the first set's
// too, all polynomial; the result has those knots each way and meets the
// four curves exactly. flag is accepted as callers pass it. Returns 0 with
// *surface set (ev4350), or 1 for another network or curves that do not
// match.
int M_RAIL_construct_gordon_surface(const CRV_NETWORK_INFO* network, int flag, BSURF_DATA** surface);

}  // extern "C"
