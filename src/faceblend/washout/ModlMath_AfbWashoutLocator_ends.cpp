// The blend sheet as the washout sees it at its ends: end faces, blend
// faces and their surfaces, the nearest blend surface of a point and which
// end of the blend a point lies at.

#include <algorithm>
#include <cmath>

#include "afb_washout_internal.h"
#include "faceblend/sheet/afb_blend_face_topology.h"
#include "faceblend/sheet/afb_blend_sheet.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/washout/afb_washout_locator.h"
#include "faceblend/afb_utility.h"
#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "foundry/error_kit.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_patch_queries.h"
#include "vxengine/vx_range_array.h"
#include "vxengine/vx_offset_in_face.h"

namespace Vorn::ModlMath {

// Finds the edges that close a blend sheet at its two ends and turns one end into a single curve
// with a width. The sheet's live faces are sorted first; the first and last blend face then give
// the end edges, and CreateBlendEndCurve picks an end, joins its edges and measures it. In paired
// arrays index 0 is the start and index 1 the end, and places along the blend are compared by the
// surface parameter v. Queries that find nothing answer 0 or false. Walls, section orientation and
// washout option are members that may be null and are tested before use.
void AfbWashoutLocator::CollectBlendSheetFaces(const AfbFaceBlendSheetAnalyzer& analyzer, std::vector<int>& endFaces,
                                               std::vector<int>& blendFaces, std::vector<int>& blendSurfaces) const {
  using afb_washout::Vx;
  endFaces.clear();
  blendFaces.clear();
  blendSurfaces.clear();
  std::vector<int> faces;
  if (const AfbFaceBlendSheet* sheet = analyzer.GetFaceBlendSheet()) sheet->GetBlendSheetFaces(faces);
  for (int face : faces) {
    logical alive = false;
    // The sheet's list may hold 0 or tags that no longer name an entity; these are dropped before
    // VX_FACE_ask_surf sees them.
    if (face == 0 || VX_ENTITY_is(face, &alive) != 0 || !alive) continue;
    const AfbBlendFaceTopology* topology = analyzer.GetBlendFaceTopology(face);
    // A face without topology counts as a blend face. The order of the sheet's list is kept, and
    // FindBlendEndEdges relies on that when it takes front and back as the two ends.
    if (topology && static_cast<int>(topology->GetBlendSurfaceType()) == 3)
      endFaces.push_back(face);
    else
      blendFaces.push_back(face);
  }
  for (int face : blendFaces) {
    int surface = 0;
    Vx(VX_FACE_ask_surf(face, &surface));
    // Several faces can lie on one surface, so repeats are left out and the first appearance sets
    // the order: surfaces 7, 7, 9 give 7, 9.
    if (std::find(blendSurfaces.begin(), blendSurfaces.end(), surface) == blendSurfaces.end())
      blendSurfaces.push_back(surface);
  }
}

// Returns the tag of the closest surface, or 0 for an empty list or a query without result. v and
// nearest may be null and are written on success only, so a caller's initial values survive a
// failure. The distance is not returned; a caller that needs a limit has to measure to nearest
// itself, as CheckEndEdgesOnTrimLimit does.
int AfbWashoutLocator::FindNearestSurface(const std::vector<int>& surfaces, const VX_VECTOR_s& point, double* v,
                                          VX_VECTOR_s* nearest) const {
  if (surfaces.empty()) return 0;
  VX_range_o_s options = VX_range_o_m;
  int result = VX_range_result_no_result_c;
  VX_range_1_r_s range{};
  afb_washout::Vx(VX_GEOM_range_array_vector(static_cast<int>(surfaces.size()), surfaces.data(), &point, &options,
                                             &result, &range));
  if (result != VX_range_result_found_c) return 0;
  if (v) *v = range.end.parameters[1];
  if (nearest) *nearest = range.end.vector;
  return range.end.entity;
}

// Just the first and last surface are compared, so the list must be in blend order, as
// CollectBlendSheetFaces leaves it.
bool AfbWashoutLocator::IsPointAtBlendStart(const std::vector<int>& surfaces, const VX_VECTOR_s& point) const {
  if (surfaces.empty()) return false;
  const std::vector<int> ends{surfaces.front(), surfaces.back()};
  double v = 0;
  const int nearest = FindNearestSurface(ends, point, &v);
  if (surfaces.front() != surfaces.back()) return nearest == surfaces.front();
  // One surface serves both ends, so the point's v is held against the v limits of the surface box
  // at indices 1 and 3. With limits 0 and 10, v = 3 gives 3 < 7 and means the start; v = 5 is a
  // tie, which the 1e-10 also gives to the start.
  VX_UVBOX_s box{};
  afb_washout::Vx(VX_SURF_ask_uvbox(surfaces.front(), &box));
  return std::fabs(v - box.param[1]) < std::fabs(v - box.param[3]) + 1e-10;
}

namespace afb_washout_ends {

using afb_washout::CurveInterval;
using afb_washout::CurvePoint;
using afb_washout::Vx;
using ModlSurface::AFBUtility;

bool Has(const std::vector<int>& list, int tag) { return std::find(list.begin(), list.end(), tag) != list.end(); }

bool Alive(int tag) {
  logical alive = false;
  return tag && VX_ENTITY_is(tag, &alive) == 0 && alive;
}

double Distance(const VX_VECTOR_s& a, const VX_VECTOR_s& b) {
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

}  // namespace afb_washout_ends

// True when the edge has exactly two faces and both are in the list. A non-null otherFace is read
// as well as written: the caller puts in one face of the edge and gets back the one across it, so
// it must be set before the call.
bool AfbWashoutLocator::IsEdgeBetweenFaces(int edge, const std::vector<int>& faces, int* otherFace) const {
  using namespace afb_washout_ends;
  if (!edge) return false;
  const std::vector<int> own = AFBUtility::KernelList(VX_EDGE_ask_faces, edge);
  if (own.size() != 2 || !Has(faces, own[0]) || !Has(faces, own[1])) return false;
  if (otherFace) *otherFace = own[0] != *otherFace ? own[0] : own[1];
  return true;
}

// Moves the edges that touch the given edge from pool to out, keeping their order; the edge itself
// stays in the pool if it is there. It has to come by value, since SplitEndEdges passes the last
// element of the same vector that out then grows.
void AfbWashoutLocator::MoveAdjacentEdges(int edge, std::vector<int>& pool, std::vector<int>& out) const {
  using namespace afb_washout_ends;
  if (!Alive(edge)) return;
  std::vector<int> keep;
  for (int e : pool) {
    int vertex = 0;
    if (e != edge && AfbHelper::IsAdjacentEdges(edge, e, &vertex))
      out.push_back(e);
    else
      keep.push_back(e);
  }
  pool = keep;
}

// Splits the end edges of a lone blend face into two chains. Edges touching a seed leave the pool,
// the first two of them start one chain each, and a chain grows by what touches its last edge. If
// the seed touches a and c, b touches a and d touches c, the pool a, b, c, d becomes a, b and c,
// d. Further edges that touch a seed end up in neither list.
void AfbWashoutLocator::SplitEndEdges(std::vector<int> pool, const std::vector<int>& seeds,
                                      std::vector<int> out[2]) const {
  out[0].clear();
  out[1].clear();
  std::vector<int> work;
  for (int seed : seeds) MoveAdjacentEdges(seed, pool, work);
  for (size_t k = 0; k < 2 && k < work.size(); ++k) out[k].push_back(work[k]);
  // A round that moves nothing leaves later rounds nothing to do, so the pool's size at this point
  // is bound enough. Edges that touch neither chain are dropped with the local pool.
  const size_t rounds = pool.size();
  for (size_t i = 0; i < rounds && !pool.empty(); ++i)
    for (auto& list : {&out[0], &out[1]})
      if (!list->empty()) MoveAdjacentEdges(list->back(), pool, *list);
}

// Gives the smallest and largest v over samples + 1 evenly spaced points of the edge; 4 samples on
// the interval 0 to 2 look at 0, 0.5, 1, 1.5 and 2. One sample step sees the two edge ends alone,
// which serves to order two ends, while 50 also catch an edge that bulges in v between its ends.
// vLow and vHigh stay untouched on false.
bool AfbWashoutLocator::FindEdgeParameterRange(int edge, int surface, int samples, double& vLow,
                                               double& vHigh) const {
  using namespace afb_washout_ends;
  VX_INTERVAL_s i{};
  const int curve = GetEdgeCurve(edge, &i, m_distanceTolerance);
  if (!curve || samples < 1) return false;
  const double a = std::min(i.low, i.high), b = std::max(i.low, i.high);
  std::vector<double> values;
  for (int k = 0; k <= samples; ++k) {
    // Rounding in the last step could land just beyond b, outside the edge's interval, hence the
    // cap.
    const double t = std::min(b, a + k * (b - a) / samples);
    double v = 0;
    if (FindNearestSurface({surface}, CurvePoint(curve, t), &v)) values.push_back(v);
  }
  if (values.empty()) return false;
  vLow = *std::min_element(values.begin(), values.end());
  vHigh = *std::max_element(values.begin(), values.end());
  return true;
}

// With several blend faces, list 0 belongs to the first and list 1 to the last. With one face both
// entries of endFaces are that face, and its edges are split and ordered by v. endFaces can be set
// while both lists are empty, so callers must test the lists.
void AfbWashoutLocator::FindBlendEndEdges(const AfbFaceBlendSheetAnalyzer& analyzer, int endFaces[2],
                                          std::vector<int> endEdges[2]) const {
  using namespace afb_washout_ends;
  endEdges[0].clear();
  endEdges[1].clear();
  endFaces[0] = endFaces[1] = 0;
  std::vector<int> ends, blendFaces, surfaces;
  CollectBlendSheetFaces(analyzer, ends, blendFaces, surfaces);
  if (blendFaces.empty()) return;
  endFaces[0] = blendFaces.front();
  endFaces[1] = blendFaces.back();
  for (int k = 0; k < 2; ++k) {
    // A second pass over the same face would collect the same edges again; they all stay in list 0
    // until SplitEndEdges divides them.
    if (k == 1 && endFaces[1] == endFaces[0]) break;
    const AfbBlendFaceTopology* topology = analyzer.GetBlendFaceTopology(endFaces[k]);
    std::vector<int> left, right;
    if (topology) {
      topology->GetLeftTangentHoldingLines(left);
      topology->GetRightTangentHoldingLines(right);
    }
    // Taking the holding lines of both sides and the joints to other blend faces out of the face's
    // edges leaves those that run across its end.
    for (int e : AFBUtility::KernelList(VX_FACE_ask_edges, endFaces[k]))
      if (!Has(left, e) && !Has(right, e) && !IsEdgeBetweenFaces(e, blendFaces) && Alive(e)) endEdges[k].push_back(e);
  }
  if (endEdges[0].empty() && endEdges[1].empty()) return;
  if (blendFaces.size() != 1) return;
  const AfbBlendFaceTopology* topology = analyzer.GetBlendFaceTopology(endFaces[0]);
  std::vector<int> seeds;
  // A left holding line reaches from one end to the other, so the edges touching it are where the
  // two ends begin. Without seeds the split leaves both lists empty.
  if (topology) topology->GetLeftTangentHoldingLines(seeds);
  const std::vector<int> all = endEdges[0];
  SplitEndEdges(all, seeds, endEdges);
  if (endEdges[0].empty() && endEdges[1].empty()) return;
  std::vector<double> values[2];
  for (int k = 0; k < 2; ++k)
    for (int e : endEdges[k]) {
      double lo = 0, hi = 0;
      if (FindEdgeParameterRange(e, surfaces.front(), 1, lo, hi)) values[k].insert(values[k].end(), {lo, hi});
    }
  for (auto& v : values) std::sort(v.begin(), v.end());
  if (values[0].empty() || values[1].empty()) return;
  // The split says nothing about direction, so the list lower in v is made list 0. Ranges 0.9 to
  // 1.0 and 0.0 to 0.1 are swapped. Ranges 0.2 to 0.5 and 0.1 to 0.9 stay as they are, because
  // both bounds must be no smaller than the other's.
  if (values[0].front() >= values[1].front() - 1e-10 && values[0].back() >= values[1].back() - 1e-10)
    std::swap(endEdges[0], endEdges[1]);
}

// Works in place and may shorten the list: dead faces vanish and faces on one surface collapse
// into one entry, so positions no longer match the faces passed in.
void AfbWashoutLocator::ReplaceFacesBySurfaces(std::vector<int>& faces) const {
  using namespace afb_washout_ends;
  std::vector<int> surfaces;
  for (int f : faces) {
    if (!Alive(f)) continue;
    int surface = 0;
    Vx(VX_FACE_ask_surf(f, &surface));
    if (surface && !Has(surfaces, surface)) surfaces.push_back(surface);
  }
  faces = surfaces;
}

// Tries three kinds of limit in turn: geometric caps, topological limits and limit planes. For the
// first two it is enough that one end edge comes within tolerance of one limit.
bool AfbWashoutLocator::CheckEndEdgesOnTrimLimit(const std::vector<int>& endEdges) const {
  using namespace afb_washout_ends;
  if (!m_walls || endEdges.empty()) return false;
  const AfbTrimObject* trim = m_walls->GetTrimObject();
  if (!trim) return false;
  std::vector<int> planes, topols, caps, geomCaps;
  trim->GetLimitPlanes(planes);
  trim->GetLimitTopols(topols);
  trim->GetCaps(caps);
  for (int c : caps) {
    logical geom = false;
    // Geometry and topology need different range calls, so caps are sorted by kind and the
    // topological ones join the limit topols.
    Vx(VX_ENTITY_is_geom(c, &geom));
    (geom ? geomCaps : topols).push_back(c);
  }
  const double near = m_distanceTolerance + 1e-10;
  if (!geomCaps.empty())
    for (int e : endEdges) {
      VX_range_o_s options = VX_range_o_m;
      int result = VX_range_result_no_result_c;
      VX_range_r_s range{};
      Vx(VX_TOPOL_range_geom_array(e, static_cast<int>(geomCaps.size()), geomCaps.data(), &options, &result, &range));
      if (result == VX_range_result_found_c && range.distance < near) return true;
    }
  if (!topols.empty()) {
    VX_range_o_s options = VX_range_o_m;
    int result = VX_range_result_no_result_c;
    VX_range_r_s range{};
    Vx(VX_TOPOL_range_array(static_cast<int>(endEdges.size()), endEdges.data(), static_cast<int>(topols.size()),
                            topols.data(), &options, &result, &range));
    if (result == VX_range_result_found_c && range.distance < near) return true;
  }
  // Planes are not measured against the edge itself. A point belonging to the edge's section is
  // found as the meeting of two scratch entities, s and g, and that point must lie on a limit
  // plane. The first end edge alone stands for the end.
  if (planes.empty() || !m_sectionOrientation) return false;
  VX_INTERVAL_s i{};
  const int curve = GetEdgeCurve(endEdges.front(), &i, m_distanceTolerance);
  if (!curve) return false;
  const VX_VECTOR_s q0 = CurvePoint(curve, i.low), q1 = CurvePoint(curve, i.high),
                    q2 = CurvePoint(curve, 0.5 * (i.low + i.high));
  ScratchEntity s, g;
  if (m_sectionOrientation->AskOrientationType() != 0) {
    if (const int spine = m_sectionOrientation->AskSpine()) Vx(VX_ENTITY_copy(spine, s.out()));
    const double a[3] = {q1.x - q0.x, q1.y - q0.y, q1.z - q0.z}, b[3] = {q2.x - q0.x, q2.y - q0.y, q2.z - q0.z};
    double n[3];
    Math::cross(a, b, n);
    // The three edge points span the section plane. For (0,0,0), (2,0,0) and middle (1,1,0) the
    // cross product is (0,0,2), so the normal is along z. A straight edge gives a zero product and
    // no plane.
    if (Math::length(n) < 1e-10) return false;
    Math::unit(n, 0, n);
    const double origin[3] = {q2.x * pxsfac[1], q2.y * pxsfac[1], q2.z * pxsfac[1]};
    g.reset(AfbHelper::CreateVXPlane(origin, n));
  } else {
    // With orientation type 0 the point comes from the walls: their normals at the two ends of the
    // edge are laid out as lines, and the point tested is where these meet. An edge end away from
    // its nearest wall rules the edge out.
    std::vector<int> surfaces, right;
    m_walls->GetLeftWalls(surfaces);
    m_walls->GetRightWalls(right);
    ReplaceFacesBySurfaces(surfaces);
    ReplaceFacesBySurfaces(right);
    surfaces.insert(surfaces.end(), right.begin(), right.end());
    ScratchEntity* lines[2] = {&s, &g};
    const VX_VECTOR_s* at[2] = {&q0, &q1};
    for (int k = 0; k < 2; ++k) {
      VX_VECTOR_s foot{};
      const int wall = FindNearestSurface(surfaces, *at[k], nullptr, &foot);
      if (!wall || Distance(foot, *at[k]) > near) return false;
      Math::Vector3 normal;
      // A normal too short to give a direction leaves this line empty, and the test after the
      // branches then answers false.
      if (!ComputeSurfaceNormalAt(wall, *at[k], normal) || Math::length(normal) <= near) continue;
      const VX_LINE_sf_s sf{*at[k], {normal.x, normal.y, normal.z}};
      Vx(VX_LINE_create(&sf, lines[k]->out()));
    }
  }
  if (!s || !g) return false;
  VX_range_o_s options = VX_range_o_m;
  int result = VX_range_result_no_result_c;
  VX_range_r_s range{};
  Vx(VX_GEOM_range(s.get(), g.get(), &options, &result, &range));
  // Two normals that pass each other at a distance, or a spine that misses the plane, have no
  // common point to test.
  if (result != VX_range_result_found_c || range.distance > near) return false;
  VX_VECTOR_s foot{};
  if (!FindNearestSurface(planes, range.end[0].vector, nullptr, &foot)) return false;
  return Distance(foot, range.end[0].vector) <= near;
}

// Given a point, v is an output: the nearest face is chosen and v is the point's parameter there.
// Without a point, v is an input and the first face is used. ends may be null. The curve returned
// is a new one for the caller to dispose of.
int AfbWashoutLocator::CreateIsoCurveOfNearestFace(const std::vector<int>& faces, double& v, const VX_VECTOR_s* point,
                                                   VX_VECTOR_s* ends, double tolerance) const {
  using namespace afb_washout_ends;
  if (faces.empty()) return 0;
  int face = faces.front();
  if (point) {
    VX_range_o_s options = VX_range_o_m;
    int result = VX_range_result_no_result_c;
    VX_range_1_r_s range{};
    // The face is picked by distance to the trimmed faces, since their surfaces may extend past
    // them and come closer elsewhere; v is then read on the chosen face's surface.
    Vx(VX_TOPOL_range_array_vector(static_cast<int>(faces.size()), faces.data(), point, &options, &result, &range));
    if (result != VX_range_result_found_c) return 0;
    face = range.end.entity;
    int surface = 0;
    Vx(VX_FACE_ask_surf(face, &surface));
    VX_range_1_r_s onSurface{};
    Vx(VX_GEOM_range_vector(surface, point, &options, &result, &onSurface));
    if (result != VX_range_result_found_c) return 0;
    v = onSurface.end.parameters[1];
  }
  const int curve = AfbHelper::CreateIsoCurveFromVXFace(face, false, v, tolerance);
  if (!curve) return 0;
  if (ends) {
    const VX_INTERVAL_s i = CurveInterval(curve);
    ends[0] = CurvePoint(curve, i.low);
    ends[1] = CurvePoint(curve, i.high);
  }
  return curve;
}

// Returns the joined curve of one blend end, or 0. On 0, endEdges is empty and onTrimLimit false,
// while ends and width keep what the caller had in them.
int AfbWashoutLocator::CreateBlendEndCurve(const AfbFaceBlendSheetAnalyzer* analyzer, const VX_VECTOR_s& point,
                                           bool atStart, std::vector<int>& endEdges, bool& onTrimLimit,
                                           VX_VECTOR_s ends[2], double& width) const {
  using namespace afb_washout_ends;
  onTrimLimit = false;
  endEdges.clear();
  if (!analyzer) return 0;
  int endFaces[2] = {0, 0};
  std::vector<int> lists[2];
  FindBlendEndEdges(*analyzer, endFaces, lists);
  if (lists[0].empty() && lists[1].empty()) return 0;
  bool onLimit[2] = {CheckEndEdgesOnTrimLimit(lists[0]), CheckEndEdgesOnTrimLimit(lists[1])};
  int surfaces[2] = {0, 0};
  for (int k = 0; k < 2; ++k)
    if (endFaces[k]) Vx(VX_FACE_ask_surf(endFaces[k], &surfaces[k]));
  const int k = atStart ? 0 : 1;
  int chosen = -1;
  double reference = 0;
  // Collects the lowest and highest v of each edge in a list and sorts them, so front and back
  // bound the whole list.
  auto sampled = [&](int list, int surface) {
    std::vector<double> values;
    for (int e : lists[list]) {
      double lo = 0, hi = 0;
      if (surface && FindEdgeParameterRange(e, surface, 50, lo, hi)) values.insert(values.end(), {lo, hi});
    }
    std::sort(values.begin(), values.end());
    return values;
  };
  if (onLimit[k]) {
    chosen = k;
    const std::vector<double> values = sampled(k, surfaces[k]);
    if (values.empty()) return 0;
    // The reference is the end's inner border in v, the last value before the full blend begins.
    // With start edges over 0.00 to 0.05 and end edges over 0.93 to 1.00 it is 0.05 or 0.93.
    reference = k == 0 ? values.back() : values.front();
  } else {
    std::vector<int> both;
    for (int s : surfaces)
      if (s && !Has(both, s)) both.push_back(s);
    double v = 0;
    if (FindNearestSurface(both, point, &v)) {
      const std::vector<double> l0 = sampled(0, surfaces[0]), l1 = sampled(1, surfaces[1] ? surfaces[1] : surfaces[0]);
      const int type = m_washoutOption ? static_cast<int>(m_washoutOption->GetCreateWashout()) : 1;
      if (type == 1) {
        // With the ranges above, v = 0.97 or v = 0.02 is in an end zone and v = 0.5 is not. Type 1
        // then takes the end the caller asked for, whichever zone v is in, and turns to the other
        // only if that one gave no values.
        const bool inZone = (!l1.empty() && v > l1.front() - 1e-10) || (!l0.empty() && v < l0.back() + 1e-10);
        if (inZone) {
          chosen = (k == 0 ? l0 : l1).empty() ? 1 - k : k;
          const std::vector<double>& mine = chosen == 0 ? l0 : l1;
          if (mine.empty()) chosen = -1;
          else reference = chosen == 1 ? mine.front() : mine.back();
        }
      } else if (!l1.empty() && v > l1.front() - 1e-10) {
        // For other types the position of the point decides and atStart is not consulted; the end
        // zone is tested before the start zone.
        chosen = 1, reference = l1.front();
      } else if (!l0.empty() && v < l0.back() + 1e-10) {
        chosen = 0, reference = l0.back();
      }
    }
  }
  if (chosen < 0) return 0;
  std::vector<int> curves;
  std::vector<VX_INTERVAL_s> intervals;
  for (int e : lists[chosen]) {
    VX_INTERVAL_s i{};
    if (const int c = GetEdgeCurve(e, &i, m_distanceTolerance)) curves.push_back(c), intervals.push_back(i);
  }
  int joined = 0;
  // A kernel failure while joining leaves joined at 0 and ends in the plain return below.
  Error::firewall(__FILE__, __LINE__, [&] {
    if (!curves.empty()) joined = AFBUtility::VxCurveCombine(curves, intervals, nullptr, m_distanceTolerance);
  }, Error::CatchPolicy{Error::passes_unless_kernel});
  if (!joined) return 0;
  const VX_INTERVAL_s whole = CurveInterval(joined);
  ends[0] = CurvePoint(joined, whole.low);
  ends[1] = CurvePoint(joined, whole.high);
  VX_VECTOR_s isoEnds[2]{};
  double v = reference;
  ScratchEntity iso(CreateIsoCurveOfNearestFace({endFaces[chosen]}, v, nullptr, isoEnds, m_distanceTolerance));
  // Width is the straight distance between the ends of the iso curve at the inner border, not a
  // length along it. If no iso curve can be made, the ends of the joined curve stand in.
  width = iso ? Distance(isoEnds[0], isoEnds[1]) : Distance(ends[0], ends[1]);
  endEdges = lists[chosen];
  onTrimLimit = onLimit[chosen];
  return joined;
}

// What comes back depends on interval. With it, the caller gets the curve attached to the edge or
// fin plus the part in use, and must not delete that curve. Without it, the part is converted to a
// new B-curve, which is the caller's. 0 means no curve or a failed conversion.
int AfbWashoutLocator::GetEdgeCurve(int edge, VX_INTERVAL_s* interval, double tolerance) const {
  using afb_washout::Vx;
  if (edge == 0) return 0;
  int curve = 0;
  VX_INTERVAL_s range{};
  Vx(VX_EDGE_ask_curve(edge, &curve));
  if (curve) {
    Vx(VX_EDGE_find_interval(edge, &range));
  } else {
    // An edge may carry no curve of its own, as tolerant edges do; its first fin then supplies
    // curve and interval together.
    int fin = 0;
    Vx(VX_EDGE_ask_first_fin(edge, &fin));
    if (fin) {
      Vx(VX_FIN_ask_curve(fin, &curve));
      Vx(VX_FIN_find_interval(fin, &range));
    }
  }
  if (!curve) return 0;
  if (interval) {
    *interval = range;
    return curve;
  }
  int bcurve = 0;
  Error::report_and_continue(__FILE__, __LINE__, [&] {
    logical exact = false;
    Vx(VX_CURVE_make_bcurve(curve, range, false, false, tolerance, &bcurve, &exact));
  }, Error::CatchPolicy{Error::passes_house});
  return bcurve;
}

}  // namespace Vorn::ModlMath
