// Curve-analysis records: written, read, removed and rolled back on curve
// entities; refused on anything else.
#include <gtest/gtest.h>

#include "curve_entity_fixtures.h"
#include "datum_fixtures.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/crvanl_record.h"
#include "ledger/undo.h"

namespace {

// The tests write an analysis record to a curve entity, read it back through Read and compare it
// field by field with Same. They cover a record's life on a line and a spline, the refusal of tags
// that are no curve, and undo. Each test logs the entities it made for deletion and then runs the
// delete, so the order of those two calls matters.
class CurveAnalysisRecords : public fixtures::MillimetrePart {};

// Compares doubles exactly, so a record passes only if its values come back unrounded.
bool Same(const CRVANL_CA_record_t& a, const CRVANL_CA_record_t& b) {
  return a.shown == b.shown && a.comb_density == b.comb_density && a.comb_scale == b.comb_scale &&
         a.start == b.start && a.end == b.end;
}

// The record and the flag start with values no test expects, so a read that leaves the record
// untouched shows up as 99s and 9.0s instead of passing as a default record.
CRVANL_CA_record_t Read(tag_t curve, bool* found) {
  CRVANL_CA_record_t r{99, 99, 9.0, 9.0, 9.0};
  logical present = true;
  EXPECT_EQ(CRVANL_read_CARecord(curve, &r, &present), 0);
  *found = present;
  return r;
}

TEST_F(CurveAnalysisRecords, WrittenReadAndRemovedOnEachCurve) {
  const double o[3] = {0, 0, 0}, e[3] = {10, 0, 0};
  const tag_t line = fixtures::line_entity(part, o, e);
  const tag_t spline = fixtures::bezier_entity({{0, 0, 0}, {5, 5, 0}, {10, 0, 0}});
  // Start and end differ, as do density and scale, so swapped fields would fail the comparison.
  const CRVANL_CA_record_t given{CRVANL_show_comb | CRVANL_show_peaks, 40, 2.5, 0.25, 0.75};
  for (tag_t curve : {line, spline}) {
    SCOPED_TRACE(curve == line ? "line" : "spline");
    bool found = true;
    EXPECT_TRUE(Same(Read(curve, &found), CRVANL_CA_record_t{}));
    EXPECT_FALSE(found) << "none until written";
    ASSERT_EQ(CRVANL_write_CARecord(curve, &given), 0);
    EXPECT_TRUE(Same(Read(curve, &found), given));
    EXPECT_TRUE(found);
    // A null record removes the stored one.
    ASSERT_EQ(CRVANL_write_CARecord(curve, nullptr), 0);
    Read(curve, &found);
    EXPECT_FALSE(found);
  }
  // A replaced spline keeps its own record.
  const tag_t other = fixtures::bezier_entity({{0, 0, 0}, {5, -5, 0}, {10, 0, 0}});
  // The loop above ended by removing the spline's record, so it is written again before the
  // replacement.
  ASSERT_EQ(CRVANL_write_CARecord(spline, &given), 0);
  ASSERT_EQ(RM_replace_object_data(spline, other), 0);
  bool found = false;
  EXPECT_TRUE(Same(Read(spline, &found), given));
  EXPECT_TRUE(found);
  UPDATE_do_delete_no_update();
  UPDATE_log_entity_to_delete(spline);
  UPDATE_log_entity_to_delete(line);
  UPDATE_do_delete_no_update();
}

TEST_F(CurveAnalysisRecords, RefusedOnWhatIsNoCurve) {
  const double at[3] = {1, 2, 3};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(at, &point), 0);
  const CRVANL_CA_record_t given{CRVANL_show_inflections, 3, 1.0, 0.0, 1.0};
  const struct {
    const char* what;
    tag_t tag;
    // Tag 0 is no entity at all, while the point is an entity of the wrong type, hence two codes.
    int code;
  } cases[] = {{"no tag", 0, RM_ERR_not_entity}, {"a point", point, RM_ERR_bad_type}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CRVANL_write_CARecord(c.tag, &given), c.code);
    // Starting from the given record and a true flag proves that a refused read resets both
    // outputs.
    CRVANL_CA_record_t out = given;
    logical found = true;
    EXPECT_EQ(CRVANL_read_CARecord(c.tag, &out, &found), c.code);
    EXPECT_FALSE(found);
    EXPECT_TRUE(Same(out, CRVANL_CA_record_t{}));
  }
  UPDATE_log_entity_to_delete(point);
  UPDATE_do_delete_no_update();
}

TEST_F(CurveAnalysisRecords, WritesRollBack) {
  const tag_t spline = fixtures::bezier_entity({{0, 0, 0}, {5, 5, 0}, {10, 0, 0}});
  const CRVANL_CA_record_t before{CRVANL_show_comb, 10, 1.0, 0.0, 1.0}, after{CRVANL_show_peaks, 20, 3.0, 0.5, 1.0};
  ASSERT_EQ(CRVANL_write_CARecord(spline, &before), 0);
  // Set between the two writes, so undoing to it takes back only the second: density goes from 20
  // back to 10.
  UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "analysis", nullptr);
  ASSERT_EQ(CRVANL_write_CARecord(spline, &after), 0);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "analysis"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "analysis"), 0);
  bool found = false;
  EXPECT_TRUE(Same(Read(spline, &found), before));
  UPDATE_log_entity_to_delete(spline);
  UPDATE_do_delete_no_update();
}

}  // namespace
