// The midsheet of a block's top and bottom by each construction, and the
// half-offset copy of side 1.

#include <gtest/gtest.h>

#include <cmath>

#include "foundry/om.h"
#include "midsurface_fixture.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/facepair_midsheet.h"
#include "vorn/FACEPAIR_DEF_parms.h"
#include "vxengine/vx.h"

namespace midsurface_tests {
namespace {

class Midsheets : public BlockPart {
 protected:
  void TearDown() override {
    for (int s : made) {
      logical alive = false;
      if (VX_ENTITY_is(s, &alive) == 0 && alive) VX_ENTITY_delete(1, &s);
    }
    BlockPart::TearDown();
  }
  Vorn::FEATURE_RECORD* Pair(int method) {
    Vorn::FEATURE_RECORD* record = DefPair({"top"}, {"bottom"});
    OM_set_int(FREC_ask_parms(record), Vorn::FACEPAIR_parms::create_methodAttId, method);
    FREC_set_frec_version(record, 40000);
    return record;
  }
  static VX_mass_props_r_s Props(int body) {
    VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
    VX_mass_props_r_s p{};
    EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &body, 0.99, &o, &p), 0);
    return p;
  }
  std::vector<int> made;
};

TEST_F(Midsheets, EachConstructionOfTheBlocksWall) {
  const int defining[2] = {Face("top"), Face("bottom")};
  const int bottom = Face("bottom");
  const struct {
    int method;
    double area;
  } cases[] = {{0, 108800e-6}, {1, 24000e-6}};
  for (const auto& c : cases) {
    Vorn::FEATURE_RECORD* record = Pair(c.method);
    int sheet = 0;
    EXPECT_TRUE(FACEPAIR_create_midsheet(record, defining, 1, &bottom, &sheet)) << c.method;
    ASSERT_NE(sheet, 0);
    made.push_back(sheet);
    EXPECT_NEAR(Props(sheet).amount, c.area, 1e-9) << c.method;
    EXPECT_NEAR(Props(sheet).c_of_g.z, 0.02, 1e-9);
  }
  // Side 1: no analytic sheet, no kind; the constant offset records the
  // thickness.
  Vorn::FEATURE_RECORD* record = Pair(2);
  int sheet = 0;
  EXPECT_TRUE(FACEPAIR_create_midsheet(record, defining, 1, &bottom, &sheet));
  ASSERT_NE(sheet, 0);
  made.push_back(sheet);
  EXPECT_NEAR(FACEPAIR_ask_average_thickness(record), 0.04, 1e-9);
  EXPECT_NEAR(Props(sheet).c_of_g.z, 0.02, 1e-9);
}

TEST_F(Midsheets, HalfOffsetOfSideOne) {
  Vorn::FEATURE_RECORD* record = Pair(0);
  const int top = Face("top"), bottom = Face("bottom");
  int sheet = 0;
  // One surface on side 1: the kernel's neutral sheet, and false.
  EXPECT_FALSE(FACEPAIR_DEF_make_half_offset_sheet(false, record, 1, &top, 1, &bottom, &sheet));
  ASSERT_NE(sheet, 0);
  made.push_back(sheet);
  EXPECT_NEAR(Props(sheet).c_of_g.z, 0.02, 1e-9);
  // Skipped: the copy offset by half the wall.
  sheet = 0;
  EXPECT_TRUE(FACEPAIR_DEF_make_half_offset_sheet(true, record, 1, &top, 1, &bottom, &sheet));
  ASSERT_NE(sheet, 0);
  made.push_back(sheet);
  EXPECT_NEAR(Props(sheet).amount, 6000e-6, 1e-12);
  EXPECT_NEAR(Props(sheet).c_of_g.z, 0.02, 1e-9);
  EXPECT_NEAR(FACEPAIR_ask_average_thickness(record), 0.04, 1e-9) << "kernel lengths";
  EXPECT_FALSE(FACEPAIR_DEF_make_half_offset_sheet(true, record, 0, &top, 1, &bottom, &sheet));
  EXPECT_EQ(sheet, 0);
}

}  // namespace
}  // namespace midsurface_tests
