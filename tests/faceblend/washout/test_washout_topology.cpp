// The washout sheet merged into the blend body: patched into a block when
// all faces are sewn, knitted along a given end edge or along the imprint
// of the washout's edge otherwise; the refusals and every kernel failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "datum_fixtures.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/washout/afb_washout_topology.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_delete_2.h"
#include "vxengine/vx_owners.h"

namespace washouttopologytest {
namespace {

using fixtures::kMillimetre;
using Vorn::ModlMath::AfbTrimAndSewOptions;
using Vorn::ModlMath::AfbWashoutTopology;

constexpr double kTol = 1e-5;  // kernel metres

std::vector<int> Listed(int (*ask)(int, int*, int**), int tag) {
  int n = 0, *items = nullptr;
  EXPECT_EQ(ask(tag, &n, &items), 0);
  std::vector<int> v(items, items + n);
  VX_MEMORY_free(items);
  return v;
}

bool Alive(int tag) {
  logical is = false;
  return tag && VX_ENTITY_is(tag, &is) == 0 && is;
}

int BodyOf(int face) {
  int body = 0;
  EXPECT_EQ(VX_FACE_ask_body(face, &body), 0);
  return body;
}

// The edge of the face whose two ends lie on x = x0 (mm).
int EdgeAtX(int face, double x0) {
  for (int e : Listed(VX_FACE_ask_edges, face)) {
    int v[2] = {0, 0};
    EXPECT_EQ(VX_EDGE_ask_vertices(e, v), 0);
    bool on = true;
    for (int vertex : v) {
      int point = 0;
      VX_VECTOR_s p{};
      EXPECT_EQ(VX_VERTEX_ask_point(vertex, &point), 0);
      EXPECT_EQ(VX_POINT_ask(point, &p), 0);
      on = on && std::fabs(p.x - x0 * kMillimetre) < 1e-9;
    }
    if (on) return e;
  }
  return 0;
}

class WashoutTopology : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    made.clear();
    fixtures::MillimetrePart::TearDown();
  }
  // A flat one-face sheet over x0..x1, y0..y1 on z (mm), normal +z (-z when
  // down); its face.
  int Rect(double x0, double x1, double y0, double y1, double z = 0, bool down = false) {
    VX_PLANE_sf_s sf{};
    sf.basis_set.location = VX_VECTOR_s{0, 0, z * kMillimetre};
    sf.basis_set.axis = VX_VECTOR_s{0, 0, down ? -1.0 : 1.0};
    sf.basis_set.ref_direction = VX_VECTOR_s{1, 0, 0};
    int plane = 0, body = 0;
    EXPECT_EQ(VX_PLANE_create(&sf, &plane), 0);
    const double v0 = down ? -y1 : y0, v1 = down ? -y0 : y1;
    const VX_UVBOX_s box{{x0 * kMillimetre, v0 * kMillimetre, x1 * kMillimetre, v1 * kMillimetre}};
    EXPECT_EQ(VX_SURF_make_sheet_body(plane, box, &body), 0);
    made.add(body);
    made.add(plane);
    const std::vector<int> faces = Listed(VX_BODY_ask_faces, body);
    EXPECT_EQ(faces.size(), 1u);
    return faces.empty() ? 0 : faces[0];
  }
  int Merge(AfbWashoutTopology& topology, int& washoutFace, int& adjacent,
            AfbWashoutTopology::Origination& origin) {
    topology.tolerance = kTol;
    return topology.MergeWashout(washoutFace, adjacent, origin);
  }
  AfbTrimAndSewOptions trim;
  Vorn::ScratchEntities made;
};

TEST_F(WashoutTopology, MissingInputIsRefusedWithoutKernelWork) {
  const int face = Rect(0, 50, 0, 40);
  const int edge = EdgeAtX(face, 50);
  struct Case {
    int washout, edge, target;
  } cases[] = {{0, edge, face}, {face, 0, face}, {face, edge, 0}};
  const long calls = VXT_call_count();
  for (const Case& c : cases) {
    AfbWashoutTopology topology(&trim, nullptr);
    topology.targetFace = c.target;
    topology.washoutEdge = c.edge;
    int washout = c.washout, adjacent = 7;
    AfbWashoutTopology::Origination origin;
    EXPECT_EQ(Merge(topology, washout, adjacent, origin), 4015361);
    EXPECT_EQ(adjacent, 0);
    EXPECT_TRUE(origin.empty());
  }
  EXPECT_EQ(VXT_call_count(), calls);
}

// The sheet beside the blend body meets it along a given end edge: knitted
// there, one body of two faces, the washout face kept.
TEST_F(WashoutTopology, AGivenEndEdgeIsKnittedWithoutImprint) {
  const int blend = Rect(0, 50, 0, 40), washout = Rect(50, 100, 0, 40);
  AfbWashoutTopology topology(&trim, nullptr);
  topology.targetFace = blend;
  topology.washoutEdge = EdgeAtX(washout, 50);
  topology.SetBlendEndEdges({EdgeAtX(blend, 50)});
  int face = washout, adjacent = -1;
  AfbWashoutTopology::Origination origin;
  const int marks = fixtures::open_kernel_marks();
  EXPECT_EQ(Merge(topology, face, adjacent, origin), 0);
  EXPECT_EQ(fixtures::open_kernel_marks(), marks);
  EXPECT_EQ(face, washout);
  EXPECT_EQ(adjacent, 0);
  EXPECT_TRUE(origin.empty());
  EXPECT_EQ(BodyOf(washout), BodyOf(blend));
  EXPECT_EQ(fixtures::body_face_count(BodyOf(blend)), 2);
  EXPECT_NEAR(fixtures::body_amount_mm(BodyOf(blend)), 4000.0, 1e-3);
  EXPECT_EQ(fixtures::check_body(BodyOf(blend)), "");
}

// Without end edges the washout's edge is imprinted on the blend body, the
// piece under the washout cut away and the sheet knitted on.
TEST_F(WashoutTopology, TheWashoutEdgeIsImprintedAndThePieceUnderItCut) {
  const int blend = Rect(0, 100, 0, 40), washout = Rect(50, 90, 0, 40);
  AfbWashoutTopology topology(&trim, nullptr);
  topology.targetFace = blend;
  topology.washoutEdge = EdgeAtX(washout, 50);
  int face = washout, adjacent = -1;
  AfbWashoutTopology::Origination origin;
  ASSERT_EQ(Merge(topology, face, adjacent, origin), 0);
  const int body = BodyOf(washout);
  EXPECT_EQ(BodyOf(blend), body);
  EXPECT_EQ(fixtures::body_face_count(body), 2);
  // 50 x 40 left of the blend, 40 x 40 of the washout.
  EXPECT_NEAR(fixtures::body_amount_mm(body), 3600.0, 1e-3);
  EXPECT_EQ(fixtures::check_body(body), "");
}

// Each kernel call of the imprint, trim and knit failed in turn: a code and
// the sheets as they were, or (a knit the kernel refuses) the washout left
// a sheet of its own.
TEST_F(WashoutTopology, EveryKernelFailureOfTheKnitLeavesTheSheets) {
  const int blend = Rect(0, 100, 0, 40), washout = Rect(50, 90, 0, 40);
  const int edge = EdgeAtX(washout, 50);
  int curve = 0;  // asked once, the edge's curve has its tag
  ASSERT_EQ(VX_EDGE_ask_curve(edge, &curve), 0);
  auto run = [&] {
    AfbWashoutTopology topology(&trim, nullptr);
    topology.targetFace = blend;
    topology.washoutEdge = edge;
    int face = washout, adjacent = 0;
    AfbWashoutTopology::Origination origin;
    return Merge(topology, face, adjacent, origin);
  };
  const std::string before = fixtures::dump_all();
  int mark = 0;
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  const long calls = fixtures::count_kernel_calls([&] { ASSERT_EQ(run(), 0); });
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  int failures = 0, code = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, [&](long) { ASSERT_EQ(VX_MARK_create(&mark), 0); },
      [&] { code = run(); },
      [&](long) {
        if (code != 0) {
          ++failures;
          EXPECT_EQ(code, 4015362);
          EXPECT_EQ(fixtures::dump_all(), before);
        }
        ASSERT_EQ(VX_MARK_goto(mark), 0);
        ASSERT_EQ(VX_MARK_delete(mark), 0);
        EXPECT_EQ(fixtures::dump_all(), before);
      });
  EXPECT_GT(failures, 0);
}

TEST_F(WashoutTopology, AnImprintThatMakesNoEdgeChangesNothing) {
  const int blend = Rect(0, 50, 0, 40), washout = Rect(150, 190, 0, 40, 10);
  AfbWashoutTopology topology(&trim, nullptr);
  topology.targetFace = blend;
  topology.washoutEdge = EdgeAtX(washout, 150);
  int curve = 0;  // asked once, the edge's curve has its tag
  ASSERT_EQ(VX_EDGE_ask_curve(topology.washoutEdge, &curve), 0);
  const std::string before = fixtures::dump_all();
  int face = washout, adjacent = -1;
  AfbWashoutTopology::Origination origin;
  EXPECT_EQ(Merge(topology, face, adjacent, origin), 0);
  EXPECT_EQ(fixtures::dump_all(), before);
  EXPECT_EQ(face, washout);
}

// A washout lying over the blend body on the same side of the trimming
// edge: a body of that face alone goes; one with more faces is refused and
// left as it was.
TEST_F(WashoutTopology, AWashoutOverTheSideFaceDeletesOnlyABodyOfThatFace) {
  const int blend = Rect(0, 50, 0, 40), washout = Rect(0, 50, 0, 40);
  {
    AfbWashoutTopology topology(&trim, nullptr);
    topology.targetFace = blend;
    topology.washoutEdge = EdgeAtX(washout, 50);
    topology.SetBlendEndEdges({EdgeAtX(blend, 50)});
    const int body = BodyOf(blend);
    int face = washout, adjacent = -1;
    AfbWashoutTopology::Origination origin;
    EXPECT_EQ(Merge(topology, face, adjacent, origin), 0);
    EXPECT_FALSE(Alive(body));
    EXPECT_TRUE(Alive(washout));
  }
  // Two faces: the side face and a neighbour knitted to it first.
  const int side = Rect(0, 50, 0, 40), beside = Rect(-50, 0, 0, 40), over = Rect(0, 50, 0, 40);
  {
    AfbWashoutTopology join(&trim, nullptr);
    join.targetFace = side;
    join.washoutEdge = EdgeAtX(beside, 0);
    join.SetBlendEndEdges({EdgeAtX(side, 0)});
    int face = beside, adjacent = 0;
    AfbWashoutTopology::Origination origin;
    ASSERT_EQ(Merge(join, face, adjacent, origin), 0);
    ASSERT_EQ(BodyOf(beside), BodyOf(side));
  }
  AfbWashoutTopology topology(&trim, nullptr);
  topology.targetFace = side;
  topology.washoutEdge = EdgeAtX(over, 50);
  topology.SetBlendEndEdges({EdgeAtX(side, 50)});
  const std::string before = fixtures::dump_all();
  int face = over, adjacent = -1;
  AfbWashoutTopology::Origination origin;
  EXPECT_EQ(Merge(topology, face, adjacent, origin), 4015362);
  EXPECT_EQ(fixtures::dump_all(), before);
}

// All faces sewn: a flat washout sheet over the block's top face (its
// normal down, into the block) is patched in; its face and the faces it
// borders come back.
class WashoutTopologySewn : public WashoutTopology {
 protected:
  void SetUp() override {
    WashoutTopology::SetUp();
    trim.SetToSewAllFaces(true);
    block = fixtures::make_block(100, 60, 40);
    washout = Rect(20, 80, 10, 50, 40, true);
    edge = EdgeAtX(washout, 20);
  }
  int Run(int& face, int& adjacent, AfbWashoutTopology::Origination& origin) {
    AfbWashoutTopology topology(&trim, nullptr);
    topology.targetFace = block.face("top");
    face = washout;
    topology.washoutEdge = edge;
    return Merge(topology, face, adjacent, origin);
  }
  fixtures::KernelBody block;
  int washout = 0, edge = 0;
};

TEST_F(WashoutTopologySewn, TheWashoutIsPatchedIntoTheBlendBody) {
  int face = 0, adjacent = -1;
  AfbWashoutTopology::Origination origin;
  ASSERT_EQ(Run(face, adjacent, origin), 0);
  EXPECT_EQ(fixtures::body_face_count(block.body), 7);
  EXPECT_NEAR(fixtures::body_amount_mm(block.body), 240000.0, 1.0);
  EXPECT_EQ(fixtures::check_body(block.body), "");
  EXPECT_EQ(BodyOf(face), block.body);
  ASSERT_FALSE(origin.empty());
  EXPECT_EQ(origin[0].first, face);
  // The target face itself is left out of the washout's sources.
  for (int f : origin[0].second) EXPECT_NE(f, block.face("top"));
  if (adjacent != 0) {
    const std::vector<int> faces = Listed(VX_BODY_ask_faces, block.body);
    EXPECT_NE(std::find(faces.begin(), faces.end(), adjacent), faces.end());
    EXPECT_NE(adjacent, face);
  }
}

TEST_F(WashoutTopologySewn, EveryKernelFailureRollsTheMergeBack) {
  const std::string before = fixtures::dump_all();
  long calls = 0;
  {
    int mark = 0;
    ASSERT_EQ(VX_MARK_create(&mark), 0);
    int face = 0, adjacent = 0;
    AfbWashoutTopology::Origination origin;
    calls = fixtures::count_kernel_calls([&] { ASSERT_EQ(Run(face, adjacent, origin), 0); });
    ASSERT_EQ(VX_MARK_goto(mark), 0);
    ASSERT_EQ(VX_MARK_delete(mark), 0);
    ASSERT_EQ(fixtures::dump_all(), before);
  }
  int failures = 0, mark = 0, code = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, [&](long) { ASSERT_EQ(VX_MARK_create(&mark), 0); },
      [&] {
        int face = 0, adjacent = 0;
        AfbWashoutTopology::Origination origin;
        code = Run(face, adjacent, origin);
      },
      [&](long) {
        if (code == 0) {
          // A failure the patch passes over: the merge is whole.
          EXPECT_EQ(fixtures::body_face_count(block.body), 7);
        } else {
          ++failures;
          EXPECT_EQ(code, 4015362);
          EXPECT_EQ(fixtures::dump_all(), before);
        }
        ASSERT_EQ(VX_MARK_goto(mark), 0);
        ASSERT_EQ(VX_MARK_delete(mark), 0);
        EXPECT_EQ(fixtures::dump_all(), before);
      });
  EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace washouttopologytest
