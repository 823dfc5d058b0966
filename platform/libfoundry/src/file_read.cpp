// Reading part files. The whole file is parsed and checked before the first
// object is made, so a damaged or hostile file changes nothing; objects are
// then built inside a private mark that is rolled back if anything fails.

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "file_format.h"
#include "foundry/journal.h"
#include "om_internal.h"
#include "registry_state.h"

namespace Vorn {
namespace OM {

namespace {

using PartFile::Reader;

struct Failure {
  int code;
  std::string why;
};

[[noreturn]] void Fail(int code, std::string why) { throw Failure{code, std::move(why)}; }
[[noreturn]] void Corrupt(const std::string& why) { Fail(FOUNDRY_ERR_FILE_CORRUPT, why); }

struct RAttr {
  uint32_t number;
  uint32_t typeAndCount;
  uint32_t flags;
  std::string name;
  const AttrInfo* target = nullptr;  // null: not stored by the registered class, skipped
};

struct RClass {
  uint32_t schema;
  std::vector<std::string> names;  // registered name, then former names
  uint32_t number;
  uint32_t flags;
  uint32_t parent;
  std::vector<RAttr> attrs;
  ClassInfo* resolved = nullptr;
};

struct RSchema {
  std::vector<std::string> names;  // full name, then short names
  uint32_t version;
};

struct RValue {
  uint32_t cls;
  uint32_t attr;
  uint32_t count;
  const unsigned char* data;
};

struct RObject {
  uint32_t cls;
  uint32_t subFileId;
  uint32_t owner;
  std::vector<RValue> values;
};

struct RSection {
  uint32_t kind;
  uint32_t version;
  const unsigned char* body;  // after the version
  size_t size;
};

struct Parsed {
  std::string name;
  uint32_t nextSubFileId = 1;
  std::vector<RSchema> schemas;
  std::vector<RClass> classes;
  std::vector<RObject> objects;
  std::vector<RSection> extras;  // ascending kind
};

unsigned FileElemSize(unsigned type) {
  switch (type) {
    case AttTypeLogical: return 1;
    case AttTypeShort: return 2;
    case AttTypeInt: return 4;
    case AttTypePointer: return 4;
    case AttTypeDouble: return 8;
    case AttTypeByte: return 1;
    case AttTypeTag: return 4;
    case AttTypeString: return 1;
    case AttTypeText: return 1;
    case AttTypeKernelTag: return 4;
    default: return 0;
  }
}

// The next section's body, checked against its checksum; *kind receives its kind.
Reader AnySectionBody(Reader& r, uint32_t* kind) {
  *kind = r.u32();
  uint32_t length = r.u32();
  uint32_t crc = r.u32();
  const unsigned char* body = r.raw(length);
  if (!r.ok()) Corrupt("truncated section");
  if (PartFile::Crc32(body, length) != crc) Corrupt("section checksum mismatch");
  return Reader(body, length);
}

Reader SectionBody(Reader& r, uint32_t kind) {
  uint32_t k = 0;
  Reader body = AnySectionBody(r, &k);
  if (k != kind) Corrupt("sections out of order");
  return body;
}

void End(Reader& r, const char* what) {
  if (!r.ok()) Corrupt(std::string("truncated ") + what);
  if (r.remaining() != 0) Corrupt(std::string("trailing bytes in ") + what);
}

Parsed Parse(const unsigned char* bytes, size_t size) {
  Parsed p;
  Reader r(bytes, size);
  const unsigned char* magic = r.raw(sizeof PartFile::kMagic);
  if (!magic || std::memcmp(magic, PartFile::kMagic, sizeof PartFile::kMagic) != 0) Corrupt("not a part file");
  uint32_t version = r.u32();
  if (version < 1 || version > PartFile::kFormatVersion) Corrupt("unknown format version");
  uint32_t sections = r.u32();
  if (sections < PartFile::kOwnSections || (version == 1 && sections != PartFile::kOwnSections))
    Corrupt("wrong section count");
  uint64_t payload = r.u64();
  if (!r.ok() || payload != r.remaining()) Corrupt("payload length does not match the file");

  Reader f = SectionBody(r, PartFile::SectionFile);
  p.name = f.str();
  p.nextSubFileId = f.u32();
  End(f, "file section");

  Reader s = SectionBody(r, PartFile::SectionSchemas);
  uint32_t ns = s.count(12);
  for (uint32_t i = 0; i < ns && s.ok(); ++i) {
    RSchema schema;
    schema.names.push_back(s.str());
    schema.version = s.u32();
    uint32_t aliases = s.count(4);
    for (uint32_t k = 0; k < aliases && s.ok(); ++k) schema.names.push_back(s.str());
    p.schemas.push_back(std::move(schema));
  }
  End(s, "schema section");

  Reader c = SectionBody(r, PartFile::SectionClasses);
  uint32_t nc = c.count(28);
  for (uint32_t i = 0; i < nc && c.ok(); ++i) {
    RClass cls;
    cls.schema = c.u32();
    cls.names.push_back(c.str());
    uint32_t formers = c.count(4);
    for (uint32_t k = 0; k < formers && c.ok(); ++k) cls.names.push_back(c.str());
    cls.number = c.u32();
    cls.flags = c.u32();
    cls.parent = c.u32();
    uint32_t na = c.count(16);
    for (uint32_t k = 0; k < na && c.ok(); ++k) {
      RAttr a;
      a.number = c.u32();
      a.typeAndCount = c.u32();
      a.flags = c.u32();
      a.name = c.str();
      cls.attrs.push_back(std::move(a));
    }
    if (cls.schema >= p.schemas.size()) Corrupt("class names an unknown schema");
    if (cls.parent > i) Corrupt("class names a later base");
    p.classes.push_back(std::move(cls));
  }
  End(c, "class section");

  Reader o = SectionBody(r, PartFile::SectionObjects);
  uint32_t no = o.count(16);
  for (uint32_t i = 0; i < no && o.ok(); ++i) {
    RObject obj;
    obj.cls = o.u32();
    obj.subFileId = o.u32();
    obj.owner = o.u32();
    uint32_t nv = o.count(12);
    if (obj.cls >= p.classes.size()) Corrupt("object of an unknown class");
    for (uint32_t k = 0; k < nv && o.ok(); ++k) {
      RValue v;
      v.cls = o.u32();
      v.attr = o.u32();
      v.count = o.u32();
      if (!o.ok()) break;
      if (v.cls >= p.classes.size() || v.attr >= p.classes[v.cls].attrs.size()) Corrupt("value of an unknown attribute");
      unsigned es = FileElemSize(p.classes[v.cls].attrs[v.attr].typeAndCount & 0xFFFFu);
      if (es == 0) Corrupt("attribute of an unknown type");
      if (v.count > o.remaining() / es) Corrupt("value runs past the section");
      v.data = o.raw(static_cast<size_t>(v.count) * es);
      obj.values.push_back(v);
    }
    p.objects.push_back(std::move(obj));
  }
  End(o, "object section");

  for (uint32_t i = PartFile::kOwnSections; i < sections; ++i) {
    RSection extra{};
    Reader x = AnySectionBody(r, &extra.kind);
    if (extra.kind < kFirstExtraSection) Corrupt("object-manager section after the objects");
    if (!p.extras.empty() && extra.kind <= p.extras.back().kind) Corrupt("sections out of order or repeated");
    extra.version = x.u32();
    if (!x.ok()) Corrupt("truncated section version");
    extra.size = x.remaining();
    extra.body = x.raw(extra.size);
    p.extras.push_back(extra);
  }
  if (r.remaining() != 0) Corrupt("trailing bytes");
  return p;
}

uint32_t ReadU32(const unsigned char* d) {
  return static_cast<uint32_t>(d[0]) | static_cast<uint32_t>(d[1]) << 8 | static_cast<uint32_t>(d[2]) << 16 |
         static_cast<uint32_t>(d[3]) << 24;
}

void Resolve(Parsed& p) {
  for (RClass& c : p.classes) {
    const RSchema& schema = p.schemas[c.schema];
    std::vector<OM_attribute_mapping_s> mappings;
    int code = 0;
    std::string why;
    c.resolved = FindClassForFile(schema.names, schema.version, c.names, &mappings, &code, &why);
    if (!c.resolved) Fail(code, why);
    for (RAttr& a : c.attrs) {
      uint32_t number = a.number;
      for (const OM_attribute_mapping_s& m : mappings)
        if (m.oldNumber == number) number = m.newNumber;
      const AttrInfo* target = nullptr;
      for (const AttrInfo* x : c.resolved->attrs)
        if (x->number == number) target = x;
      if (!target)
        for (const AttrInfo* x : c.resolved->attrs)
          if (x->name == a.name) target = x;
      if (!target || target->transient || target->isHolder) continue;
      unsigned type = a.typeAndCount & 0xFFFFu;
      bool owned = (a.flags & AttFlagOwned) != 0;
      if (type != target->type || (a.typeAndCount >> 16) != target->countField || owned != target->owned)
        Fail(FOUNDRY_ERR_FILE_SCHEMA, "attribute " + a.name + " of class " + c.resolved->name +
                                          " is stored with another type");
      a.target = target;
    }
  }
}

// The classes a pointer or tag attribute holds: those it declares and those
// its family declared besides (OM_declare_also_referenced). Empty when it
// declares none or names a class this session lacks: nothing to hold the
// object against then.
std::vector<ClassInfo*> DeclaredClasses(const AttrInfo* a) {
  std::vector<ClassInfo*> out;
  if (!a || !a->rec || (a->type != AttTypePointer && a->type != AttTypeTag)) return out;
  const unsigned count = a->rec->valueBitsAndRefCount >> 16;
  for (unsigned k = 0; k < count && a->rec->referenced; ++k) {
    ClassInfo* c = FindClassByName(a->rec->referenced[k]);
    if (!c) return {};
    out.push_back(c);
  }
  for (const std::string& name : a->alsoReferenced)
    if (ClassInfo* c = FindClassByName(name.c_str())) out.push_back(c);
  return out;
}

// Whether an object of class `of` may stand where `declared` is: of that
// class or one derived from it, or, through a tag, of a generic class the
// declared one derives from (OM_declare_generic_class).
bool Holds(ClassInfo* declared, ClassInfo* of, bool tag) {
  if (ClassDerives(of, declared)) return true;
  if (!tag) return false;
  for (const std::string& name : Reg().genericClasses)
    if (of->name == name && ClassDerives(declared, of)) return true;
  return false;
}

// Structure checks: classes, tags, owners and references all consistent.
void Check(const Parsed& p) {
  size_t n = p.objects.size();
  std::map<const AttrInfo*, std::vector<ClassInfo*>> declared;
  std::set<uint32_t> subFileIds;
  std::vector<uint32_t> ownedBy(n, 0);  // index + 1 of the object whose owned slot holds it
  for (size_t i = 0; i < n; ++i) {
    const RObject& o = p.objects[i];
    ClassInfo* cls = p.classes[o.cls].resolved;
    if (cls->isTransient() || (cls->flags & ClassFlagAbstract) || !cls->size)
      Fail(FOUNDRY_ERR_FILE_SCHEMA, "class " + cls->name + " cannot be instantiated from a file");
    if (cls->isSubObject()) {
      if (o.subFileId != 0 || o.owner == 0 || o.owner > n || o.owner == i + 1) Corrupt("sub-object without an owner");
    } else {
      if (o.subFileId == 0 || o.owner != 0) Corrupt("tagged object without a sub-file id");
      if (!subFileIds.insert(o.subFileId).second) Corrupt("sub-file id used twice");
      if (o.subFileId >= p.nextSubFileId) Corrupt("sub-file id beyond the file's counter");
    }
    std::set<std::pair<uint32_t, uint32_t>> seen;
    for (const RValue& v : o.values) {
      if (!seen.insert({v.cls, v.attr}).second) Corrupt("attribute stored twice");
      if (!ClassDerives(cls, p.classes[v.cls].resolved)) Corrupt("value of another class's attribute");
      const RAttr& fa = p.classes[v.cls].attrs[v.attr];
      unsigned type = fa.typeAndCount & 0xFFFFu;
      const AttrInfo* t = fa.target;
      if (t && !t->variable && v.count != t->fixedCount) Corrupt("fixed array of the wrong length");
      if (type == AttTypeLogical)
        for (uint32_t k = 0; k < v.count; ++k)
          if (v.data[k] > 1) Corrupt("logical value other than 0 or 1");
      if (type != AttTypePointer && type != AttTypeTag) continue;
      for (uint32_t k = 0; k < v.count; ++k) {
        uint32_t ref = ReadU32(v.data + 4 * k);
        if (ref == 0) continue;
        if (ref > n) Corrupt("reference to an unknown object");
        const RObject& target = p.objects[ref - 1];
        if (type == AttTypeTag && target.subFileId == 0) Corrupt("tag reference to a sub-object");
        if (t) {
          auto d = declared.find(t);
          if (d == declared.end()) d = declared.emplace(t, DeclaredClasses(t)).first;
          ClassInfo* of = p.classes[target.cls].resolved;
          const bool tag = type == AttTypeTag;
          if (!d->second.empty() &&
              std::none_of(d->second.begin(), d->second.end(), [&](ClassInfo* c) { return Holds(c, of, tag); }))
            Corrupt("reference " + t->name + " of " + cls->name + " to an object of class " + of->name);
        }
        if (type == AttTypePointer && (fa.flags & AttFlagOwned)) {
          if (target.owner != i + 1 || ownedBy[ref - 1] != 0) Corrupt("owned object claimed by another owner");
          ownedBy[ref - 1] = static_cast<uint32_t>(i + 1);
        }
      }
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const RObject& o = p.objects[i];
    if (o.subFileId != 0) continue;
    if (ownedBy[i] != o.owner) Corrupt("sub-object not held by its owner");
    // The owner chain must end at a tagged object.
    size_t steps = 0;
    for (uint32_t up = o.owner; p.objects[up - 1].subFileId == 0; up = p.objects[up - 1].owner)
      if (++steps > n) Corrupt("ownership cycle");
  }
}

// How kernel-tag values are read: through the map of the file's kernel
// section; as 0 when the session keeps kernel entities in files but this file
// has none; as they are when nothing in the session does.
enum class KernelTagRead { Keep, Map, Null };

struct Sections {
  std::vector<std::unique_ptr<FileSectionContent>> contents;  // ascending kind
  const FileSectionContent* kernel = nullptr;

  // Takes back what the contents made, last first.
  void Undo(size_t made) {
    while (made > 0) contents[--made]->Finish(false);
  }
};

template <class F>
int Guarded(F f) {
  try {
    return f();
  } catch (const Error::Exception& e) {  // a damaged file refuses with a code: an internal error its data trips is corruption
    e.endHandling();
    return e.askCode() ? e.askCode() : FOUNDRY_ERR_FILE_CORRUPT;
  } catch (const std::bad_alloc&) {  // no memory for what the file holds: 903
    return 903;
  }
}

Sections ReadSections(const Parsed& p) {
  Sections out;
  for (const RSection& x : p.extras) {
    const PartFile::ExtraSection* known = PartFile::FindExtraSection(x.kind);
    if (!known) Fail(FOUNDRY_ERR_FILE_SCHEMA, "section of kind " + std::to_string(x.kind) + " is not known");
    if (x.version == 0) Corrupt("section version 0");
    if (x.version > known->version)
      Fail(FOUNDRY_ERR_FILE_SCHEMA, "section of kind " + std::to_string(x.kind) + " is newer than this session's");
    std::unique_ptr<FileSectionContent> content;
    int code = Guarded([&] { return known->section->Read(x.version, x.body, x.size, content); });
    if (code == 0 && !content) code = FOUNDRY_ERR_FILE_CORRUPT;
    if (code) Fail(code, "section of kind " + std::to_string(x.kind) + " refused");
    if (known->holdsKernelTags) out.kernel = content.get();
    out.contents.push_back(std::move(content));
  }
  return out;
}

// Every kernel tag a stored object holds must name an entity of the kernel section.
void CheckKernelTags(const Parsed& p, const FileSectionContent& kernel) {
  const std::vector<tag_t>& held = kernel.KernelTags();
  for (const RObject& o : p.objects)
    for (const RValue& v : o.values) {
      const RAttr& fa = p.classes[v.cls].attrs[v.attr];
      if ((fa.typeAndCount & 0xFFFFu) != AttTypeKernelTag || !fa.target) continue;
      for (uint32_t k = 0; k < v.count; ++k) {
        tag_t t = ReadU32(v.data + 4 * k);
        if (t && !std::binary_search(held.begin(), held.end(), t)) Corrupt("kernel tag without a stored entity");
      }
    }
}

void Build(const Parsed& p, OM_file_s* file, KernelTagRead kernelTags, const KernelTagMap& map) {
  std::vector<ObjectRecord*> recs;
  recs.reserve(p.objects.size());
  for (const RObject& o : p.objects) {
    ObjectRecord* rec = ObjectRecord::of(Store::Create(p.classes[o.cls].resolved, true));
    recs.push_back(rec);
    if (o.subFileId) FileJoinAs(rec, file, o.subFileId);
  }
  for (size_t i = 0; i < p.objects.size(); ++i) {
    ObjectRecord* rec = recs[i];
    for (const RValue& v : p.objects[i].values) {
      const AttrInfo* a = p.classes[v.cls].attrs[v.attr].target;
      if (!a) continue;
      Slot slot = ResolveSlot(rec, a, true);
      if (a->type == AttTypeString || a->type == AttTypeText) {
        VariableObject* s = SlotStorage(slot, true);
        ResizeStorage(s, static_cast<int>(v.count) + 1);
        std::memcpy(VlaAccess::data(s), v.data, v.count);
        VlaAccess::data(s)[v.count] = 0;
        continue;
      }
      if (a->variable) {
        if (v.count > 0x7FFFFFFFu) Corrupt("array too long");
        ResizeStorage(SlotStorage(slot, true), static_cast<int>(v.count));
      }
      ElementRange e = Elements(rec, a);
      if (e.store) LogStorage(e.store);
      else LogRecord(rec);
      for (uint32_t k = 0; k < v.count; ++k) {
        unsigned char* elem = e.data + static_cast<size_t>(k) * e.elemSize;
        const unsigned char* src = v.data + static_cast<size_t>(k) * FileElemSize(a->type);
        if (a->type == AttTypePointer || a->type == AttTypeTag) {
          uint32_t ref = ReadU32(src);
          ObjectRecord* target = ref ? recs[ref - 1] : nullptr;
          if (a->type == AttTypeTag) PutTag(rec, a, e.store, elem, target ? target->tag : 0);
          else PutPointer(rec, a, e.store, elem, target ? target->object : nullptr);
        } else if (a->type == AttTypeLogical) {
          logical b = src[0] != 0;
          std::memcpy(elem, &b, sizeof b);
        } else if (a->type == AttTypeKernelTag && kernelTags != KernelTagRead::Keep) {
          tag_t t = ReadU32(src);
          if (t && kernelTags == KernelTagRead::Map) {
            auto it = map.find(t);
            if (it == map.end()) Corrupt("kernel tag the kernel section did not make");
            t = it->second;
          } else {
            t = 0;
          }
          std::memcpy(elem, &t, sizeof t);
        } else {
          std::memcpy(elem, src, e.elemSize);
        }
      }
    }
  }
  for (size_t i = 0; i < p.objects.size(); ++i)
    if (p.objects[i].subFileId)
      if (MethodicObject* m = dynamic_cast<MethodicObject*>(recs[i]->object)) m->cascade_post_load();
}

int Load(const unsigned char* bytes, size_t size, OM_file_t** out) {
  Parsed parsed;
  Sections sections;
  try {
    parsed = Parse(bytes, size);
    Resolve(parsed);
    Check(parsed);
    sections = ReadSections(parsed);
    if (sections.kernel) CheckKernelTags(parsed, *sections.kernel);
  } catch (const Failure& f) {  // the reader's own refusal of a damaged file, with its reason
    ERROR_note(__FILE__, __LINE__, "part file refused: %s", f.why.c_str());
    return f.code;
  }
  KernelTagRead kernelTags = sections.kernel          ? KernelTagRead::Map
                             : PartFile::KernelSection() ? KernelTagRead::Null
                                                         : KernelTagRead::Keep;
  // What the sections hold is made first: the objects need the kernel tags it gets.
  KernelTagMap map;
  for (size_t made = 0; made < sections.contents.size(); ++made) {
    FileSectionContent& content = *sections.contents[made];
    if (int code = Guarded([&] { return content.Make(map); })) {
      sections.Undo(made);
      ERROR_note(__FILE__, __LINE__, "part file refused: a section could not be made (code %d)", code);
      return code;
    }
  }
  OM_file_s* file = new OM_file_s;
  file->name = parsed.name;
  file->nextSubFileId = parsed.nextSubFileId;
  OM_file_s* current = CurrentFile();
  OM_set_current_file(nullptr);
  int mark = 0;
  OM_journal_set_mark(&mark);
  int code = 0;
  try {
    Build(parsed, file, kernelTags, map);
  } catch (const Failure& f) {  // the reader's own refusal; the store goes back to the mark below
    code = f.code;
  } catch (const Error::Exception& e) {  // as Guarded: an internal error the file's data trips is corruption
    code = e.askCode() ? e.askCode() : FOUNDRY_ERR_FILE_CORRUPT;
  } catch (const std::bad_alloc&) {  // no memory for what the file holds: 903
    code = 903;
  }
  if (code) OM_journal_goto_mark(mark);
  OM_journal_delete_mark(mark);
  OM_set_current_file(current);
  if (code) {
    sections.Undo(sections.contents.size());
    delete file;
    return code;
  }
  for (auto& content : sections.contents) content->Finish(true);
  FileAdopt(file);
  *out = file;
  return 0;
}

}  // namespace

}  // namespace OM
}  // namespace Vorn

using namespace Vorn::OM;

extern "C" {

int OM_read_file_bytes(const void* bytes, size_t size, const char*, OM_file_t** file) {
  if (!file) return FOUNDRY_ERR_FILE_IO;
  *file = nullptr;
  if (!bytes && size) return FOUNDRY_ERR_FILE_IO;
  return Load(static_cast<const unsigned char*>(bytes), size, file);
}

int OM_read_file(const char* path, OM_file_t** file) {
  if (!file) return FOUNDRY_ERR_FILE_IO;
  *file = nullptr;
  if (!path) return FOUNDRY_ERR_FILE_IO;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return FOUNDRY_ERR_FILE_IO;
  std::vector<unsigned char> bytes;
  unsigned char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return FOUNDRY_ERR_FILE_IO;
  return Load(bytes.data(), bytes.size(), file);
}

}  // extern "C"
