// Midsurfaces by offset (the extract feature's sheets) and face splits in
// the midsurface queries: the offset parameters of a face, also through a
// split, the solid and thickness of such a sheet, its material, and the face
// pair of a face reached back through chains of splits.

#include <gtest/gtest.h>

#include <vector>

#include "docshape/divide_face.h"
#include "docshape/extract_midsrf.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/bref.h"
#include "featurebase/divideface.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "foundry/callback.h"
#include "midsurface_fixture.h"
#include "sheets/midsurface/midsrf.h"
#include "sheets/midsurface/midsrf_material_callback.h"

namespace midsurface_tests {
namespace {

using Vorn::FEATURE_RECORD;

class OffsetQueries : public BlockPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BlockPart::SetUp());
    FEATURE_RECORD* root = nullptr;
    ASSERT_EQ(FREC_create_frec(0, &root), 0);
    RootOf(block.body, referenced.body_entity, root);
    last = root->GetTag();
  }
  // The body joins a new body reference whose root is the record.
  void RootOf(int body, tag_t entity, FEATURE_RECORD* root) {
    ASSERT_EQ(CM_include_frec(root, false), 0);
    Vorn::BREF* bref = BREF_create_bref();
    BREF_add_frec_to_bref(bref, root);
    BREF_set_kvtag_of_bref(bref, body);
    BREF_set_wbeid_of_bref(bref, entity);
  }
  // A new one-face sheet with a body entity and a reference; the face made
  // by the record (its label) as an entity.
  tag_t FaceOf(FEATURE_RECORD* maker, tag_t* body_entity = nullptr, bool root = false) {
    const fixtures::KernelBody sheet = fixtures::make_bspline_sheet(20, 2);
    const int face = sheet.face("surface");
    const FREF_face_label_s_t label{maker, 1, 0};
    EXPECT_EQ(FREF_set_face_label_of_face(face, &label), 0);
    tag_t entity = 0;
    EXPECT_EQ(ES_create_solid_entity(CONTEXT_ask_work_part(), static_cast<tag_t>(sheet.body), 0, &entity), 0);
    if (root) RootOf(sheet.body, entity, maker);
    if (body_entity) *body_entity = entity;
    Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_face(face);
    EXPECT_NE(fref, nullptr);
    return fref ? FREF_ask_wb_eid_of_fref(fref) : 0;
  }
  void TearDown() override {
    records.push_back(last);
    BlockPart::TearDown();
  }
  static Vorn::FACE_REFERENCE* Ref(tag_t face) {
    return FREF_ask_fref_of_face(static_cast<int>(ES_solid_ask_kernvex_tag(face)));
  }
  tag_t last = 0;
};

TEST_F(OffsetQueries, AnOffsetSheetKnowsItsSolidThicknessAndMaterial) {
  FEATURE_RECORD* extract = Record(Vorn::EXTRACT_midsrf_parmsClassId, "EXTRACT_MIDSRF");
  auto* p = static_cast<Vorn::EXTRACT_midsrf_parms*>(FREC_ask_parms(extract));
  ASSERT_NE(p, nullptr);
  p->set_seed_face(referenced.face("top"));
  p->set_body(referenced.body_entity);
  tag_t sheet = 0;
  const tag_t face = FaceOf(extract, &sheet, true);
  EXPECT_EQ(MIDSRF_face_ask_midsrf_parms(face), p);
  EXPECT_TRUE(MIDSRF_face_is_midsrf(face));
  EXPECT_FALSE(MIDSRF_face_is_midsrf(FREF_ask_wb_eid_of_fref(referenced.face("top"))));
  EXPECT_FALSE(MIDSRF_face_is_midsrf(0));
  EXPECT_TRUE(MIDSRF_is_midsrf_by_offset(sheet));
  EXPECT_FALSE(MIDSRF_is_midsrf_by_offset(referenced.body_entity));
  EXPECT_FALSE(MIDSRF_is_midsrf_by_offset(face)) << "a face is no body";
  EXPECT_EQ(MIDSRF_get_body_tag(sheet), referenced.body_entity);
  EXPECT_EQ(MIDSRF_get_body_tag(referenced.body_entity), 0u);
  EXPECT_EQ(MIDSRF_ask_type(extract), MIDSRF_type_offset);
  EXPECT_EQ(MIDSRF_ask_body_tag(extract), referenced.body_entity) << "the body of the seed face";
  unsigned solid = 0;
  MIDSRF_get_solid_tag(sheet, &solid);
  EXPECT_EQ(solid, referenced.body_entity);
  // Thickness: created, edited, deleted through the parameters' own setter.
  EXPECT_EQ(MIDSRF_ask_thickness(p), nullptr);
  MIDSRF_set_thickness(p, "40");
  ASSERT_NE(p->ask_thickness(), nullptr);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(MIDSRF_ask_thickness(p)), 40.0);
  MIDSRF_set_thickness(p, "20");
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(MIDSRF_ask_thickness(p)), 20.0);
  MIDSRF_set_thickness(p, "");
  EXPECT_EQ(p->ask_thickness(), nullptr);
  MIDSRF_register_material_callback();
  MIDSRF_material_query_s q{sheet, 0, 0};
  CALLBACK_call_list(CALLBACK_add_reason(MIDSRF_REASON_MATERIAL_QUERY), &q);
  EXPECT_EQ(q.answered, 1);
  EXPECT_EQ(q.solid, referenced.body_entity);
}

TEST_F(OffsetQueries, FacesOfSplitsLeadBackToTheirMidsurface) {
  FEATURE_RECORD* extract = Record(Vorn::EXTRACT_midsrf_parmsClassId, "EXTRACT_MIDSRF");
  auto* p = static_cast<Vorn::EXTRACT_midsrf_parms*>(FREC_ask_parms(extract));
  p->set_body(referenced.body_entity);
  const tag_t made = FaceOf(extract, nullptr, true);
  // A split standing as its body's root, of the extract's face.
  FEATURE_RECORD* split = Record(Vorn::MODL_divide_feature_parmsClassId, "DIVIDE_FACE");
  static_cast<Vorn::MODL_divide_feature_parms*>(FREC_ask_parms(split))->set_input_face(Ref(made));
  const tag_t piece = FaceOf(split, nullptr, true);
  EXPECT_EQ(MIDSRF_face_ask_midsrf_parms(piece), p);
  // A split of another face leads nowhere.
  FEATURE_RECORD* other = Record(Vorn::MODL_divide_feature_parmsClassId, "DIVIDE_FACE");
  static_cast<Vorn::MODL_divide_feature_parms*>(FREC_ask_parms(other))->set_input_face(referenced.face("top"));
  EXPECT_EQ(MIDSRF_face_ask_midsrf_parms(FaceOf(other, nullptr, true)), nullptr);
}

TEST_F(OffsetQueries, PairFacesAreFoundThroughChainsOfSplits) {
  FEATURE_RECORD* pair = DefPair({"top"}, {"bottom"});
  const tag_t sheet_face = FaceOf(pair);
  EXPECT_EQ(MIDSRF_GetFacePairFeatureRecordFromMidFace(sheet_face), pair);
  // The pair's face split by a face-split feature, one of whose pieces a
  // divide-face feature divides again.
  FEATURE_RECORD* split = Record(Vorn::MODL_divide_feature_parmsClassId, "DIVIDE_FACE");
  static_cast<Vorn::MODL_divide_feature_parms*>(FREC_ask_parms(split))->set_input_face(Ref(sheet_face));
  const tag_t piece = FaceOf(split);
  EXPECT_EQ(MIDSRF_GetFacePairFeatureRecordFromMidFace(piece), pair);
  FEATURE_RECORD* divide = Record(Vorn::DIVIDEFACE_PARMSClassId, "DIVIDEFACE");
  auto* d = static_cast<Vorn::DIVIDEFACE_PARMS*>(FREC_ask_parms(divide));
  const int input = d->add_input(Ref(piece));
  const tag_t twice = FaceOf(divide);
  d->add_output(Ref(twice), input);
  EXPECT_EQ(Vorn::GetInputFaceCorrespondingToOutputFace(Ref(twice)), Ref(piece));
  EXPECT_EQ(MIDSRF_GetFacePairFeatureRecordFromMidFace(twice), pair);
  // A face the divide feature does not list ends its walk.
  const tag_t unlisted = FaceOf(divide);
  EXPECT_EQ(Vorn::GetInputFaceCorrespondingToOutputFace(Ref(unlisted)), nullptr);
  EXPECT_EQ(MIDSRF_GetFacePairFeatureRecordFromMidFace(unlisted), nullptr);
  // Splits that name each other end without an answer.
  FEATURE_RECORD* a = Record(Vorn::MODL_divide_feature_parmsClassId, "DIVIDE_FACE");
  FEATURE_RECORD* b = Record(Vorn::MODL_divide_feature_parmsClassId, "DIVIDE_FACE");
  const tag_t fa = FaceOf(a), fb = FaceOf(b);
  static_cast<Vorn::MODL_divide_feature_parms*>(FREC_ask_parms(a))->set_input_face(Ref(fb));
  static_cast<Vorn::MODL_divide_feature_parms*>(FREC_ask_parms(b))->set_input_face(Ref(fa));
  EXPECT_EQ(MIDSRF_GetFacePairFeatureRecordFromMidFace(fa), nullptr);
}

}  // namespace
}  // namespace midsurface_tests
