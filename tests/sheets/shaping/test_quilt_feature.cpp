// The quilt feature on the top face of a block driven by that face: the
// sheet it makes and the tolerances achieved, the projection limit stored
// as 0 along a vector, and an update missing its driver face refused with
// the quilt left as it was; read from a part file, its profiles relinked.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "curve_entity_fixtures.h"
#include "datum_fixtures.h"
#include "document/exp.h"
#include "feature_fixtures.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "featurebase/references.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "second_process.h"
#include "sheets/shaping/quilt.h"
#include "vorn/QUILT_feature_parms.h"
#include "vxengine/vx_owners.h"

namespace {

using QP = Vorn::QUILT_feature_parms;

const char* const kQuiltReadBack = "QUILT_READ_BACK_FILE";

class QuiltFeature : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    QUILT_init_method();
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
    top = ASSO_ask_wb_eid_of_fref(block.face("top"));
    ASSERT_NE(top, 0u);
  }
  void TearDown() override {
    std::vector<int> bodies;
    for (tag_t f : features)
      if (auto* r = Vorn::OM::TagAs<Vorn::FEATURE_RECORD>(f)) bodies.push_back(FREC_ask_tool_body(r));
    for (tag_t f : features)
      if (auto* r = Vorn::OM::TagAs<Vorn::FEATURE_RECORD>(f)) CM_delete_frec(r);
    for (int body : bodies) Vorn::DeleteScratchEntity(body);
    fixtures::MillimetrePart::TearDown();
  }

  int Create(Vorn::UString& limit, int achieved[3], Vorn::FEATURE_RECORD** frec) {
    double down[3] = {0, 0, -1};
    tag_t targets[1] = {top};
    const int code = QUILT_create_frec(0, down, 1, 0, 0, nullptr, nullptr, top, 1, targets, limit, "0.01", "0.5",
                                       "0.01", "0.5", achieved, frec);
    if (*frec) features.push_back((*frec)->GetTag());
    return code;
  }

  fixtures::ReferencedBody block;
  tag_t top = 0;
  std::vector<tag_t> features;
};

TEST_F(QuiltFeature, FollowsTheTargetFaceAndStoresALimitOfZeroAlongAVector) {
  Vorn::UString limit("25");
  int achieved[3] = {-1, -1, -1};
  Vorn::FEATURE_RECORD* frec = nullptr;
  ASSERT_EQ(Create(limit, achieved, &frec), 0);
  ASSERT_NE(frec, nullptr);
  EXPECT_EQ(QUILT_is_a_quilt_frec(frec), 1);
  EXPECT_EQ(QUILT_ask_driver_method(frec), 1);
  EXPECT_EQ(QUILT_ask_projection_method(frec), 0);
  const int body = FREC_ask_tool_body(frec);
  ASSERT_NE(body, 0);
  EXPECT_NEAR(fixtures::body_amount_mm(body), 6000, 1);
  // The driver face lies on the target: every tolerance is met.
  EXPECT_EQ(achieved[0], 1);
  EXPECT_EQ(achieved[1], 1);
  EXPECT_EQ(achieved[2], 1);
  // Along a vector the limit is not used: stored (and handed back) as 0.
  EXPECT_STREQ(limit.c_str(), "0");
  QP* p = Vorn::OM::ObjectAs<QP>(FREC_ask_parms(frec));
  ASSERT_EQ(OM_vask_array_length(p, QP::tolsAttId), 5);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(Vorn::OM::AskPointerElemAs<Vorn::EXP_expression>(p, QP::tolsAttId, 4)), 0.0);
}

TEST_F(QuiltFeature, AnUpdateWithoutItsDriverFaceChangesNothing) {
  Vorn::UString limit("0");
  int achieved[3];
  Vorn::FEATURE_RECORD* frec = nullptr;
  ASSERT_EQ(Create(limit, achieved, &frec), 0);
  QP* p = Vorn::OM::ObjectAs<QP>(FREC_ask_parms(frec));
  OM_object_t* driver = OM_ask_pointer(p, QP::driver_frefAttId);
  ASSERT_NE(driver, nullptr);
  double up[3] = {0, 0, 1};
  EXPECT_EQ(QUILT_update_frec(frec, 0, up, 1, 1, nullptr, nullptr, 0, 0, nullptr, limit, "0.02", "1", "0.02", "1"),
            QUILT_ERR_no_driver_face);
  EXPECT_EQ(OM_ask_pointer(p, QP::driver_frefAttId), driver);
  EXPECT_EQ(p->overlap_checking, false);
  EXPECT_DOUBLE_EQ(p->projection_vector[2], -1.0);
  // Read back: the driver face and the one target.
  int projection = -1, driver_type = -1, overlap = -1, n_targets = 0, n_tols = 0;
  double vector[3];
  CMP_STRING_s *primary = nullptr, *cross = nullptr;
  tag_t face = 0;
  tag_t* targets = nullptr;
  Vorn::EXP_expression** tols = nullptr;
  EXPECT_EQ(QUILT_read_frec(frec, &projection, vector, &driver_type, &overlap, &primary, &cross, &face, &n_targets,
                            &targets, &n_tols, &tols),
            0);
  EXPECT_EQ(face, top);
  ASSERT_EQ(n_targets, 1);
  EXPECT_EQ(targets[0], top);
  EXPECT_EQ(n_tols, 5);
  SM_free(targets);
  SM_free(tols);
}

TEST_F(QuiltFeature, ALoadedQuiltRelinksItsCurveProfiles) {
  Vorn::UString limit("25");
  int achieved[3];
  Vorn::FEATURE_RECORD* frec = nullptr;
  ASSERT_EQ(Create(limit, achieved, &frec), 0);
  QP* p = Vorn::OM::ObjectAs<QP>(FREC_ask_parms(frec));
  const double a[3] = {0, 0, 40}, b[3] = {100, 0, 40};
  Vorn::CM_profile* primary = fixtures::curve_profile({fixtures::line_entity(part, a, b)});
  ASSERT_NE(primary, nullptr);
  OM_set_array_length(p, QP::primary_curvesAttId, 1);
  OM_set_pointer_elem(p, QP::primary_curvesAttId, 0, primary);
  const auto post_load = reinterpret_cast<FMI_post_load_f>(FMI_ask_callback("post_load", QP::ThisClassId, nullptr));
  ASSERT_NE(post_load, nullptr);
  ASSERT_EQ(post_load(frec, 0), 0);
  EXPECT_EQ(primary->link_status, CMP_link_relink);

  // Saved, and read in a new process: the read relinks the copy's profile.
  OM_set_int(primary, Vorn::CM_profile::link_statusAttId, CMP_link_attach);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("quilt_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status =
      fixtures::run_tests_in_second_process("QuiltReadBack.ItsProfilesAreRelinked", kQuiltReadBack, path.string(), false);
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

// The read-back, run by QuiltFeature.ALoadedQuiltRelinksItsCurveProfiles.
TEST(QuiltReadBack, ItsProfilesAreRelinked) {
  const char* path = std::getenv(kQuiltReadBack);
  if (!path) GTEST_SKIP() << "run by QuiltFeature.ALoadedQuiltRelinksItsCurveProfiles";
  QUILT_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, QP::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  auto* q = Vorn::OM::ObjectAs<QP>(FREC_ask_parms(saved.feature));
  ASSERT_NE(q, nullptr);
  auto* copy = Vorn::OM::AskPointerElemAs<Vorn::CM_profile>(q, QP::primary_curvesAttId, 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->link_status, CMP_link_relink);
}

// Each kernel call of a creation failing in turn: a creation that answers a
// code leaves no record, no sheet and no memory behind. A creation the
// failure did not stop (a scratch deletion the kernel refused once and did on
// the retry) gives its sheet up here, as the feature core leaves a deleted
// record's tool body to its owner.
TEST_F(QuiltFeature, KernelFaultsDuringCreationLeaveNothing) {
  Vorn::UString limit("25");
  int achieved[3];
  auto make = [&]() {
    fixtures::Creation c;
    double down[3] = {0, 0, -1};
    tag_t targets[1] = {top};
    c.code = QUILT_create_frec(0, down, 1, 0, 0, nullptr, nullptr, top, 1, targets, limit, "0.01", "0.5", "0.01",
                               "0.5", achieved, &c.feature);
    return c;
  };
  auto create = [&]() {
    fixtures::Creation c = make();
    if (c.code == 0 && c.feature) Vorn::DeleteScratchEntity(FREC_ask_tool_body(c.feature));
    return c;
  };
  const auto count = [&] { return fixtures::feature_count(part, QP::ThisClassId); };
  const long calls = fixtures::count_kernel_calls([&] {
    if (fixtures::Creation c = make(); c.feature) features.push_back(c.feature->GetTag());
  });
  ASSERT_GT(calls, 0);
  EXPECT_GT(fixtures::failed_creations_leave_nothing(calls, create, count), 0);
}

}  // namespace
