// Matching of straight segments end to end, and the debug export of
// intermediate bodies.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "curve_samples/optcrv_edge.h"
#include "featurebase/cm_debug.h"
#include "foundry/debug_files.h"
#include "foundry/memory.h"
#include "numerics/str_format.h"
#include "numerics/vec3.h"
#include "sheets/developable/fit_dev_internal.h"
#include "sheets/developable/fit_dev_module.h"

using namespace Vorn::Math;

namespace {

// The folder the debug bodies of this process go to: made once, private to
// this user (mkdtemp), so that fixed names never touch a file of anyone
// else's or of the working folder.
const std::string& debugFolder() {
  static const std::string folder = [] {
    char* made = CFI_create_private_directory("developables_");
    std::string path = made ? made : "";
    SM_free(made);
    return path;
  }();
  return folder;
}

// Sets the debug directory for the length of one export.
struct DebugDirectory {
  std::string previous;
  explicit DebugDirectory(const std::string& folder) {
    char* now = CFI_ask_debug_directory();
    previous = now ? now : "";
    SM_free(now);
    CFI_set_debug_directory(folder.c_str());
  }
  ~DebugDirectory() { CFI_set_debug_directory(previous.c_str()); }
};

}  // namespace

extern "C" {

bool FIT_DEV_orient_segment_to_point(double tolerance, const Point3 a[2], Point3 b[2], bool* reversed) {
  *reversed = false;
  const double d0 = distance(a[0], b[0]), d1 = distance(a[0], b[1]);
  if (d0 > tolerance && d1 > tolerance) return false;
  if (d0 > d1 + 1e-10) {
    std::swap(b[0], b[1]);
    *reversed = true;
  }
  return true;
}

bool FIT_DEV__orient_edge_ends_to_segment(double tolerance, const Point3 a[2], tag_t edge, Point3 b[2]) {
  double ends[6] = {0, 0, 0, 0, 0, 0};
  int status = 0;
  OPTCRV_sample_kv_edge(edge, 'u', 2, ends, &status);
  if (status > 0) FIT_DEV_RAISE("The call to OPTCRV_sample_kv_edge failed.");
  b[0] = Point3{ends[0], ends[1], ends[2]};
  b[1] = Point3{ends[3], ends[4], ends[5]};
  bool reversed = false;
  return FIT_DEV_orient_segment_to_point(tolerance, a, b, &reversed);
}

bool FIT_DEV__segments_coincide(double tolerance, const Point3 a[2], Point3 b[2], bool* reversed) {
  if (!FIT_DEV_orient_segment_to_point(tolerance, a, b, reversed)) return false;
  return distance(a[1], b[1]) <= tolerance;
}

void FIT_DEV__export_debug_body(const char* suffix, int number, tag_t body) {
  if (body == 0) return;
  const std::string& folder = debugFolder();
  if (folder.empty()) return;
  char file[135], name[135];
  STR_snprintf(file, sizeof file, "debug_%d%s.x_t", number, suffix ? suffix : "");
  STR_snprintf(name, sizeof name, "debug_%d%s", number, suffix ? suffix : "");
  // Only plain names inside the private folder are removed or written.
  if (std::string(name).find('/') != std::string::npos) return;
  std::error_code ec;
  std::filesystem::remove(std::filesystem::path(folder) / std::string(file), ec);
  const DebugDirectory here(folder);
  CM_export_solids(name, static_cast<int>(body), 0);
}

const char* FIT_DEV__ask_debug_folder(void) { return debugFolder().c_str(); }

}  // extern "C"
