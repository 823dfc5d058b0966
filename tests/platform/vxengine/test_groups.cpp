// Groups of a body's faces: members follow splits and sewing, marks take
// them back, and they go with their body.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "vx_test_util.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_imprint.h"

namespace groupstest {

using fixtures::KernelBody;
using vxtest::alive;
using vxtest::frame;
using vxtest::face_at_max;
using vxtest::faces_of;
using vxtest::members;
using vxtest::take;

TEST(Groups, SplitFaceIsFollowedByBothPiecesAndAMarkTakesThemBack) {
  int block = 0;
  const VX_AXIS2_sf_s at = frame();
  ASSERT_EQ(VX_BODY_create_solid_block(0.1, 0.06, 0.04, &at, &block), 0);
  const int front = face_at_max(block, 0);  // x = 0.1, split by z = 0.02
  const int top = face_at_max(block, 2);    // z = 0.04, untouched
  int group = 0;
  ASSERT_EQ(VX_GROUP_create(block, 77, &group), 0);
  int cls = 0;
  ASSERT_EQ(VX_ENTITY_ask_class(group, &cls), 0);
  EXPECT_EQ(cls, VX_CLASS_group);
  // The front face is listed twice, so three entries must give two members. Their order, front
  // before top, is what the checks after the split use to pick out the new piece.
  const int both[3] = {front, top, front};
  ASSERT_EQ(VX_GROUP_add_entities(group, 3, both), 0);
  EXPECT_EQ(members(group), (std::vector<int>{front, top})) << "a member joins once";

  const VX_PLANE_sf_s sf{{{0, 0, 0.02}, {0, 0, 1}, {1, 0, 0}}};
  int plane = 0;
  ASSERT_EQ(VX_PLANE_create(&sf, &plane), 0);
  int mark = 0;
  // The mark is set after the group and the plane are made, so going back to it undoes the imprint
  // and leaves both of their tags usable.
  ASSERT_EQ(VX_MARK_create(&mark), 0);
  ASSERT_EQ(VX_BODY_imprint_plane_2(block, plane, nullptr, nullptr), 0);
  // The plane z = 0.02 crosses the four side faces, but front is the one side in the group: two
  // members become three, with the new piece listed between front and top.
  const std::vector<int> after = members(group);
  ASSERT_EQ(after.size(), 3u) << "both pieces of the split face and the top";
  EXPECT_EQ(after[0], front);
  EXPECT_EQ(after[2], top);
  const int piece = after[1];  // beside the face it was split from
  VX_BOX_s box{};
  // coord[0] is the box's low x. The block ends at x = 0.1, so a low x of 0.1 puts the whole piece
  // in that plane; a piece of another side would start at x = 0.
  ASSERT_EQ(VX_TOPOL_find_box(piece, &box), 0);
  EXPECT_NEAR(box.coord[0], 0.1, 1e-9) << "the new piece lies in the split face's plane";
  int key = 0;
  ASSERT_EQ(VX_GROUP_ask_key(group, &key), 0);
  EXPECT_EQ(key, 77);

  ASSERT_EQ(VX_MARK_goto(mark), 0);
  ASSERT_EQ(VX_MARK_delete(mark), 0);
  EXPECT_EQ(members(group), (std::vector<int>{front, top}));
  EXPECT_FALSE(alive(piece));

  int n = 0, *found = nullptr;
  ASSERT_EQ(VX_PART_ask_groups(block, &n, &found), 0);
  EXPECT_EQ(take(n, found), std::vector<int>{group});
  ASSERT_EQ(VX_GROUP_find_by_key(77, &n, &found), 0);
  EXPECT_EQ(take(n, found), std::vector<int>{group});
  vxtest::remove(plane);
  vxtest::remove(block);
  EXPECT_FALSE(alive(group)) << "a group goes with its body";
  // A key that no group has any more gives code 0 and an empty list, not an error.
  ASSERT_EQ(VX_GROUP_find_by_key(77, &n, &found), 0);
  EXPECT_EQ(take(n, found), std::vector<int>{});
}

TEST(Groups, SewingHandsTheGroupsToTheSewnBody) {
  // The two squares share the edge x = 0.01, from y = 0 to 0.01, which is where the sewing joins
  // them.
  VX_VECTOR_s left[4] = {{0, 0, 0}, {0.01, 0, 0}, {0.01, 0.01, 0}, {0, 0.01, 0}};
  VX_VECTOR_s right[4] = {{0.01, 0, 0}, {0.02, 0, 0}, {0.02, 0.01, 0}, {0.01, 0.01, 0}};
  VX_AXIS2_sf_s fr = frame();
  int in[2] = {0, 0};
  ASSERT_EQ(VX_BODY_create_sheet_planar(4, left, &fr, &in[0]), 0);
  ASSERT_EQ(VX_BODY_create_sheet_planar(4, right, &fr, &in[1]), 0);
  const int right_face = faces_of(in[1])[0];
  int groups[2] = {0, 0};
  ASSERT_EQ(VX_GROUP_create(in[0], 1, &groups[0]), 0);
  ASSERT_EQ(VX_GROUP_create(in[1], 2, &groups[1]), 0);
  // The first group stays empty on purpose: it must pass through the sewing as well as the one
  // with a member.
  ASSERT_EQ(VX_GROUP_add_entities(groups[1], 1, &right_face), 0);
  int ns = 0, nu = 0, np = 0;
  int *sewn = nullptr, *unsewn = nullptr;
  VX_TOPOL_array_s* problems = nullptr;
  ASSERT_EQ(VX_BODY_sew_bodies(2, in, 1e-6, nullptr, &ns, &sewn, &nu, &unsewn, &np, &problems), 0);
  const std::vector<int> s = take(ns, sewn);
  take(nu, unsewn);
  // The topols array of each problem hangs on its record, so it is freed before the array of
  // records.
  for (int i = 0; i < np; ++i) VX_MEMORY_free(problems[i].topols);
  VX_MEMORY_free(problems);
  // The sewn body goes on under the first input's tag, which is why the queries below and the
  // final removal use in[0].
  ASSERT_EQ(s, std::vector<int>{in[0]});
  int n = 0, *found = nullptr;
  ASSERT_EQ(VX_PART_ask_groups(in[0], &n, &found), 0);
  EXPECT_EQ(take(n, found), (std::vector<int>{groups[0], groups[1]}));
  // The member is read back from the group and checked by its place, so the test does not depend
  // on the face keeping the tag right_face.
  const std::vector<int> m = members(groups[1]);
  ASSERT_EQ(m.size(), 1u);
  const std::vector<int> faces = faces_of(in[0]);
  EXPECT_NE(std::find(faces.begin(), faces.end(), m[0]), faces.end()) << "the member is a face of the sewn body";
  VX_BOX_s box{};
  ASSERT_EQ(VX_TOPOL_find_box(m[0], &box), 0);
  EXPECT_NEAR(box.coord[0], 0.01, 1e-9) << "and still the right-hand square";
  vxtest::remove(in[0]);
  EXPECT_FALSE(alive(groups[0]));
  EXPECT_FALSE(alive(groups[1]));
}

TEST(Groups, RefusedMembersLeaveTheGroupAsItWas) {
  KernelBody a = fixtures::make_block(10, 10, 10);
  KernelBody b = fixtures::make_block(5, 5, 5);
  int group = 0;
  const int face = faces_of(a.body)[0];
  EXPECT_EQ(VX_GROUP_create(face, 0, &group), VX_ERROR_wrong_class);
  ASSERT_EQ(VX_GROUP_create(a.body, 0, &group), 0);
  const int other = faces_of(b.body)[0];
  // The first entry fits and the second does not. The add must refuse both, which the empty member
  // list below shows; the merge takes the first and skips the second.
  const int mixed[2] = {face, other};
  EXPECT_EQ(VX_GROUP_add_entities(group, 2, mixed), VX_ERROR_bad_value) << "a face of another body";
  EXPECT_EQ(VX_GROUP_add_entities(group, 1, &a.body), VX_ERROR_wrong_class);
  EXPECT_TRUE(members(group).empty());
  ASSERT_EQ(VX_GROUP_merge_entities(group, 2, mixed), 0) << "a merge passes over what does not fit";
  EXPECT_EQ(members(group), std::vector<int>{face});
  int n = 0, *found = nullptr;
  EXPECT_EQ(VX_PART_ask_groups(face, &n, &found), VX_ERROR_wrong_class);
  // Ownership runs one way: removing a group leaves its body alive, while removing a body takes
  // its groups along.
  vxtest::remove(group);
  EXPECT_TRUE(alive(a.body));
  int del[2] = {a.body, b.body};
  EXPECT_EQ(VX_ENTITY_delete(2, del), 0);
}

}  // namespace groupstest
