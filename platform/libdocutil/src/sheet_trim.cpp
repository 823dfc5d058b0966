// Sheets trimmed to closed loops of curve records.

#include <algorithm>
#include <set>
#include <vector>

#include "docutil/px.h"
#include "docutil/sheet_trim.h"
#include "document/es.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_owners.h"

namespace sheet_trim {
namespace {

// Trims a sheet body in place to a loop of curve records. The records become kernel curves, these
// are imprinted on the body, and the new edges that separate two faces are collected. Each face is
// then scored by how far those edges bound it, and the body is trimmed to the best one. A result
// of 0 can also mean that there was nothing to trim.
std::vector<int> Faces(int body) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (VX_BODY_ask_faces(body, &n, faces.out()) != 0) return {};
  return std::vector<int>(faces.get(), faces.get() + n);
}

// The face's edges: how many the loop made and how many bound the sheet.
void CountEdges(int face, const std::set<int>& made, int* n_made, int* n_laminar, int* n_all) {
  *n_made = *n_laminar = *n_all = 0;
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (VX_FACE_ask_edges(face, &n, edges.out()) != 0) return;
  *n_all = n;
  for (int i = 0; i < n; ++i) {
    const int e = edges.get()[i];
    if (made.count(e)) {
      ++*n_made;
      continue;
    }
    // An edge with a single face lies on the boundary of the sheet. Edges made by the loop were
    // counted above and never reach this test.
    int nf = 0;
    Vorn::KernelArray<int> faces;
    if (VX_EDGE_ask_faces(e, &nf, faces.out()) == 0 && nf == 1) ++*n_laminar;
  }
}

}  // namespace
}  // namespace sheet_trim

// Returns 1 for bad arguments or a curve that does not convert, and the kernel's code when the
// imprint or the trim fails. By the time the trim runs, the body already carries the imprinted
// edges.
extern "C" int k22trim(int* body, int n_curves, OZ_CURVE_struct_s* const* curves, double tolerance) {
  using namespace sheet_trim;
  if (!body || !*body || n_curves <= 0 || !curves) return 1;
  Vorn::ScratchEntities kernel_curves;
  for (int i = 0; i < n_curves; ++i) {
    int curve = 0, status = 0;
    if (!curves[i]) return 1;
    pxcub1(curves[i], &curve, nullptr, &status);
    if (status != 0 || !curve) return 1;
    kernel_curves.add(curve);
  }
  const std::vector<int>& tags = kernel_curves.entities();
  int n_new = 0;
  Vorn::KernelArray<int> made_edges;
  // A negative tolerance counts as 0.
  const double kernel_tolerance = std::max(tolerance, 0.0) * pxsfac[0];
  if (const int code = VX_BODY_imprint_curves_normal(*body, static_cast<int>(tags.size()), tags.data(),
                                                     kernel_tolerance, &n_new, made_edges.out()))
    return code;
  // Edges along the sheet's boundary cut nothing off.
  std::set<int> made;
  for (int i = 0; i < n_new; ++i) {
    int nf = 0;
    Vorn::KernelArray<int> faces;
    if (VX_EDGE_ask_faces(made_edges.get()[i], &nf, faces.out()) == 0 && nf == 2) made.insert(made_edges.get()[i]);
  }
  if (made.empty()) return 0;
  // The inside: a face the loop closes round (no sheet boundary left), else
  // the face the loop bounds most.
  int keep = 0;
  double best = -1;
  for (int face : Faces(*body)) {
    int m = 0, l = 0, all = 0;
    CountEdges(face, made, &m, &l, &all);
    if (m == 0 || all == 0) continue;
    // The ratio is at most 1, so the bonus of 2 puts a face without sheet boundary ahead of one
    // that has some. A face with 4 edges, all made by the loop, scores 3.0; the face around it,
    // with those 4 and 4 boundary edges, scores 0.5.
    const double score = (l == 0 ? 2.0 : 0.0) + static_cast<double>(m) / all;
    if (score > best) {
      best = score;
      keep = face;
    }
  }
  if (!keep) return 0;
  std::vector<int> edges(made.begin(), made.end());
  return VX_BODY_trim(*body, static_cast<int>(edges.size()), edges.data(), 1, &keep, true);
}

extern "C" int es7010_no_occ(tag_t entity) {
  if (!entity) return 0;
  return static_cast<int>(ES_solid_ask_kernvex_tag(entity));
}
