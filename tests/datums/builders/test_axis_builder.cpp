// The datum axis builder as a dialog and a journal run it: choices by type,
// evaluation and resizing, the commit, a builder for an existing feature,
// fixed axes, alternate solutions and validation.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "datums/datum_builders.h"
#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_fixed.h"
#include "datums/datum_methods.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "fixtures/constr_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "kernel_faults.h"
#include "foundry/holders.h"
#include "numerics/scale.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"
#include "shapes/point.h"
#include "visual/display.h"
#include "foundry/memory.h"
#include "shapes/scalar.h"
#include "vorn/DATUM_AXIS_BUILDER.h"

namespace {

using Vorn::DATUM_AXIS_BUILDER;
using Vorn::FEATURE_RECORD;
using Vorn::Math::Point3;

// Each builder made through Builder() is kept in the builders list, and TearDown deletes them all.
// A test therefore does not delete a builder itself, and can go on using its pointer and
// references into its data until the test ends.
class AxisBuilder : public fixtures::ConstraintDatumPart {
 protected:
  void TearDown() override {
    // The builders go first, before the base fixture tears down the part they were created in.
    for (DATUM_AXIS_BUILDER* b : builders) OM_delete_object(b);
    ConstraintDatumPart::TearDown();
  }

  // Without a record the tag passed is 0, which asks for a builder of a new axis; with one, the
  // builder edits that feature. A failed creation is only a non-fatal failure here, so a caller
  // that must not go on asserts on the result. A null pointer is not stored, so TearDown meets
  // only real objects.
  DATUM_AXIS_BUILDER* Builder(FEATURE_RECORD* record = nullptr) {
    tag_t tag = 0;
    EXPECT_EQ(DATUM_create_axis_builder(part, record != nullptr ? OM_ask_object_tag(record) : 0, &tag), 0);
    auto* b = static_cast<DATUM_AXIS_BUILDER*>(TAG_ask_pointer_of_tag(tag));
    if (b != nullptr) builders.push_back(b);
    return b;
  }

  static tag_t Point(double x, double y, double z) {
    const double p[3] = {x, y, z};
    tag_t t = 0;
    EXPECT_EQ(ES_create_point(p, &t), 0);
    return t;
  }

  // Comparing this count before and after a commit tells a new feature from one edited in place or
  // rolled back.
  static int Records(tag_t part) {
    int n = 0;
    Vorn::PoolArray<FEATURE_RECORD*> records;
    FREC_ask_frecs_of_part(part, &n, records.out());
    return n;
  }

  // The direction is read from the axis entity the record built, not from the builder, so it
  // checks what the commit really produced.
  static void Direction(FEATURE_RECORD* record, double d[3]) { DAXIS_ask_direction(FREC_ask_body_eid_p(record), d); }

  std::vector<DATUM_AXIS_BUILDER*> builders;
};

// Type 8 is the axis through two points. The steps depend on each other: the resize is measured
// from the default start read before it, and the second builder needs the record that the first
// one committed.
TEST_F(AxisBuilder, TwoPointsEvaluatedResizedCommittedAndReadBack) {
  DATUM_AXIS_BUILDER* b = Builder();
  ASSERT_NE(b, nullptr);
  char* name = b->ask_journal_class_name();
  EXPECT_STREQ(name, "DatumAxisBuilder");
  // The class name comes back as memory the caller owns, so it is released here.
  SM_free(name);
  const tag_t a = Point(10, 20, 0), c = Point(10, 20, 30);
  b->SetType(8);
  EXPECT_EQ(b->validate_nothrow(), 671387);  // no points yet
  b->SetPoint1(a);
  b->SetPoint2(c);
  EXPECT_EQ(b->CheckConstraintDataStatus(), 1);
  EXPECT_EQ(b->validate_nothrow(), 0);
  // Starting from -1 makes the assertion fail if the call returns without writing its error.
  int error = -1;
  // This turns the chosen points into constraint data, one slot for each point in the order
  // chosen, so the second point is found in slot 1.
  b->UpdateRegularConstraintData(&error);
  ASSERT_EQ(error, 0);
  auto* data = Vorn::datum_builder_data(b);
  EXPECT_EQ(data->constraint_data.num_geom, 2);
  EXPECT_EQ(data->constraint_data.cst_data[1].geom_tag, c);
  Point3 s, e;
  b->GetDefaultEndPoints(&s, &e);
  const double up[3] = {0, 0, 1};
  double u[3] = {e.x - s.x, e.y - s.y, e.z - s.z};
  const double length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  ASSERT_GT(length, 0);
  // The length was asserted to be above zero, so the division is defined. Only the direction
  // matters here; how long the default axis is drawn is not checked.
  for (double& x : u) x /= length;
  EXPECT_VEC_NEAR(u, up, 1e-9);
  EXPECT_NEAR(s.x, 10, 1e-9);
  EXPECT_NEAR(s.y, 20, 1e-9);

  // A start distance of -5 puts the displayed start 5 before the default start.
  b->SetResizedStartDistance(-5);
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(b->commit(&record), 0);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(FREC_ask_type(record), "DATUM_AXIS");
  double d[3];
  Direction(record, d);
  EXPECT_VEC_NEAR(d, up, 1e-9);
  const auto& stored = Vorn::datum_builder_data(b)->constraint_data;
  // The stored start lies 5 below the default one along the upward axis: a default start at z = 0
  // would be stored as z = -5.
  EXPECT_NEAR(stored.axis_start[2], s.z - 5, 1e-9);

  // A builder for the feature reads its choices back.
  DATUM_AXIS_BUILDER* again = Builder(record);
  EXPECT_EQ(again->GetType(), 8);
  // Tags are compared, not coordinates, so the feature must still refer to the very points that
  // were chosen and not to copies.
  EXPECT_EQ(again->m_point1, a);
  EXPECT_EQ(again->m_point2, c);
  EXPECT_TRUE(again->GetIsAssociative());
  // Committed without change, the feature stays where it was.
  FEATURE_RECORD* same = nullptr;
  ASSERT_EQ(again->commit(&same), 0);
  // Committing a builder opened on a feature hands back that same record and does not make a
  // second one.
  EXPECT_EQ(same, record);
  Direction(record, d);
  EXPECT_VEC_NEAR(d, up, 1e-9);
}

TEST_F(AxisBuilder, TypedOperationsWriteTheRecord) {
  DATUM_AXIS_BUILDER* b = Builder();
  const tag_t a = Point(0, 0, 0), c = Point(5, 0, 0);
  b->set_two_points(a, c, 2);
  // The reference is taken once and read after each later call, so the checks also rely on the
  // builder writing into the same data throughout.
  const auto& r = Vorn::datum_builder_data(b)->constraint_data;
  EXPECT_EQ(r.num_geom, 2);
  // The attribute tells the two points apart: 0 for the first, 1 for the second.
  EXPECT_EQ(r.cst_data[0].cst_attribute, 0);
  EXPECT_EQ(r.cst_data[1].cst_attribute, 1);
  EXPECT_EQ(Vorn::datum_builder_data(b)->creation_method, 2);
  EXPECT_TRUE(b->GetIsAssociative());
  b->set_point_and_direction(a, c);
  EXPECT_EQ(b->get_point(), a);
  EXPECT_EQ(b->get_direction(), c);
  EXPECT_EQ(r.cst_data[0].geom_type, CONSTR_MNGMT_GEOM_POINT);
  EXPECT_EQ(r.cst_data[1].cst_type, CONSTR_MNGMT_CONSTR_PARALLEL);
  // Texts are cut to the record's 1024 bytes with the terminator kept.
  const std::string long_text(2000, 'x');
  b->set_point_on_curve(4, long_text.c_str(), 2, 1, a, 0, 0);
  EXPECT_EQ(std::strlen(r.cst_data[0].cst_str), 1023u);
  EXPECT_EQ(r.cst_data[0].cst_type, CONSTR_MNGMT_CONSTR_FRENET);
  EXPECT_EQ(r.cst_data[0].cst_attribute, 2);
  EXPECT_EQ(r.cst_data[0].frenet_parm_type, 1);
  EXPECT_EQ(Vorn::datum_builder_data(b)->creation_method, 3);
  // Types count from 1 in the typed call and are stored from 0.
  b->set_two_geoms(a, 1, 0, 0, "", c, 2, 0, 0, "", 1);
  // Type 1 in the call is stored as 0, coincident, and type 2 as 1, parallel.
  EXPECT_EQ(r.cst_data[0].cst_type, CONSTR_MNGMT_CONSTR_COINCIDENT);
  EXPECT_EQ(r.cst_data[1].cst_type, CONSTR_MNGMT_CONSTR_PARALLEL);
  // The closing argument of 1 sets the flip, which set_reverse_direction then clears.
  EXPECT_TRUE(r.flip);
  b->set_reverse_direction(false);
  EXPECT_FALSE(b->get_reverse_direction());
}

TEST_F(AxisBuilder, FixedAxisCreatedThenResizedThroughItsBuilder) {
  // A journal replays the typed operation; a new builder is associative.
  DATUM_AXIS_BUILDER* b = Builder();
  EXPECT_TRUE(b->GetIsAssociative());
  b->set_fixed_datum_axis(3);
  const auto& r = Vorn::datum_builder_data(b)->constraint_data;
  const double up[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(r.direction, up, 1e-9);
  const int before = Records(part);
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(b->commit(&record), 0);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(FREC_ask_type(record), "ABSOLUTE_DATUM_AXIS");
  EXPECT_EQ(Records(part), before + 1);
  double p[3], q[3];
  // These ends, taken before any resizing, are the baseline for the edit below.
  DAXIS_ask_end_points(FREC_ask_body_eid_p(record), p, q);

  // Its builder is fixed and not associative; dragged ends move along the axis.
  DATUM_AXIS_BUILDER* edit = Builder(record);
  EXPECT_EQ(edit->GetType(), 9);
  EXPECT_FALSE(edit->GetIsAssociative());
  edit->SetResizedStartDistance(-5);
  edit->SetResizedEndDistance(20);
  FEATURE_RECORD* moved = nullptr;
  ASSERT_EQ(edit->commit(&moved), 0);
  EXPECT_EQ(moved, record);
  double s[3], e[3];
  DAXIS_ask_end_points(FREC_ask_body_eid_p(record), s, e);
  // Both distances are measured from the original start p, not each from its own end. With p at z
  // = 0, -5 and 20 give an axis from z = -5 to z = 20, wherever the old end q was.
  const double want_s[3] = {p[0], p[1], p[2] - 5}, want_e[3] = {p[0], p[1], p[2] + 20};
  EXPECT_VEC_NEAR(s, want_s, 1e-9);
  EXPECT_VEC_NEAR(e, want_e, 1e-9);
  EXPECT_EQ(Records(part), before + 1);
}

// A builder for an axis with a parent that cannot be used says so in the
// status area, naming the feature as the user sees it.
TEST_F(AxisBuilder, AFeatureWithAnUnusableParentIsNamedInTheStatusArea) {
  DATUM_AXIS_BUILDER* b = Builder();
  const tag_t a = Point(0, 0, 0), c = Point(0, 0, 10);
  b->SetType(8);
  b->SetPoint1(a);
  b->SetPoint2(c);
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(b->commit(&record), 0);
  ASSERT_NE(record, nullptr);
  // Clearing first means that the text read next can only come from opening the builder.
  DISP_TEST_clear_calls();
  Builder(record);
  EXPECT_EQ(DISP_TEST_ask_status_text(), "") << "both parents there";
  // The second point stands in as something that is no entity.
  {
    auto* parms = reinterpret_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(record));
    CONSTR_MNGMT_data_t data{};
    DATUM_CONSTR_get_constraint_data(parms, &data, false);
    ASSERT_EQ(data.num_geom, 2);
    // An expression has a valid tag but is not geometry, so the slot is filled and yet cannot
    // serve as a parent.
    EXP_expression_t* stranger = nullptr;
    ASSERT_EQ(EXP_create_system_exp(part, "1", &stranger), 0);
    data.cst_data[1].geom_tag = OM_ask_object_tag(stranger);
    DATUM_CONSTR_set_constraint_data(parms, &data);
  }
  // Opening the builder is enough to write the message; nothing is evaluated or committed.
  Builder(record);
  char* name = FREC_ask_displayed_name(record);
  ASSERT_NE(name, nullptr);
  // The comparison is exact, including the leading space and the double spaces around the name.
  EXPECT_EQ(DISP_TEST_ask_status_text(), std::string(" One or more parents of  ") + name +
                                              "  are not available.  Dynamic preview may not be available.");
  EXPECT_EQ(std::string(name), "Datum Axis (" + std::to_string(FREC_ask_time_stamp(record)) + ")");
  SM_free(name);
}

TEST_F(AxisBuilder, FailedCommitLeavesNoFeature) {
  DATUM_AXIS_BUILDER* b = Builder();
  // Two separate points at the same place define no direction, so the commit has to fail.
  const tag_t a = Point(3, 3, 3), c = Point(3, 3, 3);
  b->set_two_points(a, c, 0);
  const int before = Records(part);
  FEATURE_RECORD* record = nullptr;
  EXPECT_NE(b->commit(&record), 0);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(Records(part), before);
}

// A severe error, an internal error or a user abort in the middle of a
// commit goes on to the caller with its code, the part rolled back.
TEST_F(AxisBuilder, ErrorsThatPassOnLeaveTheCommitRolledBack) {
  DATUM_AXIS_BUILDER* b = Builder();
  b->SetType(8);
  b->SetPoint1(Point(10, 20, 0));
  b->SetPoint2(Point(10, 20, 30));
  for (const int code : {66, 903, 0}) {
    // One builder serves all the runs, so it must stay usable after each interrupted commit. The
    // record starts null again in every run.
    const int runs = fixtures::raise_at_each_kernel_call(code, [&] {
      FEATURE_RECORD* record = nullptr;
      b->commit(&record);
    });
    // A count of zero would mean that no kernel call was reached and the test had proved nothing.
    EXPECT_GT(runs, 0) << code;
  }
}

TEST_F(AxisBuilder, AlternateSolutionsAndTheirTexts) {
  DATUM_AXIS_BUILDER* b = Builder();
  b->SetType(3);
  b->SetCurveOrientation(0);
  b->set_point_on_curve(0, "0", 1, 0, Point(0, 0, 0), 0, 0);
  auto& slot = Vorn::datum_builder_data(b)->constraint_data.cst_data[0];
  // Attributes 1, 2 and 3 form a cycle, while 5 and 8 lead to 0 and 7 leads to 1. The text is read
  // after the search and still describes the current attribute, so searching reports the next
  // solution without moving to it.
  const struct {
    int attribute, next;
    const char* text;
  } cases[] = {
      {1, 2, "Datum is currently tangent to selected object."},
      {2, 3, "Datum is currently normal to selected object."},
      {3, 1, "Datum is currently binormal to selected object."},
      {5, 0, "Datum is currently normal to selected object."},
      {7, 1, "Datum is currently parallel to selected object."},
      {8, 0, "Datum is currently normal to work view."},
  };
  for (const auto& c : cases) {
    slot.cst_attribute = c.attribute;
    EXPECT_EQ(b->SearchNextAlternateSolution(), c.next) << c.attribute;
    char text[133] = "unchanged";
    b->GetAlternateSolutionString(text);
    EXPECT_STREQ(text, c.text) << c.attribute;
  }
  char text[133] = "unchanged";
  b->GetCurveOrientationString(5, text);
  // An orientation with no text leaves the caller's buffer as it was.
  EXPECT_STREQ(text, "unchanged");
  b->GetCurveOrientationString(3, text);
  EXPECT_STREQ(text, "Datum is currently perpendicular to selected object.");
  // On a two-points axis there is no alternate solution to read or set.
  b->SetType(8);
  EXPECT_EQ(b->SearchNextAlternateSolution(), 0);
  EXPECT_EQ(b->GetAlternateSolutionType(), 0);
  // A 4 is planted so that a write of 6 would show; for this type the setter must leave the slot
  // alone.
  slot.cst_attribute = 4;
  b->SetAlternateSolutionType(6);
  EXPECT_EQ(slot.cst_attribute, 4);
}

TEST_F(AxisBuilder, StatusAndValidationByType) {
  DATUM_AXIS_BUILDER* b = Builder();
  // Nothing but the type is set, so types 4, 5, 6 and 9 are those complete without input. The two
  // checks can differ: 0, 10 and -1 have status -1, yet validation returns 0 for them.
  const struct {
    int type, status, code;
  } cases[] = {{0, -1, 0}, {1, -1, 671387}, {2, -1, 671387}, {3, -1, 671387}, {4, 1, 0},
               {5, 1, 0},  {6, 1, 0},       {7, -1, 671387}, {8, -1, 671387}, {9, 1, 0}, {10, -1, 0}, {-1, -1, 0}};
  for (const auto& c : cases) {
    b->SetType(c.type);
    EXPECT_EQ(b->CheckConstraintDataStatus(), c.status) << c.type;
    EXPECT_EQ(b->validate_nothrow(), c.code) << c.type;
  }
  // Work Z: the axis lies on the work coordinate system's third row.
  b->SetType(6);
  int error = -1;
  b->UpdateRegularConstraintData(&error);
  Point3 s, e;
  b->GetEndPoints(&s, &e);
  EXPECT_NEAR(s.x, 0, 1e-9);
  EXPECT_NEAR(e.x, 0, 1e-9);
  EXPECT_GT(e.z, s.z);
  double d0 = 0, d1 = 0;
  Point3 o{0, 0, 0}, unused{0, 0, 0}, p{3, 4, 0}, q{0, 0, -2};
  b->GetResizedDistances(&o, &unused, &p, &q, &d0, &d1);
  // The distances carry no sign: (3, 4, 0) is sqrt(9 + 16) = 5 from the origin, and (0, 0, -2)
  // gives 2, not -2.
  EXPECT_NEAR(d0, 5, 1e-12);
  EXPECT_NEAR(d1, 2, 1e-12);
}

}  // namespace

namespace {

TEST_F(AxisBuilder, HorizontalReferenceAmongTheTargetsDatums) {
  double up[3] = {0, 0, 5}, across[3] = {2, 0, 0};
  // Nothing in the part yet.
  EXPECT_EQ(datum_as_horz_ref(static_cast<int>(part), up), 0);
  const double o[3] = {0, 0, 0}, z[3] = {0, 0, 10};
  FEATURE_RECORD* axis = nullptr;
  ASSERT_EQ(ABS_DAXIS_create_frec(o, z, &axis), 0);
  EXPECT_EQ(datum_as_horz_ref(static_cast<int>(part), up), 0);
  const double unit[3] = {0, 0, 1};
  // The direction is also an output: (0, 0, 5) comes back with unit length.
  EXPECT_VEC_NEAR(up, unit, 1e-9);
  // The axis along z answers 1 for a direction across it, but 0 for the one parallel to it above.
  EXPECT_EQ(datum_as_horz_ref(static_cast<int>(part), across), 1);
  // A kernel body builds none of the datums.
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  // The same direction that gave 1 for the part gives 0 when the target is a body.
  EXPECT_EQ(datum_as_horz_ref(block.body, across), 0);
}

}  // namespace

namespace {

// A point lying on a face takes the direction as the face's normal: the
// direction becomes parallel whatever the orientation; so does a copy of it.
TEST_F(AxisBuilder, PointOnASurfaceTakesTheDirectionParallel) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  // One scalar of 0.5 serves as both surface parameters of the point on the top face.
  const tag_t half = SCALAR_create_double(part, 1, 0.5, 0);
  const tag_t on_top = POINT_create_on_surf(part, 1, OM_ask_object_tag(block.face("top")), half, half);
  // The copy does not name the face itself, so the face has to be found through the point it was
  // extracted from.
  const tag_t copy = POINT_create_extract(part, 3, on_top, 0);
  const tag_t plain = Point(1, 2, 3);
  const double at[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  const tag_t direction = DIRR_create_doubles(part, 1, at, up);
  const struct {
    const char* what;
    tag_t point;
    int orientation;
    int kind;
  } cases[] = {
      {"free point, perpendicular", plain, 1, CONSTR_MNGMT_CONSTR_PERPENDICULAR},
      {"free point, parallel", plain, 0, CONSTR_MNGMT_CONSTR_PARALLEL},
      {"point on a face, perpendicular asked", on_top, 1, CONSTR_MNGMT_CONSTR_PARALLEL},
      {"copy of a point on a face", copy, 1, CONSTR_MNGMT_CONSTR_PARALLEL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new builder for each case keeps one case's choices out of the next.
    DATUM_AXIS_BUILDER* b = Builder();
    ASSERT_NE(b, nullptr);
    b->SetType(7);
    b->SetPoint(c.point);
    b->SetVector(direction);
    b->SetDirectionOrientation(c.orientation);
    int error = -1;
    b->UpdateRegularConstraintData(&error);
    const auto& data = Vorn::datum_builder_data(b)->constraint_data;
    ASSERT_EQ(data.num_geom, 2);
    // The slot keeps the point that was chosen, even when it is a copy; only the constraint on the
    // direction changes.
    EXPECT_EQ(data.cst_data[0].geom_tag, c.point);
    EXPECT_EQ(data.cst_data[1].cst_type, c.kind);
  }
}

}  // namespace
