// Blend segmentation: segments of blend faces by the segmentation rule and
// the surface of each face, a copy or a portion of its fitted surface.

#include <algorithm>
#include <set>
#include <vector>

#include "faceblend/sheet/afb_blend_segmentation.h"
#include "faceblend/sheet/afb_sheet_internal.h"
#include "foundry/errors.h"
#include "vxengine/vx.h"

namespace Vorn::ModlMath {

namespace AfbBlendSegmentation_impl {
// Divides the faces of a blend sheet into segments and gives faces the surface of their segment.
// PerformSegmentation takes each fitted surface once and collects the faces of the patches that
// use it. A surface with a single patch is copied for that face; otherwise
// GroupFacesBySegmentation cuts the faces into runs along the sheet, and each run gets the portion
// of the surface that its patches cover. The tangent edge lengths from the analyzer's face records
// feed the sliver test and the length rule of the grouping.
constexpr int kSegmentNullPointer = 68;
constexpr int kSegmentCurveClass = 2002;
}  // namespace AfbBlendSegmentation_impl

using namespace AfbBlendSegmentation_impl;

// The list may mix edges and bare curves. An edge is first resolved to its curve and the interval
// it uses; an entity of another kind, or one whose kernel query fails, adds nothing, so the total
// can be short without any error being reported.
double AfbBlendSegmentation::ComputeEdgeLength(std::vector<int>& entities) const {
  double total = 0;
  for (int entity : entities) {
    const int kind = afb_sheet::KindOf(entity);
    int curve = 0;
    VX_INTERVAL_s interval{};
    if (kind == VX_CLASS_edge) {
      int c = 0, k = 0;
      VX_VECTOR_s ends[2]{};
      logical sense = true;
      if (VX_EDGE_ask_geometry(entity, true, &c, &k, ends, &interval, &sense) != 0) continue;
      curve = c;
    } else if (kind == kSegmentCurveClass || kind == VX_CLASS_bcurve) {
      curve = entity;
      if (VX_CURVE_ask_interval(curve, &interval) != 0) continue;
    }
    double length = 0;
    if (curve && VX_CURVE_find_length(curve, interval, &length) == 0) total += length;
  }
  return total;
}

// A null record gives two zero lengths, which lets callers pass the analyzer's lookup result on
// unchecked.
void AfbBlendSegmentation::ComputeTangentEdgeLengthOfBlendFace(AfbBlendFaceTopology* record, double lengths[2]) const {
  lengths[0] = lengths[1] = 0;
  if (!record) return;
  std::vector<int> left, right;
  record->GetLeftTangentHoldingLines(left);
  record->GetRightTangentHoldingLines(right);
  lengths[0] = ComputeEdgeLength(left);
  lengths[1] = ComputeEdgeLength(right);
}

void AfbBlendSegmentation::ComputeTangentEdgeLengthOfGroupBlendFace(const AfbFaceBlendSheetAnalyzer& analyzer,
                                                                    std::vector<int>& faces, double lengths[2]) const {
  lengths[0] = lengths[1] = 0;
  for (int face : faces) {
    double l[2];
    ComputeTangentEdgeLengthOfBlendFace(analyzer.GetBlendFaceTopology(face), l);
    lengths[0] += l[0];
    lengths[1] += l[1];
  }
}

// A face without a record has zero lengths, so it counts as a sliver for any positive tolerance.
bool AfbBlendSegmentation::IsSliverBlendFace(AfbBlendFaceTopology* record) const {
  double l[2];
  ComputeTangentEdgeLengthOfBlendFace(record, l);
  return l[0] < m_distanceTolerance && l[1] < 2 * m_distanceTolerance;
}

// A list without a face of the sheet gives no segment.
void AfbBlendSegmentation::GroupFacesBySegmentation(const AfbFaceBlendSheetAnalyzer& analyzer, std::vector<int> faces,
                                                    std::vector<std::vector<int>>& groups) const {
  std::vector<int> sheetFaces, ordered;
  if (analyzer.GetFaceBlendSheet()) analyzer.GetFaceBlendSheet()->GetBlendSheetFaces(sheetFaces);
  // Walking the sheet's list instead of the caller's puts the faces into sheet order, which the
  // comparison with the previous face below relies on. Faces that the sheet does not hold drop out
  // here.
  for (int f : sheetFaces)
    if (afb_sheet::Has(faces, f)) ordered.push_back(f);
  if (ordered.empty()) return;
  std::vector<int> current{ordered[0]};
  const double t = std::max(m_minimumEdgeLength, m_distanceTolerance);
  for (size_t i = 1; i < ordered.size(); ++i) {
    AfbBlendFaceTopology* prev = analyzer.GetBlendFaceTopology(ordered[i - 1]);
    AfbBlendFaceTopology* cur = analyzer.GetBlendFaceTopology(ordered[i]);
    const bool sliver = IsSliverBlendFace(cur);
    bool join = sliver;
    // Types 1 and 2 replace the sliver answer by a comparison of wall faces, so there a sliver
    // gets no special treatment. With a type other than 1, 2 or 3 only slivers join, and every
    // other face starts a new segment.
    if (m_type == 1) {
      join = prev && cur && prev->GetLeftWallFace() == cur->GetLeftWallFace();
    } else if (m_type == 2) {
      join = prev && cur && prev->GetRightWallFace() == cur->GetRightWallFace();
    } else if (m_type == 3) {
      double c[2], g[2], r[2];
      ComputeTangentEdgeLengthOfBlendFace(cur, c);
      ComputeTangentEdgeLengthOfGroupBlendFace(analyzer, current, g);
      std::vector<int> rest(ordered.begin() + long(i) + 1, ordered.end());
      ComputeTangentEdgeLengthOfGroupBlendFace(analyzer, rest, r);
      // A face also joins when the current segment is still too short on both sides, or when this
      // face and all after it would be too short for a segment of their own. With t = 5 and four
      // faces of length 3 on both sides, the second joins (3 < 5), the third splits (6 and 3 + 3 =
      // 6), and the fourth joins (3 < 5), which gives two segments of 6.
      join = sliver || (g[0] < t && g[1] < t) || (c[0] + r[0] < t && c[1] + r[1] < t);
    }
    if (!join) {
      groups.push_back(current);
      current.clear();
    }
    current.push_back(ordered[i]);
  }
  groups.push_back(current);
}

void AfbBlendSegmentation::PerformSegmentation(const AfbFaceBlendSheetAnalyzer& analyzer, AfbPatchMap& patches,
                                               std::map<int, BSplineSurface*>& faceSurfaces) const {
  // Several patches can refer to one fitted surface; the set makes sure that it is divided once,
  // with all its faces together.
  std::set<const BSplineSurface*> handled;
  const auto faceOf = [](const IParameterizedBlendSurface* s) {
    const auto* surf = dynamic_cast<const AfbAcceleratedProceduralSurf*>(s);
    return surf ? surf->GetUnderFace() : 0;
  };
  for (const auto& [procedural, patch] : patches) {
    BSplineSurface* surface = patch ? patch->GetSurface() : nullptr;
    if (!surface || handled.count(surface)) continue;
    handled.insert(surface);
    std::vector<int> faces;
    for (const auto& [p, q] : patches)
      if (q && q->GetSurface() == surface) faces.push_back(faceOf(p));
    if (faces.size() == 1) {
      // The face gets its own copy: the fitted surface stays the patches'.
      faceSurfaces.emplace(faces[0], new BSplineSurface(*surface));
      continue;
    }
    std::vector<std::vector<int>> groups;
    GroupFacesBySegmentation(analyzer, faces, groups);
    double U[2], V[2];
    surface->AskUvBox(U, V);
    for (const std::vector<int>& group : groups) {
      // The ranges start inverted so that the first patch replaces them through min and max. For a
      // box U = [0, 1] and a patch along u with the range [0.2, 0.5], u goes from {1, 0} to {0.2,
      // 0.5}, while v takes the full extent of the box.
      double u[2] = {U[1], U[0]}, v[2] = {V[1], V[0]};
      for (int face : group)
        for (const auto& [p, q] : patches) {
          if (!q || q->GetSurface() != surface || faceOf(p) != face) continue;
          double range[2];
          q->GetSubDomain(range);
          // A patch limits the surface in its own running direction only; the other direction
          // keeps the whole box.
          double pu[2] = {U[0], U[1]}, pv[2] = {V[0], V[1]};
          if (q->IsAlongU()) {
            pu[0] = range[0];
            pu[1] = range[1];
          } else {
            pv[0] = range[0];
            pv[1] = range[1];
          }
          u[0] = std::min(u[0], pu[0]);
          u[1] = std::max(u[1], pu[1]);
          v[0] = std::min(v[0], pv[0]);
          v[1] = std::max(v[1], pv[1]);
        }
      BSplineSurface* portion = surface->ExtractPortion(u, v);
      // A failed extraction is tried once more with v widened by 1e-7 at both ends and u
      // unchanged; a second failure raises an error.
      if (!portion) {
        v[0] -= 1e-7;
        v[1] += 1e-7;
        portion = surface->ExtractPortion(u, v);
      }
      if (!portion) ERROR_raise(__FILE__, __LINE__, kSegmentNullPointer, "null_ptr");
      // The first face of the group takes the portion; the others share it.
      bool placed = false;
      // The emplace call stands before the "or" so that it runs for each face, even after one was
      // placed. Faces of a group hold the same pointer, so whoever frees the map's surfaces must
      // free each distinct pointer once. If every face already had an entry, nothing refers to the
      // portion and it is deleted here.
      for (int face : group) placed = faceSurfaces.emplace(face, portion).second || placed;
      if (!placed) delete portion;
    }
  }
}

}  // namespace Vorn::ModlMath
