// End points of kernel edges.

#include "featureapp/edge_points.h"

#include "numerics/scale.h"
#include "vxengine/vx.h"

namespace {

// Reads an edge's two vertices from the kernel and writes their positions, scaled by pxsfac[1], as
// six numbers, start first.
bool vertex_point(int vertex, double out[3]) {
  int point = 0;
  VX_VECTOR_s p{};
  if (VX_VERTEX_ask_point(vertex, &point) != 0 || point == 0 || VX_POINT_ask(point, &p) != 0) return false;
  out[0] = p.x * pxsfac[1];
  out[1] = p.y * pxsfac[1];
  out[2] = p.z * pxsfac[1];
  return true;
}

}  // namespace

extern "C" {

int edge_end_points(int edge, double points[6]) {
  int vertices[2] = {0, 0};
  if (edge == 0 || VX_EDGE_ask_vertices(edge, vertices) != 0 || vertices[0] == 0) return 0;
  if (!vertex_point(vertices[0], points)) return 0;
  // A ring edge, with one vertex or none, gives 0, although points[0] to points[2] may already be
  // written.
  if (vertices[1] == 0 || vertices[1] == vertices[0]) return 0;
  return vertex_point(vertices[1], points + 3) ? 2 : 0;
}

}  // extern "C"
