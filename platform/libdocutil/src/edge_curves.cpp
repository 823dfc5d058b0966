// Temporary kernel curves of edges.

#include "docutil/px.h"
#include "vxengine/vx.h"

extern "C" {

// Hands out a copy of the edge's curve, so the caller can delete it without touching the geometry
// the edge uses.
int pxedcu(int edge, int* curve) {
  if (curve == nullptr) return VX_ERROR_wrong_class;
  *curve = 0;
  int basis = 0;
  if (int code = VX_EDGE_ask_curve(edge, &basis)) return code;
  if (basis == 0) return VX_ERROR_wrong_class;
  int copy = 0;
  if (int code = VX_ENTITY_copy(basis, &copy)) return code;
  *curve = copy;
  return 0;
}

}  // extern "C"
