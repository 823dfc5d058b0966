// Projected curve features onto a block's top face, along a vector and along
// the face normals: after the input line moved, the update gives the same
// output curves the new geometry and leaves no kernel curve behind, in the
// process that made them and in a new one that read the part back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "curves/projected/cproj_feature.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/second_process.h"
#include "fixtures/teardown_check.h"
#include "foundry/holders.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vorn/CPROJ_feature_parms.h"

using Vorn::CPROJ_feature_parms;
using Vorn::FEATURE_RECORD;

namespace cproj_face_update {

const char* const kReadBackFile = "CPROJ_FACE_READ_BACK_FILE";
const double kLength = std::sqrt(80.0 * 80.0 + 40.0 * 40.0);  // the line's length

std::vector<tag_t> OutputsOf(FEATURE_RECORD* feature) {
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  CPROJ_ask_developed_curves(feature, &n, curves.out());
  return std::vector<tag_t>(curves.get(), curves.get() + n);
}

// The feature has one output, a curve entity from (x, 10, 40) to (x + 80,
// 50, 40) running the input's way, linked to the feature.
void ExpectOutput(FEATURE_RECORD* feature, double x, const char* what) {
  SCOPED_TRACE(what);
  const std::vector<tag_t> outputs = OutputsOf(feature);
  ASSERT_EQ(outputs.size(), 1u);
  ASSERT_NE(outputs[0], 0u);
  EXPECT_TRUE(RM_is_entity(outputs[0])) << "an output is a curve entity of the part";
  EXPECT_EQ(es_dcurve_ask_num_links(outputs[0]), 1);
  Vorn::CurveRecord c(evcrvu(outputs[0]));
  ASSERT_TRUE(c);
  double lim[2], a[3], b[3], length = 0;
  ASSERT_EQ(evcrvp(c.get(), lim), 0);
  ASSERT_EQ(evcrve(c.get(), 0, lim[0], a), 0);
  ASSERT_EQ(evcrve(c.get(), 0, lim[1], b), 0);
  ASSERT_EQ(ev_crv_length(c.get(), lim, &length), 0);
  const double want_a[3] = {x, 10, 40}, want_b[3] = {x + 80, 50, 40};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(a[i], want_a[i], 1e-6) << "start " << i;
    EXPECT_NEAR(b[i], want_b[i], 1e-6) << "end " << i;
  }
  EXPECT_NEAR(length, kLength, 1e-6);
}

// The line moved along x by dx.
void MoveLine(tag_t line, double dx) {
  Vorn::CurveRecord c(evcrvu(line));
  ASSERT_TRUE(c);
  double lim[2], ends[6];
  ASSERT_EQ(evcrvp(c.get(), lim), 0);
  ASSERT_EQ(evcrve(c.get(), 0, lim[0], ends), 0);
  ASSERT_EQ(evcrve(c.get(), 0, lim[1], ends + 3), 0);
  ends[0] += dx;
  ends[3] += dx;
  ASSERT_EQ(ES_edit_line(line, ends), 0);
}

class CprojFaceUpdate : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    CPROJ_init_method();
  }
  void TearDown() override {
    for (tag_t f : m_features)
      if (OM_object_t* o = TAG_ask_pointer_of_tag(f)) CM_delete_frec(static_cast<FEATURE_RECORD*>(o));
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  // The line (10, 10, 60) to (90, 50, 60) projected onto the top face of a
  // 100 x 60 x 40 block, along -z and along the face normals.
  void Make() {
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
    Vorn::FACE_REFERENCE* top = block.face("top");
    ASSERT_NE(top, nullptr);
    const double ends[6] = {10, 10, 60, 90, 50, 60};
    ASSERT_EQ(ES_create_line_in_part(part, ends, &line), 0);
    for (int type : {int(CPROJ_along_vector), int(CPROJ_along_face_normals)}) {
      CPROJ_data_s data;
      CPROJ_init_data(&data);
      data.projection_type = type;
      data.proj_vec[0] = data.proj_vec[1] = 0;
      data.proj_vec[2] = -1;
      double tolerance = 0.01;
      tag_t target = top->GetTag();
      FEATURE_RECORD* feature = nullptr;
      int code = -1;
      CPROJ_create_feature(1, &line, 0, 1, &target, 0, 0, &tolerance, &data, &feature, &code);
      ASSERT_EQ(code, 0);
      ASSERT_NE(feature, nullptr);
      m_features.push_back(feature->GetTag());
      features.push_back(feature);
      ASSERT_NO_FATAL_FAILURE(ExpectOutput(feature, 10, "made"));
    }
  }

  fixtures::ReferencedBody block;
  tag_t line = 0;
  std::vector<FEATURE_RECORD*> features;

 private:
  std::vector<tag_t> m_features;
};

// In one process: the moved line's projections, on the same output tags;
// the update leaves no kernel entity or pool block beyond what it replaced.
TEST_F(CprojFaceUpdate, AMovedInputKeepsTheOutputsInOneProcess) {
  ASSERT_NO_FATAL_FAILURE(Make());
  std::vector<std::vector<tag_t>> before;
  for (FEATURE_RECORD* f : features) before.push_back(OutputsOf(f));
  const fixtures::Holdings held = fixtures::holdings();
  ASSERT_NO_FATAL_FAILURE(MoveLine(line, 5));
  ASSERT_EQ(UPDATE_do_update(), 0);
  for (size_t i = 0; i < features.size(); ++i) {
    ASSERT_NO_FATAL_FAILURE(ExpectOutput(features[i], 15, i == 0 ? "along -z" : "along normals"));
    EXPECT_EQ(OutputsOf(features[i]), before[i]) << "the output keeps its tag";
  }
  const fixtures::Holdings after = fixtures::holdings();
  EXPECT_EQ(after.kernel_entities, held.kernel_entities);
  EXPECT_EQ(after.lists, held.lists);
  EXPECT_EQ(after.pool_blocks, held.pool_blocks);
}

// The process that reads the part back (run by the test below): the
// outputs came with the file; after the line moved the update keeps their
// tags, gives them the new geometry and leaves no kernel entity behind.
TEST(CprojFaceUpdateReadBack, InANewProcess) {
  const char* path = std::getenv(kReadBackFile);
  if (!path) GTEST_SKIP() << "run by CprojFaceUpdate.SavedAndReadBackInANewProcess";
  CPROJ_init_method();
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path, &file), 0);
  tag_t part = 0;
  std::vector<FEATURE_RECORD*> features;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (OM_is_subclass(OM_ask_object_class(o), OM_ask_class_id_of_name("Vorn::PART_part"))) part = OM_ask_object_tag(o);
    if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) continue;
    Vorn::FEATURE_PARMS* p = FREC_ask_parms(static_cast<FEATURE_RECORD*>(o));
    if (p && OM_is_subclass(p->GetClassId(), CPROJ_feature_parms::ThisClassId))
      features.push_back(static_cast<FEATURE_RECORD*>(o));
  }
  ASSERT_NE(part, 0u);
  ASSERT_EQ(features.size(), 2u);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(part)), 0);
  std::vector<std::vector<tag_t>> before;
  for (FEATURE_RECORD* f : features) {
    ASSERT_NO_FATAL_FAILURE(ExpectOutput(f, 10, "read back"));
    before.push_back(OutputsOf(f));
  }
  const tag_t line = OM_ask_tag_elem(FREC_ask_parms(features[0]), CPROJ_feature_parms::curvesAttId, 0);
  ASSERT_EQ(OM_ask_tag_elem(FREC_ask_parms(features[1]), CPROJ_feature_parms::curvesAttId, 0), line);
  const fixtures::Holdings held = fixtures::holdings();
  ASSERT_NO_FATAL_FAILURE(MoveLine(line, 5));
  ASSERT_EQ(UPDATE_do_update(), 0);
  for (size_t i = 0; i < features.size(); ++i) {
    ASSERT_NO_FATAL_FAILURE(ExpectOutput(features[i], 15, "updated after reading"));
    EXPECT_EQ(OutputsOf(features[i]), before[i]) << "the output keeps its tag";
  }
  const fixtures::Holdings after = fixtures::holdings();
  EXPECT_EQ(after.kernel_entities, held.kernel_entities);
  EXPECT_EQ(after.lists, held.lists);
  EXPECT_EQ(after.pool_blocks, held.pool_blocks);
  for (FEATURE_RECORD* f : features) ASSERT_EQ(CM_delete_frec(f), 0);
  UPDATE_do_delete_no_update();
  for (const std::vector<tag_t>& outputs : before) EXPECT_FALSE(RM_is_entity(outputs[0]));
}

TEST_F(CprojFaceUpdate, SavedAndReadBackInANewProcess) {
  ASSERT_NO_FATAL_FAILURE(Make());
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("cproj_face_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status =
      fixtures::run_tests_in_second_process("CprojFaceUpdateReadBack.InANewProcess", kReadBackFile, path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

}  // namespace cproj_face_update
