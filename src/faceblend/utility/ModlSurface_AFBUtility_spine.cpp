// The spine of a face blend from its walls: the line where the walls meet
// (their copies knitted side by side and imprinted on one another), else
// the longer of the two wall boundaries that face each other; refitted over
// its corners and run from the first left face's side.

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "faceblend/afb_utility.h"
#include "faceblend/utility/afb_kernel_checks.h"
#include "faceblend/sheet/afb_helper.h"
#include "foundry/error_kit.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/curve_reverse.h"
#include "reckon/foot_search.h"
#include "vxengine/vx.h"
#include "vxengine/vx_edge_g1.h"
#include "vxengine/vx_edge_type.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surf_intersect.h"
#include "vxengine/vx_surface_lines.h"

namespace Vorn::ModlSurface {

namespace afb_spine {

using afb_kernel::Vx;

// Ends of an intersection curve this close (kernel units) close it.
constexpr double kClosedGap = 1e-6;
// Share of the spine's range within which a point counts as over its middle.
constexpr double kMiddleSlack = 1e-6;
// An imprint edge where the walls' faces touch tangentially.
constexpr int kTangentEdge = 3652;
// Normals this close to parallel (the sine of half a degree) give no
// direction across the walls.
const double kParallelSine = std::sin(0.5 * M_PI / 180.0);

// The sheet copies of one side's faces, knitted; deleted at the end of the
// run whatever happens.
struct WallSheets {
  std::vector<int> left, right;
  ~WallSheets() {
    for (const std::vector<int>* list : {&left, &right})
      for (int b : *list)
        DeleteScratchEntity(b);
  }
};

void SheetsOf(const std::vector<int>& faces, std::vector<int>& sheets) {
  for (int face : faces) {
    int sheet = 0;
    Vx(VX_FACE_make_sheet_body(1, &face, &sheet));
    if (sheet) sheets.push_back(sheet);
  }
}

// The imprint's result lists, freed at scope exit.
struct ImprintResult {
  VX_imprint_r_s record{0, nullptr, 0, nullptr};
  ImprintResult() = default;
  ImprintResult(const ImprintResult&) = delete;
  ImprintResult& operator=(const ImprintResult&) = delete;
  ~ImprintResult() { VX_imprint_r_f(&record); }
};

// The laminar loops of a body, freed at scope exit.
struct LaminarLoops {
  int n = 0;
  VX_EDGE_array_s* loops = nullptr;
  LaminarLoops() = default;
  LaminarLoops(const LaminarLoops&) = delete;
  LaminarLoops& operator=(const LaminarLoops&) = delete;
  ~LaminarLoops() {
    for (int i = 0; loops && i < n; ++i) VX_MEMORY_free(loops[i].edges);
    VX_MEMORY_free(loops);
  }
};

// The new edges of the left wall imprinted with the right one: those that
// are not tangent touches, else the first tangent one.
std::vector<int> MeetingEdges(int left, int right) {
  std::vector<int> candidates;
  int fallback = 0;
  Error::firewall(__FILE__, __LINE__, [&] {
    VX_BODY_imprint_body_o_s options = VX_BODY_imprint_body_o_m;
    options.imprint_tool = true;
    options.imprint_target = true;
    ImprintResult imprint;
    VX_imprint_r_s& result = imprint.record;
    const int code = VX_BODY_imprint_body(left, right, &options, &result);
    for (int i = 0; code == 0 && i < result.n_target_edges; ++i) {
      const int edge = result.target_edges[i];
      VX_EDGE_type_s type{0};
      if (VX_EDGE_ask_type(edge, &type) == 0 && type.type == kTangentEdge) {
        if (!fallback) fallback = edge;
      } else {
        candidates.push_back(edge);
      }
    }
    return 0;
  });
  if (candidates.empty() && fallback) candidates.push_back(fallback);
  return candidates;
}

double EdgeLength(int edge, int version) {
  int curve = 0, kind = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s interval{};
  logical sense = true;
  Vx(VX_EDGE_ask_geometry(edge, true, &curve, &kind, ends, &interval, &sense));
  if (!curve) return -2;
  if (version < 79) Vx(VX_CURVE_ask_interval(curve, &interval));
  double length = 0;
  Vx(VX_CURVE_find_length(curve, interval, &length));
  return length;
}

// The spine along the edges where the walls meet: the chain when they make
// one, else the longest edge.
OZ_CURVE_struct_s* AlongMeeting(const std::vector<int>& candidates, double g0, double g1, int version) {
  if (candidates.empty()) return nullptr;
  const Math::Point3 origin{0, 0, 0};
  if (AFBUtility::AllEdgesConnected(candidates, g0))
    return AFBUtility::CreateCurveFromEdges(candidates, false, origin, g0, g1);
  int longest = 0;
  double best = -1;
  for (int edge : candidates) {
    const double length = EdgeLength(edge, version);
    if (length > best) best = length, longest = edge;
  }
  return longest ? AFBUtility::CreateCurveFromEdges({longest}, false, origin, g0, g1) : nullptr;
}

double RecordLength(OZ_CURVE_struct_s* curve) {
  double limits[2] = {0, 0}, length = -1;
  if (!curve || evcrvp(curve, limits) != 0 || ev_crv_length(curve, limits, &length) != 0) return -1;
  return length;
}

// The laminar edges of a wall body by their curves.
std::map<int, int> BoundaryOf(int body) {
  std::map<int, int> map;
  LaminarLoops laminar;
  Vx(VX_BODY_find_laminar_edges(body, &laminar.n, &laminar.loops));
  AFBUtility::CreateCurveEdgeMap(map, laminar.n, laminar.loops);
  return map;
}

// The longer of the two wall boundaries that face each other: from the
// nearest pair of boundary edges, each side's edge that runs along the
// blend and its tangent chain.
OZ_CURVE_struct_s* AlongFacingBoundaries(int leftBody, int rightBody, double g0, double g1) {
  const std::map<int, int> maps[2] = {BoundaryOf(leftBody), BoundaryOf(rightBody)};
  if (maps[0].empty() || maps[1].empty()) return nullptr;
  std::vector<int> curves[2];
  for (int k = 0; k < 2; ++k)
    for (const auto& [curve, edge] : maps[k]) curves[k].push_back(curve);
  VX_range_o_s options = VX_range_o_m;
  options.o_t_version = 3;
  options.range_type = VX_range_type_minimum_c;
  options.end = VX_range_end_c;
  int result = 0;
  VX_range_r_s range{};
  Vx(VX_GEOM_range_array(int(curves[0].size()), curves[0].data(), int(curves[1].size()), curves[1].data(), &options,
                         &result, &range));
  if (result != VX_range_result_found_c) return nullptr;
  int edges[2] = {0, 0}, adjacent[2] = {0, 0};
  Math::Point3 points[2];
  Math::Vector3 normals[2];
  for (int k = 0; k < 2; ++k) {
    const auto at = maps[k].find(range.end[k].entity);
    if (at == maps[k].end()) return nullptr;
    edges[k] = at->second;
    const VX_VECTOR_s& p = range.end[k].vector;
    points[k] = Math::Point3{p.x, p.y, p.z};
    adjacent[k] = AFBUtility::GetAdjacentEdge(edges[k], points[k]);
    int n = 0;
    KernelArray<int> faces;
    Vx(VX_EDGE_ask_faces(edges[k], &n, faces.out()));
    if (n < 1) return nullptr;
    AFBUtility::FindFaceNormal(faces.get()[0], points[k], normals[k]);
  }
  // Across the walls' normals, or along the left curve where they agree.
  const double nl[3] = {normals[0].x, normals[0].y, normals[0].z}, nr[3] = {normals[1].x, normals[1].y, normals[1].z};
  Math::Vector3 direction;
  if (VEC3_is_parallel(nl, nr, kParallelSine)) {
    VX_VECTOR_s d[2];
    Vx(VX_CURVE_eval(range.end[0].entity, range.end[0].parameters[0], 1, d));
    direction = Math::Vector3{d[1].x, d[1].y, d[1].z};
  } else {
    direction = Math::Vector3{nl[1] * nr[2] - nl[2] * nr[1], nl[2] * nr[0] - nl[0] * nr[2], nl[0] * nr[1] - nl[1] * nr[0]};
  }
  CurveRecord made[2];
  for (int k = 0; k < 2; ++k) {
    const int along = AFBUtility::FindEdgeAlongBlend(edges[k], adjacent[k], points[k], direction);
    int n = 0;
    KernelArray<int> chain;
    if (!along) continue;
    Vx(VX_EDGE_find_g1_edges(along, g1, nullptr, &n, chain.out()));
    if (n < 1) continue;
    const std::vector<int> list(chain.get(), chain.get() + n);
    made[k].reset(AFBUtility::CreateCurveFromEdges(list, true, points[k], g0, g1));
  }
  return (RecordLength(made[0].get()) > RecordLength(made[1].get()) ? made[0] : made[1]).release();
}


VX_VECTOR_s BoxCentre(int face) {
  VX_BOX_s box{};
  Vx(VX_TOPOL_find_box(face, &box));
  return VX_VECTOR_s{0.5 * (box.coord[0] + box.coord[3]), 0.5 * (box.coord[1] + box.coord[4]),
                     0.5 * (box.coord[2] + box.coord[5])};
}

// A record of its own (a B-curve in part units, as the laws' spines are) of
// the kernel curve over [low, high]: the kernel curve may go with its body.
CurveRecord OwnRecord(int curve, VX_INTERVAL_s range) {
  const CurveRecord view(EVC_create_kernel_curve(curve, range.low, range.high, 0));
  if (!view) return CurveRecord();
  const double s = pxsfac[1];
  const double toPart[9] = {s, 0, 0, 0, s, 0, 0, 0, s};
  static constexpr double kNoMove[3] = {0, 0, 0};
  return CurveRecord(evcrvx(view.get(), toPart, kNoMove));
}

// Points that mark where the face reaches: its edges' ends and the points
// at their quarters, or the corners of its box when it has no edges.
void Reach(int face, std::vector<VX_VECTOR_s>& points) {
  const size_t before = points.size();
  int n = 0;
  KernelArray<int> edges;
  Vx(VX_FACE_ask_edges(face, &n, edges.out()));
  for (int i = 0; i < n; ++i) {
    int curve = 0, kind = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s interval{};
    logical sense = true;
    Vx(VX_EDGE_ask_geometry(edges.get()[i], true, &curve, &kind, ends, &interval, &sense));
    points.push_back(ends[0]);
    points.push_back(ends[1]);
    for (int k = 1; k < 4 && curve; ++k) {
      VX_VECTOR_s p{};
      Vx(VX_CURVE_eval(curve, interval.low + (interval.high - interval.low) * k / 4, 0, &p));
      points.push_back(p);
    }
  }
  if (points.size() > before) return;
  VX_BOX_s box{};
  Vx(VX_TOPOL_find_box(face, &box));
  for (int corner = 0; corner < 8; ++corner)
    points.push_back(VX_VECTOR_s{box.coord[(corner & 1) ? 3 : 0], box.coord[(corner & 2) ? 4 : 1],
                                 box.coord[(corner & 4) ? 5 : 2]});
}

// The stretch of the curve one wall reaches along: from the lowest to the
// highest parameter of the nearest points of its reach; on a closed curve
// the shortest arc holding them all (high may pass the end of the range),
// the whole range when no gap between them is wide. Empty when nothing
// projects onto the curve.
VX_INTERVAL_s Along(int curve, VX_INTERVAL_s range, bool closed, const std::vector<int>& wall) {
  std::vector<VX_VECTOR_s> reach;
  for (int face : wall) Reach(face, reach);
  std::vector<double> at;
  for (const VX_VECTOR_s& p : reach) {
    int result = 0;
    VX_range_1_r_s found{};
    Vx(VX_GEOM_range_vector(curve, &p, nullptr, &result, &found));
    if (result == VX_range_result_found_c)
      at.push_back(std::clamp(found.end.parameters[0], range.low, range.high));
  }
  if (at.empty()) return VX_INTERVAL_s{range.high, range.low};
  std::sort(at.begin(), at.end());
  if (!closed) return VX_INTERVAL_s{at.front(), at.back()};
  const double period = range.high - range.low;
  size_t widest = at.size() - 1;  // the gap across the seam
  double gap = at.front() + period - at.back();
  for (size_t i = 0; i + 1 < at.size(); ++i)
    if (at[i + 1] - at[i] > gap) gap = at[i + 1] - at[i], widest = i;
  if (gap < period / 3) return range;
  if (widest == at.size() - 1) return VX_INTERVAL_s{at.front(), at.back()};
  return VX_INTERVAL_s{at[widest + 1], at[widest] + period};
}

// The common part of the two walls' stretches (on a closed curve, of the
// arcs shifted by whole periods).
VX_INTERVAL_s Common(VX_INTERVAL_s a, VX_INTERVAL_s b, bool closed, double period) {
  if (closed && a.high - a.low >= period) return b;
  if (closed && b.high - b.low >= period) return a;
  VX_INTERVAL_s best{0, 0};
  for (int shift = closed ? -1 : 0; shift <= (closed ? 1 : 0); ++shift) {
    const VX_INTERVAL_s c{std::max(a.low, b.low + shift * period), std::min(a.high, b.high + shift * period)};
    if (c.high - c.low > best.high - best.low) best = c;
  }
  return best;
}

// The curve over a stretch of a closed curve that may pass its seam: the
// two pieces as B-curves made one.
int AcrossSeam(int curve, VX_INTERVAL_s range, VX_INTERVAL_s span, double tolerance, ScratchEntities& made) {
  const double period = range.high - range.low;
  const VX_INTERVAL_s pieces[2] = {{span.low, range.high}, {range.low, span.high - period}};
  int bcurves[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    logical exact = false;
    Vx(VX_CURVE_make_bcurve(curve, pieces[i], false, false, tolerance, &bcurves[i], &exact));
    made.add(bcurves[i]);
  }
  VX_BCURVE_combine_o_s options{1, tolerance};
  int joined = 0;
  Vx(VX_BCURVE_combine(2, bcurves, &options, &joined));
  return made.add(joined);
}

// The first curve where the surfaces of a left and a right face meet, over
// the stretch both walls reach along; null when no pair of surfaces meets
// there.
CurveRecord SurfacesSpine(const std::vector<int>& left, const std::vector<int>& right, double tolerance) {
  for (int a : left)
    for (int b : right) {
      int sa = 0, sb = 0;
      Vx(VX_FACE_ask_surf(a, &sa));
      Vx(VX_FACE_ask_surf(b, &sb));
      if (!sa || !sb) continue;
      const VX_VECTOR_s ca = BoxCentre(a), cb = BoxCentre(b);
      VX_SURF_intersect_surf_o_s options = VX_SURF_intersect_surf_o_m;
      options.have_start = true;
      options.start = VX_VECTOR_s{0.5 * (ca.x + cb.x), 0.5 * (ca.y + cb.y), 0.5 * (ca.z + cb.z)};
      int n = 0;
      KernelArray<int> curves;
      KernelArray<VX_INTERVAL_s> intervals;
      // Surfaces that share an area (999) have no curve to run along.
      const int met = VX_SURF_intersect_surf(sa, sb, &options, &n, curves.out(), intervals.out(), nullptr, nullptr);
      if (met == 999) continue;
      Vx(met);
      ScratchEntities made;
      for (int i = 0; i < n; ++i) made.add(curves.get()[i]);
      if (n < 1) continue;
      const int curve = curves.get()[0];
      const VX_INTERVAL_s range = intervals.get()[0];
      // Closed when its ends meet (a circle may come as a B-curve).
      VX_VECTOR_s ends[2];
      Vx(VX_CURVE_eval(curve, range.low, 0, &ends[0]));
      Vx(VX_CURVE_eval(curve, range.high, 0, &ends[1]));
      const bool closed = std::hypot(ends[0].x - ends[1].x, ends[0].y - ends[1].y, ends[0].z - ends[1].z) <=
                              std::max(tolerance, kClosedGap);
      const VX_INTERVAL_s span =
          Common(Along(curve, range, closed, left), Along(curve, range, closed, right), closed, range.high - range.low);
      if (!(span.high - span.low > 0)) continue;
      const int piece = span.high > range.high + 1e-12 ? AcrossSeam(curve, range, span, tolerance, made) : curve;
      VX_INTERVAL_s pieceRange = span;
      double length = 0;
      if (!piece) continue;
      if (piece != curve) Vx(VX_CURVE_ask_interval(piece, &pieceRange));
      Vx(VX_CURVE_find_length(piece, pieceRange, &length));
      if (!(length > tolerance)) continue;
      if (CurveRecord spine = OwnRecord(piece, pieceRange)) return spine;
    }
  return CurveRecord();
}

// The face's normal (as the face faces) at its point nearest p (kernel
// units); false when it cannot be found.
bool FaceNormalNear(int face, const VX_VECTOR_s& p, double n[3]) {
  int surf = 0, result = 0;
  logical agrees = true;
  VX_range_1_r_s found{};
  VX_VECTOR_s at[1], normal{};
  Vx(VX_FACE_ask_oriented_surf(face, &surf, &agrees));
  if (!surf) return false;
  Vx(VX_GEOM_range_vector(surf, &p, nullptr, &result, &found));
  if (result != VX_range_result_found_c) return false;
  Vx(VX_SURF_eval_with_normal(surf, VX_UV_s{found.end.parameters[0], found.end.parameters[1]}, 0, 0, false, at,
                              &normal));
  const double sign = agrees ? 1.0 : -1.0;
  n[0] = sign * normal.x, n[1] = sign * normal.y, n[2] = sign * normal.z;
  return true;
}

// The spine run the other way, when its reversal can be made.
void Reverse(CurveRecord& spine) {
  if (OZ_CURVE_struct_s* reversed = ev_rev_dir(spine.get())) spine.reset(reversed);
}

// One direction for the spine whichever way its curve runs: along the left
// normal x the right normal at its middle, as an edge runs in the left
// face's loop between outward normals. From version 90 then so that the
// centre of the first left face does not lie beyond its middle.
void Orient(CurveRecord& spine, int left, int right, int version) {
  double limits[2] = {0, 0}, at[6] = {0, 0, 0, 0, 0, 0};
  if (evcrvp(spine.get(), limits) != 0) return;
  const double middle = 0.5 * (limits[0] + limits[1]);
  double nl[3], nr[3];
  if (evcrve(spine.get(), 1, middle, at) == 0) {
    const VX_VECTOR_s k{at[0] * pxsfac[0], at[1] * pxsfac[0], at[2] * pxsfac[0]};
    if (FaceNormalNear(left, k, nl) && FaceNormalNear(right, k, nr)) {
      const double along[3] = {nl[1] * nr[2] - nl[2] * nr[1], nl[2] * nr[0] - nl[0] * nr[2],
                               nl[0] * nr[1] - nl[1] * nr[0]};
      if (along[0] * at[3] + along[1] * at[4] + along[2] * at[5] < 0) Reverse(spine);
    }
  }
  if (version < 90) return;
  const VX_VECTOR_s c = BoxCentre(left);
  const double centre[3] = {c.x * pxsfac[1], c.y * pxsfac[1], c.z * pxsfac[1]};
  double foot[7];
  // Beyond the middle by more than rounding: a centre over it keeps the
  // direction the normals gave.
  if (evcrvp(spine.get(), limits) == 0 && em015c(spine.get(), centre, foot) == 0 &&
      foot[0] > 0.5 * (limits[0] + limits[1]) + kMiddleSlack * (limits[1] - limits[0]))
    Reverse(spine);
}

}  // namespace afb_spine

OZ_CURVE_struct_s* AFBUtility::CreateSpineCurve(int leftCount, const int* leftFaces, int rightCount,
                                                const int* rightFaces, double g0Tolerance, double g1Tolerance,
                                                int version) {
  if (leftCount < 1 || rightCount < 1 || !leftFaces || !rightFaces) return nullptr;
  const std::vector<int> left(leftFaces, leftFaces + leftCount), right(rightFaces, rightFaces + rightCount);
  afb_spine::WallSheets walls;
  afb_spine::SheetsOf(left, walls.left);
  afb_spine::SheetsOf(right, walls.right);
  if (ModlMath::AfbHelper::KnitWalls(walls.left, g0Tolerance) == 0) ModlMath::AfbHelper::KnitWalls(walls.right, g0Tolerance);
  if (walls.left.empty() || walls.right.empty() || !walls.left[0] || !walls.right[0]) return nullptr;
  const int leftBody = walls.left[0], rightBody = walls.right[0];
  CurveRecord spine(afb_spine::AlongMeeting(afb_spine::MeetingEdges(leftBody, rightBody), g0Tolerance, g1Tolerance,
                                            version));
  // Walls that do not meet: where their surfaces meet beside them, else
  // their facing boundaries.
  if (!spine) spine = afb_spine::SurfacesSpine(left, right, g0Tolerance);
  if (!spine) spine.reset(afb_spine::AlongFacingBoundaries(leftBody, rightBody, g0Tolerance, g1Tolerance));
  if (!spine) return nullptr;
  double tolerances[2] = {g0Tolerance * pxsfac[1], g1Tolerance};
  if (OZ_CURVE_struct_s* refit = RefitSpineCurve(spine.get(), tolerances)) spine.reset(refit);
  afb_spine::Orient(spine, left[0], right[0], version);
  return spine.release();
}

}  // namespace Vorn::ModlSurface
