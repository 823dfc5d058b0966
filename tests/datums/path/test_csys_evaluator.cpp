// The path coordinate-system evaluator: lengths and frames on block edges and
// a circle, locations by percentage, arc length and point, automatic
// extension, the seam of a closed path, path checks and orienting faces.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "datums/datum_path.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/journal.h"
#include "ledger/ki.h"
#include "path_fixture.h"
#include "shapeutil/extend_data.h"
#include "vorn/PGS/PdatumOrientingRibbonEvaluator.h"
#include "vorn/PlaneUI/PathThruPointEvaluator.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"
#include "vxplus/algorithm_version.h"

namespace {

using path_tests::distance;
using path_tests::PathPart;
using path_tests::raised_code;
using Vorn::Math::Point3;
using Vorn::Math::Vector3;

constexpr double kPi = 3.14159265358979323846;

double Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

class CsysEvaluator : public PathPart {
 protected:
  // Null pointers stand for the axes that are not wanted; only the origin is asked for and
  // returned.
  Point3 Origin(Vorn::PDATUM_csys_evaluator* e, double t) {
    Point3 p;
    e->evaluate(t, &p, nullptr, nullptr, nullptr);
    return p;
  }
};

// Runs the same checks on an open edge, a closed path with corners and a smooth closed one, so the
// length and the 0 to 1 parameter range do not depend on the shape of the path.
TEST_F(CsysEvaluator, PathLengthsAndFramesOnEdgesAndACircle) {
  struct Row {
    const char* what;
    Vorn::SC_section* section;
    double length;
  };
  const Row rows[] = {{"edge", Section({"top front"}), 100.0},
                      {"square", Square(), 320.0},
                      {"circle", Circle(50), 2 * kPi * 50}};
  for (const Row& row : rows) {
    Vorn::PDATUM_csys_evaluator* e = Csys(row.section);
    // The tolerance grows with the length: 1e-4 for the 100 mm edge, about 3e-4 for the circle.
    EXPECT_NEAR(e->get_path_length(), row.length, 1e-6 * row.length) << row.what;
    EXPECT_EQ(e->start_parameter(), 0.0);
    EXPECT_EQ(e->end_parameter(), 1.0);
    for (double t : {0.1, 0.5, 0.9}) {
      CSYS_s csys;
      e->evaluate_csys(t, &csys);
      const double* m = csys.matrix;
      // Dot products of the matrix rows, stored one after the other: 1 for a row with itself, 0
      // for two different rows. This shows unit, perpendicular axes but not their handedness.
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          EXPECT_NEAR(m[3 * i] * m[3 * j] + m[3 * i + 1] * m[3 * j + 1] + m[3 * i + 2] * m[3 * j + 2], i == j ? 1.0 : 0.0,
                      1e-9)
              << row.what;
    }
  }
  // On the front edge: the plane at the middle, z along the edge, x along a face.
  Vorn::PDATUM_csys_evaluator* front = Csys(Section({"top front"}));
  Point3 o;
  Vector3 z, x, y;
  front->evaluate(0.5, &o, &z, &x, &y);
  EXPECT_NEAR(o.x, 50, 1e-9);
  EXPECT_NEAR(o.z, 40, 1e-9);
  // The absolute value is taken because the edge may run along +x or -x.
  EXPECT_NEAR(std::fabs(z.x), 1.0, 1e-12);
  // The edge borders two faces, so two answers are right: +y lies in the top face, -z in the front
  // face.
  EXPECT_TRUE(std::fabs(x.y - 1.0) < 1e-9 || std::fabs(x.z + 1.0) < 1e-9);
  EXPECT_FALSE(front->is_closed());
  EXPECT_TRUE(Csys(Circle())->is_closed());
}

// The plane evaluator is a cache that depends on the orientation. Setting an equal vector must
// keep the pointer, while a different one empties it until the next evaluation builds it again.
TEST_F(CsysEvaluator, TheSameOrientationTwiceKeepsTheEvaluators) {
  Vorn::PDATUM_csys_evaluator* e = Csys(Section({"top front"}));
  Vector3 up{0, 0, 1};
  e->set_normal_to_vector(&up);
  // The pointer is kept for comparison only; it belongs to the evaluator and is gone after the
  // change of direction below.
  void* planes = e->get_plane_evaluator();
  e->set_normal_to_vector(&up);
  EXPECT_EQ(e->the_plane_evaluator_cpp, planes);
  Vector3 side{0, 1, 0};
  e->set_normal_to_vector(&side);
  EXPECT_EQ(e->the_plane_evaluator_cpp, nullptr);
  Vector3 z;
  // This evaluation has to build new planes, and their normal follows the side vector just set.
  e->evaluate(0.5, nullptr, &z, nullptr, nullptr);
  EXPECT_NEAR(z.y, 1.0, 1e-12);
  // Revolving about an axis along z through the block's corner.
  Point3 corner{0, 0, 0};
  // The middle of the edge is (50, 0, 40) and the axis is the z axis. The plane through both
  // contains x and z, so its normal is along y, with either sign.
  e->set_revolve(&corner, &up);
  e->evaluate(0.5, nullptr, &z, nullptr, nullptr);
  EXPECT_NEAR(z.z, 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(z.y), 1.0, 1e-12);  // the middle of the front edge lies on the x axis's side
}

TEST_F(CsysEvaluator, LocationsByPercentageArcLengthAndPoint) {
  Vorn::PDATUM_csys_evaluator* e = Csys(Section({"top front"}));
  const Point3 start = Origin(e, 0.0);
  // The sign lets the test place points from the start of the edge without relying on its
  // direction.
  const double sign = start.x < 50 ? 1.0 : -1.0;  // the edge runs along +x or -x
  EXTEND_data d;
  d.kind = EXTEND_percentage;
  // The edge is 100 mm long, so the value 25 gives 0.25 both as a percentage and as an arc length;
  // the next kind reuses it unchanged.
  d.value = 25;
  EXPECT_NEAR(e->parameter_at_extend(&d), 0.25, 1e-12);
  d.kind = EXTEND_arc_length;
  EXPECT_NEAR(e->parameter_at_extend(&d), 0.25, 1e-12);
  d.kind = EXTEND_through_point;
  EXPECT_NEAR(e->parameter_at_extend(&d), 0.5, 1e-12);  // no point: the middle
  d.has_point = true;
  // The point lies 30 mm along the edge and 5 mm in front of it. Its distance from the path does
  // not matter: 30 of 100 gives 0.3.
  d.point[0] = start.x + sign * 30;
  d.point[1] = -5;
  d.point[2] = 40;
  EXPECT_NEAR(e->parameter_at_extend(&d), 0.3, 1e-9);
  // A kind other than the three above raises an error and gives no default location.
  d.kind = 9;
  EXPECT_EQ(raised_code([&] { e->parameter_at_extend(&d); }), PDATUM_ERR_unsupported);
  // A path without curves has no length: arc lengths raise its code.
  Vorn::PDATUM_csys_evaluator* empty = Csys(Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5));
  d.kind = EXTEND_arc_length;
  EXPECT_EQ(raised_code([&] { empty->parameter_at_extend(&d); }), PDATUM_ERR_empty_path);
}

TEST_F(CsysEvaluator, APointBeyondTheStartExtendsThePath) {
  Vorn::PDATUM_csys_evaluator* e = Csys(Section({"top front"}));
  const Point3 s = Origin(e, 0.0), t = Origin(e, 1.0);
  // A fifth of the length before the start: with an edge from x = 0 to x = 100 this is x = -20,
  // hence the parameter -0.2.
  Point3 before{s.x + (s.x - t.x) * 0.2, s.y, s.z};
  bool extended = false;
  EXPECT_NEAR(e->parameter_at_origin(&before, -0.2, true, &extended), -0.2, 1e-9);
  EXPECT_TRUE(extended);
  EXPECT_TRUE(e->has_limits);
  // The limit is set beyond the -20 percent that the point needs, and the back limit stays at the
  // end of the path.
  EXPECT_NEAR(e->limit_front_percent, -25.0, 1e-12);
  EXPECT_NEAR(e->limit_back_percent, 100.0, 1e-12);
  // Without extension allowed the nearest end answers.
  Vorn::PDATUM_csys_evaluator* fixed = Csys(Section({"top front"}));
  // Three lengths before the start, for example x = -300 on an edge from 0 to 100.
  Point3 far{s.x + (s.x - t.x) * 3.0, s.y, s.z};
  // The hint 0.5 has no effect here; the answer is the start, the end nearer to the point. This
  // call comes before the one that may extend, because both use the same evaluator.
  EXPECT_NEAR(fixed->parameter_at_origin(&far, 0.5, false, &extended), 0.0, 1e-12);
  EXPECT_FALSE(extended);
  EXPECT_NEAR(fixed->parameter_at_origin(&far, 0.5, true, &extended), -3.0, 1e-9);
  EXPECT_TRUE(extended);
}

TEST_F(CsysEvaluator, AutomaticExtensionStopsAfterTenLengths) {
  Vorn::PDATUM_csys_evaluator* e = Csys(Section({"top front"}));
  const Point3 s = Origin(e, 0.0), t = Origin(e, 1.0);
  Point3 beside{(s.x + t.x) / 2, 10, 40};  // as far from both ends
  // With equal distances neither end is preferred, so one call adds a length at both: 0 to 100
  // percent becomes -100 to 200.
  ASSERT_TRUE(e->auto_extend(&beside));
  EXPECT_NEAR(e->limit_front_percent, -100, 1e-9);
  EXPECT_NEAR(e->limit_back_percent, 200, 1e-9);
  Vorn::PDATUM_csys_evaluator* g = Csys(Section({"top front"}));
  Point3 before{s.x + (s.x - t.x) * 0.5, s.y, s.z};
  int extensions = 0;
  while (g->auto_extend(&before)) ++extensions;
  // Each call adds a length before the start (and past the end once the
  // point is as far from both): the eleventh would pass -1000 percent.
  EXPECT_EQ(extensions, 10);
  // The point is at -50 percent. The first two calls extend only the front, to -200, where both
  // ends are 150 away. The other eight extend both ends, which gives -1000 in front and 100 + 8 *
  // 100 = 900 at the back.
  EXPECT_NEAR(g->limit_front_percent, -1000, 1e-9);
  EXPECT_NEAR(g->limit_back_percent, 900, 1e-9);
  EXPECT_FALSE(Csys(Circle())->auto_extend(&before));  // a closed path is never extended
}

// On the circle, parameters 0 and 1 are the same point, so distance alone cannot choose between
// them and the nearer one to the hint is returned.
TEST_F(CsysEvaluator, AtTheSeamOfAClosedPathTheHintPicksTheEnd) {
  Vorn::PDATUM_csys_evaluator* e = Csys(Circle());
  Point3 seam = Origin(e, 0.0);
  EXPECT_EQ(e->parameter_at_origin(&seam, 0.9, true, nullptr), 1.0);
  EXPECT_EQ(e->parameter_at_origin(&seam, 0.1, true, nullptr), 0.0);
  Point3 quarter = Origin(e, 0.25);
  // Away from the seam the position decides: the hint 0.3 does not move the answer from 0.25.
  EXPECT_NEAR(e->parameter_at_origin(&quarter, 0.3, true, nullptr), 0.25, 1e-9);
}

// Before version 5000 the parameters come in the order of the path; from then on the nearest point
// comes first.
TEST_F(CsysEvaluator, ParametersThroughAPointAreSortedFromVersion5000) {
  // The middle of the 100 by 60 rectangle, with one perpendicular foot on each side: two are 30 mm
  // away and two are 50 mm away, which makes the four parameters expected below.
  Point3 centre{50, 30, 40};
  for (const int version : {4000, 8000}) {
    Vorn::VXPlus::AlgorithmVersion scope;
    scope.Set(version);
    Vorn::PDATUM_csys_evaluator* e = Csys(Square());
    int n = 0;
    Vorn::PoolArray<double> params;
    e->all_parameters_at_point_in_space(&centre, false, &n, params.out());
    ASSERT_EQ(n, 4) << version;
    if (version < 5000) {
      for (int i = 1; i < n; ++i) EXPECT_LT(params[i - 1], params[i]);
    } else {
      // Points at 30, 30, 50 and 50 mm contain ties, so equal distances are allowed, with a small
      // slack for rounding.
      for (int i = 1; i < n; ++i)
        EXPECT_LE(distance(Origin(e, params[i - 1]), centre), distance(Origin(e, params[i]), centre) + 1e-9);
    }
  }
}

TEST_F(CsysEvaluator, PathChecksAnswerTheirCodes) {
  struct Row {
    const char* what;
    Vorn::SC_section* section;
    int code;
    // The expected value of the flag: true only in the rows where the path fails for its corners
    // and for nothing else.
    bool tangent_only;
  };
  const Row rows[] = {
      {"none", nullptr, PDATUM_ERR_no_path, false},
      {"no curves", Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5), PDATUM_ERR_path_no_curves, false},
      {"two loops", Section({"top front", "bottom back"}), PDATUM_ERR_path_loops, false},
      {"open with a corner", Section({"top front", "front right"}), PDATUM_ERR_path_not_smooth, true},
      {"four corners", Square(), PDATUM_ERR_path_not_smooth, true},
      {"one edge", Section({"top front"}), 0, false},
      {"circle", Circle(), 0, false},
  };
  for (const Row& row : rows) {
    // Starts as the opposite of the expected value, so a row passes only if the call writes the
    // flag, also for a null section and for a path without errors.
    bool tangent = !row.tangent_only;
    EXPECT_EQ(Vorn::PDATUM_csys_evaluator::ValidatePath(row.section, &tangent), row.code) << row.what;
    EXPECT_EQ(tangent, row.tangent_only) << row.what;
    // The flag is optional; leaving it out must not change the code.
    EXPECT_EQ(Vorn::PDATUM_csys_evaluator::ValidatePath(row.section), row.code) << row.what;
  }
}

// Handing out the caches passes their ownership to the caller: the evaluator forgets its pointers,
// and the test has to delete both objects.
TEST_F(CsysEvaluator, HandedOutEvaluatorsAreTheCallersAndNewOnesAreBuilt) {
  Vorn::PDATUM_csys_evaluator* e = Csys(Section({"top front"}));
  void *planes = nullptr, *cse = nullptr;
  e->give_cache(&planes, &cse);
  ASSERT_NE(planes, nullptr);
  ASSERT_NE(cse, nullptr);
  EXPECT_EQ(e->the_plane_evaluator_cpp, nullptr);
  // The evaluator stays usable; this evaluation builds the new planes that the next check looks
  // at.
  EXPECT_NEAR(Origin(e, 0.5).z, 40, 1e-9);
  // The old planes are still alive here, so the new ones cannot have the same address. Deleting
  // them earlier would make this comparison meaningless.
  EXPECT_NE(e->the_plane_evaluator_cpp, planes);
  // The caches come as void pointers and must be cast back to their interface before they are
  // deleted.
  delete static_cast<Vorn::PGS::ICoordinateSystemEvaluator*>(cse);
  delete static_cast<Vorn::PGS::IPlaneEvaluator*>(planes);
}

TEST_F(CsysEvaluator, OrientingFacesGiveTheTangentAndNormalInTheirFace) {
  Vorn::PDATUM_csys_evaluator* e = Csys(Section({"top front"}));
  Vorn::SC_collector* faces = Vorn::SC_collectorFactory::object(part);
  ASSERT_EQ(SC_collector_add_input(faces, Tag(block.face("top"))), 0);
  // The top face borders the edge, so the directions at a point of the path can be taken from that
  // face.
  e->SetOrientingFaces(faces);
  ASSERT_NE(e->GetOrientingFaceEvaluator(), nullptr);
  Vector3 z;
  e->evaluate(0.5, nullptr, &z, nullptr, nullptr);
  Vector3 tangent, normal;
  ASSERT_TRUE(e->EvaluateTangentNormalAxisUsingOrientingFaces(0.5, &z, &tangent, &normal));
  EXPECT_NEAR(std::fabs(tangent.y), 1.0, 1e-6);  // along the top face, across the edge
  // The cross product of z and the tangent. For z = (1, 0, 0) and tangent = (0, 1, 0) it is (0, 0,
  // 1).
  const Vector3 n{z.y * tangent.z - z.z * tangent.y, z.z * tangent.x - z.x * tangent.z,
                  z.x * tangent.y - z.y * tangent.x};
  // The sign counts here: a normal pointing the other way would give -1 where 1 is expected.
  EXPECT_NEAR(Dot(normal, n), Dot(n, n), 1e-9);
  // Without faces there is no orienting evaluator.
  EXPECT_FALSE(Csys(Section({"top front"}))->EvaluateTangentNormalAxisUsingOrientingFaces(0.5, &z, &tangent, &normal));
}

TEST_F(CsysEvaluator, ThroughPointSolutionOfAPathEvaluator) {
  auto* through = Keep(Vorn::PlaneUI::PathThruPointEvaluatorFactory::Create(nullptr));
  // Neither value is a possible answer, so a zero length shows that the call wrote it even though
  // it found nothing.
  double length = -1, t = -1;
  EXPECT_FALSE(through->FindThroughPointSolution(Point3{1, 2, 3}, &length, &t));
  EXPECT_EQ(length, 0.0);
  Vorn::SC_section* front = Section({"top front"});
  through->SetPath(front);
  const Point3 s = Origin(Csys(front), 0.0);
  // The point is 30 mm from the start whichever way the edge runs. The length comes in millimetres
  // and t as a fraction of the path.
  ASSERT_TRUE(through->FindThroughPointSolution(Point3{s.x < 50 ? 30.0 : 70.0, -5, 40}, &length, &t));
  EXPECT_NEAR(t, 0.3, 1e-9);
  EXPECT_NEAR(length, 30, 1e-6);
}

// A kernel handler that raises an internal error (code 0) instead of the kernel's.
void RaiseInternal(const VX_ERROR_s*) { ERROR_internal(__FILE__, __LINE__, "interrupted"); }

// A failed kernel call finds no solution, or the one there is; an internal
// error goes on to the caller.
TEST_F(CsysEvaluator, ThroughPointSolutionUnderFailures) {
  auto* through = Keep(Vorn::PlaneUI::PathThruPointEvaluatorFactory::Create(nullptr));
  Vorn::SC_section* front = Section({"top front"});
  through->SetPath(front);
  const Point3 s = Origin(Csys(front), 0.0);
  const Point3 at{s.x < 50 ? 30.0 : 70.0, -5, 40};
  double length = -1, t = -1;
  // An undisturbed run counts the kernel calls of one solution; the loop below then makes them
  // fail one at a time.
  const long first = VXT_call_count();
  ASSERT_TRUE(through->FindThroughPointSolution(at, &length, &t));
  const long calls = VXT_call_count() - first;
  ASSERT_GT(calls, 0);
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(k);
    VXT_fail_call(static_cast<int>(k), 999);
    bool found = false;
    EXPECT_NO_THROW(found = through->FindThroughPointSolution(at, &length, &t));
    // Disarmed before the checks, so that a failure which was not reached cannot strike the next
    // round.
    VXT_fail_call(0, 0);
    // Both outcomes are accepted, but a solution that is reported must still be the right one.
    if (found) {
      EXPECT_NEAR(t, 0.3, 1e-9);
    }
    // A failure that was dealt with must not remain recorded as the last one.
    EXPECT_FALSE(ERROR_is_last_failure());
  }
  // The handler is replaced for the whole process, so it has to be put back before the test ends.
  // No fatal check stands in between that could leave the test early.
  VXP_set_error_handler(RaiseInternal);
  VXT_fail_call(1, 999);
  // Starts at -1 because 0 is the code expected; -1 at the end would mean that nothing was raised.
  int raised = -1;
  try {
    through->FindThroughPointSolution(at, &length, &t);
  } catch (const Vorn::Error::Exception& e) {
    raised = e.askCode();
    e.endHandling();
  }
  VXT_fail_call(0, 0);
  KI_install_error_handler();
  EXPECT_EQ(raised, 0);
}

}  // namespace

namespace {

// The evaluators' caches made inside a mark that is rolled back: the
// restored objects name none of them and none is lost (the sanitizer's leak
// check sees a lost one); built again, they answer as before. Each row
// fills its caches and reads one answer.
TEST_F(CsysEvaluator, CachesMadeInsideARolledBackMarkAreNotLost) {
  Vorn::SC_section* square = Square();
  PLN3_s plane{{50, 0, 0}, {1, 0, 0}};
  // The objects are created before the marks are set, so a roll-back restores them and does not
  // remove them.
  auto* rail = Keep(Vorn::PDATUM_rail_plane_intersectFactory::for_initial_creation_general(square, &plane));
  Vorn::PDATUM_csys_evaluator* frames = Csys(Section({"top front"}));
  // A second evaluator on the same edge, so the ribbon row does not find caches filled by the
  // frame row.
  Vorn::PDATUM_csys_evaluator* ribbons = Csys(Section({"top front"}));
  const struct {
    const char* what;
    std::function<double()> fill;
    double answer;
  } rows[] = {
      {"rail-plane crossings", [&] { return static_cast<double>(rail->compute_all_intersections()); }, 2.0},
      {"planes and frames",
       [&] {
         Point3 o;
         Vector3 z, x, y;
         frames->evaluate(0.25, &o, &z, &x, &y);
         return o.x;
       },
       25.0},
      {"ribbons and their axes",
       [&] {
         Vector3 normal{1, 0, 0}, tangent, across;
         // A missing evaluator answers -1, which an absolute value cannot be, so it is not
         // mistaken for the expected 0.
         if (!ribbons->get_ribbon_plane_intersect(true) || !ribbons->get_ribbon_axis_eval(true)) return -1.0;
         ribbons->evaluate_tangent_normal_axis(true, 0.5, &normal, &tangent, &across);
         return std::fabs(Dot(tangent, normal));
       },
       0.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // The first round enters its mark with the caches not yet filled by the row, the second with
    // those built after the first roll-back.
    for (int round = 0; round < 2; ++round) {
      int mark = 0;
      ASSERT_EQ(OM_journal_set_mark(&mark), 0);
      EXPECT_NEAR(row.fill(), row.answer, 1e-6);
      ASSERT_EQ(OM_journal_goto_mark(mark), 0);
      ASSERT_EQ(OM_journal_delete_mark(mark), 0);
      // The same function is called outside the mark, so it must work from the restored state.
      EXPECT_NEAR(row.fill(), row.answer, 1e-6) << "built again after the roll-back";
    }
  }
  EXPECT_EQ(rail->the_rpi_cpp, rail->get_rpi()) << "the live engine is kept";
  // Dropping the frames empties the cache at once, and the next evaluation builds it again.
  frames->invalidate_csys();
  EXPECT_EQ(frames->the_cse_cpp, nullptr);
  EXPECT_NEAR(Origin(frames, 0.5).x, 50, 1e-9);
}

}  // namespace
