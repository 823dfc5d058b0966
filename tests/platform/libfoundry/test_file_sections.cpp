// Sections other libraries add to part files: kernel tags mapped through the
// section that holds their entities, and every way a section can refuse a
// file leaving the session as it was.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fixtures/part_file_bytes.h"
#include "foundry/file.h"
#include "foundry/file_section.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "ft_classes.h"

using namespace Vorn;
using fixtures::Bytes;
using fixtures::PartFileBytes;

namespace {

// A stand-in for the kernel: entities are tags with a value. The body is a
// count and (tag, value) pairs; reading gives every entity a new tag.
class FakeKernel : public OM::FileSection {
 public:
  // The live entities, tag to value. Tests compare this map before and after a read to see whether
  // a refused file left anything behind.
  std::map<tag_t, int> entities;
  // Starts far above the tags 5, 6 and 9 that the tests use, so a tag of 1000 or more must have
  // come from Make.
  tag_t next = 1000;
  // A non-zero code makes Write return it before it touches the body; makeCode does the same for
  // Make before any entity is made.
  int writeCode = 0;
  int makeCode = 0;
  int kept = 0, undone = 0;
  std::vector<tag_t> asked;  // kernel tags of the last write

  class Content : public OM::FileSectionContent {
   public:
    // The tags are collected from m_held because held has already been moved from. The content
    // keeps a reference to the kernel, which must therefore outlive it.
    Content(FakeKernel& kernel, std::map<tag_t, int> held) : m_kernel(kernel), m_held(std::move(held)) {
      for (const auto& e : m_held) m_tags.push_back(e.first);
    }
    const std::vector<tag_t>& KernelTags() const override { return m_tags; }
    // Makes one new entity for each stored pair and records how the file's tag translates. With
    // {5: 55} held and next at 1000, entity 1000 gets value 55 and map[5] becomes 1000.
    int Make(OM::KernelTagMap& map) override {
      if (m_kernel.makeCode) return m_kernel.makeCode;
      for (const auto& [tag, value] : m_held) {
        tag_t made = m_kernel.next++;
        m_kernel.entities[made] = value;
        // Remembers just the tags made here, so that Finish(false) can erase them and leave older
        // entities alone.
        m_made.push_back(made);
        map[tag] = made;
      }
      return 0;
    }
    // Ends the read for this content: true keeps the entities, false erases what Make created. The
    // tag counter is not wound back, so an undone tag is not handed out again.
    void Finish(bool keep) override {
      if (keep) {
        ++m_kernel.kept;
        return;
      }
      ++m_kernel.undone;
      for (tag_t t : m_made) m_kernel.entities.erase(t);
    }

   private:
    FakeKernel& m_kernel;
    std::map<tag_t, int> m_held;
    std::vector<tag_t> m_tags, m_made;
  };

  // Writes the asked tags that name an entity and leaves the others out. Asked for {5, 9} with
  // only 5 alive, the body is the count 1 followed by 5 and 55, twelve bytes, and stored is {5}.
  int Write(const std::vector<tag_t>& kernelTags, std::vector<unsigned char>& body,
            std::vector<tag_t>& stored) override {
    asked = kernelTags;
    if (writeCode) return writeCode;
    std::vector<tag_t> live;
    for (tag_t t : kernelTags)
      if (entities.count(t)) live.push_back(t);
    fixtures::append32(body, static_cast<uint32_t>(live.size()));
    for (tag_t t : live) {
      fixtures::append32(body, t);
      fixtures::append32(body, static_cast<uint32_t>(entities[t]));
      stored.push_back(t);
    }
    return 0;
  }

  // Only parses and checks the body. No entity is made until Make runs on the content, so a
  // refusal here has nothing to undo.
  int Read(uint32_t, const unsigned char* body, size_t size,
           std::unique_ptr<OM::FileSectionContent>& content) override {
    Bytes b(body, body + size);
    if (b.size() < 4) return FOUNDRY_ERR_FILE_CORRUPT;
    uint32_t n = fixtures::get32(b, 0);
    // The size must match exactly: one pair needs 12 bytes, and a single extra byte is refused.
    // The cast widens the count before the multiplication, so that with a 64-bit size_t a huge
    // count cannot wrap to a small size.
    if (b.size() != 4 + 8 * static_cast<size_t>(n)) return FOUNDRY_ERR_FILE_CORRUPT;
    std::map<tag_t, int> held;
    for (uint32_t i = 0; i < n; ++i)
      held[fixtures::get32(b, 4 + 8 * i)] = static_cast<int>(fixtures::get32(b, 8 + 8 * i));
    // A tag stored twice collapses into one map entry, so a smaller map reveals the repeat.
    if (held.size() != n) return FOUNDRY_ERR_FILE_CORRUPT;
    content = std::make_unique<Content>(*this, std::move(held));
    return 0;
  }
};

constexpr uint32_t kKernelKind = 16;
constexpr uint32_t kOtherKind = 20;

class FileSections : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    ASSERT_EQ(OM::RegisterFileSection(kKernelKind, 1, true, &kernel), 0);
  }
  // Registration handed out the address of the fixture's own kernel, so it must end before the
  // fixture does. This also runs for tests that never registered kOtherKind.
  void TearDown() override {
    OM::UnregisterFileSection(kKernelKind);
    OM::UnregisterFileSection(kOtherKind);
    // Only top objects are listed in made, since items go with their part. The check skips objects
    // that a test has already deleted.
    for (OM_object_t* o : made)
      if (OM_valid_pointer(o)) OM_delete_object(o);
  }

  // A part holding three items whose kernel tags are 5 (an entity), 9 (none)
  // and 5 again; with the file's bytes.
  Bytes WritePart(const char* name) {
    // No item uses entity 6, which lets a test see that a write asks only for tags found in the
    // objects.
    kernel.entities = {{5, 55}, {6, 66}};
    OM_file_t* file = OM_create_file(name);
    OM_set_current_file(file);
    OM_object_t* part = OM_create_object(FT_PARTClassId);
    // The items must not join the file as top objects of their own; they reach it through the
    // part.
    OM_set_current_file(nullptr);
    made.push_back(part);
    const tag_t kernelTags[] = {5, 9, 5};
    for (int i = 0; i < 3; ++i) {
      OM_object_t* item = OM_create_object(FT_ITEMClassId);
      OM_set_tag(item, FT_ITEM::kAttId, kernelTags[i]);
      OM_set_pointer_elem(part, FT_PART::itemsAttId, i, item);
    }
    std::string path = fixtures::temp_part_path(name);
    EXPECT_EQ(OM_write_file(file, path.c_str()), 0);
    Bytes bytes = fixtures::read_bytes(path);
    std::remove(path.c_str());
    return bytes;
  }

  // Kernel tags of the items of the only part of a loaded file.
  static std::vector<tag_t> ItemTags(OM_file_t* file) {
    std::vector<OM_object_t*> tops = OM::FileObjects(file);
    std::vector<tag_t> tags;
    if (tops.size() == 1)
      for (int i = 0; i < OM_vask_array_length(tops[0], FT_PART::itemsAttId); ++i)
        tags.push_back(OM_ask_tag(OM_ask_pointer_elem(tops[0], FT_PART::itemsAttId, i), FT_ITEM::kAttId));
    return tags;
  }

  // Loads from memory and hands the loaded top objects to made for TearDown. A refused file gives
  // a null result, with the reason in code.
  OM_file_t* Read(const Bytes& bytes, int* code) {
    OM_file_t* loaded = nullptr;
    *code = OM_read_file_bytes(bytes.data(), bytes.size(), "read", &loaded);
    if (loaded) {
      std::vector<OM_object_t*> tops = OM::FileObjects(loaded);
      made.insert(made.end(), tops.begin(), tops.end());
    }
    return loaded;
  }

  FakeKernel kernel;
  std::vector<OM_object_t*> made;
};

}  // namespace

TEST_F(FileSections, KernelTagsAreMappedThroughTheEntitiesTheSectionMade) {
  Bytes bytes = WritePart("mapped");
  // The tag used twice is asked for once, and the unused entity 6 is not asked for.
  EXPECT_EQ(kernel.asked, (std::vector<tag_t>{5, 9}));
  PartFileBytes file;
  ASSERT_TRUE(file.split(bytes));
  EXPECT_EQ(file.version, 2u);
  ASSERT_EQ(file.sections.size(), 5u);
  EXPECT_EQ(file.sections.back().kind, kKernelKind);

  int code = 0;
  OM_file_t* loaded = Read(bytes, &code);
  ASSERT_EQ(code, 0);
  std::vector<tag_t> tags = ItemTags(loaded);
  ASSERT_EQ(tags.size(), 3u);
  // Tag 9 named no entity, so it was stored as 0; both 5s name the one new entity.
  EXPECT_GE(tags[0], 1000u);
  EXPECT_EQ(kernel.entities[tags[0]], 55);
  EXPECT_EQ(tags[1], 0u);
  EXPECT_EQ(tags[2], tags[0]);
  EXPECT_EQ(kernel.kept, 1);
  EXPECT_EQ(kernel.undone, 0);
}

TEST_F(FileSections, AFileWithoutTheKernelSectionReadsItsKernelTagsAsNull) {
  // Taken out before the write, so that the file gets no kernel section at all.
  OM::UnregisterFileSection(kKernelKind);
  Bytes bytes = WritePart("plain");
  PartFileBytes file;
  ASSERT_TRUE(file.split(bytes));
  ASSERT_EQ(file.sections.size(), 4u);
  Bytes version1 = bytes;
  // The file's version number is at byte 8. Changing it to 1 gives an older file that is otherwise
  // identical.
  fixtures::put32(version1, 8, 1);

  int code = 0;
  EXPECT_EQ(ItemTags(Read(bytes, &code)), (std::vector<tag_t>{5, 9, 5}));  // nothing in the session keeps entities
  ASSERT_EQ(OM::RegisterFileSection(kKernelKind, 1, true, &kernel), 0);
  for (const Bytes* b : {&bytes, &version1}) {
    OM_file_t* loaded = Read(*b, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(ItemTags(loaded), (std::vector<tag_t>{0, 0, 0}));
  }
  // Still just 5 and 6: reading the files made no entities.
  EXPECT_EQ(kernel.entities.size(), 2u);
}

TEST_F(FileSections, AnyRefusalLeavesObjectsAndSectionContentAsTheyWere) {
  // The kernel section's body holds its version at byte 0, the count 1 at 4, tag 5 at 8 and value
  // 55 at 12. The damage functions below use these offsets.
  const Bytes good = WritePart("refused");
  // Lives outside the loop because the last case registers its address for the duration of the
  // read.
  FakeKernel other;
  struct Case {
    const char* what;
    int code;
    std::function<void(PartFileBytes&)> damage;
    std::function<void()> session;
  } cases[] = {
      {"a section the session does not know", FOUNDRY_ERR_FILE_SCHEMA,
       [](PartFileBytes& f) { f.sections.back().kind = 17; }, [] {}},
      {"a section version newer than the session's", FOUNDRY_ERR_FILE_SCHEMA,
       [](PartFileBytes& f) { fixtures::put32(f.sections.back().body, 0, 2); }, [] {}},
      {"section version 0", FOUNDRY_ERR_FILE_CORRUPT,
       [](PartFileBytes& f) { fixtures::put32(f.sections.back().body, 0, 0); }, [] {}},
      {"a body the section refuses", FOUNDRY_ERR_FILE_CORRUPT,
       [](PartFileBytes& f) { f.sections.back().body.push_back(0); }, [] {}},
      {"the section repeated", FOUNDRY_ERR_FILE_CORRUPT,
       [](PartFileBytes& f) { f.sections.push_back(f.sections.back()); }, [] {}},
      {"the section before the objects", FOUNDRY_ERR_FILE_CORRUPT,
       [](PartFileBytes& f) { std::swap(f.sections[3], f.sections[4]); }, [] {}},
      {"a version 1 file with the section", FOUNDRY_ERR_FILE_CORRUPT, [](PartFileBytes& f) { f.version = 1; },
       [] {}},
      {"a kernel tag the section does not hold", FOUNDRY_ERR_FILE_CORRUPT,
       [](PartFileBytes& f) { fixtures::put32(f.sections.back().body, 8, 7); }, [] {}},
      {"the section cannot make its content", 4242, [](PartFileBytes&) {}, [this] { kernel.makeCode = 4242; }},
      {"a later section cannot make its content", 4343,
       [](PartFileBytes& f) {
         // Version 1 and a count of 0 form a valid body, so this section gets past Read and fails
         // only in Make.
         fixtures::PartFileSection extra{kOtherKind, {}};
         fixtures::append32(extra.body, 1);
         fixtures::append32(extra.body, 0);
         f.sections.push_back(extra);
       },
       [&] {
         other.makeCode = 4343;
         ASSERT_EQ(OM::RegisterFileSection(kOtherKind, 1, false, &other), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a new split of the good bytes, so damage does not add up.
    PartFileBytes file;
    ASSERT_TRUE(file.split(good));
    c.damage(file);
    c.session();
    // Taken after the session change, so the comparison covers the read alone.
    const std::map<tag_t, int> entities = kernel.entities;
    const int live = OM_ask_live_object_count();
    char* before = OM_ask_store_dump();
    int code = 0;
    EXPECT_EQ(Read(file.join(), &code), nullptr);
    EXPECT_EQ(code, c.code);
    char* after = OM_ask_store_dump();
    EXPECT_STREQ(before, after);
    SM_free(before);
    SM_free(after);
    EXPECT_EQ(OM_ask_live_object_count(), live);
    EXPECT_EQ(kernel.entities, entities);
    // Finish(true) must not run in any case, even where the kernel section itself had succeeded.
    EXPECT_EQ(kernel.kept, 0);
    // Puts the session back for the next case.
    kernel.makeCode = 0;
    OM::UnregisterFileSection(kOtherKind);
  }
  // The later section's failure took back what the kernel section had made.
  EXPECT_EQ(kernel.undone, 1);
}

TEST_F(FileSections, AFailingSectionStopsTheWriteBeforeTheFileIsMade) {
  kernel.writeCode = 4444;
  OM_file_t* file = OM_create_file("unwritten");
  std::string path = fixtures::temp_part_path("unwritten");
  // The file holds no objects, yet the section is still called and its code becomes the result of
  // the write.
  EXPECT_EQ(OM_write_file(file, path.c_str()), 4444);
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST(FileSectionRegistry, RefusesKindsVersionsAndASecondKernelSection) {
  FakeKernel a, b;
  ASSERT_EQ(OM::RegisterFileSection(30, 1, true, &a), 0);
  struct Case {
    const char* what;
    uint32_t kind, version;
    bool holdsKernelTags;
    OM::FileSection* section;
  } cases[] = {
      {"a kind of the object manager", 4, 1, false, &b}, {"a kind taken", 30, 1, false, &b},
      {"version 0", 31, 0, false, &b},                   {"no section", 31, 1, false, nullptr},
      {"a second kernel section", 31, 1, true, &b},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OM::RegisterFileSection(c.kind, c.version, c.holdsKernelTags, c.section), FOUNDRY_ERR_REGISTRATION)
        << c.what;
  // Kind 31 was refused three times above. Success now shows that a refusal does not leave the
  // kind taken.
  EXPECT_EQ(OM::RegisterFileSection(31, 1, false, &b), 0);
  OM::UnregisterFileSection(30);
  OM::UnregisterFileSection(31);
}
