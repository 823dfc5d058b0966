// The legacy host's main job: it ends well, its older build area prints the
// offsets, the sketch plane and the builder's validation, the second process
// replays the builder's journal, and no area is too long to read at a glance.
// The older build's job fails when it leaves kernel entities behind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

int run(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LegacyHost, TheMainJobRunsTheOlderBuildArea) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("brenfold_legacy_host_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string output;
  const int status = run(std::string(BRENFOLD_HOST) + " '" + (dir / "main.prt").string() + "'", &output);
  std::filesystem::remove_all(dir);
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("== Older build ==\n"
                        "rough offset of the top rectangle by 5, version 2000: 4 curves, lengths 110, 70, 110, 70\n"
                        "rough offset of the top rectangle by 5, version 1900: 1 curve, lengths 360\n"
                        "older planar offset of the top front edge by 5: from (0, 5, 40) to (100, 5, 40)\n"
                        "sketch on path at 50% of the top front edge: point (50, 0, 40), plane normal (1, 0, 0)\n"
                        "offset-on-face builder on the top face, one section offset 5: validation code 0\n"
                        "  its journal: 5 records, saved with the part\n"
                        "== Read back in a second process =="),
            std::string::npos)
      << output;
  // The second process replays the builder's journal on the part it read:
  // the creator makes a new builder, the recorded settings reach it, and its
  // list gives it the section and its offset, so that it validates.
  EXPECT_NE(output.find("offset-on-face builder journal read back: 5 records, replayed: code 0; a new builder, its "
                        "face collector of 1 face, distance tolerance 0.01, 1 section, offsets 5, validation code 0\n"),
            std::string::npos)
      << output;
  std::istringstream lines(output);
  std::string line, area;
  int in_area = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("== ", 0) == 0) {
      area = line;
      in_area = 0;
      continue;
    }
    EXPECT_LE(++in_area, 70) << area << " is too long to read at a glance";
  }
  EXPECT_NE(output.find("main job done"), std::string::npos);
}

}  // namespace
