#pragma once
// Part navigator folders: the substructure a feature shows under its node.
//
// Folders are kept as given (name, icon, parent, objects in order) per
// navigator node; nothing is drawn. A folder is named by a number, 0 for none:
// objects added with no folder go under the node itself.

#include <string>
#include <vector>

#include "foundry/om.h"
#include "foundry/types.h"

typedef unsigned int PARTNAV_folder_t;

extern "C" {

// New folder under the node, inside the parent folder (0: at the top). No
// folder (0) for a null node or name, or a parent not made for this node.
// A null icon is kept as an empty text.
PARTNAV_folder_t PARTNAV_create_folder(Vorn::OM::Object* node, PARTNAV_folder_t parent, const char* name,
                                       const char* icon);
// Appends objects to a folder of the node, or under the node itself for
// folder 0; null objects are skipped. Nothing happens for a null node or a
// folder of another node.
void PARTNAV_add_objects_to_folder(Vorn::OM::Object* node, PARTNAV_folder_t folder, int count,
                                   Vorn::OM::Object** objects);
void PARTNAV_add_object_to_folder(Vorn::OM::Object* node, PARTNAV_folder_t folder, Vorn::OM::Object* object);

// How many folders, of all nodes (the objects under a node itself counting
// as one folder of that node), hold the object; an object twice in one
// folder counts once. 0 for tag 0.
int PN_ask_count_object_referenced(tag_t object);

}  // extern "C"

namespace Vorn {
namespace Navigator {

struct Folder {
  PARTNAV_folder_t id = 0;
  const void* node = nullptr;  // identity of the node only, never followed
  PARTNAV_folder_t parent = 0;
  std::string name;
  std::string icon;
  std::vector<const void*> objects;  // identities, in the order added
  std::vector<tag_t> tags;           // the objects' tags (0 for untagged ones)
};

}  // namespace Navigator
}  // namespace Vorn

// Folders in creation order.
const std::vector<Vorn::Navigator::Folder>& PARTNAV_TEST_ask_folders();
// What was added under the node itself, as a folder numbered 0; null when nothing was.
const Vorn::Navigator::Folder* PARTNAV_TEST_ask_node_objects(const void* node);
void PARTNAV_TEST_reset();
