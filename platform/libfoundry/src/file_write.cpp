// Files of the object manager: membership, sub-file ids, and writing a file's
// objects with their owned sub-object trees.

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "file_format.h"
#include "foundry/memory.h"
#include "om_internal.h"

namespace Vorn {
namespace OM {

namespace {

struct Files {
  std::vector<std::unique_ptr<OM_file_s>> all;
  OM_file_s* current = nullptr;
};

Files& F() {
  static Files* files = new Files;
  return *files;
}

}  // namespace

OM_file_s* CurrentFile() { return F().current; }

void FileJoin(ObjectRecord* rec, OM_file_s* file) {
  LogRecord(rec);
  Store::SetFile(rec, file);
  rec->subFileId = file ? file->nextSubFileId++ : 0;
}

void FileJoinAs(ObjectRecord* rec, OM_file_s* file, uint32_t subFileId) {
  LogRecord(rec);
  Store::SetFile(rec, file);
  rec->subFileId = subFileId;
  if (subFileId >= file->nextSubFileId) file->nextSubFileId = subFileId + 1;
}

void FileAdopt(OM_file_s* file) { F().all.emplace_back(file); }

OM_file_s* NewFile(const char* name) {
  OM_file_s* file = new OM_file_s;
  file->name = name ? name : "";
  FileAdopt(file);
  return file;
}

std::vector<ObjectRecord*> FileMembers(OM_file_s* file) {
  // Filtered before ordering: the store holds every file's records.
  std::vector<ObjectRecord*> out;
  for (ObjectRecord* rec : Store::RecordsOfFile(file))
    if (!rec->dead() && rec->tag && !rec->owner) out.push_back(rec);
  std::sort(out.begin(), out.end(), [](ObjectRecord* a, ObjectRecord* b) { return a->serial < b->serial; });
  std::stable_sort(out.begin(), out.end(),
                   [](ObjectRecord* a, ObjectRecord* b) { return a->subFileId < b->subFileId; });
  return out;
}

namespace PartFile {

uint32_t Crc32(const unsigned char* data, size_t size) {
  static uint32_t table[256];
  static bool made = false;
  if (!made) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    made = true;
  }
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace PartFile

std::vector<AttrInfo*> StoredAttributes(ClassInfo* cls) {
  std::vector<AttrInfo*> out;
  for (AttrInfo* a : cls->attrs)
    if (!a->transient && !a->isHolder && a->type != AttTypeRawPointer) out.push_back(a);
  return out;
}

namespace {

using PartFile::Writer;

struct Plan {
  std::vector<ObjectRecord*> objects;  // file order: each top object, then its tree
  std::unordered_map<ObjectRecord*, uint32_t> index;
  std::vector<ClassInfo*> classes;
  std::unordered_map<ClassInfo*, uint32_t> classIndex;
  std::vector<std::string> schemas;
  std::map<std::string, uint32_t> schemaIndex;
};

uint32_t NoteClass(Plan& plan, ClassInfo* cls) {
  auto it = plan.classIndex.find(cls);
  if (it != plan.classIndex.end()) return it->second;
  if (ClassInfo* parent = ResolveParent(cls)) NoteClass(plan, parent);
  if (!plan.schemaIndex.count(cls->schema)) {
    plan.schemaIndex[cls->schema] = static_cast<uint32_t>(plan.schemas.size());
    plan.schemas.push_back(cls->schema);
  }
  uint32_t i = static_cast<uint32_t>(plan.classes.size());
  plan.classes.push_back(cls);
  plan.classIndex[cls] = i;
  return i;
}

void AddTree(Plan& plan, ObjectRecord* rec) {
  plan.index[rec] = static_cast<uint32_t>(plan.objects.size());
  plan.objects.push_back(rec);
  NoteClass(plan, rec->cls);
  for (AttrInfo* a : AllAttributes(rec->cls)) {
    if (!a->owned || a->isHolder || a->transient) continue;
    ElementRange e = Elements(rec, a);
    for (int i = 0; i < e.count; ++i) {
      ObjectRecord* sub = TargetOfValue(a, e.data + static_cast<size_t>(i) * e.elemSize);
      if (sub && !sub->dead() && sub->owner == rec && !sub->cls->isTransient() && !plan.index.count(sub))
        AddTree(plan, sub);
    }
  }
}

void Section(Writer& out, uint32_t kind, const Writer& body) {
  out.u32(kind);
  out.u32(static_cast<uint32_t>(body.bytes.size()));
  out.u32(PartFile::Crc32(body.bytes.data(), body.bytes.size()));
  out.raw(body.bytes.data(), body.bytes.size());
}

// Kernel tags the stored objects' kernel-tag attributes hold, distinct and ascending.
std::vector<tag_t> KernelTagsOf(const Plan& plan) {
  std::set<tag_t> tags;
  for (ObjectRecord* rec : plan.objects)
    for (ClassInfo* c = rec->cls; c; c = ResolveParent(c))
      for (AttrInfo* a : StoredAttributes(c)) {
        if (a->type != AttTypeKernelTag || !ResolveSlot(rec, a, false).addr) continue;
        ElementRange e = Elements(rec, a);
        for (int i = 0; i < e.count; ++i) {
          tag_t t;
          std::memcpy(&t, e.data + static_cast<size_t>(i) * e.elemSize, sizeof t);
          if (t) tags.insert(t);
        }
      }
  return std::vector<tag_t>(tags.begin(), tags.end());
}

// kernelStored: the kernel tags the file's kernel section holds (others are
// written as 0), or null to write kernel tags as they are.
void WriteValue(Writer& w, const Plan& plan, ObjectRecord* rec, const AttrInfo* a, uint32_t classIdx,
                uint32_t attrIdx, const std::unordered_set<tag_t>* kernelStored) {
  Slot slot = ResolveSlot(rec, a, false);
  if (!slot.addr) return;
  ElementRange e = Elements(rec, a);
  if ((a->type == AttTypeString || a->type == AttTypeText)) {
    if (!e.store || e.count == 0) return;  // null text: absent
    w.u32(classIdx);
    w.u32(attrIdx);
    w.u32(static_cast<uint32_t>(e.count - 1));  // without the terminator
    w.raw(e.data, static_cast<size_t>(e.count - 1));
    return;
  }
  w.u32(classIdx);
  w.u32(attrIdx);
  w.u32(static_cast<uint32_t>(e.count));
  for (int i = 0; i < e.count; ++i) {
    const unsigned char* elem = e.data + static_cast<size_t>(i) * e.elemSize;
    if (a->type == AttTypePointer || a->type == AttTypeTag) {
      ObjectRecord* target = TargetOfValue(a, elem);
      auto it = target && !target->dead() ? plan.index.find(target) : plan.index.end();
      uint32_t ref = it == plan.index.end() ? 0 : it->second + 1;
      if (a->type == AttTypeTag && ref && !target->tag) ref = 0;
      w.u32(ref);
    } else if (a->type == AttTypeLogical) {
      logical b;
      std::memcpy(&b, elem, sizeof b);
      w.u8(b ? 1 : 0);
    } else if (a->type == AttTypeKernelTag && kernelStored) {
      tag_t t;
      std::memcpy(&t, elem, sizeof t);
      w.u32(kernelStored->count(t) ? t : 0);
    } else {
      w.raw(elem, e.elemSize);
    }
  }
}

Plan MakePlan(OM_file_s* file) {
  Plan plan;
  for (ObjectRecord* top : FileMembers(file))
    if (!top->cls->isTransient()) AddTree(plan, top);
  return plan;
}

struct SectionBody {
  uint32_t kind;
  Writer body;
};

// The registered sections' bodies, each led by its version. A section that
// holds kernel entities sets `kernelStored` to the tags it holds.
int WriteExtraSections(const Plan& plan, std::vector<SectionBody>& out,
                       std::optional<std::unordered_set<tag_t>>& kernelStored) {
  const std::vector<PartFile::ExtraSection>& sections = PartFile::ExtraSections();
  if (sections.empty()) return 0;
  const std::vector<tag_t> kernelTags = KernelTagsOf(plan);
  for (const PartFile::ExtraSection& s : sections) {
    std::vector<unsigned char> bytes;
    std::vector<tag_t> stored;
    int code = 0;
    try {
      code = s.section->Write(kernelTags, bytes, stored);
    } catch (const Error::Exception& e) {  // a section that cannot be written fails the write with a code, 0 as an I/O failure
      e.endHandling();
      code = e.askCode() ? e.askCode() : FOUNDRY_ERR_FILE_IO;
    } catch (const std::bad_alloc&) {  // no memory for the section: 903
      code = 903;
    }
    if (code) return code;
    SectionBody body{s.kind, {}};
    body.body.u32(s.version);
    body.body.raw(bytes.data(), bytes.size());
    out.push_back(std::move(body));
    if (s.holdsKernelTags) kernelStored.emplace(stored.begin(), stored.end());
  }
  return 0;
}

int Serialise(OM_file_s* file, std::vector<unsigned char>& bytes) {
  Plan plan = MakePlan(file);
  std::vector<SectionBody> extras;
  std::optional<std::unordered_set<tag_t>> kernelStored;
  if (int code = WriteExtraSections(plan, extras, kernelStored)) return code;

  Writer fileBody;
  fileBody.str(file->name);
  fileBody.u32(file->nextSubFileId);

  Writer schemas;
  schemas.u32(static_cast<uint32_t>(plan.schemas.size()));
  std::unordered_map<std::string, ClassInfo*> schemaClass;
  for (ClassInfo* c : plan.classes) schemaClass.emplace(c->schema, c);
  for (const std::string& s : plan.schemas) {
    ClassInfo* c = schemaClass[s];
    schemas.str(s);
    schemas.u32(c->version);
    schemas.u32(static_cast<uint32_t>(c->schemaNames.size()));
    for (const std::string& alias : c->schemaNames) schemas.str(alias);
  }

  Writer classes;
  classes.u32(static_cast<uint32_t>(plan.classes.size()));
  for (ClassInfo* c : plan.classes) {
    classes.u32(plan.schemaIndex[c->schema]);
    classes.str(c->name);
    classes.u32(static_cast<uint32_t>(c->formerNames.size()));
    for (const std::string& f : c->formerNames) classes.str(f);
    classes.u32(c->number);
    classes.u32(c->flags);
    ClassInfo* parent = ResolveParent(c);
    classes.u32(parent ? plan.classIndex[parent] + 1 : 0);
    std::vector<AttrInfo*> stored = StoredAttributes(c);
    classes.u32(static_cast<uint32_t>(stored.size()));
    for (AttrInfo* a : stored) {
      classes.u32(a->number);
      classes.u32(a->rec->typeAndCount);
      classes.u32(a->flags);
      classes.str(a->name);
    }
  }

  Writer objects;
  objects.u32(static_cast<uint32_t>(plan.objects.size()));
  for (ObjectRecord* rec : plan.objects) {
    objects.u32(plan.classIndex[rec->cls]);
    objects.u32(rec->tag ? rec->subFileId : 0);
    auto owner = rec->owner ? plan.index.find(rec->owner) : plan.index.end();
    objects.u32(owner == plan.index.end() ? 0 : owner->second + 1);
    Writer values;
    uint32_t count = 0;
    std::vector<ClassInfo*> chain;
    for (ClassInfo* c = rec->cls; c; c = ResolveParent(c)) chain.push_back(c);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      std::vector<AttrInfo*> stored = StoredAttributes(*it);
      for (size_t i = 0; i < stored.size(); ++i) {
        size_t before = values.bytes.size();
        WriteValue(values, plan, rec, stored[i], plan.classIndex[*it], static_cast<uint32_t>(i),
                   kernelStored ? &*kernelStored : nullptr);
        count += values.bytes.size() != before;
      }
    }
    objects.u32(count);
    objects.raw(values.bytes.data(), values.bytes.size());
  }

  Writer payload;
  Section(payload, PartFile::SectionFile, fileBody);
  Section(payload, PartFile::SectionSchemas, schemas);
  Section(payload, PartFile::SectionClasses, classes);
  Section(payload, PartFile::SectionObjects, objects);
  for (const SectionBody& extra : extras) Section(payload, extra.kind, extra.body);

  Writer out;
  out.raw(PartFile::kMagic, sizeof PartFile::kMagic);
  out.u32(PartFile::kFormatVersion);
  out.u32(static_cast<uint32_t>(PartFile::kOwnSections + extras.size()));
  out.u64(payload.bytes.size());
  out.raw(payload.bytes.data(), payload.bytes.size());
  bytes = std::move(out.bytes);
  return 0;
}

}  // namespace

std::vector<ObjectRecord*> StoredObjects(OM_file_s* file, std::optional<std::unordered_set<tag_t>>* kernelStored) {
  Plan plan = MakePlan(file);
  if (kernelStored) {
    std::vector<SectionBody> extras;
    if (WriteExtraSections(plan, extras, *kernelStored) != 0) kernelStored->reset();
  }
  return plan.objects;
}

}  // namespace OM
}  // namespace Vorn

using namespace Vorn::OM;

extern "C" {

OM_file_t* OM_create_file(const char* name) { return NewFile(name); }

const char* OM_ask_file_name(const OM_file_t* file) { return file ? file->name.c_str() : nullptr; }

void OM_set_current_file(OM_file_t* file) { F().current = file; }

OM_file_t* OM_ask_current_file(void) { return F().current; }

int OM_add_to_file(OM_file_t* file, OM_object_t* object) {
  if (!file || !object) return FOUNDRY_ERR_BAD_OBJECT;
  ObjectRecord* rec = Store::RecordOfPointer(object);
  if (!rec || rec->dead() || !rec->tag || rec->owner) return FOUNDRY_ERR_BAD_OBJECT;
  if (rec->file == file) return 0;
  if (rec->file) return FOUNDRY_ERR_BAD_OBJECT;
  FileJoin(rec, file);
  return 0;
}

OM_file_t* OM_ask_file_of_object(const OM_object_t* object) {
  ObjectRecord* rec = Store::RecordOfPointer(object);
  if (!rec) return nullptr;
  while (rec->owner) rec = rec->owner;
  return rec->file;
}

int OM_init_tagged_object(OM_object_t* object, const OM_object_t* other) {
  OM_file_t* file = OM_ask_file_of_object(other);
  if (!file) return 0;
  return OM_add_to_file(file, object);
}

void OM_ask_kernel_tags_of_file(OM_file_t* file, int* count, tag_t** tags) {
  if (count) *count = 0;
  if (tags) *tags = nullptr;
  if (!file || !count || !tags) return;
  const std::vector<tag_t> held = KernelTagsOf(MakePlan(file));
  if (held.empty()) return;
  *tags = static_cast<tag_t*>(SM_alloc(held.size() * sizeof(tag_t)));
  std::copy(held.begin(), held.end(), *tags);
  *count = static_cast<int>(held.size());
}

void OM_ask_file_objects(OM_file_t* file, int* count, OM_object_t*** objects) {
  if (count) *count = 0;
  if (objects) *objects = nullptr;
  if (!file) return;
  std::vector<ObjectRecord*> members = FileMembers(file);
  if (members.empty()) return;
  if (objects) {
    auto** out = static_cast<OM_object_t**>(SM_alloc(members.size() * sizeof(OM_object_t*)));
    for (size_t i = 0; i < members.size(); ++i) out[i] = members[i]->object;
    *objects = out;
  }
  if (count) *count = static_cast<int>(members.size());
}

int OM_write_file(OM_file_t* file, const char* path) {
  if (!file || !path) return FOUNDRY_ERR_FILE_IO;
  std::vector<unsigned char> bytes;
  if (int code = Serialise(file, bytes)) return code;
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return FOUNDRY_ERR_FILE_IO;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  return ok ? 0 : FOUNDRY_ERR_FILE_IO;
}

unsigned int TAG_ask_sub_file_id_of_tag(tag_t tag) {
  ObjectRecord* rec = Store::RecordOfTag(tag);
  return rec && !rec->dead() ? rec->subFileId : 0;
}

}  // extern "C"
