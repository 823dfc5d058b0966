// The bounded plane on the block: boundaries made into sheets or refused
// (area in closed form, face and edge labels), a boundary planar only within
// the tolerance, an edited loop applied by the update and undone, kernel
// failures at every call, and a part read back and updated in a new process.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/second_process.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "skin_fixture.h"
#include "vorn/FF_BOUNDED_PLANE_PARMS.h"
#include "vxengine/vx.h"

using Vorn::FEATURE_RECORD;
using Vorn::SKIN_PARMS;

namespace skin_tests {
namespace {

const char* const kBplaneReadBackFile = "BPLANE_READ_BACK_FILE";
constexpr double kUp[3] = {0, 0, 1};
constexpr double kCentre[3] = {50, 30, 40};

ParmsSpec BoundedPlane(StringSpec boundary, double tolerance = 0.01) {
  ParmsSpec s;
  s.cls = Vorn::FF_BOUNDED_PLANE_PARMSClassId;
  s.method = 5;
  s.params = {0};
  s.sections = {std::move(boundary)};
  s.tolerance = tolerance;
  return s;
}


// Sorted edge labels of the body's edges (0 for an edge without).
std::vector<int> EdgeLabels(int body) {
  std::vector<int> labels;
  int n = 0, *edges = nullptr;
  if (VX_BODY_ask_edges(body, &n, &edges) != 0) return labels;
  for (int i = 0; i < n; ++i) labels.push_back(SKIN_ask_edge_label(edges[i]));
  VX_MEMORY_free(edges);
  std::sort(labels.begin(), labels.end());
  return labels;
}

std::vector<int> OneTo(int n) {
  std::vector<int> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

// The replacement of the feature's boundary string, waiting for the update.
int EditBoundary(FEATURE_RECORD* record, const StringSpec& boundary) {
  CMP_profile_s string{};
  FillSelection(string, {boundary});
  int error = 0;
  SKIN_edit_strings_no_update(record, nullptr, 2, 1, &string, 1, &error);
  CMP_free_cmp_profile(&string);
  return error;
}

class BoundedPlaneBody : public SkinPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SkinPart::SetUp());
    // Parts from release 30 on label the sheet's edges.
    OM_set_int(TAG_ask_pointer_of_tag(part), Vorn::PART_part::releaseAttId, 30);
  }

  // The four top edges of the block in chain order (each either way round).
  StringSpec TopRectangle() {
    StringSpec s;
    for (const char* name : {"top front", "top right", "top back", "top left"})
      s.curves.push_back(Edge(name, kUp).curves.at(0));
    return s;
  }
  StringSpec WithHole(double radius, double height = 40.0) {
    StringSpec s = TopRectangle();
    const double centre[3] = {kCentre[0], kCentre[1], height};
    s.curves.push_back(Circle(centre, kUp, radius));
    return s;
  }
};

// Boundaries on the block: what the sheet is, or the code that refuses it
// with nothing made.
TEST_F(BoundedPlaneBody, BoundariesOnTheBlock) {
  StringSpec open = TopRectangle();
  open.curves.pop_back();
  const double a[3] = {0, 0, 40}, b[3] = {100, 0, 40}, c[3] = {100, 60, 60}, d[3] = {0, 60, 40};
  const StringSpec skew{{Line(a, b), Line(b, c), Line(c, d), Line(d, a)}, 0};
  // A hole that no flattening makes planar: the sheet must not go without it.
  StringSpec skew_hole = TopRectangle();
  const double h[4][3] = {{30, 20, 40}, {70, 20, 40}, {70, 40, 45}, {30, 40, 40}};
  for (int i = 0; i < 4; ++i) skew_hole.curves.push_back(Line(h[i], h[(i + 1) % 4]));
  struct Case {
    const char* name;
    StringSpec boundary;
    int error;
    double area;
    int loops;
  } cases[] = {
      {"rectangle of the top edges", TopRectangle(), 0, 6000.0, 1},
      {"rectangle with a circular hole", WithHole(10.0), 0, 6000.0 - M_PI * 100.0, 2},
      {"three top edges: an open boundary is not closed", open, 670973, 0, 1},
      {"a hole above the rectangle's plane", WithHole(10.0, 50.0), 670973, 0, 2},
      {"a skew quadrilateral", skew, 670973, 0, 1},
      {"a skew hole in the rectangle", skew_hole, 670973, 0, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SKIN_PARMS* p = Parms(BoundedPlane(k.boundary));
    // The boundary's loops as the builder splits them (curves stand for
    // themselves here: edge references give the edges).
    std::vector<unsigned> curves;
    for (tag_t t : k.boundary.curves) {
      OM_object_t* o = TAG_ask_pointer_of_tag(t);
      const bool eref = OM_is_subclass(OM_ask_object_class(o), Vorn::EDGE_REFERENCEClassId);
      curves.push_back(eref ? static_cast<unsigned>(CMP_ask_edge_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(o))) : t);
    }
    std::vector<int> starts(curves.size() + 1, -1);
    int loops = 0;
    EXPECT_EQ(skin_split_boundary_loops(p, static_cast<int>(curves.size()), curves.data(), &loops, starts.data()),
              k.loops);
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[static_cast<size_t>(loops)], static_cast<int>(curves.size()));
    if (k.loops == 2) {
      EXPECT_EQ(starts[1], 4);
    }
    // The preview from the parameters alone.
    int preview = 0, error = 0;
    SKIN_create_bplane_preview_body(p, &preview, &error);
    EXPECT_EQ(error, k.error);
    if (k.error == 0) {
      EXPECT_NEAR(Amount(preview), k.area, 1e-3 * k.area);
    }
    if (preview) VX_ENTITY_delete(1, &preview);
    OM_delete_object(p);

    const std::string before = VXP_dump_state();
    FEATURE_RECORD* record = nullptr;
    ASSERT_EQ(Create(BoundedPlane(k.boundary), &record), k.error);
    if (k.error != 0) {
      EXPECT_EQ(VXP_dump_state(), before) << "a refused boundary leaves no kernel entity";
      EXPECT_EQ(record, nullptr);
      continue;
    }
    const int body = ToolBody(record);
    int type = 0;
    ASSERT_EQ(VX_BODY_ask_type(body, &type), 0);
    EXPECT_EQ(type, VX_BODY_type_sheet_c);
    EXPECT_EQ(FaceCount(body), 1);
    EXPECT_NEAR(Amount(body), k.area, 1e-3 * k.area);
    EXPECT_EQ(Labels(body), std::vector<int>{10001});
    EXPECT_EQ(EdgeLabels(body), OneTo(static_cast<int>(k.boundary.curves.size())));
    EXPECT_EQ(SKIN_ask_last_body_type(), VX_BODY_type_sheet_c);
    UPDATE_log_object_to_update(record);
    ASSERT_EQ(Update(), 0);
    EXPECT_NEAR(Amount(ToolBody(record)), k.area, 1e-3 * k.area);
    EXPECT_EQ(Labels(ToolBody(record)), std::vector<int>{10001});
  }
}

// A boundary planar only within the distance tolerance: the sheet service
// refuses it as it is, and the flattened loop makes the sheet.
TEST_F(BoundedPlaneBody, BoundaryFlattenedWithinTheTolerance) {
  const double a[3] = {0, 0, 40}, b[3] = {100, 0, 40}, c[3] = {100, 60, 40.2}, d[3] = {0, 60, 40};
  const StringSpec boundary{{Line(a, b), Line(b, c), Line(c, d), Line(d, a)}, 0};
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(Create(BoundedPlane(boundary, 0.01), &record), 670973) << "beyond a tolerance of 0.01";
  ASSERT_EQ(Create(BoundedPlane(boundary, 0.25), &record), 0);
  const int body = ToolBody(record);
  EXPECT_EQ(FaceCount(body), 1);
  EXPECT_NEAR(Amount(body), 6000.0, 1.0);
  EXPECT_EQ(EdgeLabels(body), OneTo(4));
  // The flattened curves go with the next update.
  UPDATE_log_object_to_update(record);
  ASSERT_EQ(Update(), 0);
  EXPECT_NEAR(Amount(ToolBody(record)), 6000.0, 1.0);
}

// The hole made smaller by an edit that waits for the update; undo to a
// mark before the edit brings every object back.
TEST_F(BoundedPlaneBody, EditedLoopAppliedByTheUpdateAndUndone) {
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(Create(BoundedPlane(WithHole(10.0)), &record), 0);
  const std::string before = fixtures::dump_all();
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_visible, "Edit Bounded Plane", &error);
  ASSERT_NE(mark, 0);
  ASSERT_EQ(EditBoundary(record, WithHole(5.0)), 0);
  EXPECT_TRUE(ParmsOf(record)->sense & SKIN_SENSE_pending);
  EXPECT_NEAR(Amount(ToolBody(record)), 6000.0 - M_PI * 100.0, 1e-2);
  ASSERT_EQ(Update(), 0);
  EXPECT_FALSE(ParmsOf(record)->sense & SKIN_SENSE_pending);
  EXPECT_NEAR(Amount(ToolBody(record)), 6000.0 - M_PI * 25.0, 1e-2);
  EXPECT_EQ(Labels(ToolBody(record)), std::vector<int>{10001});
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "Edit Bounded Plane"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "Edit Bounded Plane"), 0);
  EXPECT_EQ(fixtures::dump_all(), before);
  EXPECT_NEAR(Amount(ToolBody(record)), 6000.0 - M_PI * 100.0, 1e-2);
}

// Every kernel call of a creation and of an update failing in turn.
TEST_F(BoundedPlaneBody, KernelFailuresRollBack) {
  const ParmsSpec spec = BoundedPlane(WithHole(10.0));
  FEATURE_RECORD* record = nullptr;
  EXPECT_GT(FailEachCall([&] { return Create(spec, &record); }), 3);
  features.clear();
  ASSERT_EQ(Create(spec, &record), 0);
  EXPECT_GT(FailEachCall([&] {
              UPDATE_log_object_to_update(record);
              return Update();
            }),
            3);
}

// The read-back process: the feature came with the file, its waiting edit
// applies at the update.
TEST(BoundedPlaneReadBack, InANewProcess) {
  const char* path = std::getenv(kBplaneReadBackFile);
  if (!path) GTEST_SKIP() << "run by BoundedPlaneBody.SavedAndReadBackInANewProcess";
  const fixtures::SavedFeature saved = ReadSavedSkinFeature(path);
  ASSERT_NE(saved.feature, nullptr);
  FEATURE_RECORD* record = saved.feature;
  EXPECT_EQ(ParmsOf(record)->method, 5);
  EXPECT_TRUE(ParmsOf(record)->sense & SKIN_SENSE_pending);
  EXPECT_NEAR(Amount(ToolBody(record)), 6000.0 - M_PI * 100.0, 1e-2);
  UPDATE_log_object_to_update(record);
  ASSERT_EQ(Update(), 0);
  EXPECT_NEAR(Amount(ToolBody(record)), 6000.0 - M_PI * 25.0, 1e-2);
  EXPECT_EQ(Labels(ToolBody(record)), std::vector<int>{10001});
  EXPECT_EQ(EdgeLabels(ToolBody(record)), OneTo(5));
  DeleteReadBackGeometry(saved.file);
}

TEST_F(BoundedPlaneBody, SavedAndReadBackInANewProcess) {
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(Create(BoundedPlane(WithHole(10.0)), &record), 0);
  ASSERT_EQ(EditBoundary(record, WithHole(5.0)), 0);
  EXPECT_EQ(SaveAndReadBackInASecondProcess(part, "bplane", "BoundedPlaneReadBack.InANewProcess", kBplaneReadBackFile), 0)
      << "the reading process failed";
}

}  // namespace
}  // namespace skin_tests
