// Datum axes from dialog inputs.

#include <functional>

#include "dialog_fixture.h"
#include "datums/datum_create_by_method.h"
#include "featureapp/edge_points.h"
#include "vorn/FRENET_DAXIS_XFORM_PARMS.h"

namespace dialog {
namespace {

using Vorn::CM_reference;

// Drives the axis dispatcher ui_create_relative_daxis with a method table holding a single entry,
// so each test decides which method a pair of kinds leads to.
class DialogAxisTest : public DialogTest {
 protected:
  // Passes kinds straight through, so a caller sees what the dispatcher writes back into it, while
  // tags and values go in as copies. Fewer than three references are padded with null. The
  // returned code starts at 0, so 0 also comes back when the dispatcher leaves it alone.
  int Run(int kinds[2], std::vector<CM_reference*> refs, int values_in[3], int method, int inquire = 0,
          unsigned int tags_in[3] = nullptr, int frenet_type = 0) {
    CM_reference* references[3] = {nullptr, nullptr, nullptr};
    for (std::size_t i = 0; i < refs.size() && i < 3; ++i) references[i] = refs[i];
    unsigned int tags[3] = {0, 0, 0};
    if (tags_in) tags[0] = tags_in[0], tags[1] = tags_in[1], tags[2] = tags_in[2];
    int values[3] = {values_in[0], values_in[1], values_in[2]};
    int failure = 0;
    // Kinds outside 0 to 8 are moved to index 0 for the table alone, because Table writes into a 9
    // by 9 array without a range check. With kinds {9, 0} the method lands in [0][0], yet the
    // dispatcher still receives 9.
    Table table(kinds[0] < 0 || kinds[0] > 8 ? 0 : kinds[0], kinds[1] < 0 || kinds[1] > 8 ? 0 : kinds[1], method);
    ui_create_relative_daxis(nullptr, references, kinds, tags, values, frenet_type, Vorn::UString("50"), table.get(),
                             inquire, &failure);
    return failure;
  }
};

TEST_F(DialogAxisTest, KindsChooseTheMethodAndItsAxis) {
  struct Case {
    const char* name;
    int kinds[2];
    std::function<std::vector<CM_reference*>()> references;
    int values[3];
    int method;
    double point[3];
    double direction[3];
  };
  // The expected lines follow from the 100 x 60 x 40 block: top (z = 40) and front (y = 0) meet in
  // the line through (0, 0, 40) along x. In the two-point case all four axis ends have y = 0 and z
  // = 10, so the line is the same whichever ends the selectors pick.
  const std::vector<Case> cases = {
      {"along an edge", {2, 0}, [&] { return std::vector<CM_reference*>{block.edge("top front")}; }, {0, 0, 0}, 1,
       {0, 0, 40}, {1, 0, 0}},
      {"cylinder axis", {5, 0}, [&] { return std::vector<CM_reference*>{cyl.face("side")}; }, {0, 0, 0}, 2,
       {0, 0, 0}, {0, 0, 1}},
      {"two points", {1, 1},
       [&] {
         const double a0[3] = {0, 0, 10}, a1[3] = {10, 0, 10}, b0[3] = {50, 0, 10}, b1[3] = {60, 0, 10};
         return std::vector<CM_reference*>{DatumAxis(a0, a1), DatumAxis(b0, b1)};
       },
       {2, 2, 0}, 3, {0, 0, 10}, {1, 0, 0}},
      {"two planes", {3, 3}, [&] { return std::vector<CM_reference*>{block.face("top"), block.face("front")}; },
       {0, 0, 0}, 4, {0, 0, 40}, {1, 0, 0}},
  };
  ASSERT_FALSE(cases.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = Records().size();
    int kinds[2] = {c.kinds[0], c.kinds[1]};
    int values[3] = {c.values[0], c.values[1], c.values[2]};
    EXPECT_EQ(Run(kinds, c.references(), values, c.method), 0);
    Vorn::FEATURE_RECORD* record = Created(before);
    // Created has already reported the failure, so the remaining rows still get their turn.
    if (record == nullptr) continue;
    EXPECT_STREQ(FREC_ask_type(record), "DATUM_AXIS");
    expect_axis(record, c.point, c.direction);
  }
}

// A negative kind is set to 0 before the call is refused, but a kind above the table keeps its
// value, as {9, 0} shows. An inquiry returns before that step, so its -1 survives. The plane
// dispatcher differs: it clamps on an inquiry too.
TEST_F(DialogAxisTest, RefusedAndInquiredAxes) {
  int values[3] = {0, 0, 0};
  struct Case {
    const char* name;
    int kinds[2];
    int method;
    int inquire;
    int failure;
    int kinds_after[2];
  } cases[] = {
      {"method 0", {-1, 0}, 0, 0, DATUM_ERR_undefinable, {0, 0}},
      {"method 6", {2, 0}, 6, 0, DATUM_ERR_undefinable, {2, 0}},
      {"kind 9", {9, 0}, 1, 0, DATUM_ERR_undefinable, {9, 0}},
      {"inquire only returns before clamping", {-1, 2}, 1, 1, 0, {-1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = Records().size();
    int kinds[2] = {c.kinds[0], c.kinds[1]};
    EXPECT_EQ(Run(kinds, {block.edge("top front")}, values, c.method, c.inquire), c.failure);
    EXPECT_EQ(kinds[0], c.kinds_after[0]);
    EXPECT_EQ(kinds[1], c.kinds_after[1]);
    EXPECT_EQ(Records().size(), before);
  }
}

// What the feature core is handed for an on-curve axis.
struct Handed {
  int calls = 0;
  tag_t curve = 0, perpendicular = 0;
  short point_method = 0, frenet_type = 0;
  bool angle = false;
};
// The creator callback gets no pointer to the test, so what it saw travels through this global;
// each case resets it first.
Handed g_handed;

// Stands in for the real creator, notes the parameters and refuses with 99, a code the test then
// finds again as the dispatcher's result. If the parameter pointer is null, the call is still
// counted and the other fields keep their zeros.
void capture_axis(int, Vorn::FEATURE_PARMS* parms, Vorn::FEATURE_RECORD**, int*, int* failure) {
  ++g_handed.calls;
  auto* m = static_cast<Vorn::FRENET_DAXIS_XFORM_PARMS*>(
      OM_ask_pointer(parms, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId));
  if (m != nullptr) {
    g_handed.curve = m->gref;
    g_handed.perpendicular = m->line_face;
    g_handed.point_method = m->point_method;
    g_handed.frenet_type = m->frenet_type;
    g_handed.angle = m->angle != nullptr;
  }
  *failure = 99;
}

TEST_F(DialogAxisTest, OnCurveAxisTakesItsCurveAndPerpendicularReference) {
  // Curve the tag of reference 2 when reference 1 is present, else tags[0];
  // frenet type 7 adds reference 3 (or tags[2]) as the perpendicular reference.
  CM_reference* edge = block.edge("top front");
  CM_reference* other = block.edge("bottom front");
  const tag_t e = OM_ask_object_tag(edge), o = OM_ask_object_tag(other);
  struct Case {
    const char* name;
    std::vector<CM_reference*> references;
    unsigned int tags[3];
    int frenet_type;
    tag_t curve;
    tag_t perpendicular;
  } cases[] = {
      {"curve as reference 2", {other, edge, nullptr}, {o, 0, 0}, 1, e, 0},
      {"curve by tag", {}, {e, 0, o}, 1, e, 0},
      {"perpendicular by reference", {other, edge, other}, {0, 0, e}, 7, e, o},
      {"perpendicular by tag", {}, {e, 0, o}, 7, e, o},
  };
  int kinds[2] = {8, 0};
  int values[3] = {0, 2, 0};
  Run(kinds, {cyl.face("side")}, values, 2);  // the dialog's creators are known from here on
  CM_set_ui_feature_creator(49, capture_axis);
  // Rows carry a tag that must lose: the first has o in tags[0] while reference 2 gives e, and the
  // third has e in tags[2] while reference 3 gives o. The second row offers a perpendicular tag
  // under frenet type 1, which must be ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_handed = Handed{};
    unsigned int tags[3] = {c.tags[0], c.tags[1], c.tags[2]};
    const std::size_t before = Records().size();
    EXPECT_EQ(Run(kinds, c.references, values, 5, 0, tags, c.frenet_type), 99);
    EXPECT_EQ(Records().size(), before) << "the feature core rolls a refused creation back";
    EXPECT_EQ(g_handed.calls, 1);
    EXPECT_EQ(g_handed.curve, c.curve);
    EXPECT_EQ(g_handed.perpendicular, c.perpendicular);
    // The 2 comes from values[1], the slot that holds the point selector.
    EXPECT_EQ(g_handed.point_method, 2);
    EXPECT_EQ(g_handed.frenet_type, c.frenet_type);
    EXPECT_FALSE(g_handed.angle);
  }
  // Puts the real creator back, so that axes made after this point are no longer refused by
  // capture_axis.
  CM_set_ui_feature_creator(49, create_daxis_feature);
}

// A pick on each of two block edges, made a point by Get_point, gives the
// axis through the points Get_point found: the middles for a mid-point pick.
TEST_F(DialogAxisTest, PickedPointsOfEdgesPlaceATwoPointAxis) {
  const char* edges[2] = {"top front", "top back"};
  const double middles[2][3] = {{50, 0, 40}, {50, 60, 40}};
  struct Case {
    const char* name;
    int mid_point, end_point;
    double at;  // pick at this fraction from the edge's start
    int selector;
  } cases[] = {
      {"mid point", 1, 0, 0.9, DATUM_POINT_mid},
      {"start point", 0, 1, 0.1, DATUM_POINT_start},
      {"end point", 0, 1, 0.9, DATUM_POINT_end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int values[3] = {0, 0, 0};
    double points[2][3];
    for (int k = 0; k < 2; ++k) {
      const int edge = block.kernel.edge(edges[k]);
      double ends[6];
      ASSERT_EQ(edge_end_points(edge, ends), 2);
      double pick[3];
      // Linear step from start to end: on a 100 mm edge, 0.9 lies 90 mm from its start. The
      // mid-point row picks there on purpose, since a rule that took the nearest end would give
      // the end and not the middle.
      for (int i = 0; i < 3; ++i) pick[i] = ends[i] + c.at * (ends[3 + i] - ends[i]);
      int failure = -1;
      // Writes the point found and its selector; only the selector goes on to Run, in the slot of
      // the same edge.
      Get_point(0, c.mid_point, c.end_point, static_cast<unsigned>(edge), pick, points[k], &values[k], &failure);
      ASSERT_EQ(failure, 0);
      ASSERT_EQ(values[k], c.selector);
      // Only middles are compared with fixed coordinates, because which end counts as the start
      // depends on the direction of the kernel's edge.
      if (c.selector == DATUM_POINT_mid) { EXPECT_VEC_NEAR(points[k], middles[k], 1e-9); }
    }
    const std::size_t before = Records().size();
    int kinds[2] = {1, 1};
    EXPECT_EQ(Run(kinds, {block.edge(edges[0]), block.edge(edges[1])}, values, 3), 0);
    Vorn::FEATURE_RECORD* record = Created(before);
    if (record == nullptr) continue;
    double start[3], end[3];
    ASSERT_EQ(DAXIS_ask_end_points(FREC_ask_body_eid_p(record), start, end), 0);
    // Stricter than expect_axis: the first edge must give the start and the second the end, at the
    // very points Get_point reported.
    EXPECT_VEC_NEAR(start, points[0], 1e-9);
    EXPECT_VEC_NEAR(end, points[1], 1e-9);
  }
}

}  // namespace
}  // namespace dialog
