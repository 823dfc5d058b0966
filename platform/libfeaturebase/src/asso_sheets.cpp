// Sheets of copied faces and their entity pairs, sewing of such sheets and
// the entity maps that follow a kernel operation.

#include "featurebase/asso_sheets.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "foundry/memory.h"
#include "ledger/ki.h"
#include "vxengine/vx.h"
#include "vxengine/vx_surface_lines.h"

namespace {

// Copies a kernel-allocated array into a vector and frees the original, so callers can return
// early without holding kernel memory; a null array gives an empty vector whatever n says.
std::vector<int> Take(int n, int* a) {
  std::vector<int> v(a, a + (a ? n : 0));
  VX_MEMORY_free(a);
  return v;
}

// A failed query gives an empty list, so the face pair then adds no edges or vertices.
std::vector<int> FaceEdges(int face) {
  int n = 0, *e = nullptr;
  if (VX_FACE_ask_edges(face, &n, &e) != 0) return {};
  return Take(n, e);
}

// Largest difference between matching box coordinates: boxes that differ by 0.2 in one coordinate
// and 0.5 in another are 0.5 apart. An entity without a box answers 1e300, which no tolerance
// accepts.
double BoxDistance(int a, int b) {
  VX_BOX_s x{}, y{};
  if (VX_TOPOL_find_box(a, &x) != 0 || VX_TOPOL_find_box(b, &y) != 0) return 1e300;
  double d = 0;
  for (int k = 0; k < 6; ++k) d = std::fmax(d, std::fabs(x.coord[k] - y.coord[k]));
  return d;
}

// Copies into SM memory for the caller. At least one int is allocated, so an empty list still
// gives a non-null array beside its count of 0.
int* Publish(const std::vector<int>& v) {
  int* a = static_cast<int*>(SM_alloc(sizeof(int) * (v.empty() ? 1 : v.size())));
  if (!v.empty()) std::memcpy(a, v.data(), sizeof(int) * v.size());
  return a;
}

// Keeps the two vectors parallel, index by index. The first pairing of an input stays: an edge
// shared by two faces is met twice but entered once.
void AddOnce(std::vector<int>& inputs, std::vector<int>& copies, int input, int copy) {
  for (int i : inputs)
    if (i == input) return;
  inputs.push_back(input);
  copies.push_back(copy);
}

}  // namespace

extern "C" {

int ASSO_create_sheet_from_faces(int list, int, int* sheet, int* n_edges, int** input_edges, int** copy_edges,
                                 int* n_faces, int** input_faces, int** copy_faces, int* n_vertices,
                                 int** input_vertices, int** copy_vertices) {
  *sheet = 0;
  *n_edges = *n_faces = *n_vertices = 0;
  *input_edges = *copy_edges = *input_faces = *copy_faces = *input_vertices = *copy_vertices = nullptr;
  int length = 0;
  // The outputs are cleared before this first exit, so every failure leaves zero counts and null
  // arrays.
  if (KI_colist(list, &length) != 0 || length <= 0) return 1;
  std::vector<int> faces(static_cast<size_t>(length));
  if (const int code = KI_gttgli(list, 1, length, faces.data())) return code;
  int body = 0;
  for (int f : faces) {
    int b = 0;
    if (const int code = VX_FACE_ask_body(f, &b)) return code;
    // All faces must lie on one body; body is still 0 at the first face, so the comparison starts
    // with the second.
    if (body && b != body) return 1;
    body = b;
  }
  const VX_FACE_make_sheet_bodies_o_s options = VX_FACE_make_sheet_bodies_o_m;
  int n_bodies = 0, *bodies = nullptr;
  VX_TOPOL_track_r_s tracking{};
  if (const int code =
          VX_FACE_make_sheet_bodies(length, faces.data(), &options, &n_bodies, &bodies, &tracking))
    return code;
  const std::vector<int> made = Take(n_bodies, bodies);
  // The caller gets a single sheet, so any other number of bodies is a failure, and those already
  // made are deleted rather than left behind.
  if (made.size() != 1) {
    VX_TOPOL_track_r_f(&tracking);
    if (!made.empty()) VX_ENTITY_delete(static_cast<int>(made.size()), made.data());
    return 1;
  }
  std::vector<int> in_f, co_f, in_e, co_e, in_v, co_v;
  for (int i = 0; i < tracking.n_track_records; ++i) {
    const VX_TOPOL_track_s& t = tracking.track_records[i];
    if (t.n_original_topols >= 1 && t.n_product_topols >= 1) AddOnce(in_f, co_f, t.original_topols[0], t.product_topols[0]);
  }
  // The pairs are held as plain integers by now, so the tracking arrays can go.
  VX_TOPOL_track_r_f(&tracking);
  // Edges of each face pair matched by their boxes, then their vertices.
  for (size_t i = 0; i < in_f.size(); ++i) {
    const std::vector<int> from = FaceEdges(in_f[i]), to = FaceEdges(co_f[i]);
    for (int e : from) {
      int best = 0;
      // Starts as the tolerance, then shrinks to the best distance so far: candidates at 3e-10, 0
      // and 2e-12 select the second. An edge with nothing within 1e-9 stays out of the map.
      double nearest = 1e-9;
      for (int c : to)
        if (const double d = BoxDistance(e, c); d <= nearest) nearest = d, best = c;
      if (!best) continue;
      AddOnce(in_e, co_e, e, best);
      int ev[2] = {0, 0}, cv[2] = {0, 0};
      if (VX_EDGE_ask_vertices(e, ev) != 0 || VX_EDGE_ask_vertices(best, cv) != 0) continue;
      // The copy may list its ends in the other order. When the first vertex lies nearer to cv[1],
      // the pairs become ev[0] with cv[1] and ev[1] with cv[0]; a zero vertex is skipped.
      const bool swapped = ev[0] && cv[1] && BoxDistance(ev[0], cv[1]) < BoxDistance(ev[0], cv[0]);
      for (int k = 0; k < 2; ++k)
        if (ev[k]) AddOnce(in_v, co_v, ev[k], cv[swapped ? 1 - k : k]);
    }
  }
  *sheet = made[0];
  *n_faces = static_cast<int>(in_f.size());
  *input_faces = Publish(in_f);
  *copy_faces = Publish(co_f);
  *n_edges = static_cast<int>(in_e.size());
  *input_edges = Publish(in_e);
  *copy_edges = Publish(co_e);
  *n_vertices = static_cast<int>(in_v.size());
  *input_vertices = Publish(in_v);
  *copy_vertices = Publish(co_v);
  return 0;
}

int ASSO_sew_sheet_bodies(int n_sheets, const int* sheets, const VX_BODY_sew_bodies_o_s* options, double tolerance,
                          int* n_sewn, int** sewn, int* n_unsewn, int** unsewn) {
  *n_sewn = *n_unsewn = 0;
  *sewn = *unsewn = nullptr;
  int ns = 0, nu = 0, np = 0, *s = nullptr, *u = nullptr;
  VX_TOPOL_array_s* problems = nullptr;
  // All returned arrays are copied or freed before the code is tested, so a failed sewing holds no
  // kernel memory and leaves the outputs empty.
  const int code = VX_BODY_sew_bodies(n_sheets, sheets, tolerance, options, &ns, &s, &nu, &u, &np, &problems);
  // Each problem entry owns its own array, which must go before the array of entries.
  for (int i = 0; i < np; ++i) VX_MEMORY_free(problems[i].topols);
  VX_MEMORY_free(problems);
  const std::vector<int> a = Take(ns, s), b = Take(nu, u);
  if (code) return code;
  *n_sewn = ns;
  *sewn = Publish(a);
  *n_unsewn = nu;
  *unsewn = Publish(b);
  return 0;
}

}  // extern "C"

// Carries the maps through one more kernel operation by adding entries; existing ones stay.
// Originals that are not a face, edge or vertex are passed over.
void ASSO_UpdateEntityMapWithKernvexTrackingInfo(const VX_TOPOL_track_r_s* tracking, std::multimap<int, int>* faces,
                                                 std::multimap<int, int>* edges, std::multimap<int, int>* vertices) {
  if (!tracking) return;
  for (int i = 0; i < tracking->n_track_records; ++i) {
    const VX_TOPOL_track_s& t = tracking->track_records[i];
    for (int k = 0; k < t.n_original_topols; ++k) {
      const int original = t.original_topols[k];
      const int cls = t.original_classes ? t.original_classes[k] : 0;
      std::multimap<int, int>* map = cls == VX_CLASS_face ? faces : cls == VX_CLASS_edge ? edges
                                     : cls == VX_CLASS_vertex ? vertices : nullptr;
      if (!map) continue;
      // Keys related to the original: the original itself and every key
      // whose entries name it.
      std::vector<int> keys{original};
      // Keys are gathered before anything is added, so new entries cannot join the search. With 10
      // -> 20 in the map and a record turning 20 into 30, both 20 -> 30 and 10 -> 30 are added.
      for (const auto& [key, value] : *map)
        if (value == original) keys.push_back(key);
      for (int p = 0; p < t.n_product_topols; ++p)
        for (int key : keys) map->emplace(key, t.product_topols[p]);
    }
  }
}
