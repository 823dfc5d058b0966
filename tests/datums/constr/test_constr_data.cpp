// The constraint record: reset, and the round trip through the constraint
// objects of constraint-based datum parameters (kinds, classes, shared
// objects, dimension expressions, direction type, method and offset).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "teardown_check.h"
#include "fixtures/kernel_fixtures.h"
#include "browsetree/partnav.h"
#include "datums/datum_constr.h"
#include "datums/solver_fixture.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/check.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "ledger/ki.h"
#include "scribe/jam.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "foundry/containers.h"
#include "shapes/scalar.h"
#include "shapes/point.h"
#include "scribe/interfaces.h"
#include "vorn/CONSTR_ANG_PARMS.h"
#include "vorn/CONSTR_CEN_PARMS.h"
#include "vorn/CONSTR_COIN_PARMS.h"
#include "vorn/CONSTR_DIST_PARMS.h"
#include "vorn/CONSTR_FRENET_PARMS.h"
#include "vorn/CONSTR_PARMS.h"
#include "vorn/CONSTR_PAR_PARMS.h"
#include "vorn/CONSTR_PERP_PARMS.h"
#include "vorn/CONSTR_TGT_PARMS.h"
#include "vorn/DATUM_AXIS_BUILDER.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/DPLANE_BUILDER1.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "test_constants.h"

namespace {

using solver_tests::Point;
using test_constants::kIdentity;

// Writes constraint records into datum parameters, reads them back, and checks the constraint
// objects, offset expressions, traces, navigator folders and plane corners that result. The
// fixture gives each test its own part; a test fills a CONSTR_MNGMT_data_t after a reset, passes
// it to DATUM_CONSTR_set_constraint_data and compares it with what
// DATUM_CONSTR_get_constraint_data returns. A derived fixture builds constraint objects directly
// to test their accessors and validity checks. The checking level, debug flags, log, navigator
// folders and kernel bodies live outside the fixture, so tests that touch them have to mind what
// earlier steps left there.
TEST(ConstraintRecord, ResetGivesEmptySlotsAndIdentityFrames) {
  CONSTR_MNGMT_data_t data;
  // Fills the record with a non-zero pattern first, so a checked field that the reset skips keeps
  // the pattern and fails.
  std::memset(&data, 0x5a, sizeof data);
  EXPECT_EQ(CONSTR_MNGMT_init_data(&data), 0);
  EXPECT_EQ(data.num_geom, 0);
  EXPECT_EQ(data.num_csts, 0);
  for (const CONSTR_MNGMT_cst_data_t& slot : data.cst_data) {
    EXPECT_EQ(slot.geom_tag, 0u);
    EXPECT_EQ(slot.geom_type, 0);
    EXPECT_EQ(slot.cst_type, CONSTR_MNGMT_CONSTR_UNDEFINED);
    EXPECT_STREQ(slot.cst_str, "0.0");
    EXPECT_EQ(slot.exp_tag, 0u);
  }
  EXPECT_FALSE(data.flip);
  // Several defaults are not zero: this flag, the status of -1, the text "0.0" and the identity
  // frames. Zeroing the memory is therefore no substitute for the reset.
  EXPECT_TRUE(data.within_modeling);
  EXPECT_EQ(data.status, -1);
  EXPECT_EQ(data.mode, 0);
  EXPECT_EQ(data.method_type, 0);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(data.old_matrix[i], kIdentity[i]);
    EXPECT_EQ(data.root_matrix[i], kIdentity[i]);
  }
  for (double v : data.root_point) EXPECT_EQ(v, 0.0);
  EXPECT_FALSE(data.offset_data.offset_allowed);
  EXPECT_STREQ(data.offset_data.offset_str, "");
  // A copy is independent of its source.
  CONSTR_MNGMT_data_t copy = data;
  copy.cst_data[0].geom_tag = 7;
  EXPECT_EQ(data.cst_data[0].geom_tag, 0u);
  EXPECT_EQ(copy.cst_data[1].cst_type, CONSTR_MNGMT_CONSTR_UNDEFINED);
}

TEST(ConstraintRecord, OffsetAllowedByMethod) {
  for (int method : {0, 1, 19, 29, 30, 31, 33, 34, 35, 36, 38, 39})
    EXPECT_FALSE(CONSTR_MNGMT_isOffsetAllowed(method)) << method;
  // Values outside the usual run, such as -1 and 100, are allowed too, so the function behaves as
  // a list of refused methods. Later tests use 5 as a method with an offset and 19 as one without.
  for (int method : {-1, 2, 5, 18, 32, 37, 40, 100}) EXPECT_TRUE(CONSTR_MNGMT_isOffsetAllowed(method)) << method;
}

// Gives each test a new millimetre part as the work part, plus helpers that build a datum plane
// record and fill constraint slots. The derived fixture further down inherits all of it.
class ConstraintData : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so the count runs on over all tests of the process and the part names constr_1,
    // constr_2 and so on do not repeat.
    static int serial = 0;
    KI_install_error_handler();  // as the host does at start-up
    const std::string name = "constr_" + std::to_string(++serial);
    ASSERT_EQ(PART_create(name.c_str(), PART_units_millimetres, &part_), 0);
    ASSERT_EQ(CONTEXT_set_work_part(part_), 0);
  }
  void TearDown() override {
    // Carries out the deletions still pending before the check looks at what is left.
    UPDATE_do_delete_no_update();
    check.expect_back();
  }
  fixtures::TearDownCheck check;

  // A constraint-based datum plane record with its plane entity.
  Vorn::DATUM_PARMS* PlaneParms() {
    Vorn::FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(CM_create_frec(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, &record), 0);
    FREC_set_type(record, "DATUM_PLANE");
    const double origin[3] = {1, 2, 3};
    // The entity stands at (1, 2, 3) with identity axes, whatever constraints are written later.
    // The round trip test expects exactly this frame back.
    const tag_t plane = DPLANE_create_doubles(OM_ask_object_tag(record), 1, origin, kIdentity);
    // Ties the entity to the record. PlaneOnThreePointsOverABlock gets the plane's tag back
    // through this link.
    FREC_set_body_eid(record, plane);
    return static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(record));
  }
  static void Slot(CONSTR_MNGMT_data_t* data, int i, tag_t geometry, int cls, int kind, int attribute = 0) {
    // Sets these four fields only. Text, value and expression keep what they had, so the record
    // must be reset before its slots are filled.
    data->cst_data[i].geom_tag = geometry;
    data->cst_data[i].geom_type = cls;
    data->cst_data[i].cst_type = kind;
    data->cst_data[i].cst_attribute = attribute;
  }
  // Constraint data of one point slot of the kind.
  static void OnePoint(CONSTR_MNGMT_data_t* data, tag_t point, int kind = CONSTR_MNGMT_CONSTR_COINCIDENT) {
    CONSTR_MNGMT_init_data(data);
    data->num_geom = data->num_csts = 1;
    Slot(data, 0, point, CONSTR_MNGMT_GEOM_POINT, kind);
  }
  // A block of 20 x 30 x 5 with a corner at the origin and its body entity,
  // and a constraint-based plane through three points at height 10 over it.
  Vorn::DATUM_PARMS* PlaneOnThreePointsOverABlock(tag_t* solid, tag_t* plane, tag_t points[3]) {
    const fixtures::KernelBody block = fixtures::make_block(20, 30, 5);
    EXPECT_EQ(ES_create_solid_entity(part_, static_cast<tag_t>(block.body), 0, solid), 0);
    Vorn::DATUM_PARMS* parms = PlaneParms();
    *plane = FREC_ask_body_eid_p(static_cast<Vorn::FEATURE_RECORD*>(OM_ask_owner(parms)));
    // From the first point the others lie 10 along x and 10 along y, so the plane is level at
    // height 10. Its entity starts at height 3, so a corner at height 10 can only come from
    // solving.
    const double at[3][3] = {{0, 0, 10}, {10, 0, 10}, {0, 10, 10}};
    CONSTR_MNGMT_data_t data;
    CONSTR_MNGMT_init_data(&data);
    data.num_geom = data.num_csts = 3;
    for (int i = 0; i < 3; ++i) {
      points[i] = Point(at[i][0], at[i][1], at[i][2]);
      Slot(&data, i, points[i], CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
    }
    DATUM_CONSTR_set_constraint_data(parms, &data);
    // The solid stays behind for the caller, who deletes the entity and then the kernel body.
    return parms;
  }
  static int ConstraintCount(Vorn::DATUM_PARMS* parms) {
    // Counts constraint objects, not slots: one object can hold the geometry of several slots.
    return OM_vask_array_length(parms, Vorn::DATUM_PARMS::constraintsAttId);
  }

  tag_t part_ = 0;
};

// Writes three slots of two kinds with a flip and a method, then reads them into a second record.
// Checked are the stored attributes, the returned slots in order, and the frame taken from the
// plane entity.
TEST_F(ConstraintData, RoundTripKeepsGeometryKindsAndDatumSettings) {
  Vorn::DATUM_PARMS* parms = PlaneParms();
  const tag_t p0 = Point(0, 0, 0), p1 = Point(10, 0, 0);
  const double ends[6] = {0, 5, 0, 10, 5, 0};
  tag_t line = 0;
  ASSERT_EQ(ES_create_line_in_part(part_, ends, &line), 0);

  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  data.num_geom = data.num_csts = 3;
  // The attribute of 1 keeps this slot from sharing an object with the next, which has the same
  // kind and class. That is why three objects are expected, not two.
  Slot(&data, 0, p0, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT, 1);
  Slot(&data, 1, p1, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
  Slot(&data, 2, line, CONSTR_MNGMT_GEOM_LINEAR, CONSTR_MNGMT_CONSTR_DISTANCE, 1);
  // The reset left "0.0" in this text. With it cleared, the expression is made from the value
  // 12.5, as the check on its text confirms.
  data.cst_data[2].cst_str[0] = '\0';
  data.cst_data[2].cst_value = 12.5;
  data.flip = true;
  data.method_type = 5;
  // Also writes to the caller's record: the tag of the new expression appears in
  // data.cst_data[2].exp_tag.
  DATUM_CONSTR_set_constraint_data(parms, &data);

  // One object per slot (an attribute is set), the direction type and method.
  EXPECT_EQ(ConstraintCount(parms), 3);
  // The flip is stored as direction type 2; a record without a flip gives 1, as the test with the
  // empty record shows.
  EXPECT_EQ(OM_ask_short(parms, Vorn::DATUM_PARMS::dir_typeAttId), 2);
  EXPECT_EQ(OM_ask_int(parms, Vorn::DATUM_PARMS::typeAttId), 5);
  // The distance got an expression made from its value.
  ASSERT_NE(data.cst_data[2].exp_tag, 0u);
  EXPECT_STREQ(EXP_ask_exp_str_of_exp(static_cast<EXP_expression_t*>(TAG_ask_pointer_of_tag(data.cst_data[2].exp_tag))),
               "12.5");

  CONSTR_MNGMT_data_t back;
  DATUM_CONSTR_get_constraint_data(parms, &back, false);
  EXPECT_EQ(back.num_geom, 3);
  EXPECT_EQ(back.num_csts, 3);
  // A reset record has mode 0; reading existing parameters gives 2.
  EXPECT_EQ(back.mode, 2);
  EXPECT_TRUE(back.flip);
  EXPECT_EQ(back.method_type, 5);
  const tag_t tags[3] = {p0, p1, line};
  const int classes[3] = {CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_GEOM_LINEAR};
  const int kinds[3] = {CONSTR_MNGMT_CONSTR_COINCIDENT, CONSTR_MNGMT_CONSTR_COINCIDENT, CONSTR_MNGMT_CONSTR_DISTANCE};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back.cst_data[i].geom_tag, tags[i]);
    EXPECT_EQ(back.cst_data[i].geom_type, classes[i]);
    EXPECT_EQ(back.cst_data[i].cst_type, kinds[i]);
  }
  EXPECT_EQ(back.cst_data[2].exp_tag, data.cst_data[2].exp_tag);
  EXPECT_DOUBLE_EQ(back.cst_data[2].cst_value, 12.5);
  EXPECT_EQ(back.cst_data[2].cst_attribute, 1);  // reverse side
  // A datum plane's record carries the entity's frame.
  const double origin[3] = {1, 2, 3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back.root_point[i], origin[i]);
    EXPECT_EQ(back.old_origin[i], origin[i]);
    // Elements 6 to 8 are the third row of the matrix, (0, 0, 1), which is the plane's normal.
    EXPECT_EQ(back.direction[i], kIdentity[6 + i]);
  }
}

// With checking on and the flags set, reading traces each constraint's
// attributes, each model entity and a tangent's attribute, and writing a
// tangent traces its attributes; each trace with its running count. Nothing
// is traced without checking or without the flag, and the data is the same.
TEST_F(ConstraintData, AlternateSolutionAndGeometryTraces) {
  // Remembers how many kernel bodies were made before, so the cleanup at the end starts with the
  // block of this test.
  const size_t first_body = fixtures::kernel_bodies_made();
  const fixtures::KernelBody block = fixtures::make_block(20, 30, 5);
  tag_t face = 0;
  ASSERT_EQ(ES_create_solid_entity(part_, static_cast<tag_t>(block.face("top")), 2, &face), 0);
  const tag_t point = Point(0, 0, 10);
  Vorn::DATUM_PARMS* parms = PlaneParms();
  // One write followed by one read, so a single call passes all the traced places. The input is
  // the same each time, which makes the results of separate runs comparable.
  auto write_and_read = [&](CONSTR_MNGMT_data_t* back) {
    CONSTR_MNGMT_data_t data;
    CONSTR_MNGMT_init_data(&data);
    data.num_geom = data.num_csts = 2;
    Slot(&data, 0, face, CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_TANGENT, 2);
    data.cst_data[0].attr2 = 1;
    Slot(&data, 1, point, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
    data.method_type = 13;
    DATUM_CONSTR_set_constraint_data(parms, &data);
    DATUM_CONSTR_get_constraint_data(parms, back, false);
  };
  // Copies the log lines from a given index on, so a caller notes the count first and gets only
  // what was logged since.
  auto lines_since = [](int first) {
    std::vector<std::string> out;
    for (int i = first; i < ERROR_ask_log_count(); ++i) out.push_back(ERROR_ask_log_line(i));
    return out;
  };
  const int level = MACH__checking_level;
  CONSTR_MNGMT_data_t plain, traced;
  struct Case {
    int level;
    bool flags;
  };
  // Each case lacks one of the two conditions: flags without checking, then checking without
  // flags. Neither may add a line to the log.
  for (const Case& c : {Case{0, true}, Case{1, false}}) {
    MACH__checking_level = c.level;
    RDEBUG_set_flag("DATUM_ALTERNATE_SOLUTION", c.flags);
    RDEBUG_set_flag("DATUM_GEOMETRY", c.flags);
    const int first = ERROR_ask_log_count();
    write_and_read(&plain);
    EXPECT_TRUE(lines_since(first).empty()) << c.level;
  }
  MACH__checking_level = 1;
  RDEBUG_set_flag("DATUM_ALTERNATE_SOLUTION", 1);
  RDEBUG_set_flag("DATUM_GEOMETRY", 1);
  const int first = ERROR_ask_log_count();
  write_and_read(&traced);
  // Flags and level go back before the comparisons. A failing ASSERT leaves the test at once and
  // would otherwise keep the tracing on for the tests that follow.
  RDEBUG_set_flag("DATUM_ALTERNATE_SOLUTION", 0);
  RDEBUG_set_flag("DATUM_GEOMETRY", 0);
  MACH__checking_level = level;
  // Compares the slots byte for byte, including texts and expression tags. The rest of the record
  // is not part of this comparison.
  EXPECT_EQ(std::memcmp(&plain.cst_data, &traced.cst_data, sizeof plain.cst_data), 0);

  const std::vector<std::string> got = lines_since(first);
  // One line comes from the write. The read adds three for the tangent (attributes, geometry, its
  // own attribute) and two for the point, which has no line of its own attribute: 1 + 3 + 2 = 6.
  ASSERT_EQ(got.size(), 6u);
  // The counts run on from earlier traces in the process, so their start is read from the first
  // two lines. If the first read line says 5, the next two counted ones must say 6 and 7; writes
  // have a separate count, and the geometry lines carry none.
  int set = 0, get = 0;
  ASSERT_EQ(std::sscanf(got[0].c_str(), "DATUM_ALTERNATE_SOLUTION (CONSTR_set_constraint_data, %d)", &set), 1);
  ASSERT_EQ(std::sscanf(got[1].c_str(), "DATUM_ALTERNATE_SOLUTION (CONSTR_get_constraint_data, %d)", &get), 1);
  auto text = [](const char* format, auto... values) {
    char line[200];
    std::snprintf(line, sizeof line, format, values...);
    return std::string(line);
  };
  // The method 13 and second attribute 1 appear in the write trace only; the read traces show 0
  // for both.
  const std::vector<std::string> expected = {
      text("DATUM_ALTERNATE_SOLUTION (CONSTR_set_constraint_data, %d): method = 13; att1=2, att2=1\n", set),
      text("DATUM_ALTERNATE_SOLUTION (CONSTR_get_constraint_data, %d): method = 0; att1=2, att2=0\n", get),
      text("DATUM_GEOMETRY (CONSTR_get_constraint_data): geom_tags[0]=%d; toptype=70; subtype=2\n",
           static_cast<int>(face)),
      text("DATUM_ALTERNATE_SOLUTION (CONSTR_get_constraint_data, %d): cst_data->cst_attribute = 2\n", get + 1),
      text("DATUM_ALTERNATE_SOLUTION (CONSTR_get_constraint_data, %d): method = 0; att1=0, att2=0\n", get + 2),
      text("DATUM_GEOMETRY (CONSTR_get_constraint_data): geom_tags[0]=%d; toptype=2; subtype=0\n",
           static_cast<int>(point)),
  };
  EXPECT_EQ(got, expected);
  // The face entity goes before the kernel body it stands on.
  UPDATE_log_entity_to_delete(face);
  UPDATE_do_delete_no_update();
  fixtures::delete_kernel_bodies(first_body);
}

// With both attributes 0 the two points share one object that holds two geometries. An attribute
// of 1 on the second gives two objects with one geometry each, and a reader must not notice the
// difference.
TEST_F(ConstraintData, SlotsOfOneKindWithoutAttributesShareOneObject) {
  struct Case {
    const char* what;
    int second_attribute;
    int objects;
  };
  for (const Case& k : {Case{"shared", 0, 1}, Case{"one per slot", 1, 2}}) {
    SCOPED_TRACE(k.what);
    Vorn::DATUM_PARMS* parms = PlaneParms();
    const tag_t a = Point(0, 0, 0), b = Point(0, 10, 0);
    CONSTR_MNGMT_data_t data;
    CONSTR_MNGMT_init_data(&data);
    data.num_geom = data.num_csts = 2;
    Slot(&data, 0, a, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
    Slot(&data, 1, b, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT, k.second_attribute);
    DATUM_CONSTR_set_constraint_data(parms, &data);
    ASSERT_EQ(ConstraintCount(parms), k.objects);
    OM_object_t* first = OM_ask_pointer_elem(parms, Vorn::DATUM_PARMS::constraintsAttId, 0);
    EXPECT_EQ(OM_vask_array_length(first, Vorn::CONSTR_PARMS::geomAttId), k.objects == 1 ? 2 : 1);
    // Reading gives back both geometries in order either way.
    CONSTR_MNGMT_data_t back;
    DATUM_CONSTR_get_constraint_data(parms, &back, true);
    ASSERT_EQ(back.num_geom, 2);
    EXPECT_EQ(back.cst_data[0].geom_tag, a);
    EXPECT_EQ(back.cst_data[1].geom_tag, b);
  }
}

TEST_F(ConstraintData, EmptyRecordClearsTheConstraintsAndOtherClassesAreLeftAlone) {
  Vorn::DATUM_PARMS* parms = PlaneParms();
  CONSTR_MNGMT_data_t data;
  OnePoint(&data, Point(1, 1, 1));
  DATUM_CONSTR_set_constraint_data(parms, &data);
  ASSERT_EQ(ConstraintCount(parms), 1);
  CONSTR_MNGMT_init_data(&data);
  // A record without constraints is a request to clear, not a call without effect: the one object
  // goes, and with no flip the direction type is 1.
  DATUM_CONSTR_set_constraint_data(parms, &data);
  EXPECT_EQ(ConstraintCount(parms), 0);
  EXPECT_EQ(OM_ask_short(parms, Vorn::DATUM_PARMS::dir_typeAttId), 1);

  // Plain datum parameters are not constraint-based: nothing is written.
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::DATUM_PARMS::ThisClassId, &record), 0);
  auto* plain = static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(record));
  // The reset above emptied the record, so a slot is filled again. Only with a constraint to write
  // does a count of 0 prove that the class was turned away.
  data.num_geom = data.num_csts = 1;
  Slot(&data, 0, Point(1, 1, 1), CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
  DATUM_CONSTR_set_constraint_data(plain, &data);
  EXPECT_EQ(ConstraintCount(plain), 0);
}

TEST_F(ConstraintData, UndefinedKindIsRefusedBeforeAnythingIsWritten) {
  Vorn::DATUM_PARMS* parms = PlaneParms();
  CONSTR_MNGMT_data_t data;
  // The slot is complete apart from its kind, so the kind alone is the reason for the refusal.
  OnePoint(&data, Point(1, 1, 1), CONSTR_MNGMT_CONSTR_UNDEFINED);
  try {
    DATUM_CONSTR_set_constraint_data(parms, &data);
    ADD_FAILURE() << "no error raised";
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 670437);
  }
  // No constraint object was added before the error, so the parameters are still as they were
  // created.
  EXPECT_EQ(ConstraintCount(parms), 0);
}

TEST_F(ConstraintData, OffsetExpressionAndFlipOfAPlane) {
  Vorn::DATUM_PARMS* parms = PlaneParms();
  CONSTR_MNGMT_data_t data;
  OnePoint(&data, Point(1, 1, 1));
  // The reset leaves method 0, which takes no offset; 5 is one that does.
  data.method_type = 5;
  std::strcpy(data.offset_data.offset_str, "7");
  data.offset_data.offset_reversed = true;
  DATUM_CONSTR_set_constraint_data(parms, &data);

  CONSTR_MNGMT_data_t back;
  DATUM_CONSTR_get_constraint_data(parms, &back, false);
  // The caller set only the text and the reversal. The permission, the expression tag and the
  // value 7 are filled in by the read.
  EXPECT_TRUE(back.offset_data.offset_allowed);
  ASSERT_NE(back.offset_data.offset_exp, 0u);
  EXPECT_DOUBLE_EQ(back.offset_data.offset_value, 7.0);
  EXPECT_STREQ(back.offset_data.offset_str, "7");
  EXPECT_TRUE(back.offset_data.offset_reversed);

  // A text the expression refuses: the caller's error takes the code, and
  // without one it is logged and raised; the offset stays.
  const tag_t offset = back.offset_data.offset_exp;
  // Searches the whole log, so it must be cleared before each attempt, or a line from an earlier
  // one would count.
  auto logged = [](const char* text) {
    for (int i = 0; i < ERROR_ask_log_count(); ++i)
      if (std::strstr(ERROR_ask_log_line(i), text) != nullptr) return true;
    return false;
  };
  int error = 0;
  bool changed = false;
  CONSTR_MNGMT_set_offset_and_flip(parms, "7 +", NULL_TAG, nullptr, &error, &changed);
  EXPECT_NE(error, 0);
  // The flag is true although the text was refused, so only the error code tells whether the edit
  // took.
  EXPECT_TRUE(changed);
  ERROR_clear_log();
  int raised = 0;
  try {
    // With no place for the error code, the same refusal comes as an exception. The last pointer
    // may be null as well when the caller does not care about changes.
    CONSTR_MNGMT_set_offset_and_flip(parms, "7 +", NULL_TAG, nullptr, nullptr, nullptr);
  } catch (const Vorn::Error::Exception& e) {
    e.endHandling();
    raised = e.askCode();
  }
  EXPECT_EQ(raised, error);
  EXPECT_TRUE(logged(("Failed to edit the offset expression due to error " + std::to_string(error)).c_str()));
  EXPECT_EQ(OM_ask_tag(parms, Vorn::DPLANE_CONSTR_PARMS::offsetAttId), offset);
  // The old expression is still attached and still evaluates to 7, so a refused text leaves the
  // previous offset in force.
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp_tag(offset), 7.0);

  // A method without an offset removes it.
  back.method_type = 19;
  // The record read back still carries the offset's text and expression. The method decides: 19
  // takes no offset, so the parameters lose theirs.
  DATUM_CONSTR_set_constraint_data(parms, &back);
  EXPECT_EQ(OM_ask_tag(parms, Vorn::DPLANE_CONSTR_PARMS::offsetAttId), 0u);

  // Creating the offset fails the same way.
  back.method_type = 5;
  // Sets the method directly on the parameters, which permits an offset again without creating
  // one. With none attached, the next call takes the creating path instead of the editing one.
  OM_set_int(parms, Vorn::DATUM_PARMS::typeAttId, 5);
  ERROR_clear_log();
  raised = 0;
  try {
    CONSTR_MNGMT_set_offset_and_flip(parms, "7 +", NULL_TAG, nullptr, nullptr, nullptr);
  } catch (const Vorn::Error::Exception& e) {
    e.endHandling();
    raised = e.askCode();
  }
  EXPECT_NE(raised, 0);
  EXPECT_TRUE(logged("Failed to create the offset expression due to the error"));
  // The failed creation leaves no expression attached.
  EXPECT_EQ(OM_ask_tag(parms, Vorn::DPLANE_CONSTR_PARMS::offsetAttId), 0u);
  ERROR_clear_log();
}

// A smart plane object's offset goes through its definition: its own method
// type decides whether it may have one, and a failure names a plane.
TEST_F(ConstraintData, OffsetAndFlipOfASmartPlaneObject) {
  const double origin[3] = {0, 0, 10};
  // Returns the plane's definition rather than the plane; the plane object is reached from it
  // through its owner.
  auto smart = [&](int cls, int method) {
    const tag_t plane = PLANE_create_smart(part_, 1, cls, origin, kIdentity, method, 0, false);
    EXPECT_NE(plane, 0u);
    return PLANE_ask_parms(plane);
  };
  struct Case {
    int cls;
    int method;
    // The class counts as well as the method: 19 is refused for the constraint-based definition
    // but accepted for the plain one.
    bool allowed;
  } cases[] = {{Vorn::PLANE_CONSTR_parms::ThisClassId, 5, true},
               {Vorn::PLANE_CONSTR_parms::ThisClassId, 19, false},
               {Vorn::PLANE_CAE_parms::ThisClassId, 31, false},
               {Vorn::PLANE_CAE_parms::ThisClassId, 2, true},
               {Vorn::PLANE_parms::ThisClassId, 19, true}};  // no method type of its own
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Vorn::PLANE_parms* d = smart(c.cls, c.method);
    ASSERT_NE(d, nullptr);
    const bool flip = true;
    bool changed = false;
    // Starts at -1, so the 0 checked below must have been written by the call.
    int error = -1;
    CONSTR_MNGMT_set_offset_and_flip(d, "7", NULL_TAG, &flip, &error, &changed);
    EXPECT_EQ(error, 0);
    // A method without an offset is no error: the code is still 0, and only this flag shows that
    // nothing was done.
    EXPECT_EQ(changed, c.allowed);
    CONSTR_MNGMT_offset_data_t back;
    CONSTR_MNGMT_get_offset_and_flip(d, &back);
    EXPECT_EQ(back.offset_allowed, c.allowed);
    EXPECT_EQ(back.offset_exp != 0, c.allowed);
    EXPECT_EQ(back.offset_reversed, c.allowed);  // not allowed: the flip is left alone
    if (!c.allowed) continue;
    EXPECT_STREQ(back.offset_str, "7");
    EXPECT_DOUBLE_EQ(back.offset_value, 7.0);
    EXPECT_EQ(d->GetOffset(), back.offset_exp);
    // The plane follows at the update: 7 below the frame it stands on.
    ASSERT_EQ(UPDATE_do_update(), 0);
    double p[3];
    ASSERT_EQ(PLANE_ask_point(OM_ask_object_tag(OM_ask_owner(d)), p), 0);
    // The plane stands at height 10 and the offset of 7 is reversed, so 10 - 7 = 3.
    EXPECT_NEAR(p[2], 3.0, 1e-12);
  }
  // The record a plane object stands for hands its frame and method type to
  // the definition; the record read back carries the definition's offset.
  auto* held = static_cast<Vorn::PLANE_CONSTR_parms*>(smart(Vorn::PLANE_CONSTR_parms::ThisClassId, 5));
  const tag_t held_plane = OM_ask_object_tag(OM_ask_owner(held));
  CONSTR_MNGMT_set_offset_and_flip(held, "4", NULL_TAG, nullptr, nullptr, nullptr);
  CONSTR_MNGMT_data_t record;
  ASSERT_EQ(PLANE__ask_data(held_plane, &record), 0);
  EXPECT_EQ(record.offset_data.offset_exp, held->GetOffset());
  EXPECT_STREQ(record.offset_data.offset_str, "4");
  EXPECT_DOUBLE_EQ(record.offset_data.offset_value, 4.0);
  // The record holds the frame the plane stands on, at 10, and not the offset position at 14. The
  // offset travels separately in offset_data.
  EXPECT_EQ(record.root_point[2], 10.0);
  record.root_point[2] = 20;
  record.method_type = 6;
  ASSERT_EQ(PLANE__set_data(held_plane, &record), 0);
  EXPECT_EQ(held->GetMethodType(), 6);
  double at[3];
  ASSERT_EQ(PLANE_ask_point(held_plane, at), 0);
  // The new frame at 20 plus the kept offset of 4 gives 24. The position is read without an update
  // in between, so PLANE__set_data itself moves the plane.
  EXPECT_NEAR(at[2], 24.0, 1e-12);

  // A refused text raises with the plane's own text.
  Vorn::PLANE_parms* d = smart(Vorn::PLANE_CONSTR_parms::ThisClassId, 5);
  int raised = 0;
  std::string text;
  try {
    // This definition is new and has no offset yet, so the refusal comes from creating one, and
    // the text names the plane offset.
    CONSTR_MNGMT_set_offset_and_flip(d, "7 +", NULL_TAG, nullptr, nullptr, nullptr);
  } catch (const Vorn::Error::Exception& e) {
    e.endHandling();
    raised = e.askCode();
    text = e.askText();
  }
  EXPECT_NE(raised, 0);
  EXPECT_EQ(text, "Failed to create the plane offset expression.");
  EXPECT_EQ(d->GetOffset(), 0u);
  ERROR_clear_log();
  // A plane object without a definition is none of these.
  const tag_t plain = PLANE_create_doubles(part_, 1, origin, kIdentity);
  CONSTR_MNGMT_offset_data_t none;
  // Passes the plane object itself, as it has no definition to pass. The answer is an empty offset
  // rather than an error.
  CONSTR_MNGMT_get_offset_and_flip(TAG_ask_pointer_of_tag(plain), &none);
  EXPECT_FALSE(none.offset_allowed);
  EXPECT_EQ(none.offset_exp, 0u);
}

TEST_F(ConstraintData, ReadingAnAxisLeavesThePlaneFramesReset) {
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::DAXIS_CONSTR_PARMS::ThisClassId, &record), 0);
  FREC_set_type(record, "DATUM_AXIS");
  auto* parms = static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(record));
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  // Two geometries under one constraint: both points go into a single coincident object, and the
  // read still reports two geometries.
  data.num_geom = 2;
  data.num_csts = 1;
  Slot(&data, 0, Point(0, 0, 0), CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
  Slot(&data, 1, Point(0, 0, 5), CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
  DATUM_CONSTR_set_constraint_data(parms, &data);
  EXPECT_EQ(ConstraintCount(parms), 1);
  CONSTR_MNGMT_data_t back;
  DATUM_CONSTR_get_constraint_data(parms, &back, false);
  EXPECT_EQ(back.num_geom, 2);
  // A datum plane would return its entity's frame here. For an axis the root point and matrix stay
  // at zero and identity, as the reset left them.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back.root_point[i], 0.0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(back.root_matrix[i], kIdentity[i]);
}

TEST_F(ConstraintData, ResizedDistancesReachTheAxisOnlyWhenSet) {
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 10};
  const tag_t axis = DAXIS_create_doubles(part_, 1, s, e);
  ASSERT_NE(axis, 0u);
  ASSERT_EQ(DAXIS_set_resized_distance_at_start(axis, 3), 0);
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  // A record straight from the reset counts as having no resized distances, so the 3 set before
  // survives.
  DATUM_CONSTR_set_resized_data(axis, &data);
  double d = 0;
  DAXIS_ask_resized_distance_at_start(axis, &d);
  EXPECT_EQ(d, 3);
  data.resized_distance_at_start = 1;
  data.resized_distance_at_end = 2;
  DATUM_CONSTR_set_resized_data(axis, &data);
  DAXIS_ask_resized_distance_at_start(axis, &d);
  EXPECT_EQ(d, 1);
  DAXIS_ask_resized_distance_at_end(axis, &d);
  EXPECT_EQ(d, 2);
  double ds[3], de[3];
  DAXIS_ask_display_points(axis, ds, de);
  // The axis runs from z = 0 to z = 10. A distance of 1 at the start and 2 at the end extends it
  // outwards to -1 and 12.
  EXPECT_NEAR(ds[2], -1, 1e-12);
  EXPECT_NEAR(de[2], 12, 1e-12);
  DATUM_CONSTR_set_resized_data(0, &data);  // no axis: nothing
}

}  // namespace

namespace {

// Adds helpers that build a constraint object directly from a class and a list of geometry. This
// gets past the writing of records, so geometry that does not suit the kind can be stored and then
// checked.
class ConstraintChecks : public ConstraintData {
 protected:
  OM_object_t* Constraint(int class_id, std::initializer_list<tag_t> geometry) {
    OM_object_t* object = OM_create_object(class_id);
    // The array gets its length before its elements are set by index. An empty list gives an
    // object with no geometry, which the accessor tests start from.
    OM_vset_array_length(object, Vorn::CONSTR_PARMS::geomAttId, static_cast<int>(geometry.size()), 0);
    int i = 0;
    for (tag_t tag : geometry) OM_set_tag_elem(object, Vorn::CONSTR_PARMS::geomAttId, i++, tag);
    return object;
  }
  static std::vector<std::string> Messages(OM_object_t* object) {
    Vorn::OM::OM_check_control_s control;
    // Runs the object's own validity check and copies the texts in the order reported, since the
    // control structure ends with this function.
    static_cast<Vorn::OM::MethodicObject*>(object)->check_validity(&control);
    std::vector<std::string> texts;
    for (const auto& m : control.messages) texts.push_back(m.text);
    return texts;
  }
};

// The constraint objects' own operations: the kind each reports, the
// geometry and face accessors, and the value of a dimension.
TEST_F(ConstraintChecks, KindsAccessorsAndDimensionValues) {
  const std::pair<int, int> kinds[] = {
      {Vorn::CONSTR_COIN_PARMS::ThisClassId, CONSTR_MNGMT_CONSTR_COINCIDENT},
      {Vorn::CONSTR_PAR_PARMS::ThisClassId, CONSTR_MNGMT_CONSTR_PARALLEL},
      {Vorn::CONSTR_PERP_PARMS::ThisClassId, CONSTR_MNGMT_CONSTR_PERPENDICULAR},
      {Vorn::CONSTR_CEN_PARMS::ThisClassId, CONSTR_MNGMT_CONSTR_CENTER},
      {Vorn::CONSTR_TGT_PARMS::ThisClassId, CONSTR_MNGMT_CONSTR_TANGENT},
      {Vorn::CONSTR_DIST_PARMS::ThisClassId, CONSTR_MNGMT_CONSTR_DISTANCE},
      {Vorn::CONSTR_ANG_PARMS::ThisClassId, CONSTR_MNGMT_CONSTR_ANGLE},
      {Vorn::CONSTR_FRENET_PARMS::ThisClassId, CONSTR_MNGMT_CONSTR_FRENET}};
  for (const auto& [class_id, kind] : kinds) {
    auto* object = static_cast<Vorn::CONSTR_PARMS*>(OM_create_object(class_id));
    // The object is bare, without geometry or expression, so the kind follows from its class
    // alone.
    EXPECT_EQ(object->ask_type(), kind) << class_id;
    OM_delete_object(object);
  }

  auto* tangent = static_cast<Vorn::CONSTR_TGT_PARMS*>(Constraint(Vorn::CONSTR_TGT_PARMS::ThisClassId, {}));
  int n = -1;
  // Starts as a pointer that is not null, and n as -1, so the checks below prove that ask_geom
  // writes both even when there is no geometry.
  tag_t* tags = reinterpret_cast<tag_t*>(&n);
  tangent->ask_geom(&n, &tags);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(tags, nullptr);
  tag_t faces[2] = {Point(0, 0, 0), Point(1, 0, 0)};
  tangent->set_face_tag(2, faces);
  tangent->set_face_tag(0, nullptr);  // nothing: the faces stay
  tangent->ask_face_tag(&n, &tags);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(tags[1], faces[1]);
  SM_free(tags);
  // Faces and geometry of a tangent are set and read through separate pairs of calls, and each
  // read returns an array the caller frees.
  tangent->set_geom(2, faces);
  tangent->ask_geom(&n, &tags);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(tags[0], faces[0]);
  SM_free(tags);
  tangent->set_alt_solution(3);
  EXPECT_EQ(tangent->ask_alt_solution(), 3);
  OM_delete_object(tangent);

  // Without an expression a dimension has the value 0 and takes none.
  auto* distance = static_cast<Vorn::CONSTR_DIST_PARMS*>(OM_create_object(Vorn::CONSTR_DIST_PARMS::ThisClassId));
  // With no expression attached there is nowhere to keep a value, so the 7 is dropped without an
  // error.
  distance->set_value(7);
  EXPECT_EQ(distance->ask_exp(), 0u);
  EXPECT_EQ(distance->ask_value(), 0.0);
  EXPECT_EQ(distance->ask_value_evaluate(), 0.0);
  Vorn::EXP_expression* exp = nullptr;
  ASSERT_EQ(EXP_create_system_exp(part_, "4", &exp), 0);
  distance->set_exp(OM_ask_object_tag(exp));
  distance->set_value(12.5);
  // set_value writes the number with six decimals. The expression made from a record's value in
  // the round trip test reads "12.5" instead, so the texts differ while the values agree.
  EXPECT_STREQ(EXP_ask_exp_str_of_exp(exp), "12.500000");
  EXPECT_DOUBLE_EQ(distance->ask_value(), 12.5);
  EXPECT_DOUBLE_EQ(distance->ask_value_evaluate(), 12.5);
  distance->set_reverse_side(true);
  EXPECT_TRUE(distance->ask_reverse_side());
  // Destroying it deletes the expression nothing else refers to.
  const tag_t exp_tag = OM_ask_object_tag(exp);
  // The constraint takes its expression with it, which leaves exp dangling. The tag saved before
  // is what can still be looked up, and it must lead to nothing.
  OM_delete_object(distance);
  EXPECT_EQ(TAG_ask_pointer_of_tag(exp_tag), nullptr);
}

// Replaced geometry that is alive (every section and smart object of a
// part here) stays where it is: neither deleted nor hidden from the test
// printing, whether it is kept, dropped or all geometry goes.
TEST_F(ConstraintChecks, ReplacedGeometryThatIsAliveStays) {
  Vorn::SC_section* kept = Vorn::SC_sectionFactory::object(part_, 0.01, 0.0095, 0.5);
  Vorn::SC_section* dropped = Vorn::SC_sectionFactory::object(part_, 0.01, 0.0095, 0.5);
  tag_t first[3] = {OM_ask_object_tag(kept), OM_ask_object_tag(dropped), Point(1, 1, 1)};
  auto* frenet = static_cast<Vorn::CONSTR_PARMS*>(Constraint(Vorn::CONSTR_FRENET_PARMS::ThisClassId, {}));
  // The three calls go from three geometries to the first alone and then to none, so the first is
  // once kept and once dropped, while the others are dropped at the second call.
  frenet->set_geom(3, first);
  frenet->set_geom(1, first);
  frenet->set_geom(0, nullptr);
  for (tag_t tag : first) {
    EXPECT_FALSE(UPDATE_is_entity_logged_to_delete(tag)) << tag;
    EXPECT_FALSE(JAM_is_excluded_from_autotest_print(tag)) << tag;
  }
  OM_delete_object(frenet);
  // Runs pending deletions before looking again, so a section wrongly logged would really be gone
  // by the next check.
  UPDATE_do_delete_no_update();
  EXPECT_NE(TAG_ask_pointer_of_tag(first[1]), nullptr);
  // Dropping did not delete the sections, so the test deletes them itself.
  OM_delete_object(kept);
  OM_delete_object(dropped);
}

// A smart composite curve that is not alive is held, besides the
// constraints, by the navigator folders that list it: dropped by a
// constraint, it goes when the top objects still referencing it are as many
// as those folders. Another smart object goes only when nothing references it.
TEST_F(ConstraintChecks, DroppedCompositeCurveHeldOnlyByTheNavigatorGoes) {
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  tag_t line = 0, section = 0, curve = 0;
  ASSERT_EQ(ES_create_line_in_part(part_, ends, &line), 0);
  using Vorn::JAM::ClassInitializer;
  auto* sections = static_cast<Vorn::JAM::SectionCollection_Interface*>(
      ClassInitializer::GetUnjournalledInterface("SectionCollection"));
  auto* curves =
      static_cast<Vorn::JAM::CurveCollection_Interface*>(ClassInitializer::GetUnjournalledInterface("CurveCollection"));
  ASSERT_EQ(sections->CreateSectionOfGeometry(part_, line, &section), 0);
  ASSERT_EQ(curves->CreateSmartCompositeCurve(part_, section, 1, 0.01, &curve), 0);
  const tag_t point = POINT_create_on_curve(part_, 1, line, SCALAR_create_double(part_, 1, 0.5, 0));
  ASSERT_NE(point, 0u);
  // Clears the state of both entities so that they count as not alive. Live geometry stays when
  // dropped, as the test before shows, and would never reach the rule tested here.
  for (tag_t t : {curve, point}) OM_set_int(RM_ask_entity_of_tag(t, 0), Vorn::RM_entity::statesAttId, 0);
  ASSERT_FALSE(RM_ask_alive_state(curve));
  tag_t both[2] = {curve, point};
  auto* dropping = static_cast<Vorn::CONSTR_PARMS*>(Constraint(Vorn::CONSTR_FRENET_PARMS::ThisClassId, {curve, point}));
  // A second constraint on the same two objects, so that they remain referenced when the first
  // lets go.
  auto* holding = static_cast<Vorn::CONSTR_PARMS*>(Constraint(Vorn::CONSTR_FRENET_PARMS::ThisClassId, {curve, point}));
  // First drop, with no folder yet: the other constraint still holds both, so neither is logged
  // for deletion, but both leave the test printing.
  dropping->set_geom(0, nullptr);
  for (tag_t t : both) {
    EXPECT_FALSE(UPDATE_is_entity_logged_to_delete(t)) << t;
    EXPECT_TRUE(JAM_is_excluded_from_autotest_print(t)) << t;
  }
  // Both listed in one folder: the one other reference is the navigator's.
  OM_object_t* node = OM_create_tag_set();
  const PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, "Path", nullptr);
  for (tag_t t : both) PARTNAV_add_object_to_folder(node, folder, TAG_ask_pointer_of_tag(t));
  dropping->set_geom(2, both);
  // The second drop differs from the first only in the folder that now lists both objects. The
  // curve is logged this time; the point is no composite curve and, still being referenced, stays.
  dropping->set_geom(0, nullptr);
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(curve));
  EXPECT_FALSE(UPDATE_is_entity_logged_to_delete(point));
  OM_delete_object(dropping);
  OM_delete_object(holding);
  OM_delete_object(node);
  PARTNAV_TEST_reset();
  // The logged curve is deleted last, when the constraints, the node and the folders that named it
  // are gone.
  UPDATE_do_delete_no_update();
}

// Runs the validity check of constraint objects holding geometry that does or does not suit their
// kind. The first object has several geometries and shows the order of the messages; the table
// tries one geometry per kind.
TEST_F(ConstraintChecks, WrongGeometryIsReportedOncePerTag) {
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 5};
  const tag_t axis = DAXIS_create_doubles(part_, 1, s, e);
  const tag_t plane = DPLANE_create_doubles(part_, 1, s, kIdentity);
  tag_t csys = 0;
  ASSERT_EQ(ES_create_csys(part_, s, kIdentity, &csys), 0);
  const tag_t point = Point(1, 2, 3);

  // An angle constraint takes faces only: the axis and the point are wrong.
  OM_object_t* angle = Constraint(Vorn::CONSTR_ANG_PARMS::ThisClassId, {plane, axis, point});
  std::vector<std::string> texts = Messages(angle);
  // The dimension check runs first: the constraint has no expression.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NE(texts[0].find("has NULL TAG expression"), std::string::npos);
  EXPECT_NE(texts[1].find("The angle constraint [&"), std::string::npos);
  // The messages follow the order of the geometry. The plane at the front is accepted, so the
  // first complaint names the axis and the next the point.
  EXPECT_NE(texts[1].find("has wrong geometry of " + std::to_string(axis) + "."), std::string::npos);
  EXPECT_NE(texts[2].find(std::to_string(point)), std::string::npos);

  struct Case {
    const char* what;
    int class_id;
    tag_t geometry;
    size_t messages;
  };
  const std::vector<Case> cases = {
      {"coincident on a coordinate system", Vorn::CONSTR_COIN_PARMS::ThisClassId, csys, 0},
      {"coincident on a point", Vorn::CONSTR_COIN_PARMS::ThisClassId, point, 0},
      {"parallel to an axis", Vorn::CONSTR_PAR_PARMS::ThisClassId, axis, 0},
      {"parallel to a point", Vorn::CONSTR_PAR_PARMS::ThisClassId, point, 1},
      {"perpendicular to a point", Vorn::CONSTR_PERP_PARMS::ThisClassId, point, 0},
      {"tangent to a datum plane", Vorn::CONSTR_TGT_PARMS::ThisClassId, plane, 1},
      {"center on a datum plane", Vorn::CONSTR_CEN_PARMS::ThisClassId, plane, 0},
  };
  // With one geometry each, 0 means accepted and 1 refused. The kinds differ: a point suits a
  // perpendicular constraint but not a parallel one.
  for (const Case& k : cases) EXPECT_EQ(Messages(Constraint(k.class_id, {k.geometry})).size(), k.messages) << k.what;
}

}  // namespace

namespace {

// Writes two constraints of different kinds and reads the folders the parameters create under a
// node. Each folder takes its name and icon from the kind and lists the geometry of that
// constraint.
TEST_F(ConstraintData, NavigatorShowsOneFolderPerConstraintWithGeometry) {
  Vorn::DATUM_PARMS* parms = PlaneParms();
  const double origin[3] = {0, 0, 9};
  const tag_t plane = DPLANE_create_doubles(part_, 1, origin, kIdentity);
  const tag_t point = Point(0, 0, 0);
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  data.num_geom = data.num_csts = 2;
  Slot(&data, 0, point, CONSTR_MNGMT_GEOM_POINT, CONSTR_MNGMT_CONSTR_COINCIDENT);
  Slot(&data, 1, plane, CONSTR_MNGMT_GEOM_FACE, CONSTR_MNGMT_CONSTR_PARALLEL);
  DATUM_CONSTR_set_constraint_data(parms, &data);
  // The folder list is shared by the whole process. It is emptied first so that the count of two
  // is this test's own, and again at the end.
  PARTNAV_TEST_reset();
  // Serves only as the parent for the folders; it is not the record being shown.
  OM_object_t* node = OM_create_object(Vorn::DATUM_PARMS::ThisClassId);
  parms->get_navigator_substructure(node);
  const auto& folders = PARTNAV_TEST_ask_folders();
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0].name, "Coincident");
  EXPECT_EQ(folders[0].icon, "constraint_coincident");
  ASSERT_EQ(folders[0].tags.size(), 1u);
  EXPECT_EQ(folders[0].tags[0], point);
  EXPECT_EQ(folders[1].name, "Parallel");
  EXPECT_EQ(folders[1].tags[0], plane);
  OM_delete_object(node);
  PARTNAV_TEST_reset();
}

// The update's resize solves the plane from its constraints and sizes it
// over the part's bodies: a block of 20 x 30 x 5 with a corner at the origin.
TEST_F(ConstraintData, PlaneResizeSolvesAndSizesOverTheBodiesUnlessAGeometrySleeps) {
  const size_t first_body = fixtures::kernel_bodies_made();
  // Three points at height 10: the plane there, whatever its entity shows.
  tag_t solid = 0, plane = 0, points[3] = {};
  Vorn::DATUM_PARMS* parms = PlaneOnThreePointsOverABlock(&solid, &plane, points);
  // A rectangle of 10 x 4 at height 3, far from the solved one, as a marker: a first x of 20 means
  // the corners were not touched, while a resize gives -1.
  const double c0[3] = {20, 0, 3}, c1[3] = {30, 0, 3}, c2[3] = {30, 4, 3}, c3[3] = {20, 4, 3};
  ASSERT_EQ(DPLANE_set_end_points(plane, c0, c1, c2, c3), 0);

  double c[12];
  // One sleeping geometry out of three is enough to stop the resize. The same call works once the
  // point is awake again.
  RM_set_sleep_state(points[1], true);
  parms->resize();
  DPLANE_ask_end_points(plane, c, c + 3, c + 6, c + 9);
  EXPECT_EQ(c[0], 20);
  RM_set_sleep_state(points[1], false);
  parms->resize();
  DPLANE_ask_end_points(plane, c, c + 3, c + 6, c + 9);
  // 1.1 times the block along x and y, centred over it at height 10.
  const double expected[12] = {-1, -1.5, 10, 21, -1.5, 10, 21, 31.5, 10, -1, 31.5, 10};
  // The block's 20 along x becomes 22 about its centre at 10, so -1 to 21. Its 30 along y becomes
  // 33 about 15, so -1.5 to 31.5.
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(c[i], expected[i], 1e-9) << i;
  // With the switch off the marker corners must survive, although all points are awake and the
  // body is present.
  parms->set_resize_during_update(false);
  ASSERT_EQ(DPLANE_set_end_points(plane, c0, c1, c2, c3), 0);
  parms->resize();
  DPLANE_ask_end_points(plane, c, c + 3, c + 6, c + 9);
  EXPECT_EQ(c[0], 20);
  // The body entity is deleted first and the kernel body under it last.
  UPDATE_log_entity_to_delete(solid);
  UPDATE_do_delete_no_update();
  fixtures::delete_kernel_bodies(first_body);
}

// The size over the bodies is kept between resizes: a plane moved along its
// normal keeps its place over the block; a body entity deleted while its
// kernel body stays, and a new body, are seen at the next resize.
TEST_F(ConstraintData, PlaneResizeFollowsThePlaneAndTheBodies) {
  const size_t first_body = fixtures::kernel_bodies_made();
  tag_t solid = 0, plane = 0, points[3] = {};
  Vorn::DATUM_PARMS* parms = PlaneOnThreePointsOverABlock(&solid, &plane, points);
  // Takes the expected corners as twelve numbers, x, y and z of each in turn, and reads the entity
  // anew at every call.
  const auto expect_corners = [&](const double (&expected)[12]) {
    double c[12];
    DPLANE_ask_end_points(plane, c, c + 3, c + 6, c + 9);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(c[i], expected[i], 1e-9) << i;
  };
  parms->resize();
  expect_corners({-1, -1.5, 10, 21, -1.5, 10, 21, 31.5, 10, -1, 31.5, 10});
  // Up by 2 and sideways: the rectangle stays over the block.
  const double moved[3][3] = {{5, 5, 12}, {15, 5, 12}, {5, 15, 12}};
  // Each point moves by 5 along x and y and by 2 along z. The corners expected next differ from
  // the first ones in z only, because the rectangle is placed by the block and not by the points.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(ES_edit_point(points[i], moved[i]), 0);
  parms->resize();
  expect_corners({-1, -1.5, 12, 21, -1.5, 12, 21, 31.5, 12, -1, 31.5, 12});

  // Without a body entity there is no size: the corners stay.
  UPDATE_log_entity_to_delete(solid);
  UPDATE_do_delete_no_update();
  // The kernel body still exists, but the part has no entity for it, so there is nothing to
  // measure and the corners of the last resize remain.
  parms->resize();
  expect_corners({-1, -1.5, 12, 21, -1.5, 12, 21, 31.5, 12, -1, 31.5, 12});
  // A block of 10 x 10 x 5 at x = 30.
  fixtures::Placement at;
  at.origin[0] = 30;
  const fixtures::KernelBody other = fixtures::make_block(10, 10, 5, fixtures::kMillimetre, at);
  ASSERT_EQ(ES_create_solid_entity(part_, static_cast<tag_t>(other.body), 0, &solid), 0);
  parms->resize();
  // The new block spans 30 to 40 in x: its 10 becomes 11 about 35, so 29.5 to 40.5. In y it is 11
  // about 5, so -0.5 to 10.5. The first block's kernel body, still present, adds nothing.
  expect_corners({29.5, -0.5, 12, 40.5, -0.5, 12, 40.5, 10.5, 12, 29.5, 10.5, 12});
  UPDATE_log_entity_to_delete(solid);
  UPDATE_do_delete_no_update();
  fixtures::delete_kernel_bodies(first_body);
}

}  // namespace

namespace {

// Checks the data a builder carries from its creation, first for a new plane and then for the edit
// of an existing axis, and what happens to the plane object when its builder is deleted.
TEST_F(ConstraintData, BuildersOwnTheirCreationDataAndThePlaneObject) {
  Vorn::DPLANE_BUILDER1* builder = Vorn::DPLANE_BUILDER1Factory::object(nullptr, nullptr);
  ASSERT_NE(builder, nullptr);
  // The builder keeps this structure behind an untyped pointer, so the cast must name the right
  // type. Without a feature to edit, it holds a reset constraint record and no feature record.
  auto* data = static_cast<DATUM_CONSTRAINT_ui_data_s*>(builder->datum_cre_data_structure);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->constraint_data.status, -1);
  EXPECT_EQ(data->frec, nullptr);
  const tag_t plane = OM_ask_tag(builder, Vorn::DPLANE_BUILDER1::planeAttId);
  ASSERT_TRUE(PLANE_is_plane(plane));
  double normal[3];
  PLANE_ask_direction(plane, normal);
  EXPECT_EQ(normal[2], 1.0);
  OM_delete_object(builder);
  // Deleting the builder only logs its plane for deletion. The plane itself goes when pending
  // deletions are run, which the fixture does at the end of the test.
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(plane));

  // Editing an axis feature: the creation data name the record and its axis.
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::DAXIS_CONSTR_PARMS::ThisClassId, &record), 0);
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 5};
  const tag_t axis = DAXIS_create_doubles(OM_ask_object_tag(record), 1, s, e);
  // The axis is attached before the builder is created, because the builder takes both the record
  // and its axis into the creation data at that moment.
  FREC_set_body_eid(record, axis);
  Vorn::DATUM_AXIS_BUILDER* axis_builder = Vorn::DATUM_AXIS_BUILDERFactory::Create(nullptr, record);
  auto* axis_data = static_cast<DATUM_CONSTRAINT_ui_data_s*>(axis_builder->datum_cre_data_structure);
  ASSERT_NE(axis_data, nullptr);
  EXPECT_EQ(axis_data->frec, record);
  EXPECT_EQ(axis_data->datum_tag, axis);
  OM_delete_object(axis_builder);
}

}  // namespace
