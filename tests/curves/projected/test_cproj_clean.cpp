// Input list clean-up of projected curves (kinds the projection does not
// take left out, faces as their references) and the removal of a feature's
// parameters by mode, through the family's delete method and the curve
// features' remove-parameters dispatch.

#include <gtest/gtest.h>

#include <vector>

#include "cproj_feature_fixture.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "curves/projected/cproj_feature.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "vorn/CPROJ_feature_parms.h"

using Vorn::CPROJ_feature_parms;
using Vorn::FEATURE_RECORD;

namespace cproj_clean_test {

std::vector<tag_t> Outputs(FEATURE_RECORD* record) { return cproj_test::FeatureOutputs(record); }

class CprojClean : public cproj_test::FeatureFixture {
 protected:
  tag_t Line(double y) { return LineAt(y); }
  // Made along -z; the feature is the test's to delete.
  FEATURE_RECORD* Create(std::vector<tag_t> curves, tag_t target) {
    double tolerance = 0.01;
    CPROJ_data_s data = Along(0, 0, -1);
    FEATURE_RECORD* made = nullptr;
    int code = -1;
    CPROJ_create_feature(static_cast<int>(curves.size()), curves.data(), 0, 1, &target, 0, 0, &tolerance, &data,
                         &made, &code);
    EXPECT_EQ(code, 0);
    return code == 0 ? made : nullptr;
  }
};

TEST_F(CprojClean, CurveListKeepsWhatTheProjectionTakes) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 50, 20));
  tag_t edge = 0, body = 0;
  ASSERT_EQ(ES_create_solid_entity(part, block.kernel.edge("top front"), RM_solid_edge, &edge), 0);
  ASSERT_EQ(ES_create_solid_entity(part, block.kernel.body, RM_solid_body, &body), 0);
  const double at[3] = {1, 2, 3};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(at, &point), 0);
  const tag_t line = Line(0), plane = PlaneZ(0);
  std::vector<tag_t> in = {line, body, point, 0, plane, edge};
  int n = -1;
  Vorn::PoolArray<tag_t> out;
  CPROJ_remove_duplicate_curves(static_cast<int>(in.size()), in.data(), &n, out.out());
  ASSERT_EQ(n, 3);
  EXPECT_EQ(out[0], line);
  EXPECT_EQ(out[1], point);
  EXPECT_EQ(out[2], edge);
  EXPECT_EQ(in[0], line) << "no sketch listed: the input stays";

  Vorn::PoolArray<tag_t> none;
  CPROJ_remove_duplicate_curves(0, nullptr, &n, none.out());
  EXPECT_EQ(n, 0);
  EXPECT_EQ(none.get(), nullptr);
}

TEST_F(CprojClean, FaceListGivesReferencesOfFacesAndPlanes) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 50, 20));
  tag_t face = 0, body = 0;
  ASSERT_EQ(ES_create_solid_entity(part, block.kernel.face("top"), RM_solid_face, &face), 0);
  ASSERT_EQ(ES_create_solid_entity(part, block.kernel.body, RM_solid_body, &body), 0);
  const tag_t plane = PlaneZ(0), line = Line(0);
  const std::vector<tag_t> in = {face, line, body, plane};
  int n = -1;
  Vorn::PoolArray<tag_t> out;
  CPROJ_remove_duplicate_faces(static_cast<int>(in.size()), in.data(), &n, out.out());
  // A body without a body reference has nothing to stand for it.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(out[0], block.face("top")->GetTag()) << "a face becomes its reference";
  EXPECT_EQ(out[1], plane);
  EXPECT_EQ(in[0], face) << "the input is not changed";
}

// A body with a body reference stands for its faces: it comes first, and
// its face listed too is dropped; faces of other bodies and planes stay.
TEST_F(CprojClean, FaceListDropsTheFacesOfAListedBody) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 50, 20));
  fixtures::ReferencedBody other = fixtures::reference_body(fixtures::make_block(10, 10, 10));
  FEATURE_RECORD* root = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &root), 0);
  Vorn::BREF* bref = BREF_create_bref();
  BREF_add_frec_to_bref(bref, root);
  BREF_set_kvtag_of_bref(bref, block.kernel.body);
  BREF_set_wbeid_of_bref(bref, block.body_entity);
  const tag_t top = FREF_ask_wb_eid_of_fref(block.face("top"));
  const tag_t elsewhere = FREF_ask_wb_eid_of_fref(other.face("top"));
  const tag_t plane = PlaneZ(0);
  const std::vector<tag_t> in = {top, plane, elsewhere, block.body_entity};
  int n = -1;
  Vorn::PoolArray<tag_t> out;
  CPROJ_remove_duplicate_faces(static_cast<int>(in.size()), in.data(), &n, out.out());
  ASSERT_EQ(n, 3);
  EXPECT_EQ(out[0], OM_ask_object_tag(bref)) << "the body first, as its reference";
  EXPECT_EQ(out[1], plane);
  EXPECT_EQ(out[2], other.face("top")->GetTag());
}

// Mode 0 (the curve features' dispatch) leaves the outputs as plain curves;
// the delete method (mode 1) logs them for deletion; both release the inputs.
TEST_F(CprojClean, RemovalByMode) {
  const tag_t plane = PlaneZ(0);
  FEATURE_RECORD* kept = Create({Line(0), Line(5)}, plane);
  ASSERT_NE(kept, nullptr);
  const std::vector<tag_t> plain = Outputs(kept);
  ASSERT_EQ(plain.size(), 2u);
  CPROJ_remove_parms(0, kept);
  auto* p = static_cast<CPROJ_feature_parms*>(FREC_ask_parms(kept));
  EXPECT_EQ(OM_vask_array_length(p, CPROJ_feature_parms::curvesAttId), 0);
  EXPECT_EQ(OM_vask_array_length(p, CPROJ_feature_parms::facesAttId), 0);
  EXPECT_EQ(OM_vask_array_length(p, CPROJ_feature_parms::lookup_tableAttId), 0);
  for (tag_t c : plain) {
    EXPECT_TRUE(RM_is_entity(c));
    EXPECT_EQ(es_dcurve_ask_num_links(c), 0);
    EXPECT_FALSE(UPDATE_is_entity_logged_to_delete(c));
  }
  ASSERT_EQ(CM_delete_frec(kept), 0);
  UPDATE_do_delete_no_update();
  for (tag_t c : plain) EXPECT_TRUE(RM_is_entity(c)) << "the plain curves outlive the feature";

  FEATURE_RECORD* gone = Create({Line(9)}, plane);
  ASSERT_NE(gone, nullptr);
  const std::vector<tag_t> outputs = Outputs(gone);
  ASSERT_EQ(outputs.size(), 1u);
  ASSERT_EQ(CM_delete_frec(gone), 0);
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(outputs[0]));
  UPDATE_do_delete_no_update();
  EXPECT_FALSE(RM_is_entity(outputs[0]));

  // The dispatch of all curve features: the feature goes, its output stays.
  FEATURE_RECORD* dumb = Create({Line(12)}, plane);
  ASSERT_NE(dumb, nullptr);
  const std::vector<tag_t> left = Outputs(dumb);
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(ECP_remove_parms(1, &dumb), 0);
  UPDATE_do_delete_no_update();
  EXPECT_TRUE(RM_is_entity(left[0]));
  EXPECT_EQ(es_dcurve_ask_num_links(left[0]), 0);
}

}  // namespace cproj_clean_test
