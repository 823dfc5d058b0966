// The washout sheet merged into the blend body: patched in when all faces
// are sewn, else the blend body trimmed at the washout's edge and the sheet
// knitted on there. One kernel mark frames the merge.

#include "faceblend/washout/afb_washout_topology.h"

#include <algorithm>

#include "afb_washout_internal.h"
#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/washout/vx_body_patcher.h"
#include "foundry/error_kit.h"
#include "numerics/vec3.h"
#include "vxengine/vx_knit.h"
#include "vxengine/vx_imprint_curves.h"
#include "../sheet/afb_sheet_internal.h"

namespace Vorn::ModlMath {

namespace afb_washout_topology {

// MergeByKnitting also returns kMissingInput when the knit has consumed the washout face or the
// trimming edge. Whatever the code, any value other than 0 makes MergeWashout roll the kernel back
// to its mark.
constexpr int kMissingInput = 4015361;
constexpr int kMergeFailed = 4015362;

using afb_washout::KernelTags;
using afb_sheet::Alive;
using vx_body_patcher::Vx;

int BodyOf(int face) {
  int body = 0;
  Vx(VX_FACE_ask_body(face, &body));
  return body;
}

// The ends come in the kernel's own vertex order, so a caller that compares two edges by their
// ends has to try both orders, as MergeBySewing does.
void EdgeEnds(int edge, VX_VECTOR_s ends[2]) {
  int vertices[2] = {0, 0};
  Vx(VX_EDGE_ask_vertices(edge, vertices));
  for (int i = 0; i < 2; ++i) {
    int point = 0;
    Vx(VX_VERTEX_ask_point(vertices[i], &point));
    Vx(VX_POINT_ask(point, &ends[i]));
  }
}

// The edge's curve and interval; the point and unit-free tangent at its middle.
int EdgeMiddle(int edge, VX_VECTOR_s& point, VX_VECTOR_s* tangent) {
  int curve = 0, curveClass = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s interval{};
  logical sense = true;
  Vx(VX_EDGE_ask_geometry(edge, true, &curve, &curveClass, ends, &interval, &sense));
  VX_VECTOR_s p[2];
  // The middle is taken in parameter, not in arc length: an interval from 2 to 6 is evaluated at
  // 4. The derivative is asked for only when the caller wants a tangent, and its length depends on
  // the curve's parametrisation, so LiesOverSideFace rescales what it builds from it.
  Vx(VX_CURVE_eval(curve, 0.5 * (interval.low + interval.high), tangent ? 1 : 0, p));
  point = p[0];
  if (tangent) *tangent = p[1];
  return curve;
}

// The surface parameters of the point's foot; false when the kernel finds none.
bool Foot(int surface, const VX_VECTOR_s& point, VX_UV_s& uv) {
  VX_range_o_s options = VX_range_o_m;
  int result = VX_range_result_no_result_c;
  VX_range_1_r_s range{};
  Vx(VX_GEOM_range_vector(surface, &point, &options, &result, &range));
  // On false uv keeps whatever the caller put there, so the result has to be tested before uv is
  // used.
  if (result != VX_range_result_found_c) return false;
  uv.u = range.end.parameters[0];
  uv.v = range.end.parameters[1];
  return true;
}

// This is the normal of the bare surface; the sense of a face lying on it is not applied here.
// AreFaceNormalsOpposed flips it itself, while LiesOverSideFace probes both directions and needs
// no flip.
VX_VECTOR_s NormalAt(int surface, const VX_UV_s& uv) {
  VX_VECTOR_s p[1], normal{};
  Vx(VX_SURF_eval_with_normal(surface, uv, 0, 0, false, p, &normal));
  return normal;
}

VX_VECTOR_s Offset(const VX_VECTOR_s& p, const VX_VECTOR_s& d, double s) {
  VX_VECTOR_s q;
  Math::add_scaled(&p.x, s, &d.x, &q.x);
  return q;
}

}  // namespace afb_washout_topology

AfbWashoutTopology::AfbWashoutTopology(AfbTrimAndSewOptions* trimAndSewOptions, AfbFaceBlendSheetAnalyzer* analyzer)
    : trimAndSewOptions(trimAndSewOptions), analyzer(analyzer) {}

AfbWashoutTopology::~AfbWashoutTopology() = default;

// Both routes change the live bodies directly and may fail halfway, so success is decided at one
// place, after the firewall: code 0 keeps the changes, anything else undoes them. The washoutEdge
// and targetFace members must be set beforehand, as must blendEndEdges where the blend already has
// end edges.
int AfbWashoutTopology::MergeWashout(int& washoutFace, int& adjacentFace, Origination& origin) {
  using namespace afb_washout_topology;
  adjacentFace = 0;
  if (washoutFace == 0 || washoutEdge == 0 || targetFace == 0) return kMissingInput;
  int mark = 0;
  int code = 0;
  // Set as the last act inside the firewall, so a block that was left early cannot pass for a
  // success through the initial code of 0.
  bool finished = false;
  const int raised = Error::firewall(__FILE__, __LINE__, [&] {
    const int targetBody = BodyOf(targetFace);
    const int washoutBody = BodyOf(washoutFace);
    // The bodies are looked up before the mark exists. If a lookup fails, mark is still 0 and
    // there is nothing to roll back.
    Vx(VX_MARK_create(&mark));
    const bool sewAll = trimAndSewOptions && trimAndSewOptions->ToSewAllFaces();
    code = sewAll ? MergeBySewing(targetBody, washoutBody, washoutFace, adjacentFace, origin)
                  : MergeByKnitting(targetBody, washoutBody, washoutFace, adjacentFace);
    finished = true;
  }, Error::CatchPolicy{Error::passes_nothing});
  if (!finished || raised != 0) code = kMergeFailed;
  if (mark != 0) {
    if (code == 0)
      afb_washout::DeleteMark(mark);
    else
      vx_body_patcher::DryRunMark::RollBack(mark);
  }
  return code;
}

// The washout is patched into the body, after which its old tags may be dead. The new face is
// therefore taken from the patcher's origination, and the neighbour across the washout edge is
// found again by position.
int AfbWashoutTopology::MergeBySewing(int targetBody, int washoutBody, int& washoutFace, int& adjacentFace,
                                      Origination& origin) {
  using namespace afb_washout_topology;
  VX_VECTOR_s ends[2];
  // The end positions are read before patching, because the edge itself may not survive it; they
  // are the key for finding its successor below.
  EdgeEnds(washoutEdge, ends);
  VxBodyPatcher patcher(targetBody, washoutBody, tolerance);
  if (!blendEndEdges.empty()) patcher.AddCoincidentEdgePair(blendEndEdges, washoutEdge);
  if (patcher.PatchBody() != 0) return kMergeFailed;
  Origination patchFaces, products;
  patcher.AskPatchFaceOrigination(patchFaces);
  patcher.AskTargetFaceProduct(true, products);
  if (patchFaces.empty() || !Alive(targetBody)) return kMergeFailed;
  washoutFace = patchFaces.front().first;
  // The neighbour has to be searched for only when the target face died or was replaced by
  // products. Otherwise adjacentFace stays 0, which means that the target face is still the
  // neighbour.
  if (!Alive(targetFace) || !products.empty()) {
    for (int edge : KernelTags(VX_FACE_ask_edges, washoutFace)) {
      VX_VECTOR_s e[2];
      EdgeEnds(edge, e);
      const bool same = AfbHelper::IsPointCoincident(e[0], ends[0], tolerance) &&
                        AfbHelper::IsPointCoincident(e[1], ends[1], tolerance);
      const bool swapped = AfbHelper::IsPointCoincident(e[0], ends[1], tolerance) &&
                           AfbHelper::IsPointCoincident(e[1], ends[0], tolerance);
      if (!same && !swapped) continue;
      const std::vector<int> faces = KernelTags(VX_EDGE_ask_faces, edge);
      // An edge with two faces has the washout on one side, so the other entry is the neighbour.
      // With faces {12, 7} and washout face 7, adjacentFace becomes 12. With any other face count
      // it stays 0, and the search still ends at this first matching edge.
      if (faces.size() == 2) adjacentFace = faces[0] == washoutFace ? faces[1] : faces[0];
      break;
    }
  }
  std::vector<int> borders = patchFaces.front().second;
  // The target face is dropped from the faces recorded as the patch's origin; the remaining
  // borders keep their order.
  borders.erase(std::remove(borders.begin(), borders.end(), targetFace), borders.end());
  origin.emplace_back(washoutFace, borders);
  origin.insert(origin.end(), products.begin(), products.end());
  return 0;
}

// The seam on the body is the first blend end edge if there is one, else an edge imprinted from
// the washout. A return of 0 does not prove that the two were joined: without an imprint, or with
// a refused knit, the washout remains a separate sheet.
int AfbWashoutTopology::MergeByKnitting(int targetBody, int washoutBody, int& washoutFace, int& adjacentFace) {
  using namespace afb_washout_topology;
  int trimmingEdge = blendEndEdges.empty() ? 0 : blendEndEdges.front();
  if (trimmingEdge == 0) {
    ImprintWashoutEdge(washoutFace, washoutEdge, targetBody, trimmingEdge);
    if (trimmingEdge == 0) return 0;
    const std::vector<int> faces = KernelTags(VX_EDGE_ask_faces, trimmingEdge);
    // This is set only after an imprint, when the seam no longer borders the target face itself,
    // for example because imprinting split that face and gave the part a new tag.
    if (!faces.empty() && faces.front() != targetFace) adjacentFace = faces.front();
  }
  const std::vector<int> edgeFaces = KernelTags(VX_EDGE_ask_faces, trimmingEdge);
  int sideFace = 0;
  // A seam on the border of a sheet has one face, which is the side face. With two faces the one
  // that is not the washout is chosen; with none or more than two sideFace stays 0 and the overlap
  // test is skipped.
  if (edgeFaces.size() == 1)
    sideFace = edgeFaces[0];
  else if (edgeFaces.size() == 2)
    sideFace = edgeFaces[0] != washoutFace ? edgeFaces[0] : edgeFaces[1];
  if (sideFace != 0 && LiesOverSideFace(trimmingEdge, sideFace, washoutFace)) {
    // The washout covers the blend body's side face: a body of that face
    // alone goes; any other body would lose faces it still needs.
    const std::vector<int> faces = KernelTags(VX_BODY_ask_faces, targetBody);
    if (faces.size() != 1 || faces[0] != sideFace) return kMergeFailed;
    Vx(VX_ENTITY_delete(1, &targetBody));
    return 0;
  }
  int first[1] = {trimmingEdge}, second[1] = {washoutEdge}, bodies[1] = {washoutBody};
  // The pattern has to say whether the washout sheet is turned over before joining, so that the
  // normals agree across the seam. The neighbour found after the imprint takes precedence over the
  // target face for this comparison.
  const bool reverse = AreFaceNormalsOpposed(trimmingEdge, adjacentFace != 0 ? adjacentFace : targetFace, washoutFace);
  const VX_BODY_knit_pattern_s pattern{1, first, second, reverse ? 1 : 0, bodies};
  const VX_BODY_apply_knit_pattern_o_s options{2, 18071, false, false};
  int status = 0;
  if (VX_BODY_apply_knit_pattern(targetBody, &pattern, &options, &status) != 0 ||
      status != VX_knit_status_knitted_c)
    return 0;  // the washout stays a sheet of its own
  int code = 0;
  // A knit reported as done may still have replaced the tags that the caller goes on using. A dead
  // washout face or seam is turned into an error, and MergeWashout then undoes the knit.
  if (!Alive(washoutFace)) {
    washoutFace = 0;
    code = kMissingInput;
  }
  if (!Alive(trimmingEdge)) code = kMissingInput;
  return code;
}

void AfbWashoutTopology::ImprintWashoutEdge(int washoutFace, int edge, int targetBody, int& trimmingEdge) {
  using namespace afb_washout_topology;
  // On this early return trimmingEdge keeps the caller's value; it is set to 0 only when the
  // imprint yields no edge.
  if ((trimAndSewOptions && trimAndSewOptions->ToSewAllFaces()) || !blendEndEdges.empty()) return;
  int curve = 0;
  Vx(VX_EDGE_ask_curve(edge, &curve));
  VX_INTERVAL_s interval{};
  Vx(VX_CURVE_ask_interval(curve, &interval));
  double length = 0;
  Vx(VX_CURVE_find_length(curve, interval, &length));
  // A curve shorter than ten tolerances is imprinted ten times finer, so that the tolerance does
  // not swallow it. With tolerance 0.01 a length of 0.05 is below 0.1 and gives 0.001, while a
  // length of 5 keeps 0.01.
  const double imprintTolerance = length >= 10 * tolerance ? tolerance : 0.1 * tolerance;
  int n = 0;
  KernelArray<int> edges;
  Vx(VX_BODY_imprint_curves_normal(targetBody, 1, &curve, imprintTolerance, &n, edges.out()));
  if (n == 0) {
    trimmingEdge = 0;
    return;
  }
  const int newEdge = edges[0];
  const VX_VECTOR_s centre = EvaluateFaceCentre(washoutFace);
  const std::vector<int> faces = KernelTags(VX_EDGE_ask_faces, newEdge);
  if (faces.size() == 2) {
    const VX_VECTOR_s a = EvaluateFaceCentre(faces[0]), b = EvaluateFaceCentre(faces[1]);
    // With a face on each side of the new edge, the one whose centre is nearer the washout's
    // centre is handed to the trim; a tie goes to the first face. A new edge with another face
    // count leaves the body untrimmed.
    const int nearer = Math::distance2(&a.x, &centre.x) <= Math::distance2(&b.x, &centre.x) ? faces[0]
                                                                                                       : faces[1];
    Vx(VX_BODY_trim(targetBody, 1, &newEdge, 1, &nearer, false));
  }
  trimmingEdge = newEdge;
}

// Two probe points are set off from the seam's middle, one to each side and across the seam within
// the side face's surface. Overlap means that both faces lie on the same side of the seam.
bool AfbWashoutTopology::LiesOverSideFace(int trimmingEdge, int sideFace, int washoutFace) const {
  using namespace afb_washout_topology;
  VX_VECTOR_s p{}, t{};
  EdgeMiddle(trimmingEdge, p, &t);
  int surface = 0;
  Vx(VX_FACE_ask_surf(sideFace, &surface));
  VX_UV_s uv{};
  if (!Foot(surface, p, uv)) return false;
  const VX_VECTOR_s normal = NormalAt(surface, uv);
  VX_VECTOR_s d;
  Math::cross(&t.x, &normal.x, &d.x);
  const double length = Math::length(&d.x);
  // The probes stand two tolerances from the seam, far enough not to count as lying on it. When
  // tangent and normal are nearly parallel the tiny vector is left as it is, so both probes
  // practically coincide and the test fails.
  if (length > 1e-10) Math::scale(&d.x, 2 * tolerance / length, &d.x);
  const VX_VECTOR_s plus = Offset(p, d, 1), minus = Offset(p, d, -1);
  const bool a = IsPointOnFace(plus, sideFace), b = IsPointOnFace(plus, washoutFace);
  const bool c = IsPointOnFace(minus, sideFace), e = IsPointOnFace(minus, washoutFace);
  // One side must hold both faces and the other side neither. With a and b true and c and e false
  // the washout covers the side face; with a and e true and b and c false it continues beyond the
  // seam, which is no overlap.
  return ((a && b) || (c && e)) && b != e && a != c;
}

VX_VECTOR_s AfbWashoutTopology::EvaluateFaceCentre(int face) const {
  using namespace afb_washout_topology;
  VX_UVBOX_s box{};
  Vx(VX_FACE_find_uvbox(face, &box));
  int surface = 0;
  Vx(VX_FACE_ask_surf(face, &surface));
  // The box holds the low u and v first, then the high ones: {0, 0, 4, 2} gives (2, 1). The point
  // lies on the surface but may fall outside the face, in a hole for example, so it serves for
  // comparing distances and not as a point of the face.
  const VX_UV_s uv{0.5 * (box.param[0] + box.param[2]), 0.5 * (box.param[1] + box.param[3])};
  VX_VECTOR_s p[1];
  Vx(VX_SURF_eval(surface, uv, 0, 0, false, p));
  return p[0];
}

bool AfbWashoutTopology::IsPointOnFace(const VX_VECTOR_s& point, int face) const {
  using namespace afb_washout_topology;
  if (face == 0) return false;
  bool on = false;
  VORN_WITH_SITE({
    int surface = 0;
    if (VX_FACE_ask_surf(face, &surface) != 0 || surface == 0) return;
    VX_UV_s uv{};
    if (!Foot(surface, point, uv)) return;
    const VX_FACE_contains_vectors_o_s options{2, true};
    int topol = 0;
    Vx(VX_FACE_contains_vectors(face, &options, 1, &uv, &topol));
    on = topol == face;
  });
  return on;
}

// Both normals are taken at the middle of the edge and turned to the side their faces point to.
// Missing tags or a missing foot give false, which leads MergeByKnitting to knit without reversal.
bool AfbWashoutTopology::AreFaceNormalsOpposed(int edge, int firstFace, int secondFace) const {
  using namespace afb_washout_topology;
  if (edge == 0 || firstFace == 0 || secondFace == 0) return false;
  VX_VECTOR_s p{};
  EdgeMiddle(edge, p, nullptr);
  VX_VECTOR_s normals[2];
  const int faces[2] = {firstFace, secondFace};
  for (int i = 0; i < 2; ++i) {
    int surface = 0;
    logical sameSense = true;
    Vx(VX_FACE_ask_oriented_surf(faces[i], &surface, &sameSense));
    VX_UV_s uv{};
    if (!Foot(surface, p, uv)) return false;
    normals[i] = NormalAt(surface, uv);
    if (!sameSense) Math::scale(&normals[i].x, -1, &normals[i].x);
  }
  // Normals (0, 0, 1) and (0, 0, -1) give -1 and count as opposed; faces meeting at a right angle
  // give 0 and do not.
  return Math::dot(&normals[0].x, &normals[1].x) < 0;
}

}  // namespace Vorn::ModlMath
