// The combined curve projection: its parameters written into a feature and
// read back, the string checks, the direction checks of the computation,
// the feature's methods, and creations that fail leaving the part as it
// was.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "curves/derived/remove_parms/remove_parms.h"
#include "curves/projected/cproj_cmb.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/crvanl_record.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "featurebase/profile.h"
#include "featurebase/track_label.h"
#include "featurebase/es_dcurve.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/teardown_check.h"
#include "fixtures/second_process.h"
#include "foundry/check.h"
#include "featurebase/pattern_support.h"
#include "foundry/containers.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "laws/modl_refit.h"
#include "numerics/scale.h"
#include "vxengine/vx_owners.h"
#include "numerics/vec3.h"
#include "shapes/curve_entities.h"
#include "shapes/dirr.h"
#include "vorn/CPROJ_CMB_feature_parms.h"
#include "vxengine/vx.h"

using Vorn::CPROJ_CMB_feature_parms;
using Vorn::FEATURE_RECORD;

namespace {

// Pool blocks, transient objects, kernel entities and lists are back at the
// counts taken before.
void ExpectHeldAsBefore(const fixtures::Holdings& before) {
  const fixtures::Holdings now = fixtures::holdings();
  EXPECT_EQ(now.pool_blocks, before.pool_blocks);
  EXPECT_EQ(now.transient_objects, before.transient_objects);
  EXPECT_EQ(now.kernel_entities, before.kernel_entities);
  EXPECT_EQ(now.lists, before.lists);
}

int CmbFeatureCount(tag_t part) { return fixtures::feature_count(part, CPROJ_CMB_feature_parms::ThisClassId); }

class CombinedProjection : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    CPROJ_CMB_init_method();
  }
  void TearDown() override {
    CPROJ_CMB_free_data(&data);
    for (FEATURE_RECORD* f : records) CM_delete_frec(f);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  tag_t Line(const double a[3], const double b[3]) {
    const double ends[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
    tag_t line = 0;
    EXPECT_EQ(ES_create_line_in_part(part, ends, &line), 0);
    return line;
  }
  // The record with string 1 a top-view line (in z = 0) projected along z
  // and string 2 a front-view line (in y = 0) projected along y; with
  // two_curves each string has a second line in its plane (one line alone
  // spans no plane).
  void TwoViews(int type1 = CPROJ_CMB_fixed_vector, int type2 = CPROJ_CMB_fixed_vector, bool two_curves = false) {
    const double a[3] = {0, 0, 0}, b[3] = {10, 10, 0};
    const double c[3] = {0, 0, 0}, e[3] = {10, 0, 5};
    const double b2[3] = {20, 0, 0}, e2[3] = {20, 0, 0};
    const tag_t top = Line(a, b), front = Line(c, e);
    if (two_curves)
      Strings({top, Line(b, b2)}, {front, Line(e, e2)});
    else
      Strings({top}, {front});
    data.type1 = type1;
    data.type2 = type2;
    const double z[3] = {0, 0, 1}, y[3] = {0, 1, 0};
    std::memcpy(data.vector1, z, sizeof z);
    std::memcpy(data.vector2, y, sizeof y);
  }
  void Strings(const std::vector<tag_t>& one, const std::vector<tag_t>& two) {
    CPROJ_CMB_free_data(&data);
    CPROJ_CMB_init_strings(&data);
    CMP_RT_replace_rm_entities(&data.rt, 0, static_cast<int>(one.size()), one.data(), nullptr);
    CMP_RT_replace_rm_entities(&data.rt, 1, static_cast<int>(two.size()), two.data(), nullptr);
    std::strcpy(data.tolerance_text, "0.01");
  }
  // A feature record holding the record's values, not applied.
  FEATURE_RECORD* Record(int version = CPROJ_CMB_section_based) {
    FEATURE_RECORD* f = nullptr;
    EXPECT_EQ(CM_create_frec(CPROJ_CMB_feature_parms::ThisClassId, &f), 0);
    FREC_set_type(f, "CPROJ_CMB");
    FREC_set_frec_version(f, version);
    records.push_back(f);
    return f;
  }
  CPROJ_CMB_data_s data{};
  std::vector<FEATURE_RECORD*> records;
};

CPROJ_CMB_feature_parms* ParmsOf(FEATURE_RECORD* f) { return static_cast<CPROJ_CMB_feature_parms*>(FREC_ask_parms(f)); }

TEST_F(CombinedProjection, WrittenAndReadBack) {
  TwoViews();
  data.out_quintic_type = 2;
  data.rebuild_degree = 5;
  data.rebuild_segments = 3;
  data.algorithm_version = 2;
  FEATURE_RECORD* f = Record();
  ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
  CPROJ_CMB_feature_parms* p = ParmsOf(f);
  ASSERT_NE(p->toler, nullptr) << "a tolerance expression made from the text";
  EXPECT_FALSE(EXP_is_exp_visible(static_cast<EXP_expression_t*>(p->toler)));
  ASSERT_NE(p->first_proj_vector, 0u) << "a fixed vector is held as a smart direction";
  ASSERT_NE(p->second_proj_vector, 0u);
  const tag_t first_direction = p->first_proj_vector;

  CPROJ_CMB_data_s back{};
  back.frec = f;
  Vorn::EXP_expression* toler = nullptr;
  ASSERT_EQ(CPROJ_CMB_read_frec(&back, false, &toler), 0);
  EXPECT_EQ(toler, p->toler);
  EXPECT_DOUBLE_EQ(back.tolerance, 0.01);
  EXPECT_EQ(back.type1, CPROJ_CMB_fixed_vector);
  EXPECT_EQ(back.type2, CPROJ_CMB_fixed_vector);
  EXPECT_NEAR(back.vector1[2], 1.0, 1e-12);
  EXPECT_NEAR(back.vector2[1], 1.0, 1e-12);
  EXPECT_EQ(back.out_quintic_type, 2);
  EXPECT_EQ(back.rebuild_degree, 5);
  EXPECT_EQ(back.rebuild_segments, 3);
  EXPECT_EQ(back.algorithm_version, 2);
  int n = 0;
  Vorn::PoolArray<tag_t> entities;
  CMP_RT_ask_rm_entities(&back.rt, 0, false, &n, entities.out());
  ASSERT_EQ(n, 1);
  EXPECT_EQ(entities[0], data.rt.items[0].entities[0]);
  CPROJ_CMB_free_data(&back);

  // An edit with a new vector keeps the direction object's tag.
  data.vector1[0] = 1.0;
  data.vector1[2] = 0.0;
  data.out_quintic_type = 1;
  ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
  EXPECT_EQ(p->first_proj_vector, first_direction);
  back = CPROJ_CMB_data_s{};
  back.frec = f;
  ASSERT_EQ(CPROJ_CMB_read_frec(&back, false, nullptr), 0);
  EXPECT_NEAR(back.vector1[0], 1.0, 1e-12);
  EXPECT_EQ(back.rebuild_degree, 7) << "another fit type reads as degree 7, one segment";
  EXPECT_EQ(back.rebuild_segments, 1);
  CPROJ_CMB_free_data(&back);
}

TEST_F(CombinedProjection, PlaneNormalStrings) {
  // String 1 lies in z = 0 and reads its normal; string 2 is not planar.
  const double o[3] = {0, 0, 0}, x[3] = {10, 0, 0}, xy[3] = {10, 10, 0}, up[3] = {10, 10, 10}, far[3] = {0, 20, 3};
  const tag_t l1 = Line(o, x), l2 = Line(x, xy);
  const tag_t m1 = Line(o, x), m2 = Line(x, up), m3 = Line(up, far);
  struct Case {
    const char* name;
    std::vector<tag_t> one, two;
    int populate;
  } cases[] = {
      {"both planar", {l1, l2}, {l1, l2}, 0},
      {"string 1 not planar", {m1, m2, m3}, {l1, l2}, CPROJ_CMB_ERR_not_planar_1},
      {"string 2 not planar", {l1, l2}, {m1, m2, m3}, CPROJ_CMB_ERR_not_planar_2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Strings(c.one, c.two);
    data.type1 = data.type2 = CPROJ_CMB_plane_normal;
    FEATURE_RECORD* f = Record();
    EXPECT_EQ(CPROJ_CMB_populate_parms(&data, f), c.populate);
    if (c.populate != 0) continue;
    CPROJ_CMB_data_s back{};
    back.frec = f;
    ASSERT_EQ(CPROJ_CMB_read_frec(&back, false, nullptr), 0);
    EXPECT_NEAR(std::fabs(back.vector1[2]), 1.0, 1e-9);
    CPROJ_CMB_free_data(&back);
    // A profile member moved out of the plane makes the read fail.
    CPROJ_CMB_feature_parms* p = ParmsOf(f);
    auto* profile = static_cast<Vorn::CM_profile*>(p->first_curves);
    ASSERT_NE(profile, nullptr);
    OM_set_array_length(profile, Vorn::CM_profile::grefAttId, 3);
    OM_set_tag_elem(profile, Vorn::CM_profile::grefAttId, 0, m1);
    OM_set_tag_elem(profile, Vorn::CM_profile::grefAttId, 1, m2);
    OM_set_tag_elem(profile, Vorn::CM_profile::grefAttId, 2, m3);
    back = CPROJ_CMB_data_s{};
    back.frec = f;
    EXPECT_EQ(CPROJ_CMB_read_frec(&back, false, nullptr), CPROJ_CMB_ERR_not_planar_1);
    CPROJ_CMB_free_data(&back);
  }
}

TEST_F(CombinedProjection, TypeAndStringChecks) {
  TwoViews();
  FEATURE_RECORD* f = Record();
  EXPECT_TRUE(CPROJ_CMB_frec_is_a_cproj_cmb(f));
  FREC_set_type(f, "CPROJ_CMB_OLD");
  EXPECT_FALSE(CPROJ_CMB_frec_is_a_cproj_cmb(f)) << "the whole type string counts";
  FREC_set_type(f, "CPROJ_CMB");
  EXPECT_FALSE(CPROJ_CMB_frec_is_a_cproj_cmb(nullptr));

  EXPECT_EQ(cproj_cmb_check_strings(f), CPROJ_CMB_ERR_missing_1);
  CPROJ_CMB_feature_parms* p = ParmsOf(f);
  // An old feature with single curves and no profiles.
  Vorn::OM::SetReferencedObject(p, CPROJ_CMB_feature_parms::first_curveAttId, data.rt.items[0].entities[0]);
  EXPECT_EQ(cproj_cmb_check_strings(f), CPROJ_CMB_ERR_missing_2);
  Vorn::OM::SetReferencedObject(p, CPROJ_CMB_feature_parms::second_curveAttId, data.rt.items[1].entities[0]);
  EXPECT_EQ(cproj_cmb_check_strings(f), 0);
  // They read as two one-curve strings.
  OM_set_int(p, CPROJ_CMB_feature_parms::first_projection_typeAttId, CPROJ_CMB_fixed_vector);
  OM_set_int(p, CPROJ_CMB_feature_parms::second_projection_typeAttId, CPROJ_CMB_fixed_vector);
  CPROJ_CMB_data_s back{};
  back.frec = f;
  ASSERT_EQ(CPROJ_CMB_read_frec(&back, false, nullptr), 0);
  int n = 0;
  CMP_RT_ask_rm_entities(&back.rt, 1, false, &n, nullptr);
  EXPECT_EQ(n, 1);
  CPROJ_CMB_free_data(&back);

  // Both profiles written: the singles are cleared and the profiles count.
  ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
  EXPECT_EQ(p->first_curve, 0u);
  EXPECT_EQ(p->second_curve, 0u);
  EXPECT_EQ(cproj_cmb_check_strings(f), 0);
  // A null feature is refused with a raised 690000.
  CPROJ_CMB_data_s none{};
  try {
    CPROJ_CMB_read_frec(&none, false, nullptr);
    ADD_FAILURE() << "no error raised";
  } catch (const Vorn::Error::Exception& e) {  // the raised error under test
    EXPECT_EQ(e.askCode(), 690000);
  }
}

TEST_F(CombinedProjection, DirectionsOfTheComputation) {
  const double a[3] = {0, 0, 0}, b[3] = {10, 10, 0}, e[3] = {10, 0, 5};
  const tag_t top = Line(a, b), front = Line(a, e);
  struct Case {
    const char* name;
    double v1[3], v2[3];
    int code;
  } cases[] = {
      {"first zero", {0, 0, 0}, {0, 1, 0}, CPROJ_CMB_ERR_zero_direction},
      {"second zero", {0, 0, 1}, {0, 0, 0}, CPROJ_CMB_ERR_zero_direction},
      {"second tiny", {0, 0, 1}, {1e-11, 0, 0}, CPROJ_CMB_ERR_zero_direction},
      {"parallel", {0, 0, 1}, {0, 0, 3}, CPROJ_CMB_ERR_parallel},
      {"opposite", {0, 0, 1}, {0, 0, -1}, CPROJ_CMB_ERR_parallel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Strings({top}, {front});
    std::memcpy(data.vector1, c.v1, sizeof c.v1);
    std::memcpy(data.vector2, c.v2, sizeof c.v2);
    int n = -1;
    Vorn::PoolArray<tag_t> curves;
    EXPECT_EQ(cproj_cmb_compute(&data, 0.01, &n, curves.out()), c.code);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(curves.get(), nullptr);
    EXPECT_EQ(CPROJ_CMB_create_non_assoc(&data, 0.01, &n, curves.out()), CPROJ_CMB_ERR_failed);
  }
  Strings({}, {front});
  data.vector1[2] = 1.0;
  data.vector2[1] = 1.0;
  EXPECT_EQ(cproj_cmb_compute(&data, 0.01, nullptr, nullptr), CPROJ_CMB_ERR_missing_1);
}

TEST_F(CombinedProjection, FailedCreationLeavesNothing) {
  const double o[3] = {0, 0, 0}, x[3] = {10, 0, 0}, up[3] = {10, 10, 10}, far[3] = {0, 20, 3};
  struct Case {
    const char* name;
    double v2[3];
    bool planar;
    int code;
  } cases[] = {
      {"parallel vectors", {0, 0, 2}, true, CPROJ_CMB_ERR_parallel},
      {"zero vector", {0, 0, 0}, true, CPROJ_CMB_ERR_zero_direction},
      {"string 1 not planar", {0, 1, 0}, false, CPROJ_CMB_ERR_not_planar_1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoViews();
    if (!c.planar) {
      Strings({Line(o, x), Line(x, up), Line(up, far)}, {data.rt.items[1].entities[0]});
      data.type1 = CPROJ_CMB_plane_normal;
    }
    std::memcpy(data.vector2, c.v2, sizeof c.v2);
    const int before = CmbFeatureCount(part);
    FEATURE_RECORD* f = nullptr;
    EXPECT_EQ(CPROJ_CMB_create_frec(&data, &f), c.code);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(data.frec, nullptr);
    EXPECT_EQ(CmbFeatureCount(part), before) << "rolled back to the mark";
  }
  // A tolerance text that does not read: the expression's refusal comes
  // back and nothing stays.
  TwoViews();
  std::strcpy(data.tolerance_text, "0.01 +");
  const int before = CmbFeatureCount(part);
  FEATURE_RECORD* f = nullptr;
  const int code = CPROJ_CMB_create_frec(&data, &f);
  EXPECT_NE(code, 0);
  EXPECT_NE(code, CPROJ_CMB_ERR_no_intersection) << "refused before the computation";
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(CmbFeatureCount(part), before);
}

TEST_F(CombinedProjection, ApplyRaisesWhenAStringLeavesItsPlane) {
  TwoViews(CPROJ_CMB_plane_normal, CPROJ_CMB_fixed_vector, true);
  FEATURE_RECORD* f = Record();
  ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
  // String 1 leaves its plane: the update raises 671270 "First string not planar".
  const double o[3] = {0, 0, 0}, x[3] = {10, 0, 0}, up[3] = {10, 10, 10}, far[3] = {0, 20, 3};
  const tag_t m[3] = {Line(o, x), Line(x, up), Line(up, far)};
  auto* profile = static_cast<Vorn::CM_profile*>(ParmsOf(f)->first_curves);
  OM_set_array_length(profile, Vorn::CM_profile::grefAttId, 3);
  for (int i = 0; i < 3; ++i) OM_set_tag_elem(profile, Vorn::CM_profile::grefAttId, i, m[i]);
  int code = 0;
  try {
    code = FMI_invoke_apply_feature(f, 2, 0, 0, nullptr);
    ADD_FAILURE() << "no error raised";
  } catch (const Vorn::Error::Exception& e) {  // the raised error under test
    code = e.askCode();
  }
  EXPECT_EQ(code, CPROJ_CMB_ERR_not_planar_1);
}

TEST_F(CombinedProjection, TransformTurnsStoredVectors) {
  TwoViews(CPROJ_CMB_fixed_vector, CPROJ_CMB_plane_normal, true);
  FEATURE_RECORD* f = Record();
  ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
  CPROJ_CMB_feature_parms* p = ParmsOf(f);
  // Without direction objects the stored vectors are turned.
  Vorn::OM::SetReferencedObject(p, CPROJ_CMB_feature_parms::first_proj_vectorAttId, tag_t{0});
  Vorn::OM::SetReferencedObject(p, CPROJ_CMB_feature_parms::second_proj_vectorAttId, tag_t{0});
  OM_set_real_elem(p, CPROJ_CMB_feature_parms::second_vectorAttId, 0, 7.0);
  // A quarter turn about x, scaled by 2: z goes to -y.
  double m[16] = {2, 0, 0, 0, 0, 0, -2, 0, 0, 2, 0, 0, 0, 0, 0, 1};
  ASSERT_EQ(FMI_invoke_transform_geometry(true, f, m), 0);
  EXPECT_NEAR(p->first_vector[0], 0.0, 1e-12);
  EXPECT_NEAR(p->first_vector[1], -1.0, 1e-12) << "unit after the turn";
  EXPECT_NEAR(p->first_vector[2], 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(p->second_vector[0], 7.0) << "a plane-normal string keeps its vector";
}

TEST_F(CombinedProjection, MethodsOfTheFeature) {
  TwoViews();
  FEATURE_RECORD* f = Record();
  ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
  Vorn::PoolArray<char> name;
  ASSERT_EQ(FMI_invoke_ask_name(f, name.out()), 0);
  EXPECT_STREQ(name.get(), "CPROJ_CMB");
  CPROJ_CMB_feature_parms* p = ParmsOf(f);
  // The journal name of its own only with sections behind the strings.
  char* journal = p->ask_journal_class_name();
  EXPECT_STRNE(journal, "Features.CombinedProjection");
  SM_free(journal);
  auto* profile = static_cast<Vorn::CM_profile*>(p->first_curves);
  OM_set_array_length(profile, Vorn::CM_profile::collectorsAttId, 1);
  OM_set_tag_elem(profile, Vorn::CM_profile::collectorsAttId, 0, p->first_proj_vector);
  journal = p->ask_journal_class_name();
  EXPECT_STREQ(journal, "Features.CombinedProjection");
  SM_free(journal);
  OM_set_array_length(profile, Vorn::CM_profile::collectorsAttId, 0);
  Vorn::PoolArray<char> prefix(p->ask_name_prefix());
  EXPECT_STREQ(prefix.get(), "Combined Curve Projection");
  Vorn::ModlFeature::PatternSupportModes modes{};
  p->CanFeatureBePatterned(modes);
  EXPECT_EQ(modes.mode, 4);
  // Parents: the two direction objects and the strings' curves.
  Vorn::Owned<Vorn::OM::Set, OM_delete_object> parents(OM_create_tag_set());
  ASSERT_EQ(FMI_invoke_ask_parents(f, 0, parents.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), p->first_proj_vector));
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), p->second_proj_vector));
  // No outputs yet: the check says so twice (no curves, no table).
  Vorn::OM::OM_check_control_s control{};
  EXPECT_EQ(FMI_invoke_check(f, &control), 5);
  EXPECT_EQ(control.messages.size(), 2u);
  // Part conversion turns an old output list into the table.
  const double a[3] = {0, 0, 0}, b[3] = {1, 2, 3};
  const tag_t out1 = Line(a, b), out2 = Line(b, a);
  OM_set_array_length(p, CPROJ_CMB_feature_parms::combined_curveAttId, 2);
  OM_set_tag_elem(p, CPROJ_CMB_feature_parms::combined_curveAttId, 0, out1);
  OM_set_tag_elem(p, CPROJ_CMB_feature_parms::combined_curveAttId, 1, out2);
  ASSERT_EQ(FMI_invoke_part_convert(f, 10), 0);
  EXPECT_EQ(OM_vask_array_length(p, CPROJ_CMB_feature_parms::combined_curveAttId), 0);
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  ASSERT_EQ(CPROJ_CMB_read_curves(f, &n, curves.out()), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(curves[0], out1);
  EXPECT_EQ(curves[1], out2);
  Vorn::OM::Set* children = nullptr;
  ASSERT_EQ(FMI_invoke_ask_rm_children(f, &children), 0);
  EXPECT_EQ(OM_sizeof_set(children), 2);
  OM_delete_object(children);
  // Removing the parameters (through the families' dispatch, the record
  // logged for deletion) keeps the curves; the profiles go.
  ASSERT_EQ(ECP_remove_parms_with_flags(1, &f, false, true), 0);
  EXPECT_EQ(p->first_curves, nullptr);
  EXPECT_EQ(p->second_curves, nullptr);
  EXPECT_FALSE(UPDATE_is_entity_logged_to_delete(out1));
  ASSERT_EQ(CPROJ_CMB_read_curves(f, &n, curves.out()), 0);
  EXPECT_EQ(n, 0);
}

TEST_F(CombinedProjection, OldFeatureDirectionAlongADatumAxis) {
  const double s0[3] = {0, 0, 0}, s1[3] = {0, 0, 10};
  // An axis older than the feature gives a smart direction along it.
  FEATURE_RECORD* older = fixtures::datum_axis_record(CPROJ_CMB_feature_parms::ThisClassId, "DATUM_AXIS", s0, s1);
  TwoViews(CPROJ_CMB_direction_object, CPROJ_CMB_fixed_vector);
  FEATURE_RECORD* f = Record(0);
  ASSERT_EQ(CM_include_frec(f, false), 0);
  FEATURE_RECORD* newer = fixtures::datum_axis_record(CPROJ_CMB_feature_parms::ThisClassId, "DATUM_AXIS", s0, s1);
  ASSERT_LT(FREC_ask_time_stamp(older), FREC_ask_time_stamp(f));
  ASSERT_GT(FREC_ask_time_stamp(newer), FREC_ask_time_stamp(f));
  data.direction_tag1 = FREC_ask_body_eid_p(older);
  ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
  CPROJ_CMB_feature_parms* p = ParmsOf(f);
  ASSERT_NE(p->first_proj_vector, 0u);
  double along[3] = {0, 0, 0};
  ASSERT_EQ(DIRR_ask_direction(p->first_proj_vector, along), 0);
  EXPECT_NEAR(std::fabs(along[2]), 1.0, 1e-12);
  // Read back, the direction object leads to its axis again.
  CPROJ_CMB_data_s back{};
  back.frec = f;
  ASSERT_EQ(CPROJ_CMB_read_frec(&back, false, nullptr), 0);
  EXPECT_EQ(back.direction_tag1, FREC_ask_body_eid_p(older));
  CPROJ_CMB_free_data(&back);
  // A newer axis is refused for either string.
  data.direction_tag1 = FREC_ask_body_eid_p(newer);
  EXPECT_EQ(CPROJ_CMB_populate_parms(&data, f), CPROJ_CMB_ERR_axis_newer_1);
  data.direction_tag1 = FREC_ask_body_eid_p(older);
  data.type2 = CPROJ_CMB_direction_object;
  data.direction_tag2 = FREC_ask_body_eid_p(newer);
  EXPECT_EQ(CPROJ_CMB_populate_parms(&data, f), CPROJ_CMB_ERR_axis_newer_2);
  CM_delete_frec(newer);
  CM_delete_frec(older);
}

TEST_F(CombinedProjection, UserInterfaceParents) {
  TwoViews();
  struct Case {
    const char* name;
    int version;
    bool chains;
  } cases[] = {{"section-based", CPROJ_CMB_section_based, true}, {"old", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FEATURE_RECORD* f = Record(c.version);
    ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
    CMCP_parent_select_c* parents = nullptr;
    int n = 0;
    ASSERT_EQ(FMI_invoke_ui_parents(f, &parents, &n), 0);
    std::vector<std::string> labels;
    for (int i = 0; i < n; ++i) labels.push_back(parents[i].label);
    CMCP_free_cmcp_parent_select_array(parents, n);
    if (c.chains) {
      ASSERT_GE(labels.size(), 2u);
      EXPECT_EQ(labels[0], "Curve Chain 1");
      EXPECT_EQ(labels[1], "Curve Chain 2");
    } else {
      for (const std::string& l : labels) EXPECT_EQ(l.rfind("Curve Chain", 0), std::string::npos) << l;
    }
    EXPECT_NE(ParmsOf(f)->first_curves, nullptr) << "the profiles are attached again";
  }
}

TEST_F(CombinedProjection, PartConversionReadsTheStoredFit) {
  TwoViews();
  struct Case {
    const char* name;
    int code, order;
    int fit_type;
  } cases[] = {
      {"quintic outputs, code 34", 34, 6, 1},
      {"quintic outputs, code 35", 35, 6, 1},
      {"cubic output, code 34", 34, 4, 0},
      {"quintic output, another code", 10, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FEATURE_RECORD* f = Record();
    ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
    CPROJ_CMB_feature_parms* p = ParmsOf(f);
    const tag_t out = c.order == 6 ? fixtures::bezier_entity({{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {4, 0, 2}, {5, 1, 2}})
                                   : fixtures::bezier_entity({{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}});
    OM_set_array_length(p, CPROJ_CMB_feature_parms::combined_curveAttId, 1);
    OM_set_tag_elem(p, CPROJ_CMB_feature_parms::combined_curveAttId, 0, out);
    const int features = CmbFeatureCount(part);
    ASSERT_EQ(FMI_invoke_part_convert(f, c.code), 0);
    EXPECT_EQ(p->out_quintic_type, c.fit_type);
    EXPECT_EQ(p->algorithm_version, 0) << "the exact curve has other poles: the version stays";
    EXPECT_EQ(CmbFeatureCount(part), features) << "the probe leaves nothing";
    int n = 0;
    Vorn::PoolArray<tag_t> curves;
    ASSERT_EQ(CPROJ_CMB_read_curves(f, &n, curves.out()), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(curves[0], out);
  }
}

TEST_F(CombinedProjection, DeleteAndDeletedParents) {
  TwoViews();
  FEATURE_RECORD* f = Record();
  ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
  CPROJ_CMB_feature_parms* p = ParmsOf(f);
  const double a[3] = {0, 0, 0}, b[3] = {1, 2, 3};
  const tag_t out = Line(a, b);
  OM_set_array_length(p, CPROJ_CMB_feature_parms::combined_curveAttId, 1);
  OM_set_tag_elem(p, CPROJ_CMB_feature_parms::combined_curveAttId, 0, out);
  ASSERT_EQ(FMI_invoke_part_convert(f, 10), 0);
  ASSERT_EQ(es_dcurve_create_link_rec(out, CM_ask_eid_of_object(f)), 0);
  // A deleted object the strings do not use leaves the feature alone.
  Vorn::TagSetHolder unrelated(OM_create_tag_set());
  OM_insert_into_tag_set(unrelated.get(), Line(b, a));
  ASSERT_EQ(FMI_invoke_process_delete_links(f, true, unrelated.get()), 0);
  EXPECT_FALSE(OM_is_member_of_set(unrelated.get(), f->GetTag()));
  EXPECT_EQ(es_dcurve_ask_num_links(out), 1);
  // Deleting the feature unlinks its output and logs it for deletion.
  ASSERT_EQ(FMI_invoke_delete(f), 0);
  EXPECT_EQ(es_dcurve_ask_num_links(out), 0);
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(out));
  EXPECT_EQ(p->first_curves, nullptr);
}

// Two features on one curve depend on the feature that made it, not on
// each other: the deletion of one leaves the other, the maker's takes it.
TEST_F(CombinedProjection, FeaturesOnOneCurveHangOnItsMakerNotOnEachOther) {
  TwoViews();
  const double a[3] = {0, 0, 0}, b[3] = {5, 0, 0};
  const tag_t shared = Line(a, b);
  FEATURE_RECORD* users[2] = {Record(), Record()};
  for (FEATURE_RECORD* f : users) {
    ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
    OM_set_tag(ParmsOf(f), CPROJ_CMB_feature_parms::first_curveAttId, shared);
  }
  const auto parents_hold = [](FEATURE_RECORD* f, FEATURE_RECORD* parent) {
    Vorn::TagSetHolder parents(OM_create_tag_set());
    EXPECT_EQ(FMI_invoke_ask_parents(f, 0, parents.get()), 0);
    return OM_is_member_of_set(parents.get(), parent->GetTag());
  };
  const auto goes_with = [](FEATURE_RECORD* f, FEATURE_RECORD* gone) {
    Vorn::TagSetHolder deleted(OM_create_tag_set());
    OM_insert_into_set(deleted.get(), gone);
    EXPECT_EQ(FMI_invoke_process_delete_links(f, false, deleted.get()), 0);
    return OM_is_member_of_set(deleted.get(), f->GetTag());
  };
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(shared), nullptr) << "a curve of no feature";
  EXPECT_FALSE(parents_hold(users[1], users[0]));
  EXPECT_FALSE(goes_with(users[1], users[0])) << "deleting one user keeps the other";
  EXPECT_FALSE(goes_with(users[0], users[1]));

  FEATURE_RECORD* maker = Record();
  ASSERT_EQ(CPROJ_CMB_populate_parms(&data, maker), 0);
  ASSERT_EQ(es_dcurve_create_link_rec(shared, CM_ask_eid_of_object(maker)), 0);
  EXPECT_EQ(MODL_ask_feature_of_rm_entity(shared), maker);
  EXPECT_TRUE(parents_hold(users[1], maker));
  EXPECT_FALSE(goes_with(users[1], users[0]));
  EXPECT_TRUE(goes_with(users[1], maker)) << "deleting the maker takes its users";
  ASSERT_EQ(es_dcurve_delete_link_rec(shared), 0);
}

TEST_F(CombinedProjection, CopyStartsWithoutOutputs) {
  TwoViews();
  FEATURE_RECORD* f = Record();
  ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
  const double a[3] = {0, 0, 0}, b[3] = {1, 2, 3};
  CPROJ_CMB_feature_parms* p = ParmsOf(f);
  OM_set_array_length(p, CPROJ_CMB_feature_parms::combined_curveAttId, 1);
  OM_set_tag_elem(p, CPROJ_CMB_feature_parms::combined_curveAttId, 0, Line(a, b));
  ASSERT_EQ(FMI_invoke_part_convert(f, 10), 0);
  Vorn::CMCP_closure closure;
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(f, &closure, &copy), 0);
  ASSERT_NE(copy, nullptr);
  records.push_back(copy);
  int n = -1;
  Vorn::PoolArray<tag_t> curves;
  ASSERT_EQ(CPROJ_CMB_read_curves(copy, &n, curves.out()), 0);
  EXPECT_EQ(n, 0) << "the copy gets its outputs at its first update";
  ASSERT_EQ(CPROJ_CMB_read_curves(f, &n, curves.out()), 0);
  EXPECT_EQ(n, 1) << "the source keeps its own";
  EXPECT_EQ(cproj_cmb_check_strings(copy), 0);
  EXPECT_NE(ParmsOf(copy)->first_curves, p->first_curves);
}

// Every kernel call of a creation failing in turn, on the general path
// (two curves a string): no feature, entity, pool block or list is left
// and a code comes back.
TEST_F(CombinedProjection, CreationWithItsKernelCallsFailing) {
  TwoViews(CPROJ_CMB_plane_normal, CPROJ_CMB_fixed_vector, true);
  const int features = CmbFeatureCount(part);
  long calls = 0;
  {
    calls = fixtures::count_kernel_calls([&] {
      FEATURE_RECORD* f = nullptr;
      ASSERT_EQ(CPROJ_CMB_create_frec(&data, &f), 0);
      records.push_back(f);
    });
    data.frec = nullptr;
    EXPECT_FALSE(CPROJ_CMB_ask_exact_result());
    CM_delete_frec(records.back());
    records.pop_back();
    UPDATE_do_delete_no_update();
  }
  ASSERT_GT(calls, 20) << "the sweeps and the imprint reach the kernel";
  fixtures::Holdings before;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, [&](long) { before = fixtures::holdings(); },
      [&] {
        FEATURE_RECORD* f = nullptr;
        const int code = CPROJ_CMB_create_frec(&data, &f);
        if (code == 0) {
          // A failure the computation goes round (a kernel query it can do
          // without): the feature is whole; it goes again.
          CM_delete_frec(f);
          UPDATE_do_delete_no_update();
          data.frec = nullptr;
          return;
        }
        EXPECT_EQ(f, nullptr);
        EXPECT_EQ(data.frec, nullptr);
      },
      [&](long) {
        UPDATE_do_delete_no_update();
        EXPECT_EQ(CmbFeatureCount(part), features);
        ExpectHeldAsBefore(before);
      });
}

const char* const kCmbReadBackFile = "CPROJ_CMB_READ_BACK_FILE";

// The process that reads the part back (run by the test below): the
// parameters came with the file as written, and an update reads them and
// runs the computation.
TEST(CombinedProjectionReadBack, InANewProcess) {
  const char* path = std::getenv(kCmbReadBackFile);
  if (!path) GTEST_SKIP() << "run by CombinedProjection.SavedAndReadBackInANewProcess";
  CPROJ_CMB_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, CPROJ_CMB_feature_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  OM_file_t* file = saved.file;
  FEATURE_RECORD* feature = saved.feature;
  EXPECT_TRUE(CPROJ_CMB_frec_is_a_cproj_cmb(feature));
  EXPECT_EQ(cproj_cmb_check_strings(feature), 0);
  // The old output list came with the file; conversion makes it the table.
  int outputs = 0;
  Vorn::PoolArray<tag_t> curves;
  ASSERT_EQ(CPROJ_CMB_read_curves(feature, &outputs, curves.out()), 0);
  ASSERT_EQ(outputs, 1);
  EXPECT_EQ(OM_vask_array_length(FREC_ask_parms(feature), CPROJ_CMB_feature_parms::combined_curveAttId), 1);
  ASSERT_EQ(FMI_invoke_part_convert(feature, 10), 0);
  EXPECT_EQ(OM_vask_array_length(FREC_ask_parms(feature), CPROJ_CMB_feature_parms::combined_curveAttId), 0);
  ASSERT_EQ(CPROJ_CMB_read_curves(feature, &outputs, curves.out()), 0);
  EXPECT_EQ(outputs, 1) << "the output list became the table";
  CPROJ_CMB_data_s back{};
  back.frec = feature;
  ASSERT_EQ(CPROJ_CMB_read_frec(&back, false, nullptr), 0);
  EXPECT_EQ(back.type1, CPROJ_CMB_fixed_vector);
  EXPECT_NEAR(back.vector1[2], 1.0, 1e-12);
  EXPECT_NEAR(back.vector2[1], 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(back.tolerance, 0.01);
  EXPECT_EQ(back.algorithm_version, 2);
  int n = 0;
  CMP_RT_ask_rm_entities(&back.rt, 0, false, &n, nullptr);
  EXPECT_EQ(n, 1);
  CPROJ_CMB_free_data(&back);
  // The update makes the space line; the old output keeps its tag and
  // takes the new geometry.
  const tag_t old_output = curves[0];
  ASSERT_EQ(FMI_invoke_apply_feature(feature, 2, 0, 0, nullptr), 0);
  ASSERT_EQ(CPROJ_CMB_read_curves(feature, &outputs, curves.out()), 0);
  ASSERT_EQ(outputs, 1);
  EXPECT_EQ(curves[0], old_output);
  double start[3], end[3];
  fixtures::curve_at(curves[0], 0.0, start);
  fixtures::curve_at(curves[0], 1.0, end);
  EXPECT_NEAR(start[0] + end[0], 10.0, 1e-6);
  EXPECT_NEAR(start[1] + end[1], 10.0, 1e-6);
  EXPECT_NEAR(start[2] + end[2], 5.0, 1e-6);
  EXPECT_NEAR(fixtures::curve_length(curves[0]), 15.0, 1e-6);
  // The front view's line raised: the part's update gives the old tag the
  // new space line.
  {
    CPROJ_CMB_data_s again{};
    again.frec = feature;
    ASSERT_EQ(CPROJ_CMB_read_frec(&again, false, nullptr), 0);
    int fronts = 0;
    Vorn::PoolArray<tag_t> front;
    CMP_RT_ask_rm_entities(&again.rt, 1, false, &fronts, front.out());
    CPROJ_CMB_free_data(&again);
    ASSERT_EQ(fronts, 1);
    const double raised[6] = {0, 0, 0, 10, 0, 8};
    ASSERT_EQ(ES_edit_line(front[0], raised), 0);
    ASSERT_EQ(UPDATE_do_update(), 0);
    ASSERT_EQ(CPROJ_CMB_read_curves(feature, &outputs, curves.out()), 0);
    ASSERT_EQ(outputs, 1);
    EXPECT_EQ(curves[0], old_output);
    fixtures::curve_at(curves[0], 0.0, start);
    fixtures::curve_at(curves[0], 1.0, end);
    EXPECT_NEAR(start[2] + end[2], 8.0, 1e-6) << "the update ran";
  }
  ASSERT_EQ(CM_delete_frec(feature), 0);
  UPDATE_do_delete_no_update();
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    Vorn::RM_entity* e = RM_ask_entity_of_tag(OM_ask_object_tag(o), 0);
    int kernel = e ? static_cast<int>(e->kernelTag) : 0;
    logical alive = false;
    if (kernel && VX_ENTITY_is(kernel, &alive) == 0 && alive) VX_ENTITY_delete(1, &kernel);
  }
}

TEST_F(CombinedProjection, SavedAndReadBackInANewProcess) {
  TwoViews();
  data.algorithm_version = 2;
  FEATURE_RECORD* f = Record();
  ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
  ASSERT_EQ(CM_include_frec(f, false), 0);
  // An output of an older release, not linked to the feature.
  const double a[3] = {0, 0, 0}, b[3] = {3, 4, 0};
  CPROJ_CMB_feature_parms* p = ParmsOf(f);
  OM_set_array_length(p, CPROJ_CMB_feature_parms::combined_curveAttId, 1);
  OM_set_tag_elem(p, CPROJ_CMB_feature_parms::combined_curveAttId, 0, Line(a, b));
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("cproj_cmb_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status =
      fixtures::run_tests_in_second_process("CombinedProjectionReadBack.InANewProcess", kCmbReadBackFile, path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

// Ends (either order) and length of a made curve.
void ExpectSpaceCurve(tag_t curve, const double a[3], const double b[3], double length, double tol) {
  double start[3], end[3];
  fixtures::curve_at(curve, 0.0, start);
  fixtures::curve_at(curve, 1.0, end);
  const bool forward = std::hypot(start[0] - a[0], start[1] - a[1], start[2] - a[2]) <
                       std::hypot(start[0] - b[0], start[1] - b[1], start[2] - b[2]);
  const double* first = forward ? a : b;
  const double* last = forward ? b : a;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(start[k], first[k], tol) << "start " << k;
    EXPECT_NEAR(end[k], last[k], tol) << "end " << k;
  }
  EXPECT_NEAR(fixtures::curve_length(curve), length, tol);
}

// Length of the quarter ellipse of semi-axes a and b.
double QuarterEllipse(double a, double b) {
  const int n = 2000;
  const double h = 1.5707963267948966 / n;
  double sum = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double t = i * h;
    const double f = std::hypot(a * std::sin(t), b * std::cos(t));
    sum += (i == 0 || i == n) ? f : (i % 2 ? 4 * f : 2 * f);
  }
  return sum * h / 3.0;
}

// A feature of the record with the given algorithm version, applied; its
// outputs.
std::vector<tag_t> FeatureOutputs(FEATURE_RECORD* f) {
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  EXPECT_EQ(CPROJ_CMB_read_curves(f, &n, curves.out()), 0);
  return std::vector<tag_t>(curves.get(), curves.get() + n);
}

// Closed-form cases, each by the exact path (no feature) and by the general
// sweep-and-imprint path (a feature of algorithm version 0): a top-view and
// a front-view line give the space line through their ends; a top-view
// quarter arc and a front-view line give a quarter ellipse.
TEST_F(CombinedProjection, ClosedFormSpaceCurvesByBothPaths) {
  const double o[3] = {0, 0, 0};
  const double pi = 3.14159265358979323846;
  struct Case {
    const char* name;
    bool arc;
    double front_end[3];
    double a[3], b[3];
    double length;
  } cases[] = {
      {"two lines", false, {10, 0, 5}, {0, 0, 0}, {10, 10, 5}, 15.0},
      {"arc and line", true, {10, 0, 10}, {10, 0, 10}, {0, 10, 0}, QuarterEllipse(10.0 * std::sqrt(2.0), 10.0)},
  };
  for (const Case& c : cases) {
    for (const bool general : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (general ? ", general path" : ", exact path"));
      const double top_end[3] = {10, 10, 0};
      const tag_t top = c.arc ? fixtures::arc_entity(part, o, 10.0, 0.0, pi / 2) : Line(o, top_end);
      Strings({top}, {Line(o, c.front_end)});
      data.type1 = data.type2 = CPROJ_CMB_fixed_vector;
      const double z[3] = {0, 0, 1}, y[3] = {0, 3, 0};
      std::memcpy(data.vector1, z, sizeof z);
      std::memcpy(data.vector2, y, sizeof y);
      std::vector<tag_t> made;
      if (!general) {
        int n = 0;
        Vorn::PoolArray<tag_t> curves;
        ASSERT_EQ(CPROJ_CMB_create_non_assoc(&data, 0.001, &n, curves.out()), 0);
        EXPECT_TRUE(CPROJ_CMB_ask_exact_result());
        made.assign(curves.get(), curves.get() + n);
      } else {
        data.algorithm_version = 0;
        data.frec = nullptr;
        std::strcpy(data.tolerance_text, "0.001");
        FEATURE_RECORD* f = Record(CPROJ_CMB_section_based | CPROJ_CMB_sorted_edges);
        ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
        ASSERT_EQ(CM_include_frec(f, true), 0);
        ASSERT_EQ(CM_apply_frec(f, true), 0);
        EXPECT_FALSE(CPROJ_CMB_ask_exact_result()) << "version 0 never takes the exact path";
        made = FeatureOutputs(f);
      }
      ASSERT_EQ(made.size(), 1u);
      ExpectSpaceCurve(made[0], c.a, c.b, c.length, 1e-3);
      double mid[3];
      fixtures::curve_at(made[0], 0.5, mid);
      if (c.arc) {
        EXPECT_NEAR(std::hypot(mid[0], mid[1]), 10.0, 1e-3) << "on the top view's cylinder";
        EXPECT_NEAR(mid[2], mid[0], 1e-3) << "on the front view's plane";
      } else {
        EXPECT_NEAR(mid[0], mid[1], 1e-6);
        EXPECT_NEAR(mid[2], 0.5 * mid[0], 1e-6);
      }
      if (!general) UPDATE_log_entity_to_delete(made[0]);
    }
  }
}

// Strings whose sheets do not meet: 671302 and no sheet or list left.
TEST_F(CombinedProjection, SheetsThatDoNotMeet) {
  const double a[3] = {0, 0, 0}, b[3] = {10, 10, 0}, c[3] = {20, 0, 0}, e[3] = {30, 0, 5};
  Strings({Line(a, b)}, {Line(c, e)});
  data.vector1[2] = 1.0;
  data.vector2[1] = 1.0;
  const fixtures::Holdings before = fixtures::holdings();
  int n = -1;
  Vorn::PoolArray<tag_t> curves;
  EXPECT_EQ(cproj_cmb_compute(&data, 0.01, &n, curves.out()), CPROJ_CMB_ERR_no_intersection);
  EXPECT_EQ(n, 0);
  ExpectHeldAsBefore(before);
}

// What the non-associative creation does to its inputs: 1 blanks them, 2
// deletes them, 3 gives the result the first input's tag and deletes the
// rest.
TEST_F(CombinedProjection, InputModesOfTheNonAssociativeCreation) {
  for (const int mode : {CPROJ_CMB_blank_inputs, CPROJ_CMB_delete_inputs, CPROJ_CMB_replace_inputs}) {
    SCOPED_TRACE(mode);
    TwoViews();
    data.input_mode = mode;
    const tag_t top = data.rt.items[0].entities[0], front = data.rt.items[1].entities[0];
    int n = 0;
    Vorn::PoolArray<tag_t> curves;
    ASSERT_EQ(CPROJ_CMB_create_non_assoc(&data, 0.01, &n, curves.out()), 0);
    ASSERT_EQ(n, 1);
    const double a[3] = {0, 0, 0}, b[3] = {10, 10, 5};
    ExpectSpaceCurve(curves[0], a, b, 15.0, 1e-6);
    if (mode == CPROJ_CMB_blank_inputs) {
      EXPECT_TRUE(ES_is_blanked(top));
      EXPECT_TRUE(ES_is_blanked(front));
      EXPECT_FALSE(ES_is_blanked(curves[0]));
    } else if (mode == CPROJ_CMB_delete_inputs) {
      EXPECT_FALSE(RM_is_entity(top));
      EXPECT_FALSE(RM_is_entity(front));
      EXPECT_TRUE(RM_is_entity(curves[0]));
    } else {
      EXPECT_EQ(curves[0], top) << "the input's tag carries the new geometry";
      EXPECT_FALSE(RM_is_entity(front));
    }
    UPDATE_log_entity_to_delete(curves[0]);
    UPDATE_do_delete_no_update();
    CPROJ_CMB_free_data(&data);
  }
}

// An inch part: the tolerance is in inches already, lengths come in inches.
TEST_F(CombinedProjection, InchPart) {
  tag_t inch = 0;
  ASSERT_EQ(PART_create("cproj_cmb_inch", PART_units_inches, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  {
    const double o[3] = {0, 0, 0}, b[3] = {4, 4, 0}, e[3] = {4, 0, 2}, b2[3] = {8, 0, 0}, e2[3] = {8, 0, 0};
    std::vector<tag_t> lines;
    auto line = [&](const double* p, const double* q) {
      lines.push_back(fixtures::line_entity(inch, p, q));
      return lines.back();
    };
    Strings({line(o, b), line(b, b2)}, {line(o, e), line(e, e2)});
    data.vector1[2] = 1.0;
    data.vector2[1] = 1.0;
    int n = 0;
    Vorn::PoolArray<tag_t> curves;
    ASSERT_EQ(cproj_cmb_compute(&data, 0.0004, &n, curves.out()), 0);
    ASSERT_GE(n, 1);
    const double a[3] = {0, 0, 0}, end[3] = {4, 4, 2};
    bool found = false;
    for (int i = 0; i < n; ++i) {
      double p[3], q[3];
      fixtures::curve_at(curves[i], 0.0, p);
      fixtures::curve_at(curves[i], 1.0, q);
      if (std::hypot(p[0] - a[0], p[1] - a[1], p[2] - a[2]) < 1e-4 ||
          std::hypot(q[0] - a[0], q[1] - a[1], q[2] - a[2]) < 1e-4) {
        ExpectSpaceCurve(curves[i], a, end, 6.0, 1e-4);
        found = true;
      }
      UPDATE_log_entity_to_delete(curves[i]);
    }
    EXPECT_TRUE(found) << "the space line of the first two lines";
    for (tag_t t : lines) UPDATE_log_entity_to_delete(t);
    CPROJ_CMB_free_data(&data);
    UPDATE_do_delete_no_update();
  }
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
}

// Updates keep the output tags: again as it was, and after an edit that
// tilts a direction (the geometry follows).
TEST_F(CombinedProjection, UpdatesKeepTheOutputTags) {
  TwoViews(CPROJ_CMB_fixed_vector, CPROJ_CMB_fixed_vector, true);
  FEATURE_RECORD* f = nullptr;
  ASSERT_EQ(CPROJ_CMB_create_frec(&data, &f), 0);
  records.push_back(f);
  const std::vector<tag_t> first = FeatureOutputs(f);
  ASSERT_GE(first.size(), 1u);
  for (tag_t c : first) EXPECT_GT(es_dcurve_ask_num_links(c), 0) << "linked to the feature";
  ASSERT_EQ(FMI_invoke_apply_feature(f, 2, 0, 0, nullptr), 0);
  EXPECT_EQ(FeatureOutputs(f), first);
  double before[3], after[3];
  fixtures::curve_at(first[0], 0.5, before);
  data.vector1[0] = 0.2;
  ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
  ASSERT_EQ(FMI_invoke_apply_feature(f, 2, 0, 0, nullptr), 0);
  const std::vector<tag_t> second = FeatureOutputs(f);
  ASSERT_GE(second.size(), first.size());
  for (tag_t t : first)
    EXPECT_NE(std::find(second.begin(), second.end(), t), second.end())
        << "a second update keeps the tags; a piece more comes with a tag of its own";
  // An input moved: the part's update runs the feature.
  auto middles = [&](const std::vector<tag_t>& curves) {
    double sum = 0.0;
    for (tag_t c : curves) {
      double m[3];
      fixtures::curve_at(c, 0.5, m);
      sum += m[0] + 2 * m[1] + 3 * m[2];
    }
    return sum;
  };
  const double was = middles(second);
  const tag_t front = data.rt.items[1].entities[0];
  const double raised[6] = {0, 0, 2, 10, 0, 5};  // still meets the second front line
  ASSERT_EQ(ES_edit_line(front, raised), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  const std::vector<tag_t> third = FeatureOutputs(f);
  ASSERT_GE(third.size(), first.size());
  for (tag_t t : first) EXPECT_NE(std::find(third.begin(), third.end(), t), third.end());
  EXPECT_GT(std::fabs(middles(third) - was), 1e-3) << "the update ran";
  fixtures::curve_at(first[0], 0.5, after);
  EXPECT_GT(std::hypot(after[0] - before[0], after[1] - before[1], after[2] - before[2]), 1e-3);
}

// An update with fewer curves than before: the surplus old curve goes, the
// first keeps its tag. Version 2 keeps an output's direction: a curve
// reversed by hand stays reversed through the update.
TEST_F(CombinedProjection, UpdateWithFewerCurvesAndKeptDirections) {
  TwoViews(CPROJ_CMB_fixed_vector, CPROJ_CMB_fixed_vector, true);
  FEATURE_RECORD* f = nullptr;
  ASSERT_EQ(CPROJ_CMB_create_frec(&data, &f), 0);
  records.push_back(f);
  const std::vector<tag_t> first = FeatureOutputs(f);
  ASSERT_EQ(first.size(), 2u);
  double before[3], tangent_before[3];
  fixtures::curve_at(first[0], 0.5, before, tangent_before);
  ASSERT_EQ(CURVE_reverse(first[0]), 0);
  ASSERT_EQ(FMI_invoke_apply_feature(f, 2, 0, 0, nullptr), 0);
  ASSERT_EQ(FeatureOutputs(f), first);
  double middle[3], tangent[3];
  fixtures::curve_at(first[0], 0.5, middle, tangent);
  EXPECT_LT(Vorn::Math::dot(tangent, tangent_before), 0.0) << "the reversed direction is kept";
  // One curve a string now: one output.
  const tag_t top = data.rt.items[0].entities[0], front = data.rt.items[1].entities[0];
  Strings({top}, {front});
  data.type1 = data.type2 = CPROJ_CMB_fixed_vector;
  data.vector1[2] = 1.0;
  data.vector2[1] = 1.0;
  data.frec = f;
  ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
  ASSERT_EQ(FMI_invoke_apply_feature(f, 2, 0, 0, nullptr), 0);
  const std::vector<tag_t> now = FeatureOutputs(f);
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0], first[0]);
  UPDATE_do_delete_no_update();
  EXPECT_FALSE(RM_is_entity(first[1])) << "the surplus old curve went";
  const double a[3] = {0, 0, 0}, b[3] = {10, 10, 5};
  ExpectSpaceCurve(now[0], a, b, 15.0, 1e-6);
}

// A top-view quadratic spline (y = 1.6 x - 0.14 x^2) and a front-view line
// (z = 0.6 x): the exact path and the general path give the same curve,
// every sample of each on both views.
TEST_F(CombinedProjection, ExactAndGeneralPathsAgreeOnASpline) {
  const tag_t top = fixtures::bezier_entity({{0, 0, 0}, {5, 8, 0}, {10, 2, 0}});
  const double o[3] = {0, 0, 0}, e[3] = {10, 0, 6};
  const tag_t front = Line(o, e);
  std::vector<tag_t> made;
  for (const bool general : {false, true}) {
    SCOPED_TRACE(general ? "general path" : "exact path");
    Strings({top}, {front});
    data.type1 = data.type2 = CPROJ_CMB_fixed_vector;
    data.vector1[2] = 1.0;
    data.vector2[1] = 1.0;
    if (!general) {
      int n = 0;
      Vorn::PoolArray<tag_t> curves;
      ASSERT_EQ(CPROJ_CMB_create_non_assoc(&data, 0.001, &n, curves.out()), 0);
      ASSERT_EQ(n, 1);
      EXPECT_TRUE(CPROJ_CMB_ask_exact_result());
      made.push_back(curves[0]);
    } else {
      data.algorithm_version = 0;
      std::strcpy(data.tolerance_text, "0.001");
      FEATURE_RECORD* f = Record(CPROJ_CMB_section_based | CPROJ_CMB_sorted_edges);
      ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
      ASSERT_EQ(CM_include_frec(f, true), 0);
      ASSERT_EQ(CM_apply_frec(f, true), 0);
      EXPECT_FALSE(CPROJ_CMB_ask_exact_result());
      const std::vector<tag_t> outputs = FeatureOutputs(f);
      ASSERT_EQ(outputs.size(), 1u);
      made.push_back(outputs[0]);
    }
    for (int i = 0; i <= 10; ++i) {
      double p[3];
      fixtures::curve_at(made.back(), i / 10.0, p);
      EXPECT_NEAR(p[1], 1.6 * p[0] - 0.14 * p[0] * p[0], 2e-3) << "on the top view at " << i;
      EXPECT_NEAR(p[2], 0.6 * p[0], 2e-3) << "on the front view at " << i;
    }
  }
  ASSERT_EQ(made.size(), 2u);
  EXPECT_NEAR(fixtures::curve_length(made[0]), fixtures::curve_length(made[1]), 2e-3);
  const double a[3] = {0, 0, 0}, b[3] = {10, 2, 6};
  for (tag_t c : made) ExpectSpaceCurve(c, a, b, fixtures::curve_length(made[0]), 2e-3);
  UPDATE_log_entity_to_delete(made[0]);
  for (FEATURE_RECORD* f : records) CM_delete_frec(f);
  records.clear();
  UPDATE_log_entity_to_delete(top);
}

}  // namespace

namespace {

// Outputs labelled by origin. String 1 is a top-view polyline (z = 0) swept
// along z, string 2 the front-view line z = x / 2 (y = 0) swept along y:
// each top-view piece gives one output over its own x range, so the middle
// of an output tells which piece it came from.
class CombinedProjectionLabels : public CombinedProjection {
 protected:
  void TopAndFront(const std::vector<tag_t>& top) {
    Strings(top, {front});
    data.type1 = data.type2 = CPROJ_CMB_fixed_vector;
    const double z[3] = {0, 0, 1}, y[3] = {0, 1, 0};
    std::memcpy(data.vector1, z, sizeof z);
    std::memcpy(data.vector2, y, sizeof y);
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CombinedProjection::SetUp());
    const double o[3] = {0, 0, 0}, m[3] = {10, 10, 0}, e[3] = {20, 0, 0}, f[3] = {20, 0, 10};
    first = Line(o, m);
    second = Line(m, e);
    front = Line(o, f);
  }
  // Sections of the top pieces and of the front line behind the strings:
  // the record's run-time strings name them, and with named both the
  // record's sections are these.
  struct Sections {
    Vorn::SC_section* top;
    Vorn::SC_section* side;
  };
  Sections SectionStrings(const std::vector<tag_t>& top_inputs, bool named) {
    Sections made{Vorn::SC_sectionFactory::object(part, 0.01, 0.01, 0.5),
                  Vorn::SC_sectionFactory::object(part, 0.01, 0.01, 0.5)};
    EXPECT_EQ(SC_section_set_inputs(made.top, static_cast<int>(top_inputs.size()), top_inputs.data()), 0);
    EXPECT_EQ(SC_section_set_inputs(made.side, 1, &front), 0);
    TopAndFront(top_inputs);
    if (named) {
      data.section1 = made.top->GetTag();
      data.section2 = made.side->GetTag();
    }
    return made;
  }
  FEATURE_RECORD* Create(const std::vector<tag_t>& top) {
    TopAndFront(top);
    FEATURE_RECORD* f = nullptr;
    EXPECT_EQ(CPROJ_CMB_create_frec(&data, &f), 0);
    if (f) records.push_back(f);
    return f;
  }
  // The strings changed to top and the feature updated.
  int Update(FEATURE_RECORD* f, const std::vector<tag_t>& top) {
    TopAndFront(top);
    data.frec = f;
    if (const int code = CPROJ_CMB_populate_parms(&data, f)) return code;
    return FMI_invoke_apply_feature(f, 2, 0, 0, nullptr);
  }
  static double MiddleX(tag_t curve) {
    double m[3];
    fixtures::curve_at(curve, 0.5, m);
    return m[0];
  }
  tag_t first = 0, second = 0, front = 0;
};

// Each output's tag stays on the input piece it came from, whatever the
// order or number of the pieces; an output whose piece went or was split
// goes, and the new pieces' outputs come with new tags.
TEST_F(CombinedProjectionLabels, UpdatesKeepEachOutputOnItsOrigin) {
  const double o[3] = {0, 0, 0}, q[3] = {5, 5, 0}, m[3] = {10, 10, 0};
  const tag_t half1 = Line(o, q), half2 = Line(q, m);
  const struct Case {
    const char* what;
    std::vector<tag_t> top;
    size_t outputs;
    bool first_kept, second_kept;
  } cases[] = {
      {"the pieces reordered", {second, first}, 2, true, true},
      {"the first piece dropped", {second}, 1, false, true},
      {"the first piece split in two", {half1, half2, second}, 3, false, true},
      {"the same pieces again", {first, second}, 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FEATURE_RECORD* f = Create({first, second});
    ASSERT_NE(f, nullptr);
    const std::vector<tag_t> before = FeatureOutputs(f);
    ASSERT_EQ(before.size(), 2u);
    const tag_t over_first = MiddleX(before[0]) < 10 ? before[0] : before[1];
    const tag_t over_second = over_first == before[0] ? before[1] : before[0];
    ASSERT_LT(MiddleX(over_first), 10.0);
    ASSERT_GT(MiddleX(over_second), 10.0);
    ASSERT_EQ(Update(f, c.top), 0);
    UPDATE_do_delete_no_update();
    const std::vector<tag_t> after = FeatureOutputs(f);
    ASSERT_EQ(after.size(), c.outputs);
    auto has = [&](tag_t t) { return std::find(after.begin(), after.end(), t) != after.end(); };
    EXPECT_EQ(has(over_first), c.first_kept);
    EXPECT_EQ(has(over_second), c.second_kept);
    if (c.second_kept) {
      EXPECT_GT(MiddleX(over_second), 10.0) << "the tag stays over its own piece";
    }
    if (c.first_kept) {
      EXPECT_LT(MiddleX(over_first), 10.0);
    } else {
      EXPECT_FALSE(RM_is_entity(over_first)) << "an output without its origin goes";
    }
    for (tag_t t : after) EXPECT_GT(es_dcurve_ask_num_links(t), 0);
    // Each label names the output's own pieces.
    int n = 0;
    unsigned int* entities = nullptr;
    Vorn::OM::Set** sets = nullptr;
    auto labelling = reinterpret_cast<FMI_ask_labeling_entites_f>(
        FMI_ask_callback("ask_labeling_entites", CPROJ_CMB_feature_parms::ThisClassId, nullptr));
    ASSERT_NE(labelling, nullptr);
    ASSERT_EQ(labelling(f, &n, &entities, &sets), 0);
    ASSERT_EQ(n, static_cast<int>(c.outputs));
    for (int i = 0; i < n; ++i) {
      EXPECT_TRUE(OM_is_member_of_set(sets[i], front));
      const bool over_second_piece = MiddleX(entities[i]) > 10.0;
      EXPECT_EQ(OM_is_member_of_set(sets[i], second), over_second_piece);
      OM_delete_object(sets[i]);
    }
    SM_free(entities);
    SM_free(sets);
    CM_delete_frec(f);
    records.pop_back();
    UPDATE_do_delete_no_update();
  }
}

// A feature of an algorithm version before labelling: an update hands the
// new curves to the old tags in order, deletes the old curves left over and
// adds the new ones beyond them.
TEST_F(CombinedProjectionLabels, UnlabelledUpdatesReplaceInOrder) {
  FEATURE_RECORD* f = Create({first, second});
  ASSERT_NE(f, nullptr);
  FREC_set_algorithm_version(f, 0xFFFF);
  const std::vector<tag_t> before = FeatureOutputs(f);
  ASSERT_EQ(before.size(), 2u);
  ASSERT_EQ(Update(f, {second}), 0);
  UPDATE_do_delete_no_update();
  const std::vector<tag_t> fewer = FeatureOutputs(f);
  ASSERT_EQ(fewer.size(), 1u);
  EXPECT_EQ(fewer[0], before[0]) << "the first tag takes the one new curve";
  EXPECT_GT(MiddleX(fewer[0]), 10.0);
  EXPECT_FALSE(RM_is_entity(before[1])) << "the surplus old curve goes";
  ASSERT_EQ(Update(f, {first, second}), 0);
  const std::vector<tag_t> more = FeatureOutputs(f);
  ASSERT_EQ(more.size(), 2u);
  EXPECT_EQ(more[0], before[0]);
  EXPECT_NE(more[1], before[1]);
  for (tag_t t : more) EXPECT_GT(es_dcurve_ask_num_links(t), 0);
}

// Two outputs of the same pair of pieces (a top-view bow crossed twice by
// the plane of a vertical front-view line) are told apart by their
// occurrence: each keeps its tag and its side through an update.
TEST_F(CombinedProjectionLabels, OutputsOfOnePairKeepTheirOccurrence) {
  const tag_t bow = fixtures::bezier_entity({{0, -10, 0}, {20, 0, 0}, {0, 10, 0}});
  const double up[3] = {0, 10, 0}, down[3] = {0, -10, 0}, a[3] = {5, 0, 0}, b[3] = {5, 0, 10};
  const tag_t chord = Line(up, down);
  front = Line(a, b);
  FEATURE_RECORD* f = Create({bow, chord});
  ASSERT_NE(f, nullptr);
  const std::vector<tag_t> before = FeatureOutputs(f);
  ASSERT_EQ(before.size(), 2u);
  auto middle_y = [](tag_t c) {
    double m[3];
    fixtures::curve_at(c, 0.5, m);
    return m[1];
  };
  const tag_t left = middle_y(before[0]) > 0 ? before[0] : before[1];
  ASSERT_GT(middle_y(left), 0.0);
  const CRVANL_CA_record_t analysis{CRVANL_show_comb, 25, 1.5, 0.0, 1.0};
  ASSERT_EQ(CRVANL_write_CARecord(left, &analysis), 0);
  ASSERT_EQ(FMI_invoke_apply_feature(f, 2, 0, 0, nullptr), 0);
  CRVANL_CA_record_t kept{};
  logical found = false;
  ASSERT_EQ(CRVANL_read_CARecord(left, &kept, &found), 0);
  EXPECT_TRUE(found && kept.comb_density == 25 && kept.shown == CRVANL_show_comb) << "its analysis display stays";
  std::vector<tag_t> after = FeatureOutputs(f), sorted = before;
  std::sort(after.begin(), after.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(after, sorted) << "both keep their tags";
  EXPECT_GT(middle_y(left), 0.0) << "and their sides";
  for (FEATURE_RECORD* r : records) CM_delete_frec(r);
  records.clear();
  UPDATE_log_entity_to_delete(bow);
}

// A section-built string: the update reads the strings again from their
// sections, and a creation that names its sections blanks their inputs.
TEST_F(CombinedProjectionLabels, SectionInputsFollowTheirSections) {
  const auto [top, side] = SectionStrings({first, second}, true);
  data.rt.items[0].section = top->GetTag();
  data.rt.items[1].section = side->GetTag();
  data.input_mode = CPROJ_CMB_blank_inputs;
  FEATURE_RECORD* f = nullptr;
  ASSERT_EQ(CPROJ_CMB_create_frec(&data, &f), 0);
  records.push_back(f);
  EXPECT_TRUE(ES_is_blanked(first));
  EXPECT_TRUE(ES_is_blanked(front));
  const std::vector<tag_t> before = FeatureOutputs(f);
  ASSERT_EQ(before.size(), 2u);
  const tag_t over_second = MiddleX(before[0]) > 10 ? before[0] : before[1];
  // The section loses its first piece: the update follows it.
  ASSERT_EQ(SC_section_set_inputs(top, 1, &second), 0);
  UPDATE_log_entity_to_update(top->GetTag());
  ASSERT_EQ(UPDATE_do_update(), 0);
  const std::vector<tag_t> after = FeatureOutputs(f);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0], over_second);
  auto* profile = static_cast<Vorn::CM_profile*>(ParmsOf(f)->first_curves);
  ASSERT_NE(profile, nullptr);
  ASSERT_EQ(OM_vask_array_length(profile, Vorn::CM_profile::grefAttId), 1);
  EXPECT_EQ(OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, 0), second);
  // A section left empty: the string is missing.
  ASSERT_EQ(SC_section_set_inputs(top, 0, nullptr), 0);
  UPDATE_log_entity_to_update(top->GetTag());
  UPDATE_do_update();
  EXPECT_EQ(FREC_ask_error(f), CPROJ_CMB_ERR_missing_1);
}

// A section that gains a piece: the update's profile takes the new member
// in the section's loop order, the output of the piece that was there keeps
// its tag and the new piece's output comes with a new one; a second update
// changes nothing.
TEST_F(CombinedProjectionLabels, APieceAddedToTheSectionJoinsTheString) {
  const auto [top, side] = SectionStrings({second}, true);
  data.rt.items[0].section = top->GetTag();
  data.rt.items[1].section = side->GetTag();
  FEATURE_RECORD* f = nullptr;
  ASSERT_EQ(CPROJ_CMB_create_frec(&data, &f), 0);
  records.push_back(f);
  const std::vector<tag_t> before = FeatureOutputs(f);
  ASSERT_EQ(before.size(), 1u);
  EXPECT_GT(MiddleX(before[0]), 10);
  auto* profile = static_cast<Vorn::CM_profile*>(ParmsOf(f)->first_curves);
  ASSERT_NE(profile, nullptr);
  ASSERT_EQ(OM_vask_array_length(profile, Vorn::CM_profile::grefAttId), 1);

  const tag_t both[2] = {second, first};
  ASSERT_EQ(SC_section_set_inputs(top, 2, both), 0);
  UPDATE_log_entity_to_update(top->GetTag());
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(FREC_ask_error(f), 0);
  const std::vector<tag_t> after = FeatureOutputs(f);
  ASSERT_EQ(after.size(), 2u);
  const tag_t over_first = MiddleX(after[0]) < 10 ? after[0] : after[1];
  const tag_t over_second = over_first == after[0] ? after[1] : after[0];
  EXPECT_LT(MiddleX(over_first), 10);
  EXPECT_GT(MiddleX(over_second), 10);
  EXPECT_EQ(over_second, before[0]) << "the output of the piece that was there keeps its tag";
  EXPECT_NE(over_first, before[0]);
  ASSERT_EQ(ParmsOf(f)->first_curves, profile) << "the feature holds the same profile";
  // The profile's members in the section's loop order: the chain runs from
  // the origin through (10, 10) to (20, 0).
  ASSERT_EQ(OM_vask_array_length(profile, Vorn::CM_profile::grefAttId), 2);
  std::vector<tag_t> members;
  for (int i = 0; i < 2; ++i) members.push_back(OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, i));
  int n = 0;
  Vorn::PoolArray<tag_t> loop;
  ASSERT_EQ(SC_section_ask_output_curves(top, &n, loop.out(), nullptr), 0);
  EXPECT_EQ(members, std::vector<tag_t>(loop.get(), loop.get() + n));
  EXPECT_TRUE(std::find(members.begin(), members.end(), first) != members.end());
  // Another update changes nothing.
  UPDATE_log_entity_to_update(f->GetTag());
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(FeatureOutputs(f), after);
}

// The update rebuilds a string from its section's result as the section's
// inputs stand then, not from the members the section chained before: an
// edge whose body went drops out of the profile and of the outputs, and the
// profile takes the modelling distance tolerance.
TEST_F(CombinedProjectionLabels, AnEdgeThatNoLongerResolvesDropsOut) {
  // The block's bottom front edge runs back from the end of the second
  // piece, from (20, 0, 0) to (15, 0, 0).
  fixtures::Placement at;
  at.origin[0] = 20;
  at.ref[0] = -1;
  fixtures::KernelBody kernel = fixtures::make_block(5, 5, 5, fixtures::kMillimetre, at);
  const fixtures::ReferencedBody block = fixtures::reference_body(kernel);
  const tag_t edge = block.edge("bottom front")->GetTag();
  const auto [top, side] = SectionStrings({second, edge}, false);
  data.rt.items[0].section = top->GetTag();
  data.rt.items[1].section = side->GetTag();
  FEATURE_RECORD* f = nullptr;
  ASSERT_EQ(CPROJ_CMB_create_frec(&data, &f), 0);
  records.push_back(f);
  const std::vector<tag_t> before = FeatureOutputs(f);
  ASSERT_EQ(before.size(), 2u);
  double middle[3];
  fixtures::curve_at(before[0], 0.5, middle);
  const tag_t over_second = middle[1] > 1 ? before[0] : before[1];
  auto* profile = static_cast<Vorn::CM_profile*>(ParmsOf(f)->first_curves);
  ASSERT_NE(profile, nullptr);
  OM_set_real(profile, Vorn::CM_profile::toleranceAttId, 0.5);

  // The section as its dialog showed it: one loop of both pieces.
  ASSERT_EQ(SC_section_ask_num_loops(top), 1);
  // The block's body goes; nothing tells the section.
  Vorn::DeleteScratchEntity(kernel.body);
  UPDATE_log_entity_to_update(f->GetTag());
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(FREC_ask_error(f), 0);
  const std::vector<tag_t> after = FeatureOutputs(f);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0], over_second) << "the output of the piece that stays keeps its tag";
  ASSERT_EQ(ParmsOf(f)->first_curves, profile) << "the feature holds the same profile";
  ASSERT_EQ(OM_vask_array_length(profile, Vorn::CM_profile::grefAttId), 1);
  EXPECT_EQ(OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, 0), second);
  EXPECT_EQ(OM_ask_tag_elem(profile, Vorn::CM_profile::collectorsAttId, 0), top->GetTag());
  EXPECT_DOUBLE_EQ(profile->tolerance, srfc1[0]);
}

// A non-associative creation that names its sections takes its inputs from
// them, in the sections' order: replacing gives the outputs the tags of the
// section's inputs in that order, and the input left over goes.
TEST_F(CombinedProjectionLabels, NonAssociativeInputsComeFromTheSections) {
  SectionStrings({second, first}, true);
  data.input_mode = CPROJ_CMB_replace_inputs;
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  ASSERT_EQ(CPROJ_CMB_create_non_assoc(&data, 0.01, &n, curves.out()), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(curves[0], second);
  EXPECT_EQ(curves[1], first);
  EXPECT_FALSE(RM_is_entity(front));
  for (int i = 0; i < n; ++i) UPDATE_log_entity_to_delete(curves[i]);
  UPDATE_do_delete_no_update();
  CPROJ_CMB_free_data(&data);
}

// A part stored with the old output table (a tag map): the outputs keep
// their tags, in order, at the first labelled update and are labelled then.
TEST_F(CombinedProjectionLabels, OldOutputTableIsConverted) {
  FEATURE_RECORD* f = Create({first, second});
  ASSERT_NE(f, nullptr);
  const std::vector<tag_t> before = FeatureOutputs(f);
  ASSERT_EQ(before.size(), 2u);
  Vorn::OM_tag_map* map = OM_create_tag_map();
  for (tag_t c : before) OM_insert_into_tag_map(map, c, 0);
  CPROJ_CMB_feature_parms* p = ParmsOf(f);
  OM_object_t* table = p->get_curve_track_label_table();
  p->set_curve_track_label_table(map);
  OM_delete_object(table);
  EXPECT_EQ(FeatureOutputs(f), before) << "the old table still reads";
  ASSERT_EQ(FMI_invoke_apply_feature(f, 2, 0, 0, nullptr), 0);
  EXPECT_EQ(FeatureOutputs(f), before);
  OM_object_t* now = p->get_curve_track_label_table();
  ASSERT_NE(now, nullptr);
  EXPECT_TRUE(OM_is_subclass(OM_ask_object_class(now), Vorn::TRACK_label_tableClassId));
  // Labelled now: a reorder keeps each on its origin.
  const tag_t over_second = MiddleX(before[0]) > 10 ? before[0] : before[1];
  ASSERT_EQ(Update(f, {second}), 0);
  const std::vector<tag_t> after = FeatureOutputs(f);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0], over_second);
}

// Every kernel call of an update failing in turn, the strings reordered:
// a failed update rolls part and kernel back to exactly where they were; one
// that goes round the failure keeps each output's tag.
TEST_F(CombinedProjectionLabels, UpdateWithItsKernelCallsFailing) {
  FEATURE_RECORD* f = Create({first, second});
  ASSERT_NE(f, nullptr);
  std::vector<tag_t> before = FeatureOutputs(f);
  ASSERT_EQ(before.size(), 2u);
  std::sort(before.begin(), before.end());
  TopAndFront({second, first});
  data.frec = f;
  ASSERT_EQ(CPROJ_CMB_populate_parms(&data, f), 0);
  auto update = [&] { return FMI_invoke_apply_feature(f, 2, 0, 0, nullptr); };
  long calls = 0;
  {
    int mark = 0;
    ASSERT_EQ(CMERR_set_undo_mark(&mark, "Update"), 0);
    calls = fixtures::count_kernel_calls([&] { EXPECT_EQ(update(), 0); });
    ASSERT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
  }
  ASSERT_GT(calls, 20) << "the sweeps and the imprint reach the kernel";
  const std::string state = fixtures::dump_all();
  int mark = 0, code = -1;
  fixtures::Holdings held;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure,
      [&](long) {
        held = fixtures::holdings();
        EXPECT_EQ(CMERR_set_undo_mark(&mark, "Update"), 0);
      },
      [&] { code = update(); },
      [&](long) {
        if (code == 0) {
          std::vector<tag_t> after = FeatureOutputs(f);
          std::sort(after.begin(), after.end());
          EXPECT_EQ(after, before) << "an update that went round the failure keeps the tags";
        }
        EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
        EXPECT_EQ(fixtures::dump_all(), state) << "rolled back";
        ExpectHeldAsBefore(held);
      });
}

const char* const kCmbLabelsFile = "CPROJ_CMB_LABELS_FILE";

// The reading process: each output's label names the pieces under it, and
// two updates (the second after a piece moved) keep tags and labels.
TEST(CombinedProjectionLabelsReadBack, InANewProcess) {
  const char* path = std::getenv(kCmbLabelsFile);
  if (!path) GTEST_SKIP() << "run by CombinedProjectionLabels.SavedAndReadBackInANewProcess";
  CPROJ_CMB_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, CPROJ_CMB_feature_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  FEATURE_RECORD* f = saved.feature;
  auto labels = [&] {
    std::vector<std::pair<tag_t, int>> out;
    auto* table = static_cast<Vorn::TRACK_label_table*>(ParmsOf(f)->get_curve_track_label_table());
    EXPECT_NE(table, nullptr);
    if (!table || !OM_is_subclass(OM_ask_object_class(table), Vorn::TRACK_label_tableClassId)) return out;
    for (Vorn::TRACK_target_entity* t : table->Targets()) out.emplace_back(t->OutputTag(), t->Label());
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto read = labels();
  ASSERT_EQ(read.size(), 2u);
  ASSERT_EQ(FMI_invoke_apply_feature(f, 2, 0, 0, nullptr), 0);
  EXPECT_EQ(labels(), read);
  // The top string's pieces, the second moved a little in y.
  CPROJ_CMB_data_s back{};
  back.frec = f;
  ASSERT_EQ(CPROJ_CMB_read_frec(&back, false, nullptr), 0);
  int n = 0;
  Vorn::PoolArray<tag_t> top;
  CMP_RT_ask_rm_entities(&back.rt, 0, false, &n, top.out());
  CPROJ_CMB_free_data(&back);
  ASSERT_EQ(n, 2);
  const double moved[6] = {10, 10, 0, 20, 2, 0};
  ASSERT_EQ(ES_edit_line(top[1], moved), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(labels(), read);
  for (const auto& [curve, label] : read) {
    double m[3];
    fixtures::curve_at(curve, 0.5, m);
    if (m[0] > 10) {
      EXPECT_NEAR(m[1], 6.0, 1e-6) << "the moved piece's output moved";
    }
  }
  ASSERT_EQ(CM_delete_frec(f), 0);
  UPDATE_do_delete_no_update();
  for (OM_object_t* o : Vorn::OM::FileObjects(saved.file)) {
    Vorn::RM_entity* e = RM_ask_entity_of_tag(OM_ask_object_tag(o), 0);
    int kernel = e ? static_cast<int>(e->kernelTag) : 0;
    logical alive = false;
    if (kernel && VX_ENTITY_is(kernel, &alive) == 0 && alive) VX_ENTITY_delete(1, &kernel);
  }
}

TEST_F(CombinedProjectionLabels, SavedAndReadBackInANewProcess) {
  FEATURE_RECORD* f = Create({first, second});
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(FeatureOutputs(f).size(), 2u);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("cproj_cmb_labels_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status =
      fixtures::run_tests_in_second_process("CombinedProjectionLabelsReadBack.InANewProcess", kCmbLabelsFile,
                                            path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

}  // namespace
