// A datum coordinate system placed on a face of a 100 x 60 x 40 block (a
// plane, x-axis and point definition): the face and body it lies on and the
// face it follows after a split.

#include <vector>

#include "csys_fixture.h"
#include "docutil/px.h"
#include "document/es.h"
#include "feature_fixtures.h"
#include "featureapp/procedural_feature.h"

using namespace csys_tests;
using Vorn::FEATURE_RECORD;

namespace {

class CsysOnFace : public CsysPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CsysPart::SetUp());
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  }

  // A feature on the top face, X along x, its point above (20, 30).
  FEATURE_RECORD* OnTop() {
    const double s[3] = {0, 0, 40}, e[3] = {1, 0, 40}, above[3] = {20, 30, 45};
    const tag_t axis = DAXIS_create_doubles(part, 0, s, e);
    tag_t point = NULL_TAG;
    EXPECT_EQ(ES_create_point(above, &point), 0);
    const tag_t xform = XFORM_plane_xaxis_point_create(part, 1, pxlook(block.kernel.face("top")), axis, point);
    EXPECT_NE(xform, 0u);
    const tag_t csys = CSYSTEM_xform_create(part, 1, xform);
    FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(DATUM_CSYS_create_feature(csys, true, true, 1.0, &record), 0);
    return record;
  }

  static std::vector<double> Origin(FEATURE_RECORD* record) {
    double at[3] = {0, 0, 0};
    ES_ask_coordinates_of_point(Parms(record)->origin, at);
    return {at[0], at[1], at[2]};
  }

  fixtures::ReferencedBody block;
};

TEST_F(CsysOnFace, LiesOnItsFaceAndFollowsItThroughASplit) {
  FEATURE_RECORD* record = OnTop();
  ASSERT_NE(record, nullptr);
  Vorn::Modl::IProceduralFeature* on_face = Parms(record);
  const int top = block.kernel.face("top");
  EXPECT_EQ(on_face->AskUnder(), std::vector<int>{top});
  EXPECT_EQ(Vorn::Modl::IProceduralFeature::AskVTKUnder(record), std::vector<int>{top});
  EXPECT_EQ(on_face->AskBodyOfFrec(), block.kernel.body);
  const std::vector<double> origin = Origin(record);
  const double on_top[3] = {20, 30, 40};
  EXPECT_VEC_NEAR(origin.data(), on_top, 1e-9);
  // Of the faces a split leaves, the one nearest the origin.
  const int bottom = block.kernel.face("bottom"), right = block.kernel.face("right");
  EXPECT_EQ(on_face->AskUnderAfterSplit(bottom, {bottom, top, right}), top);
  EXPECT_EQ(on_face->AskUnderAfterSplit(bottom, {}), bottom);

  // A feature on no face lies under nothing.
  Vorn::Modl::IProceduralFeature* fixed = Parms(Fixed());
  EXPECT_TRUE(fixed->AskUnder().empty());
  EXPECT_EQ(fixed->AskBodyOfFrec(), 0);
}

}  // namespace
