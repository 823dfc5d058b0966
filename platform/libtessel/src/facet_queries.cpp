// Queries of a facet body's mesh: facets, vertices and vertex normals as
// stored by the faceting (kernel units, one global vertex numbering).

#include <cstddef>

#include "foundry/memory.h"
#include "foundry/om.h"
#include "tessel/facet.h"

using Vorn::FACET_body;

namespace {

int vertexCount(const FACET_body* fb) { return OM_vask_array_length(fb, FACET_body::pointsAttId) / 3; }

int facetCount(const FACET_body* fb) { return OM_vask_array_length(fb, FACET_body::trianglesAttId) / 3; }

// The three vertex indices of a facet; false when the facet or one of its
// vertices is out of range.
bool corners(const FACET_body* fb, int facet, int out[3]) {
  // The facet is checked before the index array is read, and each index before it is used to reach
  // a coordinate.
  if (facet < 0 || facet >= facetCount(fb)) return false;
  const int n = vertexCount(fb);
  for (int k = 0; k < 3; ++k) {
    out[k] = OM_ask_int_elem(fb, FACET_body::trianglesAttId, 3 * facet + k);
    if (out[k] < 0 || out[k] >= n) return false;
  }
  return true;
}

// Nine doubles of one per-vertex array (points or normals) at a facet's corners.
int readCorners(tag_t facet_body, int facet, Vorn::OM::AttributeId att, double out[9]) {
  // On any error out stays untouched, because all three corners are verified before the first
  // double is written. Corner k fills out[3k] to out[3k + 2].
  const FACET_body* fb = Vorn::Facet::BodyOfTag(facet_body);
  if (!fb) return FACET_ERR_not_body;
  int idx[3];
  if (!out || !corners(fb, facet, idx)) return FACET_ERR_bad_index;
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) out[3 * k + c] = OM_ask_real_elem(fb, att, 3 * idx[k] + c);
  return 0;
}

}  // namespace

extern "C" {

int FACET_ask_number_of_facets(tag_t facet_body) {
  const FACET_body* fb = Vorn::Facet::BodyOfTag(facet_body);
  // -1 stands for a tag that is no facet body, which keeps it apart from a body with 0 facets.
  return fb ? facetCount(fb) : -1;
}

tag_t FACET_ask_model_of_topol(tag_t facet_body) { return Vorn::Facet::BodyOfTag(facet_body) ? facet_body : 0; }

int FACET_ask_max_vertex_index(tag_t model) {
  const FACET_body* fb = Vorn::Facet::BodyOfTag(model);
  // Returns the vertex count, so valid indices run from 0 to one less than this.
  return fb ? vertexCount(fb) : -1;
}

int FACET_ask_vertex_of_index(tag_t model, int index, double point[3]) {
  const FACET_body* fb = Vorn::Facet::BodyOfTag(model);
  if (!fb) return FACET_ERR_not_body;
  if (!point || index < 0 || index >= vertexCount(fb)) return FACET_ERR_bad_index;
  for (int c = 0; c < 3; ++c) point[c] = OM_ask_real_elem(fb, FACET_body::pointsAttId, 3 * index + c);
  return 0;
}

// Returns the number of vertices, not an error code; -1 reports a wrong tag or a missing output
// pointer.
int FACET_ask_vertices_of_topology(tag_t model, double** vertices, logical plain) {
  (void)plain;
  if (vertices) *vertices = nullptr;
  const FACET_body* fb = Vorn::Facet::BodyOfTag(model);
  if (!fb || !vertices) return -1;
  const int n = vertexCount(fb);
  // No block is allocated for an empty mesh; the output stays null.
  if (n == 0) return 0;
  // Allocated with SM_alloc and handed over, so the caller has to release it. Three doubles per
  // vertex, in the stored kernel units.
  auto* out = static_cast<double*>(SM_alloc(sizeof(double) * 3 * static_cast<size_t>(n)));
  for (int i = 0; i < 3 * n; ++i) out[i] = OM_ask_real_elem(fb, FACET_body::pointsAttId, i);
  *vertices = out;
  return n;
}

int FACET_ask_vertex_indices_of_fct(tag_t facet_body, int facet, int indices[3]) {
  const FACET_body* fb = Vorn::Facet::BodyOfTag(facet_body);
  // Collected in a local first, so a bad facet leaves the caller's array unchanged.
  int idx[3];
  if (!fb || !indices || !corners(fb, facet, idx)) return 0;
  for (int k = 0; k < 3; ++k) indices[k] = idx[k];
  // The return value is the number of indices written, 3 or 0, unlike the calls below, which
  // return 0 for success.
  return 3;
}

int FACET_ask_vertices_of_facet(tag_t facet_body, int facet, double vertices[9]) {
  return readCorners(facet_body, facet, FACET_body::pointsAttId, vertices);
}

int FACET_ask_normals_of_facet(tag_t facet_body, int facet, double normals[9]) {
  return readCorners(facet_body, facet, FACET_body::normalsAttId, normals);
}

}  // extern "C"
