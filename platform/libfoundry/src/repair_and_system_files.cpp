// The repair add-on's function table and the debug-directory file opener.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundry/debug_files.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "foundry/syss.h"
#include "foundry/vxr.h"

namespace {

void** g_bound_table = nullptr;

// The path made absolute and normal, its existing part with links resolved.
std::filesystem::path resolved(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::path out = std::filesystem::weakly_canonical(p, ec);
  return ec ? std::filesystem::path() : out;
}

bool inside(const std::filesystem::path& dir, const std::filesystem::path& p) {
  auto d = dir.begin(), q = p.begin();
  for (; d != dir.end(); ++d, ++q) {
    if (d->empty()) continue;
    if (q == p.end() || *d != *q) return false;
  }
  return q != p.end();
}

}  // namespace

extern "C" {

int VXR_init(void) {
  g_bound_table = static_cast<void**>(Vorn::System::LibraryCallbackRegistrant::GetInterfaceInternal("vxrepair", "pvtbl"));
  return g_bound_table ? 0 : 1;
}

void** VXR_ask_pvtbl(void) {
  // The add-on may have gone since it was bound.
  if (g_bound_table &&
      Vorn::System::LibraryCallbackRegistrant::GetInterfaceInternal("vxrepair", "pvtbl") != g_bound_table)
    g_bound_table = nullptr;
  return g_bound_table;
}

}  // extern "C"

namespace {

// The table entry of the add-on, bound on the first call; null without it.
template <class F>
F Entry(int index) {
  void** table = VXR_ask_pvtbl();
  if (!table) {
    VXR_init();
    table = VXR_ask_pvtbl();
  }
  return table ? reinterpret_cast<F>(table[index]) : nullptr;
}

}  // namespace

extern "C" {

int VXR_BODY_find_gashes(int body, const VXR_BODY_find_gashes_o_s* options, int* n_gashes, VXR_BODY_gash_s** gashes) {
  using F = int (*)(int, const VXR_BODY_find_gashes_o_s*, int*, VXR_BODY_gash_s**);
  if (n_gashes) *n_gashes = 0;
  if (gashes) *gashes = nullptr;
  const F f = Entry<F>(VXR_find_gashes_entry);
  return f ? f(body, options, n_gashes, gashes) : VXR_ERROR_no_addon;
}

void VXR_BODY_gashes_r_f(VXR_BODY_gash_s* gash) {
  using F = void (*)(VXR_BODY_gash_s*);
  if (const F f = gash ? Entry<F>(VXR_gashes_r_f_entry) : nullptr) f(gash);
}

int VXR_BODY_remove_small_entity(int body, const VXR_BODY_remove_small_entity_o_s* options,
                                 struct VX_TOPOL_track_r_s* tracking, VXR_BODY_remove_small_entity_r_s* results) {
  using F = int (*)(int, const VXR_BODY_remove_small_entity_o_s*, struct VX_TOPOL_track_r_s*,
                    VXR_BODY_remove_small_entity_r_s*);
  if (results) *results = VXR_BODY_remove_small_entity_r_s{0, nullptr, 0};
  const F f = Entry<F>(VXR_remove_small_entity_entry);
  return f ? f(body, options, tracking, results) : VXR_ERROR_no_addon;
}

void VXR_BODY_remove_small_entity_r_f(VXR_BODY_remove_small_entity_r_s* results) {
  using F = void (*)(VXR_BODY_remove_small_entity_r_s*);
  if (const F f = results ? Entry<F>(VXR_remove_small_entity_r_f_entry) : nullptr) f(results);
}

}  // extern "C"

namespace Vorn {
namespace System {

FILE* SYSS_fopen(const char* path, const char* mode) {
  if (!path || !*path || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  const std::string m(mode);
  int flags = 0;
  if (m == "r" || m == "rb") flags = O_RDONLY;
  else if (m == "r+" || m == "rb+" || m == "r+b") flags = O_RDWR;
  else if (m == "w" || m == "wb") flags = O_WRONLY | O_CREAT | O_TRUNC;
  else if (m == "w+" || m == "wb+" || m == "w+b") flags = O_RDWR | O_CREAT | O_TRUNC;
  else if (m == "a" || m == "ab") flags = O_WRONLY | O_CREAT | O_APPEND;
  else if (m == "a+" || m == "ab+" || m == "a+b") flags = O_RDWR | O_CREAT | O_APPEND;
  else {
    errno = EINVAL;
    return nullptr;
  }
  char* dir_text = CFI_ask_debug_directory();
  const std::filesystem::path dir = resolved(dir_text ? dir_text : "");
  SM_free(dir_text);
  std::filesystem::path p(path);
  if (p.is_relative()) p = dir / p;
  const std::filesystem::path where = resolved(p);
  if (dir.empty() || where.empty() || !inside(dir, where)) {
    errno = EACCES;
    return nullptr;
  }
  std::error_code ec;
  if (std::filesystem::is_directory(where, ec)) {
    errno = EISDIR;
    return nullptr;
  }
  const int fd = ::open(where.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, mode);
  if (!f) ::close(fd);
  return f;
}

}  // namespace System
}  // namespace Vorn
