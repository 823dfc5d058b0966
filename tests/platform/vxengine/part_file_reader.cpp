// Reads a part file of the kernel scene in a process of its own and writes
// what it found: part_file_reader <part file> <output file>. The output is
// the file dump, a line "---", the scene partition's kernel dump (see
// partition_dump) and one line per body of the result of checking it.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "foundry/file.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "kernel_fixtures.h"
#include "part_file_scene.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: part_file_reader <part file> <output file>\n");
    return 2;
  }
  vxtest::register_holder_class();
  OM_file_t* file = nullptr;
  if (int code = OM_read_file(argv[1], &file)) {
    std::fprintf(stderr, "part_file_reader: reading %s gave code %d\n", argv[1], code);
    return 1;
  }
  std::ofstream out(argv[2]);
  char* dump = OM_ask_file_dump(file);
  out << dump << "---\n" << vxtest::partition_dump(VXP_ask_current_partition());
  SM_free(dump);
  int n = 0;
  OM_object_t** tops = nullptr;
  OM_ask_file_objects(file, &n, &tops);
  for (int i = 0; i < n; ++i)
    for (int tag : vxtest::holder_entities(tops[i])) {
      int cls = 0;
      if (tag && VX_ENTITY_ask_class(tag, &cls) == 0 && cls == VX_CLASS_body)
        out << "body " << tag << ": " << (fixtures::check_body(tag).empty() ? "sound" : fixtures::check_body(tag))
            << "\n";
    }
  // What was read goes again, so that the leak check at exit sees only leaks.
  std::vector<int> roots;
  for (int i = 0; i < n; ++i) {
    std::vector<int> tags = vxtest::holder_entities(tops[i]);
    tags.push_back(vxtest::holder_entity(tops[i]));
    for (int tag : tags) {
      int cls = 0, body = 0;
      if (!tag || VX_ENTITY_ask_class(tag, &cls) != 0) continue;
      if (VX_FACE_ask_body(tag, &body) == 0 || VX_EDGE_ask_body(tag, &body) == 0) tag = body;
      if (cls == VX_CLASS_body || body || cls / 1000 == 3 || cls / 1000 == 4 || cls == VX_CLASS_point ||
          cls == VX_CLASS_transf)
        roots.push_back(tag);
    }
    OM_delete_object(tops[i]);
  }
  SM_free(tops);
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  for (int tag : roots) {
    logical alive = false;
    if (VX_ENTITY_is(tag, &alive) == 0 && alive && VX_ENTITY_delete(1, &tag) != 0) return 1;
  }
  return out ? 0 : 1;
}
