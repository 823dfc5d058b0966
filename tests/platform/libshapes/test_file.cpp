// Datum entities and transforms written to a part file and read back.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "shapes/xform.h"
#include "shapes_checks.h"

using namespace shapestest;

namespace {

// Live members of a file that are of the class, in file order.
std::vector<tag_t> MembersOf(OM_file_t* file, int classId) {
  // The array is allocated by the call and belongs to the caller, hence the SM_free once the tags
  // are copied out. The objects themselves stay with the file.
  int count = 0;
  OM_object_t** objects = nullptr;
  OM_ask_file_objects(file, &count, &objects);
  std::vector<tag_t> out;
  for (int i = 0; i < count; ++i)
    if (OM_is_subclass(OM_ask_object_class(objects[i]), classId)) out.push_back(OM_ask_object_tag(objects[i]));
  SM_free(objects);
  return out;
}

TEST(ShapesFile, EntitiesAndCopyDefinitionsSurviveAFile) {
  // A part of its own, so that its file holds only what this test makes.
  const tag_t workPart = CONTEXT_ask_work_part();
  tag_t part = 0;
  ASSERT_EQ(PART_create("shapes round trip", PART_units_millimetres, &part), 0);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  // A failed ASSERT returns from the test at once. The destructor still runs then, so later tests
  // get their own work part back.
  struct Restore {
    tag_t part;
    ~Restore() { CONTEXT_set_work_part(part); }
  } restore{workPart};
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  ASSERT_NE(file, nullptr);
  const double p[3] = {1, 2, 3}, q[3] = {1, 2, 9};
  const double frame[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  tag_t source = DPLANE_create_doubles(1, 1, p, frame);
  const double c[3] = {5, 5, 5};
  // These corners form no rectangle, and q appears twice. That does not matter here, since they
  // serve as distinct numbers to compare after reading.
  ASSERT_EQ(DPLANE_set_end_points(source, p, q, c, q), 0);
  ASSERT_EQ(DPLANE_set_fixed_flag(source, true), 0);
  const double x[3] = {0, 1, 0}, y[3] = {-1, 0, 0};
  // A scale other than 1 makes the transform's scale part of what has to survive the file.
  tag_t xform = XFORM_create_doubles(1, 1, q, x, y, 2.0);
  tag_t copy = DPLANE_create_doubles(1, 1, q, frame);
  ASSERT_EQ(DPLANE_extract_set_definition(copy, 3, source, xform, 0), 0);
  tag_t axis = DAXIS_create_doubles(1, 1, p, q);
  ASSERT_EQ(DAXIS_set_axis_index(axis, 3), 0);
  ASSERT_EQ(DAXIS_set_resized_distance_at_start(axis, 2.5), 0);
  // Brings the display points up to date with the new start distance before the file is written.
  ASSERT_EQ(DAXIS_update_display_points(axis), 0);
  // The axis alone is put to sleep, so the state check below sees both values.
  RM_set_sleep_state(axis, true);
  const double o[3] = {0, 0, 0};
  tag_t planeObject = PLANE_create_doubles(1, 1, o, frame);
  ASSERT_NE(planeObject, NULL_TAG);

  // The process id keeps test runs going on at the same time from writing to the same path.
  const std::string path = "/tmp/shapes_round_trip_" + std::to_string(getpid()) + ".part";
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  OM_file_t* loaded = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &loaded), 0);
  // The checks below work on the objects in memory, so the file can go as soon as it is read.
  std::remove(path.c_str());

  // Members come back in creation order.
  const std::vector<tag_t> planes = MembersOf(loaded, Vorn::DPLANEClassId);
  const std::vector<tag_t> axes = MembersOf(loaded, Vorn::DAXISClassId);
  const std::vector<tag_t> xforms = MembersOf(loaded, Vorn::XFORMClassId);
  const std::vector<tag_t> planeObjects = MembersOf(loaded, Vorn::PLANEClassId);
  ASSERT_EQ(planes.size(), 2u);
  ASSERT_EQ(axes.size(), 1u);
  ASSERT_EQ(xforms.size(), 1u);
  ASSERT_EQ(planeObjects.size(), 1u);
  // Relies on creation order: the source plane was made before the copy, so it is planes[0] and
  // the copy planes[1].
  const tag_t newSource = planes[0], newXform = xforms[0], newCopy = planes[1], newAxis = axes[0];
  // The originals are still live, so the read objects must have tags of their own.
  EXPECT_NE(newSource, source);

  // They are still entity records with their types and states.
  const struct {
    tag_t tag;
    int type;
    bool asleep;
  } entities[] = {{newSource, 197, false}, {newCopy, 197, false}, {newAxis, 196, true}, {planeObjects[0], 46, false}};
  for (const auto& e : entities) {
    int type = -1, subtype = -1;
    EXPECT_EQ(RM_ask_entity_type_and_subtype(e.tag, &type, &subtype), 0);
    EXPECT_EQ(type, e.type);
    EXPECT_EQ(subtype, 0);
    EXPECT_TRUE(RM_ask_alive_state(e.tag));
    EXPECT_EQ(RM_ask_sleep_state(e.tag), e.asleep ? 1 : 0);
  }
  // The copy has a definition to evaluate and the source is a free plane, and this difference must
  // come back too.
  EXPECT_TRUE(SO_is_so(newCopy));
  EXPECT_FALSE(SO_is_so(newSource));

  // Sized for the larger use: nine matrix values first, then four corners of three values each.
  double a[12], b[12];
  for (auto [was, is] : {std::pair{source, newSource}, std::pair{copy, newCopy}}) {
    DPLANE_ask_matrix(was, a);
    DPLANE_ask_matrix(is, b);
    // No tolerance here or for the corners: the file must return the same doubles, not nearby
    // ones.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a[i], b[i]);
    DPLANE_ask_end_points(was, a, a + 3, a + 6, a + 9);
    DPLANE_ask_end_points(is, b, b + 3, b + 6, b + 9);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(a[i], b[i]);
  }
  logical fixed = false;
  DPLANE_ask_fixed_flag(newSource, &fixed);
  EXPECT_TRUE(fixed);
  double m0[16], m1[16];
  XFORM_ask_xform(xform, m0);
  XFORM_ask_xform(newXform, m1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m0[i], m1[i]);

  // The copy's definition came along and names the read objects.
  OM_object_t* parms = DPLANE_ask_parms(newCopy);
  ASSERT_NE(parms, nullptr);
  // A tag kept as it was would still name the original source, which is live, so the check is for
  // the new tag. The same holds for the transform.
  EXPECT_EQ(OM_ask_tag(parms, Vorn::DPLANE_extract_parms::dplaneAttId), newSource);
  EXPECT_EQ(OM_ask_tag(parms, Vorn::DPLANE_extract_parms::xformAttId), newXform);
  // The definition must also work after reading, with its inputs found through the new tags.
  EXPECT_EQ(DPLANE_evaluate(newCopy), 0);

  int index = 0;
  double start = 0, shown[3], shownEnd[3];
  DAXIS_ask_axis_index(newAxis, &index);
  DAXIS_ask_resized_distance_at_start(newAxis, &start);
  DAXIS_ask_display_points(newAxis, shown, shownEnd);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(start, 2.5);
  // The axis runs from (1, 2, 3) towards (1, 2, 9), so 2.5 beyond its start is z = 3 - 2.5 = 0.5.
  const double expectedShown[3] = {1, 2, 0.5};
  EXPECT_VEC_NEAR(shown, expectedShown, 0);
}

}  // namespace
