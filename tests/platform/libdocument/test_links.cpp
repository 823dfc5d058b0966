// Links between two parts of one session: made through a referencer's
// repository, embedded, saved with their part and read back, unused ones
// removed, observers told.

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "doc_fixture.h"
#include "document/exp.h"
#include "document/link_repository.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "ledger/undo.h"

using namespace Vorn;
using doctest::DocTest;
using Vorn::Part::LinkNotice;
using Vorn::Part::LinkRepository;

namespace {

// Exercises links from one part to an object in another. The fixture builds a source part holding
// an expression and a user part holding two nodes, registers a repository on the first node and
// attaches an observer that stores each notice as a pair of event and link tag. The tests make
// links through the repository, embed them in the second node, and compare the link tags, the
// part's own link list and the recorded notices. One test closes both parts and reads them back
// from files, so it uses the fixture variant that runs without an undo mark.
struct Recorder : Part::ILinkObserver {
  std::vector<std::pair<LinkNotice::Event, tag_t>> seen;
  void Notify(const LinkNotice& n) override { seen.emplace_back(n.event, n.link); }
};

std::vector<tag_t> LinksOf(tag_t part) {
  int n = 0;
  tag_t* links = LINK_ask_links_of_part(part, &n);
  // Copied out before the array is freed, so callers own nothing. With a count of 0 the range is
  // empty and the result is an empty vector.
  std::vector<tag_t> out(links, links + n);
  SM_free(links);
  return out;
}

// The part and the first object of the class a file read back holds.
std::pair<tag_t, OM_object_t*> ReadBack(const std::string& path, int cls) {
  OM_file_t* file = nullptr;
  EXPECT_EQ(OM_read_file(path.c_str(), &file), 0);
  std::pair<tag_t, OM_object_t*> out{0, nullptr};
  for (OM_object_t* o : OM::FileObjects(file)) {
    if (OM_is_subclass(OM_ask_object_class(o), PART_partClassId)) out.first = OM_ask_object_tag(o);
    // Only the first object of the class is kept, whatever follows it in the file; the tag and the
    // object stay 0 and null when nothing matches.
    if (!out.second && OM_is_subclass(OM_ask_object_class(o), cls)) out.second = o;
  }
  return out;
}

class LinkTest : public DocTest {
 protected:
  void SetUp() override {
    // PART_close refuses while a mark is open, so without the watch the base set-up is bypassed
    // and only the class registration and the first part are done here.
    if (watch) {
      DocTest::SetUp();
    } else {
      doctest::RegisterClasses();
      part = MakePart(PART_units_millimetres);
    }
    ASSERT_EQ(PART_create("link source", PART_units_millimetres, &source_part), 0);
    ASSERT_EQ(CONTEXT_set_work_part(source_part), 0);
    ASSERT_EQ(EXP_create_system_exp(source_part, "25", &source), 0);
    ASSERT_EQ(PART_create("link user", PART_units_millimetres, &user_part), 0);
    // MakeNode takes no part: the work part decides where the nodes go. Both must land in the user
    // part, since EmbedLinks refuses a feature from any other part.
    ASSERT_EQ(CONTEXT_set_work_part(user_part), 0);
    referencer = doctest::MakeNode(1);
    feature = doctest::MakeNode(2);
    repository = LinkRepository::Register(referencer, user_part);
    ASSERT_NE(repository, nullptr);
    repository->AddObserver(&recorder);
  }
  void TearDown() override {
    LinkRepository::Unregister(referencer);
    DocTest::TearDown();
  }
  bool watch = true;  // the check's mark over the test; parts close only without it
  tag_t source_part = 0, user_part = 0;
  EXP_expression* source = nullptr;
  DT_NODE* referencer = nullptr;
  DT_NODE* feature = nullptr;
  LinkRepository* repository = nullptr;
  Recorder recorder;
};

class LinkReadBack : public LinkTest {
 protected:
  // Set in the constructor because gtest runs SetUp after it and before the test body, where the
  // flag would come too late.
  LinkReadBack() { watch = false; }
};

TEST_F(LinkReadBack, ALinkIsMadeEmbeddedSavedAndReadBack) {
  EXPECT_EQ(LinkRepository::Of(referencer), repository);
  EXPECT_EQ(LinkRepository::Register(referencer, user_part), repository) << "registered once";
  tag_t link = 0, again = 0;
  ASSERT_EQ(repository->CreateLink(source->GetTag(), &link), 0);
  ASSERT_EQ(repository->CreateLink(source->GetTag(), &again), 0);
  EXPECT_EQ(again, link) << "one link per source";
  EXPECT_EQ(PART_ask_part_of_object(link), user_part);
  EXPECT_EQ(LINK_ask_source(link), source->GetTag());
  EXPECT_EQ(LINK_ask_feature(link), 0u);
  // The expression lives in the source part, so it cannot serve as the feature, and the refusal
  // leaves the link without one.
  EXPECT_EQ(repository->EmbedLinks(source->GetTag()), LINK_ERR_bad_feature) << "a feature of another part";
  EXPECT_EQ(LINK_ask_feature(link), 0u);
  ASSERT_EQ(repository->EmbedLinks(feature->GetTag()), 0);
  EXPECT_EQ(LINK_ask_feature(link), feature->GetTag());
  EXPECT_EQ(repository->RemoveUnusedLinks(), 0) << "an embedded link is used";
  // Two notices only: the repeated CreateLink, the refused embedding and the clean-up that found
  // nothing to remove told the observer nothing.
  const decltype(recorder.seen) told = {{LinkNotice::kLinkCreated, link}, {LinkNotice::kLinkEmbedded, link}};
  EXPECT_EQ(recorder.seen, told);

  // Both parts saved and closed, read back: the user part first, its link
  // broken until the source part is loaded.
  const std::string stem = ::testing::TempDir() + "/links-" + std::to_string(::getpid());
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(source), (stem + "-source.prt").c_str()), 0);
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(feature), (stem + "-user.prt").c_str()), 0);
  // The repository is given up while its referencer still exists; closing the user part takes that
  // node with it.
  LinkRepository::Unregister(referencer);
  ASSERT_EQ(PART_close(user_part), 0);
  ASSERT_EQ(PART_close(source_part), 0);
  EXPECT_EQ(LINK_ask_source(link), 0u);
  const auto user = ReadBack(stem + "-user.prt", DT_NODEClassId);
  ASSERT_NE(user.first, 0u);
  const std::vector<tag_t> links = LinksOf(user.first);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(LINK_ask_source(links[0]), 0u) << "the source part is not loaded";
  const auto read_source = ReadBack(stem + "-source.prt", EXP_expressionClassId);
  // Both files are removed before the next assertion, which would end the test early and leave
  // them behind.
  std::remove((stem + "-source.prt").c_str());
  std::remove((stem + "-user.prt").c_str());
  ASSERT_NE(read_source.second, nullptr);
  // Nothing was called on the link to repair it: loading the source part is enough for the link to
  // find its expression again.
  EXPECT_EQ(LINK_ask_source(links[0]), OM_ask_object_tag(read_source.second));
  EXPECT_EQ(EXP_ask_value_of_exp(static_cast<EXP_expression*>(read_source.second)), 25.0);
  const tag_t embedded = LINK_ask_feature(links[0]);
  ASSERT_NE(embedded, 0u);
  EXPECT_EQ(PART_ask_part_of_object(embedded), user.first);
  // SetUp gave the feature order 2 and the referencer order 1, so the value proves that the link
  // came back with the right node.
  EXPECT_EQ(OM_ask_int(TAG_ask_pointer_of_tag(embedded), DT_NODE::orderAttId), 2);
  EXPECT_EQ(LINK_remove_unused_links(user.first, nullptr), 0);
  EXPECT_EQ(LinksOf(user.first).size(), 1u);
}

TEST_F(LinkTest, RefusedLinksMakeNothing) {
  struct Case {
    const char* name;
    tag_t source;
    int code;
  };
  const Case cases[] = {
      {"no source", 0, LINK_ERR_bad_source},
      {"an object of the link's own part", feature->GetTag(), LINK_ERR_same_part},
      {"a dead tag", static_cast<tag_t>(0x7ffffff0), LINK_ERR_bad_source},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A non-zero start value shows that a refused CreateLink itself writes 0 to the output.
    tag_t link = 7;
    EXPECT_EQ(repository->CreateLink(c.source, &link), c.code);
    EXPECT_EQ(link, 0u);
  }
  EXPECT_TRUE(LinksOf(user_part).empty());
  EXPECT_TRUE(recorder.seen.empty());
  EXPECT_EQ(LinkRepository::Register(nullptr, user_part), nullptr);
  EXPECT_EQ(LinkRepository::Register(referencer, source->GetTag()), nullptr) << "not a part";
}

TEST_F(LinkTest, UnusedLinksAreRemovedAndUndoTakesAMadeLinkBack) {
  tag_t unused = 0, used = 0;
  ASSERT_EQ(repository->CreateLink(source->GetTag(), &unused), 0);
  // A link that was never embedded has no feature and counts as unused.
  EXPECT_EQ(repository->RemoveUnusedLinks(), 1);
  EXPECT_EQ(TAG_ask_pointer_of_tag(unused), nullptr);
  EXPECT_TRUE(repository->GetLinks().empty());
  const decltype(recorder.seen) told = {{LinkNotice::kLinkCreated, unused}, {LinkNotice::kLinkRemoved, unused}};
  EXPECT_EQ(recorder.seen, told);
  // A removal undone gives the repository its link back.
  ASSERT_EQ(repository->CreateLink(source->GetTag(), &unused), 0);
  int error = 0;
  // Set after the link was made, so undoing to this mark takes back the removal but not the
  // creation; the same tag must return to the repository's list.
  const int again = UNDO_WB_set_mark(UNDO_WB_invisible, "removal", &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(repository->RemoveUnusedLinks(), 1);
  UNDO_WB_undo_to_mark(again, "removal");
  UNDO_WB_delete_mark(again, "removal");
  EXPECT_EQ(repository->GetLinks(), std::vector<tag_t>{unused});
  EXPECT_EQ(repository->RemoveUnusedLinks(), 1);

  // A link whose feature went is unused for the part's own clean-up too.
  ASSERT_EQ(repository->CreateLink(source->GetTag(), &used), 0);
  ASSERT_EQ(repository->EmbedLinks(feature->GetTag()), 0);
  // Deleting the feature resets the link's feature to 0, which turns an embedded link back into an
  // unused one.
  OM_delete_object(feature);
  feature = nullptr;
  EXPECT_EQ(LINK_ask_feature(used), 0u);
  // Starts at -1 so that the 1 checked below can only come from the call.
  int removed = -1;
  EXPECT_EQ(LINK_remove_unused_links(user_part, &removed), 0);
  EXPECT_EQ(removed, 1);
  EXPECT_TRUE(LinksOf(user_part).empty());
  EXPECT_EQ(LINK_remove_unused_links(source->GetTag(), &removed), PART_ERR_no_part);

  // This time the mark precedes the creation, so the undo takes the link itself away, and the
  // repository's list must follow.
  const int mark = UNDO_WB_set_mark(UNDO_WB_invisible, "link", &error);
  ASSERT_EQ(error, 0);
  tag_t undone = 0;
  ASSERT_EQ(repository->CreateLink(source->GetTag(), &undone), 0);
  UNDO_WB_undo_to_mark(mark, "link");
  UNDO_WB_delete_mark(mark, "link");
  EXPECT_EQ(TAG_ask_pointer_of_tag(undone), nullptr);
  EXPECT_TRUE(repository->GetLinks().empty());
  // A removed observer is told nothing more.
  repository->RemoveObserver(&recorder);
  const size_t before = recorder.seen.size();
  ASSERT_EQ(repository->CreateLink(source->GetTag(), &undone), 0);
  EXPECT_EQ(recorder.seen.size(), before);
  EXPECT_EQ(repository->RemoveUnusedLinks(), 1);
}

TEST_F(LinkTest, ARepositoryEndsWithItsReferencer) {
  OM_delete_object(referencer);
  EXPECT_EQ(LinkRepository::Of(referencer), nullptr);
  // TearDown passes this pointer to Unregister, so it must not keep pointing at the deleted node.
  referencer = nullptr;
}

}  // namespace
