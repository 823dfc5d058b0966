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
  std::string s;
  if (!target) return s.append("?");
  s.append("#").append(std::to_string(target->serial));
  if (target->dead()) s.append("(dead)");
  return s;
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
      out.append("t").append(std::to_string(t)).append("=").append(Ref(Store::RecordOfTag(t)));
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
  out.append(Ref(rec)).append(" ").append(rec->cls->name);
  if (rec->tag) out.append(" tag=").append(std::to_string(rec->tag));
  if (rec->owner) out.append(" owner=").append(Ref(rec->owner)).append(".").append(std::to_string(rec->ownerAtt));
  if (rec->file) out.append(" file=").append(rec->file->name).append(":").append(std::to_string(rec->subFileId));
  out.append("\n");
  for (const AttrInfo* a : AllAttributes(rec->cls)) {
    if (a->isHolder) continue;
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
        Element(out, a, e.data + static_cast<size_t>(i) * e.elemSize);
      }
      out.append("}");
    }
    out.append("\n");
  }
  for (RefEntry* in : RefIncoming(rec))
    out.append("  <- ").append(Ref(in->from)).append(".").append(std::to_string(in->attId)).append(" x")
        .append(std::to_string(in->count)).append("\n");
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
