// The computed face pair feature on the block: creation and its sheet, the
// build value of a neutral sheet type, refused creations that leave nothing.

#include <gtest/gtest.h>

#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "midsurface_fixture.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/facepair_def_feature.h"
#include "vorn/FACEPAIR_DEF_parms.h"
#include "vxengine/vx.h"

namespace midsurface_tests {
namespace {

class PairFeature : public BlockPart {
 protected:
  void SetUp() override {
    // ASSERT passes a failed part set-up on, so the feature methods are not installed without a
    // part.
    ASSERT_NO_FATAL_FAILURE(BlockPart::SetUp());
    FACEPAIR_DEF_init_method();
  }
  // Creation with the error kept: 0 or the raised code.
  int Create(const std::vector<std::string>& s1, const std::vector<std::string>& s2, int face1, int face2,
             Vorn::FEATURE_RECORD** record) {
    int status = 0;
    try {
      FACEPAIR_DEF_create_frec(Faces(s1), Faces(s2), face1, face2, 0.04, 1, 0, 0, 0, record, &status, 0);
    } catch (const Vorn::Error::Exception& e) {  // the creation's refusal is the answer
      e.endHandling();
      return e.askCode();
    }
    // The tag goes to the fixture's list, which deletes the record at tear-down. A raised error
    // returns earlier and adds nothing.
    if (*record) records.push_back((*record)->GetTag());
    return status;
  }
};

TEST(PairBuildValue, NeutralSheetTypesReduceToOneConstruction) {
  const struct {
    // The lowest set bit decides: 0x30 is 32 + 16 and gives 16, 0x1A0 is 256 + 128 + 32 and gives
    // 32. The simple flag matters only for type 0, where it gives 64; with 0x20 the type wins.
    int type;
    bool simple;
    int value;
  } cases[] = {{0x30, false, 16}, {0x20, true, 32}, {0x40, false, 64}, {0, true, 64},
               {0x80, false, 128}, {0x1A0, false, 32}, {0, false, 0}};
  for (const auto& c : cases) EXPECT_EQ(FACEPAIR_DEF_build_value(c.type, c.simple), c.value) << c.type;
}

TEST_F(PairFeature, TheTopAndBottomPairMakesTheMidSheet) {
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(Create({"top"}, {"bottom"}, Face("top"), Face("bottom"), &record), 0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(FACEPAIR_type(record), 1);
  EXPECT_NEAR(FACEPAIR_ask_average_thickness(record), 0.04, 1e-9);
  int sheet = 0;
  FACEPAIR_ask_midsurface(record, &sheet);
  ASSERT_NE(sheet, 0);
  VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s p{};
  ASSERT_EQ(VX_TOPOL_eval_mass_props(1, &sheet, 0.99, &o, &p), 0);
  // The sheet has the full 100 x 60 outline and lies at z = 0.02 m, half of the 40 mm height.
  EXPECT_NEAR(p.amount, 6000e-6, 1e-12) << "6000 mm²";
  EXPECT_NEAR(p.c_of_g.z, 0.02, 1e-12);
  Vorn::PoolArray<char> prefix(static_cast<Vorn::FACEPAIR_parms*>(FREC_ask_parms(record))->ask_name_prefix());
  EXPECT_STREQ(prefix.get(), "Automatic Pair (Standard)");
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int n = 0;
  ASSERT_EQ(FACEPAIR_DEF_ask_exps(record, &exps, &names, &n), 0);
  ASSERT_EQ(n, 2);
  EXPECT_STREQ(names[0], "Distance Toler");
  EXPECT_STREQ(names[1], "Angle Toler");
  // The caller frees each name, the array of names and the array of expressions. The expressions
  // themselves are not freed here.
  for (int i = 0; i < n; ++i) SM_free(names[i]);
  SM_free(names);
  SM_free(exps);
}

TEST_F(PairFeature, RefusedCreationsLeaveNoRecord) {
  Vorn::FEATURE_RECORD* record = nullptr;
  // A missing second defining face is refused, and the record pointer stays null.
  EXPECT_EQ(Create({"top"}, {"bottom"}, Face("top"), 0, &record), FACEPAIR_ERR_invalid_input);
  EXPECT_EQ(record, nullptr);
  fixtures::KernelBody other = fixtures::make_block(10, 10, 10);
  fixtures::ReferencedBody other_refs = fixtures::reference_body(other);
  LL_tag_s* s2 = LL_TAG_create();
  // The list is made by hand because Faces knows only the block's names. Adding it to the
  // fixture's lists has it deleted at tear-down.
  lists.push_back(s2);
  LL_TAG_add_after(s2, nullptr, static_cast<tag_t>(other.face("bottom")));
  int status = 0;
  int code = 0;
  try {
    // Called directly because Create takes face names of the block, while side 2 here comes from
    // another body.
    FACEPAIR_DEF_create_frec(Faces({"top"}), s2, Face("top"), other.face("bottom"), 0, 0, 0, 0, 0, &record, &status,
                             0);
  } catch (const Vorn::Error::Exception& e) {  // the refusal is the answer
    e.endHandling();
    code = e.askCode();
  }
  EXPECT_EQ(code, FACEPAIR_ERR_no_geometry) << "sides on two bodies";
  EXPECT_EQ(record, nullptr) << "rolled back to the creation's mark";
}

}  // namespace
}  // namespace midsurface_tests
