#pragma once
// Read-only view of what has been registered: for the host's report and tests.

#include "foundry/file.h"
#include "foundry/om.h"

extern "C" {
typedef struct OM_class_info_s {
  const char* name;           // registered name, "Vorn::DATUM_PARMS"
  const char* schema;         // full schema name
  unsigned int schemaVersion;
  unsigned int number;        // class number within the schema
  unsigned int flags;         // class flags
  const char* baseName;       // registered name of the direct base
  int parentClassId;          // 0 while the base is not resolved or at a root
  unsigned int attributeCount;
  const Vorn::OM::ClassAttributeStruct* attributes;
  unsigned int formerNameCount;
  const char* const* formerNames;
  logical hasSizeCallback;
  logical hasClassConstructor;
  int registrationIndex;      // order of registration, from 0
} OM_class_info_t;

int OM_ask_class_count(void);                    // live registrants
int OM_ask_nth_class(int index);                 // class id in registration order, 0 when out of range
int OM_ask_class_info(int classId, OM_class_info_t* info);  // 0 or FOUNDRY_ERR_UNKNOWN_CLASS
// Destroyed registrants in order of destruction (class names), for unload checks.
int OM_ask_destroyed_class_count(void);
const char* OM_ask_nth_destroyed_class(int index);
}

extern "C" {
// Text of every live object in creation order: class, tag, owner, file and
// sub-file id, each attribute's value (references by creation serial) and the
// reverse-reference entries. Equal dumps mean equal stores. Caller frees with SM_free.
char* OM_ask_store_dump(void);
// Text of what writing the file stores, in file order: each object's class,
// sub-file id and owner, its stored attributes with references by position in
// the file ("@3"; 0 or null when not stored) and kernel tags as written (0 for
// one the file's kernel section does not hold). Equal dumps in two sessions
// mean equal files. Null for a null file; caller frees with SM_free.
char* OM_ask_file_dump(OM_file_t* file);
int OM_ask_live_object_count(void);
// Live objects of transient classes (sets, builders, services): never part of
// a part file, so whoever makes one deletes it again.
int OM_ask_live_transient_object_count(void);
}

extern "C" {
// Class-moved declarations as they stand (a repeated declaration is kept once)
// and how many declaration calls were made in all.
typedef struct OM_moved_class_info_s {
  const char* oldSchema;
  unsigned int oldVersion;
  const char* oldClass;
  const char* newSchema;
  unsigned int newVersion;
  const char* newClass;
  int mappingCount;
} OM_moved_class_info_t;

int OM_ask_moved_class_count(void);
int OM_ask_nth_moved_class(int index, OM_moved_class_info_t* info);  // 0 or FOUNDRY_ERR_INDEX_RANGE
int OM_ask_moved_class_declaration_count(void);
}
