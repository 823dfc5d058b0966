// Body snapshots: a restore after a split brings the body back under its
// old tags, groups included, kills what the split made, and a mark takes
// the restore back; the snapshot goes with its body.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vx_test_util.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_imprint.h"
#include "vxengine/vx_platform.h"

namespace snapshotstest {

using vxtest::alive;
using vxtest::frame;
using vxtest::face_at_max;
using vxtest::faces_of;
using vxtest::members;
using vxtest::take;

TEST(BodySnapshots, RestoreAfterASplitGivesTheOldTagsBackAndAMarkTakesItBack) {
  VXP_ask_current_partition();  // the session's first partition counts too
  const int entities = VXP_entity_count();
  int block = 0;
  const VX_AXIS2_sf_s at = frame();
  ASSERT_EQ(VX_BODY_create_solid_block(0.1, 0.06, 0.04, &at, &block), 0);
  const int front = face_at_max(block, 0);
  const int top = face_at_max(block, 2);
  int group = 0;
  ASSERT_EQ(VX_GROUP_create(block, 5, &group), 0);
  const int both[2] = {front, top};
  ASSERT_EQ(VX_GROUP_add_entities(group, 2, both), 0);
  // Geometry attached by a query is part of what the snapshot keeps.
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(front, &surf), 0);
  int snapshot = 0;
  ASSERT_EQ(VXP_BODY_take_snapshot(block, &snapshot), 0);
  int cls = 0, of = 0;
  ASSERT_EQ(VX_ENTITY_ask_class(snapshot, &cls), 0);
  EXPECT_EQ(cls, VX_CLASS_snapshot);
  ASSERT_EQ(VXP_SNAPSHOT_ask_body(snapshot, &of), 0);
  EXPECT_EQ(of, block);
  const std::vector<int> faces = faces_of(block);
  const std::string pristine = VXP_dump_state();

  // The split: the front face in two, a group of its own on the new piece.
  const VX_PLANE_sf_s sf{{{0, 0, 0.02}, {0, 0, 1}, {1, 0, 0}}};
  int plane = 0;
  ASSERT_EQ(VX_PLANE_create(&sf, &plane), 0);
  ASSERT_EQ(VX_BODY_imprint_plane_2(block, plane, nullptr, nullptr), 0);
  vxtest::remove(plane);
  ASSERT_EQ(members(group).size(), 3u);
  const int piece = members(group)[1];
  int later = 0;
  ASSERT_EQ(VX_GROUP_create(block, 6, &later), 0);
  ASSERT_EQ(VX_GROUP_add_entities(later, 1, &piece), 0);
  const std::string split = VXP_dump_state();

  int mark = 0;
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  ASSERT_EQ(VXP_BODY_restore_snapshot(snapshot), 0);
  EXPECT_EQ(faces_of(block), faces);
  EXPECT_EQ(members(group), (std::vector<int>{front, top}));
  EXPECT_FALSE(alive(piece));
  EXPECT_FALSE(alive(later)) << "a group made since goes";
  EXPECT_EQ(VXP_dump_state(), pristine);
  EXPECT_EQ(fixtures::check_body(block), "");

  ASSERT_EQ(VX_MARK_goto(mark), 0);
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  EXPECT_EQ(VXP_dump_state(), split) << "the mark takes the restore back";
  EXPECT_TRUE(alive(piece));

  // The snapshot stays: a second restore gives the same body again.
  ASSERT_EQ(VXP_BODY_restore_snapshot(snapshot), 0);
  EXPECT_EQ(VXP_dump_state(), pristine);

  vxtest::remove(block);
  EXPECT_FALSE(alive(snapshot)) << "a snapshot goes with its body";
  EXPECT_EQ(VXP_entity_count(), entities);
}

TEST(BodySnapshots, WrongEntitiesAreRefused) {
  VXP_ask_current_partition();  // the session's first partition counts too
  const int entities = VXP_entity_count();
  const VX_PLANE_sf_s sf{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}};
  int plane = 0, snapshot = 0, of = -1;
  ASSERT_EQ(VX_PLANE_create(&sf, &plane), 0);
  EXPECT_EQ(VXP_BODY_take_snapshot(plane, &snapshot), VX_ERROR_wrong_class);
  EXPECT_EQ(snapshot, 0);
  EXPECT_EQ(VXP_BODY_restore_snapshot(plane), VX_ERROR_wrong_class);
  EXPECT_EQ(VXP_SNAPSHOT_ask_body(plane, &of), 0);
  EXPECT_EQ(of, 0) << "no snapshot";
  int block = 0;
  const VX_AXIS2_sf_s at = frame();
  ASSERT_EQ(VX_BODY_create_solid_block(0.01, 0.01, 0.01, &at, &block), 0);
  ASSERT_EQ(VXP_BODY_take_snapshot(block, &snapshot), 0);
  // Deleted alone, the snapshot leaves its body as it is.
  vxtest::remove(snapshot);
  EXPECT_TRUE(alive(block));
  vxtest::remove(block);
  vxtest::remove(plane);
  EXPECT_EQ(VXP_entity_count(), entities);
}

}  // namespace snapshotstest
