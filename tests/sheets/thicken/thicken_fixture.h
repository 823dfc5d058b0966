#pragma once
// A millimetre part with a 100 x 60 x 40 block held by a body reference of
// its own record, and sheets to thicken: the block's top face copied, and
// planar rectangles anywhere, each with a body entity and face references.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "sheets/thicken/thicken_sheet.h"

namespace thicken_tests {

// Kernel volume (mm^3) of a solid, area (mm^2) of a sheet.
double Amount(int body);
int FaceCount(int body);
// Box of a kernel body in millimetres: xmin ymin zmin xmax ymax zmax.
std::vector<double> Box(int body);

struct Sheet {
  int body = 0;       // kernel body
  tag_t entity = 0;   // its body entity
  std::vector<int> faces;
};

class ThickenPart : public fixtures::MillimetrePart {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A sheet of a copy of the block's top face.
  Sheet TopSheet();
  // A rectangle sheet (mm) in the plane through origin with the normal,
  // spanning [0, a] along ref and [0, b] along normal x ref.
  Sheet Plate(const double origin[3], const double normal[3], const double ref[3], double a, double b);
  // The 100 x 60 mm rectangle at the height with a slit of the width (mm)
  // 30 mm deep from its front edge at x = 50.
  Sheet SlitPlate(double z, double slit);
  // A request for the sheet with the offset texts and tolerance.
  THICKEN_SHEET_s Request(const Sheet& sheet, const char* first, const char* second, double tolerance = 0.01);
  // The body of a feature the construct made (its body reference's).
  int BodyOf(tag_t feature);
  // Frees a request's entity arrays.
  static void Release(THICKEN_SHEET_s* request);

  fixtures::KernelBody block;
  fixtures::ReferencedBody referenced;
  Vorn::FEATURE_RECORD* root = nullptr;
  std::vector<tag_t> features;
  std::vector<int> sheets;  // kernel bodies the test made, deleted at tear-down
};

}  // namespace thicken_tests
