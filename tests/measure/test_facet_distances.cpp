// Distances of facet bodies: against the exact distances of the bodies they
// mesh, with a point, under a transform, and the farthest points; the
// start-up record's facet distance.

#include <cmath>

#include "features/measure_fixture.h"
#include "ledger/undo.h"
#include "measure/measure_utils.h"
#include "measure/single_measure.h"
#include "numerics/vec3.h"
#include "tessel/facet.h"
#include "tessel/facet_distance.h"
#include "tessel/facet_section.h"

namespace {

using measuretest::MeasurePart;

class FacetDistances : public MeasurePart {
 protected:
  tag_t Facets(int kernel_body) const {
    Vorn::Facet::Parameters p;
    FACET_ask_faceting_parms(&p);
    tag_t body = 0;
    EXPECT_EQ(FACET_facet_kernvex_body(part, kernel_body, "", &p, &body), 0);
    return body;
  }
};

TEST_F(FacetDistances, MeshesAgreeWithTheExactBodies) {
  fixtures::Placement above;
  above.origin[2] = 70;  // 30 mm over the block's top
  const fixtures::KernelBody second = fixtures::make_block(20, 20, 20, fixtures::kMillimetre, above);
  const tag_t a = Facets(block.kernel.body), b = Facets(second.body);
  ASSERT_TRUE(FACET_is_body(a));
  EXPECT_FALSE(FACET_is_body(block.body_entity));
  double r[7];
  double accuracy = -1;
  ASSERT_EQ(FACET_measure_distance(a, b, r, &accuracy), 0);
  EXPECT_NEAR(r[0], 30.0, 1e-9);
  EXPECT_NEAR(r[3], 40.0, 1e-9);
  EXPECT_NEAR(r[6], 70.0, 1e-9);
  EXPECT_GE(accuracy, 0.0);
  ASSERT_TRUE(FACET_measure_max_distance_with_transform(a, b, r, nullptr, nullptr));
  EXPECT_NEAR(r[0], std::sqrt(100.0 * 100 + 60 * 60 + 90 * 90), 1e-9) << "corner to far corner";
  // A point side: its point stays in the result.
  double p[7] = {0, 50, 30, 100, 0, 0, 0};
  ASSERT_TRUE(FACET_measure_distance_with_transform(0, a, p, nullptr, nullptr));
  EXPECT_NEAR(p[0], 60.0, 1e-9);
  EXPECT_NEAR(p[6], 40.0, 1e-9);
  // Moved up by 10 (row-vector matrix, translation in elements 12 to 14).
  const double up[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1};
  ASSERT_TRUE(FACET_measure_distance_with_transform(a, b, r, up, nullptr));
  EXPECT_NEAR(r[0], 20.0, 1e-9);
  EXPECT_FALSE(FACET_measure_distance_with_transform(0, 0, r, nullptr, nullptr));
  EXPECT_EQ(FACET_measure_distance(a, block.body_entity, r, nullptr), FACET_ERR_not_body);
  // Through the measure utilities and the single measure.
  double zero[3] = {0, 0, 0}, out[7];
  ASSERT_TRUE(MEASURE_UTILS_ask_minimum_facet_distance(a, zero, b, zero, out));
  EXPECT_NEAR(out[0], 30.0, 1e-9);
  double q1[3], q2[3];
  ASSERT_EQ(JAUTL_SINGLE_MEASURE_ask_minimum_dist(a, nullptr, b, nullptr, true, q1, q2), 0);
  EXPECT_NEAR(Vorn::Math::distance(q1, q2), 30.0, 1e-9);
  EXPECT_TRUE(JAUTL_SINGLE_MEASURE_ask_approximate());
}

TEST_F(FacetDistances, CurvedMeshesComeWithinTheirTolerance) {
  fixtures::Placement away;
  away.origin[0] = 150;
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 30, fixtures::kMillimetre, away);
  const tag_t a = Facets(block.kernel.body), c = Facets(cylinder.body);
  double r[7], accuracy = 0;
  ASSERT_EQ(FACET_measure_distance(a, c, r, &accuracy), 0);
  EXPECT_NEAR(r[0], 40.0, accuracy + 1e-6) << "the mesh's chords lie inside the cylinder";
  EXPECT_GE(r[0], 40.0 - 1e-9);
}

// The box tree of a mesh is kept between calls: a body meshed again (its
// tag kept) or brought back by an undo is measured as it is now.
TEST_F(FacetDistances, KeptMeshesFollowTheBodysMesh) {
  tag_t solid = 0;
  ASSERT_EQ(ES_create_solid_entity(part, block.kernel.body, 0, &solid), 0);
  const Vorn::Facet::SolidToFacetQuery query(solid);
  const tag_t facets = query.DemandPrototypeFacetBody();
  ASSERT_TRUE(FACET_is_body(facets));
  auto above = [&] {
    double r[7] = {0, 50, 30, 100, 0, 0, 0};
    EXPECT_TRUE(FACET_measure_distance_with_transform(0, facets, r, nullptr, nullptr));
    return r[0];
  };
  EXPECT_NEAR(above(), 60.0, 1e-9);
  EXPECT_NEAR(above(), 60.0, 1e-9) << "the kept tree answers the same";
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_visible, "test", nullptr);
  fixtures::Placement up;
  up.origin[2] = 30;
  const fixtures::KernelBody raised = fixtures::make_block(100, 60, 40, fixtures::kMillimetre, up);
  ASSERT_EQ(ES_solid_set_kernvex_tag(solid, raised.body), 0);
  ASSERT_EQ(query.DemandPrototypeFacetBody(), facets) << "meshed again under the same tag";
  EXPECT_NEAR(above(), 30.0, 1e-9);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "test"), 0);
  EXPECT_NEAR(above(), 60.0, 1e-9) << "the mesh the undo brought back";
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "test"), 0);
}

}  // namespace
