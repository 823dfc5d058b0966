// Seed faces of the face-based kinds: the face under the middle of the base
// curve moved to the front, the flags of a curve leaving the faces, the seed
// sheet of faces of one body, and the orientation test against a reversed
// sheet.

#include <gtest/gtest.h>

#include <vector>

#include "featurebase/bref.h"
#include "featurebase/face_labels.h"
#include "foundry/memory.h"
#include "featurebase/help_direction.h"
#include "featurebase/references.h"
#include "fixtures/curve_entity_fixtures.h"
#include "ledger/ki.h"
#include "reckon/curve.h"
#include "secsrf_fixture.h"
#include "surfaces/section/secsrf_data.h"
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

// The seed sheet of faces of one body is made of the faces the curve cuts:
// a line across the top face alone gives a sheet of the top face, also when
// the front face is given first; a curve on both faces takes both.
TEST_F(SeedFaces, SeedSheetOfTheCutFaces) {
  struct Case {
    const char* what;
    std::vector<double> a, b;
    size_t sheet_faces;
  };
  for (const Case& c : {Case{"across the top", {0, 30, 40}, {100, 30, 40}, 1},
                        Case{"over the top front edge", {0, 0, 40}, {100, 0, 40}, 2}}) {
    SCOPED_TRACE(c.what);
    OZ_CURVE_struct_s* curve = evcrvu(fixtures::line_entity(part, c.a.data(), c.b.data()));
    int faces[2] = {Face("front"), Face("top")};
    int sheet = 0, status = -1;
    SECSRF_redefine_seed_face_2(2, curve, 2, faces, 0.01, 90, 0, nullptr, &sheet, &status);
    EXPECT_EQ(status, 0);
    ASSERT_NE(sheet, 0);
    int n = 0;
    Vorn::KernelArray<int> sheet_faces;
    ASSERT_EQ(VX_BODY_ask_faces(sheet, &n, sheet_faces.out()), 0);
    EXPECT_EQ(static_cast<size_t>(n), c.sheet_faces);
    bodies.push_back(sheet);
    evcrvf(curve);
  }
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

// Without tangent collectors the faces of the sheets come from the body
// each face's feature ends in (its topmost body reference), not from the
// face's own body: after the feature's body became another sheet, the
// reference of its old face still leads to the new sheet's face; a face
// of no feature, or of a feature whose body is a solid, gives nothing.
TEST_F(SeedFaces, SheetFacesThroughTheFeaturesBodyReference) {
  Vorn::FEATURE_RECORD* r = Record(25, "LAW_EXTENSION");
  Vorn::FEATURE_RECORD* maker = nullptr;
  ASSERT_EQ(FREC_create_frec(part, &maker), 0);
  records.push_back(maker);
  const int old_face = Square(0, 10, 0, 10);
  const int old_sheet = bodies.back();
  Vorn::BREF* bref = BREF_create_bref();
  BREF_add_frec_to_bref(bref, maker);
  BREF_set_kvtag_of_bref(bref, old_sheet);
  const FREF_face_label_s_t label{maker, 1, 0};
  ASSERT_EQ(FREF_set_face_label_of_face(old_face, &label), 0);
  Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_face(old_face);
  ASSERT_NE(fref, nullptr);
  const int new_face = Square(20, 30, 0, 10);
  BREF_set_kvtag_of_bref(bref, bodies.back());
  int n = 0;
  int* faces = nullptr;
  ASSERT_TRUE(SECSRF_find_all_faces_of_sheets(r, 1, &fref, &n, &faces));
  ASSERT_EQ(n, 1);
  EXPECT_EQ(faces[0], new_face);
  SM_free(faces);
  // The feature's body a solid: no sheet.
  BREF_set_kvtag_of_bref(bref, block.kernel.body);
  EXPECT_FALSE(SECSRF_find_all_faces_of_sheets(r, 1, &fref, &n, &faces));
  EXPECT_EQ(n, 0);
  // A face of no feature.
  Vorn::FACE_REFERENCE* plain = FREF_ask_fref_of_face(Square(40, 50, 0, 10));
  EXPECT_FALSE(SECSRF_find_all_faces_of_sheets(r, 1, &plain, &n, &faces));
}
