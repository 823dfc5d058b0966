// The fixture the sheet deformation tests share: a millimetre part, sheets
// of the block's top face deleted at tear-down, and distances to a body.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "datum_fixtures.h"
#include "kernel_fixtures.h"
#include "numerics/vec3.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace asc_tests {

class AscSheetTest : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    for (int b : made) Vorn::DeleteScratchEntity(b);
    fixtures::MillimetrePart::TearDown();
  }
  // A sheet of the top face of a 100 x 60 x 40 block (z = 40).
  int TopSheet() {
    const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
    const int face = block.face("top");
    int sheet = 0;
    EXPECT_EQ(VX_FACE_make_sheet_body(1, &face, &sheet), 0);
    made.push_back(sheet);
    return sheet;
  }
  // The body's nearest point to p (part units).
  double DistanceTo(int body, const Vorn::Math::Point3& p) {
    const VX_VECTOR_s at{p.x * 0.001, p.y * 0.001, p.z * 0.001};
    VX_range_o_s options = VX_range_o_m;
    int found = 0;
    VX_range_1_r_s r{};
    EXPECT_EQ(VX_TOPOL_range_vector(body, &at, &options, &found, &r), 0);
    return r.distance * 1000.0;
  }
  std::vector<int> made;
};

}  // namespace asc_tests
