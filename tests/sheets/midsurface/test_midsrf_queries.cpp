// Midsurface queries: records and their pairs, and the sheet of a pair
// found from its body.

#include <gtest/gtest.h>

#include "document/es.h"
#include "document/rm.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "instances/occ.h"
#include "instances/occ_kinds.h"
#include "ledger/ki.h"
#include "vxengine/vx.h"
#include "midsurface_fixture.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/facepair_def_feature.h"
#include "sheets/midsurface/midsrf.h"
#include "vorn/FACEPAIR_DEF_parms.h"
#include "vorn/MIDSRF_feature_parms.h"
#include "vorn/MIDSRF_userdef_parms.h"

namespace midsurface_tests {
namespace {

using MidsurfaceQueries = BlockPart;

// Asks midsurface records, their sheets and the solid's walls about each other. Some tests go from
// a record to its pairs or from a sheet entity back to its pair. Others cast rays, either from a
// face through the kernel body in metres or along a given line through a body entity in part
// units. The block and its references come from the fixture; what a test adds on top, such as a
// tube, lists or occurrences, it releases itself.
TEST_F(MidsurfaceQueries, RecordsAndTheirPairs) {
  Vorn::FEATURE_RECORD* midsurface = Record(Vorn::MIDSRF_feature_parmsClassId, "MIDSURFACE");
  Vorn::FEATURE_RECORD* user = Record(Vorn::MIDSRF_userdef_parmsClassId, "MIDSRF_USER");
  Vorn::FEATURE_RECORD* pair = DefPair({"top"}, {"bottom"});
  EXPECT_TRUE(MIDSRF_is_a(midsurface));
  EXPECT_FALSE(MIDSRF_is_a(user));
  EXPECT_FALSE(MIDSRF_is_a(nullptr));
  const struct {
    Vorn::FEATURE_RECORD* record;
    int type;
  } cases[] = {{midsurface, 0}, {user, 2}, {pair, -1}, {nullptr, -1}};
  // The face-pair midsurface is type 0 and the user-defined one type 2. A pair alone is no
  // midsurface and gives -1, as does null.
  for (const auto& c : cases) EXPECT_EQ(MIDSRF_ask_type(c.record), c.type);
  auto* m = static_cast<Vorn::MIDSRF_feature_parms*>(FREC_ask_parms(midsurface));
  // Length first, then the element: the pair is placed by index into the array.
  OM_vset_array_length(m, Vorn::MIDSRF_feature_parms::facepairsAttId, 1, 0);
  OM_set_pointer_elem(m, Vorn::MIDSRF_feature_parms::facepairsAttId, 0, pair);
  EXPECT_EQ(MIDSRF_ask_facepair_count(midsurface), 1);
  // The top face is in the midsurface's one pair, while the left face is in none.
  EXPECT_EQ(MIDSRF_check_face(midsurface, FREF_ask_wb_eid_of_fref(referenced.face("top"))), 1);
  EXPECT_EQ(MIDSRF_check_face(midsurface, FREF_ask_wb_eid_of_fref(referenced.face("left"))), 0);
  MIDSRF_set_create_method(midsurface, 2);
  EXPECT_EQ(MIDSRF_ask_create_method(midsurface), 2);
  EXPECT_EQ(static_cast<Vorn::FACEPAIR_parms*>(FREC_ask_parms(pair))->create_method, 2) << "the pairs follow";
  LL_ptr_s* list = LL_PTR_create();
  MIDSRF_ask_data(midsurface, list);
  EXPECT_EQ(LL_PTR_count(list), 1);
  // The list holds the pair's own record, not a copy, so deleting the list must leave the record
  // alone.
  EXPECT_EQ(LL_PTR_ask_nth(list, 0), pair);
  LL_PTR_delete(list);
}

TEST_F(MidsurfaceQueries, APairsSheetIsAMidsurface) {
  FACEPAIR_DEF_init_method();
  Vorn::FEATURE_RECORD* pair = nullptr;
  int status = 0;
  FACEPAIR_DEF_create_frec(Faces({"top"}), Faces({"bottom"}), Face("top"), Face("bottom"), 0.04, 1, 0, 0, 0, &pair,
                           &status, 0);
  ASSERT_NE(pair, nullptr);
  // Joins the fixture's list of records, since this pair was not made through its helpers.
  records.push_back(pair->GetTag());
  // An entity of the sheet in the part.
  tag_t sheet = 0;
  // The feature's tool body is a kernel body, whereas the queries below take entity tags, so the
  // sheet needs an entity first.
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(FREC_ask_tool_body(pair)), RM_solid_body, &sheet), 0);
  ASSERT_NE(sheet, 0u);
  Vorn::FEATURE_RECORD* found = nullptr;
  FACEPAIR_midsrf_ask_facepair(sheet, &found);
  EXPECT_EQ(found, pair);
  EXPECT_TRUE(MIDSRF_midsurface_is_a(sheet));
  EXPECT_FALSE(MIDSRF_midsurface_is_a(referenced.body_entity)) << "the solid is no pair's sheet";
  // A recognisable start value: the call must leave the output as it was when it finds no solid,
  // so callers have to set it beforehand.
  unsigned solid = 77;
  MIDSRF_get_solid_tag(sheet, &solid);
  EXPECT_EQ(solid, 77u) << "a pair of no midsurface has no solid";
}

TEST_F(MidsurfaceQueries, RaysAcrossTheBlocksWalls) {
  int hit = 0;
  double distance = 0, area = 0, mass = 0, radius = 0;
  // The ray from the top crosses the 40 mm block to the bottom; the area is that of the 100 by 60
  // mm face, 0.1 x 0.06 = 0.006.
  ASSERT_TRUE(MIDSRF_find_face(block.body, Face("top"), &hit, &distance, &area, &mass, &radius));
  EXPECT_EQ(hit, Face("bottom"));
  EXPECT_NEAR(distance, 0.04, 1e-9);
  EXPECT_NEAR(area, 0.006, 1e-12);
  // A flat face has no finite radius of curvature, and this large value is reported instead.
  EXPECT_EQ(radius, 10000.0) << "a planar face";
  // No face to start from is answered with false.
  EXPECT_FALSE(MIDSRF_find_face(block.body, 0, &hit, &distance, &area, &mass, &radius));
  // A tube's outer wall: the ray meets the bore at 5 mm, the curvature is the
  // outer radius's.
  const Tube tube = MakeTube();
  ASSERT_TRUE(MIDSRF_find_face(tube.body, tube.outer, &hit, &distance, &area, &mass, &radius));
  EXPECT_EQ(hit, tube.inner);
  EXPECT_NEAR(distance, 0.005, 1e-6);
  EXPECT_NEAR(radius, 0.02, 1e-9);
  // The tube is const and the delete takes a pointer, so its tag is copied. This test made the
  // tube and deletes it itself.
  int bodies = tube.body;
  VX_ENTITY_delete(1, &bodies);

  // Straight down through the block: its top and bottom, in part units.
  unsigned body = referenced.body_entity;
  // The start lies 60 above the middle of the top face, so the ray meets z = 40 and then z = 0.
  double from[3] = {50, 30, 100}, down[3] = {0, 0, -1};
  int n = 0, faces = 0, points = 0;
  MIDSRF_ray_fire(&body, from, down, &n, &faces, &points);
  // The count must hold before the lists are read, as six numbers are fetched for exactly two
  // points.
  ASSERT_EQ(n, 2);
  ASSERT_NE(faces, 0);
  double p[6] = {0};
  // The points lie flat in one list, three coordinates each, with positions counted from 1: p[2]
  // and p[5] are the two heights.
  ASSERT_EQ(KI_gtrlli(points, 1, 6, p), 0);
  EXPECT_NEAR(p[2], 40, 1e-6);
  EXPECT_NEAR(p[5], 0, 1e-6);
  KI_delist(faces);
  KI_delist(points);
  double away[3] = {0, 0, 1};
  // Starting above the block and going up, the ray meets nothing; the face list is then 0, while
  // the point list is still handed to the release call.
  MIDSRF_ray_fire(&body, from, away, &n, &faces, &points);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(faces, 0);
  KI_delist(points);
}

TEST_F(MidsurfaceQueries, ARayIntoAnOccurrenceMeetsTheOccurrencesFaces) {
  // The block shown 200 mm along x by a part occurrence; its body and top
  // face have occurrences there, its bottom none.
  const double placement[16] = {1, 0, 0, 200, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t part_occ = 0x3ffff001, body_occ = 0x3ffff002, top_occ = 0x3ffff003;
  const tag_t top = FREF_ask_wb_eid_of_fref(referenced.face("top"));
  // The part occurrence is registered before the body and face occurrences that name it.
  ASSERT_TRUE(OCC_TEST_register_occurrence(part_occ, placement));
  OCC_TEST_set_part_occurrence(part_occ, true);
  ASSERT_TRUE(OCC_TEST_register_entity_occurrence(body_occ, part_occ, referenced.body_entity, placement));
  ASSERT_TRUE(OCC_TEST_register_entity_occurrence(top_occ, part_occ, top, placement));
  EXPECT_EQ(OCC_ask_part_occurrence(body_occ), part_occ);
  EXPECT_EQ(OCC_ask_part_occurrence(part_occ), part_occ);
  // The lookup goes from the part's own face to its occurrence under this part occurrence.
  EXPECT_EQ(OCC_find_occurrence(part_occ, top), top_occ);
  unsigned body = body_occ;
  // Given in the assembly: x = 250 is 50 in the block plus the shift of 200. Without that shift
  // the ray would miss the block, which ends at x = 100.
  double from[3] = {250, 30, 100}, down[3] = {0, 0, -1};
  int n = 0, faces = 0, points = 0;
  MIDSRF_ray_fire(&body, from, down, &n, &faces, &points);
  ASSERT_EQ(n, 2);
  int met[2] = {0, 0};
  double p[6] = {0};
  // Faces come in the order the ray meets them, the top before the bottom.
  ASSERT_EQ(KI_gtinli(faces, 1, 2, met), 0);
  ASSERT_EQ(KI_gtrlli(points, 1, 6, p), 0);
  EXPECT_EQ(static_cast<tag_t>(met[0]), top_occ) << "the top's occurrence";
  // A face without an occurrence is reported by its own tag in the part, so a result can mix both
  // kinds of tag.
  EXPECT_EQ(static_cast<tag_t>(met[1]), FREF_ask_wb_eid_of_fref(referenced.face("bottom"))) << "no occurrence shown";
  EXPECT_NEAR(p[0], 250, 1e-6) << "in the assembly";
  EXPECT_NEAR(p[2], 40, 1e-6);
  EXPECT_NEAR(p[5], 0, 1e-6);
  KI_delist(faces);
  KI_delist(points);
  // The mark is withdrawn while the occurrence is still registered; then the occurrences are
  // cleared so that later tests don't find them.
  OCC_TEST_set_part_occurrence(part_occ, false);
  OCC_TEST_clear_occurrences();
}

}  // namespace
}  // namespace midsurface_tests
