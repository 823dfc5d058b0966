// Reads a part file of the kernel scene in a process of its own and writes
// what it found: part_file_reader <part file> <output file>. The output is
// the file dump, a line "---", the scene partition's kernel dump (see
// partition_dump) and one line per body of the result of checking it.

#include <cstdio>
#include <fstream>
#include <string>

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
  for (int tag : vxtest::kernel_roots(file)) {
    int cls = 0;
    if (VX_ENTITY_ask_class(tag, &cls) != 0 || cls != VX_CLASS_body) continue;
    std::string faults = fixtures::check_body(tag);
    out << "body " << tag << ": " << (faults.empty() ? "sound" : faults) << "\n";
  }
  // What was read goes again, so that the leak check at exit sees only leaks.
  vxtest::delete_read_file(file);
  return out ? 0 : 1;
}
