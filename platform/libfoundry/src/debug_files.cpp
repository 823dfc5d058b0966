// Debug file directory and unique names.

#include "foundry/debug_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <map>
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

std::map<int, FILE*>& channels() {
  static auto* open = new std::map<int, FILE*>();
  return *open;
}

// A directory of this user's that no one else may write to or enter.
bool is_private_directory(const std::string& directory) {
  struct stat st {};
  if (lstat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH | S_IXGRP | S_IXOTH)) == 0;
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

char* CFI_create_private_directory(const char* prefix) {
  if (std::strchr(prefix ? prefix : "", '/')) return nullptr;
  char* base = CFI_ask_debug_directory();
  std::string buffer = std::string(base) + "/" + (prefix ? prefix : "") + "XXXXXX";
  SM_free(base);
  if (!mkdtemp(buffer.data())) return nullptr;
  return debug_copy(buffer);
}

int CFI_open_file(const char* file, int, int, int, int* channel) {
  if (!file || !channel) return 1;
  *channel = 0;
  const std::filesystem::path path(file);
  if (!path.has_filename() || path.filename() == "." || path.filename() == "..") return 1;
  if (!is_private_directory(path.parent_path().empty() ? "." : path.parent_path().string())) return 1;
  const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return 1;
  FILE* f = fdopen(fd, "w");
  if (!f) {
    close(fd);
    return 1;
  }
  static int serial = 0;
  *channel = ++serial;
  channels()[*channel] = f;
  return 0;
}

int CFI_write_line(int channel, const char* text) {
  auto it = channels().find(channel);
  if (it == channels().end()) return 1;
  return std::fputs(text ? text : "", it->second) < 0 || std::fputc('\n', it->second) == EOF ? 1 : 0;
}

int CFI_close_file(int* channel, int) {
  if (!channel) return 1;
  auto it = channels().find(*channel);
  *channel = 0;
  if (it == channels().end()) return 1;
  const int code = std::fclose(it->second) == 0 ? 0 : 1;
  channels().erase(it);
  return code;
}

}  // extern "C"
