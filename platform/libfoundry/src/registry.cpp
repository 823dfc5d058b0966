// Class registry: registrants, numbering rules, base classes resolved by name
// on first use, inheritance queries and moved-class declarations.

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundry/file.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "om_internal.h"
#include "opt_holder.h"
#include "registry_state.h"

namespace Vorn {
namespace OM {

int ObjectClassId = 0;
int MethodicObjectClassId = 0;
int SubObjectClassId = 0;
int TaggedObjectClassId = 0;
int OptAttValueClassId = 0;

Registry& Reg() {
  static Registry* registry = new Registry;  // classes outlive every static destructor
  return *registry;
}

namespace {

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

unsigned TypeSize(unsigned type) {
  switch (type) {
    case AttTypeLogical: return sizeof(logical);
    case AttTypeShort: return sizeof(short);
    case AttTypeInt: return sizeof(int);
    case AttTypePointer: return sizeof(void*);
    case AttTypeDouble: return sizeof(double);
    case AttTypeByte: return sizeof(unsigned char);
    case AttTypeTag: return sizeof(tag_t);
    case AttTypeString: return 1;
    case AttTypeRawPointer: return sizeof(void*);
    case AttTypeText: return 1;
    case AttTypeKernelTag: return sizeof(tag_t);
    default: return 0;
  }
}

[[noreturn]] void Refuse(const std::string& className, const std::string& why) {
  OM_RAISE(FOUNDRY_ERR_REGISTRATION, "class %s: %s", className.c_str(), why.c_str());
}

std::string Hex(unsigned n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", n);
  return buffer;
}

// Builds the attribute description of one record, or refuses it.
AttrInfo MakeAttr(const std::string& cls, const ClassAttributeStruct& r, int* classIdVariable, size_t objectSize,
                  unsigned classNumber) {
  AttrInfo a;
  a.rec = &r;
  a.name = Text(r.name);
  if (a.name.empty()) Refuse(cls, "an attribute has no name");
  std::string where = "attribute " + a.name + ": ";
  if (!r.attributeId) Refuse(cls, where + "no attribute identifier");
  if (r.classId && r.classId != classIdVariable) Refuse(cls, where + "record names another class-id variable");
  a.number = r.number;
  a.flags = r.flags;
  a.type = r.typeAndCount & 0xFFFFu;
  a.countField = r.typeAndCount >> 16;
  a.memberPosition = r.memberPosition;
  a.transient = (r.flags & AttFlagTransient) != 0;
  a.optional = (r.flags & AttFlagOptional) != 0;
  a.owned = (r.flags & AttFlagOwned) != 0;
  a.twoWay = (r.flags & AttFlagTwoWay) != 0;
  unsigned size = TypeSize(a.type);
  if (size == 0) Refuse(cls, where + "unknown type code " + std::to_string(a.type));
  bool stringLike = a.type == AttTypeString || a.type == AttTypeText;
  a.variable = (r.flags & AttFlagVariable) != 0 || a.countField == AttCountVariable || stringLike;
  if (a.owned && a.type != AttTypePointer) Refuse(cls, where + "owned attributes must be pointers");
  a.reference = (a.type == AttTypePointer && !a.owned) || a.type == AttTypeTag;
  a.elemSize = size;
  if (r.dimensions) {
    if (a.countField != 2 || r.dimensions[0] != -1 || r.dimensions[1] <= 0)
      Refuse(cls, where + "two-dimensional arrays need count 2 and extents {-1, n}");
    a.variable = true;
  }
  if (a.variable) {
    a.fixedCount = 0;
    a.memberSize = sizeof(void*);
  } else {
    a.fixedCount = a.countField == 0 ? 1 : a.countField;
    a.memberSize = a.fixedCount * size;
  }
  a.isHolder = a.type == AttTypePointer && a.owned && !a.variable &&
               (a.name == "om_opt_att_values" || (a.number & 0xC0000000u) == 0xC0000000u);
  // Numbering: transient attributes take transient numbers; the holder takes
  // 0xC0000000 + class number; every other persistent number lies below bit 31.
  if (a.transient) {
    if ((a.number & 0xC0000000u) != 0x80000000u) Refuse(cls, where + "transient attribute without a transient number");
  } else if (a.number & 0x80000000u) {
    if (!a.isHolder || a.number != (0xC0000000u | (classNumber & 0x3FFFFFFFu)))
      Refuse(cls, where + "persistent attribute with transient number " + Hex(a.number));
  } else if (a.number == 0) {
    Refuse(cls, where + "attribute number 0");
  }
  if (a.optional) {
    if (r.memberPosition != -1) Refuse(cls, where + "optional attribute with a member position");
  } else {
    if (r.memberPosition < 0) Refuse(cls, where + "member attribute without a member position");
    if (objectSize && static_cast<size_t>(r.memberPosition) + a.memberSize > objectSize)
      Refuse(cls, where + "member lies outside the object");
  }
  return a;
}

ClassInfo* Register(const char* className, unsigned formerCount, const char* const* formerNames, int* idVar,
                    unsigned number, unsigned flags, unsigned attributeCount, const ClassAttributeStruct* attributes,
                    const char* baseName, const char* schemaName, unsigned schemaNameCount,
                    const char* const* schemaNames, unsigned schemaVersion, CreateCallback create, SizeCallback size,
                    bool builtin) {
  Registry& reg = Reg();
  std::string name = Text(className);
  if (name.empty()) Refuse("(unnamed)", "no class name");
  if (!idVar) Refuse(name, "no class-id variable");
  if (attributeCount && !attributes) Refuse(name, "attribute count without a table");
  if (formerCount && !formerNames) Refuse(name, "former-name count without names");
  if (schemaNameCount && !schemaNames) Refuse(name, "schema-name count without names");
  std::string schema = Text(schemaName);
  if (schema.empty()) Refuse(name, "no schema name");
  if (reg.byName.count(name)) Refuse(name, "a class of this name is already registered");
  if (((flags & ClassFlagTransient) != 0) != ((number & 0x80000000u) != 0))
    Refuse(name, "class number " + Hex(number) + " and transient flag disagree");
  auto schemaIt = reg.schemas.find(schema);
  if (schemaIt != reg.schemas.end() && schemaIt->second.liveClasses > 0 && schemaIt->second.version != schemaVersion)
    Refuse(name, "schema " + schema + " version " + std::to_string(schemaVersion) + " differs from version " +
                     std::to_string(schemaIt->second.version) + " of its other classes");
  size_t objectSize = size ? size(nullptr) : 0;

  // Every number of the schema (classes, persistent and transient attributes) is unique.
  std::map<unsigned, std::string> taken;
  if (schemaIt != reg.schemas.end()) taken = schemaIt->second.numbers;
  auto claim = [&](unsigned n, const std::string& what) {
    auto it = taken.find(n);
    if (it != taken.end())
      Refuse(name, what + " number " + Hex(n) + " already used by " + it->second + " in schema " + schema);
    taken[n] = name + " " + what;
  };
  claim(number, "class");
  std::vector<AttrInfo> made;
  std::set<std::string> names;
  bool optionalSeen = false;
  for (unsigned i = 0; i < attributeCount; ++i) {
    AttrInfo a = MakeAttr(name, attributes[i], idVar, objectSize, number);
    if (!names.insert(a.name).second) Refuse(name, "attribute " + a.name + " appears twice");
    if (a.optional) optionalSeen = true;
    else if (optionalSeen) Refuse(name, "attribute " + a.name + " stands after an optional attribute");
    claim(a.number, "attribute " + a.name);
    made.push_back(std::move(a));
  }

  // Commit: nothing above changed any state.
  ClassInfo* c = new ClassInfo;
  c->id = static_cast<int>(reg.byId.size());
  c->name = name;
  for (unsigned i = 0; i < formerCount; ++i)
    if (formerNames[i]) c->formerNames.push_back(formerNames[i]);
  c->idVar = idVar;
  c->number = number;
  c->flags = flags;
  c->baseName = Text(baseName);
  c->schema = schema;
  for (unsigned i = 0; i < schemaNameCount; ++i)
    if (schemaNames[i]) c->schemaNames.push_back(schemaNames[i]);
  c->version = schemaVersion;
  c->create = create;
  c->size = size;
  c->objectSize = objectSize;
  c->registrationIndex = reg.registrations++;
  c->builtin = builtin;
  c->formerNameCount = formerCount;
  c->formerNamesRaw = formerNames;
  c->attributeCount = attributeCount;
  c->attributesRaw = attributes;
  reg.byId.push_back(c);
  reg.byName[name] = c;
  for (const std::string& f : c->formerNames) reg.byFormerName.emplace(f, c);
  SchemaInfo& s = reg.schemas[schema];
  s.version = schemaVersion;
  s.liveClasses++;
  s.numbers = std::move(taken);
  for (AttrInfo& a : made) {
    AttrInfo* info = new AttrInfo(std::move(a));
    info->id = static_cast<int>(reg.attrs.size());
    info->owner = c;
    reg.attrs.push_back(info);
    c->attrs.push_back(info);
    info->rec->attributeId->Set(info->id);
  }
  *idVar = c->id;
  reg.generation++;
  return c;
}

void Unregister(ClassInfo* c) {
  Registry& reg = Reg();
  if (!c || !c->alive) return;
  c->alive = false;
  reg.byName.erase(c->name);
  for (auto it = reg.byFormerName.begin(); it != reg.byFormerName.end();)
    it = it->second == c ? reg.byFormerName.erase(it) : std::next(it);
  auto s = reg.schemas.find(c->schema);
  if (s != reg.schemas.end()) {
    for (auto it = s->second.numbers.begin(); it != s->second.numbers.end();) {
      bool mine = it->second.compare(0, c->name.size() + 1, c->name + " ") == 0;
      it = mine ? s->second.numbers.erase(it) : std::next(it);
    }
    if (--s->second.liveClasses <= 0) reg.schemas.erase(s);
  }
  for (AttrInfo* a : c->attrs) {
    a->alive = false;
    a->rec->attributeId->Set(0);
  }
  for (ClassInfo* other : reg.byId) {
    if (other && other->parent == c) {
      other->parent = nullptr;
      other->parentResolved = false;
    }
  }
  *c->idVar = 0;
  reg.generation++;
  reg.destroyed.push_back(c->name);
}

Object* CreateOptHolder(void* memory, int memoryType, void* context) {
  return memory ? new (memory) OptHolder(memoryType, context) : nullptr;
}
size_t SizeOptHolder(void*) { return sizeof(OptHolder); }

const char* const kOmSchemaNames[] = {"OM", "Vorn::OM"};

}  // namespace

void EnsureBuiltins() {
  Registry& reg = Reg();
  if (reg.builtinsDone) return;
  reg.builtinsDone = true;
  struct Builtin {
    const char* name;
    int* id;
    unsigned number;
    unsigned flags;
    const char* base;
  };
  const Builtin builtins[] = {
      {"Vorn::OM::Object", &ObjectClassId, 1, ClassFlagAbstract, nullptr},
      {"Vorn::OM::MethodicObject", &MethodicObjectClassId, 2, ClassFlagAbstract, "Vorn::OM::Object"},
      {"Vorn::OM::SubObject", &SubObjectClassId, 3, ClassFlagAbstract | ClassFlagSubObject,
       "Vorn::OM::MethodicObject"},
      {"Vorn::OM::TaggedObject", &TaggedObjectClassId, 4, ClassFlagAbstract, "Vorn::OM::MethodicObject"},
      {"Vorn::OM::OptAttValue", &OptAttValueClassId, 5, ClassFlagSubObject, "Vorn::OM::SubObject"},
  };
  for (const Builtin& b : builtins) {
    bool holder = b.id == &OptAttValueClassId;
    RegisterBuiltinClass(b.name, b.id, b.number, b.flags, 0, nullptr, b.base, holder ? CreateOptHolder : nullptr,
                         holder ? SizeOptHolder : nullptr);
  }
  RegisterContainerClasses();
}

ClassInfo* RegisterBuiltinClass(const char* name, int* id, unsigned number, unsigned flags, unsigned attributeCount,
                                const ClassAttributeStruct* attributes, const char* base, CreateCallback create,
                                SizeCallback size) {
  return Register(name, 0, nullptr, id, number, flags, attributeCount, attributes, base, "Vorn::OM", 2,
                  kOmSchemaNames, 1, create, size, true);
}

namespace {
// The object manager's own classes exist before any library's registrants run.
struct BuiltinsAtLoad {
  BuiltinsAtLoad() { EnsureBuiltins(); }
} g_builtinsAtLoad;
}  // namespace

namespace {

ClassInfo* ClassAt(const Registry& reg, int classId) {
  if (classId <= 0 || static_cast<size_t>(classId) >= reg.byId.size()) return nullptr;
  ClassInfo* c = reg.byId[static_cast<size_t>(classId)];
  return c && c->alive ? c : nullptr;
}

}  // namespace

ClassInfo* FindClass(int classId) {
  Registry& reg = Reg();
  if (!reg.builtinsDone) EnsureBuiltins();
  return ClassAt(reg, classId);
}

ClassInfo* FindClassByName(const char* name) {
  if (!name) return nullptr;
  EnsureBuiltins();
  Registry& reg = Reg();
  auto it = reg.byName.find(name);
  if (it != reg.byName.end()) return it->second;
  auto f = reg.byFormerName.find(name);
  return f != reg.byFormerName.end() ? f->second : nullptr;
}

ClassInfo* ResolveParent(ClassInfo* cls) {
  if (!cls) return nullptr;
  if (cls->parentResolved) return cls->parent;
  if (cls->baseName.empty()) {
    cls->parentResolved = true;
    cls->parent = nullptr;
    return nullptr;
  }
  ClassInfo* base = FindClassByName(cls->baseName.c_str());
  if (!base) return nullptr;
  // A chain that comes back to the class would make every walk endless.
  int steps = 0;
  for (ClassInfo* p = base; p; p = p->parentResolved ? p->parent : nullptr) {
    if (p == cls || ++steps > 10000)
      OM_RAISE(FOUNDRY_ERR_REGISTRATION, "class %s: base chain through %s returns to the class", cls->name.c_str(),
               base->name.c_str());
  }
  cls->parent = base;
  cls->parentResolved = true;
  Reg().generation++;  // attribute lists computed before now missed the base's
  return base;
}

bool ClassDerives(ClassInfo* cls, ClassInfo* base) {
  if (!cls || !base) return false;
  for (ClassInfo* c = cls; c;) {
    if (c == base) return true;
    ClassInfo* p = c->parentResolved ? c->parent : ResolveParent(c);
    if (!p && !c->baseName.empty())
      OM_RAISE(FOUNDRY_ERR_UNKNOWN_CLASS, "base class %s of class %s is not registered", c->baseName.c_str(),
               c->name.c_str());
    c = p;
  }
  return false;
}

AttrInfo* FindAttr(int attId) {
  Registry& reg = Reg();
  if (attId <= 0 || static_cast<size_t>(attId) >= reg.attrs.size()) return nullptr;
  AttrInfo* a = reg.attrs[static_cast<size_t>(attId)];
  return a && a->alive ? a : nullptr;
}

int RegisteredClassCount() {
  int n = 0;
  for (ClassInfo* c : Reg().byId) n += c && c->alive;
  return n;
}

std::vector<ClassInfo*> LiveClasses() {
  EnsureBuiltins();
  std::vector<ClassInfo*> out;
  for (ClassInfo* c : Reg().byId)
    if (c && c->alive) out.push_back(c);
  return out;
}

const AttrInfo* FindAttrOfClass(ClassInfo* cls, const char* name) {
  if (!name) return nullptr;
  for (ClassInfo* c = cls; c; c = ResolveParent(c))
    for (AttrInfo* a : c->attrs)
      if (a->name == name) return a;
  return nullptr;
}

const AttrInfo* HolderAttr(ClassInfo* cls) {
  for (ClassInfo* c = cls; c; c = ResolveParent(c))
    for (AttrInfo* a : c->attrs)
      if (a->isHolder) return a;
  return nullptr;
}

const std::vector<AttrInfo*>& AllAttributes(ClassInfo* cls) {
  Registry& reg = Reg();
  if (cls->allAttrs && cls->allAttrsGeneration == reg.generation) return *cls->allAttrs;
  std::vector<ClassInfo*> chain;
  for (ClassInfo* c = cls; c; c = ResolveParent(c)) chain.push_back(c);
  auto* out = new std::vector<AttrInfo*>;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) out->insert(out->end(), (*it)->attrs.begin(), (*it)->attrs.end());
  // Lists handed out earlier stay alive: a caller may still walk one.
  if (cls->allAttrs) reg.retiredLists.push_back(cls->allAttrs);
  cls->allAttrs = out;
  cls->allAttrsGeneration = reg.generation;
  return *out;
}

const std::string& ShortName(const ClassInfo* cls) {
  return cls->schemaNames.empty() ? cls->schema : cls->schemaNames.front();
}

// ---- ClassRegistrant ----

ClassRegistrant::ClassRegistrant(const char* className, unsigned int formerNameCount, const char* const* formerNames,
                                 int* classIdVariable, unsigned int classNumber, unsigned int classFlags,
                                 unsigned int attributeCount, const ClassAttributeStruct* attributes,
                                 const char* baseClassName, const char* schemaName, unsigned int schemaNameCount,
                                 const char* const* schemaNames, unsigned int schemaVersion, CreateCallback create,
                                 SizeCallback size, AllocCallback, DeallocCallback) {
  EnsureBuiltins();
  ClassInfo* c = Register(className, formerNameCount, formerNames, classIdVariable, classNumber, classFlags,
                          attributeCount, attributes, baseClassName, schemaName, schemaNameCount, schemaNames,
                          schemaVersion, create, size, false);
  c->registrant = this;
  m_classId = c->id;
}

ClassRegistrant::~ClassRegistrant() {
  Registry& reg = Reg();
  if (m_classId > 0 && static_cast<size_t>(m_classId) < reg.byId.size()) Unregister(reg.byId[m_classId]);
  m_classId = 0;
}

void ClassRegistrant::SetClassConstructor(ClassConstructor constructor) {
  ClassInfo* c = FindClass(m_classId);
  if (!c) return;
  c->constructor = constructor;
  if (constructor) constructor(ClassConstructorCallReason_Register);
}

void ClassRegistrant::Destroy(ClassRegistrant* registrant) { delete registrant; }

void ClassRegistrant::operator delete(void* memory) { Memory::CppMemory::free(memory); }

AttributeId ClassRegistrant::Name2AttributeId(int classId, const char* name, bool raise) {
  ClassInfo* c = FindClass(classId);
  if (!c) {
    if (raise) OM_RAISE(FOUNDRY_ERR_UNKNOWN_CLASS, "class id %d is not registered", classId);
    return AttributeId();
  }
  const AttrInfo* a = FindAttrOfClass(c, name);
  if (!a) {
    if (raise)
      OM_RAISE(FOUNDRY_ERR_BAD_ATTRIBUTE, "class %s has no attribute %s", c->name.c_str(), name ? name : "(null)");
    return AttributeId();
  }
  return AttributeId(a->id);
}

namespace {

// The class's line of bases, null while a base is not registered (the walk
// then reports it as before).
const std::vector<ClassInfo*>* LineOf(Registry& reg, ClassInfo* cls) {
  if (cls->lineGeneration == reg.generation) return &cls->line;
  std::vector<ClassInfo*> line;
  for (ClassInfo* c = cls; c;) {
    line.push_back(c);
    ClassInfo* parent = ResolveParent(c);
    if (!parent && !c->parentResolved) return nullptr;
    c = parent;
  }
  cls->line = std::move(line);
  cls->lineGeneration = reg.generation;  // after the walk: resolving a base moves it
  return &cls->line;
}

}  // namespace

logical IsSubClass(int classId, int baseClassId) {
  Registry& reg = Reg();
  if (!reg.builtinsDone) EnsureBuiltins();
  ClassInfo* cls = ClassAt(reg, classId);
  if (classId == baseClassId) return cls != nullptr;
  ClassInfo* base = ClassAt(reg, baseClassId);
  if (!cls || !base) return false;
  if (const std::vector<ClassInfo*>* line = LineOf(reg, cls))
    return std::find(line->begin(), line->end(), base) != line->end();
  return ClassDerives(cls, base);
}

bool IsClassOf(ClassInfo* cls, int baseClassId) {
  if (!cls) return IsSubClass(0, baseClassId);
  Registry& reg = Reg();
  if (cls->baseGeneration == reg.generation && reg.builtinsDone) {
    for (int k = 0; k < 2; ++k)
      if (cls->askedBase[k] == baseClassId && baseClassId != 0) return cls->askedAnswer[k];
  } else {
    cls->askedBase[0] = cls->askedBase[1] = 0;
  }
  const uint64_t before = reg.generation;
  const bool answer = IsSubClass(cls->id, baseClassId);
  // A walk that resolved a base moved the generation: only this answer holds.
  if (reg.generation != before) cls->askedBase[0] = cls->askedBase[1] = 0;
  cls->baseGeneration = reg.generation;
  cls->askedBase[cls->nextAsked] = baseClassId;
  cls->askedAnswer[cls->nextAsked] = answer;
  cls->nextAsked = 1 - cls->nextAsked;
  return answer;
}

}  // namespace OM
}  // namespace Vorn
