// Faces taken out of a sheet that falls into pieces: the pieces become
// bodies of their own, every face keeping its tag, groups going along.

#include <algorithm>
#include <set>
#include <vector>

#include "vx_test_util.h"
#include "vxengine/vx_face_delete.h"
#include "vxengine/vx_face_delete_2.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace facedeletetest {
namespace {

using namespace vxtest;

// The top of a 100 x 60 x 40 block cut into five strips of 20 mm along x,
// the rest of the block taken away: a sheet of five faces in a row.
struct Strips {
  int sheet = 0;
  std::vector<int> strips;  // by x, left to right
};

Strips make_strips() {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  std::vector<int> lines;
  std::vector<VX_INTERVAL_s> intervals;
  for (int k = 1; k < 5; ++k) {
    const VX_LINE_sf_s sf{{0.02 * k, 0, 0.04}, {0, 1, 0}};
    int line = 0;
    EXPECT_EQ(VX_LINE_create(&sf, &line), 0);
    lines.push_back(line);
    intervals.push_back({0, 0.06});
  }
  const VX_BODY_imprint_cus_normal_o_s imprint = VX_BODY_imprint_cus_normal_o_m;
  VX_TOPOL_track_r_s tracking{0, nullptr};
  EXPECT_EQ(VX_BODY_imprint_cus_normal(block.body, 4, lines.data(), intervals.data(), 1e-7, &imprint, &tracking), 0);
  VX_TOPOL_track_r_f(&tracking);
  EXPECT_EQ(VX_ENTITY_delete(4, lines.data()), 0);
  Strips s;
  s.sheet = block.body;
  std::vector<std::pair<double, int>> top;
  std::vector<int> others;
  for (int f : faces_of(block.body)) {
    VX_BOX_s box{};
    EXPECT_EQ(VX_TOPOL_find_box(f, &box), 0);
    if (box.coord[2] > 0.0399 && box.coord[5] < 0.0401)
      top.emplace_back(box.coord[0] + box.coord[3], f);
    else
      others.push_back(f);
  }
  std::sort(top.begin(), top.end());
  for (const auto& [x, f] : top) s.strips.push_back(f);
  const VX_FACE_delete_2_o_s open = VX_FACE_delete_2_o_m;
  EXPECT_EQ(VX_FACE_delete_2(static_cast<int>(others.size()), others.data(), &open, &tracking), 0);
  VX_TOPOL_track_r_f(&tracking);
  return s;
}

std::set<int> as_set(const std::vector<int>& v) { return {v.begin(), v.end()}; }

int body_of(int face) {
  int body = 0;
  EXPECT_EQ(VX_FACE_ask_body(face, &body), 0);
  return body;
}

class FaceDelete : public ::testing::Test {
 protected:
  void SetUp() override {
    first = fixtures::kernel_bodies_made();
    s = make_strips();
    ASSERT_EQ(s.strips.size(), 5u);
    ASSERT_EQ(faces_of(s.sheet).size(), 5u);
  }
  void TearDown() override {
    for (int b : made) remove(b);
    fixtures::delete_kernel_bodies(first);
  }
  size_t first = 0;
  Strips s;
  std::vector<int> made;
};

// Which strips are deleted, and the pieces left (strip indices): the sheet
// keeps the piece of the strip that comes first among its faces.
TEST_F(FaceDelete, ASheetInPiecesBecomesOneBodyPerPiece) {
  struct Case {
    std::vector<int> gone;
    std::vector<std::set<int>> pieces;
  } cases[] = {
      {{2}, {{0, 1}, {3, 4}}},
      {{1, 3}, {{0}, {2}, {4}}},
      {{0}, {{1, 2, 3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gone.size() * 10 + c.gone[0]);
    int mark = 0;
    ASSERT_EQ(VX_MARK_create(&mark), 0);
    int group = 0;
    ASSERT_EQ(VX_GROUP_create(s.sheet, 7, &group), 0);
    ASSERT_EQ(VX_GROUP_add_entities(group, 5, s.strips.data()), 0);
    const double area = fixtures::body_amount_mm(s.sheet);
    std::vector<int> gone;
    for (int i : c.gone) gone.push_back(s.strips[static_cast<size_t>(i)]);
    const VX_FACE_delete_from_sheet_o_s options = VX_FACE_delete_from_sheet_o_m;
    VX_FACE_delete_from_sheet_r_s result{};
    ASSERT_EQ(VX_FACE_delete_from_sheet(static_cast<int>(gone.size()), gone.data(), &options, &result), 0);
    const std::vector<int> bodies(result.bodies, result.bodies + result.n_bodies);
    VX_FACE_delete_from_sheet_r_f(&result);
    EXPECT_EQ(result.bodies, nullptr);
    ASSERT_EQ(bodies.size() + 1, c.pieces.size());
    for (int f : gone) EXPECT_FALSE(alive(f));
    // Every piece is one body, the sheet or one of the new ones, with its
    // strips' tags and a group of key 7 holding exactly them.
    std::set<int> owners;
    double left = 0;
    for (const std::set<int>& piece : c.pieces) {
      std::vector<int> faces;
      for (int i : piece) faces.push_back(s.strips[static_cast<size_t>(i)]);
      const int body = body_of(faces[0]);
      owners.insert(body);
      EXPECT_TRUE(body == s.sheet || std::count(bodies.begin(), bodies.end(), body) == 1) << body;
      EXPECT_EQ(as_set(faces_of(body)), as_set(faces));
      EXPECT_EQ(fixtures::check_body(body), "");
      int type = 0;
      ASSERT_EQ(VX_BODY_ask_type(body, &type), 0);
      EXPECT_EQ(type, VX_BODY_type_sheet_c);
      left += fixtures::body_amount_mm(body);
      int n = 0, *groups = nullptr;
      ASSERT_EQ(VX_PART_ask_groups(body, &n, &groups), 0);
      const std::vector<int> g = take(n, groups);
      ASSERT_EQ(g.size(), 1u);
      int key = 0;
      ASSERT_EQ(VX_GROUP_ask_key(g[0], &key), 0);
      EXPECT_EQ(key, 7);
      EXPECT_EQ(as_set(members(g[0])), as_set(faces));
    }
    EXPECT_EQ(owners.size(), c.pieces.size());
    EXPECT_TRUE(owners.count(s.sheet));
    EXPECT_NEAR(left, area - 1200.0 * static_cast<double>(gone.size()), 1e-6);
    // Back at the mark, the sheet is whole and the new bodies are gone.
    ASSERT_EQ(VX_MARK_goto(mark), 0);
    ASSERT_EQ(VX_MARK_delete(mark), 0);
    for (int b : bodies) EXPECT_FALSE(alive(b));
    EXPECT_EQ(as_set(faces_of(s.sheet)), as_set(s.strips));
    EXPECT_NEAR(fixtures::body_amount_mm(s.sheet), area, 1e-6);
  }
}

// Bad options, every face or none: refused, the sheet untouched.
TEST_F(FaceDelete, RefusalsAndFailuresLeaveTheSheet) {
  const std::string before = VXP_dump_state();
  const VX_FACE_delete_from_sheet_o_s bad{2, false};
  VX_FACE_delete_from_sheet_r_s result{};
  EXPECT_EQ(VX_FACE_delete_from_sheet(1, &s.strips[2], &bad, &result), VX_ERROR_bad_value);
  EXPECT_EQ(VX_FACE_delete_from_sheet(5, s.strips.data(), nullptr, &result), VX_ERROR_bad_value) << "every face";
  EXPECT_EQ(VX_FACE_delete_from_sheet(0, s.strips.data(), nullptr, &result), VX_ERROR_bad_value);
  EXPECT_EQ(result.n_bodies, 0);
  EXPECT_EQ(result.bodies, nullptr);
  // Every kernel failure the two-piece split meets comes back as a code,
  // the sheet as it was.
  const int gone[] = {s.strips[1], s.strips[3]};
  for (int code : {int(VX_ERROR_general_failure), 999}) {
    VXT_fail_call(1, code);
    EXPECT_EQ(VX_FACE_delete_from_sheet(2, gone, nullptr, &result), code);
    VXT_fail_call(0, 0);
    EXPECT_EQ(result.n_bodies, 0);
    EXPECT_EQ(VXP_dump_state(), before);
  }
}

}  // namespace
}  // namespace facedeletetest
