// Datum entities and transforms written to a part file and read back.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "foundry/file.h"
#include "foundry/memory.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/xform.h"
#include "shapes_checks.h"

using namespace shapestest;

namespace {

TEST(ShapesFile, EntitiesAndCopyDefinitionsSurviveAFile) {
  OM_file_t* file = OM_create_file("shapes round trip");
  OM_set_current_file(file);
  const double p[3] = {1, 2, 3}, q[3] = {1, 2, 9};
  const double frame[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  tag_t source = DPLANE_create_doubles(1, 1, p, frame);
  const double c[3] = {5, 5, 5};
  ASSERT_EQ(DPLANE_set_end_points(source, p, q, c, q), 0);
  ASSERT_EQ(DPLANE_set_fixed_flag(source, true), 0);
  const double x[3] = {0, 1, 0}, y[3] = {-1, 0, 0};
  tag_t xform = XFORM_create_doubles(1, 1, q, x, y, 2.0);
  tag_t copy = DPLANE_create_doubles(1, 1, q, frame);
  ASSERT_EQ(DPLANE_extract_set_definition(copy, 3, source, xform, 0), 0);
  tag_t axis = DAXIS_create_doubles(1, 1, p, q);
  ASSERT_EQ(DAXIS_set_axis_index(axis, 3), 0);
  ASSERT_EQ(DAXIS_set_resized_distance_at_start(axis, 2.5), 0);
  ASSERT_EQ(DAXIS_update_display_points(axis), 0);
  OM_set_current_file(nullptr);

  const std::string path = "/tmp/shapes_round_trip_" + std::to_string(getpid()) + ".part";
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  OM_file_t* loaded = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &loaded), 0);
  std::remove(path.c_str());

  int count = 0;
  OM_object_t** objects = nullptr;
  OM_ask_file_objects(loaded, &count, &objects);
  ASSERT_EQ(count, 4);
  tag_t tags[4];
  for (int i = 0; i < count; ++i) tags[i] = OM_ask_object_tag(objects[i]);
  SM_free(objects);
  // Members come back in creation order: source, xform, copy, axis.
  const tag_t newSource = tags[0], newXform = tags[1], newCopy = tags[2], newAxis = tags[3];
  ASSERT_TRUE(DPLANE_is_dplane(newSource));
  ASSERT_TRUE(XFORM_is_xform(newXform));
  ASSERT_TRUE(DPLANE_is_dplane(newCopy));
  ASSERT_TRUE(DAXIS_is_daxis(newAxis));
  EXPECT_NE(newSource, source);

  double a[12], b[12];
  for (auto [was, is] : {std::pair{source, newSource}, std::pair{copy, newCopy}}) {
    DPLANE_ask_matrix(was, a);
    DPLANE_ask_matrix(is, b);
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
  EXPECT_EQ(OM_ask_tag(parms, Vorn::DPLANE_extract_parms::dplaneAttId), newSource);
  EXPECT_EQ(OM_ask_tag(parms, Vorn::DPLANE_extract_parms::xformAttId), newXform);
  EXPECT_EQ(DPLANE_evaluate(newCopy), 0);

  int index = 0;
  double start = 0, shown[3], shownEnd[3];
  DAXIS_ask_axis_index(newAxis, &index);
  DAXIS_ask_resized_distance_at_start(newAxis, &start);
  DAXIS_ask_display_points(newAxis, shown, shownEnd);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(start, 2.5);
  const double expectedShown[3] = {1, 2, 0.5};
  ExpectNear3(shown, expectedShown, 0);
}

}  // namespace
