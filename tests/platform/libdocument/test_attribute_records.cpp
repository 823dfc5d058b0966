// Attribute records of points and conics: count, read, write and set bit,
// undo, save and read back, older files and bad input.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "document/es.h"
#include "document/rm.h"
#include "foundry/file.h"
#include "ledger/undo.h"
#include "part_file_bytes.h"

using namespace Vorn;
using doctest::DocTest;

namespace {

// Points are made at this same place on purpose: records must belong to the entity and not to its
// position.
const double kAt[3] = {1, 2, 3};

ES_APATT_record_t Record(unsigned bits, unsigned r0 = 0, unsigned r1 = 0, unsigned r2 = 0) {
  return {bits, {r0, r1, r2}};
}

// Compares every byte, so the three words after the bits count as much as the bits do.
bool Same(const ES_APATT_record_t& a, const ES_APATT_record_t& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

ES_APATT_record_t Read(tag_t entity, int index) {
  // The record is filled with unlikely values first, so a read that reports success but writes
  // nothing fails the comparison in the caller.
  ES_APATT_record_t r = Record(0xdead, 1, 1, 1);
  EXPECT_EQ(ES_read_APATTRecord(entity, index, &r), 0);
  return r;
}

// Makes a conic with no geometry, which is enough here since only its type and subtype matter to
// the records.
tag_t Conic(int subtype) {
  tag_t conic = 0;
  EXPECT_EQ(RM_create_entity(RM_type_conic, subtype, &conic), 0);
  return conic;
}

TEST_F(DocTest, AttributeRecordsArePerPointOrConicInWritingOrder) {
  tag_t point = 0, other = 0;
  ASSERT_EQ(ES_create_point(kAt, &point), 0);
  ASSERT_EQ(ES_create_point(kAt, &other), 0);
  const tag_t conic = Conic(2);
  EXPECT_EQ(ES_count_APATTRecord(point), 0);
  EXPECT_EQ(ES_count_APATTRecord(conic), 0);

  // Written records come back whole, reserved words included, in order.
  const ES_APATT_record_t first = Record(0x80000001u, 7, 0xffffffffu, 9), second = Record(4);
  ASSERT_EQ(ES_write_APATTRecord(point, &first), 0);
  ASSERT_EQ(ES_write_APATTRecord(point, &second), 0);
  EXPECT_EQ(ES_count_APATTRecord(point), 2);
  EXPECT_TRUE(Same(Read(point, 0), first));
  EXPECT_TRUE(Same(Read(point, 1), second));
  EXPECT_EQ(ES_count_APATTRecord(other), 0);

  // A bit goes to the first record only, and a set or cleared bit leaves the
  // others of the word.
  ASSERT_EQ(ES_set_bit_APATTRecord(point, 3, true), 0);
  // The first record starts with bits 0x80000001. Setting bit 3 gives 0x80000009 and clearing bit
  // 31 leaves 0x9, with the other three words as written.
  ASSERT_EQ(ES_set_bit_APATTRecord(point, 31, false), 0);
  EXPECT_TRUE(Same(Read(point, 0), Record(0x9u, 7, 0xffffffffu, 9)));
  EXPECT_TRUE(Same(Read(point, 1), second));
  EXPECT_EQ(ES_count_APATTRecord(point), 2);

  // On an entity without records, setting or clearing a bit makes the first.
  ASSERT_EQ(ES_set_bit_APATTRecord(conic, 0, true), 0);
  EXPECT_EQ(ES_count_APATTRecord(conic), 1);
  EXPECT_TRUE(Same(Read(conic, 0), Record(1)));
  // Clearing a bit that was never set still creates a record, so the count becomes 1 although all
  // its words are 0.
  ASSERT_EQ(ES_set_bit_APATTRecord(other, 0, false), 0);
  EXPECT_EQ(ES_count_APATTRecord(other), 1);
  EXPECT_TRUE(Same(Read(other, 0), Record(0)));
}

TEST_F(DocTest, AttributeRecordsRefuseBadInputAndChangeNothing) {
  tag_t point = 0, line = 0, dead = 0, arc = 0;
  const double ends[6] = {0, 0, 0, 1, 0, 0};
  ASSERT_EQ(ES_create_point(kAt, &point), 0);
  ASSERT_EQ(ES_create_line_in_part(part, ends, &line), 0);
  ASSERT_EQ(RM_create_entity(RM_type_arc, 0, &arc), 0);
  ASSERT_EQ(ES_create_point(kAt, &dead), 0);
  // The point is deleted at once and not just logged for deletion, so its tag is nonzero but no
  // longer names an entity.
  OM_delete_object(TAG_ask_pointer_of_tag(dead));
  const ES_APATT_record_t given = Record(1, 2, 3, 4);
  const ES_APATT_record_t unread = Record(0xabc, 5, 6, 7);

  struct Holder {
    const char* what;
    tag_t entity;
    int code;
  } holders[] = {{"no tag", 0, RM_ERR_not_entity},
                 {"deleted point", dead, RM_ERR_not_entity},
                 {"line", line, RM_ERR_bad_type},
                 {"arc", arc, RM_ERR_bad_type}};
  // Each holder goes through all four calls. Write, set and read give the error code, whereas the
  // count has no way to report one and gives 0.
  for (const Holder& h : holders) {
    SCOPED_TRACE(h.what);
    ES_APATT_record_t out = unread;
    EXPECT_EQ(ES_write_APATTRecord(h.entity, &given), h.code);
    EXPECT_EQ(ES_set_bit_APATTRecord(h.entity, 0, true), h.code);
    EXPECT_EQ(ES_read_APATTRecord(h.entity, 0, &out), h.code);
    EXPECT_TRUE(Same(out, unread));
    EXPECT_EQ(ES_count_APATTRecord(h.entity), 0);
  }

  // Arguments outside what the point holds.
  ASSERT_EQ(ES_write_APATTRecord(point, &given), 0);
  ES_APATT_record_t out = unread;
  // The point holds one record, so 0 is the only valid index, and -1 and 1 are the nearest values
  // on either side of it.
  for (int index : {-1, 1}) EXPECT_EQ(ES_read_APATTRecord(point, index, &out), ES_ERR_bad_record);
  EXPECT_TRUE(Same(out, unread));
  EXPECT_EQ(ES_read_APATTRecord(point, 0, nullptr), ES_ERR_bad_record);
  EXPECT_EQ(ES_write_APATTRecord(point, nullptr), ES_ERR_bad_record);
  // The bits are one 32-bit word, numbered 0 to 31, so -1 and 32 lie just outside.
  for (int bit : {-1, 32}) EXPECT_EQ(ES_set_bit_APATTRecord(point, bit, true), ES_ERR_bad_record);
  // Still one record with its first content: none of the refused calls added or changed anything.
  EXPECT_EQ(ES_count_APATTRecord(point), 1);
  EXPECT_TRUE(Same(Read(point, 0), given));
}

TEST_F(DocTest, AttributeRecordWritesRollBack) {
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(kAt, &point), 0);
  const tag_t conic = Conic(1);
  const ES_APATT_record_t before = Record(6, 1);
  ASSERT_EQ(ES_write_APATTRecord(point, &before), 0);

  // The mark comes after the first write, so that record must outlive the undo while everything
  // below it is taken back.
  UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "records", nullptr);
  const ES_APATT_record_t more = Record(9);
  ASSERT_EQ(ES_write_APATTRecord(point, &more), 0);
  ASSERT_EQ(ES_set_bit_APATTRecord(point, 1, false), 0);
  // The conic has no records yet, so this creates its first one inside the mark, and the undo has
  // to bring the count back to 0.
  ASSERT_EQ(ES_set_bit_APATTRecord(conic, 0, true), 0);
  // Bits 6 are binary 110, and clearing bit 1 leaves 100, which is 4. The reserved word 1 is
  // untouched.
  EXPECT_TRUE(Same(Read(point, 0), Record(4, 1)));
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "records"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "records"), 0);
  EXPECT_EQ(ES_count_APATTRecord(point), 1);
  EXPECT_TRUE(Same(Read(point, 0), before));
  EXPECT_EQ(ES_count_APATTRecord(conic), 0);
}

// The entities of a file read back, by type, in the order read.
std::vector<tag_t> ReadEntities(OM_file_t* file, int type) {
  std::vector<tag_t> found;
  // The class is tested before the cast, because the file also holds objects that are not entities
  // and have no type to read.
  for (OM_object_t* o : Vorn::OM::FileObjects(file))
    if (OM_is_subclass(OM_ask_object_class(o), RM_entityClassId) && static_cast<RM_entity*>(o)->type == type)
      found.push_back(OM_ask_object_tag(o));
  return found;
}

TEST_F(DocTest, AttributeRecordsAreSavedWithTheirEntity) {
  tag_t with = 0, without = 0;
  ASSERT_EQ(ES_create_point(kAt, &with), 0);
  ASSERT_EQ(ES_create_point(kAt, &without), 0);
  // The two bit patterns are complements of each other, so records that changed places in the file
  // would be noticed.
  const ES_APATT_record_t a = Record(0xfffffffeu, 1, 2, 3), b = Record(1);
  ASSERT_EQ(ES_write_APATTRecord(with, &a), 0);
  ASSERT_EQ(ES_write_APATTRecord(with, &b), 0);
  const tag_t conic = Conic(3);
  ASSERT_EQ(ES_set_bit_APATTRecord(conic, 0, true), 0);

  const std::string path = fixtures::temp_part_path("apatt-records");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(with)), path.c_str()), 0);
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &file), 0);
  // The file goes as soon as it has been read, so a failed check further down leaves nothing in
  // the temporary directory.
  std::remove(path.c_str());
  const std::vector<tag_t> points = ReadEntities(file, RM_type_point);
  const std::vector<tag_t> conics = ReadEntities(file, RM_type_conic);
  // The sizes are asserted because the lines below index both lists. The points come in the order
  // they were made, the one with records first.
  ASSERT_EQ(points.size(), 2u);
  ASSERT_EQ(conics.size(), 1u);
  ASSERT_EQ(ES_count_APATTRecord(points[0]), 2);
  EXPECT_TRUE(Same(Read(points[0], 0), a));
  EXPECT_TRUE(Same(Read(points[0], 1), b));
  EXPECT_EQ(ES_count_APATTRecord(points[1]), 0);
  ASSERT_EQ(ES_count_APATTRecord(conics[0]), 1);
  EXPECT_TRUE(Same(Read(conics[0], 0), Record(1)));
  EXPECT_EQ(RM_ask_entity_subtype(conics[0]), 3);
}

// Drops the attribute of the entity class from the class section, as a file
// written before the entity had it.
bool DropEntityAttribute(fixtures::Bytes& body, const std::string& attribute) {
  using fixtures::get32;
  // This cursor runs through the whole class section. Entries vary in length, so each field has to
  // be passed in turn to find the next one.
  size_t at = 0;
  // A string is a 4-byte length followed by its characters, so reading a name of 3 characters
  // moves the cursor by 7.
  auto str = [&] {
    const uint32_t n = get32(body, at);
    std::string s(body.begin() + static_cast<long>(at + 4), body.begin() + static_cast<long>(at + 4 + n));
    at += 4 + n;
    return s;
  };
  const uint32_t classes = get32(body, at);
  at += 4;
  for (uint32_t c = 0; c < classes; ++c) {
    at += 4;  // schema index
    const std::string name = str();
    const uint32_t former = get32(body, at);
    at += 4;
    // The former names are read only to move the cursor past them.
    for (uint32_t f = 0; f < former; ++f) str();
    at += 12;  // class number, flags, base
    // The place of the count is remembered, since the count has to be lowered once an attribute is
    // taken out.
    const size_t count_at = at;
    const uint32_t count = get32(body, at);
    at += 4;
    for (uint32_t a = 0; a < count; ++a) {
      const size_t start = at;
      // The condition below calls str first, so the cursor passes the attribute's name even when
      // the class or the position does not match.
      at += 12;
      // Only the last one may go: objects name attributes by their index.
      if (str() == attribute && name == "Vorn::RM_entity" && a + 1 == count) {
        // The cut covers the 12 fixed bytes, the length and the name: for m_poleDisplay, with 13
        // characters, that is 12 + 4 + 13 = 29 bytes. The function then returns at once, because
        // the cursor no longer fits the shortened body.
        body.erase(body.begin() + static_cast<long>(start), body.begin() + static_cast<long>(at));
        fixtures::put32(body, count_at, count - 1);
        return true;
      }
    }
  }
  // Reached when the attribute is absent or is not the last of its class. The body is then
  // unchanged.
  return false;
}

TEST_F(DocTest, AttributeRecordsOfFilesWrittenBeforeThemAreNone) {
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(kAt, &point), 0);
  const std::string path = fixtures::temp_part_path("apatt-older");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(point)), path.c_str()), 0);
  fixtures::PartFileBytes bytes;
  ASSERT_TRUE(bytes.split(fixtures::read_bytes(path)));
  ASSERT_NE(bytes.find(3), nullptr);
  // Written before the records and the curve-analysis and pole display
  // records that came after them.
  ASSERT_TRUE(DropEntityAttribute(bytes.find(3)->body, "m_poleDisplay"));
  // The attributes go from the last one backwards, as each removal makes the one before it the
  // last and so allows the next call to succeed.
  ASSERT_TRUE(DropEntityAttribute(bytes.find(3)->body, "m_curveAnalysis"));
  ASSERT_TRUE(DropEntityAttribute(bytes.find(3)->body, "m_apattRecords"));
  {
    const fixtures::Bytes older = bytes.join();
    // The stream lives in a block of its own, so it is closed and its bytes are written out before
    // the file is read again.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(older.data()), static_cast<std::streamsize>(older.size()));
  }
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &file), 0);
  std::remove(path.c_str());
  const std::vector<tag_t> points = ReadEntities(file, RM_type_point);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(ES_count_APATTRecord(points[0]), 0);
  // An entity from such a file can still take records: setting a bit creates the first one, just
  // as on a new entity.
  ASSERT_EQ(ES_set_bit_APATTRecord(points[0], 0, true), 0);
  EXPECT_TRUE(Same(Read(points[0], 0), Record(1)));
}

}  // namespace
