// A hidden normal projection owned by a sketch on the block's top face: its
// outputs become members of the sketch and follow the projection after an
// edit and an update; the sketch hears of a suppressed projection and of
// outputs it lost; the ownership is saved with the part and read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "cproj_feature_fixture.h"
#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_hidden.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "drafter/cs2.h"
#include "drafter/cs2_trim.h"
#include "drafter/sketch_cproj.h"
#include "drafter/sketches.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "drafter/sketch.h"
#include "foundry/om.h"
#include "vorn/CPROJ_hidden_normal_parms.h"

namespace cproj_master_test {

using cproj_test::FeatureOutputs;
using Vorn::CPROJ_hidden_normal_parms;
using Vorn::FEATURE_RECORD;

const char* const kMasterFile = "CPROJ_MASTER_READ_BACK_FILE";
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

std::vector<int> Warnings(FEATURE_RECORD* f) {
  int n = 0;
  int* codes = nullptr;
  UPDATE_ask_update_warnings(f->GetTag(), &n, &codes);
  std::vector<int> out(codes, codes + n);
  SM_free(codes);
  return out;
}

// The points of the curve's vertices in its sketch's system.
std::vector<double> SystemEnds(tag_t curve) {
  int n = 0;
  tag_t* vertices = nullptr;
  if (CS2_ask_assoc_vertex(curve, &n, &vertices) != 0) return {};
  std::vector<double> out;
  for (int i = 0; i < n; ++i) {
    double p[3];
    if (CS2_ask_coords_of_vertex(vertices[i], p) == 0) out.insert(out.end(), p, p + 3);
  }
  SM_free(vertices);
  return out;
}

class CprojMaster : public cproj_test::FeatureFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cproj_test::FeatureFixture::SetUp());
    CPROJ_HIDDEN_init_method();
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
    top = block.face("top");
    ASSERT_NE(top, nullptr);
    Vorn::SKETCH_new_sketch* s = Vorn::SKETCH_new_sketchFactory::Sketch(part, "SKETCH_000", kIdentity);
    ASSERT_NE(s, nullptr);
    sketch = OM_ask_object_tag(s);
    const double origin[3] = {0, 0, 40};
    int code = -1;
    ui_create_sketch(sketch, kIdentity, origin, &code);
    ASSERT_EQ(code, 0);
    master = MODL_ask_feature_of_rm_entity(sketch);
    ASSERT_NE(master, nullptr);
  }
  void TearDown() override {
    int n = 0;
    tag_t* members = nullptr;
    SKET_ask_members(sketch, &n, &members);
    for (int i = 0; i < n; ++i) SKET_remove_member(sketch, members[i]);
    SM_free(members);
    cproj_test::FeatureFixture::TearDown();
  }
  // A hidden projection onto the top face owned by the sketch.
  FEATURE_RECORD* Owned(std::vector<tag_t> curves) {
    FEATURE_RECORD* f = Create(curves, {top->GetTag()}, Hidden());
    EXPECT_NE(f, nullptr);
    if (!f) return nullptr;
    EXPECT_EQ(FREC_set_owning_feature(f, master), 0);
    return f;
  }
  static CPROJ_data_s Hidden() {
    CPROJ_data_s data;
    CPROJ_init_data(&data);
    data.projection_type = CPROJ_hidden_normal;
    return data;
  }
  static CPROJ_hidden_normal_parms* Parms(FEATURE_RECORD* f) {
    return static_cast<CPROJ_hidden_normal_parms*>(FREC_ask_parms(f));
  }

  fixtures::ReferencedBody block;
  Vorn::FACE_REFERENCE* top = nullptr;
  tag_t sketch = 0;
  FEATURE_RECORD* master = nullptr;
};

// The re-projection brings the outputs into the sketch as fixed members;
// the input edited and the part updated, the output keeps its tag, lies on
// the face where the input now is and the sketch's system holds it there.
TEST_F(CprojMaster, TheSketchFollowsTheProjectionAfterAnEditAndAnUpdate) {
  const tag_t line = Line(10, 10, 60, 90, 50, 60);
  FEATURE_RECORD* f = Owned({line});
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ask_owning_feature(), master);
  ASSERT_EQ(Parms(f)->DoApply(false), 0);
  const std::vector<tag_t> outputs = FeatureOutputs(f);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(SKET_ask_sketch_of_member(outputs[0]), sketch);
  EXPECT_TRUE(SKET_cproj_curve(outputs[0]));
  EXPECT_EQ(CS2_ask_geom_status(outputs[0]), 0) << "fixed in the sketch";

  const double ends[6] = {20, 5, 70, 70, 45, 70};
  ASSERT_EQ(ES_edit_line(line, ends), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(FeatureOutputs(f), outputs);
  EXPECT_EQ(SKET_ask_sketch_of_member(outputs[0]), sketch);
  double now[6];
  ASSERT_EQ(ES_ask_coordinates_of_line(outputs[0], now), 0);
  const double expected[6] = {20, 5, 40, 70, 45, 40};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(now[i], expected[i], 1e-6) << i;
  const std::vector<double> held = SystemEnds(outputs[0]);
  ASSERT_EQ(held.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(held[i], expected[i], 1e-6) << "the system's vertex " << i;
  int members = 0;
  tag_t* all = nullptr;
  SKET_ask_members(sketch, &members, &all);
  SM_free(all);
  EXPECT_EQ(members, 1) << "no second copy of the curve";
}

// An earlier output the projection no longer makes leaves the sketch with
// the synchronisation's warning; a master that is no sketch changes nothing.
TEST_F(CprojMaster, LostOutputsLeaveTheSketch) {
  FEATURE_RECORD* f = Owned({Line(10, 10, 60, 90, 50, 60)});
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(Parms(f)->DoApply(false), 0);
  std::vector<tag_t> before = FeatureOutputs(f);
  const double ends[6] = {0, 0, 40, 10, 0, 40};
  tag_t gone = 0;
  ASSERT_EQ(ES_create_line_in_part(part, ends, &gone), 0);
  ASSERT_EQ(SKET_add_and_fully_fix_geom(sketch, gone, true), 0);
  before.push_back(gone);
  EXPECT_EQ(Vorn::Sketch::SynchroniseCproj(master, f, static_cast<int>(before.size()), before.data()),
            SKET_WARN_cproj_curves_lost);
  EXPECT_EQ(SKET_ask_sketch_of_member(gone), 0u);
  EXPECT_EQ(SKET_ask_sketch_of_member(before[0]), sketch);
  EXPECT_EQ(Vorn::Sketch::SynchroniseCproj(f, f, 0, nullptr), 0) << "no sketch behind the master";
  UPDATE_log_entity_to_delete(gone);
}

// Ownership: no cycles, the record owning itself again, the owned records
// of a master, and a suppressed parent reported on the master.
TEST_F(CprojMaster, OwnershipAndTheSuppressedWarning) {
  FEATURE_RECORD* parent = Create({LineAt(5)}, {PlaneZ(80)}, cproj_test::FeatureFixture::Along(0, 0, 1));
  ASSERT_NE(parent, nullptr);
  FEATURE_RECORD* f = Owned({FeatureOutputs(parent).at(0)});
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(FREC_set_owning_feature(master, f), FEATBASE_ERR_bad_argument) << "a cycle";
  EXPECT_EQ(FREC_set_owning_feature(nullptr, master), FEATBASE_ERR_no_record);
  int n = 0;
  FEATURE_RECORD** owned = nullptr;
  ASSERT_EQ(FREC_ask_owned_features(master, &n, &owned), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(owned[0], f);
  SM_free(owned);

  SUP_set_suppress_frec(parent, 1);
  EXPECT_EQ(Parms(f)->DoApply(false), 0);
  const std::vector<int> warnings = Warnings(master);
  EXPECT_NE(std::find(warnings.begin(), warnings.end(), 670439), warnings.end());
  SUP_set_suppress_frec(parent, 0);

  EXPECT_EQ(FREC_set_owning_feature(f, f), 0);
  EXPECT_EQ(f->ask_owning_feature(), f);
  ASSERT_EQ(FREC_ask_owned_features(master, &n, &owned), 0);
  EXPECT_EQ(n, 0);
  SM_free(owned);
}

// No target, or a face reference whose face is gone: the active sketch's
// plane stands in; without an active sketch nothing is projected and
// nothing fails.
TEST_F(CprojMaster, WithoutATargetTheActiveSketchPlaneStandsIn) {
  const tag_t line = Line(10, 10, 60, 90, 50, 60);
  CPROJ_data_s data = cproj_test::FeatureFixture::Along(0, 0, 1);
  for (const bool active : {true, false}) {
    SCOPED_TRACE(active ? "active sketch" : "none");
    ASSERT_EQ(SKET_activate_sketch(active ? sketch : 0), 0);
    Vorn::TagSetHolder made;
    int count = -1, ifail = -1;
    CPROJ_proj_curve(line, 0, &data, 0.01, made.get(), &count, &ifail);
    EXPECT_EQ(ifail, 0);
    EXPECT_EQ(count, active ? 1 : 0);
    int n = 0;
    OM_object_t** outputs = nullptr;
    OM_flatten_set(made.get(), &n, &outputs);
    for (int i = 0; i < n; ++i) {
      const tag_t t = OM_ask_object_tag(outputs[i]);
      double ends[6];
      ASSERT_EQ(ES_ask_coordinates_of_line(t, ends), 0);
      EXPECT_NEAR(ends[2], 40, 1e-9);
      EXPECT_NEAR(ends[5], 40, 1e-9);
      UPDATE_log_entity_to_delete(t);
    }
    SM_free(outputs);
  }
  UPDATE_do_delete_no_update();
}

// The reading process: the projection's master came with the file, and an
// update after the input moved keeps the output a member of the sketch.
TEST(CprojMasterReadBack, InANewProcess) {
  const char* path = std::getenv(kMasterFile);
  if (!path) GTEST_SKIP() << "run by CprojMaster.SavedAndReadBackInANewProcess";
  CPROJ_init_method();
  CPROJ_HIDDEN_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, CPROJ_hidden_normal_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  FEATURE_RECORD* f = saved.feature;
  FEATURE_RECORD* master = f->ask_owning_feature();
  ASSERT_NE(master, f);
  const tag_t sketch = FREC_ask_body_eid_p(master);
  ASSERT_TRUE(SKET_is_sketch(sketch));
  const std::vector<tag_t> outputs = FeatureOutputs(f);
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(SKET_ask_sketch_of_member(outputs[0]), sketch);
  const tag_t line = OM_ask_tag_elem(FREC_ask_parms(f), Vorn::CPROJ_feature_parms::curvesAttId, 0);
  const double ends[6] = {30, 20, 70, 80, 20, 70};
  ASSERT_EQ(ES_edit_line(line, ends), 0);
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(FeatureOutputs(f), outputs);
  EXPECT_EQ(SKET_ask_sketch_of_member(outputs[0]), sketch);
  const std::vector<double> held = SystemEnds(outputs[0]);
  ASSERT_EQ(held.size(), 6u);
  EXPECT_NEAR(held[0], 30, 1e-6);
  EXPECT_NEAR(held[5], 40, 1e-6);
}

TEST_F(CprojMaster, SavedAndReadBackInANewProcess) {
  FEATURE_RECORD* f = Owned({Line(10, 10, 60, 90, 50, 60)});
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(Parms(f)->DoApply(false), 0);
  EXPECT_EQ(cproj_test::ReadBackInSecondProcess(part, "cproj_master", "CprojMasterReadBack.InANewProcess", kMasterFile), 0)
      << "the reading process failed";
}

}  // namespace cproj_master_test
