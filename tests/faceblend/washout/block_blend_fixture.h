/*
 * Blends a 100 x 60 x 40 mm block's top and front faces and leaves the sheet, its analysis and a
 * fitted surface ready for derived tests. Setup fills the wall and option members first, because
 * the sheet factory, the analyzer and the procedural creator all take pointers to them. Data then
 * runs from sheet to analyzer to a chain of procedural surfaces with constraints, on to a patch,
 * and last to a kernel surface. Kernel entities gathered in one scratch holder are released before
 * the base fixture's teardown.
 */
#pragma once
// The block's radius 5 top/front blend sheet, its analysis and one fitted
// kernel surface per blend face: the washout tests' common fixture.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "datum_fixtures.h"
#include "faceblend/sheet/afb_blend_creator.h"
#include "faceblend/sheet/afb_blend_surfacer.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/sheet/afb_procedural_creator.h"
#include "faceblend/sheet/afb_procedural_surface.h"
#include "faceblend/sheet/afb_section_generator.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/sheet/afb_sheet_factory.h"
#include "kernel_fixtures.h"
#include "splinework/blend_patch.h"
#include "splinework/knot_vector.h"
#include "splinework/vx_factories.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace washouttest {

using namespace Vorn::ModlMath;

class BlockBlend : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    block = fixtures::make_block(100, 60, 40);
    walls.SetLeftWalls({block.face("top")});
    walls.SetRightWalls({block.face("front")});
    walls.SetLeftWallBodies({block.body});
    walls.SetRightWallBodies({block.body});
    // Solid face normals point outward, while a blend rounding this convex edge has its centre
    // inside the block, so both sides are reversed.
    walls.SetLeftWallNormalReversed(true);
    walls.SetRightWallNormalReversed(true);
    // Lengths here are in kernel metres, so 0.005 is the 5 mm radius, although the block above is
    // sized in millimetres.
    line.AskLaw()->SetConstant(true, 0.005);
    tolerance.SetG0Tol(1e-6);
    tolerance.SetG1Tol(0.01);
    continuity.SetLeftContinuity(1);
    continuity.SetRightContinuity(1);
    // Kept last: a failed ASSERT inside returns only from BuildSurfaces, not from SetUp.
    BuildSurfaces();
  }
  void TearDown() override {
    // Curves a test puts in these lists are deleted here, so the test must not delete them too.
    for (auto& list : {&left, &right})
      for (auto& curves : *list)
        for (int c : curves) held.add(c);
    // Cleared by hand because the member's own destructor would run only after the base TearDown.
    held.clear();
    // Goes before the sheet, whose raw pointer it was given.
    analyzer.reset();
    sheet.reset();
    fixtures::MillimetrePart::TearDown();
  }
  // The kernel blend sheet, its analysis and one fitted kernel surface per
  // blend face.
  void BuildSurfaces() {
    AfbFaceBlendSheetFactory factory;
    factory.SetWalls(&walls);
    factory.SetSectionOrientation(&orientation);
    factory.SetTangentLine(&line);
    factory.SetTrimAndSewOptions(&trim);
    factory.SetCrossSection(&section);
    factory.SetTolerance(&tolerance);
    // Starts nonzero, so a factory that never writes it fails the check below.
    int error = -1;
    sheet.reset(factory.Create(&error));
    ASSERT_EQ(error, 0);
    sheet->GetBlendSheetFaces(faces);
    ASSERT_FALSE(faces.empty());
    int body = 0;
    ASSERT_EQ(VX_FACE_ask_body(faces[0], &body), 0);
    held.add(body);
    analyzer = std::make_unique<AfbFaceBlendSheetAnalyzer>(&walls, &line, &trim, &tolerance, &section, &continuity,
                                                           sheet.get());
    ASSERT_EQ(analyzer->Create(), 0);
    AfbSectionGenerator generator(6, false, AfbSectionGenerator::Arc);
    AfbAccProceduralCreator creator(analyzer.get());
    AfbAcceleratedProceduralSurf* first = nullptr;
    AfbConstraintMap constraints;
    ASSERT_EQ(creator.Create(&walls, &tolerance, &continuity, &trim, &generator, first, constraints), 0);
    KnotVector loft;
    CreateLoftKnotVector(6, first, analyzer->IsPeriodic(), loft);
    ParameterizedBlendSurfacer surfacer;
    AfbPatchMap patches;
    ASSERT_EQ(surfacer.PerformSurfacing(first, constraints, loft, patches), 0);
    ASSERT_EQ(patches.size(), 1u);
    const int surface = VxSurfaceFactory::CreateVxBSurface(patches.begin()->second->GetSurface());
    ASSERT_NE(surface, 0);
    held.add(surface);
    // With exactly one patch asserted above, every blend face maps to the same surface tag.
    for (int f : faces) faceSurfaces[f] = surface;
    // The kernel surface exists by now, so the patches, constraints and chain, all raw pointers,
    // can be freed.
    for (auto& [key, patch] : patches) {
      delete patch->GetSurface();
      delete patch;
    }
    for (auto& [key, list] : constraints)
      for (ICSSConstraint* c : list) delete c;
    DeleteBlendSurfaceChain(first);
  }
  fixtures::KernelBody block;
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
  std::map<int, int> faceSurfaces;
  std::vector<std::vector<int>> left, right;
  Vorn::ScratchEntities held;
};

}  // namespace washouttest
