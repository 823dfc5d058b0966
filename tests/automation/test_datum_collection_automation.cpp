// "DatumCollection": fixed datums made in the work part only, the part's
// datums enumerated planes first, a datum found by journal identifier, and
// a replayed FindObject of an identifier that is gone.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "automation/DatumCollection_Interface.h"
#include "automation/datum_collection.h"
#include "automation_fixture.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/journal_identifier.h"
#include "foundry/text.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"


namespace automation_tests {
namespace {

// These tests drive the datum collection's create, enumerate and find entry points against the
// fixture's part. The helpers wrap one entry point each and hand back plain tags or codes, so a
// test can make datums, list them and compare. Journal state is shared through the fixture, which
// is why Last() is read right after the call it checks.
class DatumCollection : public AutomationPart {
 protected:
  // The helpers that return a value use EXPECT, because gtest's ASSERT macros return without a
  // value and so compile only in void functions.
  tag_t Plane(double z) {
    const double origin[3] = {0, 0, z}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    tag_t plane = 0;
    EXPECT_EQ(XJA_DATUM_COLLECTION_create_fixed_datum_plane(part, origin, frame, &plane), 0);
    EXPECT_NE(plane, 0u);
    return plane;
  }
  tag_t Axis() {
    const double start[3] = {0, 0, 0}, end[3] = {0, 0, 40};
    tag_t axis = 0;
    EXPECT_EQ(XJA_DATUM_COLLECTION_create_fixed_datum_axis(part, start, end, &axis), 0);
    EXPECT_NE(axis, 0u);
    return axis;
  }
  // Walks the whole collection: tag 0 starts the walk, tag and state are handed back unchanged for
  // each step, and a returned 0 ends it. The limit of 100 stops the loop if the end is never
  // reported.
  std::vector<tag_t> Enumerated() {
    std::vector<tag_t> out;
    int state[4] = {};
    tag_t tag = 0;
    do {
      EXPECT_EQ(XJA_DatumCollection_enumerate(part, &tag, state), 0);
      if (tag != 0) out.push_back(tag);
    } while (tag != 0 && out.size() < 100);
    return out;
  }
  // Returns the code unchecked so that callers can also test a failing lookup.
  int Find(const std::string& identifier, tag_t* found) {
    TEXT_s* text = TEXT_create(identifier.c_str());
    const int code = XJA_DATUM_COLLECTION_find_object(part, text, found);
    TEXT_free(text);
    return code;
  }
};

TEST_F(DatumCollection, FixedDatumsAreMadeInTheWorkPartOnly) {
  const tag_t axis = Axis();
  double start[3], end[3];
  ASSERT_EQ(DAXIS_ask_end_points(axis, start, end), 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(start[i], 0, 1e-9) << i;
  EXPECT_NEAR(end[0], 0, 1e-9);
  EXPECT_NEAR(end[1], 0, 1e-9);
  EXPECT_NEAR(end[2], 40, 1e-9);
  const tag_t plane = Plane(25);
  double p[3];
  ASSERT_EQ(DPLANE_ask_point(plane, p), 0);
  EXPECT_NEAR(p[2], 25, 1e-9);
  EXPECT_EQ(Last().journal_name, "CreateFixedDatumPlane");

  // Another part, loaded but not the work part: nothing made.
  tag_t other = 0;
  ASSERT_EQ(PART_create("other", 0, &other), 0);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  const size_t before = Enumerated().size();
  const double o[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // A nonzero start value shows that the refused call itself wrote the 0.
  tag_t made = 7;
  EXPECT_EQ(XJA_DATUM_COLLECTION_create_fixed_datum_plane(other, o, frame, &made), 3520000);
  EXPECT_EQ(made, 0u);
  // Start and end coincide here, yet the expected code is still the one for a part that is not the
  // work part.
  EXPECT_EQ(XJA_DATUM_COLLECTION_create_fixed_datum_axis(other, o, o, &made), 3520000);
  EXPECT_EQ(Last().code, 3520000);
  EXPECT_EQ(Enumerated().size(), before);
  EXPECT_EQ(RM_cycle_entities_by_type(other, 197), 0u);
  // The fixture's undo mark keeps the other part open until its tear-down.
}

TEST_F(DatumCollection, EnumeratesPlanesThenAxesAndRestartsOnZero) {
  // Counts are taken relative to this list, so datums already in the part do not matter.
  const std::vector<tag_t> old = Enumerated();
  // The axis is made before both planes, so creation order alone would list it first and fail the
  // check below.
  const tag_t axis = Axis();
  const tag_t p1 = Plane(10), p2 = Plane(20);
  std::vector<tag_t> all = Enumerated();
  ASSERT_EQ(all.size(), old.size() + 3);
  // Planes first in creation order, the axis after every plane.
  std::vector<tag_t> fresh;
  // Filtering keeps the enumeration order, giving p1, p2, axis whatever else the part holds.
  for (tag_t t : all)
    if (t == axis || t == p1 || t == p2) fresh.push_back(t);
  EXPECT_EQ(fresh, (std::vector<tag_t>{p1, p2, axis}));
  EXPECT_EQ(all.back(), axis);
  // Tag 0 in the middle starts again at the planes.
  int state[4] = {};
  tag_t tag = 0;
  ASSERT_EQ(XJA_DatumCollection_enumerate(part, &tag, state), 0);
  ASSERT_EQ(XJA_DatumCollection_enumerate(part, &tag, state), 0);
  // After two steps only the tag is reset; state keeps its old contents, so the restart must come
  // from the tag.
  tag = 0;
  ASSERT_EQ(XJA_DatumCollection_enumerate(part, &tag, state), 0);
  EXPECT_EQ(tag, all.front());
  // A null state or tag answers a code.
  EXPECT_EQ(XJA_DatumCollection_enumerate(part, &tag, nullptr), 3520011);
  EXPECT_EQ(XJA_DatumCollection_enumerate(part, nullptr, state), 3520011);
}

TEST_F(DatumCollection, FindsADatumByItsJournalIdentifier) {
  const tag_t plane = Plane(5);
  const tag_t axis = Axis();
  tag_t found = 0;
  ASSERT_EQ(Find(Vorn::OM::AskJournalIdentifierOfTag(axis).c_str(), &found), 0);
  EXPECT_EQ(found, axis);
  ASSERT_EQ(Find(Vorn::OM::AskJournalIdentifierOfTag(plane).c_str(), &found), 0);
  EXPECT_EQ(found, plane);
  EXPECT_EQ(Last().journal_name, "FindObject");
  found = 7;
  EXPECT_EQ(Find("no such datum", &found), 3520016);
  EXPECT_EQ(found, 0u);
}

TEST_F(DatumCollection, ReplayedFindOfADatumThatIsGoneAnswersItsCode) {
  char dir[] = "/tmp/datum_collection_XXXXXX";
  // mkdtemp replaces the X's in place, so dir has to be a writable array.
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/journal.txt";
  const tag_t axis = Axis();
  // With the journal emptied, the Find below becomes entry 0, the one whose replayed code is read
  // at the end.
  JAMX_journal_clear();
  tag_t found = 0;
  ASSERT_EQ(Find(Vorn::OM::AskJournalIdentifierOfTag(axis).c_str(), &found), 0);
  ASSERT_EQ(JAMX_journal_save(path.c_str()), 0);
  // The axis must go after the Find is recorded and before the replay, so that the same identifier
  // no longer resolves.
  UPDATE_log_entity_to_delete(axis);
  ASSERT_EQ(UPDATE_do_update(), 0);
  ASSERT_EQ(JAMX_journal_load(path.c_str()), 0);
  int stopped = -2;
  JAMX_journal_replay(0, -1, false, &stopped);
  // The verdict is the entry's own code, equal to what a direct find of an unknown identifier
  // answers.
  EXPECT_EQ(JAMX_journal_replayed_code(0), 3520016);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace automation_tests
