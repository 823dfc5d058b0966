// The blend sheets of first-generation segments: runs of accelerated faces
// sewn where the miters between them were built, a body per face where
// not; chains found by their miter edges.

#include <gtest/gtest.h>

#include <vector>

#include "faceblend/afb_utility.h"
#include "faceblend/legacy/afb_segment.h"
#include "faceblend/legacy/afb_sheet_body.h"
#include "datum_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::ModlSurface::AFB_miter_type;
using Vorn::ModlSurface::AFBSegment;
using Vorn::ModlSurface::AFBSegmentManager;
using Vorn::ModlSurface::AFBSheetBody;
using Vorn::ModlSurface::AFBUtility;

class AfbLegacySheetBody : public fixtures::MillimetrePart {};

// A 10 mm square sheet at x = 10 i (kernel metres), its one face.
int Square(int i) {
  const double s = 0.001;
  const VX_AXIS2_sf_s frame{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  const VX_VECTOR_s p[4] = {
      {10 * i * s, 0, 0}, {10 * (i + 1) * s, 0, 0}, {10 * (i + 1) * s, 10 * s, 0}, {10 * i * s, 10 * s, 0}};
  int body = 0;
  EXPECT_EQ(VX_BODY_create_sheet_planar(4, p, &frame, &body), 0);
  return AFBUtility::KernelList(VX_BODY_ask_faces, body).at(0);
}

// Segments of squares in a row, chained by miter edge tags 1, 2, ...; each
// join has its kind and whether its miter edge was imprinted.
struct Row {
  AFBSegmentManager manager;
  std::vector<AFBSegment*> segments;
  Row(int n, const std::vector<std::pair<AFB_miter_type, bool>>& joins, bool closed = false) {
    for (int i = 0; i < n; ++i) {
      auto* s = new AFBSegment;
      s->SetAcceleratedFace(Square(i));
      s->SetStartProcedureMiterEdge(i > 0 || closed ? 900 + i : 0);
      s->SetEndProcedureMiterEdge(i + 1 < n ? 901 + i : closed ? 900 : 0);
      manager.AddSegment(s);
      segments.push_back(s);
    }
    for (size_t i = 0; i < joins.size() && i < segments.size(); ++i) {
      segments[i]->SetEndMiterFlag(joins[i].first);
      segments[i]->SetEndAcceleratedMiterEdge(joins[i].second ? 1 : 0);
    }
  }
  ~Row() {
    for (AFBSegment* s : segments) {
      int body = 0;
      logical alive = false;
      if (s->GetAcceleratedFace() && VX_ENTITY_is(s->GetAcceleratedFace(), &alive) == 0 && alive &&
          VX_FACE_ask_body(s->GetAcceleratedFace(), &body) == 0)
        Vorn::DeleteScratchEntity(body);
    }
  }
};

int FaceCount(int body) { return int(AFBUtility::KernelList(VX_BODY_ask_faces, body).size()); }

TEST_F(AfbLegacySheetBody, BuiltMitersJoinFacesIntoOneSheet) {
  using M = AFB_miter_type;
  const struct {
    const char* what;
    std::vector<std::pair<M, bool>> joins;
    std::vector<int> faces;  // per body
  } cases[] = {
      {"smooth joins", {{M(0), false}, {M(0), false}}, {3}},
      {"even miters with their edges", {{M(1), true}, {M(1), true}}, {3}},
      {"an uneven miter", {{M(0), false}, {M(2), false}}, {2, 1}},
      {"an even miter without its edge", {{M(1), false}, {M(0), false}}, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Row row(3, c.joins);
    AFBSheetBody sheet;
    EXPECT_EQ(sheet.Create(row.manager, 1e-5), 0);
    std::vector<int> bodies;
    sheet.GetBlendBodies(bodies);
    ASSERT_EQ(bodies.size(), c.faces.size());
    for (size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(FaceCount(bodies[i]), c.faces[i]);
    // The faces stay the segments' faces, now in the sheets.
    for (AFBSegment* s : row.segments) {
      logical alive = false;
      EXPECT_EQ(VX_ENTITY_is(s->GetAcceleratedFace(), &alive), 0);
      EXPECT_TRUE(alive);
    }
  }
}

// A segment without accelerated face ends the run before it and adds
// nothing; a lone face is its own body, unsewn.
TEST_F(AfbLegacySheetBody, AMissingFaceEndsTheRun) {
  Row row(3, {{AFB_miter_type(0), false}, {AFB_miter_type(0), false}});
  Vorn::ScratchEntity gone;
  VX_FACE_ask_body(row.segments[1]->GetAcceleratedFace(), gone.out());
  row.segments[1]->SetAcceleratedFace(0);
  AFBSheetBody sheet;
  sheet.Create(row.manager, 1e-5);
  std::vector<int> bodies;
  sheet.GetBlendBodies(bodies);
  ASSERT_EQ(bodies.size(), 2u);
  int own = 0;
  VX_FACE_ask_body(row.segments[0]->GetAcceleratedFace(), &own);
  EXPECT_EQ(bodies[0], own);
  EXPECT_EQ(FaceCount(bodies[1]), 1);
}

// A chain closed on itself: the run ends at the last segment visited, one
// body of all three faces.
TEST_F(AfbLegacySheetBody, AClosedChainIsVisitedOnce) {
  Row row(3, {{AFB_miter_type(0), false}, {AFB_miter_type(0), false}, {AFB_miter_type(0), false}}, true);
  AFBSheetBody sheet;
  sheet.Create(row.manager, 1e-5);
  std::vector<int> bodies;
  sheet.GetBlendBodies(bodies);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(FaceCount(bodies[0]), 3);
}

// Miters on faces without surfaces: with no even miter nothing changes; an
// even miter whose faces do not meet is switched off on both sides, the
// faces go with their surfaces, and the answer is still 0.
TEST_F(AfbLegacySheetBody, AnEvenMiterThatCannotBeBuiltIsSwitchedOff) {
  {
    Row row(2, {{AFB_miter_type(0), false}});
    const int faces[2] = {row.segments[0]->GetAcceleratedFace(), row.segments[1]->GetAcceleratedFace()};
    EXPECT_EQ(row.manager.DoMiter(nullptr, 1e-5, 0.5), 0);
    EXPECT_EQ(row.segments[0]->GetAcceleratedFace(), faces[0]);
    EXPECT_EQ(row.segments[1]->GetAcceleratedFace(), faces[1]);
  }
  Row row(2, {{AFB_miter_type(1), false}});
  row.segments[1]->SetStartMiterFlag(AFB_miter_type(1));
  // Apart: the second square moved on by one.
  int body = 0;
  VX_FACE_ask_body(row.segments[1]->GetAcceleratedFace(), &body);
  Vorn::DeleteScratchEntity(body);
  row.segments[1]->SetAcceleratedFace(Square(2));
  EXPECT_EQ(row.manager.DoMiter(nullptr, 1e-5, 0.5), 0);
  for (AFBSegment* s : row.segments) {
    EXPECT_EQ(s->GetStartMiterFlag(), 0);
    EXPECT_EQ(s->GetEndMiterFlag(), 0);
    EXPECT_EQ(s->GetAcceleratedFace(), 0);
    EXPECT_EQ(s->GetStartAcceleratedMiterCurve(), 0);
    EXPECT_EQ(s->GetEndAcceleratedMiterCurve(), 0);
  }
}

}  // namespace
