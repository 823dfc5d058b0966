// What a part file read gives the feature core's families: every read
// record's post-load method, in history order, once the whole file is built,
// with the part's release (failures reported, the others still run; a
// refused read and records made in the session run none); face-label tables
// and the profiles' per-curve flow as they were saved.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "datum_fixtures.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/time_stamps.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/registration_kit.h"
#include "featurebase/fref_label.h"
#include "featurebase/profile.h"

namespace Vorn {

// Saves a part whose records belong to a test family, reads the file back into the same session
// and checks what arrives. PostLoad is the probe: it appends a Call to g_calls, then succeeds,
// answers a code or raises, as the record's parameters tell it. RegisterOnce must have run before
// a record of the family is made or read. The fixture leads from Record through Save to Read,
// which notes the parts it read so that TearDown can close them. The label-table and profile tests
// use the same parameter class as the owner of their objects.
int PL_TEST_PARMSClassId = 0;

// Parameters of a test family: an identifying number, what its post load
// does (0 nothing, 1 answer a code, 2 raise), a face-label table and a profile.
class PL_TEST_PARMS : public FEATURE_PARMS {
 public:
  // A reference to the global identifier, not a copy, so it shows the value that is there after
  // registration.
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::PL_TEST_PARMS"; }
  static OM::AttributeId numberAttId, failAttId, label_tableAttId, profileAttId;
  // RegisterOnce describes these members by offset and type, so a change to one needs the same
  // change in its row there.
  int number;
  int fail;
  OM::PointerVla* label_table;
  OM::Object* profile;
  // Builds the object in memory the caller supplies, and passes a null on as null. That memory
  // must hold the whole derived object, which is why Size answers for this class and not for its
  // base.
  static OM::Object* Create(void* m, int t, void* c) { return m ? new (m) PL_TEST_PARMS(t, c) : nullptr; }
  static size_t Size(void*) { return sizeof(PL_TEST_PARMS); }

 protected:
  PL_TEST_PARMS(int t, void* c) : FEATURE_PARMS(t, c) {}
};
int& PL_TEST_PARMS::ThisClassId = PL_TEST_PARMSClassId;
OM::AttributeId PL_TEST_PARMS::numberAttId, PL_TEST_PARMS::failAttId, PL_TEST_PARMS::label_tableAttId,
    PL_TEST_PARMS::profileAttId;

}  // namespace Vorn

namespace read_back_test {

using namespace Vorn;

// What PostLoad saw at the moment of its call. The record count and the work part can differ once
// the read is over, so they are captured here and checked later.
struct Call {
  int number;
  int version;
  int records_in_file;  // records of the record's file at the call
  bool work_part_is_its_part;
};
std::vector<Call> g_calls;

// Counts feature records whatever their parameter class, since the cast gives null only for
// objects that are not records.
int CountRecords(OM_file_t* file) {
  int n = 0;
  for (OM_object_t* o : OM::FileObjects(file))
    if (OM::ObjectAs<FEATURE_RECORD>(o)) ++n;
  return n;
}

// The call is noted before the failure is acted out, so a failing record still appears in g_calls.
int PostLoad(FEATURE_RECORD* record, int version) {
  auto* p = OM::ObjectAs<PL_TEST_PARMS>(FREC_ask_parms(record));
  if (!p) return 0;
  const tag_t part = PART_ask_part_of_object(record->GetTag());
  // The test for a nonzero part keeps two zero tags, no part and no work part, from passing as a
  // match.
  g_calls.push_back({p->number, version, CountRecords(OM_ask_file_of_object(record)),
                     part != 0 && CONTEXT_ask_work_part() == part});
  if (p->fail == 1) return 670001;
  if (p->fail == 2) ERROR_raise(__FILE__, __LINE__, 670002, "raised by the post load");
  return 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
void RegisterOnce() {
  // SetUp runs for each test, but the class may be registered only once in the process.
  static bool done = false;
  if (done) return;
  done = true;
  static const char* const schema[] = {"PLTEST", "Vorn::PLTEST"};
  using P = PL_TEST_PARMS;
  int* const c = &PL_TEST_PARMSClassId;
  // The registrant below is told there are 4 rows, so that number must follow the table. The label
  // table is an owned array of variable length, the profile a single owned pointer.
  static const OM::ClassAttributeStruct parms[] = {
      OM::MemberAttribute(c, &P::numberAttId, "number", 101, offsetof(P, number), 0, OM::AttTypeInt, 0),
      OM::MemberAttribute(c, &P::failAttId, "fail", 102, offsetof(P, fail), 0, OM::AttTypeInt, 0),
      OM::MemberAttribute(c, &P::label_tableAttId, "label_table", 103, offsetof(P, label_table),
                          OM::AttFlagVariable | OM::AttFlagOwned, OM::AttTypePointer, OM::AttCountVariable),
      OM::MemberAttribute(c, &P::profileAttId, "profile", 104, offsetof(P, profile), OM::AttFlagOwned,
                          OM::AttTypePointer, 0),
  };
  void* m = Memory::CppMemory::allocate(sizeof(OM::ClassRegistrant));
  new (m) OM::ClassRegistrant("Vorn::PL_TEST_PARMS", 0, nullptr, &PL_TEST_PARMSClassId, 100, OM::ClassFlagSubObject,
                              4, parms, "Vorn::FEATURE_PARMS", "Vorn::PLTEST", 2, schema, 1, PL_TEST_PARMS::Create,
                              PL_TEST_PARMS::Size, nullptr, nullptr);
  // Comes after the registrant, because it names the class by the identifier whose address the
  // registrant was given.
  FMI_set_post_load(PL_TEST_PARMSClassId, PostLoad);
}
#pragma GCC diagnostic pop

class PartRead : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    RegisterOnce();
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    g_calls.clear();
    // The process number keeps test processes running side by side from sharing a file.
    path = std::filesystem::temp_directory_path() / ("post_load_" + std::to_string(getpid()) + ".prt");
  }
  void TearDown() override {
    // Removing a file that was never written is no error, so tests that do not save need no
    // special case.
    std::filesystem::remove(path);
    for (tag_t p : read_parts) PART_close(p);
    // Restores the test's own part as work part before the base fixture tears down.
    ASSERT_EQ(CONTEXT_set_work_part(part), 0);
    fixtures::MillimetrePart::TearDown();
  }

  // Number and fail are set before the record joins the history. Records join in the order of the
  // calls, and null comes back if creation fails.
  FEATURE_RECORD* Record(int number, int fail = 0) {
    FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(CM_create_frec(PL_TEST_PARMSClassId, &record), 0);
    if (!record) return nullptr;
    OM_set_int(FREC_ask_parms(record), PL_TEST_PARMS::numberAttId, number);
    OM_set_int(FREC_ask_parms(record), PL_TEST_PARMS::failAttId, fail);
    EXPECT_EQ(CM_include_frec(record, false), 0);
    return record;
  }

  // A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
  // stop as well.
  void Save() { ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0); }

  int Read() {
    OM_file_t* file = nullptr;
    const int code = OM_read_file(path.c_str(), &file);
    // Parts are noted whatever the code, so a file handed back with an error would still be
    // closed.
    if (file)
      for (OM_object_t* o : OM::FileObjects(file))
        if (OM_is_subclass(OM_ask_object_class(o), OM_ask_class_id_of_name("Vorn::PART_part")))
          read_parts.push_back(OM_ask_object_tag(o));
    return code;
  }

  // The read record of that number, null when none.
  FEATURE_RECORD* ReadRecord(int number) const {
    // Searches only parts that were read, so the session's original with the same number is never
    // returned.
    for (tag_t p : read_parts)
      for (OM_object_t* o : OM::FileObjects(OM_ask_file_of_object(TAG_ask_pointer_of_tag(p))))
        if (auto* r = OM::ObjectAs<FEATURE_RECORD>(o))
          if (auto* parms = OM::ObjectAs<PL_TEST_PARMS>(FREC_ask_parms(r)))
            if (parms->number == number) return r;
    return nullptr;
  }

  std::vector<int> Numbers() const {
    std::vector<int> out;
    for (const Call& c : g_calls) out.push_back(c.number);
    return out;
  }

  std::filesystem::path path;
  std::vector<tag_t> read_parts;
};

TEST_F(PartRead, EveryRecordRunsItsPostLoadInHistoryOrderOnceAllAreRead) {
  FEATURE_RECORD* first = Record(1);
  Record(2);
  FEATURE_RECORD* third = Record(3);
  // History 2, 3, 1: not the order the records were made (and are stored) in.
  ASSERT_EQ(FREC_reorder_after(first, third), 0);
  EXPECT_TRUE(g_calls.empty()) << "records made in the session are not loaded";
  ASSERT_NO_FATAL_FAILURE(Save());
  EXPECT_TRUE(g_calls.empty());

  ASSERT_EQ(Read(), 0);
  EXPECT_EQ(Numbers(), (std::vector<int>{2, 3, 1}));
  ASSERT_EQ(read_parts.size(), 1u);
  for (const Call& c : g_calls) {
    EXPECT_EQ(c.version, PART_ask_release_number(read_parts[0]));
    // Were post loads run as each record was built, the first call would count fewer than 3.
    EXPECT_EQ(c.records_in_file, 3) << "every record is built before the first post load";
    EXPECT_TRUE(c.work_part_is_its_part);
  }
  EXPECT_EQ(CONTEXT_ask_work_part(), part) << "the caller's work part comes back";
}

TEST_F(PartRead, AFailingPostLoadIsReportedAndTheOthersStillRun) {
  Record(1, 1);
  Record(2, 2);
  Record(3);
  ASSERT_NO_FATAL_FAILURE(Save());
  // Record 1 answers a code and record 2 raises, yet the read itself succeeds: a failed post load
  // does not refuse the file.
  ASSERT_EQ(Read(), 0);
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3}));
}

TEST_F(PartRead, ARefusedReadRunsNone) {
  Record(1);
  ASSERT_NO_FATAL_FAILURE(Save());
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // Guards the subtraction below, which would wrap around for fewer than 16 bytes.
  ASSERT_GT(bytes.size(), 64u);
  bytes.resize(bytes.size() - 16);  // truncated
  OM_file_t* file = nullptr;
  EXPECT_NE(OM_read_file_bytes(bytes.data(), bytes.size(), "truncated", &file), 0);
  EXPECT_EQ(file, nullptr);
  EXPECT_TRUE(g_calls.empty());
  // A later good read runs only its own records' methods.
  ASSERT_EQ(Read(), 0);
  // The list was not cleared after the refused read, so exactly one entry also shows that nothing
  // was held over from it.
  EXPECT_EQ(Numbers(), std::vector<int>{1});
}

using P = PL_TEST_PARMS;

// Null for a null record as well as for parameters of another class, so one check by the caller
// covers both.
P* ParmsOf(FEATURE_RECORD* r) { return r ? OM::ObjectAs<P>(FREC_ask_parms(r)) : nullptr; }

// The table operations: an entry the table lets go is deleted; objects of
// another class are not taken; the entries naming deleted objects go.
TEST_F(PartRead, LabelTableEntriesComeAndGoWithTheirTable) {
  P* p = ParmsOf(Record(1));
  ASSERT_NE(p, nullptr);
  const tag_t a = Record(7)->GetTag(), b = Record(8)->GetTag(), c = Record(9)->GetTag();
  FREF_label* la = FREF_label_create(a, 1, 0);
  // The arguments are the tag of the record named, the label and the sub number.
  FREF_label* lb = FREF_label_create(b, 2, 3);
  OM::Object* entries[2] = {la, lb};
  p->SetLabelTableDo(P::label_tableAttId, 2, entries);
  EXPECT_EQ(FREF_label_find(p, P::label_tableAttId, b), lb);
  EXPECT_EQ(FREF_label_find(p, P::label_tableAttId, c), nullptr);

  // Slot 3 set: the table grows, slot 2 empty; a replaced entry is deleted.
  FREF_label* lc = FREF_label_create(c, 3, 0);
  p->SetOneLabelDo(P::label_tableAttId, 3, lc);
  EXPECT_EQ(OM_vask_array_length(p, P::label_tableAttId), 4);
  EXPECT_EQ(OM_ask_pointer_elem(p, P::label_tableAttId, 2), nullptr);
  FREF_label* la2 = FREF_label_create(a, 5, 0);
  p->SetOneLabelDo(P::label_tableAttId, 0, la2);
  EXPECT_FALSE(OM_valid_pointer(la));
  p->SetOneLabelDo(P::label_tableAttId, 0, FREC_ask_parms(Record(10)));  // not a label: refused
  EXPECT_EQ(OM_ask_pointer_elem(p, P::label_tableAttId, 0), la2);

  int n = 0;
  OM::Object** got = nullptr;
  ASSERT_EQ(p->GetLabelTableDo(P::label_tableAttId, &n, &got), 0);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(std::vector<OM::Object*>(got, got + n), (std::vector<OM::Object*>{la2, lb, nullptr, lc}));
  // Frees only the returned array; the labels still belong to the table and are used below.
  SM_free(got);

  // b is being deleted: its entry goes, the empty slot stays.
  OM::Set* deleted = OM_create_tag_set();
  OM_insert_into_tag_set(deleted, b);
  FREF_label_delete_refd_entry(p, P::label_tableAttId, deleted);
  OM_delete_object(deleted);
  EXPECT_FALSE(OM_valid_pointer(lb));
  // The entry is taken out, not blanked: la2, lb, empty, lc becomes la2, empty, lc, so the length
  // falls from 4 to 3.
  EXPECT_EQ(OM_vask_array_length(p, P::label_tableAttId), 3);
  EXPECT_EQ(FREF_label_find(p, P::label_tableAttId, b), nullptr);

  p->RemoveLabelDo(P::label_tableAttId, 0);
  EXPECT_FALSE(OM_valid_pointer(la2));
  OM::Object* keep[1] = {lc};
  // The new content includes an entry the table already owns, so replacing must not delete every
  // old entry first.
  p->SetLabelTableDo(P::label_tableAttId, 1, keep);
  EXPECT_EQ(OM_vask_array_length(p, P::label_tableAttId), 1);
  EXPECT_TRUE(OM_valid_pointer(lc)) << "an entry handed back stays";
}

TEST_F(PartRead, LabelTablesAndProfileFlowsReadBackAsSaved) {
  P* p = ParmsOf(Record(1));
  ASSERT_NE(p, nullptr);
  const tag_t a = Record(7)->GetTag(), b = Record(8)->GetTag();
  OM::Object* entries[2] = {FREF_label_create(a, 1, 0), FREF_label_create(b, 2, 3)};
  p->SetLabelTableDo(P::label_tableAttId, 2, entries);
  auto* profile = static_cast<CM_profile*>(OM_create_object(CM_profileClassId));
  ASSERT_NE(profile, nullptr);
  OM_set_pointer(p, P::profileAttId, profile);
  // The 1 in the middle tells saved values from an array of the right length filled with zeros.
  const int flow[3] = {0, 1, 0};
  // The length is set first so that the elements written next exist.
  OM_set_array_length(profile, CM_profile::gref_flowAttId, 3);
  for (int i = 0; i < 3; ++i) OM_set_int_elem(profile, CM_profile::gref_flowAttId, i, flow[i]);
  ASSERT_NO_FATAL_FAILURE(Save());
  ASSERT_EQ(Read(), 0);

  P* back = ParmsOf(ReadRecord(1));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back, p);
  ASSERT_EQ(OM_vask_array_length(back, P::label_tableAttId), 2);
  const FEATURE_RECORD* named[2] = {ReadRecord(7), ReadRecord(8)};
  const int labels[2][2] = {{1, 0}, {2, 3}};
  for (int i = 0; i < 2; ++i) {
    auto* e = OM::AskPointerElemAs<FREF_label>(back, P::label_tableAttId, i);
    ASSERT_NE(e, nullptr) << i;
    ASSERT_NE(named[i], nullptr) << i;
    // The originals are still open, so a tag left unchanged by the read would name a live record,
    // but the wrong one.
    EXPECT_EQ(e->reference, named[i]->GetTag()) << "the read copy is named";
    EXPECT_EQ(e->label, labels[i][0]);
    EXPECT_EQ(e->sub, labels[i][1]);
  }
  auto* read_profile = OM::AskPointerAs<CM_profile>(back, P::profileAttId);
  ASSERT_NE(read_profile, nullptr);
  CM_profile* copy = CMP_copy_cm_profile(read_profile);
  ASSERT_NE(copy, nullptr);
  // The same check runs on the profile read and on a copy of it, so the copy must carry the flow
  // too.
  for (const CM_profile* q : {static_cast<const CM_profile*>(read_profile), static_cast<const CM_profile*>(copy)}) {
    ASSERT_EQ(OM_vask_array_length(q, CM_profile::gref_flowAttId), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(OM_ask_int_elem(q, CM_profile::gref_flowAttId, i), flow[i]) << i;
  }
  // The copy was never attached to an owner, so the test deletes it; the profile read belongs to
  // its parameters.
  OM_delete_object(copy);
}

}  // namespace read_back_test
