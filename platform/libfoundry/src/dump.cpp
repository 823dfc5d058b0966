// Text dump of the whole store, for tests that compare states.

#include <cstdio>
#include <string>
#include <vector>

#include "file_format.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "om_internal.h"

namespace Vorn {
namespace OM {

namespace {

std::string Ref(ObjectRecord* target) {
  if (!target) return "?";
  return "#" + std::to_string(target->serial) + (target->dead() ? "(dead)" : "");
}

void Element(std::string& out, const AttrInfo* a, const unsigned char* elem) {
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
      out += "k" + std::to_string(t);
      return;
    }
    case AttTypeTag: {
      tag_t t;
      std::memcpy(&t, elem, sizeof t);
      out += t ? "t" + std::to_string(t) + "=" + Ref(Store::RecordOfTag(t)) : "0";
      return;
    }
    case AttTypePointer: {
      Object* p;
      std::memcpy(&p, elem, sizeof p);
      out += p ? Ref(Store::RecordOfPointer(p)) : "null";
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

void Record(std::string& out, ObjectRecord* rec) {
  out += "#" + std::to_string(rec->serial) + " " + rec->cls->name;
  if (rec->tag) out += " tag=" + std::to_string(rec->tag);
  if (rec->owner) out += " owner=" + Ref(rec->owner) + "." + std::to_string(rec->ownerAtt);
  if (rec->file) out += " file=" + rec->file->name + ":" + std::to_string(rec->subFileId);
  out += "\n";
  for (const AttrInfo* a : AllAttributes(rec->cls)) {
    if (a->isHolder) continue;
    Slot slot = ResolveSlot(rec, a, false);
    if (!slot.addr) continue;
    ElementRange e = Elements(rec, a);
    out += "  " + a->name + " = ";
    if (a->type == AttTypeString || a->type == AttTypeText) {
      out += e.count ? "\"" + std::string(reinterpret_cast<const char*>(e.data)) + "\"" : "null";
    } else {
      if (a->variable) out += "[" + std::to_string(e.count) + "]";
      out += "{";
      for (int i = 0; i < e.count; ++i) {
        if (i) out += ",";
        Element(out, a, e.data + static_cast<size_t>(i) * e.elemSize);
      }
      out += "}";
    }
    out += "\n";
  }
  for (RefEntry* in : RefIncoming(rec))
    out += "  <- " + Ref(in->from) + "." + std::to_string(in->attId) + " x" + std::to_string(in->count) + "\n";
}

}  // namespace

}  // namespace OM
}  // namespace Vorn

using namespace Vorn::OM;

extern "C" char* OM_ask_store_dump(void) {
  std::string out;
  for (ObjectRecord* rec : Store::AllRecords())
    if (!rec->dead()) Record(out, rec);
  return SM_string_copy(out.c_str());
}
