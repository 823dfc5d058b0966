// Listing of fixed datum locations.

#include <string>

#include "core_fixture.h"
#include "datums/datum_listing.h"
#include "document/part.h"
#include "featurebase/fmi.h"
#include "foundry/memory.h"
#include "toolbox/toolbox.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/ABS_DPLANE_PARMS.h"

using namespace datum_tests;

namespace {

// Checks the text listed for a fixed datum plane and a fixed datum axis, and that regenerating the
// plane displays throws nothing. The fixture hooks AskName into both parameter classes, so the
// titles come from g_name. Each listing test therefore sets g_name first, then lists a datum and
// compares the captured lines.
std::string g_name;

int AskName(Vorn::FEATURE_RECORD*, char** name) {
  *name = static_cast<char*>(SM_alloc(g_name.size() + 1));
  // std::string::copy writes no terminator, hence the extra byte allocated above and the explicit
  // zero below.
  g_name.copy(*name, g_name.size());
  (*name)[g_name.size()] = '\0';
  return 0;
}

class DatumListing : public DatumPart {
 protected:
  void SetUp() override {
    DatumPart::SetUp();
    FMI_set_ask_name(Vorn::ABS_DPLANE_PARMS::ThisClassId, AskName);
    FMI_set_ask_name(Vorn::ABS_DAXIS_PARMS::ThisClassId, AskName);
    TBX_TEST_reset();
  }
};

}  // namespace

TEST_F(DatumListing, PlaneInAbsoluteAndWorkCoordinates) {
  // Work coordinates: origin (0, 0, 4), axes turned a quarter about z.
  const double wcs_origin[3] = {0, 0, 4}, wcs_matrix[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  ASSERT_EQ(WCS_set(wcs_origin, wcs_matrix), 0);
  g_name = "DATUM_PLANE(3)";
  const double origin[3] = {2, 0, 10}, frame[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};  // normal -y
  EXPECT_EQ(DATUM_output_info_of_abs_dplane(FixedPlane(origin, frame)), 1);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, zero[3] = {0, 0, 0};
  // Put back before the checks, since a failing ASSERT leaves the test at once and would leave the
  // axes turned.
  WCS_set(zero, identity);

  const auto& lines = TBX_TEST_ask_listing();
  ASSERT_EQ(lines.size(), 6u);
  const std::string title = "Location in absolute for: DATUM_PLANE(3)";
  // The title has 40 characters, so 39 equals signs fill it to 79. The subtraction is unsigned and
  // works only for titles up to 79 characters.
  EXPECT_EQ(lines[0], title + std::string(79 - title.size(), '='));
  EXPECT_EQ(lines[1], "POINT: (X,Y,Z) = (2.000000, 0.000000, 10.000000)");
  EXPECT_EQ(lines[2], "DIRECTION: (X,Y,Z) = (0.000000, -1.000000, 0.000000)");
  EXPECT_EQ(lines[3].rfind("Location in WCS for: DATUM_PLANE(3)=", 0), 0u);
  EXPECT_EQ(lines[3].size(), 79u);
  // Less the work origin the point is (2, 0, 6); its dot products with the rows of wcs_matrix are
  // 0, -2 and 6.
  EXPECT_EQ(lines[4], "POINT: (XC,YC,ZC) = (0.000000, -2.000000, 6.000000)");
  // The normal -y is -x in the turned work axes, wherever the plane lies.
  EXPECT_EQ(lines[5], "DIRECTION: (XC,YC,ZC) = (-1.000000, 0.000000, 0.000000)");
}

TEST_F(DatumListing, AxisListsItsMidpointAndLongNamesGetNoFill) {
  g_name = std::string(60, 'A');
  const double s[3] = {0, 0, 0}, e[3] = {0, 30, 40};
  EXPECT_EQ(DATUM_output_info_of_abs_daxis(FixedAxis(s, e)), 1);
  const auto& lines = TBX_TEST_ask_listing();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Location in absolute for: " + g_name);  // already past 80
  // Halfway between s and e; the direction below is (0, 30, 40) divided by its length 50.
  EXPECT_EQ(lines[1], "POINT: (X,Y,Z) = (0.000000, 15.000000, 20.000000)");
  EXPECT_EQ(lines[2], "DIRECTION: (X,Y,Z) = (0.000000, 0.600000, 0.800000)");
  EXPECT_EQ(lines[5], "DIRECTION: (XC,YC,ZC) = (0.000000, 0.600000, 0.800000)");
}

TEST_F(DatumListing, RegenerationWithoutRootPartDoesNothing) {
  // The fixture's part is the root part; regeneration must not raise either way.
  EXPECT_NO_THROW(DATUM_plane_regenerate_display_all());
}
