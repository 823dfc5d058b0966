// The replaced face pair: creation from a chosen face, its sheet and
// thickness; the conversion of a pair between the two kinds.

#include <gtest/gtest.h>

#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "midsurface_fixture.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/facepair_def_feature.h"
#include "sheets/midsurface/facepair_sel.h"
#include "vorn/FACEPAIR_DEF_parms.h"
#include "vorn/FACEPAIR_SEL_parms.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "vxengine/vx.h"

namespace midsurface_tests {
namespace {

// Pairs are built on a block's top and bottom faces and read back through their records. A pair is
// of type 1 when its mid sheet is computed from the sides and of type 2 when a chosen face
// replaces it, and the tests create the second kind directly and convert in both directions. The
// last test carries sides between tag lists, entity arrays and sets. The face pair method has to
// be registered after the base set-up and before a record is made.
class ReplacedPairs : public BlockPart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BlockPart::SetUp());
    FACEPAIR_init_method();
  }
};

TEST_F(ReplacedPairs, AChosenFaceStandsInForTheMidSheet) {
  Vorn::FEATURE_RECORD* record = nullptr;
  int status = -1;
  // The status starts at -1, so the 0 expected below must have been written by the call.
  FACEPAIR_SEL_create_frec(Faces({"top"}), Faces({"bottom"}), Face("left"), 0, &record, &status);
  ASSERT_NE(record, nullptr);
  records.push_back(record->GetTag());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(FACEPAIR_type(record), 2);
  int sheet = 0;
  FACEPAIR_ask_midsurface(record, &sheet);
  ASSERT_NE(sheet, 0);
  VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s p{};
  ASSERT_EQ(VX_TOPOL_eval_mass_props(1, &sheet, 0.99, &o, &p), 0);
  EXPECT_NEAR(p.amount, 2400e-6, 1e-12) << "the left face, 60 x 40";
  // The thickness still comes from the distance between top and bottom, 40 mm, and not from the
  // chosen face, which stands across both.
  EXPECT_NEAR(FACEPAIR_ask_average_thickness(record), 0.04, 1e-9);
  int reason = -1;
  EXPECT_EQ(FACEPAIR_is_valid(record, &reason), 1);

  // The code stays 0 if nothing is thrown, so a call that accepts a missing replacement face fails
  // the comparison after the block.
  int code = 0;
  try {
    FACEPAIR_SEL_create_frec(Faces({"top"}), Faces({"bottom"}), 0, 0, &record, &status);
  } catch (const Vorn::Error::Exception& e) {  // the refusal is the answer
    e.endHandling();
    code = e.askCode();
  }
  EXPECT_EQ(code, FACEPAIR_ERR_invalid_sel_input);
}

TEST_F(ReplacedPairs, PairsConvertBetweenTheKinds) {
  Vorn::FEATURE_RECORD* record = DefPair({"top"}, {"bottom"});
  FACEPAIR_change_midsurface(record, 0, 0, 0, 0);
  EXPECT_EQ(FACEPAIR_type(record), 1) << "nothing given, nothing changes";
  FACEPAIR_change_midsurface(record, 0, 0, Face("left"), 0);
  EXPECT_EQ(FACEPAIR_type(record), 2);
  // The parameters are fetched again after each conversion because their class changes with the
  // pair's type; the static cast does no checking of its own.
  auto* s = static_cast<Vorn::FACEPAIR_SEL_parms*>(FREC_ask_parms(record));
  EXPECT_EQ(s->midsrf_fref, referenced.face("left"));
  EXPECT_EQ(OM_vask_array_length(s, Vorn::FACEPAIR_parms::side1AttId), 1) << "the sides move over";
  // Given only defining faces, a replaced pair loses its replacement and
  // becomes a computed pair again.
  FACEPAIR_change_midsurface(record, Face("top"), Face("bottom"), 0, 0);
  EXPECT_EQ(FACEPAIR_type(record), 1);
  auto* d = static_cast<Vorn::FACEPAIR_DEF_parms*>(FREC_ask_parms(record));
  EXPECT_EQ(d->defining_face1, referenced.face("top"));
  EXPECT_EQ(d->parameter, 0.0);
  EXPECT_NE(d->distol_exp, nullptr);
  EXPECT_EQ(OM_vask_array_length(d, Vorn::FACEPAIR_parms::side2AttId), 1);
}

}  // namespace
}  // namespace midsurface_tests

namespace midsurface_tests {
namespace {

TEST_F(ReplacedPairs, SidesAsEntitiesSetsAndLists) {
  LL_tag_s* faces = Faces({"top", "left", "bottom"});
  unsigned* eids = nullptr;
  int n = 0;
  // The array is allocated by the call and freed by the test with SM_free. It holds entity tags,
  // which the next call turns back into the kernel tags that the list started with.
  FACEPAIR__ll_tag_get_eid_array(faces, &eids, &n);
  ASSERT_EQ(n, 3);
  LL_tag_s* back = LL_TAG_create();
  lists.push_back(back);
  FACEPAIR__add_array_to_tag_ll(eids, n, back);
  EXPECT_EQ(Tags(back), Tags(faces)) << "kernel tags again, in order";
  Vorn::OM::Set* set = OM_create_tag_set();
  FACEPAIR__add_array_to_om_set(eids, n, set);
  EXPECT_EQ(OM_sizeof_set(set), 3);
  EXPECT_TRUE(OM_is_member_of_set(set, eids[1]));
  SM_free(eids);
  OM_delete_object(set);

  Vorn::FEATURE_RECORD* record = DefPair({"top", "left"}, {"bottom"});
  Vorn::OM::Set* one = OM_create_tag_set();
  Vorn::OM::Set* two = OM_create_tag_set();
  // Starts at 7 so that the 0 expected for a computed pair shows that the call wrote it. The two
  // sets are filled by the call but stay the caller's to delete.
  unsigned replacement = 7;
  FACEPAIR__get_facepair_sets(record, one, two, &replacement);
  EXPECT_EQ(OM_sizeof_set(one), 2);
  EXPECT_EQ(OM_sizeof_set(two), 1);
  EXPECT_EQ(replacement, 0u);
  OM_delete_object(one);
  OM_delete_object(two);
}

}  // namespace
}  // namespace midsurface_tests
