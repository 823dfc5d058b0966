// The thicken's debug outputs: nothing but diagnostics with the flag off;
// with it on, the offsets, the tracking table, kernel errors by name, and
// the session's files in one private folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundry/errors.h"
#include "foundry/services.h"
#include "thicken_fixture.h"

namespace thicken_tests {
namespace {

class ThickenDebug : public ThickenPart {
 protected:
  void TearDown() override {
    RDEBUG_set_flag("Thicken_Sheet", 0);
    MACH__checking_level = level;
    ThickenPart::TearDown();
  }
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    for (int i = 0; i < ERROR_ask_log_count(); ++i) lines.push_back(ERROR_ask_log_line(i));
    return lines;
  }
  bool Logged(const std::string& text) {
    for (const std::string& l : Log())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  int level = MACH__checking_level;
};

TEST_F(ThickenDebug, FlagOffWritesNothingAndFlagOnTracesTheThicken) {
  const Sheet sheet = TopSheet();
  THICKEN_SHEET_s request = Request(sheet, "5", "0");
  ERROR_clear_log();
  ASSERT_EQ(THICKEN_SHEET_check_operable(&request), THICKEN_SHEET_ok);
  EXPECT_FALSE(Logged("THICKEN_SHEET_create_body")) << "nothing with the flag off";
  EXPECT_FALSE(Logged("Thicken debug files"));

  MACH__checking_level = 1;
  RDEBUG_set_flag("Thicken_Sheet", 1);
  ERROR_clear_log();
  ASSERT_EQ(THICKEN_SHEET_check_operable(&request), THICKEN_SHEET_ok);
  EXPECT_TRUE(Logged("THICKEN_SHEET_create_body: front_thick = 0.005000,"));
  EXPECT_TRUE(Logged("### Num Tracking Records: 5 ###"));
  EXPECT_TRUE(Logged("Face information After Body Copy"));
  EXPECT_TRUE(Logged("Dumping to XML file : Thicken_Sheet"));
  // The session's files lie in the one private folder the log names.
  std::string folder;
  for (const std::string& l : Log())
    if (const size_t at = l.find("Thicken debug files in "); at != std::string::npos) {
      folder = l.substr(at + 23);
      while (!folder.empty() && (folder.back() == '\n' || folder.back() == ' ')) folder.pop_back();
    }
  if (folder.empty()) {
    // Made by an earlier thicken of this process: the files are there.
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path() / "brenfold-debug"))
      if (e.path().filename().string().rfind("thicken_", 0) == 0) folder = e.path().string();
  }
  ASSERT_FALSE(folder.empty());
  struct stat st{};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u) << "no one else may enter";
  EXPECT_TRUE(std::filesystem::exists(folder + "/Thicken_Sheet.xmt_bin"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/Thicken_Sheet.log"));
  EXPECT_FALSE(std::filesystem::exists("thicken_flt.x_t")) << "nothing in the working folder";

  // A raised kernel error by its name, and its conversion.
  ERROR_clear_log();
  THICKEN_SHEET_s none = Request(sheet, "2", "2", 0.0);
  EXPECT_EQ(THICKEN_SHEET_check_operable(&none), THICKEN_SHEET_bad_offset);
  EXPECT_TRUE(Logged("### Kernvex Error: VX_ERROR_bad_thickness ###"));
  Release(&request);
  Release(&none);
}

// A failed kernel thicken names its status; the trial stores the blamed
// input face. One side of a quarter cylinder of radius 10 passes its axis
// at 15.
TEST_F(ThickenDebug, AFailedThickenNamesItsStatusAndBlamesTheFace) {
  MACH__checking_level = 1;
  RDEBUG_set_flag("Thicken_Sheet", 1);
  int failures = 0;
  for (const auto& [first, second] : {std::pair{"15", "0"}, std::pair{"0", "-15"}}) {
    const fixtures::KernelBody kb = fixtures::make_rounded_sheet(10, 20, 30);
    const Sheet sheet = Adopt(kb.body);
    THICKEN_SHEET_s request = Request(sheet, first, second, 0.01);
    ERROR_clear_log();
    const int status = THICKEN_SHEET_check_operable(&request);
    if (status != THICKEN_SHEET_ok) {
      ++failures;
      EXPECT_EQ(status, THICKEN_SHEET_failed_with_entities);
      ASSERT_EQ(request.n_problems, 1);
      EXPECT_EQ(request.problems[0], kb.face("round"));
      EXPECT_TRUE(Logged("### Result Status: VX_local_status_cant_offset_c ###"));
    }
    Release(&request);
  }
  EXPECT_EQ(failures, 1);
  // The session's failed-entity list holds the face until the next thicken.
  EXPECT_NE(THICKEN_SHEET_ask_failed_entities(), 0);
  THICKEN_SHEET_clear_failed_entities();
  EXPECT_EQ(THICKEN_SHEET_ask_failed_entities(), 0);
}

}  // namespace
}  // namespace thicken_tests
