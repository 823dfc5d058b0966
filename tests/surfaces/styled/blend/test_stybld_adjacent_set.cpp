// The adjacent styled blend at an end set from an entity identifier of its
// edge: a styled blend feature between the block's top and front whose
// labelled face is a small sheet ending at x = 50.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "featurebase/face_labels.h"
#include "featurebase/references.h"
#include "fixtures/kernel_faults.h"
#include "stybld_fixture.h"
#include "surfaces/styled/blend/stybld_trim.h"
#include "vorn/STYBLD_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace stybld_adjacent_set_test {

using stybld_test::BilinearSheet;
using stybld_test::BlendPart;


class AdjacentSetTest : public BlendPart {
 protected:
  void SetUp() override {
    BlendPart::SetUp();
    adjacent = Record(Vorn::STYBLD_feature_parmsClassId);
    SetFaces(adjacent, 1, {"front"});
    SetFaces(adjacent, 2, {"top"});
    const double corners[4][3] = {{0, 5, 40}, {50, 5, 40}, {0, 0, 35}, {50, 0, 35}};
    sheet.reset(BilinearSheet(corners));
    int n = 0;
    Vorn::KernelArray<int> faces;
    ASSERT_EQ(VX_BODY_ask_faces(sheet.get(), &n, faces.out()), 0);
    face = faces.get()[0];
    const FREF_face_label_s_t label{adjacent, 1, 0};
    ASSERT_EQ(FREF_set_face_label_of_face(face, &label), 0);
    edge = stybld_test::EdgeAtX(sheet.get(), 50);
    ASSERT_NE(edge, 0);
    eid = EREF_ask_wb_eid_of_eref(EREF_ask_eref_of_edge(edge));
    ASSERT_NE(eid, 0u);
  }
  void TearDown() override {
    sheet.reset();
    BlendPart::TearDown();
  }
  int Sheet(const char* name) {
    int s = 0;
    const int f = block.kernel.face(name);
    EXPECT_EQ(VX_FACE_make_sheet_body(1, &f, &s), 0);
    return s;
  }

  Vorn::FEATURE_RECORD* adjacent = nullptr;
  Vorn::ScratchEntity sheet;
  int face = 0, edge = 0;
  tag_t eid = 0;
};

TEST_F(AdjacentSetTest, FeatureEdgeOfAnIdentifier) {
  int e = 0, f = 0, index = 0;
  Vorn::FEATURE_RECORD* r = nullptr;
  ASSERT_EQ(STYBLD_get_feature_edge_from_eid(eid, &e, &f, &r, &index), 0);
  EXPECT_EQ(e, edge);
  EXPECT_EQ(f, face);
  EXPECT_EQ(r, adjacent);
  EXPECT_EQ(index, 4) << "the v maximum of the sheet's surface";
  // Refused, outputs untouched: no identifier, a face's, an edge between two
  // faces, a face labelled by a feature of another class, or by none with
  // no reference (the reference made while it was labelled keeps the label).
  const tag_t face_eid = FREF_ask_wb_eid_of_fref(FREF_ask_fref_of_face(face));
  int block_edge = 0;
  {
    int n = 0;
    Vorn::KernelArray<int> edges;
    ASSERT_EQ(VX_BODY_ask_edges(block.kernel.body, &n, edges.out()), 0);
    block_edge = edges.get()[0];
  }
  const tag_t block_edge_eid = EREF_ask_wb_eid_of_eref(EREF_ask_eref_of_edge(block_edge));
  for (tag_t bad : {tag_t{0}, face_eid, block_edge_eid}) {
    e = f = index = -7;
    EXPECT_EQ(STYBLD_get_feature_edge_from_eid(bad, &e, &f, &r, &index), -2) << bad;
    EXPECT_EQ(e, -7);
  }
  Vorn::FEATURE_RECORD* bare = nullptr;
  ASSERT_EQ(FREC_create_frec(part, &bare), 0);
  records.push_back(bare);
  const FREF_face_label_s_t other{bare, 1, 0};
  ASSERT_EQ(FREF_set_face_label_of_face(face, &other), 0);
  EXPECT_EQ(STYBLD_get_feature_edge_from_eid(eid, &e, &f, &r, &index), -2) << "not a styled blend";
  FREF_del_face_labels_of_face(face);
  EXPECT_EQ(STYBLD_get_feature_edge_from_eid(eid, &e, &f, &r, &index), 0) << "the face's reference keeps its label";
  EXPECT_EQ(r, adjacent);
  OM_delete_object(FREF_find_fref_of_face(face));
  e = -7;
  EXPECT_EQ(STYBLD_get_feature_edge_from_eid(eid, &e, &f, &r, &index), -2) << "no feature";
  EXPECT_EQ(e, -7);
}

TEST_F(AdjacentSetTest, SettingTheAdjacentBlendReadsItAndFindsTheTrimEdges) {
  STYBLD_data_s* d = Data();
  d->wall1_sheet = static_cast<uint32_t>(Sheet("top"));
  d->wall2_sheet = static_cast<uint32_t>(Sheet("front"));
  STYBLD_set_adjacent_blend(d, eid, 1);
  STYBLD_adjacent_end_s& a = d->start_adjacent;
  EXPECT_EQ(a.edge_eid, eid);
  EXPECT_EQ(a.edge, static_cast<uint32_t>(edge));
  EXPECT_EQ(a.blend_face, static_cast<uint32_t>(face));
  EXPECT_EQ(a.blend_body, static_cast<uint32_t>(sheet.get()));
  EXPECT_EQ(a.matched_edge_index, 4);
  EXPECT_EQ(a.edge_at_start, 0);
  EXPECT_EQ(d->start_adjacent_frec, adjacent);
  ASSERT_NE(d->start_adjacent_data, nullptr);
  EXPECT_NE(d->start_adjacent_data->wall1_sheet, 0u);
  EXPECT_NE(d->start_adjacent_data->wall2_sheet, 0u);
  // The trim edges: this blend's top wall at (50, 5, 40), its front wall at
  // (50, 0, 35), the adjacent blend's the other way round.
  for (const STYBLD_trim_edge_s& t : a.trim_edge) {
    EXPECT_NE(t.u_end, 0);
    EXPECT_EQ(t.wall + t.adj_wall, 3);
  }
  EXPECT_EQ(d->adjacent_state[0], -1);
  EXPECT_EQ(d->adjacent_state[2], 0);
  EXPECT_EQ(d->adjacent_state[4], -1);
  // An identifier that names no styled blend's edge changes nothing.
  std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(d),
                                    reinterpret_cast<unsigned char*>(d) + sizeof(*d));
  STYBLD_set_adjacent_blend(d, FREF_ask_wb_eid_of_fref(FREF_ask_fref_of_face(face)), 1);
  EXPECT_EQ(std::memcmp(before.data(), d, sizeof(*d)), 0);
  // 0 clears the end and frees its working record.
  STYBLD_set_adjacent_blend(d, 0, 1);
  EXPECT_EQ(a.edge, 0u);
  EXPECT_EQ(a.blend_face, 0u);
  EXPECT_EQ(d->start_adjacent_frec, nullptr);
  EXPECT_EQ(d->start_adjacent_data, nullptr);
  EXPECT_EQ(a.trim_edge[0].u_end, 0);
}

TEST_F(AdjacentSetTest, EveryKernelCallFailingInTurnChangesNothing) {
  STYBLD_data_s* d = Data();
  d->wall1_sheet = static_cast<uint32_t>(Sheet("top"));
  d->wall2_sheet = static_cast<uint32_t>(Sheet("front"));
  const int failed = fixtures::fail_each_kernel_call([&] {
    int e = 0, f = 0, index = 0;
    Vorn::FEATURE_RECORD* r = nullptr;
    return STYBLD_get_feature_edge_from_eid(eid, &e, &f, &r, &index);
  });
  EXPECT_GT(failed, 0);
  // Setting the end: whatever call fails, nothing is raised, and clearing
  // the end gives back what it made.
  const long calls = fixtures::count_kernel_calls([&] {
    STYBLD_set_adjacent_blend(d, eid, 1);
    STYBLD_set_adjacent_blend(d, 0, 1);
  });
  const std::string before = fixtures::dump_all();
  fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, nullptr, [&] {
    EXPECT_NO_THROW(STYBLD_set_adjacent_blend(d, eid, 1));
  }, [&](long) {
    STYBLD_set_adjacent_blend(d, 0, 1);
    EXPECT_EQ(d->start_adjacent_data, nullptr);
    EXPECT_EQ(fixtures::dump_all(), before);
  });
}

}  // namespace stybld_adjacent_set_test
