// The host's main job with a part file: each area's results as the job
// prints them, and what it leaves beside the part. The job runs once for
// every test here (it builds, saves and reads back every area's part).

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "host_run.h"

namespace {

using host_run::ScratchDir;

// One run of the host with a part file in a folder of its own.
struct MainJob {
  ScratchDir dir{"_main_job"};
  std::string output;
  int status = -1;
  MainJob() {
    const std::string part = (dir.path / "part.prt").string();
    status = host_run::run(std::string(BRENFOLD_HOST) + " " + host_run::quoted(part), &output);
  }
};

class Host : public ::testing::Test {
 public:
  static void SetUpTestSuite() { s_job = new MainJob; }
  static void TearDownTestSuite() {
    delete s_job;
    s_job = nullptr;
  }

 protected:
  static const MainJob& job() { return *s_job; }

 private:
  static inline MainJob* s_job = nullptr;
};

// The constraint datum job: values come from the solver, which knows the
// block only through the faces it was given.
TEST_F(Host, BuildsEditsAndFixesConstraintDatums) {
  std::string output = job().output;
  ASSERT_EQ(job().status, 0) << output;
  const size_t at = output.find("constraint datums, on a 100 x 60 x 40 mm block in a part of its own:\n");
  ASSERT_NE(at, std::string::npos) << output;
  const std::string job = output.substr(at);
  for (const char* expected : {
           "  offset plane 25 mm above the top face: DATUM_PLANE, point (50, 30, 65) normal (0, 0, 1)\n"
           "  offset plane edited to 40 mm: point (50, 30, 80)\n  offset plane flipped: normal (0, 0, -1)\n"
           "  offset plane with its constraints removed: ABSOLUTE_DATUM_PLANE, point (50, 30, 80)\n",
           "  centre plane of the top and right faces: normal (-0.707107, 0, 0.707107)\n  centre plane, its other "
           "solution: normal (0.707107, 0, 0.707107)\n",
           "  axis through (0, 0, 0) and (100, 60, 40): DATUM_AXIS, direction (0.811107, 0.486664, 0.324443)\n",
           "  plane through the smart point at the middle of the axis (50, 30, 20): point (50, 30, 20)\n  the axis's "
           "end raised to (100, 60, 80): the smart point at (50, 30, 40), the plane's point (50, 30, 40)\n",
       })
    EXPECT_NE(job.find(expected), std::string::npos) << expected << "\n" << job;
}

// The curve sample job: the block's edges and two spline features sampled,
// a fit back through a sample, a C0 knot cleaned away.
TEST_F(Host, SamplesFitsAndCleansCurves) {
  std::string output = job().output;
  ASSERT_EQ(job().status, 0) << output;
  const size_t at = output.find("curve samples:\n  the 12 edges of a 100 x 60 x 40 mm block, slots 100 mm 4, 60 mm "
                                 "3, 40 mm 3, 0 closed, codes 0, 2, 0\n  spline feature through 5 points: ");
  ASSERT_NE(at, std::string::npos) << output;
  const std::string job = output.substr(at, output.find("read back", at) - at);
  for (const char* expected : {
           " slots, open, codes 0, 2 x",
           "\n  spline feature through 4 points and back: ",
           " slots, closed, codes ",
           "\n  a curve with a C0 knot where it is smooth cleaned: C0 knots 1 before, 0 after\n",
       })
    EXPECT_NE(job.find(expected), std::string::npos) << expected << "\n" << job;
  const std::string fit = "  B-curve fitted back through the first spline's sample: largest deviation ";
  const size_t f = job.find(fit);
  ASSERT_NE(f, std::string::npos) << job;
  double deviation = 1;
  int poles = 0;
  ASSERT_EQ(std::sscanf(job.c_str() + f + fit.size(), "%lf mm, %d poles", &deviation, &poles), 2) << job;
  EXPECT_LT(deviation, 1e-6);
  EXPECT_GT(poles, 4);
}

TEST_F(Host, EvaluatesLawsBuildsASplineLawFeatureAndMeasuresFaces) {
  const ScratchDir& dir = job().dir;
  std::string output = job().output;
  ASSERT_EQ(job().status, 0) << output;
  const size_t at = output.find("laws on a 100 x 60 x 40 mm block:\n  a cubic law 0 to 10 by id ");
  ASSERT_NE(at, std::string::npos) << output;
  const std::string job = output.substr(at, output.find("Read back in a second process", at) - at);
  for (const char* expected : {
           ": value 1.563, slope 11.25 at s = 0.25\n",
           " ends at (100, 20, 40)\n  spline law with y edited to 0 to 30, updated: (100, 30, 40)\n",
           "  top face triangulation: 4 vertices, 2 triangles, 6000 mm^2\n",
           " G0 at most 0 mm, G1 90 to 90 degrees\n",
           " saved and read back: the spline law feature ends at (100, 30, 40)\n",
       })
    EXPECT_NE(job.find(expected), std::string::npos) << expected << "\n" << job;
  EXPECT_FALSE(std::filesystem::exists(dir.path / "part.prt.laws.prt"));
}

// The surface line job: a planar line across the block's top face, and the
// shortest path along lines on its edges between opposite corners.
TEST_F(Host, MarchesSurfaceLinesAndFindsShortestPaths) {
  std::string output = job().output;
  ASSERT_EQ(job().status, 0) << output;
  for (const char* expected : {
           "surface lines: planar march across the block's top face through (50, 30, 40), step 10 mm: "
           "(0.0, 30.0, 40.0) to (100.0, 30.0, 40.0), 100.0 mm\n",
           "  shortest path along lines on the block's 12 edges from (0, 0, 40) to (100, 60, 0): 3 lines, 200.0 mm\n",
       })
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
}

// The tracing job: a geodesic across the block's top face, the circle and
// the ruling through a point of a cylinder.
TEST_F(Host, TracesSurfaceLines) {
  std::string output = job().output;
  ASSERT_EQ(job().status, 0) << output;
  // A start on x = 0 may print as -0.0.
  for (size_t at = output.find("(-0.0,"); at != std::string::npos; at = output.find("(-0.0,")) output.erase(at + 1, 1);
  for (const char* expected : {
           "tracing: geodesic on the block's top face through (50, 30, 40): (0.0, 5.0) to (100.0, 55.0), 111.8 mm\n",
           "  through (210, 0, 15) on a cylinder of radius 10 mm: maximum-curvature line closed, 62.83 mm\n"
           "  through (210, 0, 15) on the cylinder: minimum-curvature line from z 0.0 to z 30.0\n",
           "  conic kinds by shoulder height over the chord (-1, 0) to (1, 0), tangents meeting at (0, 1): 0.30 "
           "ellipse, 0.41 circle, 0.50 parabola, 0.70 hyperbola\n",
           "  Dupin indicatrix at (210, 0, 15): parabolic point, principal curvatures 0.10 and 0.00 per mm, line from "
           "(210.0, -6.3, 27.6) to (210.0, -6.3, 2.4)\n",
           "  the block's top front edge offset by 5 mm in its top plane: (0.0, -5.0, 40.0) to (100.0, -5.0, 40.0)\n",
       })
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
}

// The curve shaping job: a spline deformed through a moved point with its ends kept.
TEST_F(Host, ShapesASplineThroughAMovedPoint) {
  std::string output = job().output;
  ASSERT_EQ(job().status, 0) << output;
  const std::string expected =
      "curve shaping: a point 40% along a spline moved 8 mm; its bell-shaped displacement curve passes it "
      "(off by 0.000 mm) and keeps both ends (off by 0.000 mm)\n";
  EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
}

// The geometric utilities job: a block edge sampled, two touching edges
// joined, the top-face sheet cut by a plane, two face sheets sewn and the
// constant-normal verdict of the top face.
TEST_F(Host, SamplesCutsJoinsAndSewsSheets) {
  std::string output = job().output;
  ASSERT_EQ(job().status, 0) << output;
  for (const char* expected : {
           "utilities:\n  edge of the block's top and front faces sampled from (0, 0, 40) to (100, 0, 40)\n"
           "  two touching edges joined into 160 mm\n  the top-face sheet cut at x = 30 in 60 mm\n"
           "  the top and front sheets sewn into one body of 2 faces\n  constant normal along a top edge: yes\n",
       })
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
}

// The arc spline job: a spline on the block's top face approximated by arcs
// and straights, and a tri-arc from Hermite data.
TEST_F(Host, ApproximatesASplineByArcsAndBuildsATriArc) {
  std::string output = job().output;
  ASSERT_EQ(job().status, 0) << output;
  const std::string head = "arc splines: a spline on the block's top face, approximated at a 0.25 mm tolerance: ";
  const size_t at = output.find(head);
  ASSERT_NE(at, std::string::npos) << output;
  const std::string job = output.substr(at, output.find("read back", at) - at);
  EXPECT_NE(job.find("arc r "), std::string::npos) << job;
  const std::string dev = "; largest deviation ";
  const size_t d = job.find(dev);
  ASSERT_NE(d, std::string::npos) << job;
  double deviation = 1;
  unsigned tag = 0;
  ASSERT_EQ(std::sscanf(job.c_str() + d + dev.size(), "%lf mm, curve tag %u", &deviation, &tag), 2) << job;
  EXPECT_LT(deviation, 0.5);
  EXPECT_NE(tag, 0u);
  EXPECT_NE(job.find("\n  tri-arc from (0, 0) along x to (10, 6) along -40 degrees, radii 2: S-shaped, arc r 2 l "),
            std::string::npos)
      << job;
}

// The automation job: a datum plane builder made by its journaled creator
// and driven through the exported entry points and its property owner; an
// offset plane sized, the journal saved with the part; the plane resized, a
// fixed axis, the datum enumeration and the wrap and Dupin defaults; the
// second process lists the journal's records and replays them on the part
// read back, its creators making the builders again.
TEST_F(Host, JournalsAutomationCallsAndReadsTheJournalBack) {
  const ScratchDir& dir = job().dir;
  std::string output = job().output;
  ASSERT_EQ(job().status, 0) << output;
  const size_t at = output.find("== Automation ==\nautomation calls, on a datum plane builder of a 100 x 60 x 40 mm "
                                "block in a part of its own:\n");
  ASSERT_NE(at, std::string::npos) << output;
  const std::string job = output.substr(at, output.find("== Read back in a second process ==", at) - at);
  for (const char* expected : {
           "  colour 7 and layer 3 set through the entry points; read through the property owner: Color = 7, "
           "LineFont = 0 (no member's value)\n",
           "  constraint record defaults: constraint_type = Type.Undefined, DisplayableObject = 0, option = "
           "CurveOption.Distance, Expression = 0, solution = Solution.Undefined\n",
           "  two records handed to SetConstraints, the first a distance of \"25\": 2 constraints\n",
           "  NewDistance of the top and bottom faces: MinimumDistance, Value 40; with Maximum: MaximumDistance, "
           "Value 123.288\n",
           "  NewLength of the top front and top right edges and the top face: 2 objects kept, Value 160\n",
           "  NewMassProperties of the block: volume 240000 mm^3, area 24800 mm^2, centroid (50, 30, 20), unit "
           "GramMillimeter\n",
           "  three-point angle at the origin corner: 90 degrees; CreateFeature of the distance record: a feature\n",
           "  journal: 42 records, saved with the part; the first: obj @1 known \"Features.FeatureCollection\" "
           "\"Vorn::PART_part|F|brenfold automation|1\"; call 1 method \"Features.FeatureCollection\" "
           "\"CreateDatumPlaneBuilder\"; this tag @1; in tag \"Features.Feature\" \"feature\" 0; result tag "
           "\"Features.DatumPlaneBuilder\" \"builder\" @2; end 0\n",
           "  SetFaceAndOffset 10 from the top face and UpdateFeature: plane point (50, 30, 50)\n",
           "  corner points set and read back: (0, 0, 50), (100, 0, 50), (100, 60, 50), (0, 60, 50)\n",
           "  fixed datum axis: (0, 0, 0), (0, 0, 40)\n",
           "  datums enumerated: 1 planes, then 1 axes\n",
           "  resize plane builder committed: end points (-10, -10, 50), (110, -10, 50), (110, 70, 50), (-10, 70, 50)\n",
           "  wrap builder defaults: angle tolerance 0.5, cut line angle 180, distance tolerance 0.0254; empty: code "
           "1395051\n",
           "  Dupin builder defaults: flatness tolerance 3500\n",
       })
    EXPECT_NE(job.find(expected), std::string::npos) << expected << "\n" << job;
  const std::string readBack =
      "\njournal read back: 42 records, their calls and codes:\n  Features.FeatureCollection: "
      "CreateDatumPlaneBuilder 0; Features.DatumBuilder: Color 0, Layer 0, CreateConstraint 0, CreateConstraint 0; "
      "DatumConstraint: ConstraintType 0, SetArcLength 0, Geometry 0; Features.DatumBuilder: SetConstraints 0, "
      "GetConstraints 0; DatumConstraint: Dispose 0, Dispose 0, Dispose 0, Dispose 0; Features.FeatureCollection: "
      "CreateDatumPlaneBuilder 0; Features.DatumPlaneBuilder: SetFaceAndOffset 0, UpdateFeature 0, GetDatum 0, "
      "SetCornerPoints 0, UpdateFeature 0, GetDatum 0; MeasureManager: NewDistance 0; ";
  const std::string replayed =
      "\n  replayed on the part read back: code 0; the offset plane's point (50, 30, 50)\n  replayed measurements: "
      "Value 40 Value 123.288 Value 160 Volume 240000 Area 24800 Value 90\n";
  EXPECT_NE(output.find(replayed, at), std::string::npos) << replayed << "\n" << output;
  EXPECT_NE(output.find(readBack, at), std::string::npos) << readBack << "\n" << output;
  EXPECT_FALSE(std::filesystem::exists(dir.path / "part.prt.journal.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.path / "part.prt.journal.txt.prt"));
}

// The developable-sheet job: the block's top face planar both ways, a
// quarter cylinder in both forms, a composite's labels and a developed point.
TEST_F(Host, TestsPlanarityConvertsAndGrowsDevelopables) {
  std::string output = job().output;
  ASSERT_EQ(job().status, 0) << output;
  const std::string expected =
      "== Developable sheets ==\n"
      "developable sheets: the block's top face as a sheet:\n"
      "  by points: planar, plane z = 40\n"
      "  by normals: planar, plane z = 40\n"
      "developable sheets: a quarter cylinder of radius 20 mm along x over 100 mm:\n"
      "  kernel form: radius 0.02, uv box 0, 0, 1.5708, 0.1\n"
      "  part form: radius 20, uv box 0, 0, 90, 100\n"
      "developable sheets: a composite of a planar anchor 100 x 60 and a cylinder of radius 10 at y = 60:\n"
      "  anchor: face label 1, edge labels -1, -2, -3, -4\n"
      "  cylinder: face label 10000002 on edge -2 of face 1, radius 10, edge labels -1, -2, -3, -4\n"
      "developable sheets: a straight directrix along y: (0, 25, 7) develops to (25, 7)\n"
      "== Sheet shaping ==\n"
      "sheet deformation: the top sheet through its centre raised 5 mm, its four edges held:\n"
      "  target deviation within 0.0254 mm, boundary's largest movement within 0.0254 mm\n"
      "n-sided surface of the four top edges: 6000 mm^2, planar within 0.01 mm\n"
      "global shaping of the top face by base and control surfaces without the die module: 641139, part unchanged\n"
      "  with the die module: a sheet at z 45, 6000 mm^2\n";
  EXPECT_NE(output.find(expected), std::string::npos) << output;
  EXPECT_NE(output.find("global shaping read back, the control moved to 8 mm and updated: a sheet at z 48\n"),
            std::string::npos)
      << output;
}

// The measurement job: the block's distances, length, angle, face and body
// properties; the distance as a feature that follows the raised block, and
// its value in the read-back process.
TEST_F(Host, MeasuresTheBlockAndFollowsItWhenRaised) {
  std::string output = job().output;
  ASSERT_EQ(job().status, 0) << output;
  const std::string expected =
      "== Measurement ==\n"
      "distance of the top and bottom faces: 40 mm\n"
      "length of the top front edge: 100 mm\n"
      "angle of the top and front faces: 90 degrees\n"
      "top face: area 6000 mm^2, perimeter 320 mm\n"
      "body: volume 240000 mm^3, centroid (50, 30, 20)\n"
      "distance feature, the block raised to 50 mm and updated: 50 mm\n";
  EXPECT_NE(output.find(expected), std::string::npos) << output;
  EXPECT_NE(output.find("distance feature read back: 50 mm, 50 mm after an update\n"), std::string::npos) << output;
}

// The thicken job: a new body of the top face's sheet with its labels, the
// same sheet united with the block, a pre-check refused for its tolerance;
// the read-back edits the first offset and updates.
TEST_F(Host, ThickensTheTopFaceAndEditsTheOffsetInTheReadBack) {
  const ScratchDir& dir = job().dir;
  std::string output = job().output;
  ASSERT_EQ(job().status, 0) << output;
  const std::string expected =
      "== Thickened sheets ==\n"
      "thicken the top face's sheet by 5 and 0: new body, 30000 mm3, 6 faces\n"
      "  side faces labelled by the top edges at x = 0, x = 100, y = 0, y = 60\n"
      "thicken by 5 and 0 united with the block: 270000 mm3\n"
      "pre-check with tolerance 0.6 against 5 and 0: status 8\n"
      "== Read back in a second process ==\n";
  EXPECT_NE(output.find(expected), std::string::npos) << output;
  const std::string readBack = "\nthicken read back (first offset 5), first offset made 10 and updated: 60000 mm3\n";
  EXPECT_NE(output.find(readBack, output.find("== Read back in a second process ==")), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(dir.path / "part.prt.thicken.prt"));
}

// The blend sheet job: the block's top front edge as the kernel's rolling
// ball, analysed, surfaced into the quarter cylinder and run by the creator;
// the saddle blend closed by its washout.
TEST_F(Host, BlendsTheBlocksEdgeIntoASheetAndFitsIt) {
  std::string output = job().output;
  ASSERT_EQ(job().status, 0) << output;
  for (const char* expected : {
           "== Blend sheets ==\nsheet faces: 1\n"
           "face 1: holding lines 100.000 mm, 100.000 mm; loft along v; miter flags 0, 0\n",
           "blend bodies: 1; centre lines: 1, 100.000 mm long\n"
           "blend start (0.000, 5.000, 40.000) mm, end (100.000, 5.000, 40.000) mm\n"
           "trim option 4: \"Unexpected blend trim option 4\"\n"
           "zero centre radius law: code 4015330\n"
           "saddle washout: tangency at (0.000, 0.000, 0.000) mm\n"
           "saddle washout patched: blend sheet faces 2\n",
       })
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
  const std::string line = "fitted surfaces: 1, largest distance from the quarter cylinder ";
  const size_t at = output.find(line);
  ASSERT_NE(at, std::string::npos) << output;
  EXPECT_LT(std::stod(output.substr(at + line.size())), 1e-3);  // mm, within G0
}

// The face blend job: the block's top front edge rounded with radius 5
// (the quarter cylinder about (x, 5, 35)), a sheet blend too large for the
// walls refused with its code; read back, the radius made 8 and updated.
TEST_F(Host, BlendsTheBlocksTopAndFrontAndUpdatesTheRadiusReadBack) {
  std::string output = job().output;
  ASSERT_EQ(job().status, 0) << output;
  const std::string job =
      "== Face blends ==\n"
      "face blend between the block's top and front, normals reversed, radius 5, sewn:\n"
      "  distance from the axis (x, 5, 35) at x = 25, 50, 75: 5.0000 5.0000 5.0000; area 785.398 mm2, block volume "
      "239463.495 mm3\n"
      "  a sheet blend of radius 50 between them: code 4015329\n"
      "  saved with the block before the blend\n";
  EXPECT_NE(output.find(job), std::string::npos) << output;
  const std::string readBack =
      "face blend read back, radius made 8 and updated:\n"
      "  distance from the axis (x, 8, 32) at x = 25, 50, 75: 8.0000 8.0000 8.0000; area 1256.637 mm2, block volume "
      "238626.548 mm3\n";
  EXPECT_NE(output.find(readBack), std::string::npos) << output;
}

// The host's older face blends: the block's top-front sheet blend stored at
// version 89 rebuilt twice by the first-generation pipeline, one segment on
// the quarter cylinder about (x, 5, 35); with the top split at x = 50 two
// segments joined smoothly in one sheet, saved; the reading process updates
// it again at version 89, then at version 90.
TEST_F(Host, RebuildsAVersion89FaceBlendOnTheQuarterCylinder) {
  std::string output = job().output;
  ASSERT_EQ(job().status, 0) << output;
  const std::string tail = " largest distance from the cylinder of radius 5 about (x, 5, 35) ";
  const struct {
    std::string head, shape;
  } updates[] = {
      {"version 89 sheet blend of radius 5 between top and front, update 1",
       "segments 1, miter flags none, sheet bodies 1,"},
      {"version 89 sheet blend of radius 5 between top and front, update 2",
       "segments 1, miter flags none, sheet bodies 1,"},
      {"the same with the top split at x = 50", "segments 2, miter flags 0, sheet bodies 1,"},
      {"older face blend read back, updated at version 89", "segments 2, miter flags 0, sheet bodies 1,"},
      {"lifted to version 90 and updated", "segments 1, miter flags none, sheet bodies 1,"},
  };
  for (const auto& u : updates) {
    SCOPED_TRACE(u.head);
    const std::string head = u.head + ": code 0\n  " + u.shape + tail;
    const size_t at = output.find(head);
    ASSERT_NE(at, std::string::npos) << output;
    EXPECT_LT(std::stod(output.substr(at + head.size())), 0.01);  // mm, within G0
    EXPECT_NE(output.find("mm, area 785.398 mm2, diagnostics none\n", at), std::string::npos) << output;
  }
  EXPECT_NE(output.find("== Older face blends ==\nversion 89"), std::string::npos) << output;
  EXPECT_LT(output.find("saved at version 89 for the reading process"),
            output.find("older face blend read back, updated at version 89"));
}

}  // namespace
