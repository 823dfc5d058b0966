// Every creatable class of the catalogue through the object manager: created
// by class id, given a non-default value in every attribute, written to a part
// file, read back equal and deleted. Transient classes and attributes never
// reach the file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "catalogue_support.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "vorn/CATALOGUE_HOLDER.h"

namespace catalogue {
namespace {

// Live objects other than the update queue: a destroy hook may log what it
// held for deletion, and the queue that takes the log is a session service.
int LiveObjectsBesidesServices() {
  int queues = 0;
  char* dump = OM_ask_store_dump();
  for (const char* p = dump ? std::strstr(dump, " Vorn::UPDATE_queue ") : nullptr; p;
       p = std::strstr(p + 1, " Vorn::UPDATE_queue "))
    ++queues;
  SM_free(dump);
  return OM_ask_live_object_count() - queues;
}

using Vorn::OM::AttributeId;
using Vorn::OM::ClassAttributeStruct;
using Vorn::OM::FileObjects;
using Vorn::OM::Object;

constexpr unsigned kTransientClass = 0x1000, kAbstractClass = 0x1, kSubObjectClass = 0x200;
constexpr unsigned kTransientAtt = 0x1, kVariableAtt = 0x200, kOwnedAtt = 0x10000;

enum : unsigned { kLogical = 0, kShort = 2, kInt = 3, kPointer = 4, kDouble = 6, kByte = 7, kTag = 9,
                  kString = 13, kRawPointer = 15, kText = 16, kKernelTag = 17 };

unsigned ClassFlags(int classId) {
  OM_class_info_t info{};
  return OM_ask_class_info(classId, &info) == 0 ? info.flags : 0;
}

std::string ClassName(const Object* object) { return OM_ask_class_name(OM_ask_object_class(object)); }

bool Creatable(int classId) {
  OM_class_info_t info{};
  return OM_ask_class_info(classId, &info) == 0 && !(info.flags & kAbstractClass) && info.hasSizeCallback;
}

bool IsHolder(const ClassAttributeStruct& a) { return std::strcmp(a.name, "om_opt_att_values") == 0; }

// A value of the attribute's numeric type that is not its default and keeps
// within its minimum and maximum.
double Pick(const ClassAttributeStruct& a, double candidate) {
  unsigned bits = a.valueBitsAndRefCount & 0xFFFFu;
  double block[3] = {0, 0, 0};
  for (int i = 0; i < 3 && a.valueBlock; ++i)
    block[i] = (a.typeAndCount & 0xFFFFu) == kDouble ? static_cast<const double*>(a.valueBlock)[i]
                                                     : static_cast<const int32_t*>(a.valueBlock)[i];
  double v = candidate;
  if ((bits & 4) && v > block[2]) v = block[2];
  if ((bits & 2) && v < block[1]) v = block[1];
  if (v == ((bits & 1) ? block[0] : 0.0)) v = ((bits & 4) && v + 1 > block[2]) ? v - 1 : v + 1;
  return v;
}

// Clears every raw-pointer member of the object and of what it owns.
void ForgetRawPointers(Object* o) {
  for (const ClassAttributeStruct* a : AllAttributes(OM_ask_object_class(o))) {
    const unsigned type = a->typeAndCount & 0xFFFFu;
    if (type == kRawPointer && a->memberPosition >= 0) {
      Vorn::OM::OM__log(o);
      std::memset(reinterpret_cast<char*>(o) + a->memberPosition, 0, sizeof(void*));
    } else if (type == kPointer && (a->flags & 0x10000u)) {
      const bool variable = (a->typeAndCount >> 16) == 0xFFFFu;
      const int n = variable ? OM_vask_array_length(o, *a->attributeId) : std::max(1u, a->typeAndCount >> 16);
      for (int i = 0; i < n; ++i) {
        Object* sub = variable || (a->typeAndCount >> 16) > 0 ? OM_ask_pointer_elem(o, *a->attributeId, i)
                                                               : OM_ask_pointer(o, *a->attributeId);
        if (sub) ForgetRawPointers(sub);
      }
    }
  }
}

// Builds objects of every class, fills them and keeps what it made.
class Filler {
 public:
  explicit Filler(std::vector<Object*> anchors) : m_anchors(std::move(anchors)) {}

  Object* Create(int classId) {
    Object* o = Vorn::OM::ObjectFactory::CreateObject(classId, 1, nullptr);
    EXPECT_NE(o, nullptr);
    return o;
  }

  // Every attribute of the object and its bases; owned sub-objects are made
  // and filled down to a small depth.
  void Fill(Object* o, int depth) {
    int k = 0;
    for (const ClassAttributeStruct* a : AllAttributes(OM_ask_object_class(o))) {
      if (IsHolder(*a)) continue;
      SCOPED_TRACE(ClassName(o) + "::" + a->name);
      FillAttribute(o, *a, depth, ++k);
    }
  }

 private:
  Object* SubObjectFor(const ClassAttributeStruct& a, int depth) {
    if (depth >= 2) return nullptr;
    bool transient = (a.flags & kTransientAtt) != 0;
    for (unsigned i = 0; i < (a.valueBitsAndRefCount >> 16); ++i) {
      int id = OM_ask_class_id_of_name(a.referenced[i]);
      if (id == 0 || !Creatable(id)) continue;
      unsigned flags = ClassFlags(id);
      // Persistent attributes own persistent sub-objects, so that both reach the file.
      if (!(flags & kSubObjectClass) || (!transient && (flags & kTransientClass))) continue;
      Object* sub = Create(id);
      Fill(sub, depth + 1);
      return sub;
    }
    return nullptr;
  }

  // The reader holds a pointer or tag to the classes its attribute declares;
  // the holders stand in for any of them here.
  static void StandsInForReferenced(const ClassAttributeStruct& a) {
    if (!(a.valueBitsAndRefCount >> 16)) return;
    static const char* const holder[] = {"Vorn::CATALOGUE_HOLDER"};
    OM_declare_also_referenced(*a.attributeId, 1, holder);
  }

  tag_t AnchorTag(int k) const { return OM_ask_object_tag(m_anchors[k % m_anchors.size()]); }
  Object* Anchor(int k) const { return m_anchors[k % m_anchors.size()]; }

  void FillElement(Object* o, const ClassAttributeStruct& a, AttributeId id, int i, int depth, int k) {
    switch (a.typeAndCount & 0xFFFFu) {
      case kDouble: OM_set_real_elem(o, id, i, Pick(a, 1.25 * k + 0.5 * i)); break;
      case kInt: case kShort: case kByte: OM_set_int_elem(o, id, i, static_cast<int>(Pick(a, 3 + k + i))); break;
      case kLogical: OM_set_int_elem(o, id, i, (i + k) % 2 == 0 ? 1 : 0); break;
      case kTag:
          StandsInForReferenced(a);
          OM_set_tag_elem(o, id, i, AnchorTag(k + i));
          break;
      case kKernelTag: OM_set_tag_elem(o, id, i, 9000u + k + i); break;
      case kPointer:
        if (a.flags & kOwnedAtt) {
          if (Object* sub = SubObjectFor(a, depth)) OM_set_pointer_elem(o, id, i, sub);
        } else {
          StandsInForReferenced(a);
          OM_set_pointer_elem(o, id, i, Anchor(k + i));
        }
        break;
      default: ADD_FAILURE() << "no element write for type " << (a.typeAndCount & 0xFFFFu);
    }
  }

  void FillAttribute(Object* o, const ClassAttributeStruct& a, int depth, int k) {
    AttributeId id = *a.attributeId;
    unsigned type = a.typeAndCount & 0xFFFFu, count = a.typeAndCount >> 16;
    if (type == kString || type == kText) {
      OM_set_string(o, id, (std::string("text of ") + a.name).c_str());
      return;
    }
    if (type == kRawPointer) {
      // A plain address, transient only; the object manager offers no writer.
      ASSERT_EQ(count, 0u);
      ASSERT_GE(a.memberPosition, 0);
      Vorn::OM::OM__log(o);
      void* address = &m_anchors;
      std::memcpy(reinterpret_cast<char*>(o) + a.memberPosition, &address, sizeof address);
      return;
    }
    if (count == 0) {
      switch (type) {
        case kLogical: OM_set_logical(o, id, Pick(a, 1) != 0); return;
        case kShort: OM_set_short(o, id, static_cast<short>(Pick(a, 3 + k))); return;
        case kInt: OM_set_int(o, id, static_cast<int>(Pick(a, 7 + k))); return;
        case kByte: OM_set_byte(o, id, static_cast<unsigned char>(Pick(a, 5))); return;
        case kDouble: OM_set_real(o, id, Pick(a, 2.5 + k)); return;
        case kTag:
          StandsInForReferenced(a);
          OM_set_tag(o, id, AnchorTag(k));
          return;
        case kKernelTag: OM_set_tag(o, id, 7000u + k); return;
        case kPointer:
          if (a.flags & kOwnedAtt) {
            if (Object* sub = SubObjectFor(a, depth)) Vorn::OM::SetReferencedSubObject(o, id, sub);
          } else {
            StandsInForReferenced(a);
            OM_set_pointer(o, id, Anchor(k));
          }
          return;
        default: ADD_FAILURE() << "no write for type " << type; return;
      }
    }
    int elements = static_cast<int>(count);
    if (a.flags & kVariableAtt) {
      elements = 3;
      int extent = a.dimensions ? a.dimensions[1] : 1;
      OM_vset_array_length(o, id, elements * extent, 0);
      elements *= extent;
    }
    for (int i = 0; i < elements; ++i) FillElement(o, a, id, i, depth, k);
  }

  std::vector<Object*> m_anchors;
};

// Generic text of an object by attribute. References name their target by
// class and sub-file id, which writing and reading keep; owned sub-objects are
// dumped in place.
class Dumper {
 public:
  enum Part { kPersistent, kTransient };
  explicit Dumper(Part part) : m_part(part) {}

  // kPersistent: the persistent attributes, owned sub-objects in place.
  // kTransient: the object's own transient attributes only.
  std::string Dump(const Object* o) {
    std::string out = ClassName(o) + " {";
    for (const ClassAttributeStruct* a : AllAttributes(OM_ask_object_class(o))) {
      if (IsHolder(*a)) continue;
      bool transient = (a->flags & kTransientAtt) != 0;
      if (transient != (m_part == kTransient)) continue;
      out += " " + std::string(a->name) + "=" + Value(o, *a);
    }
    return out + " }";
  }

  // The sub-objects a persistent attribute of the object owns.
  static std::vector<const Object*> OwnedSubObjects(const Object* o) {
    std::vector<const Object*> subs;
    for (const ClassAttributeStruct* a : AllAttributes(OM_ask_object_class(o))) {
      if (IsHolder(*a) || (a->flags & kTransientAtt) || !(a->flags & kOwnedAtt)) continue;
      if ((a->typeAndCount >> 16) == 0) {
        if (const Object* sub = OM_ask_pointer(o, *a->attributeId)) subs.push_back(sub);
        continue;
      }
      int n = (a->flags & kVariableAtt) ? OM_vask_array_length(o, *a->attributeId)
                                        : static_cast<int>(a->typeAndCount >> 16);
      for (int i = 0; i < n; ++i)
        if (const Object* sub = OM_ask_pointer_elem(o, *a->attributeId, i)) subs.push_back(sub);
    }
    return subs;
  }

 private:
  static std::string Ref(const Object* target) {
    if (target == nullptr) return "null";
    tag_t tag = OM_ask_object_tag(target);
    if (tag != 0) return ClassName(target) + "@" + std::to_string(TAG_ask_sub_file_id_of_tag(tag));
    return ClassName(target) + " in " + Ref(OM_ask_owner(target));
  }

  static std::string Tag(tag_t tag) {
    if (tag == 0) return "0";
    const Object* o = TAG_ask_pointer_of_tag(tag);
    return o ? Ref(o) : "dead tag";
  }

  int Elements(const Object* o, const ClassAttributeStruct& a) const {
    if (a.flags & kVariableAtt) return OM_vask_array_length(o, *a.attributeId);
    return static_cast<int>(a.typeAndCount >> 16);
  }

  std::string Element(const Object* o, const ClassAttributeStruct& a, int i) {
    AttributeId id = *a.attributeId;
    char buffer[64];
    switch (a.typeAndCount & 0xFFFFu) {
      case kDouble: std::snprintf(buffer, sizeof buffer, "%.17g", OM_ask_real_elem(o, id, i)); return buffer;
      case kInt: case kShort: case kByte: case kLogical: return std::to_string(OM_ask_int_elem(o, id, i));
      case kTag: return Tag(OM_ask_tag_elem(o, id, i));
      case kKernelTag: return "k" + std::to_string(OM_ask_tag_elem(o, id, i));
      case kPointer: {
        const Object* p = OM_ask_pointer_elem(o, id, i);
        return (a.flags & kOwnedAtt) && p ? Dump(p) : Ref(p);
      }
      default: return "?";
    }
  }

  std::string Value(const Object* o, const ClassAttributeStruct& a) {
    AttributeId id = *a.attributeId;
    unsigned type = a.typeAndCount & 0xFFFFu, count = a.typeAndCount >> 16;
    if (type == kString || type == kText) {
      const char* s = OM_ask_string(o, id);
      return s ? "\"" + std::string(s) + "\"" : "null";
    }
    if (type == kRawPointer) {
      void* p = nullptr;
      if (a.memberPosition >= 0) std::memcpy(&p, reinterpret_cast<const char*>(o) + a.memberPosition, sizeof p);
      return p ? "address" : "null";
    }
    if (count == 0) {
      char buffer[64];
      switch (type) {
        case kLogical: return OM_ask_logical(o, id) ? "true" : "false";
        case kShort: return std::to_string(OM_ask_short(o, id));
        case kInt: return std::to_string(OM_ask_int(o, id));
        case kByte: return std::to_string(OM_ask_byte(o, id));
        case kDouble: std::snprintf(buffer, sizeof buffer, "%.17g", OM_ask_real(o, id)); return buffer;
        case kTag: return Tag(OM_ask_tag(o, id));
        case kKernelTag: return "k" + std::to_string(OM_ask_tag(o, id));
        case kPointer: {
          const Object* p = OM_ask_pointer(o, id);
          return (a.flags & kOwnedAtt) && p ? Dump(p) : Ref(p);
        }
        default: return "?";
      }
    }
    int n = Elements(o, a);
    std::string out = "[" + std::to_string(n) + "]{";
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + Element(o, a, i);
    return out + "}";
  }

  Part m_part;
};

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(getpid()) + ".prt"))
      .string();
}

struct CatalogueClasses {
  std::vector<int> persistentTagged, persistentSub, transient, transientSub, abstract;
};

CatalogueClasses Classify() {
  CatalogueClasses c;
  for (const ClassRow& row : ClassRows()) {
    int id = OM_ask_class_id_of_name(row.name);
    EXPECT_NE(id, 0) << row.name;
    unsigned flags = ClassFlags(id);
    if (flags & kAbstractClass) c.abstract.push_back(id);
    else if (flags == 0) c.persistentTagged.push_back(id);
    else if (flags == kSubObjectClass) c.persistentSub.push_back(id);
    else if (flags == kTransientClass) c.transient.push_back(id);
    else c.transientSub.push_back(id);
  }
  return c;
}

TEST(CatalogueLifecycle, EveryClassIsWrittenReadBackEqualAndDeleted) {
  CatalogueClasses classes = Classify();
  ASSERT_EQ(classes.persistentTagged.size() + classes.persistentSub.size() + classes.transient.size() +
                classes.transientSub.size(),
            285u - 6u);
  int liveBefore = LiveObjectsBesidesServices();

  OM_file_t* file = OM_create_file("catalogue");
  OM_set_current_file(file);
  // Targets of references: persistent tagged objects of the same file.
  Object* holder = Vorn::OM::ObjectFactory::CreateObject(Vorn::CATALOGUE_HOLDERClassId, 1, nullptr);
  std::vector<Object*> anchors = {holder,
                                  Vorn::OM::ObjectFactory::CreateObject(Vorn::CATALOGUE_HOLDERClassId, 1, nullptr)};
  Filler filler(anchors);

  for (int id : classes.persistentTagged) {
    SCOPED_TRACE(OM_ask_class_name(id));
    Object* o = filler.Create(id);
    filler.Fill(o, 0);
    EXPECT_EQ(OM_ask_file_of_object(o), file);
  }
  // Persistent sub-objects go into the holder, which owns them in the file.
  int member = 0;
  for (int id : classes.persistentSub) {
    SCOPED_TRACE(OM_ask_class_name(id));
    Object* o = filler.Create(id);
    filler.Fill(o, 0);
    OM_set_array_length(holder, Vorn::CATALOGUE_HOLDER::membersAttId, member + 1);
    OM_set_pointer_elem(holder, Vorn::CATALOGUE_HOLDER::membersAttId, member++, o);
  }
  // Transient objects live beside them while the file is written.
  std::vector<Object*> transients;
  for (int id : classes.transient) {
    SCOPED_TRACE(OM_ask_class_name(id));
    Object* o = filler.Create(id);
    filler.Fill(o, 0);
    transients.push_back(o);
  }
  for (int id : classes.transientSub) {
    SCOPED_TRACE(OM_ask_class_name(id));
    Object* o = filler.Create(id);
    filler.Fill(o, 0);
    transients.push_back(o);
  }
  OM_set_current_file(nullptr);
  ASSERT_FALSE(HasFailure());

  std::vector<Object*> written;
  for (Object* o : FileObjects(file))
    if (!(ClassFlags(OM_ask_object_class(o)) & kTransientClass)) written.push_back(o);
  ASSERT_EQ(written.size(), 2 + classes.persistentTagged.size());

  std::string path = TempPath("catalogue");
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  OM_file_t* read = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &read), 0);
  std::remove(path.c_str());

  // The file names no transient class, and no transient attribute whose name
  // no stored attribute shares. Names are stored as a 32-bit length and bytes.
  auto stored = [&bytes](const std::string& name) {
    uint32_t n = static_cast<uint32_t>(name.size());
    std::string encoded(reinterpret_cast<const char*>(&n), sizeof n);
    return bytes.find(encoded + name) != std::string::npos;
  };
  ASSERT_TRUE(stored("Vorn::CATALOGUE_HOLDER"));
  std::set<std::string> persistentNames, transientNames;
  for (const ClassRow& row : ClassRows()) {
    int id = OM_ask_class_id_of_name(row.name);
    if (ClassFlags(id) & kTransientClass) {
      EXPECT_FALSE(stored(row.name)) << row.name << " is in the file";
      continue;
    }
    for (const ClassAttributeStruct* a : AllAttributes(id))
      ((a->flags & kTransientAtt) ? transientNames : persistentNames).insert(a->name);
  }
  for (const std::string& name : transientNames) {
    if (persistentNames.count(name)) continue;
    EXPECT_FALSE(stored(name)) << "transient attribute " << name << " is in the file";
  }
  std::vector<Object*> back = FileObjects(read);

  // Same objects in the same order, attribute by attribute.
  Dumper persistent(Dumper::kPersistent);
  ASSERT_EQ(back.size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(TAG_ask_sub_file_id_of_tag(OM_ask_object_tag(back[i])),
              TAG_ask_sub_file_id_of_tag(OM_ask_object_tag(written[i])));
    std::string expected = persistent.Dump(written[i]);
    std::string actual = persistent.Dump(back[i]);
    if (ClassName(written[i]) != "Vorn::CATALOGUE_HOLDER") {
      EXPECT_EQ(actual, expected);
      continue;
    }
    // The holder's members one by one, so that a difference names its class.
    int n = OM_vask_array_length(written[i], Vorn::CATALOGUE_HOLDER::membersAttId);
    ASSERT_EQ(OM_vask_array_length(back[i], Vorn::CATALOGUE_HOLDER::membersAttId), n);
    for (int m = 0; m < n; ++m) {
      Object* w = OM_ask_pointer_elem(written[i], Vorn::CATALOGUE_HOLDER::membersAttId, m);
      Object* b = OM_ask_pointer_elem(back[i], Vorn::CATALOGUE_HOLDER::membersAttId, m);
      ASSERT_NE(b, nullptr) << ClassName(w);
      EXPECT_EQ(persistent.Dump(b), persistent.Dump(w));
    }
  }

  // Transient attributes did not travel: every read object, sub-objects
  // included, holds in them what a new object of its class holds.
  Dumper transient(Dumper::kTransient);
  int checked = 0;
  std::vector<const Object*> pending(back.begin(), back.end());
  while (!pending.empty()) {
    const Object* b = pending.back();
    pending.pop_back();
    int id = OM_ask_object_class(b);
    EXPECT_FALSE(ClassFlags(id) & kTransientClass) << OM_ask_class_name(id) << " was written";
    Object* fresh = Vorn::OM::ObjectFactory::CreateObject(id, 1, nullptr);
    EXPECT_EQ(transient.Dump(b), transient.Dump(fresh)) << OM_ask_class_name(id);
    OM_delete_object(fresh);
    ++checked;
    for (const Object* sub : Dumper::OwnedSubObjects(b)) pending.push_back(sub);
  }
  EXPECT_GT(checked, static_cast<int>(classes.persistentTagged.size() + classes.persistentSub.size()));

  // Deleting the tops deletes what they own; nothing stays alive. A raw
  // pointer is a cache its class owns and deletes with it: the stand-in
  // address goes first.
  for (Object* o : transients) ForgetRawPointers(o);
  for (Object* o : FileObjects(file)) ForgetRawPointers(o);
  for (auto it = transients.rbegin(); it != transients.rend(); ++it) OM_delete_object(*it);
  for (auto it = back.rbegin(); it != back.rend(); ++it) OM_delete_object(*it);
  std::vector<Object*> tops = FileObjects(file);
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) OM_delete_object(*it);
  EXPECT_EQ(LiveObjectsBesidesServices(), liveBefore);
}

TEST(CatalogueLifecycle, AbstractClassesAreNotCreatable) {
  CatalogueClasses classes = Classify();
  ASSERT_EQ(classes.abstract.size(), 6u);
  int liveBefore = OM_ask_live_object_count();
  for (int id : classes.abstract) {
    OM_class_info_t info{};
    ASSERT_EQ(OM_ask_class_info(id, &info), 0);
    EXPECT_FALSE(info.hasSizeCallback) << info.name;
    EXPECT_ANY_THROW(Vorn::OM::ObjectFactory::CreateObject(id, 1, nullptr)) << info.name;
  }
  EXPECT_EQ(OM_ask_live_object_count(), liveBefore);
}

}  // namespace
}  // namespace catalogue
