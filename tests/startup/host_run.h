#pragma once
// Running the host program from a test: its exit status and output, and a
// scratch folder for the files a run writes.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace host_run {

// Runs a program, returns its exit status and what it printed.
inline int run(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A folder of its own for the files a test's host run writes, named after
// the running test (or the suite, made in its set-up).
struct ScratchDir {
  std::filesystem::path path;
  explicit ScratchDir(const std::string& suffix = "") : path(std::filesystem::temp_directory_path() / name(suffix)) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() { std::filesystem::remove_all(path); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

 private:
  static std::string name(const std::string& suffix) {
    const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
    const ::testing::TestInfo* test = unit->current_test_info();
    const ::testing::TestSuite* suite = unit->current_test_suite();
    const char* who = test ? test->name() : suite ? suite->name() : "suite";
    return "brenfold_host_job_" + std::to_string(getpid()) + "_" + who + suffix;
  }
};

}  // namespace host_run
