// Side vectors of samples at curve parameters.

#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_angles.h"
#include "curve_samples/optcrv_side_info.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

using namespace sampletest;
using SampleSideVectors = fixtures::MillimetrePart;

namespace {

// Gathers the return code and all outputs of one query, so that a test can keep several answers
// and compare them.
struct Answer {
  int rc, plane, slot;
  bool on_slot;
  Point3 point;
  Vector3 vec;
};

// The default plane size of -1 asks for no trimming plane and leaves the plane tag 0; a size of 0
// does ask for one.
Answer ask(curvsamp_s* s, int which, double t, int plane_size = -1) {
  Answer a{};
  a.rc = OPTCRV_curvsamp_interp_side_info(s, which, t, plane_size, &a.point, &a.vec, &a.plane, &a.on_slot, &a.slot);
  return a;
}

}  // namespace

TEST_F(SampleSideVectors, SideVectorsBetweenAndOnSlots) {
  // The two lines meet in a right-angled corner at (5, 0, 0), parameter 1. The slots are 0.5
  // apart, so slot 2 falls on this corner, and its code is 0.
  CurveEntity bent(joined({line_curve({0, 0, 0}, {5, 0, 0}), line_curve({5, 0, 0}, {5, 5, 0})}));
  CurveOwner curve(evcrvu(bent.tag));
  SampleSpec spec;
  for (int i = 0; i <= 4; ++i) {
    const double t = 0.5 * i;
    Point3 p;
    evcrve(curve.get(), 0, t, &p.x);
    spec.points.push_back(p);
    spec.parms.push_back(t);
  }
  spec.codes = {0, 2, 0, 2, 0};
  spec.side_vectors = 2;
  SampleOwner s(make_sample(spec));
  s->geom->curve_tag = bent.tag;
  s->geom->curve = curve.get();
  for (int i = 0; i <= 4; ++i) {
    s->side_info_1[i] = Vector3{0, 0, -1};
    // The lengths 2, 4, 6 and so on are deliberately not 1, to show whether a vector is returned
    // as stored or normalised.
    s->side_info_2[i] = Vector3{0, 2.0 * (i + 1), 0};
  }
  s->side_info_2[2] = Vector3{2, 0, 0};

  // A parameter 5e-11 past the slot still counts as on it, so nothing is interpolated.
  const Answer on = ask(s.s, 2, 1.0 + 5e-11);
  EXPECT_EQ(on.rc, 0);
  EXPECT_TRUE(on.on_slot);
  EXPECT_EQ(on.slot, 2);
  EXPECT_EQ(on.vec.x, 2.0);  // as it is, not made unit
  EXPECT_VEC_NEAR(on.point, (Point3{5, 0, 0}), 1e-9);

  // 0.75 is halfway between slot 1 at 0.5 and slot 2 at 1.0. The lower slot is reported, and the
  // vector must agree with the shared interpolation routine for the same two vectors.
  const Answer mid = ask(s.s, 2, 0.75);
  EXPECT_FALSE(mid.on_slot);
  EXPECT_EQ(mid.slot, 1);
  double want[3], derivative[3];
  OPTCRV_interp_2_vecs(&s->side_info_2[1].x, &s->side_info_2[2].x, 0.5, 1.0, 0.75, 1, want, derivative);
  EXPECT_VEC_NEAR(&mid.vec.x, want, 1e-12);
  EXPECT_EQ(mid.plane, 0);

  // The corner: the osculating plane's normal, turned like the reference.
  const Answer corner = ask(s.s, 1, 1.0);
  const double down[3] = {0, 0, -1};
  EXPECT_VEC_NEAR(&corner.vec.x, down, 1e-9);
  // A reference across the normal keeps the slot's own vector.
  s->side_info_1[2] = Vector3{1, 0, 0};
  const double across[3] = {1, 0, 0};
  const Answer kept = ask(s.s, 1, 1.0);
  EXPECT_VEC_NEAR(&kept.vec.x, across, 1e-12);

  // A trimming plane through the curve point.
  const Answer with_plane = ask(s.s, 2, 0.75, 0);
  EXPECT_EQ(with_plane.rc, 0);
  EXPECT_NE(with_plane.plane, 0);
  int p = with_plane.plane;
  // The plane is a new entity left to the caller, so the test deletes it. The check is needed
  // because a failed EXPECT does not end the test.
  if (p) VX_ENTITY_delete(1, &p);
}

TEST_F(SampleSideVectors, SideVectorsOfOneSlotAndFailures) {
  CurveEntity line(line_curve({0, 0, 0}, {10, 0, 0}));
  CurveOwner curve(evcrvu(line.tag));
  SampleSpec spec;
  spec.points = {{0, 0, 0}};
  spec.side_vectors = 1;
  SampleOwner one(make_sample(spec));
  one->geom->curve_tag = line.tag;
  one->geom->curve = curve.get();
  one->side_info_1[0] = Vector3{0, 3, 4};
  // With a single slot there is nothing to interpolate: slot 0 answers for any parameter, and its
  // vector (0, 3, 4) is divided by its length 5. The point still comes from the curve, 0.7 of the
  // way along 10.
  const Answer a = ask(one.s, 1, 0.7);
  EXPECT_EQ(a.slot, 0);
  const double unit[3] = {0, 0.6, 0.8};
  EXPECT_VEC_NEAR(&a.vec.x, unit, 1e-12);
  EXPECT_VEC_NEAR(a.point, (Point3{7, 0, 0}), 1e-9);

  struct Case {
    const char* text;
    std::function<void(curvsamp_s*)> spoil;
    int which;
  } cases[] = {
      {"The side info requested are not available.", [](curvsamp_s*) {}, 2},
      {"The curve geom is missing.", [](curvsamp_s* s) { s->geom->curve = nullptr; }, 1},
      {"The curve tag is missing.", [](curvsamp_s* s) { s->geom->curve_tag = 0; }, 1},
  };
  // Because the damage adds up, the last case has neither curve nor tag. Its message is about the
  // tag, so the tag has to be checked before the curve.
  for (const Case& c : cases) {  // each spoils the sample further
    c.spoil(one.s);
    const int mark = ERROR_ask_log_count();
    EXPECT_EQ(ask(one.s, c.which, 0.5).rc, 1) << c.text;
    EXPECT_TRUE(logged_since(mark, c.text)) << c.text;
  }
  const int mark = ERROR_ask_log_count();
  // A null sample is logged and answered with 1 as well, not raised as an exception.
  EXPECT_EQ(ask(nullptr, 1, 0.5).rc, 1);
  EXPECT_TRUE(logged_since(mark, "The discrete curve is missing."));
}
