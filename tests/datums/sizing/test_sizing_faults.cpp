// Sizing, the axis of a face, the listing and the line-plane checks report a
// failing kernel call and go on: with the host's error handler installed,
// the k-th kernel call of each operation fails, for every k it reaches, and
// nothing is raised.

#include <functional>
#include <string>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/datum_line_planes.h"
#include "datums/datum_listing.h"
#include "datums/datum_sizing.h"
#include "docutil/px.h"
#include "featurebase/feature_parms.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "fixtures/feature_fixtures.h"
#include "sizing_fixture.h"
#include "toolbox/toolbox.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/ABS_DPLANE_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vxengine/vx_testing.h"

using namespace sizingtest;

namespace {

// The code that an injected failure answers with, and which the tests then look for among the
// reported errors.
constexpr int kInjected = 999;

class SizingFaults : public SizingTest {
 protected:
  void SetUp() override {
    SizingTest::SetUp();
    FMA_set_without_kv_tag(Vorn::DATUM_PARMS::ThisClassId, true);
    // In a view this large the bodies' box decides the reference box. The fallback test needs that
    // to tell the normal answer from the view-sized cube.
    SetView(-3000, 3000);
    block_entity = AddBlock(20, 30, 5);
    block = fixtures::reference_body(fixtures::make_block(40, 20, 10));
    cylinder = fixtures::reference_body(fixtures::make_cylinder(5, 12));
    const double origin[3] = {1, 2, 3}, s[3] = {0, 0, 0}, e[3] = {0, 0, 10};
    relative_plane = fixtures::datum_plane_record(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", origin,
                                                  kIdentity, {.update_option = 1});
    fixed_plane = fixtures::datum_plane_record(Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE", origin,
                                               kIdentity, {.update_option = 1});
    relative_axis =
        fixtures::datum_axis_record(Vorn::DATUM_AXIS_PARMS::ThisClassId, "DATUM_AXIS", s, e, {.update_option = 1});
    fixed_axis = fixtures::datum_axis_record(Vorn::ABS_DAXIS_PARMS::ThisClassId, "ABSOLUTE_DATUM_AXIS", s, e,
                                             {.update_option = 1});
  }
  void TearDown() override {
    // Disarms the injection first, so that a test that stopped early can't make a kernel call of
    // the base class's clean-up fail.
    VXT_fail_call(0, 0);
    SizingTest::TearDown();
  }

  // Runs the operation once cleanly, then once with each of its kernel calls
  // failing. Nothing may be raised and the first report names the injected
  // failure. Answers the number of kernel calls and of reports.
  struct Sweep {
    // Counted in the clean run only; a run with a failure may take another path and make a
    // different number of calls.
    long calls = 0;
    // Summed over all the failing runs, so one failure that leads to three reports adds three.
    int reports = 0;
  };
  static Sweep FailEachKernelCall(const std::function<void()>& operation) {
    Sweep sweep;
    // The counter keeps running between operations, so the calls of one run are a difference. An
    // operation with 3 calls is run 4 times in all; one with none runs once and gives no reports.
    const long before = VXT_call_count();
    EXPECT_NO_THROW(operation());
    sweep.calls = VXT_call_count() - before;
    for (long k = 1; k <= sweep.calls; ++k) {
      SCOPED_TRACE(testing::Message() << "kernel call " << k << " of " << sweep.calls);
      // Drops the reports of the round before, so that the first entry read below belongs to this
      // failure.
      PX_TEST_reset();
      VXT_fail_call(static_cast<int>(k), kInjected);
      // An exception is recorded as a test failure and not passed on, so the injection is still
      // disarmed and the remaining calls are still tried.
      try {
        operation();
      } catch (const std::exception& e) {
        ADD_FAILURE() << "raised: " << e.what();
      }
      // If the operation ended before its k-th call, the injection would still be armed and would
      // hit a later call.
      VXT_fail_call(0, 0);
      // Later reports may follow from what the failed call left.
      const std::vector<int>& reported = PX_TEST_ask_reported_errors();
      // A failing call may go unreported here; the caller decides whether the sweep as a whole
      // must report. The check also keeps front() off an empty vector.
      if (!reported.empty()) {
        EXPECT_EQ(reported.front(), kInjected);
      }
      sweep.reports += static_cast<int>(reported.size());
    }
    return sweep;
  }

  static tag_t Body(Vorn::FEATURE_RECORD* record) { return FREC_ask_body_eid_p(record); }
  // Accepts the differently typed face and edge references through a void pointer. The cast back
  // is unchecked, so the argument must point to an object of the object store.
  static tag_t Tag(const void* object) { return OM_ask_object_tag(static_cast<const OM_object_t*>(object)); }

  tag_t block_entity = NULL_TAG;
  fixtures::ReferencedBody block, cylinder;
  Vorn::FEATURE_RECORD *relative_plane = nullptr, *fixed_plane = nullptr, *relative_axis = nullptr,
                       *fixed_axis = nullptr;
};

TEST_F(SizingFaults, NothingRaisesWhereverAKernelCallFails) {
  struct Case {
    const char* what;
    std::function<void()> operation;
    bool reports;  // the operation itself reports (its kernel calls are its own)
  };
  // Output buffers shared by the operations, which capture them by reference. Their contents are
  // not checked, only that nothing is raised and what is reported.
  double c[12], box[6], seg[6], p[3], q[3], d[3];
  int count = 0, ifail = 0, kind = 0;
  const std::vector<Case> cases = {
      {"bodies box", [&] { DATUM_ask_bodies_box(relative_plane, &count, box, nullptr, &ifail); }, true},
      {"reference box", [&] { DATUM_ask_size_of_abs_dplane(relative_plane, box); }, true},
      {"coordinate system box", [&] { DATUM_CSYS_get_box_size(nullptr, box); }, true},
      {"solid body box", [&] { ask_solid_body_box(static_cast<int>(block_entity), box); }, true},
      {"relative plane", [&] { DATUM_calculate_dplane_size(Body(relative_plane), c, true); }, true},
      {"fixed plane", [&] { DATUM_calculate_dplane_size(Body(fixed_plane), c, true); }, true},
      {"relative axis", [&] {
         tag_t axis = Body(relative_axis);
         get_datum_axis_size(&axis, seg, true);
       }, true},
      {"planar face data", [&] {
         void* fref = block.face("top");
         get_dplane_fref_data(&fref, p, d, &kind, &ifail);
       }, false},
      {"axis of a cylinder face", [&] { DATUM_ask_axis_end_points(Tag(cylinder.face("side")), false, p, q, d); },
       true},
      {"constraint plane on a face", [&] {
         // The record is built inside the operation, so each run starts from the same input
         // whatever a failed run left behind. The calls that fill it are part of the sweep too.
         CONSTR_MNGMT_data_t data;
         CONSTR_MNGMT_init_data(&data);
         data.num_geom = data.num_csts = 1;
         DPLANE_ask_point(Body(relative_plane), data.root_point);
         DPLANE_ask_direction(Body(relative_plane), data.direction);
         DPLANE_ask_matrix(Body(relative_plane), data.root_matrix);
         data.cst_data[0].geom_tag = Tag(block.face("top"));
         data.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_FACE;
         data.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
         DATUM_CONSTR_get_constr_dplane_size(Body(relative_plane), &data, c);
       }, true},
      {"axis fitted to a face", [&] {
         // The empty braces zero the fields that are not set below.
         CONSTR_MNGMT_cst_data_t slot{};
         slot.geom_tag = Tag(block.face("top"));
         slot.geom_type = CONSTR_MNGMT_GEOM_FACE;
         slot.cst_type = CONSTR_MNGMT_CONSTR_PARALLEL;
         double at[3] = {0, 0, 0}, along[3] = {1, 0, 0};
         DATUM_CONSTR_resize_daxis(1, &slot, at, along, seg);
       }, true},
      {"intersection point axes", [&] {
         const double at[3] = {3, 4, 5};
         tag_t point = NULL_TAG;
         // The point and the face are made within the operation, so kernel calls made in creating
         // them are failed in turn as well.
         ES_create_point(at, &point);
         tag_t face = NULL_TAG;
         ES_create_solid_entity(part_, static_cast<tag_t>(block.kernel.face("top")), 2, &face);
         unsigned axes[4] = {static_cast<unsigned>(Body(fixed_axis)), 0, 0, 0};
         AI_resize_datums(face, point, axes);
       }, true},
      {"redisplay of all datums", [&] { DATUM_display_all_datums(); }, true},
      {"listing of a fixed plane", [&] { DATUM_output_info_of_abs_dplane(fixed_plane); }, true},
      {"listing of a fixed axis", [&] { DATUM_output_info_of_abs_daxis(fixed_axis); }, true},
      {"plane of an edge and a line", [&] {
         const double at[3] = {0, 0, 0}, along[3] = {1, 0, 0};
         int failure = 0;
         check_edge_line_dplane(cylinder.edge("bottom circle"), at, along, p, d, &failure);
       }, true},
      {"plane of two edges", [&] {
         Vorn::EDGE_REFERENCE* edges[2] = {block.edge("front right"), block.edge("bottom front")};
         int failure = 0;
         check_edg_edg_dplane_validity(edges, p, d, &failure);
       }, true},
  };
  ASSERT_FALSE(cases.empty());
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TBX_TEST_reset();
    const Sweep sweep = FailEachKernelCall(k.operation);
    // Without kernel calls nothing was injected and there is nothing to report. Otherwise one
    // report over the whole sweep is enough, since not every failing call has to produce one.
    if (k.reports && sweep.calls > 0) {
      EXPECT_GT(sweep.reports, 0);
    }
  }
}

// The callers' checks see the failure: the bodies query answers the kernel's
// code, and the reference box falls back to the view-sized cube.
TEST_F(SizingFaults, FailedBodiesQueryFallsBackToTheViewCube) {
  double reference[6], box[6];
  // Taken before any failure, as the answer that must come back at the end.
  DATUM_ask_size_of_abs_dplane(nullptr, reference);
  int count = -1, ifail = -1;
  double diagonal = -1;
  // The walk's last kernel call, the box query of its last body, fails.
  const long before = VXT_call_count();
  DATUM_ask_bodies_box(nullptr, &count, box, &diagonal, &ifail);
  const long calls = VXT_call_count() - before;
  // With a count of zero the call below would disarm the injection instead of arming it.
  ASSERT_GT(calls, 0);
  PX_TEST_reset();
  VXT_fail_call(static_cast<int>(calls), kInjected);
  // The same query again, now failing at its last call. Although the earlier bodies were read, it
  // answers 0 and passes the kernel's code on through ifail, with exactly one report.
  double failed = DATUM_ask_bodies_box(nullptr, &count, box, &diagonal, &ifail);
  VXT_fail_call(0, 0);
  EXPECT_EQ(failed, 0.0);
  EXPECT_EQ(ifail, kInjected);
  EXPECT_EQ(PX_TEST_ask_reported_errors(), std::vector<int>{kInjected});

  double view[6];
  DATUM_ask_view_box(view);
  // With the view from -3000 to 3000 the view box runs from -1000 to 1000, so its diagonal is
  // about 3464 and h about 3464 / 1.414 * 0.415 = 1017.
  const double h = distance(view, view + 3) / std::sqrt(2.0) * 0.415;
  const long again = VXT_call_count();
  DATUM_ask_size_of_abs_dplane(nullptr, box);
  // The difference is the number of kernel calls the clean query just made, so the last of them
  // fails in the repeat below.
  VXT_fail_call(static_cast<int>(VXT_call_count() - again), kInjected);
  DATUM_ask_size_of_abs_dplane(nullptr, box);
  VXT_fail_call(0, 0);
  for (int i = 0; i < 3; ++i) {
    // The fallback cube is centred on the part's origin, unlike the normal box, which is centred
    // on the bodies.
    EXPECT_NEAR(box[i], -h, 1e-9);
    EXPECT_NEAR(box[3 + i], h, 1e-9);
  }
  // Without the failure the bodies decide.
  DATUM_ask_size_of_abs_dplane(nullptr, box);
  // Equality with the first answer shows that the failed query left nothing behind that changes
  // later ones.
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(box[i], reference[i]);
}

}  // namespace
