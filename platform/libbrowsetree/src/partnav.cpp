// Navigator folders as a recorder.

#include "browsetree/partnav.h"

#include <algorithm>
#include <map>

namespace {

// Records navigator folders and the objects put into them in one process-wide state that tests
// read back. Creating a folder appends it to a list, and its position plus one becomes its id;
// adding resolves node and id through find, then stores object and tag. Folder 0 means the node
// itself and is kept in a separate map.
struct NavigatorState {
  std::vector<Vorn::Navigator::Folder> folders;               // folder n is at index n - 1
  std::map<const void*, Vorn::Navigator::Folder> nodeObjects;  // added with no folder, per node
};

NavigatorState& state() {
  static NavigatorState s;
  return s;
}

// Id 0 creates the node's entry on first use; another id resolves only for the node that owns the
// folder. Creating a folder may move the vector, so a returned pointer must not be kept across
// that.
Vorn::Navigator::Folder* find(const Vorn::OM::Object* node, PARTNAV_folder_t folder) {
  auto& folders = state().folders;
  if (node == nullptr) return nullptr;
  if (folder == 0) {
    Vorn::Navigator::Folder& root = state().nodeObjects[node];
    root.node = node;
    return &root;
  }
  if (folder > folders.size()) return nullptr;
  Vorn::Navigator::Folder& f = folders[folder - 1];
  return f.node == node ? &f : nullptr;
}

// Objects and tags grow together, so index i in one matches index i in the other; null objects are
// skipped.
void add(Vorn::Navigator::Folder& folder, Vorn::OM::Object* object) {
  if (object == nullptr) return;
  folder.objects.push_back(object);
  folder.tags.push_back(OM_ask_object_tag(object));
}

}  // namespace

extern "C" {

PARTNAV_folder_t PARTNAV_create_folder(Vorn::OM::Object* node, PARTNAV_folder_t parent, const char* name,
                                       const char* icon) {
  if (node == nullptr || name == nullptr) return 0;
  if (parent != 0 && find(node, parent) == nullptr) return 0;  // folder 0 is the node itself
  Vorn::Navigator::Folder folder;
  folder.id = static_cast<PARTNAV_folder_t>(state().folders.size() + 1);
  folder.node = node;
  folder.parent = parent;
  folder.name = name;
  folder.icon = icon != nullptr ? icon : "";
  state().folders.push_back(std::move(folder));
  return state().folders.back().id;
}

void PARTNAV_add_objects_to_folder(Vorn::OM::Object* node, PARTNAV_folder_t folder, int count,
                                   Vorn::OM::Object** objects) {
  Vorn::Navigator::Folder* f = find(node, folder);
  if (f == nullptr || objects == nullptr) return;
  for (int i = 0; i < count; ++i) add(*f, objects[i]);
}

void PARTNAV_add_object_to_folder(Vorn::OM::Object* node, PARTNAV_folder_t folder, Vorn::OM::Object* object) {
  Vorn::Navigator::Folder* f = find(node, folder);
  if (f != nullptr) add(*f, object);
}

int PN_ask_count_object_referenced(tag_t object) {
  if (object == 0) return 0;
  // A folder counts once however often it holds the object: added twice to folder 1 and once to a
  // node itself, it gives 2.
  auto holds = [object](const Vorn::Navigator::Folder& f) {
    return std::find(f.tags.begin(), f.tags.end(), object) != f.tags.end();
  };
  int count = 0;
  for (const Vorn::Navigator::Folder& f : state().folders) count += holds(f) ? 1 : 0;
  for (const auto& [node, f] : state().nodeObjects) count += holds(f) ? 1 : 0;
  return count;
}

}  // extern "C"

const std::vector<Vorn::Navigator::Folder>& PARTNAV_TEST_ask_folders() { return state().folders; }
const Vorn::Navigator::Folder* PARTNAV_TEST_ask_node_objects(const void* node) {
  // An entry that find made but nothing filled reads as none.
  auto it = state().nodeObjects.find(node);
  return it == state().nodeObjects.end() || it->second.objects.empty() ? nullptr : &it->second;
}
void PARTNAV_TEST_reset() { state() = NavigatorState(); }
