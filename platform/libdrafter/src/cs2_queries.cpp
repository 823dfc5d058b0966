// Queries of the constraint systems the sketch curves' tracking reads: the
// constraints on a geometry or its vertices, a constraint's node, vertex
// positions.

#include <vector>

#include "cs2_store.h"
#include "foundry/memory.h"

using namespace Vorn::Drafter;

extern "C" {

int CS2__ask_assoc_con_of_geom(tag_t cs, tag_t geom, int, int, int* count, tag_t** cons) {
  *count = 0;
  *cons = nullptr;
  System* s = SystemOf(cs);
  if (!s) return CS2_ERR_bad_system;
  const Geom* g = GeomOf(s, geom);
  if (!g) return CS2_ERR_bad_geometry;
  std::vector<tag_t> out;
  for (const Con& c : s->cons) {
    bool on = c.a == geom || c.b == geom;
    for (int i = 0; i < g->vertexCount && !on; ++i)
      on = g->vertices[i] && (c.a == g->vertices[i] || c.b == g->vertices[i]);
    if (on) out.push_back(c.tag);
  }
  if (out.empty()) return 0;
  *cons = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * out.size()));
  for (size_t i = 0; i < out.size(); ++i) (*cons)[i] = out[i];
  *count = static_cast<int>(out.size());
  return 0;
}

// A constraint is its own node in this solver; 0 for no live constraint.
tag_t CS2_adnode(tag_t con) {
  int type = 0;
  return con && CS2_ask_con_types_of_con(con, &type) == 0 ? con : 0;
}

int CS2__ask_coords_of_vertex(tag_t vertex, double xyz[3]) { return CS2_ask_coords_of_vertex(vertex, xyz); }

}  // extern "C"
