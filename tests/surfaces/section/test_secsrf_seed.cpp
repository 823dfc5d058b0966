// Seed faces of the face-based kinds: the face under the middle of the base
// curve moved to the front, the flags of a curve leaving the faces, the seed
// sheet of faces of one body, and the orientation test against a reversed
// sheet.

#include <gtest/gtest.h>

#include <vector>

#include "featurebase/bref.h"
#include "featurebase/help_direction.h"
#include "featurebase/references.h"
#include "fixtures/curve_entity_fixtures.h"
#include "ledger/ki.h"
#include "reckon/curve.h"
#include "secsrf_fixture.h"
#include "surfaces/section/secsrf_seed.h"
#include "surfaces/section/secsrf_sewing.h"
#include "vorn/SECSRF_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

class SeedFaces : public secsrf_test::SectionPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(secsrf_test::SectionPart::SetUp());
    Block();
  }
  // The curve record of a line across the top face at y = 30.
  OZ_CURVE_struct_s* TopLine(double x1 = 100) {
    const double a[3] = {0, 30, 40}, b[3] = {x1, 30, 40};
    return evcrvu(fixtures::line_entity(part, a, b));
  }
  int Face(const char* name) { return block.kernel.face(name); }
};

TEST_F(SeedFaces, SeedFaceGoesFirst) {
  for (int version : {50, 90}) {
    SCOPED_TRACE(version);
    OZ_CURVE_struct_s* curve = TopLine();
    int faces[2] = {Face("front"), Face("top")};
    EXPECT_EQ(SECSRF__redefine_seed_face(curve, 2, faces, 0.01, version), 1);
    EXPECT_EQ(faces[0], Face("top"));
    EXPECT_EQ(faces[1], Face("front"));
    EXPECT_EQ(SECSRF__redefine_seed_face(curve, 2, faces, 0.01, version), 0) << "already first";
    int one[1] = {Face("front")};
    EXPECT_EQ(SECSRF__redefine_seed_face(curve, 1, one, 0.01, version), 0);
    evcrvf(curve);
  }
}

TEST_F(SeedFaces, FlagsWhereTheCurveLeavesTheFaces) {
  OZ_CURVE_struct_s* curve = TopLine(200);
  int faces[2] = {Face("top"), Face("front")};
  int flags[3] = {0, 0, 0}, sheet = -1, status = -1;
  SECSRF_redefine_seed_face_2(1, curve, 2, faces, 0.01, 90, 3, flags, &sheet, &status);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 1);
  EXPECT_EQ(flags[2], 0) << "x = 200 lies beyond the block";
  EXPECT_EQ(sheet, 0) << "mode 1 makes no sheet";
  evcrvf(curve);
}

TEST_F(SeedFaces, SeedSheetOfOneBody) {
  const int before = VXP_entity_count();
  int faces[2] = {Face("top"), Face("front")};
  int sheet = 0, status = -1;
  SECSRF_redefine_seed_face_2(2, nullptr, 2, faces, 0.01, 90, 0, nullptr, &sheet, &status);
  EXPECT_EQ(status, 0);
  ASSERT_NE(sheet, 0);
  int n = 0;
  Vorn::KernelArray<int> sheet_faces;
  ASSERT_EQ(VX_BODY_ask_faces(sheet, &n, sheet_faces.out()), 0);
  EXPECT_EQ(n, 2);
  Vorn::DeleteScratchEntity(sheet);
  EXPECT_EQ(VXP_entity_count(), before);
}

TEST_F(SeedFaces, OrientationAgainstTheFirstFace) {
  int face = Face("top");
  int sheet = 0, flipped = -1;
  ASSERT_EQ(SECSRF__mk_sewed_sheet(1, &face, 0.01, &sheet, &flipped), 0);
  bodies.push_back(sheet);
  const double point[3] = {50, 30, 40};
  EXPECT_EQ(SECSRF_compare_nor_flip(point, 1, &face, sheet), 0);
  ASSERT_EQ(KI_negent(sheet), 0);
  EXPECT_EQ(SECSRF_compare_nor_flip(point, 1, &face, sheet), 1);
  EXPECT_EQ(SECSRF_compare_nor_flip(point, 1, &face, 0), 0) << "no sheet";
}

}  // namespace

// The law extension's help direction: made on the first face at its middle
// when there is none; kept on a face of its own body, which moves to the
// front of the faces; its sense is the extension's (1 without one).
TEST_F(SeedFaces, HelpDirectionFollowsTheFaces) {
  const fixtures::ReferencedBody other = fixtures::reference_body(fixtures::make_block(10, 10, 10));
  for (const fixtures::ReferencedBody* b : {static_cast<const fixtures::ReferencedBody*>(&block), &other}) {
    Vorn::BREF* bref = BREF_create_bref();
    BREF_set_kvtag_of_bref(bref, b->kernel.body);
    BREF_set_wbeid_of_bref(bref, b->body_entity);
  }
  Vorn::FEATURE_RECORD* r = Record(25, "LAW_EXTENSION");
  Vorn::SECSRF_feature_parms* p = Parms(r);
  EXPECT_EQ(SECSRF__ask_smart_dir_sense(r), 1);
  int faces[2] = {Face("top"), Face("front")};
  EXPECT_EQ(SECSRF__update_smart_dir(r, 2, faces), 0);
  Vorn::HELPDIR* h = p->ask_direction_reference(0);
  ASSERT_NE(h, nullptr);
  tag_t face = 0;
  double origin[3], direction[3];
  int flag = 0, sense = 0;
  h->ask_help_direction(&face, origin, direction, &flag, &sense);
  EXPECT_EQ(face, FREF_ask_fref_of_face(Face("top"))->GetTag());
  EXPECT_NEAR(origin[2], 40, 1e-6);
  EXPECT_NEAR(direction[2], 1, 1e-6);
  EXPECT_EQ(SECSRF__ask_smart_dir_sense(r), 1);
  // A face of another body first: the block's face the direction is on moves
  // to the front, and the direction stays on it.
  const int square = other.kernel.face("top");
  ASSERT_NE(square, 0);
  int mixed[3] = {square, Face("front"), Face("top")};
  EXPECT_EQ(SECSRF__update_smart_dir(r, 3, mixed), 1);
  EXPECT_EQ(mixed[0], Face("top"));
  EXPECT_EQ(mixed[2], square);
  h->ask_help_direction(&face, origin, direction, &flag, &sense);
  EXPECT_EQ(face, FREF_ask_fref_of_face(Face("top"))->GetTag());
  h->set_sense(-1);
  EXPECT_EQ(SECSRF__ask_smart_dir_sense(r), -1);
}
