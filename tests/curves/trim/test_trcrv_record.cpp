// The working record of a trim curve feature: a fresh record, the record
// written into the parameters and read back (here and in a new process),
// the length expression, and the codes of refused inputs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "curves/trim/trim_curves.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/second_process.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "shapes/dirr.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vorn/TRCRV_parms.h"

using Vorn::TRCRV_parms;

namespace {

// Copies the tags of one string into a vector, so that the pool memory is freed on return and the
// result can be compared directly. An empty string gives n = 0 and an empty vector.
std::vector<tag_t> Entities(const TRCRV_s& r, int string) {
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  CMP_RT_ask_rm_entities(&r.rt, string, false, &n, tags.out());
  return std::vector<tag_t>(tags.get(), tags.get() + n);
}

void ExpectPoint(const double* got, double x, double y, double z) {
  EXPECT_NEAR(got[0], x, 1e-9);
  EXPECT_NEAR(got[1], y, 1e-9);
  EXPECT_NEAR(got[2], z, 1e-9);
}

// Fixture for the round trip between a working record and the stored parameters. A test fills rec,
// by itself or with FillTrim, writes it into the parameters that Parms created, and reads them
// into back. Both records refer to the same feature, and both are initialised and freed by the
// fixture whether a test uses them or not. Further suites below derive from this class to share
// its helpers.
class TrimRecord : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    // If the base set-up fails, the two records stay as zeroed by their initialisers. TearDown
    // still runs in that case, as gtest calls it after a failed SetUp too.
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    TRCRV_init_trcrv_appl_data(&rec);
    TRCRV_init_trcrv_appl_data(&back);
  }
  void TearDown() override {
    // The working records are released first, while the feature that their frec points to still
    // exists.
    TRCRV_free_trcrv_appl_data(&rec);
    TRCRV_free_trcrv_appl_data(&back);
    if (record) CM_delete_frec(record);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  TRCRV_parms* Parms() {
    EXPECT_EQ(CM_create_frec(TRCRV_parms::ThisClassId, &record), 0);
    // Both records get the feature, since writing and reading work on the same parameters. A test
    // that declares a further record has to set this itself where it needs it.
    rec.frec = record;
    back.frec = record;
    return static_cast<TRCRV_parms*>(FREC_ask_parms(record));
  }
  tag_t Line(double x0, double y0, double x1, double y1) {
    const double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
    return fixtures::line_entity(part, a, b);
  }
  // Two lines to trim, a bounding line, a condemned point as the second
  // bound, a help point, two region points and a vector.
  void FillTrim() {
    // The two lines meet at (10, 0). The bounding line crosses the first of them at (5, 0), and
    // the point made below lies on the second one at (10, 7), so both bounds really meet the
    // chain.
    chain = {Line(0, 0, 10, 0), Line(10, 0, 10, 10)};
    bound = Line(5, -5, 5, 5);
    CMP_RT_replace_rm_entities(&rec.rt, TRCRV_STRING_to_trim, 2, chain.data(), record);
    CMP_RT_replace_rm_entities(&rec.rt, TRCRV_STRING_bound1, 1, &bound, record);
    const double at[3] = {10, 7, 0};
    // A condemned point stands for a bound that the feature owns. The flag set below says the same
    // in the record, and reading has to recover it from the stored point. A plain point made with
    // ES_create_point would read back as the user's.
    ASSERT_EQ(ES_create_point_condemned(at, &point_bound), 0);
    rec.bound2_object = point_bound;
    rec.bound2_point_owned = 1;
    rec.has_bound1_help_point = 1;
    // Just x is set; y and z keep their 0 from the initialisation. That puts the help point at (5,
    // 0, 0), where the bound crosses the chain.
    rec.bound1_help_point[0] = 5;
    // Slot 1 is left unset on purpose. When the record is read back, slot 2 must still be slot 2
    // and not have moved up into the gap.
    rec.region_point[0] = TRCRV_region_point_t{1, {6, 1, 0}};
    rec.region_point[2] = TRCRV_region_point_t{1, {8, 0, 0}};
    rec.extension = 1;
    // With two bounds given, both regions set to 1 are stored as type 5. ExpectTrimReadBack relies
    // on this, and on the other numbers here, so the two methods have to be changed together.
    rec.extend_region = 1;
    rec.trim_region = 1;
    rec.intersection_method = 1;
    // Kind 1 gives the direction as a plain vector, here (0, 0, 1). Writing turns it into a
    // direction object, so it comes back as kind 3.
    rec.direction_kind = 1;
    rec.direction[2] = 1;
    rec.distance_tol = 0.02;
    rec.angle_tol = 0.3;
    rec.bound_trim = 1;
  }
  void ExpectTrimReadBack(TRCRV_parms* p, TRCRV_s& r) {
    EXPECT_EQ(p->type, 5) << "two bounds, both regions set";
    EXPECT_EQ(p->string_ext, 1);
    EXPECT_EQ(p->bound_view, 1);
    EXPECT_TRUE(p->bound_trim);
    EXPECT_EQ(p->arc_length, nullptr);
    // The trim has one direction for both bounds and it is kept in bound1_direct, so the second
    // slot stays 0. The second bound is a point, which is stored as an object and leaves the
    // second profile null.
    EXPECT_EQ(p->bound2_direct, 0u);
    EXPECT_EQ(p->bound2_string, nullptr);
    EXPECT_EQ(Entities(r, TRCRV_STRING_to_trim).size(), 2u);
    EXPECT_EQ(Entities(r, TRCRV_STRING_bound1).size(), 1u);
    EXPECT_TRUE(Entities(r, TRCRV_STRING_bound2).empty());
    EXPECT_EQ(r.bound2_object, p->bound2_object);
    EXPECT_TRUE(RM_ask_condemned_state(r.bound2_object));
    EXPECT_EQ(r.bound2_point_owned, 1);
    ExpectPoint(r.bound2_point, 10, 7, 0);
    EXPECT_EQ(r.has_bound1_help_point, 1);
    EXPECT_EQ(r.has_bound2_help_point, 0);
    ExpectPoint(r.bound1_help_point, 5, 0, 0);
    EXPECT_EQ(r.region_point[0].set, 1);
    EXPECT_EQ(r.region_point[1].set, 0);
    EXPECT_EQ(r.region_point[2].set, 1);
    ExpectPoint(r.region_point[0].point, 6, 1, 0);
    ExpectPoint(r.region_point[2].point, 8, 0, 0);
    EXPECT_EQ(r.length_mode, 0);
    EXPECT_EQ(r.extend_region, 1);
    EXPECT_EQ(r.trim_region, 1);
    EXPECT_EQ(r.extension, 1);
    EXPECT_EQ(r.intersection_method, 1);
    EXPECT_EQ(r.direction_kind, 3) << "a stored direction is read as its object";
    EXPECT_EQ(r.direction_tag, p->bound1_direct);
    ExpectPoint(r.direction, 0, 0, 1);
    EXPECT_DOUBLE_EQ(r.distance_tol, 0.02);
    EXPECT_DOUBLE_EQ(r.angle_tol, 0.3);
    // The distance tolerance is stored once but must also reach the strings' own tolerances, so
    // that later work on them uses the feature's value.
    EXPECT_DOUBLE_EQ(r.rt.tolerances[0], 0.02);
    // Reading sets this flag, while a fresh record starts with 0, so the two can be told apart.
    EXPECT_EQ(r.derive_region, 1);
    EXPECT_EQ(r.bound_trim, 1);
    // No length expression is stored for a trim, so the text keeps the default that the record was
    // initialised with.
    EXPECT_STREQ(r.arc_length_text, "0.0");
  }
  TRCRV_s rec{};
  TRCRV_s back{};
  Vorn::FEATURE_RECORD* record = nullptr;
  std::vector<tag_t> chain;
  tag_t bound = 0, point_bound = 0;
};

TEST_F(TrimRecord, AFreshRecord) {
  EXPECT_EQ(rec.frec, nullptr);
  EXPECT_EQ(rec.rt.count, TRCRV_STRING_COUNT);
  EXPECT_STREQ(rec.arc_length_text, "0.0");
  // The defaults come from the srfc1 table, distance first and angle second, and not from numbers
  // written in the record's code.
  EXPECT_EQ(rec.distance_tol, srfc1[0]);
  EXPECT_EQ(rec.angle_tol, srfc1[1]);
  EXPECT_EQ(rec.derive_region, 0);
  EXPECT_EQ(rec.length_mode, 0);
  EXPECT_EQ(rec.num_result_curves, 0);
  EXPECT_EQ(rec.result_curves, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rec.section[i], 0u);
}

TEST_F(TrimRecord, WrittenIntoTheParametersAndReadBack) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  ASSERT_NO_FATAL_FAILURE(FillTrim());
  ASSERT_EQ(TRCRV_write_parms(&rec, p), 0);
  // The vector became a direction object in the write, and the tag check proves that the slot does
  // not simply hold some other entity.
  ASSERT_NE(p->bound1_direct, 0u);
  EXPECT_TRUE(DIRR_is_dirr(p->bound1_direct));
  ASSERT_EQ(TRCRV_read_parms(p, false, &back, false), 0);
  ExpectTrimReadBack(p, back);
  EXPECT_EQ(Entities(back, TRCRV_STRING_to_trim), chain);

  // Written again: the region points are new entities, the old ones go; the
  // help point entity is moved, not replaced.
  const tag_t old_region = p->region_point[0];
  const tag_t help = p->bound1_int_point;
  // These two edits move the first region point from (6, 1, 0) to (7, 1, 0) and the help point
  // from (5, 0, 0) to (5, 2, 0). The other coordinates come from the earlier read, so they also
  // show that it was complete.
  back.region_point[0].point[0] = 7;
  back.bound1_help_point[1] = 2;
  ASSERT_EQ(TRCRV_write_parms(&back, p), 0);
  EXPECT_NE(p->region_point[0], old_region);
  EXPECT_EQ(p->bound1_int_point, help);
  double at[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(help, at), 0);
  ExpectPoint(at, 5, 2, 0);
  ASSERT_EQ(ES_ask_coordinates_of_point(p->region_point[0], at), 0);
  ExpectPoint(at, 7, 1, 0);

  // Shortest distance: the direction is cleared. Keeping state: no region
  // points are read.
  back.intersection_method = 0;
  ASSERT_EQ(TRCRV_write_parms(&back, p), 0);
  EXPECT_EQ(p->bound1_direct, 0u);
  TRCRV_s kept{};
  TRCRV_init_trcrv_appl_data(&kept);
  // The second argument asks to keep the state, and the region points stay unset although the
  // parameters still hold them. The direction kind is 0 because the stored direction was cleared
  // by the write above.
  ASSERT_EQ(TRCRV_read_parms(p, true, &kept, false), 0);
  EXPECT_EQ(kept.region_point[0].set, 0);
  EXPECT_EQ(kept.direction_kind, 0);
  TRCRV_free_trcrv_appl_data(&kept);
}

// A string from a section is periodic when its curves close (version 2) or,
// in older features, when it is one periodic curve.
TEST_F(TrimRecord, ASectionStringIsPeriodicByItsVersionsRule) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  ASSERT_NO_FATAL_FAILURE(FillTrim());
  const double o[3] = {0, 0, 0};
  // The square closes through four separate lines, the circle is one closed curve, and the half
  // circle and the open chain do not close. The square is the telling case: it counts as periodic
  // for version 2 and not for version 0.
  const std::vector<tag_t> square = {Line(0, 0, 10, 0), Line(10, 0, 10, 10), Line(10, 10, 0, 10), Line(0, 10, 0, 0)};
  const std::vector<tag_t> open = {Line(20, 0, 30, 0), Line(30, 0, 30, 10)};
  const std::vector<tag_t> circle = {fixtures::arc_entity(part, o, 5, 0, 2 * M_PI)};
  const std::vector<tag_t> half = {fixtures::arc_entity(part, o, 7, 0, M_PI)};
  const struct {
    const char* what;
    int version;
    const std::vector<tag_t>& inputs;
    bool periodic;
  } cases[] = {
      {"a closed chain, version 2", 2, square, true},
      {"an open chain, version 2", 2, open, false},
      {"a full circle, version 2", 2, circle, true},
      {"a full circle, older", 0, circle, true},
      {"a half circle, older", 0, half, false},
      {"a closed chain of four, older", 0, square, false},
  };
  for (const auto& c : cases) {
    // Each case gets its own section and version on the same parameters. The strings in the record
    // stay those of FillTrim throughout, so the answer has to come from the section's inputs and
    // not from the strings.
    SCOPED_TRACE(c.what);
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    for (tag_t t : c.inputs) ASSERT_EQ(SC_section_add_input(section, t), 0);
    OM_set_byte(p, TRCRV_parms::versionAttId, static_cast<unsigned char>(c.version));
    // The flag is first set to the opposite of what is expected, so a write that left it alone
    // would fail the case.
    OM_set_logical(p, TRCRV_parms::curvePeriodicAttId, !c.periodic);
    rec.section[TRCRV_STRING_to_trim] = section->GetTag();
    ASSERT_EQ(TRCRV_write_parms(&rec, p), 0);
    EXPECT_EQ(static_cast<bool>(p->curvePeriodic), c.periodic);
    // The record lets go of the section before the section is logged for deletion, so that the
    // next case does not write a section on its way out.
    rec.section[TRCRV_STRING_to_trim] = 0;
    UPDATE_log_entity_to_delete(section->GetTag());
  }
}

TEST_F(TrimRecord, ANewVectorOrDirectionObjectReplacesTheStoredDirection) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  ASSERT_NO_FATAL_FAILURE(FillTrim());
  ASSERT_EQ(TRCRV_write_parms(&rec, p), 0);
  ASSERT_NE(p->bound1_direct, 0u);
  // The kind is still 1, so this is a changed vector over a direction that is already stored. The
  // write must notice the difference and not keep the old object because the slot is filled.
  rec.direction[0] = 1;
  rec.direction[2] = 0;
  ASSERT_EQ(TRCRV_write_parms(&rec, p), 0);
  ASSERT_NE(p->bound1_direct, 0u);
  double v[3];
  ASSERT_EQ(DIRR_ask_direction(p->bound1_direct, v), 0);
  ExpectPoint(v, 1, 0, 0);
  // A direction object of the user's replaces the stored one.
  const double origin[3] = {0, 0, 0}, up[3] = {0, 1, 0};
  // This direction is made by the test and given by tag, with kind 3. It must be stored as it is,
  // so the slot is compared with the very same tag and not just by its vector.
  const tag_t own = DIRR_create_doubles(0, 1, origin, up);
  ASSERT_NE(own, 0u);
  rec.direction_kind = 3;
  rec.direction_tag = own;
  ASSERT_EQ(TRCRV_write_parms(&rec, p), 0);
  EXPECT_EQ(p->bound1_direct, own);
  ASSERT_EQ(DIRR_ask_direction(own, v), 0);
  ExpectPoint(v, 0, 1, 0);
  ASSERT_EQ(TRCRV_read_parms(p, false, &back, false), 0);
  EXPECT_EQ(back.direction_tag, own);
  // The vector in the record is taken from the direction object when reading. The record that was
  // written still held (1, 0, 0), so (0, 1, 0) proves that the object decides.
  ExpectPoint(back.direction, 0, 1, 0);
}

TEST_F(TrimRecord, OneBoundGivesTheOneBoundType) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  // A bound may lie on the string itself: the point at (4, 0) is on this line. It is stored as an
  // object, so no profile is made for the first bound.
  const std::vector<tag_t> one = {Line(0, 0, 10, 0)};
  CMP_RT_replace_rm_entities(&rec.rt, TRCRV_STRING_to_trim, 1, one.data(), record);
  const double at[3] = {4, 0, 0};
  ASSERT_EQ(ES_create_point(at, &point_bound), 0);
  rec.bound1_object = point_bound;
  // With one bound the trim region alone picks the type, so 2 gives type 4. The extend region is
  // not stored on its own: type 4 with one bound reads back as 1, which is the value set here.
  rec.extend_region = 1;
  rec.trim_region = 2;
  ASSERT_EQ(TRCRV_write_parms(&rec, p), 0);
  EXPECT_EQ(p->type, 4);
  EXPECT_EQ(p->bound1_string, nullptr);
  ASSERT_EQ(TRCRV_read_parms(p, false, &back, false), 0);
  EXPECT_EQ(back.trim_region, 2);
  EXPECT_EQ(back.extend_region, 1);
  EXPECT_EQ(back.bound1_point_owned, 0) << "the user's own point";
  ExpectPoint(back.bound1_point, 4, 0, 0);
  // The point belongs to the test and not to the feature, so it is taken out of the slot and
  // deleted separately.
  OM_set_tag(p, TRCRV_parms::bound1_objectAttId, 0);
  UPDATE_log_entity_to_delete(point_bound);
}

TEST_F(TrimRecord, TheLengthExpressionIsMadeEditedAndDropped) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  const std::vector<tag_t> one = {Line(0, 0, 10, 0)};
  CMP_RT_replace_rm_entities(&rec.rt, TRCRV_STRING_to_trim, 1, one.data(), record);
  // Mode 2 with trim region 1 is stored as type 7. The text is a bare value here, while the text
  // read back carries a name, an equals sign and then the value.
  rec.length_mode = 2;
  rec.trim_region = 1;
  std::snprintf(rec.arc_length_text, sizeof rec.arc_length_text, "12.5");
  ASSERT_EQ(TRCRV_write_parms(&rec, p), 0);
  EXPECT_EQ(p->type, 7);
  auto* exp = static_cast<EXP_expression_t*>(p->arc_length);
  ASSERT_NE(exp, nullptr);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(exp), 12.5);
  ASSERT_EQ(TRCRV_read_parms(p, false, &back, false), 0);
  EXPECT_EQ(back.length_mode, 2);
  // The read text is split at the equals sign: the right-hand side is compared, and the name is
  // kept for the edit below because it is made by the program and not known in advance.
  const std::string read = back.arc_length_text;
  ASSERT_NE(read.find('='), std::string::npos) << read;
  EXPECT_EQ(read.substr(read.find('=') + 1), "12.5");
  // A new right-hand side edits the same expression.
  const std::string edited = read.substr(0, read.find('=') + 1) + "20";
  std::snprintf(back.arc_length_text, sizeof back.arc_length_text, "%s", edited.c_str());
  ASSERT_EQ(TRCRV_write_parms(&back, p), 0);
  // The same pointer means that the expression was edited in place. A new expression would lose
  // whatever refers to the old one.
  EXPECT_EQ(p->arc_length, exp);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(exp), 20.0);

  // A formula longer than the record holds is read cut, and an unchanged
  // record never writes the cut text back.
  std::string formula = "1";
  while (formula.size() < 200) formula += "+1";
  ASSERT_EQ(EXP_edit_exp(part, exp, formula.c_str()), 0);
  const double whole = EXP_ask_value_of_exp(exp);
  TRCRV_s cut{};
  TRCRV_init_trcrv_appl_data(&cut);
  cut.frec = record;
  ASSERT_EQ(TRCRV_read_parms(p, false, &cut, false), 0);
  // The 132 characters include the name and the equals sign, so the formula itself is cut shorter
  // still. Writing such a record must see that the text was not changed since it was read.
  // Otherwise the cut formula would replace the whole one and alter the length without any error.
  EXPECT_EQ(std::strlen(cut.arc_length_text), 132u);
  ASSERT_EQ(TRCRV_write_parms(&cut, p), 0);
  EXPECT_STREQ(EXP_ask_exp_str_of_exp(exp), formula.c_str());
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(exp), whole);
  TRCRV_free_trcrv_appl_data(&cut);

  // As a trim the feature holds no expression.
  back.length_mode = 0;
  ASSERT_EQ(TRCRV_write_parms(&back, p), 0);
  EXPECT_EQ(p->arc_length, nullptr);
}

TEST_F(TrimRecord, RefusedInputsGiveTheirCodes) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  // No curve to trim.
  EXPECT_EQ(TRCRV_write_parms(&rec, p), TRCRV_ERR_string_refused);
  EXPECT_EQ(p->string_to_trim, nullptr);
  // Parameters without a string to trim cannot be read.
  EXPECT_EQ(TRCRV_read_parms(p, false, &back, false), CMP_ERR_no_profile);
  // A null record and null parameters share one code, in writing as in reading.
  EXPECT_EQ(TRCRV_write_parms(nullptr, p), TRCRV_ERR_no_string);
  EXPECT_EQ(TRCRV_write_parms(&rec, nullptr), TRCRV_ERR_no_string);
  EXPECT_EQ(TRCRV_read_parms(nullptr, false, &back, false), TRCRV_ERR_no_string);

  // A bound made by a later feature.
  ASSERT_EQ(CM_include_frec(record, false), 0);
  const double o[3] = {3, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  Vorn::FEATURE_RECORD* datum =
      fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
  ASSERT_NE(datum, nullptr);
  const std::vector<tag_t> one = {Line(0, 0, 10, 0)};
  CMP_RT_replace_rm_entities(&rec.rt, TRCRV_STRING_to_trim, 1, one.data(), record);
  rec.bound1_object = FREC_ask_body_eid_p(datum);
  EXPECT_EQ(TRCRV_write_parms(&rec, p), TRCRV_ERR_bound1_later);
  // The first bound is cleared before the second is tried, since its own refusal would otherwise
  // be met first and hide the second code.
  rec.bound1_object = 0;
  rec.bound2_object = FREC_ask_body_eid_p(datum);
  EXPECT_EQ(TRCRV_write_parms(&rec, p), TRCRV_ERR_bound2_later);
  rec.bound2_object = 0;
  // By now neither bound of the record refers to the datum, so it can go. The fixture deletes just
  // its own feature.
  CM_delete_frec(datum);
}

// Holds the path for the reading process, in the same way as the parameter tests do but under a
// name of its own, so that the two reading tests cannot pick up each other's file.
const char* const kRecordReadBackFile = "TRCRV_RECORD_READ_BACK_FILE";

TEST(TrimRecordReadBack, InANewProcess) {
  const char* path = std::getenv(kRecordReadBackFile);
  if (!path) GTEST_SKIP() << "run by TrimRecord.SavedAndReadInANewProcess";
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, TRCRV_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  auto* p = static_cast<TRCRV_parms*>(FREC_ask_parms(saved.feature));
  TRCRV_s r{};
  TRCRV_init_trcrv_appl_data(&r);
  // The feature found in the file takes the place of the one that the fixture would supply. This
  // test has no fixture, so it also initialises and frees its record itself.
  r.frec = saved.feature;
  ASSERT_EQ(TRCRV_read_parms(p, false, &r, false), 0);
  // The numbers checked here are those set by FillTrim in the writing test, which runs in the
  // other process. A change there has to be repeated here.
  EXPECT_EQ(p->type, 5);
  EXPECT_EQ(Entities(r, TRCRV_STRING_to_trim).size(), 2u);
  EXPECT_EQ(Entities(r, TRCRV_STRING_bound1).size(), 1u);
  ExpectPoint(r.bound2_point, 10, 7, 0);
  EXPECT_EQ(r.bound2_point_owned, 1);
  ExpectPoint(r.region_point[2].point, 8, 0, 0);
  ExpectPoint(r.direction, 0, 0, 1);
  EXPECT_DOUBLE_EQ(r.distance_tol, 0.02);
  TRCRV_free_trcrv_appl_data(&r);
}

TEST_F(TrimRecord, SavedAndReadInANewProcess) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  ASSERT_NO_FATAL_FAILURE(FillTrim());
  ASSERT_EQ(TRCRV_write_parms(&rec, p), 0);
  // The feature is included after its parameters were written, and the part is saved after that,
  // so the file holds the finished feature.
  ASSERT_EQ(CM_include_frec(record, false), 0);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("trcrv_record_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  // Runs just the reading test in a new process, with the variable set to the path. The objects
  // there are built from the file alone, so nothing left in this process's memory can help the
  // check.
  const int status =
      fixtures::run_tests_in_second_process("TrimRecordReadBack.InANewProcess", kRecordReadBackFile, path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

}  // namespace

namespace {

// Fixture for finding the projection vector. It needs no feature: the strings are filled directly
// into the record, and the method is set to 1, the setting for which a vector has to be found.
class TrimVectors : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    TRCRV_init_trcrv_appl_data(&rec);
    rec.intersection_method = 1;
  }
  void TearDown() override {
    TRCRV_free_trcrv_appl_data(&rec);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  // A chain of lines through the points into string i.
  void String(int i, std::vector<std::vector<double>> points) {
    // Each pair of neighbouring points gives one line, so four points give three lines and a
    // single point gives none. The order of the points is the order of the chain, which decides
    // the sense of its normal.
    std::vector<tag_t> lines;
    for (size_t k = 0; k + 1 < points.size(); ++k)
      lines.push_back(fixtures::line_entity(part, points[k].data(), points[k + 1].data()));
    CMP_RT_replace_rm_entities(&rec.rt, i, static_cast<int>(lines.size()), lines.data(), nullptr);
  }
  // Returns just the z part, which is enough for strings lying in planes of constant z. Its sign
  // tells which way the chain turns.
  double Normal(int i) {
    double n[3] = {0, 0, 0};
    EXPECT_EQ(CMP_RT_planar_normal(&rec.rt, i, n), 0);
    return n[2];
  }
  TRCRV_s rec{};
};

TEST_F(TrimVectors, TheCommonNormalOfPlanarStrings) {
  // The first string turns from +x to +y, the second from -y to -x, so their normals have opposite
  // signs. Such strings still lie in one plane and must be accepted.
  String(0, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  String(1, {{0, 5, 0}, {0, -5, 0}, {-5, -5, 0}});
  ASSERT_LT(Normal(0) * Normal(1), 0.0) << "the fixture's two strings turn opposite ways";
  ASSERT_EQ(TRCRV_get_vectors(&rec), 0) << "normals of either sense agree";
  EXPECT_NEAR(std::fabs(rec.direction[2]), 1.0, 1e-12);
  // Of the two possible senses the one of the string to trim is taken. A bound drawn the other way
  // round may not flip the direction.
  EXPECT_NEAR(rec.direction[2], Normal(0), 1e-12) << "the string's own normal";
  // A parallel plane is accepted; the second bound the same.
  String(2, {{0, 0, 5}, {4, 0, 5}, {4, 4, 5}});
  EXPECT_EQ(TRCRV_get_vectors(&rec), 0);
}

// A bound can be refused for two reasons with two different codes: it is planar but its plane is
// not parallel to the string's, or it has no plane at all. The "across" cases lie in x = 0, at
// right angles to z = 0, while the "not planar" cases leave their plane with the last line.
TEST_F(TrimVectors, StringsThatGiveNoCommonNormal) {
  struct Case {
    const char* what;
    int string;
    std::vector<std::vector<double>> points;
    int code;
  };
  const std::vector<std::vector<double>> flat = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  const Case cases[] = {
      {"string not planar", 0, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 10, 10}}, TRCRV_ERR_string_not_planar},
      {"first bound across", 1, {{0, 0, 0}, {0, 0, 5}, {0, 5, 5}}, TRCRV_ERR_bound1_plane},
      {"second bound across", 2, {{0, 0, 0}, {0, 0, 5}, {0, 5, 5}}, TRCRV_ERR_bound2_plane},
      {"first bound not planar", 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, TRCRV_ERR_bound1_not_planar},
      {"second bound not planar", 2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, TRCRV_ERR_bound2_not_planar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The record is freed and initialised anew for each case, as a string left by the case before
    // could be refused first. That also resets the method, which is why it is set again.
    TRCRV_free_trcrv_appl_data(&rec);
    TRCRV_init_trcrv_appl_data(&rec);
    rec.intersection_method = 1;
    // The flat string to trim is there so that the bound is the one thing wrong. When the case is
    // about the string to trim itself, its own points take that place.
    if (c.string != 0) String(0, flat);
    String(c.string, c.points);
    EXPECT_EQ(TRCRV_get_vectors(&rec), c.code);
  }
  // Nothing to trim: no normal.
  TRCRV_free_trcrv_appl_data(&rec);
  TRCRV_init_trcrv_appl_data(&rec);
  rec.intersection_method = 1;
  // An empty string has a code of its own, apart from the one for a string that is not planar.
  EXPECT_EQ(TRCRV_get_vectors(&rec), TRCRV_ERR_string_unusable);
}

TEST_F(TrimVectors, GivenDirectionsAndTheMethodsThatNeedNone) {
  // A length, or the shortest distance, leaves the vector alone.
  rec.direction[0] = 3;
  rec.length_mode = 1;
  EXPECT_EQ(TRCRV_get_vectors(&rec), 0);
  EXPECT_EQ(rec.direction[0], 3.0);
  rec.length_mode = 0;
  rec.intersection_method = 0;
  EXPECT_EQ(TRCRV_get_vectors(&rec), 0);
  EXPECT_EQ(rec.direction[0], 3.0);
  rec.intersection_method = 1;
  // An explicit vector is made unit.
  rec.direction_kind = 1;
  EXPECT_EQ(TRCRV_get_vectors(&rec), 0);
  ExpectPoint(rec.direction, 1, 0, 0);
  // A direction object's vector.
  const double origin[3] = {0, 0, 0}, along[3] = {0, 0, -4};
  const tag_t dir = DIRR_create_doubles(0, 1, origin, along);
  ASSERT_NE(dir, 0u);
  rec.direction_kind = 3;
  rec.direction_tag = dir;
  EXPECT_EQ(TRCRV_get_vectors(&rec), 0);
  ExpectPoint(rec.direction, 0, 0, -1);
  // Without its object: the view's axis, as an explicit vector.
  rec.direction_tag = 0;
  EXPECT_EQ(TRCRV_get_vectors(&rec), 0);
  EXPECT_EQ(rec.direction_kind, 1);
  ExpectPoint(rec.direction, 0, 0, 1);
  UPDATE_log_entity_to_delete(dir);
}

}  // namespace

namespace {

// Fixture for asking a string's curves when a section may supply them. The record holds a section
// tag per string next to the string's own entities, and the tests set both to see which of them
// answers.
class TrimSectionStrings : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    TRCRV_init_trcrv_appl_data(&rec);
  }
  void TearDown() override {
    TRCRV_free_trcrv_appl_data(&rec);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  // Returns the tags and puts the result code into code. The question is asked twice, the second
  // time with a null array, because callers may want the count alone and both ways must agree even
  // after a failure.
  std::vector<tag_t> Ask(int which, int* code) {
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    *code = TRCRV_profile_ask_rm_entities(&rec, which, false, &n, tags.out());
    int counted = -1;
    TRCRV_profile_ask_rm_entities(&rec, which, false, &counted, nullptr);
    EXPECT_EQ(counted, n) << "the count alone";
    return std::vector<tag_t>(tags.get(), tags.get() + n);
  }
  TRCRV_s rec{};
};

TEST_F(TrimSectionStrings, ASectionsLiveInputsUpToTheStringsCount) {
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, c[3] = {10, 10, 0};
  const tag_t first = fixtures::line_entity(part, a, b), second = fixtures::line_entity(part, b, c);
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(section, first), 0);
  ASSERT_EQ(SC_section_add_input(section, second), 0);
  int code = -1;
  // No section: the string's own entities.
  CMP_RT_replace_rm_entities(&rec.rt, TRCRV_STRING_bound1, 1, &second, nullptr);
  EXPECT_EQ(Ask(TRCRV_STRING_bound1, &code), (std::vector<tag_t>{second}));
  EXPECT_EQ(code, 0);
  // From the section, held to the string's count.
  rec.section[TRCRV_STRING_to_trim] = section->GetTag();
  rec.section[TRCRV_STRING_bound2] = section->GetTag();
  CMP_RT_replace_rm_entities(&rec.rt, TRCRV_STRING_to_trim, 2, std::vector<tag_t>{first, second}.data(), nullptr);
  CMP_RT_replace_rm_entities(&rec.rt, TRCRV_STRING_bound2, 1, &first, nullptr);
  EXPECT_EQ(Ask(TRCRV_STRING_to_trim, &code), (std::vector<tag_t>{first, second}));
  EXPECT_EQ(Ask(TRCRV_STRING_bound2, &code), (std::vector<tag_t>{first}));
  // Inputs gone: the ones left, then the string's code.
  UPDATE_log_entity_to_delete(first);
  UPDATE_do_delete_no_update();
  // The string still counts two curves while one live input is left. The count is an upper limit,
  // so having fewer is no error as long as one remains.
  EXPECT_EQ(Ask(TRCRV_STRING_to_trim, &code), (std::vector<tag_t>{second}));
  EXPECT_EQ(code, 0);
  UPDATE_log_entity_to_delete(second);
  UPDATE_do_delete_no_update();
  EXPECT_TRUE(Ask(TRCRV_STRING_to_trim, &code).empty());
  // With no live input left the result is empty and the code names the string that failed: a
  // different one for the string to trim, the first bound and the second bound.
  EXPECT_EQ(code, 670704);
  Ask(TRCRV_STRING_bound2, &code);
  EXPECT_EQ(code, 670703);
  rec.section[TRCRV_STRING_bound1] = section->GetTag();
  Ask(TRCRV_STRING_bound1, &code);
  EXPECT_EQ(code, 670702);
  // Index 3 lies past the last string. It is answered with 0 before the outputs are used, which is
  // why both may be null here.
  EXPECT_EQ(TRCRV_profile_ask_rm_entities(&rec, 3, false, nullptr, nullptr), 0) << "no such string";
  UPDATE_log_entity_to_delete(section->GetTag());
}

}  // namespace

namespace {

// The same fixture under another suite name; the tests here go through TRCRV_update_frec, which
// takes the record alone and finds the parameters through its frec.
class TrimUpdate : public TrimRecord {};

TEST_F(TrimUpdate, AFailedEditLeavesTheFeatureAsItWas) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  ASSERT_NO_FATAL_FAILURE(FillTrim());
  ASSERT_EQ(TRCRV_update_frec(&rec), 0);
  // The tags and the profile pointer are remembered before the failing edit. Comparing them
  // afterwards shows whether the old objects are back, not merely equal new ones.
  const tag_t region = p->region_point[0], help = p->bound1_int_point, direction = p->bound1_direct;
  Vorn::OM::Object* profile = p->string_to_trim;
  ASSERT_NE(region, 0u);
  // A length whose text is no expression fails after the strings and the
  // points were written: all of it is rolled back.
  ASSERT_EQ(TRCRV_read_parms(p, false, &back, false), 0);
  back.length_mode = 1;
  std::snprintf(back.arc_length_text, sizeof back.arc_length_text, "%s", "3 +* )");
  back.region_point[0].point[0] = 9;
  // A help point is moved in place, so its tag would stay the same even if the move had not been
  // undone. That is why its coordinates are compared below as well.
  back.bound1_help_point[0] = 1;
  const int code = TRCRV_update_frec(&back);
  EXPECT_NE(code, 0);
  EXPECT_EQ(p->type, 5);
  EXPECT_EQ(p->arc_length, nullptr);
  EXPECT_EQ(p->region_point[0], region);
  EXPECT_EQ(p->string_to_trim, profile);
  EXPECT_EQ(p->bound1_int_point, help);
  EXPECT_EQ(p->bound1_direct, direction);
  double at[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(help, at), 0);
  ExpectPoint(at, 5, 0, 0);
  ASSERT_EQ(ES_ask_coordinates_of_point(region, at), 0);
  ExpectPoint(at, 6, 1, 0);
  // No feature, or one of another kind.
  TRCRV_s none{};
  EXPECT_EQ(TRCRV_update_frec(&none), TRCRV_ERR_no_parms);
  EXPECT_EQ(TRCRV_update_frec(nullptr), TRCRV_ERR_no_parms);
}

TEST_F(TrimUpdate, EveryKernelFailureIsAnsweredAsACode) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  ASSERT_NO_FATAL_FAILURE(FillTrim());
  // The same edit is run over and over on one feature with failures put into the kernel calls, so
  // each run depends on the one before having left the feature in a usable state. The count
  // returned must be above 0, or the test would pass without having tried a single failure.
  const int failed = fixtures::fail_each_kernel_call([&] { return TRCRV_update_frec(&rec); }, "trim update");
  EXPECT_GT(failed, 0) << "the edit reaches the kernel";
}

}  // namespace

namespace {

class TrimReading : public TrimRecord {};

TEST_F(TrimReading, FromTheOutputAndWithSectionBounds) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  ASSERT_NO_FATAL_FAILURE(FillTrim());
  ASSERT_EQ(TRCRV_write_parms(&rec, p), 0);
  // The trimmed output stands in for the string to trim.
  const tag_t output = Line(0, 0, 4, 0);
  // The array gets two entries but just the first is filled. The empty second one must not turn up
  // as a curve with tag 0.
  OM_set_array_length(p, TRCRV_parms::trim_output_stringAttId, 2);
  OM_set_tag_elem(p, TRCRV_parms::trim_output_stringAttId, 0, output);
  // The last argument switches the string to trim over to the stored output. The bounds still come
  // from their profiles, as the checks below show.
  ASSERT_EQ(TRCRV_read_parms(p, false, &back, true), 0);
  EXPECT_EQ(Entities(back, TRCRV_STRING_to_trim), (std::vector<tag_t>{output})) << "empty entries dropped";
  EXPECT_EQ(Entities(back, TRCRV_STRING_bound1), (std::vector<tag_t>{bound}));
  EXPECT_EQ(back.section[1], 0u);

  // A bound section replaces the string's; with the feature's section flag a
  // plain point bound counts as the feature's own.
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  // A plain point, not a condemned one, so by itself it counts as the user's. The section beside
  // it does not change that until the feature's flag is set.
  const double at[3] = {1, 1, 0};
  tag_t plain = 0;
  ASSERT_EQ(ES_create_point(at, &plain), 0);
  OM_set_tag(p, TRCRV_parms::bound1_sectionAttId, section->GetTag());
  OM_set_tag(p, TRCRV_parms::bound1_objectAttId, plain);
  TRCRV_s plain_read{};
  TRCRV_init_trcrv_appl_data(&plain_read);
  plain_read.frec = record;
  ASSERT_EQ(TRCRV_read_parms(p, false, &plain_read, false), 0);
  EXPECT_EQ(plain_read.section[1], section->GetTag());
  EXPECT_EQ(plain_read.bound1_point_owned, 0);
  TRCRV_free_trcrv_appl_data(&plain_read);
  // Nothing but this flag changes between the two reads, so the owner of the point can depend on
  // nothing else. A new record is used for the second read so that no value of the first remains.
  FREC_set_frec_version(record, 0x8000);
  TRCRV_s flagged{};
  TRCRV_init_trcrv_appl_data(&flagged);
  flagged.frec = record;
  ASSERT_EQ(TRCRV_read_parms(p, false, &flagged, false), 0);
  EXPECT_EQ(flagged.bound1_point_owned, 1);
  ExpectPoint(flagged.bound1_point, 1, 1, 0);
  TRCRV_free_trcrv_appl_data(&flagged);
  // With the flag set, the feature would count this point as its own. The slots are therefore
  // emptied before the test deletes the point and the section itself.
  OM_set_tag(p, TRCRV_parms::bound1_objectAttId, 0);
  OM_set_tag(p, TRCRV_parms::bound1_sectionAttId, 0);
  OM_set_array_length(p, TRCRV_parms::trim_output_stringAttId, 0);
  UPDATE_log_entity_to_delete(plain);
  UPDATE_log_entity_to_delete(section->GetTag());
}

}  // namespace

namespace {

class TrimRemoval : public TrimRecord {};

TEST_F(TrimRemoval, RemovingTheParametersLeavesOnlyTheUsersObjects) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  ASSERT_NO_FATAL_FAILURE(FillTrim());
  const double at[3] = {2, 2, 0};
  tag_t users = 0;
  ASSERT_EQ(ES_create_point(at, &users), 0);
  // The bound and its flag are changed together. The flag tells who owns the point, and removal
  // must leave a point of the user's alone.
  rec.bound2_object = users;  // the user's point instead of the feature's own
  rec.bound2_point_owned = 0;
  ASSERT_EQ(TRCRV_write_parms(&rec, p), 0);
  const tag_t kept = Line(0, 1, 5, 1), dropped = Line(0, 2, 5, 2);
  const tag_t eid = CM_ask_eid_of_object(record);
  // The links tie the two curves to the feature, as real output would be. They show that removal
  // cuts the ties even where the curves stay.
  ASSERT_EQ(es_dcurve_create_link_rec(kept, eid), 0);
  ASSERT_EQ(es_dcurve_create_link_rec(dropped, eid), 0);
  OM_set_array_length(p, TRCRV_parms::trim_output_stringAttId, 1);
  OM_set_tag_elem(p, TRCRV_parms::trim_output_stringAttId, 0, dropped);
  OM_set_array_length(p, TRCRV_parms::output_bound1AttId, 1);
  OM_set_tag_elem(p, TRCRV_parms::output_bound1AttId, 0, kept);
  // These are the entities that the write made for the feature: two region points, a help point
  // and a direction. The tags are copied now because the slots are emptied by the removal.
  const tag_t held[] = {p->region_point[0], p->region_point[2], p->bound1_int_point, p->bound1_direct};
  for (tag_t t : held) ASSERT_NE(t, 0u);

  // Mode 0 keeps the outputs; their links go.
  ASSERT_EQ(TRCRV_delete_parms(record, p, 0), 0);
  EXPECT_EQ(es_dcurve_ask_num_links(kept), 0);
  EXPECT_EQ(es_dcurve_ask_num_links(dropped), 0);
  EXPECT_EQ(p->string_to_trim, nullptr);
  EXPECT_EQ(p->bound1_string, nullptr);
  for (const auto& a : {TRCRV_parms::output_stringAttId, TRCRV_parms::output_bound1AttId,
                        TRCRV_parms::output_bound2AttId, TRCRV_parms::trim_output_stringAttId})
    EXPECT_EQ(OM_vask_array_length(p, a), 0);
  const tag_t cleared[] = {p->bound1_object, p->bound2_object, p->bound1_int_point, p->bound2_int_point,
                           p->bound1_direct, p->bound2_direct, p->region_point[0], p->region_point[1],
                           p->region_point[2], p->bound1_section, p->bound2_section};
  for (tag_t t : cleared) EXPECT_EQ(t, 0u);
  // The removal merely logs entities for deletion. They have to be deleted here before their state
  // says anything, or the points would still count as alive.
  UPDATE_do_delete_no_update();
  EXPECT_TRUE(RM_ask_alive_state(users)) << "the user's bound stays";
  EXPECT_TRUE(RM_ask_alive_state(kept));
  EXPECT_TRUE(RM_ask_alive_state(dropped));
  for (tag_t t : held) EXPECT_FALSE(RM_ask_alive_state(t));
  UPDATE_log_entity_to_delete(users);

  // Mode 1 logs the outputs for deletion too.
  OM_set_array_length(p, TRCRV_parms::trim_output_stringAttId, 1);
  OM_set_tag_elem(p, TRCRV_parms::trim_output_stringAttId, 0, dropped);
  ASSERT_EQ(TRCRV_delete_parms(record, p, 1), 0);
  UPDATE_do_delete_no_update();
  EXPECT_FALSE(RM_ask_alive_state(dropped));
  // This curve is no longer listed in an output array, so even mode 1 has no claim on it.
  EXPECT_TRUE(RM_ask_alive_state(kept));
  UPDATE_log_entity_to_delete(kept);
  // Without parameters there is nothing to remove, which is a success and not an error.
  EXPECT_EQ(TRCRV_delete_parms(record, nullptr, 1), 0);
}

TEST_F(TrimRemoval, AFeatureOwnedBoundGoesWithTheParameters) {
  TRCRV_parms* p = Parms();
  ASSERT_NE(p, nullptr);
  ASSERT_NO_FATAL_FAILURE(FillTrim());
  ASSERT_EQ(TRCRV_write_parms(&rec, p), 0);
  // The slot holds the very point given in the record and not a copy, so its state after the
  // removal can be checked through the tag the test already has.
  ASSERT_EQ(p->bound2_object, point_bound);
  ASSERT_EQ(TRCRV_delete_parms(record, p, 1), 0);
  UPDATE_do_delete_no_update();
  EXPECT_FALSE(RM_ask_alive_state(point_bound));
  EXPECT_TRUE(RM_ask_alive_state(bound)) << "a bounding curve is an input, not the feature's";
}

}  // namespace
