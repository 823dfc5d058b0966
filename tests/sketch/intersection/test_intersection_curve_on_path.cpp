// The intersection curve of a sketch on a path: its loop followed along the
// path when the datum on the path moves, the curve tags kept, the planes
// between the old and the new location cut on the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <cmath>
#include <vector>

#include "../builders/sketch_builder_fixture.h"
#include "datums/datum_methods.h"
#include "datums/datum_on_path.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/update.h"
#include "drafter/sketches.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/references.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/second_process.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "railplane/quilt_mapping.h"
#include "reckon/entity.h"
#include "shapeutil/on_path.h"
#include "sketch/sketch_intersection_curve.h"
#include "vorn/DOP_location.h"
#include "vorn/DOP_parms.h"
#include "vorn/SketchJA/SketchAlongPathBuilder.h"
#include "vorn/Sketch/IntersectionCurveParms.h"

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::Sketch::IntersectionCurveParms;

// Checks that an intersection curve keeps its loop and its curve tags while its plane travels
// along a path. The stepping of the path parameter is tested alone first. The fixture then places
// a sketch halfway along a block edge, and its tests build the curves with CreateBody, move the
// datum with MoveTo and call CreateBody again, since the move alone is not what they measure. The
// save test writes the part and passes the file name through an environment variable to the last
// test, which does its work only in that second process.
TEST(PathSteps, PlanesBetweenTheOldAndTheNewParameter) {
  struct Case {
    double from, to;
    std::vector<double> want;
  } cases[] = {
      {0.4, 0.4 + 1e-12, {0.4 + 1e-12}},
      {0.05, 0.1, {0.05, 0.075, 0.1}},
      {0.9, 0.3, {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3}},
      {0.0, 1.0, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}},
      {0.2, 0.45, {0.2, 0.3, 0.4, 0.45}},
  };
  // Both ends belong to the list unless the move is negligible: a change of 1e-12 gives the new
  // parameter alone. Long moves go in steps of 0.1 with a shorter last one, so 0.2 to 0.45 ends
  // 0.4, 0.45; the short move 0.05 to 0.1 is halved at 0.075.
  for (const Case& c : cases) {
    const std::vector<double> got = Vorn::PGS::PathSteps(c.from, c.to);
    // Must stop the test on a mismatch, as the loop below indexes both lists by the size of one.
    ASSERT_EQ(got.size(), c.want.size()) << c.from << " to " << c.to;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-12) << c.from << " to " << c.to;
  }
}

class IntersectionCurveOnPath : public fixtures::SketchBlockPart {
 protected:
  // Hides the base class's static function of the same name, so that one has to be called
  // explicitly.
  static void SetUpTestSuite() {
    SketchBlockPart::SetUpTestSuite();
    DOP_init_method();
    Sketch_IntersectionCurve_init_method();
  }
  // The order matters: the path edge and the location are set before the path is evaluated and
  // committed, the datum exists only after the commit, and the feature needs that datum's plane as
  // its placement.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SketchBlockPart::SetUp());
    path = Vorn::SketchJA::SketchAlongPathBuilderFactory::Create(CONTEXT_ask_work_part_p(), nullptr);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(SC_section_add_input(path->GetSection(), OM_ask_object_tag(block.edge("top front"))), 0);
    // The expression holds a percentage, the feature a fraction: "50" here is read back as the
    // parameter 0.5.
    ASSERT_EQ(EXP_edit_exp(part, path->GetPlaneLocation()->GetExp(), "50"), 0);
    path->EvaluatePath();
    sketch = path->commit();
    ASSERT_TRUE(SKET_is_sop(sketch));
    SKET_ask_slave_dop(sketch, &dop, nullptr);
    ASSERT_NE(dop, nullptr);
    ASSERT_EQ(SKET_activate_sketch(sketch), 0);
    ASSERT_EQ(CM_create_frec(IntersectionCurveParms::ThisClassId, &record), 0);
    parms = static_cast<IntersectionCurveParms*>(FREC_ask_parms(record));
    parms->SetDistTolerance(0.01);
    parms->SetAngTolerance(0.5);
    Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
    // These four faces run along the path edge, so the plane cuts them in one closed loop of four
    // lines. Its length of 200 is twice 60 plus 40 and stays the same wherever the plane stands on
    // the path.
    for (const char* n : {"top", "bottom", "front", "back"}) ASSERT_EQ(SC_collector_add_input(c, Face(n)), 0);
    parms->SetFaceCollector(c);
    Vorn::FACE_REFERENCE* plane = FREF_ask_fref_of_dplane(Dop()->ask_plane());
    // Made only when the plane has no face reference yet, so an existing one is reused.
    if (!plane) plane = FREF_create_dplane_fref(MODL_ask_feature_of_rm_entity(Dop()->ask_plane()));
    ASSERT_NE(plane, nullptr);
    parms->SetPlacementFace(plane);
  }
  void TearDown() override {
    OM_delete_object(path);
    SketchBlockPart::TearDown();
  }
  Vorn::DOP_parms* Dop() const { return static_cast<Vorn::DOP_parms*>(FREC_ask_parms(dop)); }
  // Edits the datum's location and runs the update, so the plane has moved by the time the caller
  // builds the curves again.
  void MoveTo(const char* percent) {
    Vorn::EXP_expression* e = Dop()->ask_location()->ask_arc_percentage_expression();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(EXP_edit_exp(part, e, percent), 0);
    UPDATE_do_update();
  }
  // Copies the tags and frees the array it was given. Sorting makes two results comparable
  // whatever order the feature lists its curves in.
  std::vector<tag_t> Curves() const {
    tag_t* curves = nullptr;
    const int n = Sketch_IntersectionCurve_ask_curves_of_frec(record, &curves);
    std::vector<tag_t> out(curves, curves + n);
    SM_free(curves);
    std::sort(out.begin(), out.end());
    return out;
  }
  // The x the curves lie at (their ends' mean), and their length.
  static void Place(const std::vector<tag_t>& curves, double* x, double* length) {
    *x = *length = 0;
    // Each curve adds its midpoint divided by the number of curves: four lines at x = 50 add 12.5
    // each. An empty list never reaches the division and leaves both results 0. The distance
    // between the ends is the length only because the curves are straight.
    for (tag_t c : curves) {
      double s[3], e[3];
      ASSERT_EQ(em20(c, s, e), 0);
      *x += 0.5 * (s[0] + e[0]) / static_cast<double>(curves.size());
      *length += std::hypot(e[0] - s[0], e[1] - s[1], e[2] - s[2]);
    }
  }
  Vorn::SketchJA::SketchAlongPathBuilder* path = nullptr;
  tag_t sketch = 0;
  FEATURE_RECORD* dop = nullptr;
  FEATURE_RECORD* record = nullptr;
  IntersectionCurveParms* parms = nullptr;
};

TEST_F(IntersectionCurveOnPath, TheLoopFollowsTheDatumAlongThePath) {
  int created = 0;
  ASSERT_EQ(parms->CreateBody(2, &created), 0);
  const std::vector<tag_t> before = Curves();
  ASSERT_EQ(before.size(), 4u);
  double x = 0, length = 0;
  Place(before, &x, &length);
  EXPECT_NEAR(x, 50.0, 1e-6);
  EXPECT_NEAR(length, 200.0, 1e-6);
  EXPECT_NEAR(parms->GetParameterAtOldLocation(), 0.5, 1e-12);
  MoveTo("70");
  ASSERT_EQ(parms->CreateBody(2, &created), 0);
  // Equal tags mean the curves were changed in place, so whatever refers to them still finds them.
  EXPECT_EQ(Curves(), before);
  Place(Curves(), &x, &length);
  // The percentage may count from either end of the 100 long edge, so 70 percent is x = 70 or x =
  // 30. The starting place at 50 is the same from both ends.
  EXPECT_TRUE(std::fabs(x - 70) < 1e-6 || std::fabs(x - 30) < 1e-6) << x;
  EXPECT_NEAR(length, 200.0, 1e-6);
  // The old location moves up to the one just built, which makes it the starting point of the next
  // move.
  EXPECT_NEAR(parms->GetParameterAtOldLocation(), 0.7, 1e-12);
  for (tag_t c : Curves()) EXPECT_EQ(SKET_ask_parent_sketch(c), sketch);
}

// Every kernel call of the update on the path failed in turn: the code
// comes back and the curves are those it had; the last run follows the loop.
TEST_F(IntersectionCurveOnPath, EachKernelFailureOfTheUpdateComesBackWithTheCurvesAsTheyWere) {
  int created = 0;
  ASSERT_EQ(parms->CreateBody(2, &created), 0);
  const std::vector<tag_t> before = Curves();
  // Built once and moved before any failure is provoked, so each failing run has curves to
  // preserve and a real move to carry out.
  MoveTo("70");
  // CreateBody can raise as well as return a code, so it runs behind the firewall, whose result is
  // what the failing helper gets to see.
  const int failed = fixtures::fail_each_kernel_call([&] {
    return Vorn::Error::firewall(__FILE__, __LINE__, [&] { return parms->CreateBody(2, &created); },
                                 Vorn::Error::CatchPolicy{Vorn::Error::passes_nothing, Vorn::Error::reports_none});
  });
  // Without at least one provoked failure the checks below would prove nothing about recovery.
  EXPECT_GT(failed, 0);
  EXPECT_EQ(Curves(), before);
  double x = 0, length = 0;
  Place(Curves(), &x, &length);
  EXPECT_TRUE(std::fabs(x - 70) < 1e-6 || std::fabs(x - 30) < 1e-6) << x;
}

// The name of the environment variable shared by both processes: the writing test passes it on
// with the file's path, the reading test looks it up.
const char* const kReadBackFile = "SKETCH_INTERSECTION_CURVE_READ_BACK_FILE";

TEST_F(IntersectionCurveOnPath, SavedAndReadBackInANewProcess) {
  int created = 0;
  ASSERT_EQ(parms->CreateBody(2, &created), 0);
  ASSERT_EQ(Curves().size(), 4u);
  // A writable array, since mkdtemp replaces the six X characters in place with a unique ending.
  char folder[] = "/tmp/sketch_intersection_read_back_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/intersection.prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), file.c_str()), 0);
  // The test is chosen by its name as text, so renaming the suite or the test below means changing
  // this string too.
  const int status = fixtures::run_tests_in_second_process("IntersectionCurveReadBack.InANewProcess", kReadBackFile,
                                                           file, false);
  // Removed before the status is checked, so a failed reading process leaves no folder behind.
  std::filesystem::remove_all(folder);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

// A new process shares none of the first one's set-up, so the init methods run again here before
// the file is read. No part is created, as the feature comes from the file.
class IntersectionCurveReadBack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    DATUM_init_method();
    DOP_init_method();
    Sketch_IntersectionCurve_init_method();
  }
};

// The reading process: the curve's sketch lies on the path; the datum moved
// along it, the update follows the loop there and keeps the four curve tags.
TEST_F(IntersectionCurveReadBack, InANewProcess) {
  const char* path = std::getenv(kReadBackFile);
  // In an ordinary run the variable is not set, and the test skips instead of failing.
  if (!path) GTEST_SKIP() << "run by IntersectionCurveOnPath.SavedAndReadBackInANewProcess";
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, IntersectionCurveParms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  auto* p = static_cast<IntersectionCurveParms*>(FREC_ask_parms(saved.feature));
  tag_t* array = nullptr;
  const int n = Sketch_IntersectionCurve_ask_curves_of_frec(saved.feature, &array);
  std::vector<tag_t> before(array, array + n);
  SM_free(array);
  // Also guards the access to the first curve on the next line.
  ASSERT_EQ(before.size(), 4u);
  const tag_t sketch = SKET_ask_parent_sketch(before[0]);
  ASSERT_TRUE(SKET_is_sop(sketch));
  FEATURE_RECORD* dop = nullptr;
  SKET_ask_slave_dop(sketch, &dop, nullptr);
  ASSERT_NE(dop, nullptr);
  // The value comes from the file and shows that the old location is saved with the feature, so
  // the move below starts from 0.5.
  EXPECT_NEAR(p->GetParameterAtOldLocation(), 0.5, 1e-12);
  auto* dopParms = static_cast<Vorn::DOP_parms*>(FREC_ask_parms(dop));
  ASSERT_EQ(EXP_edit_exp(saved.part, dopParms->ask_location()->ask_arc_percentage_expression(), "70"), 0);
  UPDATE_do_update();
  int created = 0;
  ASSERT_EQ(p->CreateBody(2, &created), 0);
  array = nullptr;
  const int m = Sketch_IntersectionCurve_ask_curves_of_frec(saved.feature, &array);
  std::vector<tag_t> after(array, array + m);
  SM_free(array);
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
  double s[3], e[3];
  // One curve is enough for the place, as all four lie in the moved plane and the sorted order
  // does not matter.
  ASSERT_EQ(em20(after[0], s, e), 0);
  EXPECT_TRUE(std::fabs(s[0] - 70) < 1e-6 || std::fabs(s[0] - 30) < 1e-6) << s[0];
}

}  // namespace
