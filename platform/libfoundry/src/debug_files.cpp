// Debug file directory and unique names.

#include "foundry/debug_files.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundry/memory.h"

int MACH__checking_performance = 0;

namespace {

std::string& debug_directory() {
  static std::string directory;
  return directory;
}

char* debug_copy(const std::string& s) {
  auto* out = static_cast<char*>(SM_alloc(s.size() + 1));
  std::memcpy(out, s.c_str(), s.size() + 1);
  return out;
}

}  // namespace

extern "C" {

void CFI_set_debug_directory(const char* directory) { debug_directory() = directory ? directory : ""; }

char* CFI_ask_debug_directory(void) {
  std::error_code ec;
  std::filesystem::path dir = debug_directory();
  if (dir.empty()) dir = std::filesystem::temp_directory_path(ec) / "brenfold-debug";
  std::filesystem::create_directories(dir, ec);
  return debug_copy(dir.string());
}

char* CFI_create_unique_filename(void) {
  static int serial = 0;
  char name[64];
  std::snprintf(name, sizeof name, "dbg%ld_%d", static_cast<long>(getpid()), ++serial);
  return debug_copy(name);
}

}  // extern "C"
