// Class queries: inheritance, names, moved classes, the class a file's
// record names, and the read-only view of what is registered.

#include <algorithm>
#include <string>
#include <vector>

#include "foundry/file.h"
#include "foundry/introspect.h"
#include "om_internal.h"
#include "registry_state.h"

namespace Vorn {
namespace OM {

namespace {

// One of `names` or `last` is in `in`; a file's class record names one or
// two classes, and every registered class is asked, so nothing is copied.
bool AnyNamedIn(const std::vector<std::string>& names, const std::string& last, const std::vector<std::string>& in) {
  if (std::find(in.begin(), in.end(), last) != in.end()) return true;
  for (const std::string& x : names)
    if (std::find(in.begin(), in.end(), x) != in.end()) return true;
  return false;
}

}  // namespace

ClassInfo* FindClassForFile(const std::vector<std::string>& schemaNames, unsigned version,
                            const std::vector<std::string>& classNames, std::vector<OM_attribute_mapping_s>* mappings,
                            int* code, std::string* why) {
  std::vector<std::string> schemas = schemaNames, classes = classNames;
  mappings->clear();
  for (const MovedClass& m : Reg().moved) {
    bool schemaMatches = std::find(schemas.begin(), schemas.end(), m.oldSchema) != schemas.end();
    bool classMatches = std::find(classes.begin(), classes.end(), m.oldClass) != classes.end();
    if (schemaMatches && classMatches && version <= m.oldVersion) {
      schemas = {m.newSchema};
      classes = {m.newClass};
      version = m.newVersion;
      *mappings = m.mappings;
      break;
    }
  }
  ClassInfo* found = nullptr;
  for (ClassInfo* c : LiveClasses()) {
    if (AnyNamedIn(c->formerNames, c->name, classes) && AnyNamedIn(c->schemaNames, c->schema, schemas)) {
      found = c;
      break;
    }
  }
  if (!found) {
    *code = FOUNDRY_ERR_FILE_SCHEMA;
    *why = "class " + classes.back() + " of schema " + schemas.back() + " is not registered";
    return nullptr;
  }
  if (version > found->version) {
    *code = FOUNDRY_ERR_FILE_SCHEMA;
    *why = "schema " + found->schema + " version " + std::to_string(version) +
           " is newer than the registered version " + std::to_string(found->version);
    return nullptr;
  }
  return found;
}

}  // namespace OM
}  // namespace Vorn

using namespace Vorn::OM;

extern "C" {

int OM_ask_class_id_of_name(const char* className) {
  ClassInfo* c = FindClassByName(className);
  return c ? c->id : 0;
}

const char* OM_ask_class_name(int classId) {
  ClassInfo* c = FindClass(classId);
  return c ? c->name.c_str() : nullptr;
}

int OM_ask_parent_class(int classId) {
  ClassInfo* p = ResolveParent(FindClass(classId));
  return p ? p->id : 0;
}

logical OM_is_subclass(int classId, int baseClassId) { return IsSubClass(classId, baseClassId); }
logical OM_IsSubClass(int classId, int baseClassId) { return IsSubClass(classId, baseClassId); }

void OM_declare_also_referenced(Vorn::OM::AttributeId attribute, int count, const char* const* classNames) {
  AttrInfo* a = FindAttr(attribute.Value());
  if (!a || !classNames) return;
  for (int i = 0; i < count; ++i)
    if (classNames[i] && std::find(a->alsoReferenced.begin(), a->alsoReferenced.end(), classNames[i]) ==
                             a->alsoReferenced.end())
      a->alsoReferenced.push_back(classNames[i]);
}

void OM_declare_generic_class(const char* className) {
  std::vector<std::string>& generic = Reg().genericClasses;
  if (className && std::find(generic.begin(), generic.end(), className) == generic.end())
    generic.push_back(className);
}

void OM_declare_class_moved(const char* oldSchema, unsigned int oldVersion, const char* oldClass,
                            const char* newSchema, unsigned int newVersion, const char* newClass, int mappingCount,
                            struct OM_attribute_mapping_s* mappings) {
  if (!oldSchema || !oldClass || !newSchema || !newClass) return;
  ++Reg().movedDeclarations;
  MovedClass m{oldSchema, oldVersion, oldClass, newSchema, newVersion, newClass, {}};
  for (int i = 0; mappings && i < mappingCount; ++i) m.mappings.push_back(mappings[i]);
  for (MovedClass& known : Reg().moved) {
    if (known.oldSchema == m.oldSchema && known.oldVersion == m.oldVersion && known.oldClass == m.oldClass) {
      known = std::move(m);  // repeating a declaration changes nothing; a new one replaces the old
      return;
    }
  }
  Reg().moved.push_back(std::move(m));
}

int OM_ask_moved_class_count(void) { return static_cast<int>(Reg().moved.size()); }

int OM_ask_nth_moved_class(int index, OM_moved_class_info_t* info) {
  if (!info || index < 0 || static_cast<size_t>(index) >= Reg().moved.size()) return FOUNDRY_ERR_INDEX_RANGE;
  const MovedClass& m = Reg().moved[static_cast<size_t>(index)];
  *info = {m.oldSchema.c_str(), m.oldVersion, m.oldClass.c_str(), m.newSchema.c_str(), m.newVersion,
           m.newClass.c_str(), static_cast<int>(m.mappings.size())};
  return 0;
}

int OM_ask_moved_class_declaration_count(void) { return Reg().movedDeclarations; }

int OM_ask_class_count(void) { return static_cast<int>(LiveClasses().size()); }

int OM_ask_nth_class(int index) {
  std::vector<ClassInfo*> live = LiveClasses();
  if (index < 0 || static_cast<size_t>(index) >= live.size()) return 0;
  return live[static_cast<size_t>(index)]->id;
}

int OM_ask_class_info(int classId, OM_class_info_t* info) {
  ClassInfo* c = FindClass(classId);
  if (!c || !info) return FOUNDRY_ERR_UNKNOWN_CLASS;
  ClassInfo* p = ResolveParent(c);
  info->name = c->name.c_str();
  info->schema = c->schema.c_str();
  info->schemaVersion = c->version;
  info->number = c->number;
  info->flags = c->flags;
  info->baseName = c->baseName.empty() ? nullptr : c->baseName.c_str();
  info->parentClassId = p ? p->id : 0;
  info->attributeCount = c->attributeCount;
  info->attributes = c->attributesRaw;
  info->formerNameCount = c->formerNameCount;
  info->formerNames = c->formerNamesRaw;
  info->hasSizeCallback = c->size != nullptr;
  info->hasClassConstructor = c->constructor != nullptr;
  info->registrationIndex = c->registrationIndex;
  return 0;
}

int OM_ask_destroyed_class_count(void) { return static_cast<int>(Reg().destroyed.size()); }

const char* OM_ask_nth_destroyed_class(int index) {
  const auto& d = Reg().destroyed;
  if (index < 0 || static_cast<size_t>(index) >= d.size()) return nullptr;
  return d[static_cast<size_t>(index)].c_str();
}

}  // extern "C"
