// Datum planes from dialog inputs: the method the kinds choose, the datum it
// creates, and the dispatcher's own rules.

#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "datums/datum_create_by_method.h"
#include "dialog_fixture.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "visual/display.h"
#include "vorn/FRENET_DPLANE_PARMS.h"
#include "vorn/PRL_PNT_DPLANE_FTR_PARMS.h"
#include "vorn/TAN_TAN_DPLANE_PARMS.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace dialog {
namespace {

using Vorn::CM_reference;

// A placement the case leaves open (the candidate a tangent method picks).
constexpr double kAny = std::numeric_limits<double>::quiet_NaN();

// One row of the plane table. kAny is looked for in the first component only: in point[0] it
// limits the check to the normal's direction, and in normal[0] it leaves just the existence of the
// plane entity to check.
struct PlaneCase {
  const char* name;
  int kinds[2];
  std::function<std::vector<CM_reference*>()> references;
  // One point selector for each reference position; a position that holds no point keeps 0.
  int values[3];
  // Chooses among the variants of one method. Under method 103, options 1 and 2 give a tangent
  // parallel plane, 3 a tangent normal one and 6 a plane at an angle through the cylinder.
  int option;
  int method;
  // Angle and offset are expression texts, not numbers, so a row can only be wrong in them through
  // their syntax or value at evaluation.
  const char* angle;
  const char* offset;
  const char* type;    // type string of the created record
  double point[3];     // a point of the plane
  double normal[3];    // its unit normal (either sense)
};

// Drives ui_create_relative_dplane through Run; tests that must see an untouched failure code or
// set further arguments call the dispatcher directly.
class DialogPlaneTest : public DialogTest {
 protected:
  // Runs the plane dispatcher on references 1 to 3 with a table of one entry.
  int Run(const int kinds_in[2], std::vector<CM_reference*> refs, int values_in[3], int option, int method,
          const char* angle = "0", const char* offset = "0", int* found = nullptr, int inquire = 0,
          int* classes = nullptr, int kinds_out[2] = nullptr) {
    CM_reference* references[3] = {nullptr, nullptr, nullptr};
    for (std::size_t i = 0; i < refs.size() && i < 3; ++i) references[i] = refs[i];
    // The dispatcher changes kinds in place, so it works on a copy and the clamped values reach
    // the caller only through kinds_out. A caller's classes array is passed as it is, and changes
    // to it stay visible.
    int kinds[2] = {kinds_in[0], kinds_in[1]};
    unsigned int tags[3] = {0, 0, 0};
    int values[3] = {values_in[0], values_in[1], values_in[2]};
    int no_classes[2] = {0, 0};
    // Because failure starts at 0, a result of 0 means either success or a code that was left
    // unwritten; callers pair it with the method found or the number of records.
    int found_slot = -1, failure = 0;
    // An out-of-range kind is stored at index 0 to keep the write inside the table. For -1 this is
    // also the entry the dispatcher reads after clamping.
    Table table(kinds[0] < 0 ? 0 : kinds[0] > 8 ? 0 : kinds[0], kinds[1] < 0 ? 0 : kinds[1] > 8 ? 0 : kinds[1],
                method);
    ui_create_relative_dplane(nullptr, references, kinds, tags, values, classes ? classes : no_classes, option,
                              table.get(), inquire, Vorn::UString(angle), Vorn::UString(offset), 0, Vorn::UString(""),
                              nullptr, nullptr, found ? found : &found_slot, &failure);
    if (kinds_out) kinds_out[0] = kinds[0], kinds_out[1] = kinds[1];
    return failure;
  }
};

TEST_F(DialogPlaneTest, KindsChooseTheMethodAndItsPlane) {
  // The three helpers return the common base pointer, so that a braced list mixing axes, edges and
  // faces deduces std::vector<CM_reference*>, the type the rows' functions must return.
  auto axis = [this](double x0, double y0, double z0, double x1, double y1, double z1) {
    const double a[3] = {x0, y0, z0}, b[3] = {x1, y1, z1};
    return static_cast<CM_reference*>(DatumAxis(a, b));
  };
  auto edge = [this](const char* n) { return static_cast<CM_reference*>(block.edge(n)); };
  auto face = [this](const char* n) { return static_cast<CM_reference*>(block.face(n)); };
  CM_reference* side = cyl.face("side");
  // Lengths for two slanted normals. The vertical axis at (10, 10) and a point on the front left
  // edge at (0, 0) span the plane x = y, with normal (1, -1, 0) / sqrt 2. From the top front edge
  // (y 0, z 40) to the bottom back edge (y 60, z 0) the plane runs along (0, 60, -40), so its
  // normal is (0, 2, 3) / sqrt 13.
  const double s2 = std::sqrt(2.0), s13 = std::sqrt(13.0);
  // Some methods create different record types depending on the geometry. Method 101 gives an
  // angle plane for an edge parallel to the face, but for the oblique direction (0, 30, 40) it
  // gives a plane through the edge and normal to the face: the cross product with z points along
  // x, whatever the 30 degrees say. Methods 102, 3 and 6 have such pairs too, the last two falling
  // back to a plane from the cylinder alone when the line is skew to its axis.
  const std::vector<PlaneCase> cases = {
      {"edge edge", {2, 2}, [&] { return std::vector{edge("top front"), edge("bottom front")}; }, {0, 0, 0}, 0, 1,
       "0", "0", "EDGE_EDGE_DATUM_PLANE", {0, 0, 0}, {0, 1, 0}},
      {"point then plane", {1, 3}, [&] { return std::vector{edge("top front"), face("bottom")}; }, {2, 0, 0}, 0, 2,
       "0", "0", "PARALLEL_THROUGH_POINT_DATUM_PLANE", {0, 0, 40}, {0, 0, 1}},
      {"plane then point", {3, 1}, [&] { return std::vector{face("bottom"), edge("top back")}; }, {0, 2, 0}, 0, 2,
       "0", "0", "PARALLEL_THROUGH_POINT_DATUM_PLANE", {0, 60, 40}, {0, 0, 1}},
      {"edge parallel", {2, 3}, [&] { return std::vector{edge("top back"), face("bottom")}; }, {0, 0, 0}, 0, 8,
       "0", "0", "EDGE_PARALLEL_DATUM_PLANE", {0, 60, 40}, {0, 0, 1}},
      {"edge at an angle", {2, 3}, [&] { return std::vector{edge("top front"), face("bottom")}; }, {0, 0, 0}, 0, 101,
       "90", "0", "EDGE_ANGLE_DATUM_PLANE", {0, 0, 40}, {0, 1, 0}},
      {"centre", {3, 3}, [&] { return std::vector{face("left"), face("right")}; }, {0, 0, 0}, 0, 9, "0", "0",
       "DATUM_PLANE", {50, 0, 0}, {1, 0, 0}},
      {"three points", {1, 1},
       [&] {
         // Both ends of all three axes lie at z = 10, so the plane is z = 10 whichever end a
         // selector stands for.
         return std::vector{axis(0, 0, 10, 10, 0, 10), axis(50, 50, 10, 60, 50, 10), axis(0, 80, 10, 0, 90, 10)};
       },
       {2, 2, 2}, 0, 100, "0", "0", "DATUM_PLANE", {0, 0, 10}, {0, 0, 1}},
      {"axis axis", {4, 4}, [&] { return std::vector{axis(10, 10, 0, 10, 10, 50), axis(30, 10, 0, 30, 10, 50)}; },
       {0, 0, 0}, 0, 4, "0", "0", "AXIS_AXIS_DATUM_PLANE", {10, 10, 0}, {0, 1, 0}},
      {"edge axis", {2, 4}, [&] { return std::vector{edge("front left"), axis(10, 0, 0, 10, 0, 50)}; }, {0, 0, 0}, 0,
       5, "0", "0", "EDGE_AXIS_DATUM_PLANE", {0, 0, 0}, {0, 1, 0}},
      {"axis point", {4, 1}, [&] { return std::vector{axis(10, 10, 0, 10, 10, 50), edge("front left")}; }, {0, 2, 0},
       0, 10, "0", "0", "AXIS_POINT_DATUM_PLANE", {10, 10, 0}, {1 / s2, -1 / s2, 0}},
      {"edge point", {2, 1}, [&] { return std::vector{edge("top front"), edge("bottom back")}; }, {0, 2, 0}, 0, 11,
       "0", "0", "EDGE_POINT_DATUM_PLANE", {0, 0, 40}, {0, 2 / s13, 3 / s13}},
      {"axis through the cylinder axis", {4, 5}, [&] { return std::vector{axis(40, 0, 0, 40, 0, 50), side}; },
       {0, 0, 0}, 0, 3, "0", "0", "AXIS_CYL_DATUM_PLANE", {0, 0, 0}, {0, 1, 0}},
      {"axis skew to the cylinder axis", {4, 5}, [&] { return std::vector{axis(0, 30, 25, 100, 30, 25), side}; },
       {0, 0, 0}, 0, 3, "0", "0", "CYL_DATUM_PLANE", {0, 0, 0}, {1, 0, 0}},
      {"axis oblique to the plane", {4, 3}, [&] { return std::vector{axis(0, 0, 0, 0, 30, 40), face("bottom")}; },
       {0, 0, 0}, 0, 102, "30", "0", "AXIS_NORMAL_DATUM_PLANE", {0, 0, 0}, {1, 0, 0}},
      {"edge through the cylinder axis", {2, 5}, [&] { return std::vector{edge("top front"), side}; }, {0, 0, 0}, 0,
       6, "0", "0", "EDGE_CYL_DATUM_PLANE", {0, 0, 0}, {0, 1, 0}},
      {"edge skew to the cylinder axis", {2, 5}, [&] { return std::vector{edge("top back"), side}; }, {0, 0, 0}, 0,
       6, "0", "0", "CYL_DATUM_PLANE", {0, 0, 0}, {1, 0, 0}},
      {"edge oblique to the plane", {2, 3}, [&] { return std::vector{axis(0, 0, 0, 0, 30, 40), face("bottom")}; },
       {0, 0, 0}, 0, 101, "30", "0", "EDGE_NORMAL_DATUM_PLANE", {0, 0, 0}, {1, 0, 0}},
      {"tangent parallel, first", {5, 3}, [&] { return std::vector{side, face("front")}; }, {0, 0, 0}, 1, 103, "0",
       "0", "TANGENT_PARALLEL_DATUM_PLANE", {kAny, 0, 0}, {0, 1, 0}},
      {"tangent parallel, second", {3, 5}, [&] { return std::vector{face("front"), side}; }, {0, 0, 0}, 2, 103, "0",
       "0", "TANGENT_PARALLEL_DATUM_PLANE", {kAny, 0, 0}, {0, 1, 0}},
      {"tangent normal", {5, 3}, [&] { return std::vector{side, face("front")}; }, {0, 0, 0}, 3, 103, "0", "0",
       "TANGENT_NORMAL_DATUM_PLANE", {kAny, 0, 0}, {1, 0, 0}},
      {"cylinder at an angle", {5, 3}, [&] { return std::vector{side, face("front")}; }, {0, 0, 0}, 6, 103, "0", "0",
       "CYL_ANGLE_DATUM_PLANE", {0, 0, 0}, {kAny, 0, 0}},
      {"tangent through a point", {5, 1}, [&] { return std::vector{side, edge("top back")}; }, {0, 2, 0}, 1, 15, "0",
       "0", "TANGENT_POINT_DATUM_PLANE", {kAny, 0, 0}, {kAny, 0, 0}},
      {"through the cylinder axis", {5, 0}, [&] { return std::vector{side}; }, {0, 0, 0}, 0, 301, "0", "0",
       "CYL_DATUM_PLANE", {kAny, 0, 0}, {kAny, 0, 0}},
      {"axis parallel to the plane", {4, 3}, [&] { return std::vector{axis(0, 0, 40, 0, 60, 40), face("top")}; },
       {0, 0, 0}, 0, 102, "90", "0", "AXIS_ANGLE_DATUM_PLANE", {0, 0, 40}, {1, 0, 0}},
  };
  ASSERT_FALSE(cases.empty());
  for (const PlaneCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = Records().size();
    int values[3] = {c.values[0], c.values[1], c.values[2]};
    int found = -1;
    EXPECT_EQ(Run(c.kinds, c.references(), values, c.option, c.method, c.angle, c.offset, &found), 0);
    // The slot started at -1, so 1 shows that the dispatcher wrote it after finding a method in
    // the table.
    EXPECT_EQ(found, 1);
    Vorn::FEATURE_RECORD* record = Created(before);
    if (record == nullptr) continue;
    EXPECT_STREQ(FREC_ask_type(record), c.type);
    // The normal has to be tested first: rows with kAny in both places would otherwise reach a
    // comparison with NaN, which fails for every value.
    if (std::isnan(c.normal[0])) {
      EXPECT_NE(FREC_ask_body_eid_p(record), 0u) << "a datum plane entity";
    } else if (std::isnan(c.point[0])) {
      // Elements 6 to 8 of the frame are its Z axis, the plane's normal. A dot product of 1 or -1
      // with the expected unit normal accepts either sense and says nothing about the position.
      double frame[9];
      ASSERT_EQ(DPLANE_ask_matrix(FREC_ask_body_eid_p(record), frame), 0);
      EXPECT_NEAR(std::fabs(dot(frame + 6, c.normal)), 1.0, 1e-9);
    } else {
      expect_plane(record, c.point, c.normal);
    }
  }
}

// Where a point lies on its edge is the feature core's reading of the
// selector; the dialog hands the caller's selector on unchanged.
struct HandedPoint {
  // Starts at -1, so a selector that was never handed over cannot pass for a real one.
  int what_point = -1;
  OM_object_t* edge = nullptr;
  OM_object_t* plane = nullptr;
  short dir_type = 0;
} g_point;

// Replaces creator 48 for the selector test. The cast is unchecked, so this may be installed only
// while method 2 is the one being run, whose parameters have this class. The 99 it returns marks
// the refusal as its own.
void capture_point_plane(int, Vorn::FEATURE_PARMS* parms, Vorn::FEATURE_RECORD**, int*, int* failure) {
  auto* p = static_cast<Vorn::PRL_PNT_DPLANE_FTR_PARMS*>(static_cast<OM_object_t*>(parms));
  g_point = {p->what_point, p->edge, p->parallel_plane, p->dir_type};
  *failure = 99;
}

TEST_F(DialogPlaneTest, PointSelectorGoesToTheParameters) {
  const int kinds[2] = {3, 1};
  int values[3] = {0, DATUM_POINT_mid, 0};
  // Runs once with the real creator, which has to succeed, before the capture takes its place.
  ASSERT_EQ(Run(kinds, {block.face("bottom"), block.edge("top back")}, values, 0, 2), 0);  // creators known
  CM_set_ui_feature_creator(48, capture_point_plane);
  for (int selector : {DATUM_POINT_mid, DATUM_POINT_start, DATUM_POINT_end}) {
    SCOPED_TRACE(selector);
    // The point is the second reference here, kinds being {3, 1}, so its selector belongs in slot
    // 1.
    values[1] = selector;
    g_point = HandedPoint{};
    EXPECT_EQ(Run(kinds, {block.face("bottom"), block.edge("top back")}, values, 0, 2), 99);
    EXPECT_EQ(g_point.what_point, selector);
    // Compares addresses: the parameters must hold the very reference objects that were passed in,
    // not equivalent ones.
    EXPECT_EQ(g_point.edge, static_cast<OM_object_t*>(block.edge("top back")));
    EXPECT_EQ(g_point.plane, static_cast<OM_object_t*>(block.face("bottom")));
    EXPECT_EQ(g_point.dir_type, 1);
  }
  // Restores creator 48 through an adapter, since the real function takes its own parameter class
  // and the registry takes FEATURE_PARMS. The lambda captures nothing, which lets it convert to a
  // plain function pointer.
  CM_set_ui_feature_creator(48, [](int option, Vorn::FEATURE_PARMS* parms, Vorn::FEATURE_RECORD** record,
                                   int* completion, int* failure) {
    create_par_poi_dplane_feature(option, static_cast<Vorn::PRL_PNT_DPLANE_FTR_PARMS*>(parms), record, completion,
                                  failure);
  });
}

TEST_F(DialogPlaneTest, NegativeKindReadsAsNoneAndOffsetsThePlane) {
  const int kinds[2] = {-1, 3};
  int values[3] = {0, 0, 0};
  int after[2] = {9, 9};
  const std::size_t before = Records().size();
  // Table entry [0][3]: an offset plane of reference 2.
  EXPECT_EQ(Run(kinds, {nullptr, block.face("top")}, values, 0, 300, "0", "10", nullptr, 0, nullptr, after), 0);
  // The -1 came back as 0, and the method was therefore read from [0][3].
  EXPECT_EQ(after[0], 0);
  EXPECT_EQ(after[1], 3);
  Vorn::FEATURE_RECORD* record = Created(before);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(FREC_ask_type(record), "DATUM_PLANE");
  EXPECT_EQ(FREC_ask_subtype(record), 1);
  const double normal[3] = {0, 0, 1};
  double origin[3];
  ASSERT_EQ(DPLANE_ask_point(FREC_ask_body_eid_p(record), origin), 0);
  // Takes the offset in either direction: a plane at z = 30 or at z = 50 passes.
  EXPECT_NEAR(std::fabs(origin[2] - 40.0), 10.0, 1e-9) << "10 mm from the top face";
  // The point is the plane's own origin, so what this adds is the normal and the orthonormal
  // frame; the distance was settled above.
  expect_plane(record, origin, normal);
}

// Three ways to end without a record and without a failure code: an empty table entry, an inquiry,
// and a tangent method whose option matches no variant. Only the empty entry leaves found at 0,
// which is how a caller can tell it from the other two.
TEST_F(DialogPlaneTest, MethodsThatCreateNothing) {
  int values[3] = {0, 0, 0};
  struct Case {
    const char* name;
    int kinds[2];
    int method;
    int option;
    int inquire;
    int found;  // method found afterwards
  } cases[] = {
      {"method 0", {3, 0}, 0, 0, 0, 0},
      {"inquire only", {-2, 3}, 1, 0, 1, 1},
      {"tangent method with no such option", {5, 3}, 103, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = Records().size();
    CM_reference* references[3] = {cyl.face("side"), block.face("front"), nullptr};
    int kinds[2] = {c.kinds[0], c.kinds[1]};
    unsigned int tags[3] = {0, 0, 0};
    int classes[2] = {0, 0};
    // Run would start the code at 0 and hide whether it was written, so the dispatcher is called
    // directly with a value it would not plausibly produce.
    int found = -1, failure = 12345;
    // Only the first kind needs moving into range here, as the second is 0 or 3 in each row.
    Table table(kinds[0] < 0 ? 0 : kinds[0], kinds[1], c.method);
    ui_create_relative_dplane(nullptr, references, kinds, tags, values, classes, c.option, table.get(), c.inquire,
                              Vorn::UString("0"), Vorn::UString("0"), 0, Vorn::UString(""), nullptr, nullptr, &found,
                              &failure);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(failure, 12345) << "failure code untouched";
    // Holds for the inquiry row as well, where -2 becomes 0: this dispatcher clamps before it
    // returns from an inquiry.
    EXPECT_GE(kinds[0], 0) << "kinds clamped";
    EXPECT_EQ(Records().size(), before);
  }
}

// Both groups end in the same failure code but differ in how far they get. Methods 12 and 251 are
// read from the table and then not recognised, while a kind of 9 is refused before a method is
// found.
TEST_F(DialogPlaneTest, UnknownMethodsAndKindsBeyondTheTable) {
  int values[3] = {0, 0, 0};
  struct Case {
    const char* name;
    int kinds[2];
    int method;
  } cases[] = {
      {"method 12", {2, 2}, 12},
      {"method 251", {2, 2}, 251},
      {"kind 9", {9, 2}, 1},
      {"second kind 9", {2, 9}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = Records().size();
    int found = -1;
    const int failure = Run(c.kinds, {block.edge("top front"), block.edge("bottom front")}, values, 0, c.method, "0",
                            "0", &found);
    EXPECT_EQ(failure, DATUM_ERR_undefinable);
    // For kinds {9, 2} Run stores method 1 in [0][2], and found must still be 0: the kind 9 may
    // not be read as if it were 0.
    EXPECT_EQ(found, c.kinds[0] > 8 || c.kinds[1] > 8 ? 0 : 1);
    EXPECT_EQ(Records().size(), before);
  }
}

// The offset text does not parse. The test asks for some failure code without fixing which, and
// for no record left behind.
TEST_F(DialogPlaneTest, BadExpressionCreatesNothing) {
  const int kinds[2] = {3, 0};
  int values[3] = {0, 0, 0};
  const std::size_t before = Records().size();
  EXPECT_NE(Run(kinds, {block.face("top")}, values, 0, 300, "0", "10 +* 2"), 0);
  EXPECT_EQ(Records().size(), before);
}

// A kernel error handler that raises the code it is given: a user abort or a
// modelling error arriving in the middle of the creation.
int g_raised = 0;
// A kernel error handler receives only the error itself, so the code to raise comes from g_raised,
// set before each run.
void RaiseGivenCode(const VX_ERROR_s*) { ERROR_raise(__FILE__, __LINE__, g_raised, "interrupted"); }

// Whatever kernel call it interrupts, a user abort leaves the dialog raised
// and a modelling error as the failure code; either way nothing is created.
TEST_F(DialogPlaneTest, UserAbortPassesOutAndAFailureIsACode) {
  // An undisturbed run first counts the kernel calls of one creation; then the same creation is
  // repeated with call 1, call 2 and so on failing in turn, once for each code. This relies on
  // equal inputs making the same sequence of calls.
  const int kinds[2] = {3, 3};
  int values[3] = {0, 0, 0};
  const long before_calls = VXT_call_count();
  ASSERT_EQ(Run(kinds, {block.face("left"), block.face("right")}, values, 0, 9), 0);
  const long calls = VXT_call_count() - before_calls;
  // Counted after the undisturbed run, whose plane stays in the part and must not be taken for a
  // leftover.
  const std::size_t records = Records().size();
  for (int code : {66, 670001}) {
    for (long k = 1; k <= calls; ++k) {
      SCOPED_TRACE(testing::Message() << code << " at kernel call " << k);
      g_raised = code;
      // The handler must be in place before the failing call is armed, since it turns the kernel's
      // 999 into the code under test.
      VXP_set_error_handler(RaiseGivenCode);
      VXT_fail_call(static_cast<int>(k), 999);
      int failure = 0, raised = 0;
      try {
        failure = Run(kinds, {block.face("left"), block.face("right")}, values, 0, 9);
      } catch (const Vorn::Error::Exception& e) {
        // Reached when the error leaves the dispatcher as an exception; failure then keeps its 0,
        // so the two ways out stay distinguishable.
        raised = e.askCode();
      }
      // Disarms the failure and reinstalls the regular handler before the checks, so that kernel
      // calls made from here on behave normally, also when the armed call was not reached.
      VXT_fail_call(0, 0);
      KI_install_error_handler();
      if (code == 66) {
        EXPECT_EQ(raised, 66);
      } else {
        EXPECT_EQ(raised, 0);
        EXPECT_NE(failure, 0);
      }
      EXPECT_EQ(Records().size(), records);
      // An open undo mark would mean that the interrupted creation was not fully rolled back or
      // closed.
      EXPECT_EQ(UNDO_WB_ask_mark_count(), 0);
    }
  }
}

// With method 16, option 5 gives the plane through both cylinder axes instead of a tangent plane.
// The axes are vertical at x = 0 and x = 100, both with y = 0, so the plane is y = 0.
TEST_F(DialogPlaneTest, CylinderCylinderRatherThanTangentFromOptionFive) {
  fixtures::Placement at;
  at.origin[0] = 100;
  const auto second = fixtures::reference_body(fixtures::make_cylinder(10, 50, fixtures::kMillimetre, at));
  const int kinds[2] = {5, 5};
  int values[3] = {0, 0, 0};
  int classes[2] = {4002, 4002};
  const std::size_t before = Records().size();
  EXPECT_EQ(Run(kinds, {cyl.face("side"), second.face("side")}, values, 5, 16, "0", "0", nullptr, 0, classes), 0);
  Vorn::FEATURE_RECORD* record = Created(before);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(FREC_ask_type(record), "CYL_CYL_DATUM_PLANE");
  const double origin[3] = {0, 0, 0}, normal[3] = {0, 1, 0};
  expect_plane(record, origin, normal);
}

// The sphere is passed first and the cylinder second, and the dispatcher has to exchange them. The
// caller's classes array is exchanged too, from {4004, 4002} to {4002, 4004}, and the parameters
// list the cylinder's reference and class first.
TEST_F(DialogPlaneTest, TangentPlaneTakesTheCylinderFirst) {
  fixtures::Placement at;
  at.origin[0] = 60;
  at.origin[2] = 25;
  const auto ball = fixtures::reference_body(fixtures::make_sphere(10, fixtures::kMillimetre, at));
  CM_reference* references[3] = {ball.face("surface"), cyl.face("side"), nullptr};
  int kinds[2] = {6, 5};
  unsigned int tags[3] = {0, 0, 0};
  int values[3] = {0, 0, 0};
  int classes[2] = {4004, 4002};
  int found = 0, failure = 0;
  // The entry sits at [6][5], the order the caller uses, so the method is looked up by the kinds
  // as they were passed.
  Table table(6, 5, 16);
  const std::size_t before = Records().size();
  ui_create_relative_dplane(nullptr, references, kinds, tags, values, classes, 1, table.get(), 0, Vorn::UString("0"),
                            Vorn::UString("0"), 0, Vorn::UString(""), nullptr, nullptr, &found, &failure);
  EXPECT_EQ(failure, 0);
  EXPECT_EQ(classes[0], 4002);
  EXPECT_EQ(classes[1], 4004);
  Vorn::FEATURE_RECORD* record = Created(before);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(FREC_ask_type(record), "TANGENT_TANGENT_DATUM_PLANE");
  auto* parms = static_cast<Vorn::TAN_TAN_DPLANE_PARMS*>(static_cast<OM_object_t*>(FREC_ask_parms(record)));
  EXPECT_EQ(parms->face_type1, 4002);
  EXPECT_EQ(parms->face_type2, 4004);
  EXPECT_EQ(parms->face_ref1, static_cast<OM_object_t*>(cyl.face("side")));
  EXPECT_EQ(parms->face_ref2, static_cast<OM_object_t*>(ball.face("surface")));
  // The option is stored as the number of the tangent plane wanted.
  EXPECT_EQ(parms->which_plane, 1);
}

TEST_F(DialogPlaneTest, OnCurvePlaneNeedsASnapshotOfItsCurve) {
  // A face reference in the point position has no curve to snapshot.
  const int kinds[2] = {1, 8};
  int values[3] = {0, 1, 0};
  const std::size_t before = Records().size();
  // The refusal has its own code, distinct from the one for an unknown method, and comes before a
  // record exists.
  EXPECT_EQ(Run(kinds, {block.face("top"), nullptr}, values, 0, 250), DATUM_ERR_no_edge_reference);
  EXPECT_EQ(Records().size(), before);
}

struct HandedCurve {
  int calls = 0;
  tag_t curve = 0;
  short point_method = 0, frenet_type = 0;
  bool parameter = false;
} g_curve;

// Replaces creator 83 and refuses with 99. The new count is computed from the old g_curve before
// the assignment overwrites it, so calls adds up until a case resets the struct.
void capture_curve_plane(int, Vorn::FEATURE_PARMS* parms, Vorn::FEATURE_RECORD**, int*, int* failure) {
  auto* p = static_cast<Vorn::FRENET_DPLANE_PARMS*>(static_cast<OM_object_t*>(parms));
  g_curve = {g_curve.calls + 1, p->gref, p->point_method, p->frenet_type, p->curve_parameter != nullptr};
  *failure = 99;
}

TEST_F(DialogPlaneTest, OnCurvePlaneTakesItsCurveByReferenceOrTag) {
  int values[3] = {0, 0, 0};
  const int offset_kinds[2] = {3, 0};
  ASSERT_EQ(Run(offset_kinds, {block.face("top")}, values, 0, 300), 0);  // creators known
  CM_set_ui_feature_creator(83, capture_curve_plane);
  CM_reference* edge = block.edge("top front");
  // A different edge from the one passed by reference, so the curve handed over reveals which
  // source was used.
  const tag_t by_tag = OM_ask_object_tag(block.edge("top back"));
  struct Case {
    const char* name;
    int kinds[2];
    std::vector<CM_reference*> references;
    tag_t curve;
  } cases[] = {
      {"point reference first", {1, 8}, {edge, nullptr}, OM_ask_object_tag(edge)},
      {"point reference second", {8, 1}, {nullptr, edge}, OM_ask_object_tag(edge)},
      {"curve by tag", {0, 8}, {nullptr, nullptr}, by_tag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_curve = HandedCurve{};
    CM_reference* references[3] = {c.references[0], c.references[1], nullptr};
    int kinds[2] = {c.kinds[0], c.kinds[1]};
    // The tag is set in all three rows; in the first two it must lose to the edge reference, and
    // only the row without references may use it.
    unsigned int tags[3] = {0, by_tag, 0};  // at the curve's position
    int point_values[3] = {0, 3, 0};
    int classes[2] = {0, 0};
    int found = 0, failure = 0;
    Table table(kinds[0], kinds[1], 250);
    ui_create_relative_dplane(nullptr, references, kinds, tags, point_values, classes, 0, table.get(), 0,
                              Vorn::UString("0"), Vorn::UString("0"), 2, Vorn::UString("25"), nullptr, nullptr,
                              &found, &failure);
    EXPECT_EQ(failure, 99);
    EXPECT_EQ(g_curve.calls, 1);
    EXPECT_EQ(g_curve.curve, c.curve);
    // The 3 is the selector in point_values[1], while the frenet type 2 and the parameter come
    // from the arguments 2 and "25".
    EXPECT_EQ(g_curve.point_method, 3);
    EXPECT_EQ(g_curve.frenet_type, 2);
    EXPECT_TRUE(g_curve.parameter);
    // A refused creation leaves no snapshot of the dialog's behind.
    EXPECT_EQ(EREF_find_curve_snapshot(static_cast<Vorn::EDGE_REFERENCE*>(edge), nullptr), 0u);
  }
  // Gives creator 83 back to the real function, again through an adapter for its parameter class.
  CM_set_ui_feature_creator(83, [](int option, Vorn::FEATURE_PARMS* parms, Vorn::FEATURE_RECORD** record,
                                   int* completion, int* failure) {
    create_frenet_dplane_feature(option, static_cast<Vorn::FRENET_DPLANE_PARMS*>(parms), record, completion,
                                 failure);
  });
}

// The counterpart of the refused creation: here the real creator runs, and the snapshot taken for
// the dialog has to end up belonging to the new record.
TEST_F(DialogPlaneTest, OnCurvePlaneTakesOverTheSnapshotTheDialogMade) {
  int values[3] = {0, 0, 0};
  const int offset_kinds[2] = {3, 0};
  ASSERT_EQ(Run(offset_kinds, {block.face("top")}, values, 0, 300), 0);  // creators known
  auto* edge = static_cast<Vorn::EDGE_REFERENCE*>(block.edge("top front"));
  CM_reference* references[3] = {edge, nullptr, nullptr};
  int kinds[2] = {1, 8};
  unsigned int tags[3] = {0, 0, 0};
  int point_values[3] = {0, 3, 0};
  int classes[2] = {0, 0};
  // Starts at -1, so the 0 checked below must have been written by the dispatcher.
  int found = 0, failure = -1;
  const std::size_t before = Records().size();
  Table table(kinds[0], kinds[1], 250);
  ui_create_relative_dplane(nullptr, references, kinds, tags, point_values, classes, 0, table.get(), 0,
                            Vorn::UString("0"), Vorn::UString("0"), 2, Vorn::UString("25"), nullptr, nullptr, &found,
                            &failure);
  ASSERT_EQ(failure, 0);
  Vorn::FEATURE_RECORD* record = Created(before);
  ASSERT_NE(record, nullptr);
  // Looked up without a record there is no snapshot left, but with the new record there is a live
  // one: it changed owner and was neither lost nor left behind as a second copy.
  EXPECT_EQ(EREF_find_curve_snapshot(edge, nullptr), 0u);
  EXPECT_TRUE(EREF_is_snapshot_alive(edge, record));
}

// The last argument is the index of the arrow to keep, counted from 0. The other five are erased
// from the display and their coordinates set to zero in the caller's arrays.
TEST(DialogArrows, EraseAllButTheKeptArrow) {
  DISP_TEST_reset();
  double starts[18], ends[18];
  // Eighteen numbers are six arrows of three coordinates. None is 0, so a cleared value cannot be
  // mistaken for an original one; arrow 2, the kept one, starts at (7, 8, 9) and ends at (106,
  // 107, 108).
  for (int i = 0; i < 18; ++i) starts[i] = i + 1, ends[i] = 100 + i;
  erase_vectors(6, starts, ends, 2);
  const auto& calls = DISP_TEST_ask_calls();
  ASSERT_EQ(calls.size(), 10u) << "shaft and head of five arrows";
  for (const auto& call : calls) {
    EXPECT_EQ(call.name, "gt510");
    ASSERT_GE(call.ints.size(), 4u);
    EXPECT_EQ(call.ints[0], -3);
    EXPECT_EQ(call.ints[1], -1);
  }
  // Stops the test before the reads below could go past the end of the recorded values.
  ASSERT_GE(calls[0].reals.size(), 9u);
  EXPECT_DOUBLE_EQ(calls[0].reals[0], 0.9);
  EXPECT_DOUBLE_EQ(calls[0].reals[2], 0.001);
  EXPECT_DOUBLE_EQ(calls[1].reals[0], 0.6);
  EXPECT_DOUBLE_EQ(calls[1].reals[2], 0.075);
  EXPECT_DOUBLE_EQ(calls[0].reals[3], 1.0) << "from the first arrow's start";
  for (int i = 0; i < 6; ++i) {
    for (int k = 0; k < 3; ++k) {
      if (i == 2) {
        EXPECT_EQ(starts[3 * i + k], 3 * i + k + 1);
        EXPECT_EQ(ends[3 * i + k], 100 + 3 * i + k);
      } else {
        EXPECT_EQ(starts[3 * i + k], 0.0);
        EXPECT_EQ(ends[3 * i + k], 0.0);
      }
    }
  }
  // Empties the display recorder again, so that later tests do not find these calls in it.
  DISP_TEST_reset();
}

}  // namespace
}  // namespace dialog
