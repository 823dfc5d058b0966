// The body patcher's trim of the target: dividing edges (target edges under
// the tool's free edges, and the rest of those imprinted), the face sets
// they bound, and the sets a ray from the tool's direction face hits first,
// deleted.

#include <cmath>
#include <set>

#include "faceblend/washout/vx_body_patcher.h"
#include "featurebase/cm_attr_facr.h"
#include "numerics/vec3.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_body_parts.h"
#include "vxengine/vx_face_delete.h"
#include "vxengine/vx_face_delete_2.h"
#include "vxengine/vx_facesets.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_pick.h"
#include "ModlMath_VxBodyPatcher_internal.h"

namespace Vorn::ModlMath {

namespace vx_body_patcher_trim {
// Lower limit for the distance within which ray hits count as lying at the start point, used when
// the tolerance is finer.
constexpr double kMinimumNear = 1e-5;
constexpr int kMostHits = 20;
constexpr double kRayBack = 1000.0;  // kernel lengths: beyond the modelling box

// Owns the kernel's result and frees it on every way out of the scope, as the two structs below do
// for theirs.
struct FaceSets {
  VX_BODY_find_facesets_r_s sets{0, nullptr};
  ~FaceSets() { VX_BODY_find_facesets_r_f(&sets); }
};
struct Picks {
  VX_BODY_pick_topols_r_s picked{};
  ~Picks() { VX_BODY_pick_topols_r_f(&picked); }
};
struct LaminarLoops {
  int n = 0;
  VX_EDGE_array_s* loops = nullptr;
  // Each loop's edge array is a separate allocation and goes first, then the array of loops. The
  // null test covers a query that filled in nothing.
  ~LaminarLoops() {
    for (int i = 0; loops && i < n; ++i) VX_MEMORY_free(loops[i].edges);
    VX_MEMORY_free(loops);
  }
};
}  // namespace vx_body_patcher_trim

// Cuts the target's faces into sets along the dividing edges, finds by ray which set lies on the
// side to remove, and deletes that set whole. The edges come first because imprinting them splits
// the faces that are then grouped and picked.
int VxBodyPatcher::TrimTargetBody() {
  using namespace vx_body_patcher;
  using namespace vx_body_patcher_trim;
  int type = 0;
  Vx(VX_BODY_ask_type(targetBody, &type));
  const bool sheet = type == VX_BODY_type_sheet_c;
  std::vector<int> dividing;
  if (const int code = CreateDividingEdgesOnTargetBody(dividing)) return code;
  std::vector<std::vector<int>> sets;
  {
    FaceSets found;
    const VX_BODY_find_facesets_o_s options{1, 15949};
    Vx(VX_BODY_find_facesets(targetBody, static_cast<int>(dividing.size()), dividing.data(), &options, &found.sets));
    for (int i = 0; i < found.sets.n_sets; ++i)
      sets.emplace_back(found.sets.sets[i].topols, found.sets.sets[i].topols + found.sets.sets[i].n_topols);
  }
  // Fewer than two sets means that the edges do not separate anything, and deleting the picked set
  // would take the whole body.
  if (sets.size() < 2) return kNothingToTrim;
  int first = 0;
  double distance = 0.0;
  if (const int code = PickOneTargetFaceToBeDeleted(first, distance)) return code;
  std::set<int> picked{first};
  // Two sets are settled by the one central ray. A sheet cut into more may need several removed,
  // so four further rays are tried.
  if (sheet && sets.size() > 2) {
    std::vector<int> more;
    std::vector<double> distances;
    PickMoreTargetFacesToBeDeleted(more, distances);
    // A further hit counts only when closer than twice the central one: with the first at 10, a
    // hit at 15 is taken and one at 25 is not. A first distance of 0 admits none.
    for (size_t i = 0; i < more.size(); ++i)
      if (distances[i] < 2.0 * distance) picked.insert(more[i]);
  }
  std::vector<int> doomed;
  // One picked face dooms every face of its set, so the deletion follows the dividing edges and
  // not the ray's single hit.
  for (const std::vector<int>& set : sets)
    if (std::any_of(set.begin(), set.end(), [&](int f) { return picked.count(f) > 0; }))
      doomed.insert(doomed.end(), set.begin(), set.end());
  if (doomed.empty()) return kNothingToTrim;
  return sheet ? DeleteFacesFromSheetBody(doomed) : DeleteFacesFromSolidBody(doomed);
}

// Gathers dividing edges from three sources in turn: pairs given by the caller, pairs found by
// search if asked for, and imprints of the tool edges still unpaired. An edge the target already
// has is thus reused and not imprinted again.
int VxBodyPatcher::CreateDividingEdgesOnTargetBody(std::vector<int>& dividingEdges) {
  using namespace vx_body_patcher;
  dividingEdges.clear();
  std::vector<int> laminar;
  FindLaminarEdges(toolBody, laminar);
  // A copy, so that pairs found by this run are not kept for the next one.
  std::map<int, std::vector<int>> pairs = coincidentEdgePairs;
  // Evaluated anew at each call: first to say which edges to search for, then, after pairs has
  // grown, which are left to imprint.
  auto unpaired = [&] {
    std::vector<int> out;
    for (int e : laminar)
      if (!pairs.count(e)) out.push_back(e);
    return out;
  };
  if (findCoincidentEdgePair) {
    int n = 0;
    KernelArray<int> edges;
    Vx(VX_BODY_ask_edges(targetBody, &n, edges.out()));
    FindCoincidentEdgePair(unpaired(), std::vector<int>(edges.get(), edges.get() + n), tolerance, pairs);
  }
  for (const auto& [tool, target] : pairs) dividingEdges.insert(dividingEdges.end(), target.begin(), target.end());
  const std::vector<int> rest = unpaired();
  if (!rest.empty()) {
    std::vector<int> made;
    if (const int code = ImprintEdges(targetBody, rest, tolerance, made)) return code;
    dividingEdges.insert(dividingEdges.end(), made.begin(), made.end());
  }
  return dividingEdges.empty() ? kNothingToTrim : 0;
}

void VxBodyPatcher::FindLaminarEdges(int body, std::vector<int>& edges) const {
  edges.clear();
  if (body == 0) return;
  vx_body_patcher_trim::LaminarLoops found;
  vx_body_patcher::Vx(VX_BODY_find_laminar_edges(body, &found.n, &found.loops));
  // The loops are flattened into one list, as callers need the edges but not which loop they
  // belong to.
  for (int i = 0; i < found.n; ++i)
    edges.insert(edges.end(), found.loops[i].edges, found.loops[i].edges + found.loops[i].n_edges);
}

// A search that succeeds without finding an edge returns 0 with closest still 0, so callers have
// to test both.
int VxBodyPatcher::FindClosestEdge(const VX_VECTOR_s& point, const std::vector<int>& edges, int& closest,
                                   double& distance) const {
  closest = 0;
  distance = 0.0;
  if (edges.empty()) return 0;
  VX_range_o_s options = VX_range_o_m;
  int result = 0;
  VX_range_1_r_s range{};
  const int code = vx_body_patcher::Kernel([&] {
    return VX_TOPOL_range_array_vector(static_cast<int>(edges.size()), edges.data(), &point, &options, &result, &range);
  });
  if (code == 0 && result == VX_range_result_found_c) {
    closest = range.end.entity;
    distance = range.distance;
  }
  return code;
}

// Samples the edge at eleven points and needs each within tol of some reference edge. The test
// runs one way only: a short edge lying along a long one passes, while the long one against the
// short fails.
bool VxBodyPatcher::IsEdgeNearReferenceEdges(int edge, const std::vector<int>& referenceEdges, double tol) const {
  using namespace vx_body_patcher;
  if (edge == 0 || referenceEdges.empty()) return false;
  int curve = 0, cls = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s interval{};
  logical sense = true;
  Vx(VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &interval, &sense));
  if (curve == 0) return false;
  for (int i = 0; i <= 10; ++i) {
    // The last sample takes interval.high itself, so rounding cannot push it past the end of the
    // curve. An interval from 2 to 4 is sampled at 2, 2.2 and so on to 3.8, then 4.
    const double t = i < 10 ? interval.low + i * (interval.high - interval.low) * 0.1 : interval.high;
    VX_VECTOR_s p{};
    Vx(VX_CURVE_eval(curve, t, 0, &p));
    int closest = 0;
    double distance = 0.0;
    if (FindClosestEdge(p, referenceEdges, closest, distance) != 0 || closest == 0 || distance > tol) return false;
  }
  return true;
}

bool VxBodyPatcher::IsEdgeCoincident(int a, int b, double tol) const {
  // Testing both ways rules out an edge that merely covers part of the other.
  return IsEdgeNearReferenceEdges(a, {b}, tol) && IsEdgeNearReferenceEdges(b, {a}, tol);
}

void VxBodyPatcher::FindCoincidentEdge(int toolEdge, const std::vector<int>& targetEdges, double tol,
                                       int& coincident) const {
  using namespace vx_body_patcher;
  coincident = 0;
  if (toolEdge == 0 || targetEdges.empty()) return;
  int curve = 0, cls = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s interval{};
  logical sense = true;
  Vx(VX_EDGE_ask_geometry(toolEdge, true, &curve, &cls, ends, &interval, &sense));
  if (curve == 0) return;
  VX_VECTOR_s middle{};
  // The middle point selects one candidate, the target edge nearest to it, and only that edge gets
  // the full comparison. A tool edge that runs along several target edges finds no match here;
  // such a pair has to be given through AddCoincidentEdgePair.
  Vx(VX_CURVE_eval(curve, 0.5 * (interval.low + interval.high), 0, &middle));
  int closest = 0;
  double distance = 0.0;
  if (FindClosestEdge(middle, targetEdges, closest, distance) == 0 && closest != 0 && distance <= tol &&
      IsEdgeCoincident(toolEdge, closest, tol))
    coincident = closest;
}

void VxBodyPatcher::FindCoincidentEdgePair(const std::vector<int>& toolEdges, const std::vector<int>& targetEdges,
                                           double tol, std::map<int, std::vector<int>>& pairs) const {
  if (toolEdges.empty() || targetEdges.empty()) return;
  for (int e : toolEdges) {
    int c = 0;
    FindCoincidentEdge(e, targetEdges, tol, c);
    // Tool edges without a match get no entry, which is what leaves them to be imprinted.
    if (c != 0) pairs[e] = {c};
  }
}

int VxBodyPatcher::ImprintEdges(int body, const std::vector<int>& toolEdges, double tol,
                                std::vector<int>& newEdges) const {
  using namespace vx_body_patcher;
  newEdges.clear();
  ScratchEntities copies;
  std::vector<VX_INTERVAL_s> intervals;
  std::vector<int> curves;
  for (int e : toolEdges) {
    int curve = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s interval{};
    logical sense = true;
    Vx(VX_EDGE_ask_geometry(e, true, &curve, &cls, ends, &interval, &sense));
    // Skipped before either list grows, so curves and intervals stay in step, index by index.
    if (curve == 0) continue;
    int copy = 0;
    // The imprint is given copies of the curves, registered as scratch entities, and not the
    // curves the tool's edges are using.
    Vx(VX_ENTITY_copy(curve, &copy));
    curves.push_back(copies.add(copy));
    intervals.push_back(interval);
  }
  if (curves.empty()) return 0;
  TrackingRecord tracking;
  VX_BODY_imprint_cus_normal_o_s options = VX_BODY_imprint_cus_normal_o_m;
  options.face_option = 23331;
  const int code = Kernel([&] {
    return VX_BODY_imprint_cus_normal(body, static_cast<int>(curves.size()), curves.data(), intervals.data(),
                                      std::max(tol, 1e-5), &options, &tracking.record);
  });
  if (code != 0) return code;
  for (int i = 0; i < tracking.record.n_track_records; ++i) {
    const VX_TOPOL_track_s& t = tracking.record.track_records[i];
    // Other track records do not describe newly made topology and are passed over.
    if (t.track != VX_track_type_create_c) continue;
    for (int k = 0; k < t.n_product_topols; ++k) {
      const int p = t.product_topols[k];
      // The imprint can leave edges away from the tool, so a product is kept only if it stays near
      // the tool edges taken together. The margin is three times tol: at 0.01 an edge may stray by
      // up to 0.03.
      if (p != 0 && IsEdgeNearReferenceEdges(p, toolEdges, 3.0 * tol)) newEdges.push_back(p);
    }
  }
  return 0;
}

// Here a and b are fractions of the face's parameter box, not parameters: with u from 0 to 4, a =
// 0.25 evaluates at u = 1. The box ignores the face's trimming, so the point may fall in a hole or
// outside its outline.
bool VxBodyPatcher::GetFaceNormal(int face, double a, double b, VX_VECTOR_s& point, VX_VECTOR_s& normal) const {
  using namespace vx_body_patcher;
  int surf = 0;
  logical agrees = true;
  Vx(VX_FACE_ask_oriented_surf(face, &surf, &agrees));
  if (surf == 0) return false;
  VX_UVBOX_s box{};
  Vx(VX_FACE_find_uvbox(face, &box));
  const VX_UV_s uv{(1 - a) * box.param[0] + a * box.param[2], (1 - b) * box.param[1] + b * box.param[3]};
  Vx(VX_SURF_eval_with_normal(surf, uv, 0, 0, false, &point, &normal));
  // The surface may run against the face; flipping makes the normal the face's own, which the
  // removal direction depends on.
  if (!agrees) normal = VX_VECTOR_s{-normal.x, -normal.y, -normal.z};
  return true;
}

// Places the ray on the chosen tool face. False means that there is no face to start from or that
// it has no surface.
bool VxBodyPatcher::RemoveAxisAt(double a, double b, VX_AXIS1_sf_s& axis) const {
  int face = removeDirectionFace;
  if (face == 0) vx_body_patcher::Vx(VX_BODY_ask_first_face(toolBody, &face));
  if (face == 0 || !GetFaceNormal(face, a, b, axis.location, axis.axis)) return false;
  if (reverseRemoveDirection) axis.axis = VX_VECTOR_s{-axis.axis.x, -axis.axis.y, -axis.axis.z};
  return true;
}

int VxBodyPatcher::PickOneTargetFaceToBeDeleted(int& face, double& distance) const {
  face = 0;
  distance = 0.0;
  VX_AXIS1_sf_s axis{};
  // With no axis, a failed pick or no face hit there is nothing to delete, and all three cases
  // give kNothingToTrim.
  if (!RemoveAxisAt(0.5, 0.5, axis)) return vx_body_patcher::kNothingToTrim;
  if (PickNearestFace(targetBody, axis, removeDirectionFace != 0, face, distance) != 0 || face == 0)
    return vx_body_patcher::kNothingToTrim;
  return 0;
}

void VxBodyPatcher::PickMoreTargetFacesToBeDeleted(std::vector<int>& faces, std::vector<double>& distances) const {
  faces.clear();
  distances.clear();
  // The quarter points of the parameter box, around the centre that the first ray used.
  constexpr double kFractions[4][2] = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}};
  for (const auto& f : kFractions) {
    VX_AXIS1_sf_s axis{};
    if (!RemoveAxisAt(f[0], f[1], axis)) continue;
    int face = 0;
    double distance = 0.0;
    // A ray that fails or misses is left out of both lists, so faces and distances keep matching
    // indexes and may hold fewer than four entries.
    if (PickNearestFace(targetBody, axis, removeDirectionFace != 0, face, distance) == 0 && face != 0) {
      faces.push_back(face);
      distances.push_back(distance);
    }
  }
}

int VxBodyPatcher::PickNearestFace(int body, const VX_AXIS1_sf_s& axis, bool frontOnly, int& face,
                                   double& distance) const {
  using namespace vx_body_patcher;
  using namespace vx_body_patcher_trim;
  face = 0;
  distance = 0.0;
  double direction[3] = {axis.axis.x, axis.axis.y, axis.axis.z};
  // The direction has to be of unit length for the ray and for the step back along it. One too
  // short to normalise is refused.
  if (!Math::unit(direction, 1e-12, direction)) return kKernelBase + VX_ERROR_not_a_unit_vector;
  const VX_AXIS1_sf_s ray{axis.location, VX_VECTOR_s{direction[0], direction[1], direction[2]}};
  VX_BODY_pick_topols_o_s options = VX_BODY_pick_topols_o_m;
  options.max_faces = kMostHits;
  if (!frontOnly) {
    // Hits behind the location count too: the ray is searched from far back.
    options.has_ray_start = true;
    options.ray_start = VX_VECTOR_s{ray.location.x - kRayBack * ray.axis.x, ray.location.y - kRayBack * ray.axis.y,
                                    ray.location.z - kRayBack * ray.axis.z};
  }
  Picks picks;
  int code = Kernel([&] { return VX_BODY_pick_topols(1, &body, nullptr, &ray, &options, &picks.picked); });
  if (code != 0) return code;
  const double near = std::max(tolerance, kMinimumNear);
  std::vector<int> nearList;
  bool held = false;
  for (int i = 0; i < picks.picked.n_faces; ++i) {
    const VX_VECTOR_s& p = picks.picked.face_points[i];
    const double offset[3] = {p.x - ray.location.x, p.y - ray.location.y, p.z - ray.location.z};
    // A negative dot product means that the hit lies behind the start, which counts only when no
    // direction face was named.
    if (frontOnly && Math::dot(offset, direction) < 0.0) continue;
    // Length without sign: when both sides are searched, a hit 3 behind wins over one 5 ahead.
    const double d = Math::length(offset);
    if (!held || d < distance) {
      held = true;
      face = picks.picked.faces[i];
      distance = d;
    }
    if (d < near) nearList.push_back(picks.picked.faces[i]);
  }
  // Several hits this close to the start, as where the ray passes by a shared edge, cannot be
  // ranked by their distances. The choice made in the loop is dropped, and the face with the least
  // measured range to the start point is taken.
  if (nearList.size() >= 2) {
    face = 0;
    distance = 0.0;
    VX_range_o_s range_options = VX_range_o_m;
    int result = 0;
    VX_range_1_r_s range{};
    code = Kernel([&] {
      return VX_TOPOL_range_array_vector(static_cast<int>(nearList.size()), nearList.data(), &ray.location,
                                         &range_options, &result, &range);
    });
    if (code == 0 && result == VX_range_result_found_c) {
      face = range.end.entity;
      // Reports the threshold and not the tiny measured value, which keeps the distance above
      // zero. TrimTargetBody can then still accept further hits below twice that value.
      distance = near;
    }
  }
  return code;
}

int VxBodyPatcher::DeleteFacesFromSolidBody(const std::vector<int>& faces) const {
  using namespace vx_body_patcher;
  if (faces.empty()) return 0;
  TrackingRecord tracking;
  const VX_FACE_delete_2_o_s options{1, VX_FACE_delete_check_none_c, VX_FACE_delete_heal_no_c, false, false};
  const int code = Kernel(
      [&] { return VX_FACE_delete_2(static_cast<int>(faces.size()), faces.data(), &options, &tracking.record); });
  // Runs only after a successful deletion, when the listed faces that still exist may carry
  // attributes of their former state.
  if (code == 0) DeleteFaceAttributes(faces);
  return code;
}

void VxBodyPatcher::DeleteFaceAttributes(const std::vector<int>& faces) const {
  using namespace vx_body_patcher;
  for (int f : faces) {
    logical alive = false;
    Vx(VX_ENTITY_is(f, &alive));
    // Most listed faces may be gone by now, and attributes can be asked only of a live entity.
    if (!alive) continue;
    for (int attdef : {CM_ATTR_ask_facr_attribute(), CM_ATTR_ask_splt_attribute()}) {
      // A definition of 0 leaves nothing to look for, so it is skipped.
      if (attdef == 0) continue;
      int n = 0;
      KernelArray<int> attribs;
      Vx(VX_ENTITY_ask_attribs(f, attdef, &n, attribs.out()));
      if (n > 0) Vx(VX_ENTITY_delete_attribs(f, attdef));
    }
  }
}

// Deletes the faces and then puts the body's groups back in order: entities found in groups that
// appeared during the deletion return to the group that held them before.
int VxBodyPatcher::DeleteFacesFromSheetBody(const std::vector<int>& faces) const {
  using namespace vx_body_patcher;
  if (faces.empty()) return 0;
  int body = 0;
  // The body is asked for while the faces still exist.
  Vx(VX_FACE_ask_body(faces.front(), &body));
  auto groupsOf = [&] {
    int n = 0;
    KernelArray<int> groups;
    Vx(VX_PART_ask_groups(body, &n, groups.out()));
    return std::vector<int>(groups.get(), groups.get() + n);
  };
  const std::vector<int> before = groupsOf();
  // Membership is copied beforehand, parallel to before, because after the deletion the groups no
  // longer show who belonged where.
  std::vector<std::vector<int>> members;
  for (int g : before) {
    int n = 0;
    KernelArray<int> m;
    Vx(VX_GROUP_ask_entities(g, &n, m.out()));
    members.emplace_back(m.get(), m.get() + n);
  }
  if (const int code =
          Kernel([&] { return VX_FACE_delete_from_sheet(static_cast<int>(faces.size()), faces.data()); }))
    return code;
  int code = 0;
  for (int g : groupsOf()) {
    // Groups known from before are left alone; only new ones are emptied and removed.
    if (std::find(before.begin(), before.end(), g) != before.end()) continue;
    int n = 0;
    KernelArray<int> m;
    Vx(VX_GROUP_ask_entities(g, &n, m.out()));
    for (int i = 0; i < n; ++i)
      for (size_t k = 0; k < before.size(); ++k)
        if (std::find(members[k].begin(), members[k].end(), m[i]) != members[k].end()) {
          // The first earlier group that held the entity takes it back. Entities found in no
          // earlier group are not moved.
          code = Kernel([&] { return VX_GROUP_merge_entities(before[k], 1, &m[i]); });
          break;
        }
    // Deleted only after its entities have been handed back.
    Vx(VX_ENTITY_delete(1, &g));
  }
  return code;
}

}  // namespace Vorn::ModlMath
