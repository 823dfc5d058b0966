// The join curve feature: the tolerance checks and their order, creation
// and update of the joined curve for every method, the reordered retry, an
// edit, failures that leave the part as it was, and the feature saved and
// read back in a new process that updates it.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "curve_sample_fixtures.h"
#include "curves/derived/join/crv_join.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/second_process.h"
#include "fixtures/teardown_check.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/check.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "kelp/klink.h"
#include "laws/modl_refit.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/rebuild.h"
#include "vorn/CRV_JOIN_feature_parms.h"
#include "vxengine/vx.h"

extern char** environ;

using Vorn::CRV_JOIN_feature_parms;
using Vorn::FEATURE_RECORD;

namespace {

const char* const kReadBackFile = "CRV_JOIN_READ_BACK_FILE";

double LengthOf(tag_t curve) {
  Vorn::CurveRecord c(curve ? evcrvu(curve) : nullptr);
  if (!c) return -1.0;
  double lim[2], length = -1.0;
  if (evcrvp(c.get(), lim) != 0 || ev_crv_length(c.get(), lim, &length) != 0) return -1.0;
  return length;
}

CRV_JOIN_feature_parms* ParmsOf(FEATURE_RECORD* record) {
  return static_cast<CRV_JOIN_feature_parms*>(FREC_ask_parms(record));
}

// Join curve features in the work part.
int JoinFeatureCount(tag_t part) { return fixtures::feature_count(part, CRV_JOIN_feature_parms::ThisClassId); }

class JoinFeature : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    CRV_JOIN_init_method();
  }
  void TearDown() override {
    for (tag_t f : m_features)
      if (OM_object_t* o = TAG_ask_pointer_of_tag(f)) CM_delete_frec(static_cast<FEATURE_RECORD*>(o));
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  tag_t Line(double x0, double y0, double x1, double y1) {
    const double ends[6] = {x0, y0, 0, x1, y1, 0};
    tag_t line = 0;
    EXPECT_EQ(ES_create_line_in_part(part, ends, &line), 0);
    return line;
  }
  // A profile of the curves as one string given in this order.
  static Vorn::CM_profile* Profile(const std::vector<tag_t>& curves, double chain = 100.0) {
    CMP_string_list_s list{};
    EXPECT_EQ(CMP_create_string_list(1, static_cast<int>(curves.size()), &list), 0);
    list.strings[0].num_curves = static_cast<int>(curves.size());
    for (size_t i = 0; i < curves.size(); ++i) list.strings[0].curves[i] = curves[i];
    const double tols[2] = {chain, 0.5};
    Vorn::CM_profile* profile = nullptr;
    EXPECT_EQ(CRV_JOIN_create_profile(&list, tols, nullptr, &profile), 0);
    CMP_free_string_list(&list);
    return profile;
  }
  struct Made {
    int code = -1, not_smooth = -1;
    FEATURE_RECORD* feature = nullptr;
  };
  Made Create(const std::vector<tag_t>& curves, int method, double distance = 0.01) {
    Vorn::CM_profile* profile = Profile(curves);
    Made m;
    m.code = CRV_JOIN_create_frec_new(method, 5, 4, 0.02, distance, 0.5, &profile, &m.not_smooth, &m.feature);
    if (m.code == 0) {
      m_features.push_back(m.feature->GetTag());
      EXPECT_EQ(profile, nullptr) << "the feature owns the profile";
    } else if (profile) {
      CMP_delete_profile(1, nullptr, profile);
    }
    return m;
  }

 private:
  std::vector<tag_t> m_features;
};

// The checks in their order: each row breaks the tolerances named first
// and, where it shows the order, one that is checked later.
TEST_F(JoinFeature, ValidationAndItsOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double string_tol, distance_tol, angle_tol;
    int code;
  } cases[] = {
      {"all good", 0.02, 0.01, 0.5, 0},
      {"string negative", -0.01, 0.01, 0.5, 1395034},
      {"string not a number", nan, 0.01, 0.5, 1395034},
      {"string zero", 0.0, 0.01, 0.5, 1395030},
      {"string within 1e-10 of zero", 5e-11, 0.01, 0.5, 1395030},
      {"distance zero", 0.02, 0.0, 0.5, 1395088},
      {"angle zero", 0.02, 0.01, 0.0, 1395087},
      {"angle negative", 0.02, 0.01, -1.0, 1395086},
      {"distance negative", 0.02, -0.01, 0.5, 1395085},
      {"string zero before distance zero", 0.0, 0.0, 0.5, 1395030},
      {"string negative before angle zero", -1.0, 0.01, 0.0, 1395034},
      {"distance zero before angle zero", 0.02, 0.0, 0.0, 1395088},
      {"angle zero before distance negative", 0.02, -0.01, 0.0, 1395087},
      {"angle negative before distance negative", 0.02, -0.01, -1.0, 1395086},
  };
  const Made made = Create({Line(0, 0, 10, 0), Line(10, 0, 10, 5)}, 0);
  ASSERT_EQ(made.code, 0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CRV_JOIN_instance_s instance{};
    instance.string_tol = k.string_tol;
    instance.distance_tol = k.distance_tol;
    instance.angle_tol = k.angle_tol;
    instance.feature = made.feature;
    EXPECT_EQ(CRV_JOIN_validate_input(&instance), k.code);
    instance.feature = nullptr;
    EXPECT_EQ(CRV_JOIN_validate_input(&instance), 0) << "no feature: not checked";
  }
}

// Every method joins a corner into one linked output curve; an update after
// a line moved replaces the data of the same curve.
TEST_F(JoinFeature, CreateAndUpdateForEveryMethod) {
  for (int method = 0; method <= 3; ++method) {
    SCOPED_TRACE(method);
    const tag_t a = Line(0, 0, 100, 0), b = Line(100, 0, 100, 50);
    const Made made = Create({a, b}, method);
    ASSERT_EQ(made.code, 0);
    EXPECT_EQ(made.not_smooth, 1);
    EXPECT_STREQ(FREC_ask_type(made.feature), "JOIN_CURVE");
    CRV_JOIN_feature_parms* p = ParmsOf(made.feature);
    if (method == 0) {
      Vorn::PoolArray<char> journal(p->ask_journal_class_name());
      EXPECT_STREQ(journal.get(), "Features.JoinCurves");
      EXPECT_STREQ(p->ask_kbe_class_name(), "wb_curve_join");
      double d = 0.0;
      EXPECT_FALSE(p->ask_distance_tolerance_if_exists(nullptr));
      EXPECT_TRUE(p->ask_distance_tolerance_if_exists(&d));
      EXPECT_DOUBLE_EQ(d, 0.01);
      EXPECT_TRUE(p->update_distance_tolerance(0.02));
      EXPECT_DOUBLE_EQ(p->distance_tol, 0.02);
      EXPECT_TRUE(p->update_distance_tolerance(0.01));
    }
    EXPECT_EQ(p->version_mask, 90);
    EXPECT_EQ(p->join_method, method);
    const tag_t curve = CRV_JOIN_ask_joined_curve(made.feature);
    ASSERT_NE(curve, 0u);
    EXPECT_NEAR(LengthOf(curve), 150.0, method == 3 ? 0.01 : 1e-6);
    ASSERT_EQ(es_dcurve_ask_num_links(curve), 1);
    EXPECT_EQ(es_dcurve_ask_link_rec(curve, 0), made.feature);
    // The second line made longer: the same curve follows.
    const double ends[6] = {100, 0, 0, 100, 80, 0};
    ASSERT_EQ(ES_edit_line(b, ends), 0);
    ASSERT_EQ(UPDATE_do_update(), 0);
    EXPECT_EQ(CRV_JOIN_ask_joined_curve(made.feature), curve);
    EXPECT_NEAR(LengthOf(curve), 180.0, method == 3 ? 0.01 : 1e-6);
    CRV_JOIN_instance_s read{};
    EXPECT_EQ(CRV_JOIN_read_frec(made.feature, &read), 0);
    EXPECT_EQ(read.join_method, method);
    EXPECT_EQ(read.rebuild_degree, 5);
    EXPECT_EQ(read.rebuild_segments, 4);
    EXPECT_DOUBLE_EQ(read.distance_tol, 0.01);
    EXPECT_DOUBLE_EQ(read.angle_tol, 0.5);
    EXPECT_DOUBLE_EQ(read.string_tol, 0.02);
    EXPECT_EQ(read.input_curves, p->input_curves);
  }
}

// Curves given out of order: the join at the given order meets a gap, the
// reordered retry joins them. Curves far apart fail and leave nothing.
TEST_F(JoinFeature, ReorderedRetryAndFailure) {
  const tag_t a = Line(0, 0, 10, 0), b = Line(20, 0, 30, 0), c = Line(10, 0, 20, 0);
  const Made made = Create({a, b, c}, 1);
  ASSERT_EQ(made.code, 0);
  EXPECT_EQ(made.not_smooth, 0);
  EXPECT_NEAR(LengthOf(CRV_JOIN_ask_joined_curve(made.feature)), 30.0, 1e-9);

  const fixtures::Holdings before = fixtures::holdings();
  const int features = JoinFeatureCount(part);
  const Made apart = Create({Line(0, 10, 10, 10), Line(50, 10, 60, 10)}, 0);
  EXPECT_EQ(apart.code, 670999);
  EXPECT_EQ(apart.feature, nullptr);
  EXPECT_EQ(JoinFeatureCount(part), features);
  const fixtures::Holdings after = fixtures::holdings();
  EXPECT_EQ(after.kernel_entities, before.kernel_entities);
  EXPECT_EQ(after.pool_blocks, before.pool_blocks);
}

// An edit stores the tolerances as absolute values, a new profile in place
// of the old one, and the update joins the new string.
TEST_F(JoinFeature, EditTakesAbsoluteTolerancesAndANewString) {
  const tag_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 10);
  const Made made = Create({a, b}, 0);
  ASSERT_EQ(made.code, 0);
  const tag_t curve = CRV_JOIN_ask_joined_curve(made.feature);
  const tag_t c = Line(10, 10, 0, 10);
  Vorn::CM_profile* profile = Profile({a, b, c});
  ASSERT_EQ(CRV_JOIN_update_frec_new(1, 3, 2, profile, -0.02, -1.0, -0.03, CMP_link_attach, made.feature), 0);
  CRV_JOIN_feature_parms* p = ParmsOf(made.feature);
  EXPECT_DOUBLE_EQ(p->distance_tol, 0.02);
  EXPECT_DOUBLE_EQ(p->angle_tol, 1.0);
  EXPECT_DOUBLE_EQ(p->string_tol, 0.03);
  EXPECT_EQ(p->join_method, 1);
  EXPECT_EQ(p->input_curves, profile);
  bc_rebuild_option_data_s rebuild{0, 0};
  bc_rebuild_ask_parm(&rebuild, p);
  EXPECT_EQ(rebuild.degree, 5) << "rebuild options change with method 3 only";
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(CRV_JOIN_ask_joined_curve(made.feature), curve);
  EXPECT_NEAR(LengthOf(curve), 30.0, 1e-9);
}

// Each kernel call of a creation fails in turn: the creation answers a code
// and leaves no feature, curve, pool block or kernel entity.
TEST_F(JoinFeature, KernelFailuresLeaveThePartAsItWas) {
  const tag_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 10);
  const long calls = fixtures::count_kernel_calls([&] {
    Made m = Create({a, b}, 0);
    ASSERT_EQ(m.code, 0);
    CM_delete_frec(m.feature);
    UPDATE_do_delete_no_update();
  });
  ASSERT_GT(calls, 0);
  const int failed = fixtures::failed_creations_leave_nothing(
      calls,
      [&] {
        const Made m = Create({a, b}, 0);
        return fixtures::Creation{m.code, m.feature};
      },
      [&] { return JoinFeatureCount(part); });
  EXPECT_GT(failed, 0);
}

// The rebuilt join (method 3) of a corner misses a tolerance a single cubic
// cannot meet: an update reports it once with the text "Join: Edit", the
// creation does not.
TEST_F(JoinFeature, RebuiltJoinReportsItsStatusOnUpdates) {
  const tag_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 10);
  Vorn::CM_profile* profile = Profile({a, b});
  int not_smooth = 0;
  FEATURE_RECORD* f = nullptr;
  bc_rebuild_check_status(0, "earlier", 0, nullptr);
  bc_rebuild_clear_reports();
  ASSERT_EQ(CRV_JOIN_create_frec_new(3, 3, 1, 0.02, 1e-9, 0.5, &profile, &not_smooth, &f), 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(bc_rebuild_ask_report_count(), 0);
  const int lines = ERROR_ask_log_count();
  const double ends[6] = {10, 0, 0, 10, 20, 0};
  ASSERT_EQ(ES_edit_line(b, ends), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(bc_rebuild_ask_report_count(), 1);
  EXPECT_TRUE(sampletest::logged_since(lines, "Join: Edit"));
  bc_rebuild_clear_reports();
  EXPECT_EQ(CM_delete_frec(f), 0);
}

// The methods on the string and the curve: the parents are the inputs, the
// child is the joined curve; after a load the curve gets its link back; a
// profile naming a dead object is reported by the check; the dialog's
// parents without a section builder are the base's; deleting an input
// takes the feature along (the curve loses its link), deleting another
// object leaves it; the delete method logs the curve and drops the profile.
TEST_F(JoinFeature, MethodsOnTheStringAndTheCurve) {
  const tag_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 10), other = Line(50, 50, 60, 50);
  const Made made = Create({a, b}, 0);
  ASSERT_EQ(made.code, 0);
  FEATURE_RECORD* f = made.feature;
  const tag_t curve = CRV_JOIN_ask_joined_curve(f);
  ASSERT_NE(curve, 0u);

  Vorn::TagSetHolder parents(OM_create_tag_set());
  ASSERT_EQ(FMI_invoke_ask_parents(f, 1, parents.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), a));
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), b));
  EXPECT_FALSE(OM_is_member_of_set(parents.get(), other));
  Vorn::OM::Set* children = nullptr;
  ASSERT_EQ(FMI_invoke_ask_rm_children(f, &children), 0);
  ASSERT_NE(children, nullptr);
  EXPECT_TRUE(OM_is_member_of_set(children, curve));
  OM_delete_object(children);

  es_dcurve_delete_link_rec(curve);
  auto post_load =
      reinterpret_cast<FMI_post_load_f>(FMI_ask_callback("post_load", CRV_JOIN_feature_parms::ThisClassId, nullptr));
  ASSERT_NE(post_load, nullptr);
  ASSERT_EQ(post_load(f, 0), 0);
  ASSERT_EQ(es_dcurve_ask_num_links(curve), 1);
  EXPECT_EQ(es_dcurve_ask_link_rec(curve, 0), f);

  Vorn::OM::OM_check_control_s control;
  EXPECT_EQ(FMI_invoke_check(f, &control), 0);
  EXPECT_TRUE(control.messages.empty());
  auto* profile = static_cast<Vorn::CM_profile*>(ParmsOf(f)->GetInputCurves());
  ASSERT_NE(profile, nullptr);
  const int n = OM_vask_array_length(profile, Vorn::CM_profile::grefAttId);
  OM_set_array_length(profile, Vorn::CM_profile::grefAttId, n + 1);
  OM_set_tag_elem(profile, Vorn::CM_profile::grefAttId, n, 0x7ffffff0u);
  EXPECT_EQ(FMI_invoke_check(f, &control), 5);
  ASSERT_EQ(control.messages.size(), 1u);
  EXPECT_NE(control.messages[0].text.find("Profile input_curves of feature"), std::string::npos);
  OM_set_array_length(profile, Vorn::CM_profile::grefAttId, n);

  CMCP_parent_select_c* ui = nullptr;
  int count = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(f, &ui, &count), 0);
  CMCP_parent_select_c* base = nullptr;
  int base_count = 0;
  ASSERT_EQ(FMI_invoke_ui_parents_as_class(f, Vorn::FEATURE_CURVE_PARMS::ThisClassId, &base, &base_count), 0);
  EXPECT_EQ(count, base_count);
  CMCP_free_cmcp_parent_select_array(ui, count);
  CMCP_free_cmcp_parent_select_array(base, base_count);

  {
    Vorn::TagSetHolder gone(OM_create_tag_set());
    OM_insert_into_tag_set(gone.get(), other);
    ASSERT_EQ(FMI_invoke_process_delete_links(f, true, gone.get()), 0);
    EXPECT_FALSE(OM_is_member_of_set(gone.get(), f->GetTag()));
    EXPECT_EQ(CRV_JOIN_ask_joined_curve(f), curve);
  }
  {
    Vorn::TagSetHolder gone(OM_create_tag_set());
    OM_insert_into_tag_set(gone.get(), b);
    ASSERT_EQ(FMI_invoke_process_delete_links(f, false, gone.get()), 0);
    EXPECT_TRUE(OM_is_member_of_set(gone.get(), f->GetTag()));
    EXPECT_EQ(CRV_JOIN_ask_joined_curve(f), curve) << "without the flag nothing changes";
  }
  {
    Vorn::TagSetHolder gone(OM_create_tag_set());
    OM_insert_into_tag_set(gone.get(), b);
    ASSERT_EQ(FMI_invoke_process_delete_links(f, true, gone.get()), 0);
    EXPECT_TRUE(OM_is_member_of_set(gone.get(), f->GetTag()));
    EXPECT_EQ(CRV_JOIN_ask_joined_curve(f), 0u);
    EXPECT_EQ(es_dcurve_ask_num_links(curve), 0);
  }
  // The curve left by the deleted links is the test's to delete; updated,
  // the feature makes a new one, which its delete method takes.
  UPDATE_log_entity_to_delete(curve);
  UPDATE_log_object_to_update(f);
  ASSERT_EQ(UPDATE_do_update(), 0);
  const tag_t again = CRV_JOIN_ask_joined_curve(f);
  ASSERT_NE(again, 0u);
  ASSERT_EQ(FMI_invoke_delete(f), 0);
  EXPECT_EQ(CRV_JOIN_ask_joined_curve(f), 0u);
  EXPECT_EQ(ParmsOf(f)->GetInputCurves(), nullptr);
  UPDATE_do_delete_no_update();
  EXPECT_FALSE(RM_is_entity(again));
}

// The process that reads the part back (run by the test below): the join
// feature and its curve came with the file, an update joins again, and the
// deleted feature takes its curve with it.
TEST(JoinFeatureReadBack, InANewProcess) {
  const char* path = std::getenv(kReadBackFile);
  if (!path) GTEST_SKIP() << "run by JoinFeature.SavedAndReadBackInANewProcess";
  CRV_JOIN_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, CRV_JOIN_feature_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  OM_file_t* file = saved.file;
  const tag_t part = saved.part;
  FEATURE_RECORD* feature = saved.feature;
  CRV_JOIN_feature_parms* p = ParmsOf(feature);
  EXPECT_EQ(p->GetJoinMethod(), 2);
  EXPECT_DOUBLE_EQ(p->GetDistanceTol(), 0.01);
  EXPECT_DOUBLE_EQ(p->GetAngleTol(), 0.5);
  EXPECT_DOUBLE_EQ(p->GetStringTol(), 0.02);
  EXPECT_NE(p->GetInputCurves(), nullptr);
  EXPECT_EQ(p->version_mask, 90);
  const tag_t curve = p->GetJoinedCurve();
  EXPECT_NEAR(LengthOf(curve), 150.0, 1e-6);
  EXPECT_EQ(es_dcurve_ask_num_links(curve), 1);
  // Edited to the cubic join and updated: the same curve, joined again.
  ASSERT_EQ(CRV_JOIN_update_frec_new(0, 0, 0, nullptr, 0.01, 0.5, 0.02, CMP_link_attach, feature), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(CRV_JOIN_ask_joined_curve(feature), curve);
  EXPECT_NEAR(LengthOf(curve), 150.0, 1e-6);
  // Deleted: the feature takes its output curve with it.
  Vorn::RM_entity* entity = RM_ask_entity_of_tag(curve, 0);
  int kernel = entity ? static_cast<int>(entity->kernelTag) : 0;
  const int kernel_before = fixtures::holdings().kernel_entities;
  ASSERT_EQ(CM_delete_frec(feature), 0);
  UPDATE_do_delete_no_update();
  EXPECT_FALSE(RM_is_entity(curve));
  EXPECT_EQ(JoinFeatureCount(part), 0);
  logical alive = false;
  EXPECT_FALSE(kernel && VX_ENTITY_is(kernel, &alive) == 0 && alive) << "kernel curve " << kernel;
  EXPECT_EQ(fixtures::holdings().kernel_entities, kernel_before - (kernel ? 1 : 0));
  // The kernel geometry the file brought goes before the process ends.
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    Vorn::RM_entity* e = RM_ask_entity_of_tag(OM_ask_object_tag(o), 0);
    int kernel = e ? static_cast<int>(e->kernelTag) : 0;
    logical alive = false;
    if (kernel && VX_ENTITY_is(kernel, &alive) == 0 && alive) VX_ENTITY_delete(1, &kernel);
  }
}

TEST_F(JoinFeature, SavedAndReadBackInANewProcess) {
  const Made made = Create({Line(0, 0, 100, 0), Line(100, 0, 100, 50)}, 2);
  ASSERT_EQ(made.code, 0);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("crv_join_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status = fixtures::run_tests_in_second_process("JoinFeatureReadBack.InANewProcess", kReadBackFile, path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

}  // namespace

namespace {

// The rule-language attributes: their table, and reads and writes of each,
// with the refusal of a join method other than the two named ones.
TEST_F(JoinFeature, RuleLanguageAttributes) {
  const tag_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 10), c = Line(10, 10, 0, 10);
  const Made made = Create({a, b}, 0);
  ASSERT_EQ(made.code, 0);
  CRV_JOIN_feature_parms* p = ParmsOf(made.feature);
  int count = 0;
  unsigned* tokens = nullptr;
  int* kinds = nullptr;
  CRV_JOIN_PARMS_ask_kbe_attributes(&count, &tokens, &kinds);
  ASSERT_EQ(count, 3);
  const char* names[3] = {"Profile", "Join_Method", "Join_Tolerance"};
  const int expected_kinds[3] = {KLINK_KIND_list, KLINK_KIND_name, KLINK_KIND_number};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tokens[i], DFK_ask_token(names[i])) << names[i];
    EXPECT_EQ(kinds[i], expected_kinds[i]) << names[i];
  }
  SM_free(tokens);
  SM_free(kinds);
  tokens = nullptr;
  kinds = nullptr;
  int all = 0;
  p->ask_kbe_attributes(&all, &tokens, &kinds);
  EXPECT_GT(all, 3) << "the base parameters' attributes follow";
  SM_free(tokens);
  SM_free(kinds);

  const unsigned method = DFK_ask_token("Join_Method"), tolerance = DFK_ask_token("Join_Tolerance");
  const unsigned profile = DFK_ask_token("Profile");
  auto* name = Vorn::IM::NameInstanceValue::Create("");
  EXPECT_EQ(p->ask_kbe_attribute_value(method, name), 0);
  EXPECT_EQ(name->Text(), "Polynomial");
  name->Set("Spline");
  EXPECT_EQ(p->set_kbe_attribute_value(method, name), 0);
  EXPECT_EQ(p->join_method, 1);
  name->Set("Conic");
  int raised = 0;
  try {
    p->set_kbe_attribute_value(method, name);
  } catch (Vorn::Error::Exception& e) {  // the rule error the refused value raises
    raised = e.askCode();
    EXPECT_NE(std::string(e.what()).find("Valid Joined Curve Types are only POLYNOMIAL and SPLINE"),
              std::string::npos);
    e.endHandling();
  }
  EXPECT_EQ(raised, KLINK_ERR_rule);
  EXPECT_EQ(p->join_method, 1);
  OM_delete_object(name);

  auto* number = Vorn::IM::NumberInstanceValue::Create(0.0);
  EXPECT_EQ(p->ask_kbe_attribute_value(tolerance, number), 0);
  EXPECT_DOUBLE_EQ(number->Value(), 0.02);
  number->Set(0.05);
  EXPECT_EQ(p->set_kbe_attribute_value(tolerance, number), 0);
  EXPECT_DOUBLE_EQ(p->string_tol, 0.05);
  OM_delete_object(number);

  auto* read = Vorn::IM::ListInstanceValue::Create();
  EXPECT_EQ(p->ask_kbe_attribute_value(profile, read), 0);
  ASSERT_EQ(read->Count(), 2);
  int n = 0;
  Vorn::PoolArray<tag_t> first;
  ASSERT_EQ(KLINK_ask_tags_of_rule(read->Item(0), &n, first.out()), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(first[0], a);
  OM_delete_object(read);
  // Three curves for two: the update joins the new string into the same curve.
  auto* given = Vorn::IM::ListInstanceValue::Create();
  for (tag_t t : {a, b, c}) given->Append(Vorn::IM::ObjectInstanceValue::Create(1, &t));
  EXPECT_EQ(p->set_kbe_attribute_value(profile, given), 0);
  OM_delete_object(given);
  UPDATE_log_object_to_update(made.feature);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_NEAR(LengthOf(CRV_JOIN_ask_joined_curve(made.feature)), 30.0, 1e-9);
}

// The "Profile" rule takes edges as the edge references the entity-reference
// map knows for them, and other entities as they are; the update then joins
// the edges. An empty list changes nothing.
TEST_F(JoinFeature, ProfileRuleTakesEdgesAsTheirReferences) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(10, 20, 5));
  Vorn::EDGE_REFERENCE* along_x = block.edge("top front");
  Vorn::EDGE_REFERENCE* along_y = block.edge("top right");
  ASSERT_NE(along_x, nullptr);
  ASSERT_NE(along_y, nullptr);
  const tag_t e1 = EREF_ask_wb_eid_of_eref(along_x), e2 = EREF_ask_wb_eid_of_eref(along_y);
  ASSERT_NE(e1, 0u);
  ASSERT_NE(e2, 0u);
  const double edges_length = LengthOf(e1) + LengthOf(e2);
  ASSERT_GT(edges_length, 0.0);

  const tag_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 10);
  const Made made = Create({a, b}, 0);
  ASSERT_EQ(made.code, 0);
  CRV_JOIN_feature_parms* p = ParmsOf(made.feature);
  // The class's rule attributes are registered when first asked.
  int count = 0;
  unsigned* tokens = nullptr;
  int* kinds = nullptr;
  CRV_JOIN_PARMS_ask_kbe_attributes(&count, &tokens, &kinds);
  SM_free(tokens);
  SM_free(kinds);
  const unsigned profile = DFK_ask_token("Profile");
  auto gref = [&] {
    std::vector<tag_t> out;
    auto* cm = static_cast<Vorn::CM_profile*>(p->input_curves);
    for (int i = 0; i < OM_vask_array_length(cm, Vorn::CM_profile::grefAttId); ++i)
      out.push_back(OM_ask_tag_elem(cm, Vorn::CM_profile::grefAttId, i));
    return out;
  };
  auto set_profile = [&](const std::vector<tag_t>& tags) {
    auto* given = Vorn::IM::ListInstanceValue::Create();
    for (tag_t t : tags) given->Append(Vorn::IM::ObjectInstanceValue::Create(1, &t));
    EXPECT_EQ(p->set_kbe_attribute_value(profile, given), 0);
    OM_delete_object(given);
  };

  // A line entity stays itself beside an edge, which becomes its reference.
  set_profile({a, e1});
  EXPECT_EQ(gref(), (std::vector<tag_t>{a, OM_ask_object_tag(along_x)}));
  // Nothing in the list: the profile stays.
  set_profile({});
  EXPECT_EQ(gref(), (std::vector<tag_t>{a, OM_ask_object_tag(along_x)}));

  set_profile({e1, e2});
  EXPECT_EQ(gref(), (std::vector<tag_t>{OM_ask_object_tag(along_x), OM_ask_object_tag(along_y)}));
  UPDATE_log_object_to_update(made.feature);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_NEAR(LengthOf(CRV_JOIN_ask_joined_curve(made.feature)), edges_length, 1e-6);
}

}  // namespace

namespace {

// The profile is brought up to date before each join: from version 5 its
// section tolerance is the string tolerance, and edges given through edge
// references are read again after their body changed.
TEST_F(JoinFeature, UpdateReEvaluatesTheProfile) {
  const Made made = Create({Line(0, 0, 10, 0), Line(10, 0, 10, 10)}, 0);
  ASSERT_EQ(made.code, 0);
  auto* profile = static_cast<Vorn::CM_profile*>(ParmsOf(made.feature)->input_curves);
  EXPECT_DOUBLE_EQ(profile->tolerance, 0.02) << "the string tolerance, not the chaining one of the selection";

  // Two edges of a block, met at its corner (10, 0, 10).
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(10, 10, 10));
  Vorn::EDGE_REFERENCE* front = block.edge("top front");
  Vorn::EDGE_REFERENCE* right = block.edge("top right");
  ASSERT_TRUE(front && right);
  const Made edges = Create({front->GetTag(), right->GetTag()}, 1);
  ASSERT_EQ(edges.code, 0);
  const tag_t curve = CRV_JOIN_ask_joined_curve(edges.feature);
  EXPECT_NEAR(LengthOf(curve), 20.0, 1e-6);
  // The references now resolve to the edges of a block twice as long.
  fixtures::KernelBody longer = fixtures::make_block(20, 10, 10);
  ASSERT_NE(longer.edge("top front"), 0);
  ASSO_set_kv_tag_of_eref(front, longer.edge("top front"));
  ASSO_set_kv_tag_of_eref(right, longer.edge("top right"));
  UPDATE_log_object_to_update(edges.feature);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(CRV_JOIN_ask_joined_curve(edges.feature), curve);
  EXPECT_NEAR(LengthOf(curve), 30.0, 1e-6);
  // An edge gone: the update fails and the curve keeps its last data.
  ASSO_set_kv_tag_of_eref(right, 0);
  UPDATE_log_object_to_update(edges.feature);
  EXPECT_NE(UPDATE_do_update(), 0);
  EXPECT_NEAR(LengthOf(curve), 30.0, 1e-6);
  ASSERT_EQ(CM_delete_frec(edges.feature), 0);
  UPDATE_do_delete_no_update();
  VX_ENTITY_delete(1, &longer.body);
}

// A profile of a section builder: each update takes the section's output
// again, so members the section gains or loses join or leave the curve,
// which keeps its tag.
TEST_F(JoinFeature, UpdateFollowsTheSectionBuilder) {
  const tag_t a = Line(0, 0, 100, 0), b = Line(100, 0, 100, 50), c = Line(100, 50, 60, 50);
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  for (tag_t t : {a, b}) ASSERT_EQ(SC_section_add_input(section, t), 0);
  const double tols[3] = {0.02, 0.5, 0.5};
  Vorn::CM_profile* profile = nullptr;
  ASSERT_EQ(CMP_build_cm_profile_from_section_builder(section->GetTag(), false, false, tols, false, 2, &profile), 0);
  int not_smooth = -1;
  FEATURE_RECORD* f = nullptr;
  ASSERT_EQ(CRV_JOIN_create_frec_new(1, 5, 4, 0.02, 0.01, 0.5, &profile, &not_smooth, &f), 0);
  Vorn::CM_profile* held = static_cast<Vorn::CM_profile*>(ParmsOf(f)->input_curves);
  ASSERT_TRUE(CMP_has_section_builder(1, &held));
  const tag_t curve = CRV_JOIN_ask_joined_curve(f);
  EXPECT_NEAR(LengthOf(curve), 150.0, 1e-6);
  struct Step {
    const char* what;
    std::vector<tag_t> inputs;
    double length;
  } steps[] = {
      {"a member added", {a, b, c}, 190.0},
      {"two members dropped", {b}, 50.0},
      {"back to two", {a, b}, 150.0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_EQ(SC_section_set_inputs(section, static_cast<int>(step.inputs.size()), step.inputs.data()), 0);
    UPDATE_log_object_to_update(f);
    ASSERT_EQ(UPDATE_do_update(), 0);
    ASSERT_EQ(FREC_ask_error(f), 0);
    EXPECT_EQ(CRV_JOIN_ask_joined_curve(f), curve);
    EXPECT_NEAR(LengthOf(curve), step.length, 1e-6);
    EXPECT_EQ(OM_vask_array_length(held, Vorn::CM_profile::grefAttId), static_cast<int>(step.inputs.size()));
  }
  // Saved and read back in a new process, the profile still takes the
  // section's output.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("crv_join_section_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status =
      fixtures::run_tests_in_second_process("JoinFeatureReadBack.ASectionBuilderInANewProcess", kReadBackFile, path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
  // A section left without curves fails the update; the curve keeps its data.
  ASSERT_EQ(SC_section_set_inputs(section, 0, nullptr), 0);
  UPDATE_log_object_to_update(f);
  EXPECT_NE(UPDATE_do_update(), 0);
  EXPECT_NEAR(LengthOf(curve), 150.0, 1e-6);
  EXPECT_EQ(OM_vask_array_length(held, Vorn::CM_profile::grefAttId), 2);
  ASSERT_EQ(CM_delete_frec(f), 0);
  UPDATE_do_delete_no_update();
}

// The reading process of the test above: the feature's profile holds the
// section it was saved with; a third line added to the section joins the
// curve on the next update.
TEST(JoinFeatureReadBack, ASectionBuilderInANewProcess) {
  const char* path = std::getenv(kReadBackFile);
  if (!path) GTEST_SKIP() << "run by JoinFeature.UpdateFollowsTheSectionBuilder";
  CRV_JOIN_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, CRV_JOIN_feature_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  auto* profile = static_cast<Vorn::CM_profile*>(ParmsOf(saved.feature)->input_curves);
  ASSERT_TRUE(CMP_has_section_builder(1, &profile));
  auto* section = dynamic_cast<Vorn::SC_section*>(
      TAG_ask_pointer_of_tag(OM_ask_tag_elem(profile, Vorn::CM_profile::collectorsAttId, 0)));
  ASSERT_NE(section, nullptr);
  const tag_t curve = CRV_JOIN_ask_joined_curve(saved.feature);
  EXPECT_NEAR(LengthOf(curve), 150.0, 1e-6);
  const double ends[6] = {100, 50, 0, 60, 50, 0};
  tag_t line = 0;
  ASSERT_EQ(ES_create_line_in_part(saved.part, ends, &line), 0);
  ASSERT_EQ(SC_section_add_input(section, line), 0);
  UPDATE_log_object_to_update(saved.feature);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(CRV_JOIN_ask_joined_curve(saved.feature), curve);
  EXPECT_NEAR(LengthOf(curve), 190.0, 1e-6);
  EXPECT_EQ(OM_vask_array_length(profile, Vorn::CM_profile::grefAttId), 3);
  // The kernel geometry the file brought goes before the process ends.
  for (OM_object_t* o : Vorn::OM::FileObjects(saved.file)) {
    Vorn::RM_entity* e = RM_ask_entity_of_tag(OM_ask_object_tag(o), 0);
    int kernel = e ? static_cast<int>(e->kernelTag) : 0;
    logical alive = false;
    if (kernel && VX_ENTITY_is(kernel, &alive) == 0 && alive) VX_ENTITY_delete(1, &kernel);
  }
}

}  // namespace

namespace {

using Vorn::IM::Instance;

// A rule instance naming the curves, the method and the three tolerances.
Instance* JoinInstance(const std::vector<tag_t>& curves, const char* method) {
  Instance* instance = Instance::Create("wb_curve_join");
  instance->SetRuleValue("Join_Tolerance", Vorn::IM::NumberInstanceValue::Create(0.02));
  instance->SetRuleValue("Distance_Tolerance", Vorn::IM::NumberInstanceValue::Create(0.01));
  instance->SetRuleValue("Angular_Tolerance", Vorn::IM::NumberInstanceValue::Create(0.5));
  if (!curves.empty()) {
    auto* list = Vorn::IM::ListInstanceValue::Create();
    for (tag_t t : curves) list->Append(Vorn::IM::ObjectInstanceValue::Create(1, &t));
    instance->SetRuleValue("Profile", list);
  }
  if (method) instance->SetRuleValue("Join_Method", Vorn::IM::NameInstanceValue::Create(method));
  return instance;
}

// A feature made from a rule instance joins its curves with the named method
// and its tolerances, and links to the instance; a refused instance raises
// its rule error and leaves no feature.
TEST_F(JoinFeature, CreatedFromARuleInstance) {
  const tag_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 10);
  Instance* instance = JoinInstance({a, b}, "Spline");
  Vorn::KLINK_joined_curve_feat* link = Vorn::KLINK_joined_curve_featFactory::klink_joined_curve_feat(instance, nullptr);
  FEATURE_RECORD* feature = CRV_JOIN_PARMS_create_crv_join_feat_for_klink(link);
  ASSERT_NE(feature, nullptr);
  CRV_JOIN_feature_parms* p = ParmsOf(feature);
  EXPECT_EQ(p->join_method, 1);
  EXPECT_DOUBLE_EQ(p->string_tol, 0.02);
  EXPECT_DOUBLE_EQ(p->distance_tol, 0.01);
  EXPECT_DOUBLE_EQ(p->angle_tol, 0.5);
  const tag_t joined = CRV_JOIN_ask_joined_curve(feature);
  EXPECT_NEAR(LengthOf(joined), 20.0, 1e-6);
  OM_delete_object(link);
  // The feature's own link to an instance is of the joined-curve class.
  Vorn::OM::Object* own = p->create_klink(instance);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(OM_is_subclass(OM_ask_object_class(own), Vorn::KLINK_joined_curve_feat::ThisClassId));
  EXPECT_EQ(static_cast<Vorn::KLINK_feat*>(own)->ask_record(), feature);
  OM_delete_object(own);
  OM_delete_object(instance);

  struct Case {
    std::vector<tag_t> curves;
    const char* method;
    const char* text;
  } cases[] = {
      {{}, "Spline", "No Curve specified"},
      {{a, b}, "Conic", "Valid out_curve_type are only POLYNOMIAL and SPLINE"},
      {{a, b}, nullptr, "Valid out_curve_type are only POLYNOMIAL and SPLINE"},
      {{joined}, "Spline", "Input is already a spline"},
      {{a, Line(50, 50, 60, 50)}, "Polynomial", "Unable to create CURVE JOIN"},
  };
  const int features = JoinFeatureCount(part);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    Instance* refused = JoinInstance(k.curves, k.method);
    auto* l = Vorn::KLINK_joined_curve_featFactory::klink_joined_curve_feat(refused, nullptr);
    std::string message;
    try {
      CRV_JOIN_PARMS_create_crv_join_feat_for_klink(l);
    } catch (Vorn::Error::Exception& e) {  // the refusal the creation raises
      message = e.what();
      e.endHandling();
    }
    EXPECT_NE(message.find(k.text), std::string::npos) << message;
    EXPECT_EQ(JoinFeatureCount(part), features);
    OM_delete_object(l);
    OM_delete_object(refused);
  }
  ASSERT_EQ(CM_delete_frec(feature), 0);
  UPDATE_do_delete_no_update();
}

}  // namespace
