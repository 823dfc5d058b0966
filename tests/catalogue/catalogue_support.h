#pragma once
// Expected rows of the class catalogue and small views of what the object
// manager registered, shared by the catalogue tests.

#include <string>
#include <vector>

#include "foundry/introspect.h"
#include "foundry/om.h"

namespace catalogue {

struct SchemaRow {
  const char* name;
  unsigned version;
  int classes;
};

struct ClassRow {
  const char* name;
  const char* schema;
  const char* number;  // "210" or "transient 17"
  const char* kind;    // "persistent sub-object", ...
  const char* base;
  const char* former;  // "-" for none
  int attributes;
  bool editDialog;
};

struct AttributeRow {
  const char* className;
  const char* name;
  const char* number;  // "213", "transient 0" or "holder"
  const char* type;    // "double[3]", "tag[]", "double[][3]", "raw pointer", ...
  const char* flags;   // "variable, two-way, ref 0x1200000" or "-"
  const char* values;  // "default 0, min 0, max 3" or "-"
  const char* refs;    // "Vorn::A, Vorn::B" or "-"
  const char* units;   // "2184, 2185", "2185 (nested)" or "-"
};

const std::vector<SchemaRow>& SchemaRows();
const std::vector<ClassRow>& ClassRows();
const std::vector<AttributeRow>& AttributeRows();

// Registration data of a class by name; false when it is not registered.
bool ClassInfo(const char* name, OM_class_info_t* info);

// Attribute records of a class and its bases, base first.
std::vector<const Vorn::OM::ClassAttributeStruct*> AllAttributes(int classId);

// Lines a command prints, without their line ends; none when it cannot run.
std::vector<std::string> CommandLines(const std::string& command);

inline unsigned TypeCode(const Vorn::OM::ClassAttributeStruct& a) { return a.typeAndCount & 0xFFFFu; }
inline unsigned Count(const Vorn::OM::ClassAttributeStruct& a) { return a.typeAndCount >> 16; }

}  // namespace catalogue
