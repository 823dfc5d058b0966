// Bridge surfaces built between edges of a block's faces: the older
// B-surface bridges with their continuity checked on the sheet, the loft
// through offset section curves, the section curves themselves, the
// feature methods, and failures that leave the part as it was.

#include <gtest/gtest.h>

#include <array>
#include "ledger/undo.h"
#include "fixtures/kernel_faults.h"
#include <cmath>
#include <string>
#include <vector>

#include "docshape/skin_engines.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/boolean.h"
#include "laws/modl_refit.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "document/exp.h"
#include "foundry/memory.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/om.h"
#include "numerics/vec3.h"
#include "reckon/bridge_surface.h"
#include "reckon/bsurface_face.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/surface.h"
#include "skin_fixture.h"
#include "surfaces/freeform/bridge/bridge.h"
#include "vorn/BRIDGESRF_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "featureapp/bridge_bsurf.h"
#include "docutil/bsurface.h"

namespace skin_tests {
namespace {

using B = Vorn::BRIDGESRF_feature_parms;

// Length of a Bezier curve in the (y, z) plane by fine sampling.
double BezierLength(const std::vector<std::array<double, 2>>& poles) {
  const int n = static_cast<int>(poles.size()) - 1, steps = 4000;
  double length = 0, previous[2] = {poles[0][0], poles[0][1]};
  for (int s = 1; s <= steps; ++s) {
    const double t = static_cast<double>(s) / steps;
    std::vector<std::array<double, 2>> work = poles;
    for (int r = 1; r <= n; ++r)
      for (int i = 0; i <= n - r; ++i)
        for (int c = 0; c < 2; ++c) work[i][c] = (1 - t) * work[i][c] + t * work[i + 1][c];
    length += std::hypot(work[0][0] - previous[0], work[0][1] - previous[1]);
    previous[0] = work[0][0];
    previous[1] = work[0][1];
  }
  return length;
}

// The registered callback of a method of the bridge class.
template <class F>
F Method(const char* name) {
  return reinterpret_cast<F>(FMI_ask_callback(name, Vorn::BRIDGESRF_feature_parmsClassId, nullptr));
}

class BridgeBuild : public SkinPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SkinPart::SetUp());
    BRIDGESRF_init_method();
  }

  // A record between the top front and bottom front edges, both run from
  // x = 0 (their senses picked near that end).
  BRIDGESRF_data_s FrontRecord(int continuity) {
    BRIDGESRF_data_s d;
    BRIDGESRF_init_data(&d);
    d.face[0] = block.face("top");
    d.face[1] = block.face("bottom");
    d.edge[0] = block.edge("top front");
    d.edge[1] = block.edge("bottom front");
    const double near_top[3] = {2, 1, 45}, near_bottom[3] = {2, 1, -5};
    double mid[3], end[6];
    BRIDGESRF_ask_edge_dir(nullptr, d.face[0], d.edge[0], near_top, &d.edge_sense[0], mid, end);
    BRIDGESRF_ask_edge_dir(nullptr, d.face[1], d.edge[1], near_bottom, &d.edge_sense[1], mid, end);
    d.continuity[0] = d.continuity[1] = continuity;
    d.num_faces = 2;
    d.dist_tol = 0.01;
    d.angle_tol = 0.5;
    return d;
  }

  BRIDGESRF_data_s V90Record(BRIDGESRF_data_s d, const char* offset, const char* range_end, const char* drag);

  // A program's bridge of the record: its parameters, null (with a
  // failure) when none was made; the feature goes at tear-down.
  B* Created(BRIDGESRF_data_s& d) {
    int rc = -1;
    BRIDGESRF_pi_method(&d, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(d.frec, nullptr);
    if (rc != 0 || !d.frec) return nullptr;
    features.push_back(d.frec->GetTag());
    return static_cast<B*>(static_cast<Vorn::OM::Object*>(FREC_ask_parms_of_frec(d.frec)));
  }

  // The only face of a sheet and its surface record.
  static SURF* SheetSurface(int sheet) {
    int n = 0;
    Vorn::KernelArray<int> faces;
    VX_BODY_ask_faces(sheet, &n, faces.out());
    return n == 1 ? evsrfu(static_cast<tag_t>(faces.get()[0])) : nullptr;
  }
};

// Kernel bodies alive.
size_t BodyCount() {
  const std::string state = VXP_dump_state();
  size_t n = 0;
  for (size_t at = state.find("class=5007"); at != std::string::npos; at = state.find("class=5007", at + 1)) ++n;
  return n;
}

// Sheet normal and the v curve's derivatives at (u, v) of the record.
struct Station {
  double point[3], normal[3], dv[3], dvv[3];
};
Station At(const SURF* s, double u, double v) {
  EVM_surf_eval_data_s e{};
  evsrfe(s, u, v, 2, &e);
  Station st{};
  for (int c = 0; c < 3; ++c) {
    st.point[c] = e.point[c];
    st.normal[c] = e.normal[c];
    st.dv[c] = e.dv[c];
    st.dvv[c] = e.dvv[c];
  }
  return st;
}

TEST_F(BridgeBuild, OlderBridgesBetweenParallelEdges) {
  // The gap between the edges is 40; the faces leave the edges along -y.
  struct Row {
    const char* what;
    int continuity;
    int type;
    std::vector<std::array<double, 2>> section;  // (y, z) poles of the cross curve
    int release;  // of the part: edge labels from release 30 on
  } rows[] = {
      {"tangent", 1, 1, {{0, 40}, {-40.0 / 3, 40}, {-40.0 / 3, 0}, {0, 0}}, 30},
      {"curvature", 2, 2, {{0, 40}, {-8, 40}, {-16, 40}, {-16, 0}, {-8, 0}, {0, 0}}, 29},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    OM_set_int(TAG_ask_pointer_of_tag(part), Vorn::PART_part::releaseAttId, r.release);
    BRIDGESRF_data_s d = FrontRecord(r.continuity);
    B* p = Created(d);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->algorithm_version, 75);
    EXPECT_EQ(p->type, r.type);
    const int sheet = ToolBody(d.frec);
    ASSERT_NE(sheet, 0);
    EXPECT_NEAR(Amount(sheet), 100 * BezierLength(r.section), 0.5);
    // The edges along the top and bottom front edges are labelled 1 and 2,
    // the sheet's other two edges after them; none in an older part.
    std::vector<int> labels;
    int n_edges = 0;
    Vorn::KernelArray<int> edges;
    ASSERT_EQ(VX_BODY_ask_edges(sheet, &n_edges, edges.out()), 0);
    ASSERT_EQ(n_edges, 4);
    for (int e = 0; e < n_edges; ++e) {
      VX_BOX_s box{};
      ASSERT_EQ(VX_TOPOL_find_box(edges.get()[e], &box), 0);
      const int label = SKIN_ask_edge_label(edges.get()[e]);
      const bool flat = std::fabs(box.coord[5] - box.coord[2]) < 1e-6;
      if (r.release < 30) {
        EXPECT_EQ(label, 0);
      } else if (flat) {
        EXPECT_EQ(label, box.coord[2] > 0.02 ? 1 : 2);
      } else {
        labels.push_back(label);
      }
    }
    if (r.release >= 30) {
      EXPECT_EQ(labels.size(), 2u);
      for (int label : labels) EXPECT_TRUE(label == 3 || label == 4) << label;
    }
    SURF* s = SheetSurface(sheet);
    ASSERT_NE(s, nullptr);
    double box[4];
    ASSERT_EQ(evsrfp(s, box, nullptr), 0);
    for (int k = 0; k <= 4; ++k) {
      const double u = box[0] + (box[1] - box[0]) * k / 4;
      SCOPED_TRACE(k);
      for (int end = 0; end < 2; ++end) {
        const Station st = At(s, u, box[2 + end]);
        // Tangent continuity: the sheet's normal is the faces' (along z).
        EXPECT_NEAR(std::fabs(st.normal[2]), 1.0, 1e-6);
        // It leaves the edge along -y, at the edge's height.
        EXPECT_NEAR(st.point[2], end ? 0.0 : 40.0, 1e-6);
        EXPECT_NEAR(st.point[1], 0.0, 1e-6);
        EXPECT_LT(end ? -st.dv[1] : st.dv[1], 0.0);
        // Curvature continuity with the planes: no normal curvature along v.
        if (r.continuity == 2) {
          EXPECT_NEAR(Vorn::Math::dot(st.dvv, st.normal), 0.0, 1e-6);
        }
      }
    }
    evsrff(s);
  }
}

TEST_F(BridgeBuild, CurveMeshOfFourEdges) {
  // The top and bottom front edges with the left and right faces' front
  // edges across them: the mesh of the four edges spans the front face.
  const auto mesh_record = [&](int continuity) {
    BRIDGESRF_data_s d = FrontRecord(continuity);
    d.side_face[0] = block.face("left");
    d.side_edge[0] = block.edge("front left");
    d.side_face[1] = block.face("right");
    d.side_edge[1] = block.edge("front right");
    d.side_continuity[0] = d.side_continuity[1] = 0;
    d.num_faces = 4;
    return d;
  };
  BRIDGESRF_data_s d = mesh_record(0);
  B* p = Created(d);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->type, 6);
  const int sheet = ToolBody(d.frec);
  ASSERT_NE(sheet, 0);
  EXPECT_NEAR(Amount(sheet), 100 * 40, 1e-3);
  SURF* s = SheetSurface(sheet);
  ASSERT_NE(s, nullptr);
  double box[4];
  ASSERT_EQ(evsrfp(s, box, nullptr), 0);
  // Position continuity: the sheet's boundary runs along the four edges,
  // and the sheet lies in the front face (normal along y).
  for (int k = 0; k <= 4; ++k) {
    SCOPED_TRACE(k);
    for (int end = 0; end < 2; ++end) {
      const double t = k / 4.0;
      for (const Station& st : {At(s, box[0] + (box[1] - box[0]) * t, box[2 + end]),
                                At(s, box[end], box[2] + (box[3] - box[2]) * t)}) {
        EXPECT_NEAR(st.point[1], 0.0, 1e-6);
        EXPECT_NEAR(std::fabs(st.normal[1]), 1.0, 1e-6);
        const bool on_edge = std::fabs(st.point[2]) < 1e-6 || std::fabs(st.point[2] - 40) < 1e-6 ||
                             std::fabs(st.point[0]) < 1e-6 || std::fabs(st.point[0] - 100) < 1e-6;
        EXPECT_TRUE(on_edge) << st.point[0] << " " << st.point[2];
      }
    }
  }
  evsrff(s);
  // Held curvature-continuous to the top and bottom faces, the mesh leaves
  // each edge along the face's normal: it turns into the face's plane,
  // away from the face (toward -y), its pole rows next to the edges out in
  // front of the block.
  BRIDGESRF_data_s curved = mesh_record(2);
  int rc = -1;
  BRIDGESRF_pi_method(&curved, &rc);
  ASSERT_EQ(rc, 0);
  ASSERT_NE(curved.frec, nullptr);
  const int bulge = ToolBody(curved.frec);
  ASSERT_NE(bulge, 0);
  SURF* b = SheetSurface(bulge);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(evsrfp(b, box, nullptr), 0);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const double u = box[0] + (box[1] - box[0]) * k / 4.0;
    for (int end = 0; end < 2; ++end) {
      const Station st = At(b, u, box[2 + end]);
      EXPECT_NEAR(std::fabs(st.normal[2]), 1.0, 1e-6);
      EXPECT_NEAR(st.point[1], 0.0, 1e-6);
    }
    for (const double v : {box[2] + 0.005 * (box[3] - box[2]), box[3] - 0.005 * (box[3] - box[2])})
      EXPECT_LT(At(b, u, v).point[1], -0.05);
  }
  evsrff(b);
  features.push_back(curved.frec->GetTag());
}

TEST_F(BridgeBuild, ShapeFactorsScaleTheCrossTangents) {
  BRIDGESRF_data_s d = FrontRecord(1);
  d.shape_factor[0] = 2.0;
  d.shape_factor[1] = 0.5;
  int rc = -1;
  BRIDGESRF_pi_method(&d, &rc);
  ASSERT_EQ(rc, 0);
  features.push_back(d.frec->GetTag());
  SURF* s = SheetSurface(ToolBody(d.frec));
  ASSERT_NE(s, nullptr);
  double box[4];
  evsrfp(s, box, nullptr);
  const double u = 0.5 * (box[0] + box[1]), span = box[3] - box[2];
  // The plain bridge leaves each edge with 40 per unit v; the factors scale it.
  EXPECT_NEAR(std::fabs(At(s, u, box[2]).dv[1]) * span, 80.0, 1e-6);
  EXPECT_NEAR(std::fabs(At(s, u, box[3]).dv[1]) * span, 20.0, 1e-6);
  evsrff(s);
}

TEST_F(BridgeBuild, FailedCreationLeavesThePartAsItWas) {
  FrontRecord(1);  // the edges' geometry asked once
  const std::string before = fixtures::dump_all();
  struct Row {
    const char* what;
    int answer;
    void (*spoil)(BRIDGESRF_data_s&);
  } rows[] = {
      {"an edge without reference", BRIDGESRF_ERR_bad_edge, [](BRIDGESRF_data_s& d) { d.edge[1] = 0; }},
      {"a face without reference", BRIDGESRF_ERR_bad_face, [](BRIDGESRF_data_s& d) { d.face[0] = 0; }},
      {"a negative tolerance", 670403, [](BRIDGESRF_data_s& d) { d.dist_tol = -1; }},
      {"edges that meet", 671122, [](BRIDGESRF_data_s& d) { d.face[1] = 0; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    BRIDGESRF_data_s d = FrontRecord(1);
    r.spoil(d);
    if (r.answer == 671122) {
      // The front face's top edge is the top face's front edge.
      d.face[1] = block.face("front");
      d.edge[1] = block.edge("top front");
    }
    int rc = -1;
    BRIDGESRF_pi_method(&d, &rc);
    EXPECT_EQ(rc, r.answer);
    EXPECT_EQ(d.frec, nullptr);
    EXPECT_EQ(fixtures::dump_all(), before);
  }
}

TEST_F(BridgeBuild, OffsetSectionCurvesOnPlanarFaces) {
  const int top = block.face("top"), edge = block.edge("top front");
  int side = 0;
  EXPECT_FALSE(BRIDGESRF_IsIsoEdgeAvailable(edge, &side));
  // Across the top face from its front edge: 60 long, away from the edge.
  const tag_t path = BRIDGESRF_CreateOffsetHandlePath(0, 0, edge, top);
  ASSERT_NE(path, 0u);
  const Vorn::ScratchEntity path_held(static_cast<int>(path));
  Vorn::CurveRecord record(evcrvu(path));
  double limits[2], length = 0, start[3], end[3];
  evcrvp(record.get(), limits);
  ev_crv_length(record.get(), limits, &length);
  EXPECT_NEAR(length, 60.0, 1e-6);
  evcrve(record.get(), 0, limits[0], start);
  evcrve(record.get(), 0, limits[1], end);
  EXPECT_NEAR(start[1], 0.0, 1e-6);
  EXPECT_NEAR(end[1], 60.0, 1e-6);
  // A quarter across: the offset curve runs at y = 15 over the whole edge,
  // and the sheet it was made in is gone again.
  const size_t bodies = BodyCount();
  tag_t curve = 0;
  int rc = -1;
  BRIDGESRF_create_OCF(top, edge, 15.0 * pxsfac[0], 0, 90, &curve, &rc);
  EXPECT_EQ(rc, 0);
  ASSERT_NE(curve, 0u);
  UPDATE_log_entity_to_delete(curve);  // a product curve: deleted with the update's queue
  EXPECT_EQ(BodyCount(), bodies);
  Vorn::CurveRecord offset(evcrvu(curve));
  evcrvp(offset.get(), limits);
  for (int k = 0; k <= 4; ++k) {
    double p[3];
    evcrve(offset.get(), 0, limits[0] + (limits[1] - limits[0]) * k / 4, p);
    EXPECT_NEAR(p[1], 15.0, 1e-3);
    EXPECT_NEAR(p[2], 40.0, 1e-6);
  }
}

TEST_F(BridgeBuild, IsoSectionCurvesOfAB_SurfaceFace) {
  // A sheet of the B-surface of the top face: its edges lie on the
  // surface's boundaries.
  int error = 0;
  BSURF_DATA* bs = bs_from_rec_face(block.face("top"), 2, 0.01, &error);
  ASSERT_NE(bs, nullptr);
  struct Row {
    int side;
    double t;
    int direction;
    double at;
    bool reversed;
  } rows[] = {{1, 0.25, 1, 0.25, false}, {2, 0.25, 1, 0.75, true}, {3, 0.5, 2, 0.5, false}, {4, 0.1, 2, 0.9, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.side);
    BCURVE_DATA* iso = nullptr;
    ASSERT_EQ(BRIDGESRF_ExtractIsoCurveFromBS(bs, r.side, r.t, &iso), 0);
    // The side's parameter is normalised over the fixed direction's range.
    const int n = r.direction == 1 ? bs->num_poles_u : bs->num_poles_v;
    const int k = r.direction == 1 ? bs->order_u : bs->order_v;
    const double* knots = r.direction == 1 ? bs->knots_u : bs->knots_v;
    BCURVE_DATA* plain = em0918(bs, r.direction, knots[k - 1] + r.at * (knots[n] - knots[k - 1]));
    ASSERT_NE(plain, nullptr);
    double a[3], b[3];
    const double t0 = iso->knots[iso->order - 1], t1 = iso->knots[iso->num_poles];
    BCEV_evaluate(iso, 0, t0, a);
    BCEV_evaluate(plain, 0, r.reversed ? plain->knots[plain->num_poles] : plain->knots[plain->order - 1], b);
    EXPECT_LT(Vorn::Math::distance(a, b), 1e-9);
    (void)t1;
    ev0952(iso);
    ev0952(plain);
  }
  EXPECT_EQ(BRIDGESRF_ExtractIsoCurveFromBS(nullptr, 1, 0.5, nullptr), 1);
  ev4350(bs);
}

// A version-90 record between the front edges with the offsets, ranges and
// drags given as texts.
BRIDGESRF_data_s BridgeBuild::V90Record(BRIDGESRF_data_s d, const char* offset, const char* range_end,
                                        const char* drag) {
  const char* ranges[4] = {"0", range_end, "0", "100"};
  for (int i = 0; i < 4; ++i) d.range_exp[i] = Exp(ranges[i]);
  d.offset_value_exp[0] = Exp(offset);
  d.offset_value_exp[1] = Exp(offset);
  d.drag_factor_exp[0] = Exp(drag);
  d.drag_factor_exp[1] = Exp("1");
  return d;
}

// The stations of the surface's boundaries (five along each) that lie on
// the block's top or bottom face, short of the sheet's sides at x = 0 and
// x = 100.
std::vector<EVM_surf_eval_data_s> OnTopOrBottom(const SURF* s) {
  double box[4];
  evsrfp(s, box, nullptr);
  std::vector<EVM_surf_eval_data_s> out;
  for (int k = 0; k <= 4; ++k)
    for (int end = 0; end < 2; ++end)
      for (int dir = 0; dir < 2; ++dir) {
        const double u = dir ? box[end] : box[0] + (box[1] - box[0]) * k / 4;
        const double v = dir ? box[2] + (box[3] - box[2]) * k / 4 : box[2 + end];
        EVM_surf_eval_data_s e{};
        evsrfe(s, u, v, 1, &e);
        const bool on_top = std::fabs(e.point[2] - 40) < 1e-6, on_bottom = std::fabs(e.point[2]) < 1e-6;
        if (!on_top && !on_bottom) continue;
        if (std::fabs(e.point[0]) < 1e-6 || std::fabs(e.point[0] - 100) < 1e-6) continue;
        out.push_back(e);
      }
  return out;
}

TEST_F(BridgeBuild, Version90BridgesThroughOffsetSections) {
  // Offsets in percent of the faces' 60 mm depth: the sections run at y = 0
  // and y = 30 on the top and bottom faces.
  struct Row {
    const char* offset;
    double y;
  } rows[] = {{"0", 0.0}, {"50", 30.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.offset);
    BRIDGESRF_data_s d = V90Record(FrontRecord(1), r.offset, "100", "1");
    int rc = -1;
    BRIDGESRF_create_frec(&d, &rc);
    ASSERT_EQ(rc, 0);
    features.push_back(d.frec->GetTag());
    B* p = static_cast<B*>(static_cast<Vorn::OM::Object*>(FREC_ask_parms_of_frec(d.frec)));
    EXPECT_EQ(p->algorithm_version, 90);
    EXPECT_EQ(p->type, 5);
    EXPECT_EQ(p->GetIDataCount(), 6);
    const int sheet = ToolBody(d.frec);
    ASSERT_NE(sheet, 0);
    int n = 0;
    Vorn::KernelArray<int> faces;
    VX_BODY_ask_faces(sheet, &n, faces.out());
    ASSERT_GE(n, 1);
    // Along both section curves the sheet meets its face at the section's
    // depth with the face's normal (tangent continuity).
    int checked = 0;
    for (int f = 0; f < n; ++f) {
      SURF* s = evsrfu(static_cast<tag_t>(faces.get()[f]));
      ASSERT_NE(s, nullptr);
      for (const EVM_surf_eval_data_s& e : OnTopOrBottom(s)) {
        ++checked;
        EXPECT_NEAR(e.point[1], r.y, 1e-3);
        EXPECT_NEAR(std::fabs(e.normal[2]), 1.0, 1e-3);
      }
      evsrff(s);
    }
    EXPECT_GT(checked, 4);
  }
}

// With refit options the version-90 bridge is lofted free and refitted
// (quintic in three segments along the sections), and lofted again through
// the refitted loft's first and last iso curves held to the faces: the
// sheet is tangent to both faces and runs quintic along its sections.
TEST_F(BridgeBuild, Version90RefitRepeatsTheLoftThroughTheRefittedSections) {
  for (const bool refit : {false, true}) {
    SCOPED_TRACE(refit);
    BRIDGESRF_data_s d = V90Record(FrontRecord(1), "0", "100", "1");
    if (refit) {
      REBUILD_init_api_data(0, &d.refit_data);
      d.refit_data->u_method = d.refit_data->v_method = 2;
      d.refit_data->u_degree = d.refit_data->v_degree = 5;
      d.refit_data->u_segments = d.refit_data->v_segments = 3;
      d.refit_data->distance_tolerance = 0.01;
    }
    int rc = -1;
    BRIDGESRF_create_frec(&d, &rc);
    if (d.refit_data) REBUILD_init_api_data(1, &d.refit_data);
    ASSERT_EQ(rc, 0);
    features.push_back(d.frec->GetTag());
    const int sheet = ToolBody(d.frec);
    ASSERT_NE(sheet, 0);
    int n = 0;
    Vorn::KernelArray<int> faces;
    ASSERT_EQ(VX_BODY_ask_faces(sheet, &n, faces.out()), 0);
    ASSERT_EQ(n, 1);
    SURF* s = evsrfu(static_cast<tag_t>(faces.get()[0]));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->kind, SURF_BSURF);
    const auto* bs = static_cast<const BSURF_DATA*>(s->data);
    EXPECT_EQ(bs->order_u == 6 || bs->order_v == 6, refit) << bs->order_u << " x " << bs->order_v;
    const std::vector<EVM_surf_eval_data_s> stations = OnTopOrBottom(s);
    EXPECT_GT(stations.size(), 4u);
    for (const EVM_surf_eval_data_s& e : stations) EXPECT_NEAR(std::fabs(e.normal[2]), 1.0, 1e-3) << "tangent to the face";
    evsrff(s);
  }
}

TEST_F(BridgeBuild, Version90ValueAndRangeErrors) {
  struct Row {
    const char* what;
    BRIDGESRF_data_s d;
    int answer;
  } rows[] = {
      {"a negative offset", V90Record(FrontRecord(1), "-1", "100", "1"), BRIDGESRF_ERR_bad_value},
      {"a range past 100", V90Record(FrontRecord(1), "0", "100.0001", "1"), BRIDGESRF_ERR_bad_value},
      {"a negative drag", V90Record(FrontRecord(1), "0", "100", "-0.5"), BRIDGESRF_ERR_bad_value},
      {"a range that ends before it starts", V90Record(FrontRecord(1), "0", "100", "1"), BRIDGESRF_ERR_bad_range},
  };
  rows[3].d.range_exp[2] = Exp("30");
  rows[3].d.range_exp[3] = Exp("20");
  rows[3].d.end_to_end[1] = false;
  const std::string before = fixtures::dump_all();
  for (Row& r : rows) {
    SCOPED_TRACE(r.what);
    int rc = -1;
    BRIDGESRF_create_frec(&r.d, &rc);
    EXPECT_EQ(rc, r.answer);
    EXPECT_EQ(r.d.frec, nullptr);
    EXPECT_EQ(fixtures::dump_all(), before);
  }
}

TEST_F(BridgeBuild, CreationUnderEveryKernelFailure) {
  // A current part: the edges are labelled too.
  OM_set_int(TAG_ask_pointer_of_tag(part), Vorn::PART_part::releaseAttId, 30);
  const BRIDGESRF_data_s given = FrontRecord(2);
  // The kernel's current partition is no part of the marks: each run puts
  // back the one found here (again when the failed call is the putting back).
  const int partition = UNDO_KV_ask_current_partition();
  const int failed = FailEachCall([&] {
    BRIDGESRF_data_s d = given;
    int rc = -1;
    BRIDGESRF_pi_method(&d, &rc);
    // A failure leaves no record behind.
    if (rc != 0) {
      EXPECT_EQ(d.frec, nullptr);
    }
    if (Vorn::Error::KernelCode([&] { return UNDO_KV_set_current_partition(partition); }))
      UNDO_KV_set_current_partition(partition);
    return rc;
  });
  EXPECT_GT(failed, 0);
}

TEST_F(BridgeBuild, FeatureMethods) {
  BRIDGESRF_data_s d = FrontRecord(1);
  int rc = -1;
  BRIDGESRF_pi_method(&d, &rc);
  ASSERT_EQ(rc, 0);
  features.push_back(d.frec->GetTag());
  char* name = nullptr;
  const auto ask_name = Method<FMI_ask_name_f>("ask_name");
  ASSERT_NE(ask_name, nullptr);
  EXPECT_EQ(ask_name(d.frec, &name), 0);
  EXPECT_STREQ(name, "BRIDGESRF_SHEET");
  SM_free(name);
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = 0;
  const auto ask_exps = Method<FMI_ask_exps_f>("ask_exps");
  ASSERT_NE(ask_exps, nullptr);
  EXPECT_EQ(ask_exps(d.frec, &exps, &names, &count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(names[0], "Distance Tolerance");
  EXPECT_STREQ(names[1], "Angle Tolerance");
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(exps[0]), 0.01);
  for (int i = 0; i < count; ++i) SM_free(names[i]);
  SM_free(names);
  SM_free(exps);
  // A suppressed bridge builds no body and answers no error.
  const auto create_body = Method<FMI_create_body_f>("create_body");
  ASSERT_NE(create_body, nullptr);
  SUP_set_suppress_frec(d.frec, 1);
  int body = -1;
  EXPECT_EQ(create_body(d.frec, 2, &body), 0);
  EXPECT_EQ(body, 0);
  SUP_set_suppress_frec(d.frec, 0);
  // Its parents: the two faces' references and the edges'.
  Vorn::TagSetHolder parents_held;
  Vorn::OM::Set* parents = parents_held.get();
  EXPECT_EQ(Method<FMI_ask_parents_f>("ask_parents")(d.frec, 0, parents), 0);
  B* p = static_cast<B*>(static_cast<Vorn::OM::Object*>(FREC_ask_parms_of_frec(d.frec)));
  for (const Vorn::OM::AttributeId& a : {B::frefAttId, B::erefAttId})
    for (int i = 0; i < 2; ++i)
      EXPECT_TRUE(OM_is_member_of_set(parents, OM_ask_object_tag(OM_ask_pointer_elem(p, a, i))));
  // Losing a face's reference deletes the bridge with it.
  Vorn::TagSetHolder deleted_held;
  Vorn::OM::Set* deleted = deleted_held.get();
  OM_insert_into_set(deleted, OM_ask_pointer_elem(p, B::frefAttId, 1));
  EXPECT_EQ(Method<FMI_process_delete_links_f>("process_delete_links")(d.frec, false, deleted), 0);
  EXPECT_TRUE(OM_is_member_of_set(deleted, d.frec->GetTag()));
}

// A bridge that lost a face's reference is kept as a body without history
// when the core keeps such features and the caller lets it convert; else
// it goes with its input.
TEST_F(BridgeBuild, LostInputKeptAsABodyByTheCoresSwitch) {
  struct Case {
    bool keep, convert, suppressed, kept;
  };
  for (const Case c : {Case{true, true, false, true}, Case{true, false, false, false}, Case{false, true, false, false},
                       Case{true, true, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.keep << c.convert << c.suppressed);
    BRIDGESRF_data_s d = FrontRecord(1);
    int rc = -1;
    BRIDGESRF_pi_method(&d, &rc);
    ASSERT_EQ(rc, 0);
    features.push_back(d.frec->GetTag());
    const int body = FREC_ask_tool_body(d.frec);
    ASSERT_NE(body, 0);
    B* p = static_cast<B*>(static_cast<Vorn::OM::Object*>(FREC_ask_parms_of_frec(d.frec)));
    Vorn::TagSetHolder deleted_held;
    Vorn::OM::Set* deleted = deleted_held.get();
    OM_insert_into_set(deleted, OM_ask_pointer_elem(p, B::frefAttId, 0));
    if (c.suppressed) SUP_set_suppress_frec(d.frec, 1);
    const bool before = DELETE_CM_set_dumbify_feature(c.keep);
    EXPECT_EQ(Method<FMI_process_delete_links_f>("process_delete_links")(d.frec, c.convert, deleted), 0);
    DELETE_CM_set_dumbify_feature(before);
    if (c.suppressed) SUP_set_suppress_frec(d.frec, 0);
    EXPECT_EQ(OM_is_member_of_set(deleted, d.frec->GetTag()), !c.kept);
    if (c.kept) {
      EXPECT_STREQ(FREC_ask_type(d.frec), "UNPARAMETERIZED_FEATURE");
      EXPECT_EQ(FREC_ask_parms_of_frec(d.frec), nullptr);
      EXPECT_EQ(FREC_ask_tool_body(d.frec), body) << "the sheet stays";
    } else {
      EXPECT_STREQ(FREC_ask_type(d.frec), "BRIDGESRF_SHEET");
    }
  }
}

}  // namespace
}  // namespace skin_tests
