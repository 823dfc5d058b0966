// Debug export of kernel bodies as a summary file.

#include "featurebase/cm_debug.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundry/debug_files.h"
#include "foundry/memory.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes two kinds of text file: a one-line-per-body summary, and a log of the kernel state at its
// start and stop. One log can be open at a time, held in a descriptor that is -1 when closed. The
// stored path has meaning only while the descriptor is open, and lets removal of a log stop it
// first.
int g_debug_log = -1;
std::string g_debug_path;

void cm_debug_write_state(const char* title) {
  if (g_debug_log < 0) return;
  const std::string text = std::string(title) + "\n" + VXP_dump_state();
  // A failed write closes the log and resets the descriptor, so later calls do nothing.
  if (::write(g_debug_log, text.data(), text.size()) < 0) {
    ::close(g_debug_log);
    g_debug_log = -1;
  }
}

// The list is fetched only for its length and freed at once; a failed query counts as zero.
int cm_debug_count(int (*ask)(int, int*, int**), int body) {
  int n = 0, *items = nullptr;
  if (ask(body, &n, &items) != 0) n = 0;
  SM_free(items);
  return n;
}

}  // namespace

extern "C" {

// The body arguments must end with a 0, because the loop has no other way to find the end. Names
// with a slash or backslash are refused.
int CM_export_solids(const char* name, int body, ...) {
  if (!name || !*name || std::strchr(name, '/') || std::strchr(name, '\\')) return 1;
  std::vector<int> bodies;
  va_list args;
  va_start(args, body);
  for (int b = body; b != 0; b = va_arg(args, int)) bodies.push_back(b);
  va_end(args);
  char* dir = CFI_ask_debug_directory();
  const std::string path = std::string(dir) + "/" + name + ".x_t";
  SM_free(dir);
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return 1;
  for (int b : bodies) {
    VX_BOX_s box{};
    VX_TOPOL_find_box(b, &box);
    std::fprintf(f, "body %d faces %d edges %d vertices %d box %.9g %.9g %.9g %.9g %.9g %.9g\n", b,
                 cm_debug_count(VX_BODY_ask_faces, b), cm_debug_count(VX_BODY_ask_edges, b),
                 cm_debug_count(VX_BODY_ask_vertices, b), box.coord[0], box.coord[1], box.coord[2], box.coord[3],
                 box.coord[4], box.coord[5]);
  }
  return std::fclose(f) == 0 ? 0 : 1;
}

int MODL_rm_debug_xml_log(const char* folder, const char* name) {
  if (!folder || !name || !*name || std::strchr(name, '/')) return 1;
  const std::string path = std::string(folder) + "/" + name + ".log";
  if (g_debug_log >= 0 && g_debug_path == path) CM_stop_debug_log();
  // A file that is already absent counts as removed.
  return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : 1;
}

int CM_start_debug_log(const char* folder, const char* name) {
  // Any running log is stopped before the arguments are checked, so a refused call still ends it.
  CM_stop_debug_log();
  if (!folder || !name || !*name || std::strchr(name, '/')) return 1;
  const std::string path = std::string(folder) + "/" + name + ".log";
  ::unlink(path.c_str());
  // O_EXCL makes the open fail if the path exists again after the unlink, and mode 0600 limits the
  // file to its owner.
  g_debug_log = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (g_debug_log < 0) return 1;
  g_debug_path = path;
  cm_debug_write_state("--- kernel at the start");
  return 0;
}

void CM_stop_debug_log(void) {
  if (g_debug_log < 0) return;
  cm_debug_write_state("--- kernel at the stop");
  ::close(g_debug_log);
  g_debug_log = -1;
}

}  // extern "C"
