// The body patcher on a block: an open box cap patched into its top face,
// the refusals, every kernel failure, and the patched block read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "datum_fixtures.h"
#include "document/es.h"
#include "foundry/file.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "faceblend/washout/vx_body_patcher.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "second_process.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_face_delete_2.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace Vorn::ModlMath {
// Reaches the patcher's private steps.
struct VxBodyPatcherProbe {
  static double EdgeTol(const VxBodyPatcher& p, int edge, double tol) {
    double t = -1;
    p.GetEdgeSpecificTol(edge, tol, t);
    return t;
  }
  // The sheet face deletion; a raised kernel failure as its code.
  static int DeleteFromSheet(const VxBodyPatcher& p, const std::vector<int>& faces) {
    try {
      return p.DeleteFacesFromSheetBody(faces);
    } catch (const Error::Exception& e) {
      e.endHandling();
      return e.askCode();
    }
  }
};
}  // namespace Vorn::ModlMath

namespace {

using fixtures::kMillimetre;
using Vorn::ModlMath::VxBodyPatcher;

constexpr double kTol = 1e-5;  // kernel metres
constexpr const char* kSavedBlockEnv = "BRENFOLD_PATCHED_BLOCK";

std::vector<int> FacesOf(int body) {
  int n = 0, *f = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, &f), 0);
  std::vector<int> v(f, f + n);
  VX_MEMORY_free(f);
  return v;
}

// The open cap: a 60 x 40 x 5 box over x 20..80, y 10..50 standing on
// z = 40, its bottom face taken away.
fixtures::KernelBody MakeCap(double x0 = 20, double y0 = 10, double z0 = 40) {
  fixtures::Placement at;
  at.origin[0] = x0, at.origin[1] = y0, at.origin[2] = z0;
  fixtures::KernelBody cap = fixtures::make_block(60, 40, 5, kMillimetre, at);
  const int bottom = cap.face("bottom");
  const VX_FACE_delete_2_o_s options = VX_FACE_delete_2_o_m;
  VX_TOPOL_track_r_s tracking{0, nullptr};
  EXPECT_EQ(VX_FACE_delete_2(1, &bottom, &options, &tracking), 0);
  VX_TOPOL_track_r_f(&tracking);
  return cap;
}

// Faces still carrying a tracking attribute.
int TrackedFaces(const std::vector<int>& faces) {
  int attdef = 0;
  EXPECT_EQ(VX_ATTDEF_find("Vorn/VxBodyPatcher_TrackingAttrib", &attdef), 0);
  if (attdef == 0) return 0;
  int tracked = 0;
  for (int f : faces) {
    logical alive = false;
    VX_ENTITY_is(f, &alive);
    if (!alive) continue;
    int n = 0, *a = nullptr;
    EXPECT_EQ(VX_ENTITY_ask_attribs(f, attdef, &n, &a), 0);
    VX_MEMORY_free(a);
    tracked += n > 0;
  }
  return tracked;
}

class BodyPatcher : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    MillimetrePart::SetUp();
    block = fixtures::make_block(100, 60, 40);
    cap = MakeCap();
    blockFaces = FacesOf(block.body);
    capFaces = FacesOf(cap.body);
  }
  void FailEveryCallOfShare(int share);
  int Patch(VxBodyPatcher& p) {
    p.SetRemoveDirection(cap.face("top"), true);
    return p.PatchBody();
  }
  fixtures::KernelBody block, cap;
  std::vector<int> blockFaces, capFaces;
};

TEST_F(BodyPatcher, TheCapClosesOverTheTopFace) {
  VxBodyPatcher patcher(block.body, cap.body, kTol);
  ASSERT_EQ(Patch(patcher), 0);
  EXPECT_EQ(fixtures::body_face_count(block.body), 11);
  EXPECT_NEAR(fixtures::body_amount_mm(block.body), 252000.0, 1.0);
  EXPECT_EQ(fixtures::check_body(block.body), "");
  int type = 0;
  ASSERT_EQ(VX_BODY_ask_type(block.body, &type), 0);
  EXPECT_EQ(type, VX_BODY_type_solid_c);
  logical toolAlive = true;
  VX_ENTITY_is(cap.body, &toolAlive);
  EXPECT_FALSE(toolAlive);
  EXPECT_EQ(TrackedFaces(FacesOf(block.body)), 0);

  // Every block face stands for itself (the top's outer piece for the top);
  // the lid borders only patch faces, each side the top face.
  VxBodyPatcher::Origination target, patch;
  patcher.AskTargetFaceOrigination(target);
  patcher.AskPatchFaceOrigination(patch);
  ASSERT_EQ(target.size(), 6u);
  std::set<int> sources;
  for (const auto& [face, list] : target) {
    ASSERT_EQ(list.size(), 1u);
    sources.insert(list[0]);
  }
  EXPECT_EQ(sources, std::set<int>(blockFaces.begin(), blockFaces.end()));
  ASSERT_EQ(patch.size(), 5u);
  for (const auto& [face, list] : patch) {
    EXPECT_NE(std::find(capFaces.begin(), capFaces.end(), face), capFaces.end());
    if (face == cap.face("top")) EXPECT_TRUE(list.empty());
    else EXPECT_EQ(list, std::vector<int>{block.face("top")});
  }
  VxBodyPatcher::Origination all, changed;
  patcher.AskTargetFaceProduct(false, all);
  patcher.AskTargetFaceProduct(true, changed);
  EXPECT_EQ(all.size(), 6u);
  EXPECT_LE(changed.size(), 1u);
  for (const auto& [source, faces] : changed) EXPECT_EQ(source, block.face("top"));
}

// The top cut into 16 strips: the cap's rim meets many pieces, whose edges
// are made tolerant together before the knit; the solid is closed as before.
TEST_F(BodyPatcher, ATopCutIntoStripsIsPatchedWhole) {
  std::vector<int> lines;
  std::vector<VX_INTERVAL_s> intervals;
  for (int k = 1; k < 16; ++k) {
    const VX_LINE_sf_s sf{{0.1 * k / 16, 0, 0.04}, {0, 1, 0}};
    int line = 0;
    ASSERT_EQ(VX_LINE_create(&sf, &line), 0);
    lines.push_back(line);
    intervals.push_back({0, 0.06});
  }
  const VX_BODY_imprint_cus_normal_o_s options = VX_BODY_imprint_cus_normal_o_m;
  VX_TOPOL_track_r_s tracking{0, nullptr};
  ASSERT_EQ(VX_BODY_imprint_cus_normal(block.body, int(lines.size()), lines.data(), intervals.data(), 1e-7, &options,
                                       &tracking),
            0);
  VX_TOPOL_track_r_f(&tracking);
  ASSERT_EQ(VX_ENTITY_delete(int(lines.size()), lines.data()), 0);
  ASSERT_EQ(fixtures::body_face_count(block.body), 21);
  VxBodyPatcher patcher(block.body, cap.body, kTol);
  ASSERT_EQ(Patch(patcher), 0);
  EXPECT_NEAR(fixtures::body_amount_mm(block.body), 252000.0, 1.0);
  EXPECT_EQ(fixtures::check_body(block.body), "");
  int type = 0;
  ASSERT_EQ(VX_BODY_ask_type(block.body, &type), 0);
  EXPECT_EQ(type, VX_BODY_type_solid_c);
  EXPECT_EQ(TrackedFaces(FacesOf(block.body)), 0);
  VxBodyPatcher::Origination patch;
  patcher.AskPatchFaceOrigination(patch);
  EXPECT_EQ(patch.size(), 5u);
}

// With its direction face given, the ray looks ahead only: the lid facing
// away from the block sees nothing.
TEST_F(BodyPatcher, TheDirectionFaceLooksAheadOnly) {
  const std::string before = fixtures::dump_all();
  VxBodyPatcher patcher(block.body, cap.body, kTol);
  patcher.SetRemoveDirection(cap.face("top"), false);
  EXPECT_EQ(patcher.PatchBody(), 671149);
  EXPECT_EQ(fixtures::dump_all(), before);
  EXPECT_EQ(TrackedFaces(blockFaces), 0);
}

// A cap over the block's whole depth cuts the top into three: the two
// pieces left both come from the top face.
TEST_F(BodyPatcher, ATopFaceCutInTwoHasOneProductEntry) {
  fixtures::Placement at;
  at.origin[0] = 20;
  at.origin[2] = 40;
  fixtures::KernelBody wide = fixtures::make_block(60, 60, 5, kMillimetre, at);
  const int bottom = wide.face("bottom");
  const VX_FACE_delete_2_o_s options = VX_FACE_delete_2_o_m;
  VX_TOPOL_track_r_s tracking{0, nullptr};
  ASSERT_EQ(VX_FACE_delete_2(1, &bottom, &options, &tracking), 0);
  VX_TOPOL_track_r_f(&tracking);
  VxBodyPatcher patcher(block.body, wide.body, kTol);
  patcher.SetRemoveDirection(wide.face("top"), true);
  ASSERT_EQ(patcher.PatchBody(), 0);
  EXPECT_NEAR(fixtures::body_amount_mm(block.body), 258000.0, 1.0);
  EXPECT_EQ(fixtures::check_body(block.body), "");
  VxBodyPatcher::Origination changed, all;
  patcher.AskTargetFaceProduct(true, changed);
  patcher.AskTargetFaceProduct(false, all);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].first, block.face("top"));
  EXPECT_EQ(changed[0].second.size(), 2u);
  EXPECT_EQ(all.size(), 6u);
}

// A lid over the whole top: its free edges lie on the top's edges, found
// by the pair search or named by the caller, and nothing is imprinted.
TEST_F(BodyPatcher, FreeEdgesOnTargetEdgesDivideWithoutImprint) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named);
    const fixtures::KernelBody target = fixtures::make_block(100, 60, 40);
    fixtures::Placement at;
    at.origin[2] = 40;
    fixtures::KernelBody lid = fixtures::make_block(100, 60, 5, kMillimetre, at);
    const int bottom = lid.face("bottom");
    const VX_FACE_delete_2_o_s options = VX_FACE_delete_2_o_m;
    VX_TOPOL_track_r_s tracking{0, nullptr};
    ASSERT_EQ(VX_FACE_delete_2(1, &bottom, &options, &tracking), 0);
    VX_TOPOL_track_r_f(&tracking);
    VxBodyPatcher patcher(target.body, lid.body, kTol);
    patcher.SetRemoveDirection(lid.face("top"), true);
    if (named) {
      for (const char* side : {"front", "back", "left", "right"}) {
        const int toolEdge = lid.edge(std::string("bottom ") + side);
        EXPECT_TRUE(patcher.AddCoincidentEdgePair({target.edge(std::string("top ") + side)}, toolEdge)) << side;
      }
    } else {
      patcher.SetFindCoincidentEdgePair(true);
    }
    ASSERT_EQ(patcher.PatchBody(), 0);
    EXPECT_EQ(fixtures::body_face_count(target.body), 10);
    EXPECT_NEAR(fixtures::body_amount_mm(target.body), 270000.0, 1.0);
    logical alive = false;
    VX_ENTITY_is(target.face("top"), &alive);
    EXPECT_FALSE(alive);
  }
}

// A sheet target: the block opened at its bottom gains the cap's faces.
TEST_F(BodyPatcher, ASheetTargetIsPatchedToo) {
  const int bottom = block.face("bottom");
  const VX_FACE_delete_2_o_s options = VX_FACE_delete_2_o_m;
  VX_TOPOL_track_r_s tracking{0, nullptr};
  ASSERT_EQ(VX_FACE_delete_2(1, &bottom, &options, &tracking), 0);
  VX_TOPOL_track_r_f(&tracking);
  const double area = fixtures::body_amount_mm(block.body);
  VxBodyPatcher patcher(block.body, cap.body, kTol);
  ASSERT_EQ(Patch(patcher), 0);
  int type = 0;
  ASSERT_EQ(VX_BODY_ask_type(block.body, &type), 0);
  EXPECT_EQ(type, VX_BODY_type_sheet_c);
  EXPECT_EQ(fixtures::body_face_count(block.body), 10);
  EXPECT_NEAR(fixtures::body_amount_mm(block.body), area + 1000.0, 0.01);
}

// The open box without its top, front and back falls into its left and
// right sides: each a sheet of its own, the group of all faces split with
// them; every kernel failure on the way leaves the box as it was.
TEST_F(BodyPatcher, ASheetFallingApartKeepsItsGroupsPerPiece) {
  const int bottom = block.face("bottom");
  const VX_FACE_delete_2_o_s options = VX_FACE_delete_2_o_m;
  VX_TOPOL_track_r_s tracking{0, nullptr};
  ASSERT_EQ(VX_FACE_delete_2(1, &bottom, &options, &tracking), 0);
  VX_TOPOL_track_r_f(&tracking);
  const std::vector<int> sides = FacesOf(block.body);
  int group = 0;
  ASSERT_EQ(VX_GROUP_create(block.body, 5, &group), 0);
  ASSERT_EQ(VX_GROUP_add_entities(group, int(sides.size()), sides.data()), 0);
  const std::vector<int> gone{block.face("top"), block.face("front"), block.face("back")};
  const std::string before = fixtures::dump_all();
  VxBodyPatcher patcher(block.body, cap.body, kTol);
  int mark = 0;
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  const long calls = fixtures::count_kernel_calls(
      [&] { ASSERT_EQ(Vorn::ModlMath::VxBodyPatcherProbe::DeleteFromSheet(patcher, gone), 0); });
  int left = 0, right = 0;
  ASSERT_EQ(VX_FACE_ask_body(block.face("left"), &left), 0);
  ASSERT_EQ(VX_FACE_ask_body(block.face("right"), &right), 0);
  EXPECT_NE(left, right);
  EXPECT_TRUE(left == block.body || right == block.body);
  for (int body : {left, right}) {
    EXPECT_EQ(fixtures::body_face_count(body), 1);
    int n = 0, *groups = nullptr;
    ASSERT_EQ(VX_PART_ask_groups(body, &n, &groups), 0);
    std::vector<int> g(groups, groups + n);
    VX_MEMORY_free(groups);
    ASSERT_EQ(g.size(), 1u);
    int k = 0, *members = nullptr;
    ASSERT_EQ(VX_GROUP_ask_entities(g[0], &k, &members), 0);
    EXPECT_EQ(std::vector<int>(members, members + k), FacesOf(body));
    VX_MEMORY_free(members);
  }
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  ASSERT_EQ(fixtures::dump_all(), before);
  int failed = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, [&](long) {},
      [&] {
        const int code = Vorn::ModlMath::VxBodyPatcherProbe::DeleteFromSheet(patcher, gone);
        failed += code != 0;
        EXPECT_TRUE(code == 0 || code > 820000) << code;
      },
      [&](long) {
        ASSERT_EQ(VX_MARK_goto(mark), 0);
        ASSERT_EQ(fixtures::dump_all(), before);
      });
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  EXPECT_GT(failed, 0);
}

TEST_F(BodyPatcher, RefusalsLeaveTheBlockAsItWas) {
  fixtures::Placement beside;
  beside.origin[0] = 300;
  const fixtures::KernelBody farCap = MakeCap(300, 0, 0);
  const int otherPartition = [] {
    int p = 0;
    EXPECT_EQ(VXP_partition_create(&p), 0);
    return p;
  }();
  const int home = VXP_ask_current_partition();
  ASSERT_EQ(VXP_set_current_partition(otherPartition), 0);
  const fixtures::KernelBody strangerCap = MakeCap();
  ASSERT_EQ(VXP_set_current_partition(home), 0);
  const fixtures::KernelBody solidTool = fixtures::make_block(10, 10, 10);
  struct Case {
    const char* what;
    int target, tool, code;
  } cases[] = {
      {"no target", 0, cap.body, 671150},
      {"no tool", block.body, 0, 671150},
      {"a solid tool", block.body, solidTool.body, 671150},
      {"a face as target", block.face("top"), cap.body, 671150},
      {"two partitions", block.body, strangerCap.body, 821086},
      {"nothing covered", block.body, farCap.body, 671149},
  };
  const std::string before = fixtures::dump_all();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VxBodyPatcher patcher(c.target, c.tool, kTol);
    EXPECT_EQ(patcher.PatchBody(), c.code);
    EXPECT_EQ(fixtures::dump_all(), before);
    EXPECT_EQ(fixtures::open_kernel_marks(), 0);
    EXPECT_EQ(TrackedFaces(FacesOf(block.body)), 0);
  }
  fixtures::delete_kernel_bodies(first_body);
  ASSERT_EQ(VXP_partition_delete(otherPartition, home), 0);
}

// Fails each kernel call of the patch in turn, from the share-th part of
// the calls of a good run (share 0 or 1 of 2): a failure the patch reports
// leaves the block, the cap and their tags as they were, without tracking
// attributes or an open mark; one it passes over (a dry run's) still
// patches.
void BodyPatcher::FailEveryCallOfShare(int share) {
  const std::string before = fixtures::dump_all();
  int mark = 0;
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  long calls = 0;
  {
    VxBodyPatcher patcher(block.body, cap.body, kTol);
    calls = fixtures::count_kernel_calls([&] { ASSERT_EQ(Patch(patcher), 0); });
  }
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  ASSERT_EQ(fixtures::dump_all(), before);
  const int marks = fixtures::open_kernel_marks();
  long failed = 0;
  const long first = share == 0 ? 1 : calls / 2 + 1, last = share == 0 ? calls / 2 : calls;
  for (long k = first; k <= last; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    VxBodyPatcher patcher(block.body, cap.body, kTol);
    VXT_fail_call(static_cast<int>(k), fixtures::kInjectedKernelFailure);
    const int code = Patch(patcher);
    VXT_fail_call(0, 0);
    EXPECT_EQ(fixtures::open_kernel_marks(), marks);
    if (code == 0) {
      EXPECT_EQ(fixtures::body_face_count(block.body), 11);
      ASSERT_EQ(VX_MARK_goto(mark), 0);
    } else {
      ++failed;
      EXPECT_TRUE(code == 671149 || code == 671150 || (code > 820000 && code < 830000)) << code;
    }
    EXPECT_EQ(TrackedFaces(blockFaces), 0);
    EXPECT_EQ(TrackedFaces(capFaces), 0);
    ASSERT_EQ(fixtures::dump_all(), before);
  }
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  EXPECT_GT(failed, (last - first) / 2);
  EXPECT_NEAR(fixtures::body_amount_mm(block.body), 240000.0, 1.0);
}

TEST_F(BodyPatcher, EveryKernelFailureOfTheFirstHalfRollsThePatchBack) { FailEveryCallOfShare(0); }
TEST_F(BodyPatcher, EveryKernelFailureOfTheSecondHalfRollsThePatchBack) { FailEveryCallOfShare(1); }

TEST_F(BodyPatcher, EdgeTolerancesFollowTheEdgeSize) {
  VxBodyPatcher patcher(block.body, cap.body, kTol);
  // The top front edge is 100 mm, its box diagonal 0.1 m.
  const int edge = block.edge("top front");
  struct Case {
    double tol, expected;
  } cases[] = {{1e-5, 1e-5}, {0.01, 0.01}, {0.02, 0.01}, {1.0, 0.01}};
  for (const Case& c : cases)
    EXPECT_NEAR(Vorn::ModlMath::VxBodyPatcherProbe::EdgeTol(patcher, edge, c.tol), c.expected, 1e-12) << c.tol;
}

TEST_F(BodyPatcher, ALaminarToolEdgeIsNeededForACoincidentPair) {
  VxBodyPatcher patcher(block.body, cap.body, kTol);
  int n = 0, *edges = nullptr;
  ASSERT_EQ(VX_FACE_ask_edges(cap.face("top"), &n, &edges), 0);
  const int lidEdge = edges[0];  // between the lid and a side: two faces
  VX_MEMORY_free(edges);
  EXPECT_FALSE(patcher.AddCoincidentEdgePair({block.edge("top front")}, lidEdge));
  EXPECT_FALSE(patcher.AddCoincidentEdgePair({}, lidEdge));
  EXPECT_FALSE(patcher.AddCoincidentEdgePair({block.edge("top front")}, 0));
  // A free edge of the cap is not on the block's edges.
  int loops = 0;
  VX_EDGE_array_s* free = nullptr;
  ASSERT_EQ(VX_BODY_find_laminar_edges(cap.body, &loops, &free), 0);
  ASSERT_GT(loops, 0);
  const int freeEdge = free[0].edges[0];
  for (int i = 0; i < loops; ++i) VX_MEMORY_free(free[i].edges);
  VX_MEMORY_free(free);
  EXPECT_FALSE(patcher.AddCoincidentEdgePair({block.edge("top front")}, freeEdge));
  // The patch still works with the pair search on: the free edges lie on no
  // block edge, so all are imprinted.
  patcher.SetFindCoincidentEdgePair(true);
  EXPECT_EQ(Patch(patcher), 0);
  EXPECT_EQ(fixtures::body_face_count(block.body), 11);
}

// The patched block saved with its part, and read in a new process.
TEST_F(BodyPatcher, ThePatchedBlockReadsBackInANewProcess) {
  tag_t entity = 0;
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(block.body), 0, &entity), 0);
  VxBodyPatcher patcher(block.body, cap.body, kTol);
  ASSERT_EQ(Patch(patcher), 0);
  char folder[] = "/tmp/body_patcher_read_back_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/part.prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status = fixtures::run_tests_in_second_process("BodyPatcherReadBack.*", kSavedBlockEnv, path, false);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

TEST(BodyPatcherReadBack, InANewProcess) {
  const char* path = std::getenv(kSavedBlockEnv);
  if (!path) GTEST_SKIP() << "run by BodyPatcher.ThePatchedBlockReadsBackInANewProcess";
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path, &file), 0);
  int bodies = 0;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    const tag_t tag = OM_ask_object_tag(o);
    if (!ES_solid_is_a_body(tag)) continue;
    const int body = static_cast<int>(ES_solid_ask_kernvex_tag(tag));
    ++bodies;
    EXPECT_EQ(fixtures::body_face_count(body), 11);
    EXPECT_NEAR(fixtures::body_amount_mm(body), 252000.0, 1.0);
    EXPECT_EQ(fixtures::check_body(body), "");
  }
  EXPECT_EQ(bodies, 1);
}

}  // namespace
