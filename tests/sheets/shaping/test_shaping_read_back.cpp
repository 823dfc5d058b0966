// The n-sided surface, quilt and global shaping features of one block part,
// saved and read back in a new process, where an update of each gives the
// same sheet it had.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "curve_entity_fixtures.h"
#include "datum_fixtures.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "kernel_fixtures.h"
#include "second_process.h"
#include "sheets/shaping/nsidecrown.h"
#include "sheets/shaping/overcrown.h"
#include "sheets/shaping/overcrown_die.h"
#include "sheets/shaping/quilt.h"
#include "vorn/NSIDECROWN_feature_parms.h"
#include "vorn/OVERCROWN_BLDR.h"
#include "vorn/OVERCROWN_feature_parms.h"
#include "vorn/QUILT_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::FEATURE_RECORD;

// Names the environment variable that carries the part file's path from the writing test to the
// reading test in the second process. The reading test skips itself when the variable is unset, so
// an ordinary run of the whole suite passes it by.
const char* const kShapingReadBackFile = "SHAPING_READ_BACK_FILE";

// Registrations live in one process only, so the fixture and the reading test both call this
// before they touch a feature.
void InitMethods() {
  NSIDECROWN_init_method();
  QUILT_init_method();
  OVERCROWN_init_method();
}

// Area and z range of a feature's sheet (millimetres).
struct SheetOf {
  // An area of -1 marks a feature without a body. Two such features would compare equal, which is
  // why the reading test checks known values before it compares.
  double area = -1, z_low = 0, z_high = 0;
  explicit SheetOf(FEATURE_RECORD* frec) {
    const int body = frec ? FREC_ask_tool_body(frec) : 0;
    if (!body) return;
    area = fixtures::body_amount_mm(body);
    VX_BOX_s box{};
    EXPECT_EQ(VX_TOPOL_find_box(body, &box), 0);
    // The kernel box is in metres, low corner first: a top at 0.045 in coord[5] becomes 45.
    z_low = box.coord[2] * 1000;
    z_high = box.coord[5] * 1000;
  }
};

// The tolerances are absolute, in square millimetres and millimetres. EXPECT lets one run report
// the differences of all three features.
void ExpectSame(const SheetOf& a, const SheetOf& b, const char* what) {
  EXPECT_NEAR(a.area, b.area, 1e-3) << what;
  EXPECT_NEAR(a.z_low, b.z_low, 1e-4) << what;
  EXPECT_NEAR(a.z_high, b.z_high, 1e-4) << what;
}

// A root feature holding a body reference of the kernel body.
void Root(int body, tag_t entity) {
  FEATURE_RECORD* root = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &root), 0);
  ASSERT_EQ(CM_include_frec(root, false), 0);
  Vorn::BREF* bref = BREF_create_bref();
  BREF_add_frec_to_bref(bref, root);
  BREF_set_kvtag_of_bref(bref, body);
  BREF_set_wbeid_of_bref(bref, entity);
}

// Takes z in millimetres while the kernel works in metres: 45 gives a plane at 0.045, and the
// corners, in the plane's own coordinates, span 100 by 60 mm.
tag_t Sheet(double z) {
  const VX_VECTOR_s corners[4] = {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.06, 0}, {0, 0.06, 0}};
  const VX_AXIS2_sf_s at{{0, 0, z / 1000}, {0, 0, 1}, {1, 0, 0}};
  int sheet = 0;
  EXPECT_EQ(VX_BODY_create_sheet_planar(4, corners, &at, &sheet), 0);
  tag_t entity = 0;
  EXPECT_EQ(ES_create_solid_entity(CONTEXT_ask_work_part(), static_cast<tag_t>(sheet), 0, &entity), 0);
  Root(sheet, entity);
  return entity;
}

class ShapingFeatures : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    InitMethods();
    Vorn::Sheets::RegisterShapingDieModule(true);
  }
  void TearDown() override {
    // Undone before the base fixture tears the part down, the reverse of the order in SetUp.
    Vorn::Sheets::RegisterShapingDieModule(false);
    fixtures::MillimetrePart::TearDown();
  }
};

// The read-back, run by ShapingFeatures.SavedReadBackAndUpdatedInANewProcess.
TEST(ShapingFeaturesReadBack, InANewProcess) {
  const char* path = std::getenv(kShapingReadBackFile);
  if (!path) GTEST_SKIP() << "run by ShapingFeatures.SavedReadBackAndUpdatedInANewProcess";
  InitMethods();
  Vorn::Sheets::RegisterShapingDieModule(true);
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, Vorn::OVERCROWN_feature_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  std::vector<FEATURE_RECORD*> features;
  // The outer loop runs over the classes, so the list comes out as n-sided surface, quilt, global
  // shaping whatever the order of objects in the file. The indices below rely on it.
  for (int cls : {Vorn::NSIDECROWN_feature_parms::ThisClassId, Vorn::QUILT_feature_parms::ThisClassId,
                  Vorn::OVERCROWN_feature_parms::ThisClassId})
    for (OM_object_t* o : Vorn::OM::FileObjects(saved.file))
      if (auto* r = Vorn::OM::ObjectAs<FEATURE_RECORD>(o))
        if (FREC_ask_parms(r) && OM_is_subclass(OM_ask_object_class(FREC_ask_parms(r)), cls)) features.push_back(r);
  ASSERT_EQ(features.size(), 3u);
  std::vector<SheetOf> before;
  // SheetOf keeps numbers, not the body, so these values stay valid when the update replaces a
  // sheet.
  for (FEATURE_RECORD* f : features) before.emplace_back(f);
  EXPECT_NEAR(before[0].area, 6000, 1);
  EXPECT_NEAR(before[1].area, 6000, 1);
  // 45 is the height of the control sheet, so the saved shaping had really lifted the face from
  // 40.
  EXPECT_NEAR(before[2].z_high, 45, 1e-3);
  // All three are logged first and then rebuilt by one update.
  for (FEATURE_RECORD* f : features) UPDATE_log_entity_to_update(f->GetTag());
  ASSERT_EQ(UPDATE_do_update(), 0);
  const char* what[3] = {"n-sided surface", "quilt", "global shaping"};
  for (size_t i = 0; i < features.size(); ++i) ExpectSame(before[i], SheetOf(features[i]), what[i]);
  Vorn::Sheets::RegisterShapingDieModule(false);
}

TEST_F(ShapingFeatures, SavedReadBackAndUpdatedInANewProcess) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  Root(block.kernel.body, block.body_entity);
  tag_t top = ASSO_ask_wb_eid_of_fref(block.face("top"));
  // The base lies in the top face's plane and the control 5 mm above it, so the shaping should
  // raise the face by 5.
  const tag_t base = Sheet(40), control = Sheet(45);

  // The n-sided surface over the top's outline.
  const double c[5][3] = {{0, 0, 40}, {100, 0, 40}, {100, 60, 40}, {0, 60, 40}, {0, 0, 40}};
  std::vector<tag_t> lines;
  // The fifth corner repeats the first, so the four lines close the loop.
  for (int i = 0; i < 4; ++i) lines.push_back(fixtures::line_entity(part, c[i], c[i + 1]));
  auto* data = static_cast<NCROWN_data_t*>(SM_alloc(sizeof(NCROWN_data_t)));
  // Fields not set below reach the creation as zero or null.
  std::memset(data, 0, sizeof *data);
  data->loop_profile = fixtures::curve_profile(lines);
  data->tolerance_texts = static_cast<char(*)[1024]>(SM_alloc(2 * 1024));
  // Each tolerance is given as a text and as a number, and the pair must agree.
  std::strcpy(data->tolerance_texts[0], "0.01");
  std::strcpy(data->tolerance_texts[1], "0.5");
  data->tolerances[0] = 0.01;
  data->tolerances[1] = 0.5;
  data->algorithm_version = 90;
  FEATURE_RECORD* nsided = nullptr;
  int error = 0;
  NSIDECROWN_create_frec(data, &nsided, &error);
  // Freed before the error is checked, so a failed creation still releases the data.
  NSIDECROWN_free_data(data);
  ASSERT_EQ(error, 0);

  // The quilt of the top face driven by itself.
  Vorn::UString limit("25");
  int achieved[3];
  double down[3] = {0, 0, -1};
  tag_t targets[1] = {top};
  FEATURE_RECORD* quilt = nullptr;
  // The top face is both driver and only target. Projection is along the vector, so the limit of
  // 25 has no effect on the sheet.
  ASSERT_EQ(QUILT_create_frec(0, down, 1, 0, 0, nullptr, nullptr, top, 1, targets, limit, "0.01", "0.5", "0.01", "0.5",
                              achieved, &quilt),
            0);

  // The global shaping of the top face by the base and control sheets.
  Vorn::OVERCROWN_BLDR* builder = Vorn::OVERCROWN_BLDRFactory::object(nullptr);
  builder->init_feature();
  builder->init_data();
  builder->set_operator_control_type(1);
  builder->set_target_faces(1, &top);
  builder->set_base_surface(base);
  builder->set_control_surface(control);
  FEATURE_RECORD* out = nullptr;
  ASSERT_EQ(builder->commit_feature(&out), 0);
  FEATURE_RECORD* shaping = nullptr;
  // The record must be fetched while the builder exists; it outlives the builder and is used
  // below.
  builder->get_feature_record(&shaping);
  OM_delete_object(builder);
  ASSERT_NE(shaping, nullptr);

  // The process id keeps runs at the same time from sharing a file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("shaping_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  // The filter must match the reading test's suite and name exactly.
  const int status = fixtures::run_tests_in_second_process("ShapingFeaturesReadBack.InANewProcess",
                                                           kShapingReadBackFile, path.string(), false);
  std::filesystem::remove(path);
  // EXPECT rather than ASSERT, so the clean-up below still runs when the reader fails.
  EXPECT_EQ(status, 0) << "the reading process failed";

  for (FEATURE_RECORD* f : {shaping, quilt, nsided}) {
    // The body is asked for first because the record is gone after the deletion, which leaves the
    // tool body to be deleted here.
    const int body = FREC_ask_tool_body(f);
    CM_delete_frec(f);
    Vorn::DeleteScratchEntity(body);
  }
  // These are entity tags, so the kernel body is looked up first. The sheets go last, after the
  // shaping that refers to them.
  for (tag_t sheet : {base, control}) Vorn::DeleteScratchEntity(static_cast<int>(ES_solid_ask_kernvex_tag(sheet)));
}

}  // namespace
