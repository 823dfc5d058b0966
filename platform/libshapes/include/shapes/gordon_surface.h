#pragma once
// Curve-network (Gordon) surfaces of B-curves: the surface through two
// families of crossing curves, the sum of the skins of both families less
// the surface through their crossings; a 2 x 2 network given with its
// crossing points is the bilinearly blended Coons patch of its four curves.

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
  double tolerance;       // without points: how far curves may pass each other at a crossing (part units; 0: 1e-4)
} CRV_NETWORK_INFO;

// The surface through the network: u runs along the second set's curves,
// v along the first set's. A 2 x 2 network with points is a Coons patch:
// the second set's two curves must share degree and knots, the first set's
// too, all polynomial; the result has those knots each way and meets the
// four curves exactly. Any other network (points and params not read) needs
// two curves or more in each set, every curve of one set crossing every
// curve of the other within ten times the tolerance; u and v run over
// [0, 1]. flag is accepted as callers pass it. Returns 0 with *surface set
// (ev4350); 1 for fewer curves, a curve that cannot be read or a Coons
// patch whose curves do not match; 2 two curves that do not cross; 3 a
// surface that cannot be built.
int M_RAIL_construct_gordon_surface(const CRV_NETWORK_INFO* network, int flag, BSURF_DATA** surface);

}  // extern "C"
