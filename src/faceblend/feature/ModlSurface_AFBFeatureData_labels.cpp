// Track label tables of a face blend's results: blend faces from the faces
// they came from, the blend sheet's free edges from the walls they run
// along or meet, the trimmed walls' new edges from the wall face they bound.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "foundry/error_kit.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_fin_uvbox.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

namespace {

TRACK_label_table* TableIn(TRACK_label_table** table) {
  if (!*table) *table = OM::ObjectAs<TRACK_label_table>(OM_create_object(TRACK_label_tableClassId));
  return *table;
}

TRACK_origination* NewOrigination() {
  return OM::ObjectAs<TRACK_origination>(OM_create_object(TRACK_originationClassId));
}

int CurveOfEdge(int edge) {
  int curve = 0;
  if (VX_EDGE_ask_curve(edge, &curve) == 0 && curve) return curve;
  return 0;
}

// Both curves meet at five points of the first within a tenth of the
// modelling tolerance (kernel units).
bool CurvesCoincide(int a, int b) {
  VX_INTERVAL_s range{};
  if (!a || !b || VX_CURVE_ask_interval(a, &range) != 0) return false;
  const double limit = srfc1[0] * 0.1 * pxsfac[0] + 1e-10;
  for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    VX_VECTOR_s p{};
    if (VX_CURVE_eval(a, range.low + f * (range.high - range.low), 0, &p) != 0) return false;
    int result = VX_range_result_no_result_c;
    VX_range_1_r_s r{};
    if (VX_GEOM_range_vector(b, &p, nullptr, &result, &r) != 0 || result != VX_range_result_found_c ||
        r.distance > limit)
      return false;
  }
  return true;
}

// How many of the edge's ends and mid-point lie on the face.
int EdgeOnFace(int edge, int face, double tolerance) {
  const int curve = CurveOfEdge(edge);
  VX_INTERVAL_s range{};
  if (!edge || !face || !curve || VX_CURVE_ask_interval(curve, &range) != 0) return 0;
  int on = 0;
  for (double f : {0.0, 0.5, 1.0}) {
    VX_VECTOR_s p{};
    int result = VX_range_result_no_result_c;
    VX_range_1_r_s r{};
    if (VX_CURVE_eval(curve, range.low + f * (range.high - range.low), 0, &p) == 0 &&
        VX_TOPOL_range_vector(face, &p, nullptr, &result, &r) == 0 && result == VX_range_result_found_c &&
        r.distance < tolerance)
      ++on;
  }
  return on;
}

}  // namespace

// The edge lies along the u bound (low when asked, else high) of its face.
bool AFBFeatureData::IsTangentHoldingLineEdge(int edge, bool low) const {
  const int curve = CurveOfEdge(edge);
  const std::vector<int> faces = AFBUtility::KernelList(VX_EDGE_ask_faces, edge);
  int surf = 0, fin = 0;
  if (!curve || faces.empty() || VX_FACE_ask_surf(faces[0], &surf) != 0 || !surf) return false;
  VX_UVBOX_s box{}, finBox{};
  if (VX_FACE_find_uvbox(faces[0], &box) != 0 || VX_EDGE_ask_first_fin(edge, &fin) != 0 ||
      VX_FIN_find_uvbox(fin, &finBox) != 0)
    return false;
  if (std::fabs(finBox.param[2] - finBox.param[0]) <= EQ_ask_number_tolerance()) {
    if (std::fabs(finBox.param[0] - box.param[0]) < std::fabs(finBox.param[0] - box.param[2]))
      box.param[0] = finBox.param[0];
    else
      box.param[2] = finBox.param[2];
  }
  int iso = 0;
  const int made = Error::report_and_continue(__FILE__, __LINE__, [&] {
    return VX_SURF_make_curve_u_isoparam(surf, low ? box.param[0] : box.param[2], &iso);
  });
  ScratchEntity held(iso);
  return made == 0 && iso && CurvesCoincide(curve, iso);
}


void AFBFeatureData::CreateBlendFaceTrackLabelTable(const AFBBlendFaceOrigination& origination,
                                                    TRACK_label_table** table) {
  TRACK_label_table* t = TableIn(table);
  if (!t) return;
  t->SetLoosenMatchOrderFlag(true);
  for (const auto& [face, sources] : origination) {
    TRACK_origination* all = NewOrigination();
    for (unsigned s : sources) all->AddTagSource(s);
    TRACK_topol_target_entity* target = TRACK_topol_target_entityFactory::object(face, all);
    TRACK_origination* pair = NewOrigination();
    for (size_t i = 0; i < sources.size() && i < 2; ++i) pair->AddTagSource(sources[i]);
    target->AddOrigination(pair);
    t->Append(target);
  }
}

void AFBFeatureData::CreateBlendEdgeTrackLabelTable(const AFBBlendFaceOrigination& origination,
                                                    TRACK_label_table** table) {
  TRACK_label_table* t = TableIn(table);
  if (!t) return;
  for (const auto& [face, sources] : origination) {
    std::vector<int> free;
    for (int e : AFBUtility::KernelList(VX_FACE_ask_edges, face))
      if (AFBUtility::KernelList(VX_EDGE_ask_faces, e).size() == 1) free.push_back(e);
    const unsigned f = sources.empty() ? 0 : sources[0];
    const unsigned g = sources.size() < 2 ? 0 : sources[1];
    std::vector<int> left, right;
    for (int e : free) {
      if (IsTangentHoldingLineEdge(e, true))
        left.push_back(e);
      else if (IsTangentHoldingLineEdge(e, false))
        right.push_back(e);
    }
    for (int e : free) {
      TRACK_origination* o = NewOrigination();
      if (f && !left.empty() && e == left.front()) {
        o->AddTagSource(f);
      } else if (g && !right.empty() && e == right.front()) {
        o->AddTagSource(g);
      } else if (f && g) {
        auto base = [](unsigned source) {
          auto* ref = OM::TagAs<FACE_REFERENCE>(source);
          int face = 0, target = 0;
          if (ref) FREF_ask_face_on_top_target(ref, &face, &target);
          return face;
        };
        const int leftBase = base(f), rightBase = base(g);
        for (int b : {leftBase, rightBase}) {
          const int cross = GetCrossEdgeOnBaseFace(e, b);
          if (EDGE_REFERENCE* ref = cross ? EREF_find_eref_of_edge(cross) : nullptr)
            o->AddTagSource(OM_ask_object_tag(ref));
        }
        if (EdgeOnFace(e, leftBase, m_g0Tolerance) != 0) o->AddTagSource(f);
        if (EdgeOnFace(e, rightBase, m_g0Tolerance) != 0) o->AddTagSource(g);
      }
      t->Append(TRACK_topol_target_entityFactory::object(e, o));
    }
  }
}

int AFBFeatureData::GetCrossEdgeOnBaseFace(int edge, int face) const {
  const std::vector<int> edges = AFBUtility::KernelList(VX_FACE_ask_edges, face);
  if (edges.empty()) return 0;
  VX_range_o_s options{};
  options.o_t_version = 1;
  options.have_upper_bound = true;
  options.upper_bound = m_g0Tolerance;
  int result = VX_range_result_no_result_c;
  VX_range_r_s range{};
  if (VX_TOPOL_range_array(1, &edge, int(edges.size()), edges.data(), &options, &result, &range) != 0 ||
      result != VX_range_result_found_c)
    return 0;
  int kind = 0;
  const int nearest = range.end[1].entity;
  return nearest && VX_ENTITY_ask_class(nearest, &kind) == 0 && kind == VX_CLASS_edge ? nearest : 0;
}

void AFBFeatureData::CreateTrimEdgeTrackLabelTable(const AFBBlendFaceOrigination&, const std::vector<int>& trimEdges,
                                                   TRACK_label_table** table) {
  TRACK_label_table* t = TableIn(table);
  if (!t) return;
  std::vector<std::pair<int, int>> pairs;  // (face, edge)
  for (int e : trimEdges) {
    const std::vector<int> faces = AFBUtility::KernelList(VX_EDGE_ask_faces, e);
    if (faces.size() == 1 && !EREF_find_eref_of_edge(e)) pairs.emplace_back(faces[0], e);
  }
  std::sort(pairs.begin(), pairs.end());
  for (const auto& [face, e] : pairs) {
    FACE_REFERENCE* ref = FREF_ask_fref_of_face(face);
    TRACK_origination* o = NewOrigination();
    if (ref) o->AddTagSource(OM_ask_object_tag(ref));
    t->Append(TRACK_topol_target_entityFactory::object(e, o));
  }
}

// Both tables labelled from label 1 on with no previous tables, the edge
// table going on from where the face table stopped; each becomes the table
// the data holds (a table held before is cleaned, not deleted).
void AFBFeatureData::AssignFaceEdgeLabels(TRACK_label_table* faceTable, TRACK_label_table* edgeTable) {
  int counter = 1;
  for (auto [table, held] : {std::pair{faceTable, &m_blendFaceTrackLabelTable},
                             std::pair{edgeTable, &m_blendEdgeTrackLabelTable}}) {
    if (!table) continue;
    if (*held && *held != table) (*held)->cleanup_tracking_data();
    *held = table;
    auto* matcher = OM::ObjectAs<TRACK_match_maker>(OM_create_object(TRACK_match_makerClassId));
    std::unique_ptr<TRACK_labeling_manager> manager(TRACK_labeling_managerFactory::object(table, nullptr, matcher));
    manager->Run(m_frec, &counter);
    manager.reset();
    if (matcher) OM_delete_object(matcher);
  }
}

}  // namespace Vorn::ModlSurface
