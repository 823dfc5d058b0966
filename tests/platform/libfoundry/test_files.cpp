// Part files: round trip of every attribute type, what is not stored, moved
// classes, newer schemas and damaged or hostile files.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "fixtures/part_file_bytes.h"
#include "ft_classes.h"
#include "foundry/file.h"
#include "foundry/introspect.h"
#include "foundry/journal.h"
#include "foundry/memory.h"

using namespace Vorn;
using OM::AttributeId;
using OM::ClassAttributeStruct;
using OM::Object;

namespace {

using fixtures::get32;
using fixtures::put32;
using fixtures::read_bytes;

// Renders a file's objects through the public interface: every stored
// attribute of every object, references as labels (T<sub-file id> for tagged
// objects, owner label plus attribute and index for sub-objects), so two
// files with equal content render equally whatever their tags.
class Describer {
 public:
  // Works in two passes, labels first and text second. The labels use sub-file ids because those
  // survive a write and a read, while tags are new after each load.
  std::string File(OM_file_t* file) {
    int n = 0;
    Object** tops = nullptr;
    OM_ask_file_objects(file, &n, &tops);
    for (int i = 0; i < n; ++i) {
      std::string label("T");
      label.append(std::to_string(TAG_ask_sub_file_id_of_tag(OM_ask_object_tag(tops[i]))));
      Label(tops[i], label);
    }
    std::string out;
    // Every label must exist by now: an object may refer to one that comes later in the file,
    // which would otherwise be rendered as "outside".
    for (int i = 0; i < n; ++i) Render(tops[i], out);
    SM_free(tops);
    return out;
  }

 private:
  // Collects the attributes of a class and its ancestors. Each parent is inserted at the front, so
  // the root's attributes come first. The entries point into the class registration and are not
  // copies.
  std::vector<const ClassAttributeStruct*> Attributes(int classId) {
    std::vector<const ClassAttributeStruct*> all;
    std::vector<int> chain;
    for (int c = classId; c; c = OM_ask_parent_class(c)) chain.insert(chain.begin(), c);
    for (int c : chain) {
      OM_class_info_t info;
      OM_ask_class_info(c, &info);
      for (unsigned i = 0; i < info.attributeCount; ++i) all.push_back(&info.attributes[i]);
    }
    return all;
  }
  // Leaves out what a loaded object is not expected to reproduce: transient attributes and raw
  // pointers, plus om_opt_att_values, which is recognized by its name. The low 16 bits of
  // typeAndCount are the type, the high 16 bits the count.
  static bool Stored(const ClassAttributeStruct* a) {
    return !(a->flags & OM::AttFlagTransient) && (a->typeAndCount & 0xFFFF) != OM::AttTypeRawPointer &&
           std::string(a->name) != "om_opt_att_values";
  }
  // An array can be marked as variable in three ways: by the flag, by the special count value, or
  // by having dimensions. Any one of them means that the length must be asked of the object.
  static bool Variable(const ClassAttributeStruct* a) {
    return (a->flags & OM::AttFlagVariable) || (a->typeAndCount >> 16) == OM::AttCountVariable || a->dimensions;
  }
  // Answers the number of elements, or -1 for a single value. A high half of 0 means single and
  // one of 3 means three elements. A variable array may answer 0, which callers must keep apart
  // from -1.
  static int Count(Object* o, const ClassAttributeStruct* a) {
    unsigned count = a->typeAndCount >> 16;
    if (Variable(a)) return OM_vask_array_length(o, *a->attributeId);
    return count == 0 ? -1 : static_cast<int>(count);  // -1: a single value
  }
  // Names an object and then, recursively, everything it owns. From T1, a sub-object in an
  // attribute named child is labelled T1.child[0]. Only owned attributes are followed, so plain
  // references cannot lead the recursion in a circle.
  void Label(Object* o, const std::string& label) {
    m_labels[o] = label;
    for (const ClassAttributeStruct* a : Attributes(OM_ask_object_class(o))) {
      if (!(a->flags & OM::AttFlagOwned) || !Stored(a)) continue;
      int n = Count(o, a);
      for (int i = 0; i < std::max(n, 1); ++i) {
        // The loop runs at least once, so that a single value (n is -1) is visited. An empty array
        // gets that one pass too and must yield null here instead of asking for element 0.
        Object* sub = n < 0 ? OM_ask_pointer(o, *a->attributeId) : (n ? OM_ask_pointer_elem(o, *a->attributeId, i) : nullptr);
        if (sub) Label(sub, label + "." + a->name + "[" + std::to_string(i) + "]");
      }
    }
  }
  // An object without a label is neither a top object of this file nor owned below one, so it is
  // "outside".
  std::string Ref(Object* o) {
    if (!o) return "null";
    auto it = m_labels.find(o);
    return it == m_labels.end() ? "outside" : it->second;
  }
  std::string TagRef(tag_t t) { return t ? Ref(TAG_ask_pointer_of_tag(t)) : "0"; }
  // Writes one object completely before its sub-objects, which are gathered in subs and rendered
  // afterwards, so that their text does not land in the middle of an attribute line.
  void Render(Object* o, std::string& out) {
    out += m_labels[o] + " " + OM_ask_class_name(OM_ask_object_class(o)) + "\n";
    std::vector<Object*> subs;
    for (const ClassAttributeStruct* a : Attributes(OM_ask_object_class(o))) {
      if (!Stored(a)) continue;
      AttributeId id = *a->attributeId;
      unsigned type = a->typeAndCount & 0xFFFF;
      out += std::string("  ") + a->name + "=";
      if (type == OM::AttTypeString || type == OM::AttTypeText) {
        const char* s = OM_ask_string(o, id);
        // Null and empty strings are rendered differently, because a file must keep them apart.
        out += s ? std::string("\"") + s + "\"\n" : "null\n";
        continue;
      }
      int n = Count(o, a);
      char buffer[64];
      // The last condition cancels the extra pass that std::max gives an empty array, which is
      // then rendered as its name with nothing after the equals sign.
      for (int i = 0; i < std::max(n, 1) && n != 0; ++i) {
        bool single = n < 0;
        switch (type) {
          case OM::AttTypeDouble:
            // Seventeen significant digits tell any two different doubles apart, and negative zero
            // is printed as -0.
            std::snprintf(buffer, sizeof buffer, "%.17g", single ? OM_ask_real(o, id) : OM_ask_real_elem(o, id, i));
            out += buffer;
            break;
          case OM::AttTypeInt:
          case OM::AttTypeShort:
          case OM::AttTypeByte:
            out += std::to_string(single ? OM_ask_int(o, id) : OM_ask_int_elem(o, id, i));
            break;
          case OM::AttTypeLogical: out += single ? (OM_ask_logical(o, id) ? "T" : "F") : std::to_string(OM_ask_int_elem(o, id, i)); break;
          case OM::AttTypeKernelTag:
            // Kernel tags name no object of this store, so they are printed as plain numbers with
            // a k in front.
            out.append("k").append(std::to_string(single ? OM_ask_tag(o, id) : OM_ask_tag_elem(o, id, i)));
            break;
          case OM::AttTypeTag: out += TagRef(single ? OM_ask_tag(o, id) : OM_ask_tag_elem(o, id, i)); break;
          case OM::AttTypePointer: {
            Object* p = single ? OM_ask_pointer(o, id) : OM_ask_pointer_elem(o, id, i);
            out += Ref(p);
            // Only owned objects are rendered below this one. Other references stay labels, as
            // following them could loop.
            if (p && (a->flags & OM::AttFlagOwned)) subs.push_back(p);
            break;
          }
          default: out += "?";
        }
        out += ",";
      }
      out += "\n";
    }
    for (Object* s : subs) Render(s, out);
  }
  // Keyed by address, so it is valid only while the objects live. The tests use a new Describer
  // for each file.
  std::map<Object*, std::string> m_labels;
};

class Files : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestClasses(); }
  static FT_ITEM* Item() { return static_cast<FT_ITEM*>(OM_create_object(FT_ITEMClassId)); }
};

// A file holding two parts and a handle, with every attribute type set.
OM_file_t* MakeRichFile(std::vector<Object*>* made = nullptr) {
  OM_file_t* file = OM_create_file("rich");
  OM_set_current_file(file);
  // The order of creation decides the sub-file ids: p is T1, q T2, h T3 and temp T4. The round
  // trip test relies on these labels and on temp being last.
  auto* p = static_cast<FT_PART*>(OM_create_object(FT_PARTClassId));
  auto* q = static_cast<FT_PART*>(OM_create_object(FT_PARTClassId));
  auto* h = static_cast<FT_HANDLE*>(OM_create_object(FT_HANDLEClassId));
  auto* temp = static_cast<FT_TEMP*>(OM_create_object(FT_TEMPClassId));  // transient: not stored
  OM_set_current_file(nullptr);
  auto* outsider = static_cast<FT_PART*>(OM_create_object(FT_PARTClassId));  // in no file
  auto* a = static_cast<FT_ITEM*>(OM_create_object(FT_ITEMClassId));
  auto* b = static_cast<FT_ITEM*>(OM_create_object(FT_ITEMClassId));
  auto* c = static_cast<FT_ITEM*>(OM_create_object(FT_ITEMClassId));
  OM_set_pointer_elem(p, FT_PART::itemsAttId, 0, a);
  // A null between two items checks that the gap and the positions after it survive.
  OM_set_pointer_elem(p, FT_PART::itemsAttId, 1, nullptr);
  OM_set_pointer_elem(p, FT_PART::itemsAttId, 2, b);
  OM::SetReferencedSubObject(a, FT_ITEM::childAttId, c);
  OM_set_string(p, FT_PART::nameAttId, "part \"one\"");
  OM_set_int(p, FT_PART::countAttId, -3);
  OM_set_real(p, FT_PART::massAttId, 1e-300);
  OM_set_logical(p, FT_PART::activeAttId, false);
  OM_set_tag(p, FT_PART::linkAttId, OM_ask_object_tag(q));
  OM_set_real(a, FT_ITEM::valueAttId, 3.141592653589793);
  for (int i = 0; i < 3; ++i) OM_set_real_elem(a, FT_ITEM::pointAttId, i, i * 0.5);
  // An identity matrix: elements 0, 4 and 8 are 1, the others 0.
  for (int i = 0; i < 9; ++i) OM_set_real_elem(a, FT_ITEM::matrixAttId, i, i == 0 || i == 4 || i == 8);
  for (int i = 0; i < 6; ++i) OM_set_real_elem(a, FT_ITEM::ptsAttId, i, 10.0 + i);
  // Negative zero equals zero in a comparison, so only the rendered text can show that the sign
  // was kept.
  OM_set_real_elem(a, FT_ITEM::dsAttId, 0, -0.0);
  OM_set_pointer(a, FT_ITEM::refAttId, b);                  // inside the file
  OM_set_pointer(b, FT_ITEM::refAttId, outsider);           // outside: stored as null
  OM_set_pointer_elem(a, FT_ITEM::refsAttId, 0, q);
  OM_set_pointer_elem(a, FT_ITEM::refsAttId, 1, c);
  a->raw = a;  // transient
  OM_set_string(a, FT_ITEM::labelAttId, "");
  OM_set_string(a, FT_ITEM::textAttId, "text with\nnewline");
  // The largest 32-bit int. The short and the byte further down are set to limits of their ranges
  // as well.
  OM_set_int(a, FT_ITEM::nAttId, 2147483647);
  OM_set_tag(a, FT_ITEM::tAttId, OM_ask_object_tag(h));
  OM::SetReferencedObject(a, FT_ITEM::tagsAttId, 2, OM_ask_object_tag(p));
  OM_set_tag_elem(a, FT_ITEM::tagListAttId, 0, OM_ask_object_tag(q));
  OM_set_tag_elem(a, FT_ITEM::tagListAttId, 1, OM_ask_object_tag(temp));  // transient target: null
  OM_set_tag(a, FT_ITEM::kAttId, 77u);
  OM_set_int_elem(a, FT_ITEM::intsAttId, 0, -1);
  OM_set_short(a, FT_ITEM::sAttId, -32768);
  OM_set_byte(a, FT_ITEM::bAttId, 255);
  OM_set_logical(a, FT_ITEM::flagAttId, true);
  OM_set_int(a, FT_ITEM::scratchAttId, 99);  // transient
  // Only b is given optional values, which accounts for the one optional-value holder in the round
  // trip's object count.
  OM_set_real(b, FT_ITEM::optDAttId, 0.25);
  OM_set_tag(b, FT_ITEM::optTAttId, OM_ask_object_tag(p));
  OM::SetReferencedSubObject(b, FT_ITEM::optChildAttId, OM_create_object(FT_ITEMClassId));
  OM_set_int_elem(b, FT_ITEM::optIntsAttId, 0, 5);
  OM_set_tag(h, FT_HANDLE::targetAttId, OM_ask_object_tag(p));
  // The first three entries are in the order of the loaded file's objects, so a test can compare
  // them by index. The items are absent because their parts own them.
  if (made) *made = {p, q, h, temp, outsider};
  return file;
}

void DeleteAll(const std::vector<Object*>& objects) {
  for (Object* o : objects) OM_delete_object(o);
}

// Deletes the top objects; what they own goes with them.
void DeleteFileObjects(OM_file_t* file) {
  int n = 0;
  Object** tops = nullptr;
  OM_ask_file_objects(file, &n, &tops);
  for (int i = 0; i < n; ++i) OM_delete_object(tops[i]);
  SM_free(tops);
}

}  // namespace

TEST_F(Files, RoundTripOfEveryAttributeType) {
  std::vector<Object*> made;
  OM_file_t* file = MakeRichFile(&made);
  std::string path = fixtures::temp_part_path("rich");
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  std::string expected = Describer().File(file);
  int live = OM_ask_live_object_count();
  OM_file_t* loaded = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &loaded), 0);
  ASSERT_NE(loaded, nullptr);
  // Reading a file whose original is still open makes a second file of the same name and does not
  // merge the two.
  EXPECT_NE(loaded, file);
  EXPECT_STREQ(OM_ask_file_name(loaded), "rich");
  std::string got = Describer().File(loaded);
  // The file's own dump sees only what is stored, so it needs no adjusting.
  char* written = OM_ask_file_dump(file);
  char* read = OM_ask_file_dump(loaded);
  EXPECT_STREQ(written, read);
  SM_free(written);
  SM_free(read);
  // Things a file does not keep: references leaving it and transient objects.
  std::string adjusted = expected;
  // The first replacement is for b's reference to the outsider, the second for a's tag of the
  // transient object T4.
  for (std::string from : {std::string("ref=outside,"), std::string("tagList=T2,T4,")}) {
    std::string to = from == "ref=outside," ? "ref=null," : "tagList=T2,0,";
    size_t at = adjusted.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    adjusted.replace(at, from.size(), to);
  }
  // Erases from T4 to the end of the text, which is right only because T4 is the last object in
  // the file. If the line were not found, erase would throw.
  adjusted.erase(adjusted.find("T4 Vorn::FT_TEMP\n"));  // the transient member is not stored
  EXPECT_EQ(got, adjusted);
  // The sub-objects are a, b, c and b's optional child. The transient object and the outsider add
  // nothing.
  EXPECT_EQ(OM_ask_live_object_count(), live + 8);  // 3 tagged, 4 sub-objects, 1 optional-value holder
  int n = 0;
  Object** tops = nullptr;
  OM_ask_file_objects(loaded, &n, &tops);
  ASSERT_EQ(n, 3);  // the transient object is not in the loaded file
  auto* a = static_cast<FT_ITEM*>(OM_ask_pointer_elem(tops[0], FT_PART::itemsAttId, 0));
  // The original had raw and scratch set, to itself and to 99. Both being empty here shows that
  // transient attributes were skipped.
  EXPECT_EQ(a->raw, nullptr);
  EXPECT_EQ(a->scratch, 0);
  EXPECT_EQ(OM_ask_owner(a), tops[0]);
  // The handle's target is the part, and the loaded part must already know about that user.
  EXPECT_EQ(OM_count_referencing_top_objects(tops[0], FT_HANDLEClassId), 1);  // reverse index rebuilt
  // Sub-file ids are kept; tags are new.
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(TAG_ask_sub_file_id_of_tag(OM_ask_object_tag(tops[i])),
              TAG_ask_sub_file_id_of_tag(OM_ask_object_tag(made[i])));
    EXPECT_NE(OM_ask_object_tag(tops[i]), OM_ask_object_tag(made[i]));
  }
  SM_free(tops);
  // A transient tagged object joins the file of another object, and is not stored.
  Object* temp = OM_create_object(FT_TEMPClassId);
  // The object given as the second argument is a sub-object, so the file is found through its
  // owner.
  EXPECT_EQ(OM_init_tagged_object(temp, a), 0);
  EXPECT_EQ(OM_ask_file_of_object(temp), loaded);
  EXPECT_EQ(OM_add_to_file(file, temp), FOUNDRY_ERR_BAD_OBJECT);  // already in another file
  EXPECT_EQ(OM_add_to_file(loaded, a), FOUNDRY_ERR_BAD_OBJECT);    // sub-objects go with their owner
  OM_delete_object(temp);
  // A new object in the loaded file never reuses an id.
  OM_set_current_file(loaded);
  Object* extra = OM_create_object(FT_PARTClassId);
  OM_set_current_file(nullptr);
  // Ids 1 to 3 were loaded, 4 belonged to the transient object of the original, and 5 went to temp
  // just above. Neither 4 nor 5 may be given out again although both are free.
  EXPECT_EQ(TAG_ask_sub_file_id_of_tag(OM_ask_object_tag(extra)), 6u);
  // Writing the loaded file again gives the same bytes but for the new member.
  OM_delete_object(extra);
  std::string again = fixtures::temp_part_path("again");
  ASSERT_EQ(OM_write_file(loaded, again.c_str()), 0);
  OM_file_t* reloaded = nullptr;
  ASSERT_EQ(OM_read_file(again.c_str(), &reloaded), 0);
  // The extra part was deleted before the write, so the text must equal that of the first load.
  EXPECT_EQ(Describer().File(reloaded), got);
  DeleteFileObjects(reloaded);
  DeleteFileObjects(loaded);
  DeleteAll(made);
  std::remove(path.c_str());
  std::remove(again.c_str());
  // This counts the live objects of the whole process, so an object left behind by an earlier test
  // in the same run would fail here too.
  EXPECT_EQ(OM_ask_live_object_count(), 0);
}

TEST_F(Files, LoadingInsideAMarkIsUndone) {
  std::vector<Object*> made;
  OM_file_t* file = MakeRichFile(&made);
  std::string path = fixtures::temp_part_path("undo");
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  // Taken after the write and before the mark, so the read is the only thing the roll-back has to
  // undo.
  char* before = OM_ask_store_dump();
  int mark;
  OM_journal_set_mark(&mark);
  OM_file_t* loaded = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &loaded), 0);
  // Removes the loaded objects, so the test does not delete them and must not use loaded from here
  // on.
  EXPECT_EQ(OM_journal_goto_mark(mark), 0);
  char* after = OM_ask_store_dump();
  EXPECT_STREQ(before, after);
  SM_free(before);
  SM_free(after);
  OM_journal_delete_mark(mark);
  DeleteAll(made);
  std::remove(path.c_str());
}

TEST_F(Files, EveryTruncationAndEveryFlippedByteIsRefusedWithNothingLoaded) {
  std::vector<Object*> made;
  OM_file_t* file = MakeRichFile(&made);
  std::string path = fixtures::temp_part_path("cut");
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  std::vector<unsigned char> bytes = read_bytes(path);
  ASSERT_GT(bytes.size(), 100u);
  char* before = OM_ask_store_dump();
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    // Starts as a non-null value to prove that a refused read sets its output to null.
    OM_file_t* loaded = reinterpret_cast<OM_file_t*>(1);
    ASSERT_EQ(OM_read_file_bytes(bytes.data(), cut, "cut", &loaded), FOUNDRY_ERR_FILE_CORRUPT) << cut;
    ASSERT_EQ(loaded, nullptr);
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::vector<unsigned char> bad = bytes;
    // An exclusive or with a non-zero value changes the byte whatever it was, so every position is
    // really damaged, the file header included.
    bad[at] ^= 0x5A;
    OM_file_t* loaded = nullptr;
    ASSERT_EQ(OM_read_file_bytes(bad.data(), bad.size(), "flip", &loaded), FOUNDRY_ERR_FILE_CORRUPT) << at;
  }
  // A single comparison at the end covers all the refused reads, since anything one of them left
  // behind would still be in the store.
  char* after = OM_ask_store_dump();
  EXPECT_STREQ(before, after);
  SM_free(before);
  SM_free(after);
  EXPECT_EQ(OM_read_file("/nonexistent/dir/none.part", &file), FOUNDRY_ERR_FILE_IO);
  EXPECT_EQ(OM_write_file(file, "/nonexistent/dir/none.part"), FOUNDRY_ERR_FILE_IO);
  DeleteAll(made);
  std::remove(path.c_str());
}

namespace {

// Recomputes every section checksum so that damage reaches the parser.
void Reseal(std::vector<unsigned char>& b) {
  // Sections start after a 24-byte header. Each has 12 bytes in front of its body, with the length
  // at offset 4 and the checksum at 8. A first body of 100 bytes puts the next section at 24 + 12
  // + 100 = 136.
  size_t at = 24;
  while (at + 12 <= b.size()) {
    uint32_t length = get32(b, at + 4);
    // An edited length may run past the end of the data. The walk stops there, and that section
    // and whatever follows keep the checksums they had.
    if (at + 12 + length > b.size()) return;
    put32(b, at + 8, fixtures::crc32(b.data() + at + 12, length));
    at += 12 + length;
  }
}

}  // namespace

TEST_F(Files, HostileContentWithValidChecksumsNeverCrashesNorHalfLoads) {
  std::vector<Object*> made;
  OM_file_t* file = MakeRichFile(&made);
  std::string path = fixtures::temp_part_path("hostile");
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  const std::vector<unsigned char> bytes = read_bytes(path);
  // A fixed seed makes each round repeatable, so a failure can be reproduced.
  std::mt19937 random(1234);
  // Small numbers and the limits of signed and unsigned 32-bit values, which strain counts,
  // lengths, indexes and ids.
  const uint32_t nasty[] = {0, 1, 2, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 5, 255};
  int refused = 0;
  for (int round = 0; round < 600; ++round) {
    std::vector<unsigned char> bad = bytes;
    int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits; ++e) {
      // Spares the header and leaves room for four bytes. The highest offset is 24 + (size - 29) =
      // size - 5, so a 32-bit write ends before the end of the data.
      size_t at = 24 + random() % (bad.size() - 28);
      if (random() % 2) bad[at] = static_cast<unsigned char>(random());
      else put32(bad, at, nasty[random() % 8]);
    }
    // Without this the checksums would stop almost every edit, and the parser behind them would
    // not be tested.
    Reseal(bad);
    int live = OM_ask_live_object_count();
    OM_file_t* loaded = nullptr;
    int code = OM_read_file_bytes(bad.data(), bad.size(), "hostile", &loaded);
    // An edit can turn one valid value into another, so acceptance is allowed, but then the file
    // must be whole and its objects must delete normally.
    if (code == 0) {
      ASSERT_NE(loaded, nullptr);
      DeleteFileObjects(loaded);
    } else {
      ++refused;
      ASSERT_TRUE(code == FOUNDRY_ERR_FILE_CORRUPT || code == FOUNDRY_ERR_FILE_SCHEMA) << code;
      ASSERT_EQ(loaded, nullptr);
    }
    // Holds for both outcomes: a refused file leaves no objects, and an accepted one leaves none
    // once its top objects are deleted.
    ASSERT_EQ(OM_ask_live_object_count(), live);
  }
  // More than half of the rounds must be refused; otherwise the edits would hardly be reaching the
  // checks.
  EXPECT_GT(refused, 300);
  DeleteAll(made);
  std::remove(path.c_str());
}

namespace {

// A class registered under one schema, then under another, to write and read
// objects across a move.
struct PathParms : OM::SubObject {
  PathParms(int m, void* c) : SubObject(m, c) {}
  double length;
  int segments;
  // Builds the object in memory supplied by the caller, whose size is the one that Size answers.
  static Object* Create(void* memory, int type, void* context) { return new (memory) PathParms(type, context); }
  static size_t Size(void*) { return sizeof(PathParms); }
};

// Holds everything a registration points at. The table contains the addresses of id, lengthId and
// segmentsId, so an instance must stay in place and outlive its registrant.
struct PathClass {
  int id = 0;
  AttributeId lengthId, segmentsId;
  ClassAttributeStruct table[2];
  OM::ClassRegistrant* registrant = nullptr;

  // Registers the same class under a chosen schema. The attribute numbers derive from number: 500
  // gives 501 for length and 502 for segments, and 700 gives 701 and 702.
  void Register(const char* fullSchema, const char* shortSchema, unsigned version, unsigned number) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    table[0] = ClassAttributeStruct{&id, &lengthId, "length", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                    -1, -1, number + 1, 0, offsetof(PathParms, length), 0, 0, OM::AttTypeDouble, 0};
    table[1] = ClassAttributeStruct{&id, &segmentsId, "segments", nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, 0, -1, -1, number + 2, 0, offsetof(PathParms, segments), 0, 0,
                                    OM::AttTypeInt, 0};
#pragma GCC diagnostic pop
    // Static, so that the list of names is still there after Register returns. The schemas array
    // is a member for the same reason.
    static const char* former[] = {"PATH_LENGTH_PARMS"};
    schemas[0] = shortSchema;
    schemas[1] = fullSchema;
    // Constructed in memory from CppMemory, so it is ended through ClassRegistrant::Destroy and
    // not with delete.
    registrant = new (Memory::CppMemory::allocate(sizeof(OM::ClassRegistrant)))
        OM::ClassRegistrant("Vorn::PATH_LENGTH_PARMS", 1, former, &id, number, OM::ClassFlagSubObject, 2, table,
                            "Vorn::OM::SubObject", fullSchema, 2, schemas, version, PathParms::Create,
                            PathParms::Size, nullptr, nullptr);
  }
  // One registration must end before the next one begins, since both use the same class name. No
  // instance of the class should be alive by then.
  void Unregister() {
    OM::ClassRegistrant::Destroy(registrant);
    registrant = nullptr;
  }
  const char* schemas[2];
};

// Writes a file whose tagged part owns one PATH_LENGTH_PARMS in its items.
std::string WritePathFile(PathClass& cls, const char* name) {
  OM_file_t* file = OM_create_file(name);
  OM_set_current_file(file);
  Object* part = OM_create_object(FT_PARTClassId);
  OM_set_current_file(nullptr);
  // FT_PART items accept any object; the owned parms ride along with the part.
  Object* parms = OM_create_object(cls.id);
  OM_set_real(parms, cls.lengthId, 12.5);
  OM_set_int(parms, cls.segmentsId, 4);
  OM_set_pointer_elem(part, FT_PART::itemsAttId, 0, parms);
  std::string path = fixtures::temp_part_path(name);
  EXPECT_EQ(OM_write_file(file, path.c_str()), 0);
  // Takes the parms with it, so the caller can unregister the class right after this function
  // returns.
  OM_delete_object(part);
  return path;
}

}  // namespace

TEST_F(Files, MovedClassLoadsUnderItsNewSchema) {
  PathClass old;
  old.Register("Vorn::MEASURE_FEATURE", "MEASURE_FEATURE", 12, 500);
  std::string path = WritePathFile(old, "moved");
  old.Unregister();
  PathClass current;
  current.Register("Vorn::ROUTE_MEASURE_FEATURE", "ROUTE_MEASURE_FEATURE", 1, 700);
  OM_file_t* loaded = nullptr;
  // Without the declaration the old schema is unknown.
  EXPECT_EQ(OM_read_file(path.c_str(), &loaded), FOUNDRY_ERR_FILE_SCHEMA);
  // Old attribute number to new: 501 to 701 is length, 502 to 702 is segments.
  OM_attribute_mapping_s mappings[] = {{501, 701}, {502, 702}};
  // The count may already be non-zero, for instance when the test is repeated in one process,
  // because declarations outlive the test.
  int declaredBefore = OM_ask_moved_class_count();
  int callsBefore = OM_ask_moved_class_declaration_count();
  for (int repeat = 0; repeat < 2; ++repeat)  // repeating the declaration is harmless
    OM_declare_class_moved("MEASURE_FEATURE", 12, "PATH_LENGTH_PARMS", "ROUTE_MEASURE_FEATURE", 1,
                           "PATH_LENGTH_PARMS", 2, mappings);
  // Every call is counted, even a repeated one, while the list of moved classes takes the same
  // move only once.
  EXPECT_EQ(OM_ask_moved_class_declaration_count(), callsBefore + 2);
  // Starting from 0, two equal declarations leave one entry. Starting from 1, the entry exists
  // already and the count stays.
  ASSERT_EQ(OM_ask_moved_class_count(), declaredBefore == 0 ? 1 : declaredBefore);
  OM_moved_class_info_t info{};
  ASSERT_EQ(OM_ask_nth_moved_class(OM_ask_moved_class_count() - 1, &info), 0);
  EXPECT_STREQ(info.oldSchema, "MEASURE_FEATURE");
  EXPECT_EQ(info.oldVersion, 12u);
  EXPECT_STREQ(info.newSchema, "ROUTE_MEASURE_FEATURE");
  EXPECT_EQ(info.newVersion, 1u);
  EXPECT_EQ(info.mappingCount, 2);
  // Valid indexes end at the count minus one, so the count itself is out of range.
  EXPECT_EQ(OM_ask_nth_moved_class(OM_ask_moved_class_count(), &info), FOUNDRY_ERR_INDEX_RANGE);
  ASSERT_EQ(OM_read_file(path.c_str(), &loaded), 0);
  int n = 0;
  Object** tops = nullptr;
  OM_ask_file_objects(loaded, &n, &tops);
  ASSERT_EQ(n, 1);
  Object* parms = OM_ask_pointer_elem(tops[0], FT_PART::itemsAttId, 0);
  ASSERT_NE(parms, nullptr);
  // The object was written under the old schema and must now belong to the current class, with its
  // values under the new attribute ids.
  EXPECT_EQ(OM_ask_object_class(parms), current.id);
  EXPECT_EQ(OM_ask_real(parms, current.lengthId), 12.5);
  EXPECT_EQ(OM_ask_int(parms, current.segmentsId), 4);
  // Has to come before current.Unregister, since the part owns an instance of that class.
  OM_delete_object(tops[0]);
  SM_free(tops);
  current.Unregister();
  std::remove(path.c_str());
}

TEST_F(Files, ASchemaNewerThanTheRegisteredOneIsRefused) {
  PathClass newer;
  newer.Register("Vorn::PATHS", "PATHS", 9, 500);
  std::string path = WritePathFile(newer, "newer");
  newer.Unregister();
  PathClass older;
  // The name and the numbers are the same as before; only the version drops from 9 to 8, so the
  // refusal can come from nothing else.
  older.Register("Vorn::PATHS", "PATHS", 8, 500);
  int live = OM_ask_live_object_count();
  OM_file_t* loaded = nullptr;
  EXPECT_EQ(OM_read_file(path.c_str(), &loaded), FOUNDRY_ERR_FILE_SCHEMA);
  EXPECT_EQ(OM_ask_live_object_count(), live);
  older.Unregister();
  std::remove(path.c_str());
}

class FilesRandom : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override { RegisterTestClasses(); }
};

// Random parts with nested items, cross references and deletions survive a
// write and a read unchanged (as seen through the public interface).
TEST_P(FilesRandom, RoundTripOfARandomPart) {
  std::mt19937 random(GetParam());
  // Answers 0 to n - 1. n must not be 0, which is why empty lists are checked before each call.
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  OM_file_t* file = OM_create_file("random");
  std::vector<Object*> parts, items;
  for (int step = 0; step < 300; ++step) {
    // Deleting a part or an item also deletes what it owns, so items can hold pointers to dead
    // objects. Only the ones still valid are candidates for this step.
    std::vector<Object*> liveItems;
    for (Object* i : items)
      if (OM_valid_pointer(i)) liveItems.push_back(i);
    Object* item = liveItems.empty() ? nullptr : liveItems[pick(liveItems.size())];
    Object* part = parts.empty() ? nullptr : parts[pick(parts.size())];
    switch (pick(9)) {
      case 0:
        OM_set_current_file(file);
        // Three in four new top objects are parts, the rest handles.
        parts.push_back(OM_create_object(pick(4) ? FT_PARTClassId : FT_HANDLEClassId));
        OM_set_current_file(nullptr);
        break;
      case 1:
      case 2:
        if (part && OM_ask_object_class(part) == FT_PARTClassId) {
          Object* i = OM_create_object(FT_ITEMClassId);
          items.push_back(i);
          // The index equals the current length, so the item is appended.
          OM_set_pointer_elem(part, FT_PART::itemsAttId, OM_vask_array_length(part, FT_PART::itemsAttId), i);
        } else if (item && !OM_ask_pointer(item, FT_ITEM::childAttId)) {
          // Reached when the chosen top object is a handle. This builds deeper nesting: the item
          // gets a child or an optional child, provided its plain child is still empty.
          Object* i = OM_create_object(FT_ITEMClassId);
          items.push_back(i);
          OM::SetReferencedSubObject(item, pick(2) ? FT_ITEM::childAttId : FT_ITEM::optChildAttId, i);
        }
        break;
      case 3:
        // The target may be the item itself or an item of another part, so the file has to cope
        // with circles and cross references.
        if (item && liveItems.size() > 1) OM_set_pointer_elem(item, FT_ITEM::refsAttId, 0, liveItems[pick(liveItems.size())]);
        break;
      case 4:
        if (item && part) OM_set_tag(item, pick(2) ? FT_ITEM::tAttId : FT_ITEM::optTAttId, OM_ask_object_tag(part));
        break;
      case 5:
        if (item) {
          // The values are powers of two from 2^-20 to 2^19, which a double holds exactly.
          OM_set_real_elem(item, FT_ITEM::ptsAttId, static_cast<int>(pick(2)) * 0, std::ldexp(1.0, static_cast<int>(pick(40)) - 20));
          OM_set_int(item, FT_ITEM::nAttId, static_cast<int>(random()));
          OM_set_short(item, FT_ITEM::sAttId, static_cast<short>(random()));
          OM_set_logical(item, FT_ITEM::flagAttId, pick(2));
          OM_set_string(item, FT_ITEM::labelAttId, std::to_string(random()).c_str());
        }
        break;
      case 6:
        if (item && pick(3) == 0) OM_delete_object(item);
        break;
      case 7:
        if (part && pick(4) == 0) {
          OM_delete_object(part);
          // The list of parts is used without a validity check, so a deleted part has to leave it
          // at once.
          parts.erase(std::find(parts.begin(), parts.end(), part));
        }
        break;
      case 8:
        // The target can be any top object, even this handle itself.
        if (part && OM_ask_object_class(part) == FT_HANDLEClassId && !parts.empty())
          OM_set_tag_elem(part, FT_HANDLE::listAttId, 0, OM_ask_object_tag(parts[pick(parts.size())]));
        break;
    }
  }
  std::string path = fixtures::temp_part_path("random");
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  OM_file_t* loaded = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &loaded), 0);
  // References to objects outside the file (let-go sub-objects) are stored as null.
  std::string expected = Describer().File(file);
  // Replaces each "outside", seven characters, with "null". The loop ends because the replacement
  // does not contain the word again.
  for (size_t at; (at = expected.find("outside")) != std::string::npos;) expected.replace(at, 7, "null");
  EXPECT_EQ(Describer().File(loaded), expected);
  DeleteFileObjects(loaded);
  DeleteFileObjects(file);
  // Items that were still owned went with their parts above. What remains are items outside the
  // file, which nothing else would delete.
  for (Object* i : items)
    if (OM_valid_pointer(i)) OM_delete_object(i);
  EXPECT_EQ(OM_ask_live_object_count(), 0);
  std::remove(path.c_str());
}

// Each seed is a test of its own, so a failing name tells which random sequence to repeat.
INSTANTIATE_TEST_SUITE_P(Seeds, FilesRandom, ::testing::Values(11u, 12u, 13u, 14u));
