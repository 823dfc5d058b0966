#pragma once
// The plane z = 0 beside the saddle z = x y / 100 (x -50..100 mm), which
// meet along y = 0 at the wall angle atan(x / 100), tangent at the origin;
// the radius 5 mm blend sheet between their pieces over x 40..100 mm (the
// kernel's blend runs on over the pieces' extensions, from x = 20.8 mm),
// its analysis and the whole walls' intersection curves: a blend that ends
// short of the tangency, for the washout.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "datum_fixtures.h"
#include "faceblend/sheet/afb_blend_sheet.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/sheet/afb_sheet_factory.h"
#include "faceblend/washout/afb_washout_icurve.h"
#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace washouttest {

using namespace Vorn::ModlMath;

class SaddleBlend : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    fixtures::Placement below;
    below.origin[0] = -50;
    below.origin[1] = -150;
    plane = fixtures::make_bspline_sheet(150, 0, fixtures::kMillimetre, below);
    saddle = fixtures::make_saddle_sheet(-50, 100, 50);
    fixtures::Placement part;
    part.origin[0] = 40;
    part.origin[1] = -60;
    planePart = fixtures::make_bspline_sheet(60, 0, fixtures::kMillimetre, part);
    saddlePart = fixtures::make_saddle_sheet(40, 100, 50);
    tolerance.SetG0Tol(1e-6);
    tolerance.SetG1Tol(0.01);
    line.AskLaw()->SetConstant(true, 0.005);
    continuity.SetLeftContinuity(1);
    continuity.SetRightContinuity(1);
    SetWalls(planePart.face("surface"), saddlePart.face("surface"), planePart.body, saddlePart.body);
    AfbFaceBlendSheetFactory factory;
    factory.SetWalls(&walls);
    factory.SetSectionOrientation(&orientation);
    factory.SetTangentLine(&line);
    factory.SetTrimAndSewOptions(&trim);
    factory.SetCrossSection(&section);
    factory.SetTolerance(&tolerance);
    int error = -1;
    sheet.reset(factory.Create(&error));
    ASSERT_EQ(error, 0);
    sheet->GetBlendSheetFaces(faces);
    ASSERT_FALSE(faces.empty());
    ASSERT_EQ(VX_FACE_ask_body(faces[0], &sheetBody), 0);
    analyzer = std::make_unique<AfbFaceBlendSheetAnalyzer>(&walls, &line, &trim, &tolerance, &section, &continuity,
                                                           sheet.get());
    ASSERT_EQ(analyzer->Create(), 0);
    // The washout works on the whole walls.
    SetWalls(plane.face("surface"), saddle.face("surface"), plane.body, saddle.body);
    ASSERT_EQ(CreateWashoutInterCurves({plane.face("surface")}, {saddle.face("surface")}, chains, 1e-6), 0);
    ASSERT_EQ(chains.size(), 1u);
  }
  void TearDown() override {
    FreeWashoutInterCurveList(chains);
    chains.clear();
    analyzer.reset();
    sheet.reset();
    Vorn::DeleteScratchEntity(sheetBody);
    fixtures::MillimetrePart::TearDown();
  }
  void SetWalls(int left, int right, int leftBody, int rightBody) {
    walls.SetLeftWalls({left});
    walls.SetRightWalls({right});
    walls.SetLeftWallBodies({leftBody});
    walls.SetRightWallBodies({rightBody});
  }
  fixtures::KernelBody plane, saddle, planePart, saddlePart;
  AfbWalls walls;
  AfbSectionOrientation orientation;
  AfbTangentLine line;
  AfbTrimAndSewOptions trim;
  AfbCrossSection section;
  AfbTolerance tolerance;
  AfbContinuity continuity;
  std::unique_ptr<IAfbBlendSheet> sheet;
  std::unique_ptr<AfbFaceBlendSheetAnalyzer> analyzer;
  std::vector<int> faces;
  int sheetBody = 0;
  AfbWashoutICurveList chains;
};

}  // namespace washouttest
