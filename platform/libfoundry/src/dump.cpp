// Text dump of the whole store, for tests that compare states.

#include <cstdio>
#include <functional>
#include <string>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "file_format.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "om_internal.h"

namespace Vorn {
namespace OM {

namespace {

std::string Ref(ObjectRecord* target) {
  std::string s;
  if (!target) return s.append("?");
  s.append("#").append(std::to_string(target->serial));
  if (target->dead()) s.append("(dead)");
  return s;
}

// Names the object a reference names in a file dump, empty when it is not
// stored; the store dump (no namer) names tags and creation serials.
using Namer = std::function<std::string(ObjectRecord*)>;

// What a file dump needs to render references and kernel tags as written.
struct FileNames {
  Namer name;
  const std::unordered_set<tag_t>* kernelStored = nullptr;  // null: kernel tags as they are
};

void Element(std::string& out, const AttrInfo* a, const unsigned char* elem, const FileNames* file) {
  const Namer* name = file ? &file->name : nullptr;
  char buffer[64];
  switch (a->type) {
    case AttTypeLogical: {
      logical b;
      std::memcpy(&b, elem, sizeof b);
      out += b ? "true" : "false";
      return;
    }
    case AttTypeShort: {
      short v;
      std::memcpy(&v, elem, sizeof v);
      out += std::to_string(v);
      return;
    }
    case AttTypeByte: out += std::to_string(*elem); return;
    case AttTypeInt: {
      int v;
      std::memcpy(&v, elem, sizeof v);
      out += std::to_string(v);
      return;
    }
    case AttTypeDouble: {
      double d;
      std::memcpy(&d, elem, sizeof d);
      std::snprintf(buffer, sizeof buffer, "%.17g", d);
      out += buffer;
      return;
    }
    case AttTypeKernelTag: {
      tag_t t;
      std::memcpy(&t, elem, sizeof t);
      if (file && file->kernelStored && !file->kernelStored->count(t)) t = 0;
      out.append("k").append(std::to_string(t));
      return;
    }
    case AttTypeTag: {
      tag_t t;
      std::memcpy(&t, elem, sizeof t);
      if (!t) {
        out.append("0");
        return;
      }
      std::string named = name ? (*name)(Store::RecordOfTag(t)) : std::string();
      if (name) out.append(named.empty() ? "0" : named);
      else out.append("t").append(std::to_string(t)).append("=").append(Ref(Store::RecordOfTag(t)));
      return;
    }
    case AttTypePointer: {
      Object* p;
      std::memcpy(&p, elem, sizeof p);
      if (!p) out += "null";
      else if (!name) out += Ref(Store::RecordOfPointer(p));
      else if (std::string named = (*name)(Store::RecordOfPointer(p)); !named.empty()) out += named;
      else out += "null";
      return;
    }
    case AttTypeRawPointer: {
      void* p;
      std::memcpy(&p, elem, sizeof p);
      std::snprintf(buffer, sizeof buffer, "%p", p);
      out += buffer;
      return;
    }
    default: out += "?"; return;
  }
}

void Values(std::string& out, ObjectRecord* rec, const std::vector<const AttrInfo*>& attrs, const FileNames* file) {
  for (const AttrInfo* a : attrs) {
    Slot slot = ResolveSlot(rec, a, false);
    if (!slot.addr) continue;
    ElementRange e = Elements(rec, a);
    out.append("  ").append(a->name).append(" = ");
    if (a->type == AttTypeString || a->type == AttTypeText) {
      if (e.count) out.append("\"").append(reinterpret_cast<const char*>(e.data)).append("\"");
      else out.append("null");
    } else {
      if (a->variable) out.append("[").append(std::to_string(e.count)).append("]");
      out.append("{");
      for (int i = 0; i < e.count; ++i) {
        if (i) out.append(",");
        Element(out, a, e.data + static_cast<size_t>(i) * e.elemSize, file);
      }
      out.append("}");
    }
    out.append("\n");
  }
}

void Record(std::string& out, ObjectRecord* rec) {
  out.append(Ref(rec)).append(" ").append(rec->cls->name);
  if (rec->tag) out.append(" tag=").append(std::to_string(rec->tag));
  if (rec->owner) out.append(" owner=").append(Ref(rec->owner)).append(".").append(std::to_string(rec->ownerAtt));
  if (rec->file) out.append(" file=").append(rec->file->name).append(":").append(std::to_string(rec->subFileId));
  out.append("\n");
  std::vector<const AttrInfo*> attrs;
  for (const AttrInfo* a : AllAttributes(rec->cls))
    if (!a->isHolder) attrs.push_back(a);
  Values(out, rec, attrs, nullptr);
  for (RefEntry* in : RefIncoming(rec))
    out.append("  <- ").append(Ref(in->from)).append(".").append(std::to_string(in->attId)).append(" x")
        .append(std::to_string(in->count)).append("\n");
}

}  // namespace

}  // namespace OM
}  // namespace Vorn

using namespace Vorn::OM;

namespace Vorn {
namespace OM {
namespace {

// A file's stored content in file order, references by position in it.
std::string FileDump(OM_file_s* file) {
  std::optional<std::unordered_set<tag_t>> kernelStored;
  std::vector<ObjectRecord*> objects = StoredObjects(file, &kernelStored);
  std::unordered_map<ObjectRecord*, size_t> position;
  for (size_t i = 0; i < objects.size(); ++i) position[objects[i]] = i;
  FileNames names;
  names.name = [&](ObjectRecord* target) -> std::string {
    auto it = target && !target->dead() ? position.find(target) : position.end();
    return it == position.end() ? std::string() : "@" + std::to_string(it->second);
  };
  if (kernelStored) names.kernelStored = &*kernelStored;
  std::string out = "file " + file->name + " next=" + std::to_string(file->nextSubFileId) + "\n";
  for (size_t i = 0; i < objects.size(); ++i) {
    ObjectRecord* rec = objects[i];
    out.append("@").append(std::to_string(i)).append(" ").append(rec->cls->name);
    if (rec->tag) out.append(" id=").append(std::to_string(rec->subFileId));
    if (rec->owner) out.append(" owner=@").append(std::to_string(position[rec->owner]));
    out.append("\n");
    std::vector<const AttrInfo*> attrs;
    for (ClassInfo* c = rec->cls; c; c = ResolveParent(c)) {
      std::vector<AttrInfo*> own = StoredAttributes(c);
      attrs.insert(attrs.begin(), own.begin(), own.end());
    }
    Values(out, rec, attrs, &names);
  }
  return out;
}

}  // namespace
}  // namespace OM
}  // namespace Vorn

extern "C" char* OM_ask_file_dump(OM_file_t* file) {
  return file ? SM_string_copy(FileDump(file).c_str()) : nullptr;
}

extern "C" char* OM_ask_store_dump(void) {
  std::string out;
  for (ObjectRecord* rec : Store::AllRecords())
    if (!rec->dead()) Record(out, rec);
  return SM_string_copy(out.c_str());
}
