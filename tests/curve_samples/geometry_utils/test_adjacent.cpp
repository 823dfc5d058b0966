// Faces adjacent to a reference curve.

#include <algorithm>
#include <vector>

#include "foundry/memory.h"
#include "fixtures/kernel_fixtures.h"
#include "curve_samples/optcrv_utils_adjacent.h"
#include "curve_samples/geometry_utils/utils_fixture.h"
#include "vxengine/vx.h"

using namespace sampletest;
using UtilsAdjacentFaces = fixtures::MillimetrePart;

// Each case puts a straight line near the block and compares the faces found with the names
// listed. Two failing calls with a null curve follow, which return 1.
TEST_F(UtilsAdjacentFaces, FacesAdjacentToACurve) {
  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  const std::vector<int> faces = {block.face("top"),  block.face("bottom"), block.face("front"),
                                  block.face("back"), block.face("left"),   block.face("right")};
  const double tols[2] = {0.001, 0.01};
  struct Case {
    Point3 a, b;
    std::vector<std::string> adjacent;
  } cases[] = {
      // Along the top front edge: every face with one of its corners.
      {{0, 0, 30}, {10, 0, 30}, {"top", "front", "left", "right"}},
      // Just above the middle of the top face: no vertex near, the face is ranged.
      {{2, 5, 30.0005}, {8, 5, 30.0005}, {"top"}},
      // Far away: none.
      {{50, 50, 50}, {60, 50, 50}, {}},
  };
  // The block serves all cases, so the extracted sheet must be a body of its own: deleting it
  // leaves the face tags valid for the next round.
  for (const Case& c : cases) {
    CurveOwner line(line_curve(c.a, c.b));
    int n = 0, *adjacent = nullptr, sheet = 0;
    ASSERT_EQ(OPTCRV_extract_adjacent_sheet_to_curve_on_sheet(static_cast<int>(faces.size()), faces.data(),
                                                              line.get(), tols, 1, &n, &adjacent, &sheet),
              0);
    std::vector<int> want;
    for (const std::string& name : c.adjacent) want.push_back(block.face(name));
    std::vector<int> got(adjacent, adjacent + n);
    // The order in which faces are reported is not part of the check, so both lists are sorted
    // before they are compared.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    // A sheet exists only when at least one face was found, and it has one face for each of them.
    // With none, its tag stays 0 and there is nothing to delete.
    if (n > 0) {
      int nf = 0, *sf = nullptr;
      ASSERT_EQ(VX_BODY_ask_faces(sheet, &nf, &sf), 0);
      EXPECT_EQ(nf, n);
      SM_free(sf);
      VX_ENTITY_delete(1, &sheet);
    } else {
      EXPECT_EQ(sheet, 0);
    }
    SM_free(adjacent);
  }
  int n = 0, *adjacent = nullptr, sheet = 0;
  EXPECT_EQ(OPTCRV_extract_adjacent_sheet_to_curve_on_sheet(6, faces.data(), nullptr, tols, 1, &n, &adjacent, &sheet),
            1);
  // The start value of 5 shows that the flag is reset to 0 even though the call fails.
  int flag = 5;
  EXPECT_EQ(OPTCRV_ask_if_face_is_adjacent_to_ref_curve(0, nullptr, tols, &flag), 1);
  EXPECT_EQ(flag, 0);
}
