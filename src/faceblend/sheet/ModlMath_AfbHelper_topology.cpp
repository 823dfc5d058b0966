// Kernel helpers of the face blend on topology: adjacency, edges on faces,
// iso status of edges, tight-corner patches and the ordering of blend faces
// into chains.

#include <algorithm>
#include <cmath>
#include <vector>

#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_sheet_internal.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/services.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_fin_uvbox.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace AfbHelper_topology {

using namespace afb_sheet;

// Evaluated curve point at t; false when the kernel cannot.
bool TopologyCurvePoint(int curve, double t, VX_VECTOR_s& p) { return VX_CURVE_eval(curve, t, 0, &p) == 0; }

// The point and the tolerance are both in kernel units. The distance test is strict, so a point
// exactly at the tolerance does not count, and a failed query counts as not held.
bool TopologyHolds(int topol, const VX_VECTOR_s& p, double tolerance) {
  const VX_range_o_s options = VX_range_o_m;
  int result = 0;
  VX_range_1_r_s range{};
  return VX_TOPOL_range_vector(topol, &p, &options, &result, &range) == 0 && result == VX_range_result_found_c &&
         range.distance < tolerance;
}

}  // namespace AfbHelper_topology

using namespace AfbHelper_topology;

// The edge's curve imprinted normal to a copy of the face: an imprinted edge
// lying on the edge says the edge lies on the face there. A kernel failure
// on the way counts as no match; the copy goes in every case.
bool AfbHelper::TopologyEdgeOnFaceInPart(int edge, int curve, const VX_INTERVAL_s& interval, int face,
                                         double tolerance) {
  // Stays false on each early return and when the firewall stops a kernel error, so the caller
  // gets a plain no match.
  bool on = false;
  Error::firewall(__FILE__, __LINE__, [&] {
    // Imprinting adds edges to the body it works on, so it is done on a scratch sheet body and the
    // model's own face keeps its topology.
    ScratchEntity copy;
    if (VX_FACE_make_sheet_body(1, &face, copy.out()) != 0 || !copy) return;
    int sheet = copy.get();
    TrackingRecord tracking;
    const VX_BODY_imprint_cus_normal_o_s options = VX_BODY_imprint_cus_normal_o_m;
    if (VX_BODY_imprint_cus_normal(sheet, 1, &curve, &interval, tolerance, &options, &tracking.record) != 0) return;
    if (MACH__checking_level > 0 && tracking.record.n_track_records > 1)
      ERROR_assertion_failed(__FILE__, __LINE__, "%s", "tracking.n_track_records <= 1");
    if (tracking.record.n_track_records < 1) return;
    // One curve is passed in, so the first tracking record holds what that curve produced on the
    // sheet.
    const VX_TOPOL_track_s& record = tracking.record.track_records[0];
    for (int i = 0; i < record.n_product_topols && !on; ++i)
      on = record.product_topols[i] && IsEdgeCoincident(record.product_topols[i], edge);
  }, {Error::passes_unless_kernel, Error::reports_none});
  return on;
}
using namespace afb_sheet;

// Faces are adjacent when they share an edge; touching at a vertex alone is not enough. A face
// with edges is also adjacent to itself, which is why callers looking for neighbours exclude the
// face first.
bool AfbHelper::IsAdjacentFaces(int faceA, int faceB) {
  if (!faceA || !faceB) return false;
  bool ok = false;
  for (int edge : Listed(VX_FACE_ask_edges, faceA, &ok))
    if (Has(Listed(VX_EDGE_ask_faces, edge), faceB)) return true;
  return false;
}

// Tests by tag whether the edge bounds the face. An edge that merely lies on the face is not found
// here; EdgeOnFace and CheckVXEdgeOnFace test that by geometry.
bool AfbHelper::ContainedInVXFace(int edge, int face) {
  return edge && face && Has(Listed(VX_FACE_ask_edges, face), edge);
}

// The shared vertex is cleared first, so it is 0 whenever none is found. Two edges without
// vertices count as adjacent and also leave it 0, so a true result does not promise a vertex.
bool AfbHelper::IsAdjacentEdges(int edgeA, int edgeB, int* vertex) {
  if (vertex) *vertex = 0;
  if (!edgeA || !edgeB) return false;
  int a[2] = {0, 0}, b[2] = {0, 0};
  if (VX_EDGE_ask_vertices(edgeA, a) != 0 || VX_EDGE_ask_vertices(edgeB, b) != 0) return false;
  if (!a[0] && !a[1] && !b[0] && !b[1]) return true;  // two ring edges
  // Null vertices are skipped, otherwise a ring edge would match another edge through their zero
  // tags.
  for (int v : a)
    if (v && (v == b[0] || v == b[1])) {
      if (vertex) *vertex = v;
      return true;
    }
  return false;
}

// Gives the first fin of the edge that belongs to the face, or 0 when the edge does not bound it.
// A seam edge has two fins on the same face, and the first in kernel order is taken.
int AfbHelper::FindFinOnFaceSide(int edge, int face) {
  if (!edge || !face) return 0;
  for (int fin : Listed(VX_EDGE_ask_fins, edge)) {
    int on = 0;
    if (fin && VX_FIN_ask_face(fin, &on) == 0 && on == face) return fin;
  }
  return 0;
}

bool AfbHelper::ContainedInVXVector(int tag, const std::vector<int>& tags) { return tag != 0 && Has(tags, tag); }

// Returns a score from 0 to 3: one for each end on the face and one for the point at the middle
// parameter. An edge that touches the face at both ends but bulges away between them scores 2.
// Without a curve the score cannot pass 2.
int AfbHelper::EdgeOnFace(int edge, int face, double tolerance) {
  if (!edge || !face) return 0;
  int curve = 0, curveClass = 0;
  VX_VECTOR_s ends[2]{};
  VX_INTERVAL_s interval{};
  logical sense = true;
  if (VX_EDGE_ask_geometry(edge, true, &curve, &curveClass, ends, &interval, &sense) != 0) return 0;
  int count = int(TopologyHolds(face, ends[0], tolerance)) + int(TopologyHolds(face, ends[1], tolerance));
  VX_VECTOR_s middle{};
  if (curve && TopologyCurvePoint(curve, 0.5 * (interval.low + interval.high), middle) && TopologyHolds(face, middle, tolerance))
    ++count;
  return count;
}

// The edge lies on a face when its ends and four inner points along it are
// on the face within the modelling tolerance; faces whose boxes are apart
// from the edge's are skipped.
bool AfbHelper::CheckVXEdgeOnFace(int edge, const std::vector<int>& faces, int* face) {
  if (!edge) return false;
  int curve = 0, curveClass = 0;
  VX_VECTOR_s ends[2]{};
  VX_INTERVAL_s interval{};
  logical sense = true;
  if (VX_EDGE_ask_geometry(edge, true, &curve, &curveClass, ends, &interval, &sense) != 0 || !curve) return false;
  // The factor turns the tolerances into kernel units, the units of the boxes and evaluated points
  // below.
  const double tolerance = srfc1[0] * pxsfac[0], boxTolerance = 1e-10 * pxsfac[0];
  VX_BOX_s edgeBox{};
  if (VX_TOPOL_find_box(edge, &edgeBox) != 0) return false;
  // Points that cannot be evaluated are left out, so a full match below means all the gathered
  // points, between two and six of them. On an interval from 0 to 10 the inner ones are at 2, 4, 6
  // and 8.
  std::vector<VX_VECTOR_s> points{ends[0], ends[1]};
  for (double f : {0.2, 0.4, 0.6, 0.8}) {
    VX_VECTOR_s p{};
    if (TopologyCurvePoint(curve, interval.low + f * (interval.high - interval.low), p)) points.push_back(p);
  }
  for (int candidate : faces) {
    logical alive = false;
    int surface = 0;
    // The list may hold null or dead tags. They are skipped before any geometry query, and one bad
    // face does not end the search.
    if (!candidate || VX_ENTITY_is(candidate, &alive) != 0 || !alive) continue;
    if (VX_FACE_ask_surf(candidate, &surface) != 0 || !surface) continue;
    VX_BOX_s faceBox{};
    if (VX_TOPOL_find_box(candidate, &faceBox) != 0) continue;
    bool apart = false;
    // The box holds the three low coordinates, then the three high ones. An edge starting at x = 5
    // and a face ending at x = 4 are apart, as 5 > 4 plus the slack. One separating axis is
    // enough.
    for (int k = 0; k < 3; ++k)
      apart = apart || edgeBox.coord[k] > faceBox.coord[k + 3] + boxTolerance ||
              faceBox.coord[k] > edgeBox.coord[k + 3] + boxTolerance;
    if (apart) continue;
    // With three of six points held, the edge may run partly on the face, so the imprint test
    // decides. With none held that costly test is not tried.
    const size_t held = size_t(std::count_if(points.begin(), points.end(),
                                             [&](const VX_VECTOR_s& p) { return TopologyHolds(candidate, p, tolerance); }));
    // All of the edge on the face; or a part of it, found by imprinting the
    // edge on a copy of the face.
    if (held == points.size() || (held > 0 && TopologyEdgeOnFaceInPart(edge, curve, interval, candidate, tolerance))) {
      // The first matching face in list order wins. When no face matches, the caller's value is
      // left as it was.
      if (face) *face = candidate;
      return true;
    }
  }
  return false;
}

// Decides from the parameter box of the edge's fin on this face. True means that a decision was
// made, which includes status 0 for not iso; false tells the caller to try another way. Status 1
// means constant u and 2 constant v.
bool AfbHelper::GetIsoStatusForVxCurveWithTopology(int face, int edge, int* status, double* parameter) {
  if (!status || !face || !edge) return false;
  int kind = 0;
  if (VX_ENTITY_ask_class(edge, &kind) != 0 || kind != VX_CLASS_edge) return false;
  const int fin = FindFinOnFaceSide(edge, face);
  if (!fin) return false;
  VX_UVBOX_s finBox{}, faceBox{};
  bool boxed = false;
  Error::firewall(__FILE__, __LINE__, [&] { boxed = VX_FIN_find_uvbox(fin, &finBox) == 0; },
                  {Error::passes_unless_kernel, Error::reports_none});
  if (!boxed || VX_FACE_find_uvbox(face, &faceBox) != 0) return false;
  const double* n = finBox.param;
  const double* f = faceBox.param;
  *status = 1;
  // Parameter boxes are ordered low u, low v, high u, high v. The direction with the smaller
  // spread is the candidate for the constant one, and a tie goes to u.
  const double du = std::fabs(n[2] - n[0]), dv = std::fabs(n[3] - n[1]);
  double spread = du, reference = std::fabs(f[2] - f[0]);
  if (du > dv) {
    *status = 2;
    spread = dv;
    reference = std::fabs(f[3] - f[1]);
  }
  // The spread is measured against the face's own range. A fin with u fixed at 0.9 and v from 0 to
  // 1, on a face with u from 0 to 1, has spread 0 and keeps status 1.
  if (spread > reference * 1e-6) {
    *status = 0;
    return true;
  }
  // The value returned is the nearer bound of the face and not the fin's own parameter: 0.9 on a
  // range from 0 to 1 gives 1.
  if (parameter) {
    const int k = *status == 1 ? 0 : 1;
    VX_range_1_r_s range{};
    range.end.parameters[0] = n[0];
    range.end.parameters[1] = n[1];
    double p = n[k];
    // A fin parameter can fall outside the face's range, so the pair is adjusted to the face
    // before the nearer bound is chosen.
    if (p < f[k] || p > f[k + 2]) {
      AdjustRangeParameter(face, &range);
      p = range.end.parameters[k];
    }
    *parameter = std::fabs(p - f[k]) < std::fabs(p - f[k + 2]) ? f[k] : f[k + 2];
  }
  return true;
}

// Tries the topology first and samples the curve only when that gives no decision. The entity may
// be an edge or a bare curve. Failures on the sampling path leave status 0 and the parameter
// untouched.
void AfbHelper::GetIsoStatusForVxCurve(int face, int entity, double tolerance, int* status, double* parameter) {
  if (!status || GetIsoStatusForVxCurveWithTopology(face, entity, status, parameter)) return;
  *status = 0;
  if (!face || !entity) return;
  int curve = 0, kind = 0;
  VX_INTERVAL_s interval{};
  if (VX_ENTITY_ask_class(entity, &kind) != 0) return;
  if (kind == VX_CLASS_edge) {
    int curveClass = 0;
    VX_VECTOR_s ends[2]{};
    logical sense = true;
    // The curve of the fin on this face is preferred; the edge's own curve is the fallback.
    const int fin = FindFinOnFaceSide(entity, face);
    if (!(fin && VX_FIN_ask_geometry(fin, true, &curve, &curveClass, ends, &interval, &sense) == 0 && curve))
      Error::firewall(__FILE__, __LINE__, [&] {
        if (VX_EDGE_ask_geometry(entity, true, &curve, &curveClass, ends, &interval, &sense) != 0) curve = 0;
      }, {Error::passes_unless_kernel, Error::reports_none});
  } else {
    curve = entity;
    if (VX_CURVE_ask_interval(curve, &interval) != 0) curve = 0;
  }
  if (!curve) return;
  const double m = 0.5 * (interval.low + interval.high);
  double uv[3][2];
  // Samples at a quarter, a half and three quarters: an interval from 0 to 8 gives 2, 4 and 6.
  const double at[3] = {0.5 * (interval.low + m), m, 0.5 * (m + interval.high)};
  for (int i = 0; i < 3; ++i) {
    VX_VECTOR_s p{};
    if (!TopologyCurvePoint(curve, at[i], p)) return;
    // Evaluated points are in kernel units and are scaled before the projection, which expects the
    // other unit.
    ProjectWbPointToVxFace(face, VX_VECTOR_s{p.x * pxsfac[1], p.y * pxsfac[1], p.z * pxsfac[1]}, tolerance, uv[i]);
  }
  VX_UVBOX_s box{};
  if (VX_FACE_find_uvbox(face, &box) != 0) return;
  for (int k = 0; k < 2; ++k) {
    const double lo = box.param[k], hi = box.param[k + 2], extent = hi - lo;
    // A face with no extent in this direction would cause a division by zero below.
    if (extent == 0) continue;
    // The direction is constant when the other two samples stay within 1e-5 of the face's extent
    // from the first. u is tested before v, so it wins when both hold.
    if (std::fabs((uv[1][k] - uv[0][k]) / extent) < 1e-5 && std::fabs((uv[2][k] - uv[0][k]) / extent) < 1e-5) {
      *status = k + 1;
      if (parameter) *parameter = std::fabs(uv[1][k] - lo) < std::fabs(uv[1][k] - hi) ? lo : hi;
      return;
    }
  }
}

void AfbHelper::GetIsoStatusForVxCurve(int face, int entity, double tolerance, int* status) {
  GetIsoStatusForVxCurve(face, entity, tolerance, status, nullptr);
}

// Adds at most one blend neighbour for each edge, in edge order, so a face sharing two edges is
// listed twice. The caller's list is cleared only once the edges are known; the early returns
// leave it unchanged.
void AfbHelper::FindAllAdjacentBlendFaces(int face, const std::vector<int>& blendFaces, std::vector<int>& neighbours) {
  if (!face || blendFaces.size() == 1) return;
  bool ok = false;
  const std::vector<int> edges = Listed(VX_FACE_ask_edges, face, &ok);
  if (!ok) return;
  neighbours.clear();
  for (int edge : edges) {
    if (!edge) continue;
    for (int other : Listed(VX_EDGE_ask_faces, edge))
      if (other != face && Has(blendFaces, other)) {
        neighbours.push_back(other);
        break;
      }
  }
}

// For a three-edged face with a blend neighbour across each edge, picks which of two touching
// neighbours is the side patch. Returns 0 when the face is no such corner.
int AfbHelper::FindSecondaryPatchForTightCorners(int face, const std::vector<int>& blendFaces) {
  if (Listed(VX_FACE_ask_edges, face).size() != 3) return 0;
  std::vector<int> n;
  FindAllAdjacentBlendFaces(face, blendFaces, n);
  if (n.size() != 3) return 0;
  int p = 0, q = 0;
  // Tries the pairs 0-1, 1-2 and 2-0 and keeps the first that share an edge.
  for (int k = 0; k < 3 && !p; ++k)
    if (IsAdjacentFaces(n[k], n[(k + 1) % 3])) {
      p = n[k];
      q = n[(k + 1) % 3];
    }
  if (!p) return 0;
  bool ok = false;
  std::vector<int> edges = Listed(VX_FACE_ask_edges, p, &ok);
  int candidate = p, other = q;
  // If the edges of the first face cannot be listed, the two swap roles and the second is judged
  // instead.
  if (!ok) {
    candidate = q;
    other = p;
    edges = Listed(VX_FACE_ask_edges, q);
  }
  std::vector<int> freeEdges;
  for (int edge : edges) {
    bool listed = false;
    const std::vector<int> faces = Listed(VX_EDGE_ask_faces, edge, &listed);
    if (!listed) continue;
    // A free edge does not lie between two blend faces: it has fewer than two faces, or one of its
    // first two is outside the blend.
    if (faces.size() < 2 || !Has(blendFaces, faces[0]) || !Has(blendFaces, faces[1]))
      freeEdges.push_back(edge);
  }
  // Two free edges that do not meet, or more than two, make the judged face the patch. Fewer than
  // two, or two meeting at a corner, make it the other one.
  if (freeEdges.size() < 2 || (freeEdges.size() == 2 && IsAdjacentEdges(freeEdges[0], freeEdges[1], nullptr)))
    return other;
  return candidate;
}

void AfbHelper::FindAllsecondaryPatchesForTightCorners(const std::vector<int>& faces, std::vector<int>& secondary) {
  secondary.clear();
  for (int face : faces) {
    // A face already known as a patch is not examined as a corner itself, so the result can depend
    // on the input order.
    if (Has(secondary, face)) continue;
    const int patch = FindSecondaryPatchForTightCorners(face, faces);
    if (patch && !Has(secondary, patch)) secondary.push_back(patch);
  }
}

// Orders one connected run of faces by walking from an end. Patches are kept out of the neighbour
// counts, because they would make a chain look branched. The output must not be the input list,
// since it is cleared first.
void AfbHelper::GetOneListOfSortedBlendFaces(const std::vector<int>& faces, std::vector<int>& chain) {
  chain.clear();
  if (faces.empty()) return;
  if (faces.size() == 1) {
    chain = faces;
    return;
  }
  std::vector<int> secondary;
  FindAllsecondaryPatchesForTightCorners(faces, secondary);
  int start = 0, count = 0;
  for (int f : faces) {
    if (Has(secondary, f)) continue;
    count = 0;
    // Counting stops at two, as only exactly one neighbour marks an end. For a strip A-B-C given
    // as B, A, C, B counts two and A counts one, so the walk starts at A.
    for (int g : faces)
      if (g != f && !Has(secondary, g) && IsAdjacentFaces(f, g) && ++count == 2) break;
    if (count == 1) {
      start = f;
      break;
    }
  }
  // No end was found. A last count of zero gives a chain of just the first face; otherwise, as in
  // a closed ring, the walk starts at the first face.
  if (!start) {
    if (count == 0) {
      chain.push_back(faces.front());
      return;
    }
    start = faces.front();
  }
  int cur = start;
  for (size_t step = 0; cur && step <= faces.size() && chain.size() < faces.size(); ++step) {
    chain.push_back(cur);
    // A patch is placed right after its corner face, and the walk then goes on from the corner,
    // not from the patch.
    const int patch = FindSecondaryPatchForTightCorners(cur, faces);
    if (patch && !Has(chain, patch)) chain.push_back(patch);
    int next = 0;
    for (int g : faces)
      if (!Has(secondary, g) && !Has(chain, g) && IsAdjacentFaces(cur, g)) {
        next = g;
        break;
      }
    // Zero ends the walk. Faces not reached stay out of the chain for GetSortedBlendFaces to pick
    // up.
    cur = next;
  }
}

// Joins the chains of separate runs one after another. Each pass sees only the faces still left,
// so adjacency and patches are worked out afresh among those. Each pass adds at least one face, so
// the loop ends.
void AfbHelper::GetSortedBlendFaces(const std::vector<int>& faces, std::vector<int>& sorted) {
  sorted.clear();
  if (faces.empty()) return;
  GetOneListOfSortedBlendFaces(faces, sorted);
  while (sorted.size() < faces.size()) {
    std::vector<int> rest;
    for (int f : faces)
      if (!Has(sorted, f)) rest.push_back(f);
    // Repeated tags in the input keep the sorted list shorter than the input for good; an empty
    // rest ends the loop then.
    if (rest.empty()) return;
    std::vector<int> chain;
    GetOneListOfSortedBlendFaces(rest, chain);
    if (chain.empty()) return;
    sorted.insert(sorted.end(), chain.begin(), chain.end());
  }
}

}  // namespace Vorn::ModlMath
