// A thicken saved with its part, read back in a new process, edited and
// updated there.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "document/update.h"
#include "featurebase/bref.h"
#include "fixtures/second_process.h"
#include "foundry/file.h"
#include "foundry/om.h"
#include "thicken_fixture.h"
#include "vorn/THICKEN_SHEET_new_parms.h"

namespace thicken_tests {
namespace {

// Checks a thicken across a save with two tests that work as a pair. ThickenSaved writes the part
// to a temporary folder and starts ThickenReadBack by name in a second process, with the path in
// this environment variable. Without the variable the reading test skips, so an ordinary run of
// the suite does not fail on it.
constexpr const char* kSavedFile = "BRENFOLD_THICKEN_READ_BACK";

TEST(ThickenReadBack, InANewProcess) {
  const char* path = std::getenv(kSavedFile);
  if (!path) GTEST_SKIP() << "run by ThickenSaved.ReadBackEditedAndUpdatedInANewProcess";
  // No fixture runs here, so the init call that ThickenPart::SetUp makes has to be made by hand,
  // before the file is read.
  THICKEN_SHEET_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, Vorn::THICKEN_SHEET_new_parmsClassId);
  ASSERT_NE(saved.feature, nullptr);
  Vorn::BREF* bref = FREC_ask_bref(saved.feature);
  ASSERT_NE(bref, nullptr);
  EXPECT_NEAR(Amount(BREF_ask_kvtag_of_bref(bref)), 30000, 1e-2);
  THICKEN_SHEET_s data;
  std::memset(&data, 0, sizeof data);
  THICKEN_SHEET_get_data(OM_ask_object_tag(saved.feature), &data);
  EXPECT_STREQ(data.first_offset, "5");
  std::strcpy(data.first_offset, "10");
  ASSERT_EQ(THICKEN_SHEET_reconstruct(saved.feature, &data), 0);
  // After the update the body must hold 6000 * 10 = 60000, twice the saved 30000. It is asked for
  // again through the feature and not kept from before the edit.
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_NEAR(Amount(BREF_ask_kvtag_of_bref(FREC_ask_bref(saved.feature))), 60000, 1e-2);
}

class ThickenSaved : public ThickenPart {};

TEST_F(ThickenSaved, ReadBackEditedAndUpdatedInANewProcess) {
  const Sheet sheet = TopSheet();
  THICKEN_SHEET_s request = Request(sheet, "5", "0");
  unsigned made = 0;
  ASSERT_EQ(THICKEN_SHEET_construct(&request, &made), THICKEN_SHEET_ok);
  features.push_back(made);
  // mkdtemp writes the folder's name over the X's, so this has to be a writable array.
  char folder[] = "/tmp/thicken_savedXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/thicken.prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status = fixtures::run_tests_in_second_process("ThickenReadBack.InANewProcess", kSavedFile, path, false);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(status, 0) << "the reading process failed";
  Release(&request);
}

}  // namespace
}  // namespace thicken_tests
