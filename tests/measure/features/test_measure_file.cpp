// A measurement saved with its part and read back in a new process: the
// feature, its expression and its smart object come with the file, and the
// update carries an edit into the expression there.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/update.h"
#include "foundry/file.h"
#include "measure_fixture.h"
#include "second_process.h"
#include "shapes/measure_names.h"
#include "shapes/measure_so.h"

namespace {

constexpr const char* kReadBackFile = "BRENFOLD_MEASURE_READ_BACK_FILE";

using measuretest::MeasurePart;
using Vorn::FEATURE_RECORD;

// The reading process: the distance between the two points of the file.
TEST(MeasureReadBack, InANewProcess) {
  const char* path = std::getenv(kReadBackFile);
  if (!path) GTEST_SKIP() << "run by MeasureFile.SavedAndReadBackInANewProcess";
  measuretest::RegisterMeasureMethods();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, Vorn::DISTANCE_FEATURE_PARMSClassId);
  ASSERT_NE(saved.feature, nullptr);
  int n = 0;
  Vorn::PoolArray<Vorn::EXP_expression*> exps;
  MEASURE_ask_exps_of_frec(saved.feature, &n, exps.out());
  ASSERT_EQ(n, 1);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(exps[0]), 40.0);
  tag_t objects[2], xforms[2];
  Vorn::UNIT_type* unit = nullptr;
  ASSERT_EQ(MEASURE_ask_distance_feature_parms(saved.feature, objects, xforms, &unit), 0);
  ASSERT_NE(objects[1], 0u);
  EXPECT_NE(MEASURE_get_so_of_name(saved.part, "Measure1"), 0u) << "the measure keeps its name";
  const double raised[3] = {0, 0, 50};
  ASSERT_EQ(ES_edit_point(objects[1], raised), 0);
  UPDATE_do_update();
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(exps[0]), 50.0);
}

class MeasureFile : public MeasurePart {};

TEST_F(MeasureFile, SavedAndReadBackInANewProcess) {
  const tag_t objects[2] = {Point(0, 0, 0), Point(0, 0, 40)}, none[2] = {0, 0};
  tag_t eid = 0;
  ASSERT_EQ(MEASURE_create_distance_feature(part, objects, none, nullptr, &eid), 0);
  std::string folder = (std::filesystem::temp_directory_path() / "measure_XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::filesystem::path path = std::filesystem::path(folder) / "distance.prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status =
      fixtures::run_tests_in_second_process("MeasureReadBack.InANewProcess", kReadBackFile, path.string(), false);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

}  // namespace
