// Track label tables of a face blend's results: blend faces from the faces
// they came from, the blend sheet's free edges from the walls they run
// along or meet, the trimmed walls' new edges from the wall face they bound.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "faceblend/afb_feature_data.h"
#include "faceblend/afb_utility.h"
#include "faceblend/utility/afb_kernel_checks.h"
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

// A table is created only when the caller's slot is null; a table already there is returned as it
// is, so the functions below append to its existing entries. The slot pointer itself must not be
// null.
TRACK_label_table* TableIn(TRACK_label_table** table) {
  if (!*table) *table = OM::ObjectAs<TRACK_label_table>(OM_create_object(TRACK_label_tableClassId));
  return *table;
}

TRACK_origination* NewOrigination() {
  return OM::ObjectAs<TRACK_origination>(OM_create_object(TRACK_originationClassId));
}

int CurveOfEdge(int edge) {
  int curve = 0;
  afb_kernel::Vx(VX_EDGE_ask_curve(edge, &curve));
  return curve;
}

// Both curves meet at five points of the first within a tenth of the
// modelling tolerance (kernel units).
bool CurvesCoincide(int a, int b) {
  VX_INTERVAL_s range{};
  if (!a || !b) return false;
  afb_kernel::Vx(VX_CURVE_ask_interval(a, &range));
  // The small constant keeps the limit above zero however small the scaled tolerance gets.
  const double limit = srfc1[0] * 0.1 * pxsfac[0] + 1e-10;
  // The samples come from the first curve alone, so the test is one-sided: a may run along just
  // part of b and still pass, while swapping the arguments can change the answer. An interval of 2
  // to 6 is sampled at 2, 3, 4, 5 and 6, and the first miss ends the test.
  for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    VX_VECTOR_s p{};
    afb_kernel::Vx(VX_CURVE_eval(a, range.low + f * (range.high - range.low), 0, &p));
    int result = VX_range_result_no_result_c;
    VX_range_1_r_s r{};
    afb_kernel::Vx(VX_GEOM_range_vector(b, &p, nullptr, &result, &r));
    if (result != VX_range_result_found_c || r.distance > limit) return false;
  }
  return true;
}

// How many of the edge's ends and mid-point lie on the face.
int EdgeOnFace(int edge, int face, double tolerance) {
  // A missing edge or face counts as no contact, so a caller may pass a base face of 0.
  if (!edge || !face) return 0;
  const int curve = CurveOfEdge(edge);
  VX_INTERVAL_s range{};
  if (!curve) return 0;
  afb_kernel::Vx(VX_CURVE_ask_interval(curve, &range));
  int on = 0;
  for (double f : {0.0, 0.5, 1.0}) {
    VX_VECTOR_s p{};
    int result = VX_range_result_no_result_c;
    VX_range_1_r_s r{};
    afb_kernel::Vx(VX_CURVE_eval(curve, range.low + f * (range.high - range.low), 0, &p));
    afb_kernel::Vx(VX_TOPOL_range_vector(face, &p, nullptr, &result, &r));
    // The result runs from 0 to 3. A point exactly at the tolerance is not counted.
    if (result == VX_range_result_found_c && r.distance < tolerance) ++on;
  }
  return on;
}

}  // namespace

// The edge lies along the u bound (low when asked, else high) of its face.
bool AFBFeatureData::IsTangentHoldingLineEdge(int edge, bool low) const {
  const int curve = CurveOfEdge(edge);
  const std::vector<int> faces = afb_kernel::List(VX_EDGE_ask_faces, edge);
  int surf = 0, fin = 0;
  if (!curve || faces.empty()) return false;
  afb_kernel::Vx(VX_FACE_ask_surf(faces[0], &surf));
  if (!surf) return false;
  VX_UVBOX_s box{}, finBox{};
  afb_kernel::Vx(VX_FACE_find_uvbox(faces[0], &box));
  afb_kernel::Vx(VX_EDGE_ask_first_fin(edge, &fin));
  afb_kernel::Vx(VX_FIN_find_uvbox(fin, &finBox));
  // An edge of constant u inside the face's box would miss an isoparametric curve taken at the box
  // bound, so the bound nearer to the edge is moved onto it. With a face from 0 to 1 and an edge
  // at 0.98, the high bound becomes 0.98 and the low one stays 0, so only the high test can use
  // the edge's own parameter.
  if (std::fabs(finBox.param[2] - finBox.param[0]) <= EQ_ask_number_tolerance()) {
    if (std::fabs(finBox.param[0] - box.param[0]) < std::fabs(finBox.param[0] - box.param[2]))
      box.param[0] = finBox.param[0];
    else
      box.param[2] = finBox.param[2];
  }
  int iso = 0;
  // A curve that cannot be made is reported and answered as "not on this bound"; the other kernel
  // calls here go through the raising wrapper instead.
  const int made = Error::report_and_continue(__FILE__, __LINE__, [&] {
    return VX_SURF_make_curve_u_isoparam(surf, low ? box.param[0] : box.param[2], &iso);
  });
  ScratchEntity held(iso);
  return made == 0 && iso && CurvesCoincide(curve, iso);
}


// Every blend face gets two originations on one target: the first names all its sources, the
// second no more than the first two. Sources a, b, c give {a, b, c} and {a, b}. The source order
// therefore matters, and the edge table relies on it too, taking the first two as the two wall
// sides.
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
    // The extra bound on i covers a face with fewer than two sources, whose second origination
    // then simply repeats the first.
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
    // An edge with a single face is free. Edges shared between blend faces are left out and get no
    // entry in this table.
    for (int e : afb_kernel::List(VX_FACE_ask_edges, face))
      if (afb_kernel::List(VX_EDGE_ask_faces, e).size() == 1) free.push_back(e);
    // Zero stands for a missing source and switches off the branches below that need it.
    const unsigned f = sources.empty() ? 0 : sources[0];
    const unsigned g = sources.size() < 2 ? 0 : sources[1];
    std::vector<int> left, right;
    for (int e : free) {
      // The low bound is tried first, so an edge that passes both tests is counted as left only.
      if (IsTangentHoldingLineEdge(e, true))
        left.push_back(e);
      else if (IsTangentHoldingLineEdge(e, false))
        right.push_back(e);
    }
    for (int e : free) {
      // The sources first: a kernel failure on the way leaves no record.
      std::vector<unsigned> from;
      // Only the first edge found on each side is labelled from its wall source alone. Further
      // edges on that side fall through to the last branch, like the end edges, and are labelled
      // by what they touch.
      if (f && !left.empty() && e == left.front()) {
        from.push_back(f);
      } else if (g && !right.empty() && e == right.front()) {
        from.push_back(g);
      } else if (f && g) {
        auto base = [](unsigned source) {
          auto* ref = OM::TagAs<FACE_REFERENCE>(source);
          int face = 0, target = 0;
          if (ref) afb_kernel::Checked([&] { return FREF_ask_face_on_top_target(ref, &face, &target); });
          return face;
        };
        const int leftBase = base(f), rightBase = base(g);
        for (int b : {leftBase, rightBase}) {
          // Sources are added in a fixed order: references of the crossed wall edges, left then
          // right, and after them the walls themselves. An end edge that crosses a referenced edge
          // on the left wall and touches both walls gets {cross edge, f, g}.
          const int cross = GetCrossEdgeOnBaseFace(e, b);
          EDGE_REFERENCE* ref = cross ? afb_kernel::Checked([&] { return EREF_find_eref_of_edge(cross); }) : nullptr;
          if (ref) from.push_back(OM_ask_object_tag(ref));
        }
        // One sampled point on the wall is enough, so an end edge that merely starts on the wall
        // is still traced to it.
        if (EdgeOnFace(e, leftBase, m_g0Tolerance) != 0) from.push_back(f);
        if (EdgeOnFace(e, rightBase, m_g0Tolerance) != 0) from.push_back(g);
      }
      TRACK_origination* o = NewOrigination();
      for (unsigned source : from) o->AddTagSource(source);
      // The target is appended even when no source was found, so every free edge has an entry, if
      // need be with an empty origination.
      t->Append(TRACK_topol_target_entityFactory::object(e, o));
    }
  }
}

// A failed range (or query) is raised, not answered as no edge.
int AFBFeatureData::GetCrossEdgeOnBaseFace(int edge, int face) const {
  const std::vector<int> edges = afb_kernel::List(VX_FACE_ask_edges, face);
  if (edges.empty()) return 0;
  VX_range_o_s options{};
  options.o_t_version = 1;
  options.have_upper_bound = true;
  // The bound makes the range report nothing for wall edges farther away than the tolerance, which
  // then comes back as 0.
  options.upper_bound = m_g0Tolerance;
  int result = VX_range_result_no_result_c;
  VX_range_r_s range{};
  afb_kernel::Vx(VX_TOPOL_range_array(1, &edge, int(edges.size()), edges.data(), &options, &result, &range));
  if (result != VX_range_result_found_c) return 0;
  int kind = 0;
  // The second end of the range belongs to the wall's edges, the first to the given edge. The
  // entity named there is accepted only if its class is edge; anything else is answered as 0.
  const int nearest = range.end[1].entity;
  if (nearest) afb_kernel::Vx(VX_ENTITY_ask_class(nearest, &kind));
  return nearest && kind == VX_CLASS_edge ? nearest : 0;
}

void AFBFeatureData::CreateTrimEdgeTrackLabelTable(const AFBBlendFaceOrigination&, const std::vector<int>& trimEdges,
                                                   TRACK_label_table** table) {
  TRACK_label_table* t = TableIn(table);
  if (!t) return;
  std::vector<std::pair<int, int>> pairs;  // (face, edge)
  for (int e : trimEdges) {
    const std::vector<int> faces = afb_kernel::List(VX_EDGE_ask_faces, e);
    // Edges that already carry a reference keep their identity through it and are skipped, as are
    // edges that do not have exactly one face.
    if (faces.size() == 1 && !EREF_find_eref_of_edge(e)) pairs.emplace_back(faces[0], e);
  }
  // Sorting by face and then edge makes the table's order independent of the order of trimEdges:
  // (12,40), (7,55), (12,31) become (7,55), (12,31), (12,40).
  std::sort(pairs.begin(), pairs.end());
  for (const auto& [face, e] : pairs) {
    FACE_REFERENCE* ref = FREF_ask_fref_of_face(face);
    TRACK_origination* o = NewOrigination();
    // A face without a reference still yields an entry for its edge, with no source in it.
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
    // The comparison keeps a table that is passed in again from being cleaned just before it is
    // labelled.
    if (*held && *held != table) (*held)->cleanup_tracking_data();
    *held = table;
    auto* matcher = OM::ObjectAs<TRACK_match_maker>(OM_create_object(TRACK_match_makerClassId));
    std::unique_ptr<TRACK_labeling_manager> manager(TRACK_labeling_managerFactory::object(table, nullptr, matcher));
    manager->Run(m_frec, &counter);
    // The manager was built on the matcher, so it has to be gone before the matcher is deleted.
    manager.reset();
    if (matcher) OM_delete_object(matcher);
  }
}

}  // namespace Vorn::ModlSurface
