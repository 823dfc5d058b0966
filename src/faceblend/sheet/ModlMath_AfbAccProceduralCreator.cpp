// The procedural surface creator: surfaces of the ordinary blend faces,
// their connectors, and the fixed sections and knots that pin the fitted
// surface at free ends and at junctions where a side changes walls.

#include <algorithm>
#include <vector>

#include "faceblend/sheet/afb_procedural_creator.h"
#include "faceblend/sheet/afb_helper.h"
#include "faceblend/sheet/afb_sheet_internal.h"
#include "foundry/errors.h"
#include "foundry/services.h"
#include "numerics/scale.h"
#include "splinework/support_intervals.h"
#include "surfaces/math/css_constraints.h"
#include "vxengine/vx.h"

namespace Vorn::ModlMath {

namespace AfbAccProceduralCreator_impl {

// An empty list returns before the map is touched, so a surface without constraints gets no entry.
// Repeated calls for one surface add to its list, and the map takes over the raw pointers.
void AppendSurfacingConstraints(const IParameterizedBlendSurface* surface, const std::vector<ICSSConstraint*>& list,
                                AfbConstraintMap& map) {
  if (list.empty()) return;
  std::vector<ICSSConstraint*>& entry = map[surface];
  entry.insert(entry.end(), list.begin(), list.end());
}

// Pins the surface at each end that has no connector, once per side, because the two sides may
// reach different distances along their walls. With extremes 0 to 10 on the left and 0 to 8 on the
// right, a free far end gets sections at 10 and 8.
void AddEndSectionConstraints(const AfbAcceleratedProceduralSurf* surf, AfbConstraintMap& map) {
  std::vector<ICSSConstraint*> list;
  for (int end = 0; end < 2; ++end) {
    if ((end == 0 ? surf->GetPreConnector() : surf->GetNextConnector()) != nullptr) continue;
    for (bool left : {true, false}) {
      double extremes[2];
      surf->AskEffectiveExtremes(left, extremes);
      list.push_back(new CSSConstraintFixedSection(extremes[end]));
    }
  }
  AppendSurfacingConstraints(surf, list, map);
}

// Constrains both surfaces that meet at a connector. Both must be accelerated surfaces with a
// topology record; otherwise, and also when the connector has no next surface, nothing is added.
void AddConnectorConstraints(const IBlendSurfaceConnector* c, const AfbFaceBlendSheetAnalyzer* analyzer,
                             AfbConstraintMap& map) {
  const auto* pre = dynamic_cast<const AfbAcceleratedProceduralSurf*>(c->GetPreSurface());
  const auto* next = dynamic_cast<const AfbAcceleratedProceduralSurf*>(c->GetNextSurface());
  if (!pre || !next) return;
  const AfbBlendFaceTopology* rp = analyzer->GetBlendFaceTopology(pre->GetUnderFace());
  const AfbBlendFaceTopology* rn = analyzer->GetBlendFaceTopology(next->GetUnderFace());
  if (!rp || !rn) return;
  double mp[4], mn[4];
  rp->GetMiterParms(mp);
  rn->GetMiterParms(mn);
  for (int i = 0; i < 4; ++i) {
    // Miter parameters come in the kernel's direction, while the constraints are stated in each
    // surface's own rising parameter, so every value is converted with the surface it belongs to.
    mp[i] = pre->ConvertFromVxToProcedural(mp[i]);
    mn[i] = next->ConvertFromVxToProcedural(mn[i]);
  }
  std::vector<ICSSConstraint*> preList, nextList;
  const int continuity = c->GetContinuity();
  const int preWalls[2] = {pre->GetLeftWall(), pre->GetRightWall()};
  const int nextWalls[2] = {next->GetLeftWall(), next->GetRightWall()};
  for (int j = 0; j < 2; ++j) {
    // Across a crease or an unknown junction, the end miter of the earlier surface and the start
    // miter of the later one are fixed on both sides. Uneven miters are left out because
    // AddSurfaceConstraints derives their sections from the short edges.
    if (continuity < 1) {
      if (rp->GetEndMiterFlag() != AFB_miter_uneven) preList.push_back(new CSSConstraintFixedSection(mp[2 + j]));
      if (rn->GetStartMiterFlag() != AFB_miter_uneven) nextList.push_back(new CSSConstraintFixedSection(mn[j]));
    } else if (preWalls[j] != nextWalls[j]) {
      // At a smooth junction a side needs pinning when its wall face changes there. With left
      // walls 5 and 5 and right walls 7 and 9, just the right side gets a knot and a fixed
      // section, on both surfaces.
      for (auto [list, parm] : {std::pair{&preList, mp[2 + j]}, std::pair{&nextList, mn[j]}}) {
        if (continuity == 1)
          list->push_back(new CSSConstraintCxKnot(parm, 1));
        else
          list->push_back(new CSSConstraintMultipleKnot(parm, 1));
        list->push_back(new CSSConstraintFixedSection(parm));
      }
    }
  }
  AppendSurfacingConstraints(pre, preList, map);
  AppendSurfacingConstraints(next, nextList, map);
}

// Adds the sections that depend on one face and its neighbours: those at uneven miters, and those
// beside a self-intersecting corner piece. A face without a topology record adds none.
void AddSurfaceConstraints(const AfbAcceleratedProceduralSurf* surf, const AfbFaceBlendSheetAnalyzer* analyzer,
                           AfbConstraintMap& map, double g0) {
  const int face = surf->GetUnderFace();
  const AfbBlendFaceTopology* record = analyzer->GetBlendFaceTopology(face);
  if (!record) return;
  double m[4], q[4];
  record->GetMiterParms(m);
  record->GetUnevenMiterParms(q);
  std::vector<ICSSConstraint*> list;
  // Takes a kernel parameter and converts it here. Passing an already converted value would mirror
  // it back on a reversed surface.
  const auto fixed = [&](double kernelParameter) {
    list.push_back(new CSSConstraintFixedSection(surf->ConvertFromVxToProcedural(kernelParameter)));
  };
  // Uneven miters: sections through the ends of their short edges.
  for (int end = 0; end < 2; ++end) {
    const bool joined = end == 0 ? surf->GetPreConnector() != nullptr : surf->GetNextConnector() != nullptr;
    const AFB_miter_type flag = end == 0 ? record->GetStartMiterFlag() : record->GetEndMiterFlag();
    // Free ends get their sections from AddEndSectionConstraints, and miters that are not uneven
    // are handled with the connector.
    if (!joined || flag != AFB_miter_uneven) continue;
    int e[2] = {0, 0};
    if (end == 0)
      record->GetStartUnevenMiterEdges(e);
    else
      record->GetEndUnevenMiterEdges(e);
    // The four uneven parameters are laid out by end and then by edge, so the far end's pair sits
    // at q[2] and q[3].
    for (int i = 0; i < 2; ++i)
      if (e[i]) fixed(q[2 * end + i]);
    const int miter = end == 0 ? record->GetStartProcedureMiterEdge() : record->GetEndProcedureMiterEdge();
    // When exactly one of the two short edges exists, the other side has no parameter of its own,
    // and the miter edge decides which one to use.
    if ((e[0] != 0) != (e[1] != 0) && miter)
      fixed(GetUnevenMiterLoftParameter(end == 0, e[0] ? e[0] : e[1], miter, record));
  }
  // Next to a self-intersecting corner piece.
  int adjacent[2] = {0, 0};
  analyzer->GetAdjacentBlendFace(face, adjacent);
  for (int i = 0; i < 2; ++i) {
    const AfbBlendFaceTopology* neighbour = analyzer->GetBlendFaceTopology(adjacent[i]);
    if (!neighbour || neighbour->GetBlendSurfaceType() != AFB_surface_self_intersecting) continue;
    fixed(m[2 * i]);
    fixed(m[2 * i + 1]);
    // The set-back points matter when the corner piece's two miter edges touch each other.
    // Otherwise the two miter parameters fixed above are enough and the loop moves on.
    if (!AfbHelper::IsAdjacentEdges(neighbour->GetStartProcedureMiterEdge(), neighbour->GetEndProcedureMiterEdge(),
                                    nullptr))
      continue;
    VX_VECTOR_s a{}, b{};
    neighbour->GetSelfIntersectSetBack(a, b);
    double uv[2] = {0, 0};
    // The previous neighbour contributes its second set-back point and the next neighbour its
    // first. The projection tolerance is capped: a g0 of 1e-5 is cut to 5.1e-6, while 1e-6 is used
    // as it is.
    AfbHelper::ProjectVxPointToVxFace(face, i == 0 ? b : a, std::min(g0, 5.1e-6), uv);
    fixed(record->GetLoftDirection() == AFB_loft_u ? uv[0] : uv[1]);
  }
  AppendSurfacingConstraints(surf, list, map);
}

// Walks the chain from its head, adding for each surface its own constraints and then those of the
// connector after it. Free ends are pinned just on a sheet that is not periodic.
void AddSurfacingConstraints(AfbAcceleratedProceduralSurf* head, const AfbFaceBlendSheetAnalyzer* analyzer,
                             AfbConstraintMap& map, double g0) {
  if (!head) return;
  const bool periodic = analyzer->IsPeriodic();
  if (!head->GetPreConnector() && !periodic) AddEndSectionConstraints(head, map);
  IParameterizedBlendSurface* p = head;
  while (p) {
    if (const auto* here = dynamic_cast<const AfbAcceleratedProceduralSurf*>(p))
      AddSurfaceConstraints(here, analyzer, map, g0);
    IBlendSurfaceConnector* c = p->GetNextConnector();
    if (!c) {
      // A lone surface had both of its free ends pinned before the loop, so the test against head
      // keeps them from being added twice.
      if (!periodic)
        if (const auto* last = dynamic_cast<const AfbAcceleratedProceduralSurf*>(p); last && last != head)
          AddEndSectionConstraints(last, map);
      break;
    }
    p = c->GetNextSurface();
    AddConnectorConstraints(c, analyzer, map);
    // In a closed chain the last connector leads back to head. The test comes after the
    // connector's constraints so that the closing junction receives them too.
    if (p == head) break;
  }
}

}  // namespace AfbAccProceduralCreator_impl

using namespace AfbAccProceduralCreator_impl;

// Chooses between the two miter parameters of one end by finding the miter edge's vertex that is
// not shared with the uneven edge and seeing which seed point it is closer to. Whenever a step of
// that search fails, the first parameter of the pair is the answer.
double GetUnevenMiterLoftParameter(bool start, int unevenEdge, int miterEdge, const AfbBlendFaceTopology* record) {
  double m[4];
  record->GetMiterParms(m);
  const double near = start ? m[0] : m[2], far = start ? m[1] : m[3];
  int shared = 0, ends[2] = {0, 0};
  if (!AfbHelper::IsAdjacentEdges(unevenEdge, miterEdge, &shared) || !shared ||
      VX_EDGE_ask_vertices(miterEdge, ends) != 0)
    return near;
  // The vertex shared with the uneven edge is already covered by that edge's own section, so the
  // opposite vertex is the one to place.
  const int other = ends[0] == shared ? ends[1] : ends[0];
  int point = 0;
  VX_VECTOR_s p{}, s0{}, s2{};
  if (!other || VX_VERTEX_ask_point(other, &point) != 0 || VX_POINT_ask(point, &p) != 0 ||
      !AfbHelper::FindSeedpointsFromVxEdge(miterEdge, s0, s2))
    return near;
  // The seed points are product lengths; the vertex is the kernel's.
  s0 = VX_VECTOR_s{s0.x * pxsfac[0], s0.y * pxsfac[0], s0.z * pxsfac[0]};
  s2 = VX_VECTOR_s{s2.x * pxsfac[0], s2.y * pxsfac[0], s2.z * pxsfac[0]};
  // Squared distances are enough for a comparison, and a tie goes to far.
  return AfbHelper::PointPointDistance2(p, s0) >= AfbHelper::PointPointDistance2(p, s2) ? far : near;
}

// Grades the junction as -1 without an edge, 0 for a crease, 1 for a smooth edge and 2 when
// curvature matches as well.
int ComputeConnectorContinuity(int edge, double angleTolerance) {
  if (!edge) return -1;
  const bool smooth = AfbFaceBlendSheetAnalyzer::IsMiterEdgeSmooth(edge, angleTolerance);
  // Curvature is compared just when the tangents already agree, since it has no meaning across a
  // crease.
  if (smooth && VxEdgeIsG2(edge, 10, 0.5)) return 2;
  return smooth ? 1 : 0;
}

// Gives the range across the blend, from the left tangent holding line to the right one, trimmed
// to the surface's own box.
void AfbAccProceduralCreator::GetBlendParameter(const AfbBlendFaceTopology* record, int surface, bool acrossIsU,
                                                double& start, double& end) const {
  start = record->GetLeftTangentHoldingLineParm();
  end = record->GetRightTangentHoldingLineParm();
  VX_PARAM_sf_s params[2]{};
  VX_UVBOX_s box{};
  const int k = acrossIsU ? 0 : 1;
  // In a periodic direction the range may run over the seam, so the box ends are no limit and the
  // values stay as recorded.
  if (VX_SURF_ask_params(surface, params) == 0 && params[k].periodic == VX_PARAM_periodic_yes_c) return;
  if (VX_SURF_ask_uvbox(surface, &box) != 0) return;
  // The box holds low u, low v, high u, high v, so k and k + 2 are the two ends of one direction.
  const double b0 = box.param[k], b1 = box.param[k + 2];
  // The references pick the smaller and larger value without swapping start and end, so the
  // left-to-right direction survives the trimming. With start 5, end -1 and a box of 0 to 4, the
  // result is start 4 and end 0.
  double& low = start <= end ? start : end;
  double& high = start <= end ? end : start;
  if (low < b0) low = b0;
  if (high > b1) high = b1;
}

// Orders the loft range along the chain, not by size. SetUnderSurfInfo later reads the direction
// from that order, so a reversed face must arrive with its larger value first.
void AfbAccProceduralCreator::GetLoftParameter(const AfbBlendFaceTopology* record, int face, bool, double& start,
                                               double& end) const {
  double range[2];
  record->GetLoftParameterRange(range);
  const bool reversed = m_analyzer->IsParametrerizationReversed(face);
  start = reversed ? range[1] : range[0];
  end = reversed ? range[0] : range[1];
}

// Builds one surface and hands it to the caller, who owns it. Without a topology record it returns
// 1 and leaves out null, which Create takes as a face to skip.
int AfbAccProceduralCreator::CreateSingle(int face, const AfbWalls* walls, const AfbTolerance* tolerance,
                                          const AfbContinuity* continuity, const AfbTrimAndSewOptions* trimAndSew,
                                          AfbSectionGenerator* generator, AfbAcceleratedProceduralSurf*& out) const {
  out = nullptr;
  const AfbBlendFaceTopology* record = m_analyzer->GetBlendFaceTopology(face);
  if (!record) return 1;
  const int surface = afb_sheet::SurfaceOf(face);
  auto* surf = new AfbAcceleratedProceduralSurf(face);
  surf->SetLeftWallInfo(record->GetLeftWallFace(), record->GetLeftWallLocator(), walls->IsLeftWallNormalReversed(),
                        continuity->AskLeftContinuity());
  const bool rightReversed = trimAndSew && trimAndSew->ToSewAllFaces() ? walls->IsLeftWallNormalReversed()
                                                                       : walls->IsRightWallNormalReversed();
  surf->SetRightWallInfo(record->GetRightWallFace(), record->GetRightWallLocator(), rightReversed,
                         continuity->AskRightContinuity());
  // True means the loft runs along v and the section along u. SetUnderSurfInfo expects u before v,
  // so the two ranges trade places with this flag.
  const bool sense = record->GetLoftDirection() != AFB_loft_u;
  double cross[2], loft[2];
  GetBlendParameter(record, surface, sense, cross[0], cross[1]);
  GetLoftParameter(record, face, sense, loft[0], loft[1]);
  if (sense)
    surf->SetUnderSurfInfo(sense, cross, loft);
  else
    surf->SetUnderSurfInfo(sense, loft, cross);
  surf->SetTolerance(tolerance->GetG0Tol(), tolerance->GetG1Tol(), tolerance->GetG2Tol());
  surf->SetSectionGenerator(generator);
  out = surf;
  return 0;
}

// Makes a surface for each ordinary face, links neighbours through connectors and then collects
// the constraints over the finished chain. It returns 1 when there is no sheet; a sheet without
// ordinary faces returns 0 with first null. The surfaces and connectors are plain allocations that
// DeleteBlendSurfaceChain takes apart from the head.
int AfbAccProceduralCreator::Create(const AfbWalls* walls, const AfbTolerance* tolerance,
                                    const AfbContinuity* continuity, const AfbTrimAndSewOptions* trimAndSew,
                                    AfbSectionGenerator* generator, AfbAcceleratedProceduralSurf*& first,
                                    AfbConstraintMap& constraints) const {
  first = nullptr;
  const AfbFaceBlendSheet* sheet = m_analyzer ? m_analyzer->GetFaceBlendSheet() : nullptr;
  if (!sheet) return 1;
  std::vector<int> faces;
  sheet->GetBlendSheetFaces(faces);
  const int n = int(faces.size());
  bool closed = m_analyzer->IsClosed() && n >= 2;
  const auto ordinary = [&](int j) {
    const AfbBlendFaceTopology* r = m_analyzer->GetBlendFaceTopology(faces[size_t(j)]);
    return r && r->GetBlendSurfaceType() == AFB_surface_ordinary;
  };
  // The starting values are crossed so that a sheet of two or more faces with no ordinary one
  // gives an empty loop.
  int firstIndex = n - 1, lastIndex = 0;
  for (int j = 0; j < n; ++j)
    if (ordinary(j)) {
      firstIndex = std::min(firstIndex, j);
      lastIndex = j;
    }
  // The closing connector joins the last face to the first, so both must be ordinary. If face 0 of
  // four is another type, firstIndex is 1 and the chain is treated as open.
  if (firstIndex != 0 || lastIndex != n - 1) closed = false;
  const double g1 = tolerance->GetG1Tol();
  IBlendSurfaceConnector* pending = nullptr;
  AfbAcceleratedProceduralSurf* head = nullptr;
  // An empty sheet has firstIndex -1 and lastIndex 0, so the test on n keeps the loop from
  // indexing before the list.
  for (int j = firstIndex; j <= lastIndex && n > 0; ++j) {
    const AfbBlendFaceTopology* record = m_analyzer->GetBlendFaceTopology(faces[size_t(j)]);
    if (!ordinary(j)) {
      // The waiting connector now spans the skipped face, and the continuity taken from its miter
      // edge no longer describes the junction. For ordinary, corner, ordinary, one connector joins
      // the outer two as Unknown.
      if (pending) pending->SetContinuity(IBlendSurfaceConnector::Unknown);
      continue;
    }
    AfbAcceleratedProceduralSurf* surf = nullptr;
    CreateSingle(faces[size_t(j)], walls, tolerance, continuity, trimAndSew, generator, surf);
    if (!surf) continue;
    if (!head) head = surf;
    double range[2];
    surf->GetParameterRange(range);
    // The connector made for the previous surface gets its other end here. Parameters are stored
    // just for smooth junctions, and range[0] is where this surface begins, since its own
    // parameter rises along the chain.
    if (pending) {
      pending->SetNextSurface(surf);
      if (pending->GetContinuity() > 0) pending->SetParameterOnNext(range[0]);
    }
    surf->SetPreConnector(pending);
    pending = nullptr;
    // The last surface gets a connector just when the chain closes, so in an open chain its
    // missing connector marks a free end.
    if (j < lastIndex || closed) {
      auto* c = new IBlendSurfaceConnector();
      surf->SetNextConnector(c);
      c->SetPreSurface(surf);
      c->SetContinuity(IBlendSurfaceConnector::ConnectorContinuity(
          ComputeConnectorContinuity(record->GetEndProcedureMiterEdge(), g1)));
      if (c->GetContinuity() > 0) c->SetParameterOnPre(range[1]);
      pending = c;
      // Ties the ring: the last connector points to head, and head receives the previous connector
      // that was still null when it was created.
      if (j == lastIndex && closed) {
        c->SetNextSurface(head);
        double headRange[2];
        head->GetParameterRange(headRange);
        if (c->GetContinuity() > 0) c->SetParameterOnNext(headRange[0]);
        head->SetPreConnector(c);
      }
    }
  }
  // A connector left waiting (its next face was skipped at the end) has
  // no next surface; it stays on its surface and goes with the chain.
  AddSurfacingConstraints(head, m_analyzer, constraints, tolerance->GetG0Tol());
  first = head;
  return 0;
}

}  // namespace Vorn::ModlMath
