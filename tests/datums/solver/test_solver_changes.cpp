// Evaluations after a change: the same record evaluated before and after each
// kind of change to the object store, the kernel, the part's units or the
// work part answers what the changed model gives.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "datums/datum_constr.h"
#include "datums/datum_constr_solver.h"
#include "datums/solver_fixture.h"
#include "document/es.h"
#include "document/part.h"
#include "featurebase/references.h"
#include "fixtures/constr_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

namespace {

using solver_tests::Plane;
using solver_tests::Record;
using solver_tests::SolvePlane;

// A record of one face reference, its constraint asked once.
CONSTR_MNGMT_data_t FaceRecord(tag_t face, int wb_version, double offset) {
  CONSTR_MNGMT_data_t data = Record({face}, wb_version);
  CONSTR_MNGMT_plane_ask_constraint(&data);
  data.cst_data[0].cst_value = offset;
  return data;
}

int TranslationBy(double dz_metres) {
  const VX_TRANSF_sf_s m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, dz_metres}, {0, 0, 0, 1}}};
  int t = 0;
  EXPECT_EQ(VX_TRANSF_create(&m, &t), 0);
  return t;
}

void MoveBody(int body, double dz_metres) {
  int t = TranslationBy(dz_metres);
  EXPECT_EQ(VX_BODY_transform(body, t, 1e-8), 0);
  EXPECT_EQ(VX_ENTITY_delete(1, &t), 0);
}

// The offset plane 5 mm above the block's top face (centre 50, 30, 40 mm).
class SolverChanges : public fixtures::ConstraintBlockPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ConstraintBlockPart::SetUp());
    offset = FaceRecord(Face("top"), 65536, 5);
    ASSERT_EQ(offset.cst_data[0].cst_type, CONSTR_MNGMT_CONSTR_DISTANCE);
    ExpectOffsetAt(45, 1);
  }

  // The offset plane evaluated now: over the face centre, z high, normal
  // sign * z; the centre in part units of `unit` millimetres.
  void ExpectOffsetAt(double z, double sign, double unit = 1) {
    const Plane p = SolvePlane(&offset, false);
    ASSERT_EQ(p.error, 0);
    const double origin[3] = {50 / unit, 30 / unit, z}, normal[3] = {0, 0, sign};
    EXPECT_VEC_NEAR(p.origin, origin, 1e-9);
    EXPECT_VEC_NEAR(p.normal, normal, 1e-12);
  }

  CONSTR_MNGMT_data_t offset;
};

TEST_F(SolverChanges, ObjectWritesUndoAndWorkPart) {
  // The reference re-pointed to the bottom face: the plane 5 mm below it.
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "changes", &error);
  ASSERT_NE(mark, 0);
  ASSO_set_kv_tag_of_fref(block.face("top"), block.kernel.face("bottom"));
  ExpectOffsetAt(-5, -1);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "changes"), 0);
  ExpectOffsetAt(45, 1);

  // The part's units written: the same block read in inches, the offset in inches.
  auto* object = TAG_ask_pointer_of_tag(part);
  OM_set_int(object, Vorn::PART_part::unitsAttId, PART_units_inches);
  ExpectOffsetAt(40 / 25.4 + 5, 1, 25.4);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "changes"), 0);
  ExpectOffsetAt(45, 1);

  // Another work part, in inches: the datum keeps its own part's units.
  tag_t inch_part = 0;
  ASSERT_EQ(PART_create("inches", PART_units_inches, &inch_part), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch_part), 0);
  ExpectOffsetAt(45, 1);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ExpectOffsetAt(45, 1);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "changes"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "changes"), 0);
}

TEST_F(SolverChanges, ReferencesCreatedAndDeletedAndRolledBack) {
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "references", &error);
  ASSERT_NE(mark, 0);
  // A reference made since the last evaluation, on the top of a new block.
  const tag_t top = offset.cst_data[0].geom_tag;
  const fixtures::ReferencedBody other = fixtures::reference_body(fixtures::make_block(10, 10, 10));
  ASSERT_NE(other.face("top"), nullptr);
  offset.cst_data[0].geom_tag = OM_ask_object_tag(other.face("top"));
  const Plane on_made = SolvePlane(&offset, false);
  ASSERT_EQ(on_made.error, 0);
  const double made_origin[3] = {5, 5, 15};
  EXPECT_VEC_NEAR(on_made.origin, made_origin, 1e-9);
  // Rolled back, the new reference is gone: its tag no longer solves.
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "references"), 0);
  EXPECT_NE(SolvePlane(&offset, false).error, 0);
  offset.cst_data[0].geom_tag = top;
  ExpectOffsetAt(45, 1);
  // The evaluated reference deleted, then brought back by the roll-back.
  OM_delete_object(block.face("top"));
  EXPECT_NE(SolvePlane(&offset, false).error, 0);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "references"), 0);
  ExpectOffsetAt(45, 1);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "references"), 0);
}

TEST_F(SolverChanges, KernelMovesDeletionsAndMarks) {
  int mark = 0;
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  MoveBody(block.kernel.body, 0.010);
  ExpectOffsetAt(55, 1);
  int inner = 0;
  ASSERT_EQ(VX_MARK_create(&inner), 0);
  int body = block.kernel.body;
  ASSERT_EQ(VX_ENTITY_delete(1, &body), 0);
  EXPECT_NE(SolvePlane(&offset, false).error, 0);
  ASSERT_EQ(VX_MARK_goto(inner), 0);
  ExpectOffsetAt(55, 1);
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  ExpectOffsetAt(45, 1);
  ASSERT_EQ(VX_MARK_delete(mark), 0);
}

// Records of other geometry between two evaluations of the same record: each
// finds its own row, and the offset plane is found again after them.
TEST_F(SolverChanges, EachRecordFindsItsRowBetweenEvaluations) {
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  CONSTR_MNGMT_data_t axis = FaceRecord(OM_ask_object_tag(cyl.face("side")), 1024, 0);
  CONSTR_MNGMT_data_t points;
  CONSTR_MNGMT_init_data(&points);
  points.num_geom = points.num_csts = 3;
  points.wb_version = 65536;
  const double corners[3][3] = {{0, 0, 7}, {10, 0, 7}, {0, 10, 7}};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(ES_create_point(corners[i], &points.cst_data[i].geom_tag), 0);
  CONSTR_MNGMT_plane_ask_constraint(&points);
  for (int round = 0; round < 2; ++round) {
    const Plane through_axis = SolvePlane(&axis, false);
    ASSERT_EQ(through_axis.error, 0);
    EXPECT_NEAR(through_axis.normal[2], 0, 1e-12);
    const Plane three = SolvePlane(&points, false);
    ASSERT_EQ(three.error, 0);
    EXPECT_NEAR(std::fabs(three.normal[2]), 1, 1e-12);
    EXPECT_NEAR(three.origin[2], 7, 1e-9);
    ExpectOffsetAt(45, 1);
  }
}

// The plane through a cylinder face's axis follows the cylinder moved and a
// reference re-pointed to another cylinder.
TEST_F(SolverChanges, PlaneThroughAnAxisFollowsTheFace) {
  fixtures::Placement at;
  at.origin[0] = 20;
  const fixtures::ReferencedBody near = fixtures::reference_body(fixtures::make_cylinder(5, 20, fixtures::kMillimetre, at));
  at.origin[0] = -30;
  const fixtures::ReferencedBody far = fixtures::reference_body(fixtures::make_cylinder(5, 20, fixtures::kMillimetre, at));
  CONSTR_MNGMT_data_t axis = FaceRecord(OM_ask_object_tag(near.face("side")), 1024, 0);
  auto expect_origin = [&](double x, double z) {
    const Plane p = SolvePlane(&axis, false);
    ASSERT_EQ(p.error, 0);
    const double origin[3] = {x, 0, z};
    EXPECT_VEC_NEAR(p.origin, origin, 1e-9);
    EXPECT_NEAR(p.normal[2], 0, 1e-12);
  };
  expect_origin(20, 10);
  int mark = 0;
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  MoveBody(near.kernel.body, 0.004);
  expect_origin(20, 14);
  ASSERT_EQ(VX_MARK_goto(mark), 0);
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  expect_origin(20, 10);
  int error = 0;
  const UNDO_WB_mark_t undo = UNDO_WB_set_mark(0, "axis", &error);
  ASSERT_NE(undo, 0);
  ASSO_set_kv_tag_of_fref(near.face("side"), far.kernel.face("side"));
  expect_origin(-30, 10);
  ASSERT_EQ(UNDO_WB_undo_to_mark(undo, "axis"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(undo, "axis"), 0);
  expect_origin(20, 10);
}

// An evaluation leaves the caller's record byte for byte as it was: the
// offset plane of a face reference and the planes through a cylinder face's
// axis, each flipped and not, with the offset reversed and not.
TEST_F(SolverChanges, AnEvaluationLeavesTheRecordAsItWas) {
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  const tag_t side = OM_ask_object_tag(cyl.face("side"));
  for (CONSTR_MNGMT_data_t data : {offset, FaceRecord(side, 1024, 0), FaceRecord(side, 65536, 0)}) {
    for (int variant = 0; variant < 4; ++variant) {
      SCOPED_TRACE(testing::Message() << "version " << data.wb_version << " variant " << variant);
      data.flip = (variant & 1) != 0;
      data.cst_data[0].cst_attribute = variant >> 1;
      CONSTR_MNGMT_data_t before;
      std::memcpy(&before, &data, sizeof data);
      const Plane p = SolvePlane(&data, false);
      EXPECT_EQ(p.error, 0);
      EXPECT_EQ(std::memcmp(&before, &data, sizeof data), 0);
    }
  }
}

// A read that met a kernel failure is made again: each kernel call of the
// first evaluations after a change failing in turn, the next evaluations
// answer the planes of the model (a face box that could not be read, for
// one, would put the offset plane's origin over the part's origin).
TEST_F(SolverChanges, ReadsThatMetAKernelFailureAreMadeAgain) {
  const fixtures::ReferencedBody cyl = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  CONSTR_MNGMT_data_t axis = FaceRecord(OM_ask_object_tag(cyl.face("side")), 1024, 0);
  const double axis_origin[3] = {0, 0, 10};
  // The kernel calls of the two evaluations after a change.
  MoveBody(block.kernel.body, 0);
  const long before = VXT_call_count();
  SolvePlane(&offset, false);
  SolvePlane(&axis, false);
  const long calls = VXT_call_count() - before;
  ASSERT_GT(calls, 0);
  for (int k = 1; k <= calls; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    MoveBody(block.kernel.body, 0);
    VXT_fail_call(k, 999);
    try {
      SolvePlane(&offset, false);
      SolvePlane(&axis, false);
    } catch (const Vorn::Error::Exception&) {
    }
    VXT_fail_call(0, 0);
    ExpectOffsetAt(45, 1);
    const Plane through_axis = SolvePlane(&axis, false);
    ASSERT_EQ(through_axis.error, 0);
    EXPECT_VEC_NEAR(through_axis.origin, axis_origin, 1e-9);
  }
}

}  // namespace
