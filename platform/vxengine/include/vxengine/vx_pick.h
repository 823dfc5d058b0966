#pragma once
// Ray picks of the faces, edges and vertices of bodies, nearest first.
// Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

typedef struct VX_BODY_pick_topols_o_s {
  int o_t_version;        // 1
  int max_faces;          // faces picked at most (0: none)
  int max_edges;          // edges picked at most (0: none)
  int max_vertices;       // vertices picked at most (0: none)
  logical has_ray_start;  // the ray is searched from ray_start on, not from its location
  VX_VECTOR_s ray_start;  // a point of the ray
  double max_distance;    // beyond this distance along the ray nothing is picked (0: no limit)
  double edge_tolerance;  // how near the ray an edge or vertex must pass (0: the session precision)
} VX_BODY_pick_topols_o_s;
#define VX_BODY_pick_topols_o_m { 1, 1, 0, 0, false, {0, 0, 0}, 0.0, 0.0 }

typedef struct VX_BODY_pick_topols_r_s {
  int n_faces;
  int* faces;                // nearest first
  VX_VECTOR_s* face_points;  // where the ray meets each face
  double* face_distances;    // from the ray's start (its location, or ray_start)
  int n_edges;
  int* edges;
  VX_VECTOR_s* edge_points;  // the ray's point nearest each edge
  double* edge_distances;
  int n_vertices;
  int* vertices;
  double* vertex_distances;
} VX_BODY_pick_topols_r_s;

// The faces (and edges, vertices) of the bodies that the ray meets ahead of
// its start, nearest first, at most as many of each kind as the options ask
// (default: one face). The ray's axis must be a unit vector; transforms must
// be null. Release the record with VX_BODY_pick_topols_r_f.
int VX_BODY_pick_topols(int n_bodies, const int* bodies, const void* transforms, const VX_AXIS1_sf_s* ray,
                        const VX_BODY_pick_topols_o_s* options, VX_BODY_pick_topols_r_s* picked);
// Releases a pick record; a zero-filled record is accepted and it is left
// zero-filled.
void VX_BODY_pick_topols_r_f(VX_BODY_pick_topols_r_s* picked);

}  // extern "C"
