// Automation classes by journal class name: transforms and coordinate
// systems made through their collections, the journal of the journaled
// tables, and the update flag.

#include <gtest/gtest.h>

#include "scribe/interfaces.h"
#include "document/part.h"
#include "shapes/csystem.h"
#include "shapes/entity.h"
#include "shapes/xform.h"
#include "shapes_checks.h"

namespace {

using Vorn::JAM::ClassInitializer;
using Vorn::JAM::CoordinateSystemCollection_Interface;
using Vorn::JAM::XformCollection_Interface;

// The cast is unchecked, so the class name and the interface type must agree. Both tables make the
// transform, but only the journaled one leaves a record.
XformCollection_Interface* Xforms(bool journaled) {
  return static_cast<XformCollection_Interface*>(journaled ? ClassInitializer::GetJournalledInterface("XformCollection")
                                                           : ClassInitializer::GetUnjournalledInterface("XformCollection"));
}

CoordinateSystemCollection_Interface* Systems() {
  return static_cast<CoordinateSystemCollection_Interface*>(
      ClassInitializer::GetUnjournalledInterface("CoordinateSystemCollection"));
}

TEST(Automation, XformsAndSystemsFromAFrame) {
  // These tests have no fixture, and the counts below need an empty journal; it is cleared again
  // at the end for whatever runs next.
  Vorn::JAM::ClearJournal();
  // Rows X, Y, Z: X along y, Y along -x.
  const double origin[3] = {10, 20, 30}, matrix[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  tag_t xform = NULL_TAG;
  ASSERT_EQ(Xforms(false)->CreateXform(CONTEXT_ask_work_part(), origin, matrix, 1, 2.0, &xform), 0);
  ASSERT_TRUE(XFORM_is_xform(xform));
  double at[3], x[3], scale = 0;
  XFORM_ask_point(xform, at);
  XFORM_ask_x_direction(xform, x);
  XFORM_ask_scale(xform, &scale);
  EXPECT_VEC_NEAR(at, origin, 1e-12);
  // The matrix is stored by rows, so its first three numbers are the X direction, here (0, 1, 0).
  EXPECT_VEC_NEAR(x, matrix, 1e-12);
  EXPECT_EQ(scale, 2.0);
  EXPECT_TRUE(Vorn::JAM::Journal().empty());

  tag_t csys = NULL_TAG;
  ASSERT_EQ(Systems()->CreateCoordinateSystem(CONTEXT_ask_work_part(), xform, 1, &csys), 0);
  EXPECT_TRUE(CSYSTEM_is_csystem(csys));
  // The system keeps the very transform it was given, by tag, not an equal one.
  EXPECT_EQ(CSYSTEM_ask_xform(csys), xform);

  // The journaled table records the call with its code.
  tag_t second = NULL_TAG;
  ASSERT_EQ(Xforms(true)->CreateXform(CONTEXT_ask_work_part(), origin, matrix, 1, 1.0, &second), 0);
  // Exactly one record: the transform and the system made earlier went through unjournaled tables.
  ASSERT_EQ(Vorn::JAM::Journal().size(), 1u);
  EXPECT_EQ(Vorn::JAM::Journal()[0].class_name, "XformCollection");
  EXPECT_EQ(Vorn::JAM::Journal()[0].code, 0);
  Vorn::JAM::ClearJournal();
}

TEST(Automation, XformAtACoordinateSystemFollowsIt) {
  // A cyclic turn of the axes: X is (0, 0, 1), Y is (1, 0, 0) and Z = X x Y is (0, 1, 0). The
  // three rows all differ, so a swapped or transposed matrix would show in the directions read
  // back.
  const double origin[3] = {1, 2, 3}, matrix[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  const tag_t system = CSYSTEM_create_doubles(0, 1, origin, matrix);
  tag_t xform = NULL_TAG;
  ASSERT_EQ(Xforms(false)->CreateXformAtCsys(CONTEXT_ask_work_part(), system, 1, 1.0, &xform), 0);
  double at[3], x[3], y[3];
  XFORM_ask_point(xform, at);
  XFORM_ask_x_direction(xform, x);
  XFORM_ask_y_direction(xform, y);
  EXPECT_VEC_NEAR(at, origin, 1e-12);
  EXPECT_VEC_NEAR(x, matrix, 1e-12);
  EXPECT_VEC_NEAR(y, matrix + 3, 1e-12);
  tag_t none = NULL_TAG;
  // A transform's tag is a valid object of the wrong kind: it is refused by a code and the output
  // keeps its null tag.
  EXPECT_EQ(Xforms(false)->CreateXformAtCsys(CONTEXT_ask_work_part(), xform, 1, 1.0, &none), SHAPES_ERR_not_csys);
  EXPECT_EQ(none, NULL_TAG);
}

TEST(Automation, BadInputGivesACodeAndNothing) {
  const double origin[3] = {0, 0, 0};
  // Y is twice X, so X x Y is zero and no frame can be built from the rows.
  const double parallel[9] = {1, 0, 0, 2, 0, 0, 0, 0, 1};
  const double unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  struct Case {
    const char* what;
    const double* matrix;
    double scale;
    int code;
  };
  // Each row has a single fault and is otherwise good, so the code returned belongs to that fault.
  const Case cases[] = {
      {"parallel X and Y", parallel, 1.0, SHAPES_ERR_degenerate},
      {"zero scale", unit, 0.0, SHAPES_ERR_degenerate},
      {"no matrix", nullptr, 1.0, SHAPES_ERR_null_argument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A value no call here is expected to give: finding 77 afterwards shows that a failure leaves
    // the output untouched, where a start at null could not tell that from a reset.
    tag_t xform = 77;
    EXPECT_EQ(Xforms(false)->CreateXform(CONTEXT_ask_work_part(), origin, c.matrix, 1, c.scale, &xform), c.code);
    EXPECT_EQ(xform, 77u);
  }
  tag_t csys = 77;
  EXPECT_EQ(Systems()->CreateCoordinateSystem(CONTEXT_ask_work_part(), 12345, 1, &csys), SHAPES_ERR_not_xform);
  EXPECT_EQ(csys, 77u);
}

TEST(Automation, TheUpdateFlagIsClear) {
  // Starts true, so a call that returned 0 without writing the flag would fail the check below.
  logical flag = true;
  auto* update = static_cast<Vorn::JAM::Update_Interface*>(ClassInitializer::GetUnjournalledInterface("Update"));
  EXPECT_EQ(update->AskFlag(&flag), 0);
  EXPECT_FALSE(flag);
}

}  // namespace
