#pragma once
// The face blend's update fixtures: a part with a record, fault runs of the
// update, collectors and label tables; the block whose top and front are
// blended with radius 5, normals reversed, sewn into the block.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "afb_part.h"
#include "docshape/section.h"
#include "vorn/MODL_law.h"
#include "featurebase/cmerr.h"
#include "featurebase/fmi.h"
#include "featurebase/track_label.h"
#include "feature_fixtures.h"
#include "kernel_faults.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/ki.h"
#include "vorn/ModlFeature/AFBParms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_platform.h"

namespace afbtest {

using Vorn::FEATURE_RECORD;
using Vorn::ModlFeature::AFBParms;

class AfbApply : public afbtest::AfbPart {
 protected:
  // Every kernel call of the update failing in turn: a failed update answers
  // a code (or passes a raised error on) and its mark takes the part back;
  // some fail, and the update then succeeds.
  // Raising: the host's handler raises each failure as 820000 + n.
  void ExpectEveryKernelFailureRolledBack(FEATURE_RECORD* r, AFBParms* p, bool raising = false) {
    int mark = 0;
    ASSERT_EQ(CMERR_set_undo_mark(&mark, "probe"), 0);
    const long calls = fixtures::count_kernel_calls([&] { EXPECT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0); });
    ASSERT_EQ(CMERR_undo_and_delete_mark(&mark, "probe"), 0);
    const std::string before = fixtures::dump_all();
    if (!raising) VXP_set_error_handler(nullptr);
    int failed = 0;
    fixtures::fail_every_kernel_call(
        calls, fixtures::kInjectedKernelFailure, [&](long) { EXPECT_EQ(CMERR_set_undo_mark(&mark, "run"), 0); },
        [&] {
          if (FMI_invoke_apply_feature(r, 1, 0, 0, nullptr) != 0) ++failed;
        },
        [&](long) {
          EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, "run"), 0);
          EXPECT_EQ(fixtures::dump_all(), before);
        });
    KI_install_error_handler();
    EXPECT_GT(failed, 0);
    ASSERT_EQ(p->ApplyFeature(r, 1, 0, 0, nullptr), 0);
  }
  tag_t Collector(const std::vector<Vorn::FACE_REFERENCE*>& faces) {
    Vorn::SC_collector* c = SC_collectorFactory_object(part);
    std::vector<tag_t> tags;
    for (auto* f : faces) tags.push_back(f->GetTag());
    EXPECT_EQ(SC_collector_set_inputs(c, int(tags.size()), tags.data()), 0);
    return c->GetTag();
  }
  Vorn::TRACK_label_table* Table(const std::vector<int>& entities) {
    auto* t = Vorn::OM::ObjectAs<Vorn::TRACK_label_table>(OM_create_object(Vorn::TRACK_label_tableClassId));
    for (int e : entities) {
      auto* o = Vorn::OM::ObjectAs<Vorn::TRACK_origination>(OM_create_object(Vorn::TRACK_originationClassId));
      o->AddTagSource(tag_t(1000 + e));
      t->Append(Vorn::TRACK_topol_target_entityFactory::object(e, o));
    }
    return t;
  }
};

inline double Amount(int topol) {
  VX_mass_props_r_s mp{};
  EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &topol, 0.99, nullptr, &mp), 0);
  return mp.amount;
}

// The block's top and front blended with radius 5, normals reversed, sewn
// into the block.
class AfbBlockBlend : public AfbApply {
 protected:
  void SetUp() override {
    AfbApply::SetUp();
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
    p = Parms(&r);
    ASSERT_NE(p, nullptr);
    p->SetLeftFaceCollector(Collector({block.face("top")}));
    p->SetRightFaceCollector(Collector({block.face("front")}));
    p->SetReverseLeftNormal(true);
    p->SetReverseRightNormal(true);
    p->SetSewAllFaces(true);
    p->SetCrossSectionType(1);
    p->SetAlgorithmVersion(90);
    Vorn::EXP_expression* exps[1] = {Exp("5")};
    const double values[1] = {5};
    int error = 0;
    p->SetBaseRadiusLawParms(MODL_law_mk_smp_pm(1, exps, values, &error));
    ASSERT_EQ(error, 0);
  }
  // A quarter cylinder about (x, 5, 35), labelled from the two wall faces.
  void ExpectRoundedBlock() {
    EXPECT_NEAR(Amount(block.kernel.body), 2.39463495e-4, 1e-10);
    Vorn::TRACK_label_table* faces = p->GetFaceTrackLabelTable();
    ASSERT_NE(faces, nullptr);
    ASSERT_EQ(faces->Count(), 1);
    const int blend = faces->Target(0)->OutputKernelEntity();
    EXPECT_NEAR(Amount(blend), 7.85398e-4, 1e-9);
    for (double x : {0.025, 0.05, 0.075}) {
      const VX_VECTOR_s axis{x, 0.005, 0.035};
      int result = 0;
      VX_range_1_r_s range{};
      ASSERT_EQ(VX_TOPOL_range_vector(blend, &axis, nullptr, &result, &range), 0);
      EXPECT_NEAR(range.distance, 0.005, 1e-9);
    }
    const std::vector<tag_t> sources = faces->Target(0)->Origination(0)->SourceTags();
    EXPECT_NE(std::find(sources.begin(), sources.end(), block.face("top")->GetTag()), sources.end());
    EXPECT_NE(std::find(sources.begin(), sources.end(), block.face("front")->GetTag()), sources.end());
    EXPECT_GT(p->GetMaxTrackIndex(), 0);
  }
  fixtures::ReferencedBody block;
  FEATURE_RECORD* r = nullptr;
  AFBParms* p = nullptr;
};

}  // namespace afbtest
