#pragma once
// Part files: a file holds top-level tagged objects; writing stores them with
// their owned sub-object trees, reading makes a new file of new objects.
// docs/part-file-format.md describes the bytes.

#include <vector>

#include "foundry/memory.h"
#include "foundry/om.h"

extern "C" {
typedef struct OM_file_s OM_file_t;

// One attribute of a moved class that changed its number.
struct OM_attribute_mapping_s {
  unsigned int oldNumber;
  unsigned int newNumber;
};

// A new, empty file; files live for the session.
OM_file_t* OM_create_file(const char* name);
const char* OM_ask_file_name(const OM_file_t* file);
// Tagged objects created while a file is current join it (null: none).
void OM_set_current_file(OM_file_t* file);
OM_file_t* OM_ask_current_file(void);
// Adds a live tagged object to a file (logged for undo). Codes: 0;
// FOUNDRY_ERR_BAD_OBJECT for a null, dead or sub-object, or one already in another file.
int OM_add_to_file(OM_file_t* file, OM_object_t* object);
OM_file_t* OM_ask_file_of_object(const OM_object_t* object);  // top object's file, or null
// Makes a tagged object (a transient one too) a member of the file of `other`
// (its top object's file); nothing when `other` is in no file. Codes as OM_add_to_file.
int OM_init_tagged_object(OM_object_t* object, const OM_object_t* other);
// Live tagged members in sub-file id order; the caller frees the array with SM_free.
void OM_ask_file_objects(OM_file_t* file, int* count, OM_object_t*** objects);
// The kernel tags the objects writing the file would store hold in their
// kernel-tag attributes, distinct and ascending; the caller frees the array
// with SM_free.
void OM_ask_kernel_tags_of_file(OM_file_t* file, int* count, tag_t** tags);

// Frees every object of the file and the sub-objects they own at once,
// without running their methods; the file stays, empty. Pointers to them from
// other objects are cleared, tags of them answer as deleted. Codes: 0;
// FOUNDRY_ERR_MARK_OPEN while a mark is open or a deletion runs (nothing
// freed: a roll-back would have to bring them back).
int OM_free_file_objects(OM_file_t* file);

// Classes a pointer attribute holds besides those it declares, for a family
// that keeps other objects there (a curve standing for a section): reading a
// part file holds a stored pointer to both. Repeating a declaration adds
// nothing; an unknown attribute is ignored.
void OM_declare_also_referenced(Vorn::OM::AttributeId attribute, int count, const char* const* classNames);

// A class whose objects stand for any class derived from it where a tag
// attribute declares one (the entity services keep every kind of entity as
// the generic entity class, the kind in its data): reading a part file holds
// a stored tag of such an object to a declared class derived from it. Tag
// attributes are otherwise held to their declared classes as pointers are.
void OM_declare_generic_class(const char* className);

// Codes: 0; FOUNDRY_ERR_FILE_IO when the path cannot be written; the code of a
// section of another library that cannot write its part (the kernel's: 820000
// plus its error number), before the file is opened.
int OM_write_file(OM_file_t* file, const char* path);
// Codes: 0 with *file set; FOUNDRY_ERR_FILE_IO (cannot be read), FOUNDRY_ERR_FILE_CORRUPT
// (damaged, truncated or inconsistent), FOUNDRY_ERR_FILE_SCHEMA (class, schema or
// section unknown, or newer than registered). On failure *file is null and nothing
// was loaded: neither objects nor what other libraries' sections hold.
int OM_read_file(const char* path, OM_file_t** file);
// The same from bytes in memory.
int OM_read_file_bytes(const void* bytes, size_t size, const char* name, OM_file_t** file);

// Identifier of a tagged object within its file: sequential per file, never
// reused, kept by writing and reading. 0 for objects in no file.
unsigned int TAG_ask_sub_file_id_of_tag(tag_t tag);
}

namespace Vorn {
namespace OM {

// OM_ask_file_objects as a vector.
inline std::vector<OM_object_t*> FileObjects(OM_file_t* file) {
  int count = 0;
  OM_object_t** objects = nullptr;
  OM_ask_file_objects(file, &count, &objects);
  std::vector<OM_object_t*> out;
  if (objects && count > 0) out.assign(objects, objects + count);
  SM_free(objects);
  return out;
}

}  // namespace OM
}  // namespace Vorn
