// The body patcher's knit: dry runs under marks find the free edges the
// kernel pairs only once their precision is raised; those edges are made
// tolerant, and the pattern of the two bodies is knitted into the target.

#include <cmath>

#include "faceblend/washout/vx_body_patcher.h"
#include "numerics/vec3.h"
#include "vxengine/vx_knit.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_precision.h"
#include "ModlMath_VxBodyPatcher_internal.h"

namespace Vorn::ModlMath {

namespace vx_body_patcher_knit {

// Owns the kernel's pattern and frees it on every way out. The arrays start null with a count of
// 0, so Edges() on an unfilled pattern yields an empty list.
struct Pattern {
  VX_BODY_knit_pattern_s pattern{0, nullptr, nullptr, 0, nullptr};
  int n_unpaired = 0;
  KernelArray<int> unpaired;
  ~Pattern() { VX_BODY_knit_pattern_f(&pattern); }
  // Both sides of the pairs go into one list, so two pairs give four edges. Repeats are kept,
  // because FindInitialPairedEdges counts them.
  std::vector<int> Edges() const {
    std::vector<int> out(pattern.first_edges, pattern.first_edges + pattern.n_pairs);
    out.insert(out.end(), pattern.second_edges, pattern.second_edges + pattern.n_pairs);
    return out;
  }
};

int FindPattern(const std::vector<int>& bodies, Pattern& found) {
  const VX_BODY_find_knit_pattern_o_s options{1};
  return vx_body_patcher::Kernel([&] {
    return VX_BODY_find_knit_pattern(static_cast<int>(bodies.size()), bodies.data(), &options, &found.pattern,
                                     &found.n_unpaired, found.unpaired.out());
  });
}

}  // namespace vx_body_patcher_knit

int VxBodyPatcher::PatchTrimmedTargeBodytWithToolBody() {
  using namespace vx_body_patcher;
  using namespace vx_body_patcher_knit;
  const std::vector<int> bodies{targetBody, toolBody};
  std::vector<int> tolerant;
  FindEdgesToBeToleranced(bodies, tolerance, tolerant);
  // The dry runs only name the edges; here their precision is raised for the real knit. With an
  // empty list this call does nothing.
  ToleranceEdges(tolerant, tolerance);
  int code = 0;
  {
    // The pattern is searched for afresh, on the edges as they now stand, since the earlier ones
    // belonged to the dry runs. The block ends its life before the edges are checked.
    Pattern found;
    if ((code = FindPattern(bodies, found)) != 0) return code;
    int type = 0;
    Vx(VX_BODY_ask_type(targetBody, &type));
    const VX_BODY_apply_knit_pattern_o_s options{2, type, true, false};
    int status = 0;
    if ((code = Kernel([&] { return VX_BODY_apply_knit_pattern(targetBody, &found.pattern, &options, &status); })) != 0)
      return code;
    // The call can succeed and still report a status other than knitted. That is treated as
    // failure, and PatchBody then rolls the target back.
    if (status != VX_knit_status_knitted_c) return kBadParameters;
  }
  int n = 0;
  KernelArray<int> edges;
  Vx(VX_BODY_ask_edges(targetBody, &n, edges.out()));
  for (int i = 0; i < n; ++i) {
    int m = 0;
    KernelArray<int> faces;
    Vx(VX_EDGE_ask_faces(edges[i], &m, faces.out()));
    // An edge that bounds no face has no place in a patched body, so one such edge fails the whole
    // patch.
    if (m == 0) return kBadParameters;
  }
  return 0;
}

// Compares two pairings, one at present precision and one with the leftover edges raised. With
// boundary {1,2,3,4} and {1,2} paired at first, {3,4} are raised for the second run; if that pairs
// {1,2,3}, only 3 is appended to edges.
int VxBodyPatcher::FindEdgesToBeToleranced(const std::vector<int>& bodies, double tol,
                                           std::vector<int>& edges) const {
  using namespace vx_body_patcher;
  DryRunMark mark;
  if (mark.code() != 0) return mark.code();
  std::vector<int> boundary, paired, unpaired, toleranced;
  GetBoundaryEdges(bodies, boundary);
  // The set difference and the binary searches below need sorted lists.
  std::sort(boundary.begin(), boundary.end());
  // Each boundary edge carries its own tag, so the nested runs report their pairs as these
  // original edges even if the kernel returns other ones.
  int code = AttachTrackingAttrib(boundary);
  if (code == 0) {
    code = FindInitialPairedEdges(bodies, paired);
    std::sort(paired.begin(), paired.end());
  }
  // Equal sizes mean that every boundary edge is paired already, and the second run is skipped.
  if (code == 0 && paired.size() < boundary.size()) {
    std::set_difference(boundary.begin(), boundary.end(), paired.begin(), paired.end(), std::back_inserter(unpaired));
    code = FindTolerancedPairedEdges(bodies, unpaired, tol, toleranced);
    std::sort(toleranced.begin(), toleranced.end());
  }
  if (code == 0 && !toleranced.empty()) {
    std::vector<int> found;
    // The second pattern covers all pairs, so edges that needed no help are removed again.
    for (int e : toleranced)
      if (!std::binary_search(paired.begin(), paired.end(), e) && std::binary_search(boundary.begin(), boundary.end(), e))
        found.push_back(e);
    SortUnique(found);
    edges.insert(edges.end(), found.begin(), found.end());
  }
  // Only the boundary edges lose their tags. The face tags use the same definition and have to
  // stay for CreateTrackingData.
  DeleteTrackingAttrib(boundary);
  const int released = mark.Release();
  return code != 0 ? code : released;
}

int VxBodyPatcher::FindInitialPairedEdges(const std::vector<int>& bodies, std::vector<int>& edges) const {
  using namespace vx_body_patcher;
  using namespace vx_body_patcher_knit;
  edges.clear();
  if (bodies.empty()) return 0;
  DryRunMark mark;
  if (mark.code() != 0) return mark.code();
  Pattern found;
  int code = FindPattern(bodies, found);
  std::vector<int> pairedTags, boundaryTags;
  if (code == 0 && found.pattern.n_pairs > 0) code = GetTrackingAttrib(found.Edges(), pairedTags);
  if (code == 0) {
    std::vector<int> boundary;
    GetBoundaryEdges(bodies, boundary);
    code = GetTrackingAttrib(boundary, boundaryTags);
  }
  // These three errors mean that no pair exists at present precision. The empty result sends every
  // boundary edge on to the toleranced run.
  if (code == kKernelBase + VX_ERROR_knit_no_free_edges || code == kKernelBase + VX_ERROR_knit_no_pairs ||
      code == kKernelBase + VX_ERROR_knit_bad_bodies)
    code = 0;  // nothing to pair
  std::sort(pairedTags.begin(), pairedTags.end());
  std::sort(boundaryTags.begin(), boundaryTags.end());
  // A tag counts as paired when it is paired as often as it bounds.
  for (size_t i = 0, k = 0; i < pairedTags.size() && k < boundaryTags.size();) {
    if (pairedTags[i] < boundaryTags[k]) {
      ++i;
    } else if (boundaryTags[k] < pairedTags[i]) {
      ++k;
    } else {
      // Both runs of equal tags are counted. Paired {5,5,7} against boundary {5,5,7,7} keeps 5,
      // with two of two, and drops 7, with one of two, so an edge paired along only part of its
      // pieces still counts as unpaired.
      const int tag = pairedTags[i];
      size_t a = 0, b = 0;
      while (i < pairedTags.size() && pairedTags[i] == tag) ++i, ++a;
      while (k < boundaryTags.size() && boundaryTags[k] == tag) ++k, ++b;
      if (a == b) edges.push_back(tag);
    }
  }
  const int released = mark.Release();
  return code != 0 ? code : released;
}

int VxBodyPatcher::FindTolerancedPairedEdges(const std::vector<int>& bodies, const std::vector<int>& edgesToTolerance,
                                             double tol, std::vector<int>& edges) const {
  using namespace vx_body_patcher;
  using namespace vx_body_patcher_knit;
  edges.clear();
  if (bodies.empty()) return 0;
  DryRunMark mark;
  if (mark.code() != 0) return mark.code();
  ToleranceEdges(edgesToTolerance, tol);
  Pattern found;
  int code = FindPattern(bodies, found);
  // Tags may repeat here, as no counts are compared; the caller sorts them and removes duplicates.
  if (code == 0 && found.pattern.n_pairs > 0) code = GetTrackingAttrib(found.Edges(), edges);
  const int released = mark.Release();
  return code != 0 ? code : released;
}

void VxBodyPatcher::ToleranceEdges(const std::vector<int>& edges, double tol) const {
  using namespace vx_body_patcher;
  std::vector<int> raise;
  std::vector<double> precisions;
  for (int e : edges) {
    double t = 0.0, present = 0.0;
    GetEdgeSpecificTol(e, tol, t);
    Vx(VX_EDGE_ask_precision(e, &present));
    // Precision is only ever raised: an edge already at or above its own limit is left alone.
    if (t <= present) continue;
    raise.push_back(e);
    precisions.push_back(t);
  }
  if (raise.empty()) return;
  // One rebuild for all; a refused precision skips its edge.
  int n = 0, nRefused = 0;
  KernelArray<int> changed, refused;
  Vx(VX_EDGE_set_precisions(static_cast<int>(raise.size()), raise.data(), precisions.data(), &n, changed.out(), &nRefused,
                            refused.out()));
}

void VxBodyPatcher::GetEdgeSpecificTol(int edge, double tol, double& edgeTol) const {
  VX_BOX_s box{};
  vx_body_patcher::Vx(VX_TOPOL_find_box(edge, &box));
  const double diagonal = Math::distance(box.coord, box.coord + 3);
  // Capped at a tenth of the edge's box diagonal, so that a short edge is not swallowed by its own
  // tolerance. With tol 0.5, a diagonal of 2 gives 0.2, while a diagonal of 10 keeps 0.5.
  edgeTol = tol > 0.1 * diagonal ? 0.1 * diagonal : tol;
}

void VxBodyPatcher::GetBoundaryEdges(const std::vector<int>& bodies, std::vector<int>& edges) const {
  using namespace vx_body_patcher;
  edges.clear();
  for (int body : bodies) {
    int n = 0;
    KernelArray<int> all;
    Vx(VX_BODY_ask_edges(body, &n, all.out()));
    for (int i = 0; i < n; ++i) {
      int m = 0;
      KernelArray<int> faces;
      Vx(VX_EDGE_ask_faces(all[i], &m, faces.out()));
      bool boundary = m == 1;
      if (m == 2 && faces[0] != faces[1]) {
        int s0 = 0, s1 = 0;
        Vx(VX_FACE_ask_surf(faces[0], &s0));
        Vx(VX_FACE_ask_surf(faces[1], &s1));
        // With two different faces the edge still counts as boundary when exactly one of them has
        // a surface, because the side without one is open in effect.
        boundary = (s0 != 0) != (s1 != 0);
      }
      if (boundary) edges.push_back(all[i]);
    }
  }
}

}  // namespace Vorn::ModlMath
