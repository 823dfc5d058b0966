#pragma once
// A part file over varied kernel entities for the tests of the kernel's
// section of part files: one holder class with kernel-tag attributes, and a
// scene of bodies, attached and free geometry, a group, a transform and tags that
// name nothing, all in a partition of its own.

#include <string>
#include <vector>

#include "foundry/file.h"

namespace vxtest {

extern int KT_HOLDERClassId;

// Registers the holder class once: "entity" (a kernel tag), "entities" (a
// variable array of kernel tags) and "note" (an int).
void register_holder_class();

OM_object_t* new_holder(OM_file_t* file, int entity, const std::vector<int>& entities, int note);
int holder_entity(OM_object_t* holder);
std::vector<int> holder_entities(OM_object_t* holder);

struct Scene {
  int partition = 0;
  OM_file_t* file = nullptr;
  std::vector<OM_object_t*> holders;
  std::vector<int> roots;       // bodies, free geometry and transforms, to delete
  int dead = 0;                 // a tag that names nothing any more
  std::string path;             // the file, written
};

// The kernel entities the holders of a file name, as what deletes them: the
// bodies of topology and attached geometry, free geometry and transforms.
std::vector<int> kernel_roots(OM_file_t* file);
// Deletes what a file read in holds: its holders and their kernel roots.
void delete_read_file(OM_file_t* file);

// The scene's attribute definition "KT_note" (bodies, faces and edges, two
// int fields), and the fields of an entity's attributes of it, in order.
int scene_attdef();
std::vector<std::vector<int>> attribute_fields(int entity);

// Builds the scene in a new partition (left current) and writes its file to path.
Scene make_scene(const std::string& path);
// Deletes the scene's kernel entities and holders.
void delete_scene(Scene& scene);

// The text of a dump, which is freed.
std::string text_of(char* text);

// The kernel dump's lines of one partition (its own record left out), with
// the partition, tags and shape and geometry numbers renamed in order of
// first appearance: equal texts mean equal entities under other tags.
std::string partition_dump(int partition);

}  // namespace vxtest
