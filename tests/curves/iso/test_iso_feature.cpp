// Isoparametric curves as a feature: the matching of a manager's old and
// new curves, features on a cylinder and a block's top (counts, lengths,
// groups), reruns and edits that keep the output tags, each refusal and its
// code, the methods the feature core calls, and every kernel call of a
// creation failing in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "curves/iso/iso_curves.h"
#include "datum_fixtures.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featureapp/pem_ls.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "toolbox/toolbox.h"
#include "visual/display.h"
#include "vorn/ModlCurve/IsoparametricCurvesGroup.h"
#include "vorn/ModlCurve/IsoparametricCurvesManager.h"
#include "vorn/ModlCurve/IsoparametricCurvesParms.h"

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::ModlCurve::IsoparametricCurvesManager;
using Vorn::ModlCurve::IsoparametricCurvesManagerFactory;
using Vorn::ModlCurve::IsoparametricCurvesParms;
using FeatureGroups = std::vector<std::vector<tag_t>>;
using FeaturePairs = std::vector<std::pair<tag_t, tag_t>>;

// Also serves to recognise the cylinder's angle parameter, whose box is 2 pi wide.
constexpr double kFeaturePi = std::numbers::pi;
// In millimetres. Where a test compares fractions of a face instead, it divides this by the face's
// extent, so that the same distance is allowed.
constexpr double kFeatureTol = 5e-4;

// ---------------------------------------------------------------- matching within one group

TEST(IsoCurveMatching, OneGroupPairsOldObjectsWithNewCurvesInOrder) {
  // These tags are plain numbers with no entity behind them: the matching is called without a
  // manager object and is judged by how it sorts the tags.
  constexpr tag_t a = 11, b = 12, c = 13, x = 21, y = 22, z = 23;
  // The expected answer has four parts: out is the group to store, added the new curves that enter
  // it under their own tags, pairs the old object with the new curve it takes over from, and
  // removed the old objects left without a place.
  struct Case {
    std::vector<tag_t> old_group, new_group;
    bool replace;
    std::vector<tag_t> out, added;
    FeaturePairs pairs;
    std::vector<tag_t> removed;
  };
  // A curve found in both groups keeps its own tag and is not paired. In the third row b is in
  // both, so a is the one old object left over and takes x, and out follows the new order: b, then
  // a in the place of x. The fifth row has the same groups without replacement: x enters as itself
  // and a is removed.
  const Case cases[] = {
      {{a, b, c}, {x, y}, true, {a, b}, {}, {{a, x}, {b, y}}, {c}},
      {{a, b}, {x, y, z}, true, {a, b, z}, {z}, {{a, x}, {b, y}}, {}},
      {{a, b}, {b, x}, true, {b, a}, {}, {{a, x}}, {}},
      {{a, b}, {x}, false, {x}, {x}, {}, {a, b}},
      {{a, b}, {b, x}, false, {b, x}, {x}, {}, {a}},
      {{}, {x, y}, true, {x, y}, {x, y}, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "old " << k.old_group.size() << " new " << k.new_group.size()
                                    << (k.replace ? " replace" : ""));
    // Fresh for each case, so that nothing from the row before can show up in a comparison.
    std::vector<tag_t> out, added, removed;
    FeaturePairs pairs;
    IsoparametricCurvesManager::GetReplacementSingleGroup(k.old_group, k.new_group, k.replace, out, added, pairs,
                                                          removed);
    EXPECT_EQ(out, k.out);
    EXPECT_EQ(added, k.added);
    EXPECT_EQ(pairs, k.pairs);
    EXPECT_EQ(removed, k.removed);
  }
}

// ---------------------------------------------------------------- managers over real curves

class IsoManager : public fixtures::MillimetrePart {
 protected:
  // A fatal assertion leaves only the function it stands in, so the base set-up is wrapped: if it
  // fails, this one stops too instead of going on without a part.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
  }
  // The managers go first, while everything the base fixture set up is still there.
  void TearDown() override {
    for (IsoparametricCurvesManager* m : managers) OM_delete_object(m);
    fixtures::MillimetrePart::TearDown();
  }
  // A line entity from (i, 0, 0) to (i, 10, 0): each curve tells its index.
  tag_t Line(double i) {
    const double a[3] = {i, 0, 0}, b[3] = {i, 10, 0};
    return fixtures::line_entity(part, a, b);
  }
  std::vector<tag_t> Lines(std::initializer_list<double> at) {
    std::vector<tag_t> out;
    for (double i : at) out.push_back(Line(i));
    return out;
  }
  // Every point of a curve from Line(i) has x = i, so the parameter does not matter. The value
  // tells whose geometry a tag holds now: 5 under the tag of Line(0) means that the object took
  // over Line(5).
  static double XOf(tag_t curve) {
    double p[3];
    fixtures::curve_at(curve, 0.0, p);
    return p[0];
  }
  // The manager is entered in the list that TearDown deletes, so a test must not delete it itself.
  IsoparametricCurvesManager* Manager(bool transient) {
    managers.push_back(IsoparametricCurvesManagerFactory::Create(transient));
    return managers.back();
  }
  std::vector<IsoparametricCurvesManager*> managers;
};

// A rerun with equal counts keeps every curve object, which takes the new
// geometry; fewer lines hand back the surplus; more add new objects.
TEST_F(IsoManager, ReplacementKeepsTheOldTagsByPosition) {
  IsoparametricCurvesManager* m = Manager(false);
  const std::vector<tag_t> first = Lines({0, 1, 2});
  std::vector<tag_t> doomed;
  // The arguments are the U groups, the V groups, the points and the list that receives surplus
  // curves. The manager is still empty here, so there is nothing to pair and nothing to hand back.
  m->ReplaceCurves({{first[0]}, {first[1], first[2]}}, {}, {}, doomed);
  EXPECT_TRUE(doomed.empty());
  EXPECT_EQ(m->GetNumCurves(), 3);
  ASSERT_EQ(m->GetCurveGroupsULength(), 2);
  EXPECT_EQ(m->GetCurveGroupU(1)->GetCurvesLength(), 2);

  // The same shape as before, one curve and then two, so each new line meets an old object at its
  // own position: 5 goes to first[0], 6 to first[1] and 7 to first[2].
  const std::vector<tag_t> second = Lines({5, 6, 7});
  m->ReplaceCurves({{second[0]}, {second[1], second[2]}}, {}, {}, doomed);
  EXPECT_TRUE(doomed.empty());
  std::vector<tag_t> all;
  m->GetAllCurves(all);
  EXPECT_EQ(all, first) << "the old objects stay";
  EXPECT_NEAR(XOf(first[0]), 5.0, 1e-9) << "with the new geometry";
  EXPECT_NEAR(XOf(first[2]), 7.0, 1e-9);

  // One group is left of two. first[0] takes the new line, while the whole second group comes back
  // in doomed. The manager only reports these curves; deleting them is up to the caller, which
  // logs them below.
  const std::vector<tag_t> third = Lines({8});
  m->ReplaceCurves({{third[0]}}, {}, {}, doomed);
  EXPECT_EQ(doomed, (std::vector<tag_t>{first[1], first[2]}));
  m->GetAllCurves(all);
  EXPECT_EQ(all, std::vector<tag_t>{first[0]});
  EXPECT_EQ(m->GetNumCurves(), 1);
  for (tag_t t : doomed) UPDATE_log_entity_to_delete(t);

  doomed.clear();
  // Now two groups meet one stored group. The first pairs with first[0], which moves to x = 1; the
  // second has no old counterpart, so fourth[1] is stored under its own tag.
  const std::vector<tag_t> fourth = Lines({1, 2});
  m->ReplaceCurves({{fourth[0]}, {fourth[1]}}, {}, {}, doomed);
  m->GetAllCurves(all);
  EXPECT_EQ(all, (std::vector<tag_t>{first[0], fourth[1]}));
  EXPECT_NEAR(XOf(first[0]), 1.0, 1e-9);
}

// Lines of one direction only switched to the other direction's only: the
// old objects take over the new direction's lines, and the stored groups
// are rewritten.
TEST_F(IsoManager, SwitchedDirectionReusesTheObjects) {
  IsoparametricCurvesManager* m = Manager(false);
  const std::vector<tag_t> u = Lines({0, 1});
  std::vector<tag_t> doomed;
  m->ReplaceCurves({{u[0]}, {u[1]}}, {}, {}, doomed);
  const std::vector<tag_t> v = Lines({3, 4});
  std::vector<tag_t> added, removed;
  FeaturePairs pairs;
  FeatureGroups outU, outV;
  // The matching is asked on its own first, so that the pairs can be seen, and ReplaceCurves then
  // gets the same groups. There are no new U groups here, so the old U objects are free for the V
  // lines: u[0] takes v[0] and u[1] takes v[1].
  m->GetReplacementCurves({}, {{v[0]}, {v[1]}}, {}, true, outU, outV, added, pairs, removed);
  EXPECT_EQ(pairs, (FeaturePairs{{u[0], v[0]}, {u[1], v[1]}}));
  EXPECT_TRUE(added.empty());
  EXPECT_TRUE(removed.empty());
  m->ReplaceCurves({}, {{v[0]}, {v[1]}}, {}, doomed);
  EXPECT_EQ(m->GetCurveGroupsULength(), 0);
  EXPECT_EQ(m->GetCurveGroupsVLength(), 2);
  EXPECT_EQ(m->GetCurveCountV(), 2);
  std::vector<tag_t> curves;
  m->GetCurvesV(curves);
  // The V groups hold the tags that used to be in the U groups, not those of the lines in v.
  EXPECT_EQ(curves, u);
}

// FeatureGroups follow their points: a point moved keeps its curves, a dropped
// point's curves go, a new point's are added. Between point-based and other
// placements no curve object survives.
TEST_F(IsoManager, MatchingByPoints) {
  IsoparametricCurvesManager* m = Manager(false);
  // Made-up tags: the matching uses the points as keys to the groups, group i belonging to point
  // i.
  const tag_t p = 901, q = 902, r = 903, s = 904;
  const std::vector<tag_t> old = Lines({0, 1, 2});
  std::vector<tag_t> doomed;
  m->ReplaceCurves({{old[0]}, {old[1]}, {old[2]}}, {}, {p, q, r}, doomed);
  std::vector<tag_t> points;
  m->GetPoints(points);
  EXPECT_EQ(points, (std::vector<tag_t>{p, q, r}));

  const std::vector<tag_t> fresh = Lines({5, 6});
  std::vector<tag_t> added, removed;
  FeaturePairs pairs;
  FeatureGroups outU, outV;
  // The point decides, not the position. The first new group belongs to q, which was second
  // before, so fresh[0] goes to old[1] and not to old[0]. s is unknown, so fresh[1] is added; p
  // and r are gone, so old[0] and old[2] are removed.
  m->GetReplacementCurves({{fresh[0]}, {fresh[1]}}, {}, {q, s}, true, outU, outV, added, pairs, removed);
  EXPECT_EQ(outU, (FeatureGroups{{old[1]}, {fresh[1]}}));
  EXPECT_EQ(pairs, (FeaturePairs{{old[1], fresh[0]}}));
  EXPECT_EQ(added, std::vector<tag_t>{fresh[1]});
  EXPECT_EQ(removed, (std::vector<tag_t>{old[0], old[2]}));

  // Emptied by hand, so that the checks below see the answer of the next call alone.
  added.clear();
  removed.clear();
  pairs.clear();
  m->GetReplacementCurves({{fresh[0]}, {fresh[1]}}, {}, {}, true, outU, outV, added, pairs, removed);
  EXPECT_TRUE(pairs.empty()) << "no points on the new side: nothing is paired";
  EXPECT_EQ(added, fresh);
  EXPECT_EQ(removed, old);

  // By points with a manager that never had a point list.
  IsoparametricCurvesManager* bare = Manager(false);
  // The new side names a point here, but this manager has no stored points to look it up in, and
  // the matching by points raises an error instead of falling back on positions.
  FeatureGroups out;
  EXPECT_EQ(fixtures::raised_code([&] {
              bare->GetReplacementCurveGroupsByPoints({{old[0]}}, {{fresh[0]}}, {p}, true, out, added, pairs,
                                                      removed);
            }),
            800040);
  // No call stored these lines in a manager, so the test gets rid of them itself.
  for (tag_t t : fresh) UPDATE_log_entity_to_delete(t);
}

// A transient manager keeps its curves in one list; reads without the
// caches append, reads through them replace; clearing the curves leaves
// the caches answering.
TEST_F(IsoManager, TransientListAndCaches) {
  IsoparametricCurvesManager* w = Manager(true);
  const std::vector<tag_t> c = Lines({0, 1, 2});
  std::vector<tag_t> doomed;
  // The single list holds U curves before V curves: c[0] and c[1], then c[2] at index 2. The
  // counts per direction, 2 and 1, are still known although no groups are stored.
  w->SetCurves({{c[0], c[1]}}, {{c[2]}}, {}, doomed);
  EXPECT_EQ(w->GetCurveGroupsULength(), 0) << "no stored groups";
  ASSERT_EQ(w->GetTempCurvesLength(), 3);
  EXPECT_EQ(w->GetTempCurve(2), c[2]);
  EXPECT_EQ(w->GetCurveCountU(), 2);
  EXPECT_EQ(w->GetCurveCountV(), 1);
  EXPECT_EQ(fixtures::raised_code([&] { w->GetTempCurve(3); }), FOUNDRY_ERR_INDEX_RANGE);

  IsoparametricCurvesManager* m = Manager(false);
  m->SetCurves({{c[0], c[1]}}, {{c[2]}}, {}, doomed);
  // The 77 is a marker and no curve: it survives a read that appends and disappears in one that
  // replaces.
  std::vector<tag_t> got = {77};
  m->GetAllCurvesNoCache(got);
  EXPECT_EQ(got, (std::vector<tag_t>{77, c[0], c[1], c[2]}));
  got = {77};
  m->GetAllCurves(got);
  EXPECT_EQ(got, c);
  // GetAllCurves has run by now, so its cache is filled. Clearing the curves empties the stored
  // groups and the count but not that cache; a caller that needs the present state must also call
  // ClearTransientData, as done below.
  m->ClearCurves();
  EXPECT_EQ(m->GetNumCurves(), 0);
  EXPECT_EQ(m->GetCurveGroupsULength(), 0);
  m->GetAllCurves(got);
  EXPECT_EQ(got, c) << "the caches still answer";
  m->ClearTransientData();
  m->GetAllCurves(got);
  EXPECT_TRUE(got.empty());
}

// A roll-back past a replacement brings the stored groups back, and the
// caches dropped since read as absent: the manager answers the old curves.
TEST_F(IsoManager, RollBackLeavesNoStaleCache) {
  IsoparametricCurvesManager* m = Manager(false);
  const std::vector<tag_t> c = Lines({0, 1});
  std::vector<tag_t> doomed;
  m->SetCurves({{c[0]}, {c[1]}}, {}, {}, doomed);
  std::vector<tag_t> got;
  // Read once before the mark, so that a cache of the old curves exists when the replacement
  // comes.
  m->GetAllCurves(got);
  {
    // The mark lives as long as this block, and leaving the block rolls the replacement back;
    // there is no separate undo call. The read inside fills the caches with the new curve, which
    // is the stale answer that must not come out afterwards.
    Vorn::UndoMark<UNDO_WB_visible> mark("replace");
    ASSERT_TRUE(mark.is_set());
    const std::vector<tag_t> d = Lines({5});
    m->SetCurves({{d[0]}}, {}, {}, doomed);
    m->GetAllCurves(got);
    EXPECT_EQ(got, d);
  }
  m->GetAllCurves(got);
  EXPECT_EQ(got, c);
}

// ---------------------------------------------------------------- the feature

class IsoFeature : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
    IsoparametricCurvesParms::InitMethod();
    cylinder = fixtures::reference_body(fixtures::make_cylinder(10, 30));
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  }
  // Deletes what Create recorded, then carries out the pending deletions before the base fixture
  // ends. A test that deletes a feature or removes its parameters itself must clear the list, so
  // that the record is not handled twice.
  void TearDown() override {
    for (FEATURE_RECORD* r : made)
      if (TAG_ask_pointer_of_tag(OM_ask_object_tag(r))) CM_delete_frec(r);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }

  // A count of 0 switches its direction off, so (face, 10, 0) asks for U lines only. Placement 0
  // spreads the lines over the face, 1 puts them through points and 2 between two points. Whatever
  // is not set here is zero: no spacing and no points.
  static ISOCRV_feature_t Inputs(Vorn::FACE_REFERENCE* face, int number_u, int number_v) {
    ISOCRV_feature_t in{};
    in.placement = 0;
    in.u_enabled = number_u > 0;
    in.v_enabled = number_v > 0;
    in.number_u = number_u;
    in.number_v = number_v;
    in.face = face;
    return in;
  }
  // A failure is recorded but does not stop the test, and the result may then be null, so callers
  // assert on it before using it.
  FEATURE_RECORD* Create(const ISOCRV_feature_t& in) {
    FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(ISOCRV_create_feature(&in, &r), 0);
    if (r) made.push_back(r);
    return r;
  }
  // The holder owns the array handed out by the call, so the tags are copied before it goes out of
  // scope. The order is that of the feature's outputs, on which the tests about kept tags rely.
  static std::vector<tag_t> Outputs(FEATURE_RECORD* r) {
    int n = 0;
    Vorn::PoolArray<tag_t> curves;
    EXPECT_EQ(ISOCRV_ask_output_curves(r, &n, curves.out()), 0);
    return std::vector<tag_t>(curves.get(), curves.get() + n);
  }
  // The cast is unchecked: r has to be a feature of this kind.
  static IsoparametricCurvesParms* Parms(FEATURE_RECORD* r) {
    return static_cast<IsoparametricCurvesParms*>(FREC_ask_parms(r));
  }
  int Features() { return fixtures::feature_count(part, IsoparametricCurvesParms::ThisClassId); }
  // Whether the side's parameter u is the angle (else v is).
  bool UIsAngle() {
    // The box gives u from param[0] to param[2] and v from param[1] to param[3]. The height runs
    // over 30 mm, so a u width of 2 pi can only be the angle.
    VX_UVBOX_s box{};
    EXPECT_EQ(VX_FACE_find_uvbox(cylinder.kernel.face("side"), &box), 0);
    return std::fabs(box.param[2] - box.param[0] - 2 * kFeaturePi) < 1e-9;
  }

  // face() gives the reference a feature takes as input; kernel.face() gives the kernel's own
  // face, which the box query needs.
  fixtures::ReferencedBody cylinder, block;
  std::vector<FEATURE_RECORD*> made;
};

// Rulings and circles of the cylinder's side: four rulings of 30 mm at
// quarter turns (the seam twice), three circles of 2 pi 10 mm at heights 0,
// 15 and 30; U groups come first.
TEST_F(IsoFeature, CylinderSideCountsAndLengths) {
  const bool u_angle = UIsAngle();
  // Lines of constant angle are the rulings, so 5 goes to whichever parameter is the angle and 3
  // to the other. Five values over the whole turn are 90 degrees apart, which puts the first and
  // the last on the same ruling.
  ISOCRV_feature_t in = Inputs(cylinder.face("side"), u_angle ? 5 : 3, u_angle ? 3 : 5);
  FEATURE_RECORD* r = Create(in);
  ASSERT_NE(r, nullptr);
  IsoparametricCurvesParms* p = Parms(r);
  IsoparametricCurvesManager* out = p->GetOutputCurveManager();
  EXPECT_EQ(p->GetWorkingCurveManager(), nullptr) << "the working manager goes after the commit";
  FeatureGroups rulings, circles;
  out->GetCurveGroupsU(u_angle ? rulings : circles);
  out->GetCurveGroupsV(u_angle ? circles : rulings);
  ASSERT_EQ(rulings.size(), 5u);
  ASSERT_EQ(circles.size(), 3u);
  for (const auto& g : rulings) {
    ASSERT_EQ(g.size(), 1u);
    EXPECT_NEAR(fixtures::curve_length(g[0]), 30.0, kFeatureTol);
  }
  const double heights[] = {0.0, 15.0, 30.0};
  for (size_t i = 0; i < circles.size(); ++i) {
    ASSERT_EQ(circles[i].size(), 1u);
    EXPECT_NEAR(fixtures::curve_length(circles[i][0]), 2 * kFeaturePi * 10.0, 1e-4);
    double at[3];
    // A circle has one height and one radius all round, so any parameter would do. Three circles
    // over a height of 30 are 15 apart.
    fixtures::curve_at(circles[i][0], 0.3, at);
    EXPECT_NEAR(at[2], heights[i], kFeatureTol);
    EXPECT_NEAR(std::hypot(at[0], at[1]), 10.0, kFeatureTol);
  }
  // 5 rulings and 3 circles: the two rulings on the seam coincide but count as separate curves.
  EXPECT_EQ(Outputs(r).size(), 8u);
  EXPECT_EQ(out->GetNumCurves(), 8);
  for (tag_t c : Outputs(r)) {
    EXPECT_EQ(IsoparametricCurvesParms::AskIsoparametricCurvesFeatureByEid(c), r);
    EXPECT_TRUE(DISP_TEST_is_shown(c));
  }
}

// The block's top: lines across the face by count and by spacing, each
// reaching from edge to edge.
TEST_F(IsoFeature, PlanarFaceBySpacing) {
  ISOCRV_feature_t in = Inputs(block.face("top"), 10, 0);
  in.u_spacing_enabled = true;
  // With spacing on, the 10 asked for is only an upper limit: a fifth line would be at 120
  // percent, past the face, so 4 are made.
  in.spacing_u = 30.0;  // lines at 0, 30, 60 and 90 percent
  FEATURE_RECORD* r = Create(in);
  ASSERT_NE(r, nullptr);
  const std::vector<tag_t> out = Outputs(r);
  ASSERT_EQ(out.size(), 4u);
  const double along = fixtures::curve_length(out[0]);
  EXPECT_TRUE(std::fabs(along - 60.0) < kFeatureTol || std::fabs(along - 100.0) < kFeatureTol) << along;
  // Which side u follows is the surface's choice. The sides are 60 and 100, so the sum of 160
  // gives the other one: lines of 60 step across 100, lines of 100 step across 60.
  const double across = 160.0 - along;
  std::vector<double> offsets;
  double first[3];
  fixtures::curve_at(out[0], 0.5, first);
  for (tag_t c : out) {
    EXPECT_NEAR(fixtures::curve_length(c), along, kFeatureTol);
    double m[3];
    fixtures::curve_at(c, 0.5, m);
    EXPECT_NEAR(m[2], 40.0, kFeatureTol);
    offsets.push_back(std::hypot(m[0] - first[0], m[1] - first[1]) / across);
  }
  for (size_t i = 0; i < offsets.size(); ++i) EXPECT_NEAR(offsets[i], 0.3 * static_cast<double>(i), kFeatureTol / across);
}

// An update with the same inputs keeps every output curve object; an edit
// to fewer lines keeps the first ones and deletes the rest; one to more
// lines keeps the old ones and adds new objects.
TEST_F(IsoFeature, RerunsAndEditsKeepTheTags) {
  const bool u_angle = UIsAngle();
  // Circles only, in either parametrisation. Each has its own height, 0, 10, 20 or 30, so the
  // height later tells which line an object holds.
  ISOCRV_feature_t in = Inputs(cylinder.face("side"), u_angle ? 0 : 4, u_angle ? 4 : 0);
  FEATURE_RECORD* r = Create(in);
  ASSERT_NE(r, nullptr);
  const std::vector<tag_t> first = Outputs(r);
  ASSERT_EQ(first.size(), 4u);

  // Logging the parameters makes the update construct the feature again although no input has
  // changed.
  UPDATE_log_object_to_update(FREC_ask_parms(r));
  ASSERT_EQ(UPDATE_do_update_no_message(), 0);
  EXPECT_EQ(Outputs(r), first);
  for (tag_t c : first) EXPECT_TRUE(RM_is_entity(c));

  (u_angle ? in.number_v : in.number_u) = 2;
  ASSERT_EQ(ISOCRV_edit_feature(r, &in), 0);
  const std::vector<tag_t> fewer = Outputs(r);
  EXPECT_EQ(fewer, (std::vector<tag_t>{first[0], first[1]}));
  EXPECT_FALSE(RM_is_entity(first[2])) << "the surplus curve is deleted";
  // Two circles now: at the bottom and the top.
  double top[3];
  // Two circles are at heights 0 and 30, so the second object, made at height 10, has moved to the
  // top.
  fixtures::curve_at(first[1], 0.2, top);
  EXPECT_NEAR(top[2], 30.0, kFeatureTol);

  (u_angle ? in.number_v : in.number_u) = 3;
  ASSERT_EQ(ISOCRV_edit_feature(r, &in), 0);
  const std::vector<tag_t> more = Outputs(r);
  ASSERT_EQ(more.size(), 3u);
  EXPECT_EQ(more[0], first[0]);
  EXPECT_EQ(more[1], first[1]);
  // The circles are now at 0, 15 and 30. The two remaining objects take the first two, and the top
  // one is a new object, not one of the deleted tags come back.
  EXPECT_TRUE(std::find(first.begin(), first.end(), more[2]) == first.end());
  fixtures::curve_at(first[1], 0.2, top);
  EXPECT_NEAR(top[2], 15.0, kFeatureTol) << "the second circle moved to the middle";
}

// Refused inputs give their codes and leave no feature; an edit refused
// leaves the feature as it was.
TEST_F(IsoFeature, RefusalsAndTheirCodes) {
  const double on_side[3] = {10, 0, 12}, off[3] = {50, 50, 50};
  tag_t point_on = 0, point_off = 0;
  ASSERT_EQ(ES_create_point_in_part(part, on_side, &point_on), 0);
  ASSERT_EQ(ES_create_point_in_part(part, off, &point_off), 0);
  struct Case {
    const char* what;
    int code;
    ISOCRV_feature_t in;
  };
  // Every case starts from this valid input and changes one thing, so the code can be put down to
  // that change. A change only sets what differs: 3 lines each way stay in force otherwise.
  const ISOCRV_feature_t good = Inputs(cylinder.face("side"), 3, 3);
  std::vector<Case> cases;
  auto add = [&](const char* what, int code, auto change) {
    ISOCRV_feature_t in = good;
    change(in);
    cases.push_back({what, code, in});
  };
  add("no direction", 690000, [](ISOCRV_feature_t& in) { in.u_enabled = in.v_enabled = false; });
  add("no face", 3715003, [](ISOCRV_feature_t& in) { in.face = nullptr; });
  add("no numbers", 690000, [](ISOCRV_feature_t& in) { in.number_u = in.number_v = 0; });
  add("zero spacing", 690000, [](ISOCRV_feature_t& in) {
    in.u_spacing_enabled = true;
    in.spacing_u = 0.0;
  });
  add("through no point", 690000, [](ISOCRV_feature_t& in) { in.placement = 1; });
  add("between one point", 690000, [&](ISOCRV_feature_t& in) {
    in.placement = 2;
    in.n_points = 1;
    in.points = &point_on;
  });
  add("null point", 690000, [](ISOCRV_feature_t& in) {
    // Static because the case keeps only the pointer, which is read long after this lambda has
    // returned.
    static const tag_t none[1] = {0};
    in.placement = 1;
    in.n_points = 1;
    in.points = none;
  });
  // This passes validation, since U is on and the 3 lines of V still count as a number. Only the
  // construction finds that no curve comes out, hence a code of its own.
  add("no line made", 672086, [](ISOCRV_feature_t& in) {
    in.number_u = 0;  // U enabled without lines, V numbered but disabled
    in.v_enabled = false;
  });
  add("point off the face", 800041, [&](ISOCRV_feature_t& in) {
    in.placement = 1;
    in.n_points = 1;
    in.points = &point_off;
  });
  const int before = Features();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as a non-null value that is never dereferenced, so that a null afterwards proves that
    // the refused call reset it.
    FEATURE_RECORD* r = reinterpret_cast<FEATURE_RECORD*>(1);
    EXPECT_EQ(ISOCRV_create_feature(&c.in, &r), c.code);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(Features(), before);
  }
  EXPECT_EQ(ISOCRV_create_feature(nullptr, nullptr), 690000);

  FEATURE_RECORD* r = Create(good);
  ASSERT_NE(r, nullptr);
  const std::vector<tag_t> outputs = Outputs(r);
  // The same inputs as edits of a good feature. Several of them carry no U lines or no face, so
  // the stored count of 3 and the one face show that nothing of the refused input was kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "edit: " << c.what);
    EXPECT_EQ(ISOCRV_edit_feature(r, &c.in), c.code);
    EXPECT_EQ(Outputs(r), outputs);
    EXPECT_EQ(Parms(r)->GetNumberU(), 3);
    EXPECT_EQ(Parms(r)->GetFacesLength(), 1);
  }
}

// The update's own answers: mode 3 and a suppressed feature change
// nothing; a feature whose construction makes no curve answers 672086 and
// keeps its faces, points and output curves; the lock level comes back.
TEST_F(IsoFeature, ApplyAnswers) {
  FEATURE_RECORD* r = Create(Inputs(cylinder.face("side"), 2, 2));
  ASSERT_NE(r, nullptr);
  IsoparametricCurvesParms* p = Parms(r);
  const std::vector<tag_t> outputs = Outputs(r);
  ASSERT_EQ(outputs.size(), 4u);
  // A level other than 0, so that the check further down can tell a restored level from one that
  // was merely reset.
  TBX_TEST_set_lock_level(4);
  EXPECT_EQ(FMI_invoke_apply_feature(r, 3, 0, 0, nullptr), 0);

  // U is on without lines and V is off: validation lets this through and the construction comes
  // out empty.
  p->SetNumberU(0);
  p->SetIsVEnabled(false);
  EXPECT_EQ(FMI_invoke_apply_feature(r, 1, 0, 0, nullptr), 672086);
  EXPECT_EQ(p->GetFacesLength(), 1);
  EXPECT_EQ(Outputs(r), outputs);
  for (tag_t c : outputs) EXPECT_TRUE(RM_is_entity(c));
  EXPECT_EQ(TBX_TEST_ask_lock_level(), 4);

  // With both directions off, validation itself refuses, yet the apply answers with the same code
  // as for an empty construction and not with the code of the validation.
  p->SetIsUEnabled(false);
  EXPECT_EQ(FMI_invoke_apply_feature(r, 1, 0, 0, nullptr), 672086) << "validation fails: no curves";
  EXPECT_EQ(p->GetFacesLength(), 1);
  EXPECT_EQ(Outputs(r), outputs);
  TBX_TEST_set_lock_level(0);
}

// The methods the feature core calls: check, parents, children, labels,
// name, deleted links and delete.
TEST_F(IsoFeature, FeatureMethods) {
  const double at[2][3] = {{10, 0, 5}, {0, 10, 20}};
  tag_t points[2] = {0, 0};
  for (int i = 0; i < 2; ++i) ASSERT_EQ(ES_create_point_in_part(part, at[i], &points[i]), 0);
  // Counts of 0 leave both directions off, so they are switched on by hand below. Lines through
  // points need no count: two points in two directions give the 4 curves.
  ISOCRV_feature_t in = Inputs(cylinder.face("side"), 0, 0);
  in.placement = 1;
  in.u_enabled = in.v_enabled = true;
  in.n_points = 2;
  in.points = points;
  FEATURE_RECORD* r = Create(in);
  ASSERT_NE(r, nullptr);
  const std::vector<tag_t> outputs = Outputs(r);
  EXPECT_EQ(outputs.size(), 4u) << "a ruling and a circle through each point";

  Vorn::OM::OM_check_control_s control;
  EXPECT_EQ(FMI_invoke_check(r, &control), 0);
  EXPECT_TRUE(control.messages.empty());

  Vorn::TagSetHolder parents;
  EXPECT_EQ(FMI_invoke_ask_parents(r, 0, parents.get()), 0);
  EXPECT_TRUE(parents.get()->IsMember(cylinder.face("side")));
  EXPECT_TRUE(parents.get()->IsMember(points[0]));
  EXPECT_TRUE(parents.get()->IsMember(points[1]));

  CMCP_parent_select_c* ui = nullptr;
  int n_ui = 0;
  EXPECT_EQ(FMI_invoke_ui_parents(r, &ui, &n_ui), 0);
  ASSERT_GE(n_ui, 1);
  EXPECT_EQ(ui[0].tag, OM_ask_object_tag(cylinder.face("side")));
  EXPECT_STREQ(ui[0].label, "Face");
  CMCP_free_cmcp_parent_select_array(ui, n_ui);

  Vorn::OM::Set* children = nullptr;
  EXPECT_EQ(FMI_invoke_ask_rm_children(r, &children), 0);
  // Takes hold of the set before the assertion, so that it is held even if the test stops there.
  Vorn::TagSetHolder held(children);
  ASSERT_NE(children, nullptr);
  EXPECT_EQ(children->Size(), 4);

  Vorn::PEM_ls scheme;
  // The method takes the address of a pointer; given an existing scheme, it fills that one. Labels
  // start at 1, so the entry at index 3 has label 4.
  Vorn::PEM_ls* given = &scheme;
  EXPECT_EQ(Parms(r)->ask_labeling_scheme(&given), 0);
  ASSERT_EQ(scheme.Entries().size(), 4u);
  EXPECT_EQ(scheme.Entries()[3].label, 4);

  Vorn::PoolArray<char> name;
  EXPECT_EQ(FMI_invoke_ask_name(r, name.out()), 0);
  EXPECT_STREQ(name.get(), "Isoparametric Curve");
  Vorn::PoolArray<char> journal(Parms(r)->ask_journal_class_name());
  EXPECT_STREQ(journal.get(), "Features.IsoparametricCurves");

  EXPECT_EQ(IsoparametricCurvesParms::AskIsoparametricCurvesFeatureByEid(outputs[0]), r);
  EXPECT_EQ(IsoparametricCurvesParms::AskIsoparametricCurvesFeatureByEid(points[0]), nullptr)
      << "referenced, but no output curve";

  Vorn::TagSetHolder deleted;
  // The set goes both ways: it brings in what is being deleted and takes back what has to go
  // along. With its face in the set, the feature adds itself.
  deleted.get()->Insert(cylinder.face("side"));
  EXPECT_EQ(FMI_invoke_process_delete_links(r, false, deleted.get()), 0);
  EXPECT_TRUE(deleted.get()->IsMember(r));

  EXPECT_EQ(CM_delete_frec(r), 0);
  // The record is gone, so TearDown must not see it. The curves and points are looked at only
  // after the pending deletions have been carried out.
  made.clear();
  UPDATE_do_delete_no_update();
  for (tag_t c : outputs) EXPECT_FALSE(RM_is_entity(c));
  for (tag_t t : points) EXPECT_FALSE(RM_is_entity(t)) << "the feature owned its points";
}

// Which inputs allow a construction: the first failing check decides.
TEST_F(IsoFeature, Validation) {
  FEATURE_RECORD* r = Create(Inputs(cylinder.face("side"), 2, 2));
  ASSERT_NE(r, nullptr);
  IsoparametricCurvesParms* p = Parms(r);
  struct Case {
    const char* what;
    int placement, number_u, number_v, points;
    bool u, v, spacing_u;
    double spacing;
    int code;
  };
  // The rows show which inputs count for which placement. Through two points, the counts of 0 and
  // the spacing of 0 do not matter, though either would be refused at placement 0. Between points,
  // the number must be exactly two: 1 and 3 both fail.
  const Case cases[] = {
      {"both directions off", 0, 2, 2, 0, false, false, false, 0, 690000},
      {"U on with no lines, V numbered", 0, 0, 5, 0, true, false, false, 0, 0},
      {"no numbers", 0, 0, 0, 0, true, true, false, 0, 690000},
      {"spacing on at 0", 0, 2, 2, 0, true, true, true, 0.0, 690000},
      {"spacing off at 0", 0, 2, 2, 0, true, true, false, 0.0, 0},
      {"through no point", 1, 2, 2, 0, true, true, false, 0, 690000},
      {"through two points, no numbers", 1, 0, 0, 2, true, true, true, 0.0, 0},
      {"between one point", 2, 2, 2, 1, true, true, false, 0, 690000},
      {"between three points", 2, 2, 2, 3, true, true, false, 0, 690000},
      {"between two points", 2, 2, 2, 2, true, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p->SetPlacement(c.placement);
    p->SetNumberU(c.number_u);
    p->SetNumberV(c.number_v);
    p->SetIsUEnabled(c.u);
    p->SetIsVEnabled(c.v);
    p->SetIsUSpacingEnabled(c.spacing_u);
    p->SetSpacingU(c.spacing);
    p->SetPointsLength(0);
    // The points are null tags, and the row with two of them still passes: this check looks at how
    // many there are. A null point in the input of a creation is refused all the same.
    for (int i = 0; i < c.points; ++i) p->SetPoint(i, static_cast<tag_t>(0));
    EXPECT_EQ(p->ValidateNoThrow(), c.code);
  }
  // The last row left valid inputs behind, so the missing face is the only thing that can fail
  // here.
  p->SetFacesLength(0);
  EXPECT_EQ(p->ValidateNoThrow(), 3715003) << "no face";
  Vorn::OM::OM_check_control_s control;
  EXPECT_EQ(FMI_invoke_check(r, &control), 5);
  EXPECT_EQ(control.messages.size(), 1u);
}

// A builder's scratch parameters preview curves and are saved into the
// feature: the previewed curves become the feature's outputs.
TEST_F(IsoFeature, SaveFromBuilder) {
  FEATURE_RECORD* r = Create(Inputs(cylinder.face("side"), 2, 0));
  ASSERT_NE(r, nullptr);
  const std::vector<tag_t> old_outputs = Outputs(r);
  ASSERT_EQ(old_outputs.size(), 2u);
  Vorn::ObjectHolder<IsoparametricCurvesParms> builder(
      Vorn::ModlCurve::IsoparametricCurvesParmsFactory::Create(CONTEXT_ask_work_part_p(), r));
  ASSERT_NE(builder.get(), nullptr);
  EXPECT_EQ(builder.get()->GetFacesLength(), 1) << "copied from the feature";
  builder.get()->SetNumberU(3);
  // The curves go into the builder's working set; the feature keeps its two outputs until the
  // save.
  builder.get()->ReallyCreateCurves();
  std::vector<tag_t> preview;
  builder.get()->GetWorkingCurves(preview);
  ASSERT_EQ(preview.size(), 3u);
  // Three previewed curves meet two old outputs: the old objects take over the first two, and the
  // third joins as a new output.
  Parms(r)->SaveFromBuilder(builder.get());
  EXPECT_EQ(builder.get()->GetFacesLength(), 0) << "the builder let go of its inputs";
  const std::vector<tag_t> outputs = Outputs(r);
  ASSERT_EQ(outputs.size(), 3u);
  EXPECT_EQ(outputs[0], old_outputs[0]) << "the feature's curves keep their tags";
  EXPECT_EQ(outputs[1], old_outputs[1]);
  EXPECT_EQ(Parms(r)->GetNumberU(), 3);
}

// Removing the parameters with the feature leaves its curves in the part.
TEST_F(IsoFeature, RemovedParametersLeaveTheCurves) {
  FEATURE_RECORD* r = Create(Inputs(cylinder.face("side"), 2, 1));
  ASSERT_NE(r, nullptr);
  const std::vector<tag_t> outputs = Outputs(r);
  ASSERT_EQ(outputs.size(), 3u);
  FEATURE_RECORD* list[1] = {r};
  ASSERT_EQ(ECP_remove_parms(1, list), 0);
  // Removing the parameters did away with the record, so TearDown has nothing left to delete for
  // it.
  made.clear();
  EXPECT_EQ(Features(), 0);
  for (tag_t c : outputs) {
    EXPECT_TRUE(RM_is_entity(c));
    EXPECT_FALSE(RM_ask_sleep_state(c));
    // No feature owns the curves any more, so the test has to delete them itself.
    UPDATE_log_entity_to_delete(c);
  }
}

// Each kernel call of a creation fails in turn: a code comes back, and no
// feature, curve, pool block or kernel entity is left.
TEST_F(IsoFeature, KernelFailuresLeaveThePartAsItWas) {
  const auto create = [&] {
    // One line each way takes the run through both directions with few kernel calls to fail.
    ISOCRV_feature_t in = Inputs(cylinder.face("side"), 1, 1);
    FEATURE_RECORD* r = nullptr;
    const int code = ISOCRV_create_feature(&in, &r);
    return fixtures::Creation{code, r};
  };
  // A run without faults gives the number of calls to go through. Its feature is deleted again, so
  // that the failing runs start from the same part.
  const long calls = fixtures::count_kernel_calls([&] {
    const fixtures::Creation c = create();
    ASSERT_EQ(c.code, 0);
    CM_delete_frec(c.feature);
    UPDATE_do_delete_no_update();
  });
  ASSERT_GT(calls, 0);
  RecordProperty("kernel_calls", static_cast<int>(calls));
  const int failed = fixtures::failed_creations_leave_nothing(calls, create, [&] { return Features(); });
  // At least one creation must really have failed; otherwise the faults never took effect and the
  // check above would prove nothing.
  EXPECT_GT(failed, 0);
}

}  // namespace
