#pragma once
// State of the class registry, shared by the registry's sources.

#include <map>
#include <string>
#include <vector>

#include "foundry/file.h"
#include "om_internal.h"

namespace Vorn {
namespace OM {

struct SchemaInfo {
  unsigned version = 0;
  int liveClasses = 0;
  std::map<unsigned, std::string> numbers;  // number -> what owns it, for messages
};

struct MovedClass {
  std::string oldSchema;
  unsigned oldVersion;
  std::string oldClass;
  std::string newSchema;
  unsigned newVersion;
  std::string newClass;
  std::vector<OM_attribute_mapping_s> mappings;
};

struct Registry {
  std::vector<ClassInfo*> byId{nullptr};  // index = class id; never shrinks, ids never reused
  std::vector<AttrInfo*> attrs{nullptr};  // index = attribute id
  std::map<std::string, ClassInfo*> byName;
  std::map<std::string, ClassInfo*> byFormerName;
  std::map<std::string, SchemaInfo> schemas;
  std::vector<std::string> destroyed;
  std::vector<MovedClass> moved;
  int movedDeclarations = 0;  // calls of OM_declare_class_moved, repeats included
  std::vector<std::string> genericClasses;  // OM_declare_generic_class
  int registrations = 0;
  bool builtinsDone = false;
  uint64_t generation = 1;  // changes with every registration and unregistration
  std::vector<const std::vector<AttrInfo*>*> retiredLists;
};

Registry& Reg();

// A class of the object manager itself, in schema "Vorn::OM" version 1.
ClassInfo* RegisterBuiltinClass(const char* name, int* id, unsigned number, unsigned flags, unsigned attributeCount,
                                const ClassAttributeStruct* attributes, const char* base, CreateCallback create,
                                SizeCallback size);
void RegisterContainerClasses();  // containers.cpp

}  // namespace OM
}  // namespace Vorn
