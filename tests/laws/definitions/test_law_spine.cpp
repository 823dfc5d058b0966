// Laws along a spine: linear, cubic and multi-segment laws on a straight
// spine of 100 mm, and the simple cubic on a closed spine.

#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "laws/definitions/law_fixture.h"
#include "ledger/undo.h"
#include "reckon/entity.h"
#include "vorn/ModlUtils/SmartSpinePointData.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace law_tests {
namespace {

// Builds laws whose values run along a spine curve, registers them and checks value and slope at
// fractions of the spine from 0 to 1. SpineLaw fills a working record and turns it into a law
// object; Spine registers that object and hands back the id that Eval takes. Both use the straight
// line from SetUp unless a test has put another curve into the shared curve field first. The later
// tests fill working records by hand, make kernel calls fail one at a time during a registration,
// and turn closed curves into periodic ones.
class SpineLaws : public LawPart {
 protected:
  void SetUp() override {
    LawPart::SetUp();
    const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0};
    line = Line(a, b);
  }
  // Registered law of the type through (t, v) on the spine; 0 with *error.
  int Spine(int type, std::vector<double> t, std::vector<double> v, std::vector<int> types = {}, int version = 90,
            int* error_out = nullptr) {
    // For type 8 the types list needs an entry per point, because SpineLaw indexes it by point
    // number; the empty default suits the other types.
    Vorn::MODL_law* law = SpineLaw(type, t, v, types, version);
    // Starting at -1 lets a caller tell an error code that was written from one that was left
    // alone.
    int error = -1;
    const int id = MODL_law_register(law, &error);
    if (error_out) *error_out = error;
    // The law object is freed before the id is returned, so what the tests evaluate is the
    // registered law and not this object.
    MODL_law_pm_free(law);
    return id;
  }
  // The law object of the type through (t, v) on the spine.
  Vorn::MODL_law* SpineLaw(int type, std::vector<double> t, std::vector<double> v, std::vector<int> types = {},
                           int version = 90) {
    const int n = static_cast<int>(t.size());
    MODL_law_t_data* r = MODL_law_cre_new_td(type);
    // The new record comes with arrays of its own. They are released before arrays for n points
    // take their place, or they would leak.
    SM_free(r->params);
    SM_free(r->values);
    SM_free(r->exps);
    r->n_points = n;
    r->algorithm_version = version;
    r->params = static_cast<double*>(SM_alloc(sizeof(double) * n));
    r->values = static_cast<double*>(SM_alloc(sizeof(double) * n));
    // Zeroed memory leaves each expression pointer null, so the points are given by the plain
    // numbers in params and values.
    r->exps = static_cast<Vorn::EXP_expression**>(SM_calloc(n, sizeof(void*)));
    for (int i = 0; i < n; ++i) {
      r->params[i] = t[i];
      r->values[i] = v[i];
    }
    if (type == 8) {
      r->point_types = static_cast<int*>(SM_alloc(sizeof(int) * n));
      for (int i = 0; i < n; ++i) r->point_types[i] = types[i];
    }
    // A curve of 0 stands for the straight line, so a test that wants a closed spine must set
    // curve before it calls SpineLaw.
    r->spine = Profile(curve ? curve : line);
    auto* law = static_cast<Vorn::MODL_law*>(CM_create_object(Vorn::MODL_lawClassId));
    MODL_law_td_2_pm(r, law);
    return law;
  }
  int line = 0;
  int curve = 0;
};

TEST_F(SpineLaws, LinearAlongSpineFillsTheEnds) {
  const int id = Spine(4, {0.2, 0.8}, {1, 3});
  ASSERT_GT(id, 0);
  EXPECT_NEAR(Eval(id, 0.0).value, 1, 1e-9);
  EXPECT_NEAR(Eval(id, 0.1).value, 1, 1e-9);
  // The law rises by 2 over 0.6 of the spine, so 0.5 gives 1 + 0.3 * 2 / 0.6 = 2. Before 0.2 and
  // after 0.8 the end values hold.
  EXPECT_NEAR(Eval(id, 0.5).value, 2, 1e-9);
  EXPECT_NEAR(Eval(id, 0.9).value, 3, 1e-9);
  // The slope is per unit of spine fraction, not per millimetre: 2 / 0.6 is about 3.33.
  EXPECT_NEAR(Eval(id, 0.5).slope, 2 / 0.6, 1e-6);
  // Points closer than 0.001 in parameter merge: the first is kept.
  const int close = Spine(4, {0.5, 0.5008}, {4, 9});
  // The two parameters differ by 0.0008, so one point is left and the law is constant at 4; the 9
  // is dropped.
  EXPECT_NEAR(Eval(close, 0.2).value, 4, 1e-9);
  EXPECT_NEAR(Eval(close, 0.9).value, 4, 1e-9);
}

TEST_F(SpineLaws, CubicAlongSpineRunsMeetWithZeroSlope) {
  const int id = Spine(6, {0, 0.5, 1}, {0, 1, 0});
  ASSERT_GT(id, 0);
  // With zero slope at both ends of a run the cubic is 3u² - 2u³. At 0.25 the first run is at u =
  // 0.5, which gives 0.75 - 0.25 = 0.5.
  EXPECT_NEAR(Eval(id, 0.25).value, 0.5, 1e-6);
  EXPECT_NEAR(Eval(id, 0.5).value, 1, 1e-9);
  EXPECT_NEAR(Eval(id, 0.5).slope, 0, 1e-6);
  EXPECT_NEAR(Eval(id, 0.0).slope, 0, 1e-6);
  EXPECT_NEAR(Eval(id, 0.75).value, 0.5, 1e-6);
}

TEST_F(SpineLaws, MultiSegmentConstantSegmentsFromVersion60) {
  const int v90 = Spine(8, {0, 0.5, 1}, {2, 5, 7}, {1, 2, 2}, 90);
  const int v50 = Spine(8, {0, 0.5, 1}, {2, 5, 7}, {1, 2, 2}, 50);
  ASSERT_GT(v90, 0);
  ASSERT_GT(v50, 0);
  // In version 90 a first point of type 1 holds its value 2 up to 0.5. The next run goes from 2 to
  // 7, so 0.75 gives 4.5 and the middle value 5 is not used.
  EXPECT_NEAR(Eval(v90, 0.25).value, 2, 1e-9);
  EXPECT_NEAR(Eval(v90, 0.75).value, 4.5, 1e-9);
  // Version 50 treats the same input as a polyline: halfway from 2 to 5 is 3.5, and halfway from 5
  // to 7 is 6.
  EXPECT_NEAR(Eval(v50, 0.25).value, 3.5, 1e-9);
  EXPECT_NEAR(Eval(v50, 0.75).value, 6, 1e-9);
  // Decreasing parameters: a polyline through evenly spaced points.
  const int even = Spine(8, {0.9, 0.1, 0.5}, {0, 4, 8}, {2, 2, 2});
  // The given parameters are ignored and the values 0, 4, 8 sit at 0, 0.5 and 1 in list order, so
  // 0.25 gives 2 and 0.75 gives 6.
  EXPECT_NEAR(Eval(even, 0.25).value, 2, 1e-9);
  EXPECT_NEAR(Eval(even, 0.75).value, 6, 1e-9);
  // A first end point needs a tangent point after it.
  int error = 0;
  EXPECT_EQ(Spine(8, {0, 0.5, 1}, {0, 1, 2}, {5, 2, 2}, 90, &error), 0);
  EXPECT_EQ(error, 1);
  // Smooth and zero-slope points: a cubic run through the middle.
  const int smooth = Spine(8, {0, 0.5, 1}, {0, 1, 0}, {4, 3, 4});
  EXPECT_NEAR(Eval(smooth, 0.5).value, 1, 1e-9);
  EXPECT_NEAR(Eval(smooth, 0.0).slope, 0, 1e-6);
}

TEST_F(SpineLaws, MultiSegmentPartOfTheSpineIsExtended) {
  // Points from 0.2 to 0.8 of the spine: flat pieces to its ends.
  const int id = Spine(8, {0.2, 0.8}, {1, 3}, {2, 2});
  ASSERT_GT(id, 0);
  // Running the slope on to the start would give 1 - 0.2 * 2 / 0.6, about 0.33; the expected 1
  // shows that the end value is held instead.
  EXPECT_NEAR(Eval(id, 0.0).value, 1, 1e-9);
  EXPECT_NEAR(Eval(id, 0.5).value, 2, 1e-9);
  EXPECT_NEAR(Eval(id, 1.0).value, 3, 1e-9);
}

TEST_F(SpineLaws, SpineLawsWithoutSpineAreRefused) {
  int error = 0;
  const int types[2] = {2, 2};
  const double t[2] = {0, 1}, v[2] = {1, 2};
  Vorn::MODL_law* law = MODL_law_mk_multi_seg_pm(2, types, t, v, nullptr, nullptr, &error);
  EXPECT_EQ(MODL_law_register(law, &error), 0);
  EXPECT_EQ(error, 7);
  EXPECT_EQ(MODL_law_sp_regist(law, nullptr, &error), 0);
  EXPECT_EQ(error, 7);
  Vorn::CM_profile* given = Profile(line);
  // The same law that was refused twice is accepted once a spine comes with the call. The profile
  // and the law stay with the test, which releases both at the end.
  const int id = MODL_law_sp_regist(law, given, &error);
  EXPECT_EQ(error, 0);
  EXPECT_NEAR(Eval(id, 0.5).value, 1.5, 1e-9);
  CMP_delete_profile(0, nullptr, given);
  MODL_law_pm_free(law);
}

TEST_F(SpineLaws, SimpleCubicOnAClosedSpineIsPeriodic) {
  curve = Circle(50);
  // One point at 0: constant.
  MODL_law_t_data* t = MODL_law_cre_new_td(9);
  t->n_points = 1;
  t->values[0] = 3;
  t->params[0] = 0;
  t->spine = Profile(curve);
  int error = -1;
  MODL_law_r_data* r = MODL_law_td_2_rd(t, &error);
  ASSERT_EQ(error, 0);
  const int id = MODL_law_rd_ini(r, &error);
  ASSERT_EQ(error, 0);
  for (double s : {0.0, 0.3, 0.77, 1.0}) EXPECT_NEAR(Eval(id, s).value, 3, 1e-9) << s;
  MODL_law_rd_free(r);
  MODL_law_td_free(t);

  // Three points: the law passes them and closes.
  t = MODL_law_cre_new_td(9);
  SM_free(t->params);
  SM_free(t->values);
  SM_free(t->exps);
  t->n_points = 3;
  const double tv[3] = {0, 1.0 / 3, 2.0 / 3}, vv[3] = {1, 2, 4};
  t->params = static_cast<double*>(SM_alloc(sizeof tv));
  t->values = static_cast<double*>(SM_alloc(sizeof vv));
  t->exps = static_cast<Vorn::EXP_expression**>(SM_calloc(3, sizeof(void*)));
  for (int i = 0; i < 3; ++i) {
    t->params[i] = tv[i];
    t->values[i] = vv[i];
  }
  t->spine = Profile(curve);
  r = MODL_law_td_2_rd(t, &error);
  const int three = MODL_law_rd_ini(r, &error);
  ASSERT_EQ(error, 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(Eval(three, tv[i]).value, vv[i], 1e-6);
  // The end of a closed spine is its start, so fraction 1 must give the first point's value 1
  // again and not run on from the last value 4.
  EXPECT_NEAR(Eval(three, 1.0).value, 1, 1e-6);
  MODL_law_rd_free(r);
  MODL_law_td_free(t);
}

TEST_F(SpineLaws, EachKernelFailureOfAPeriodicRegistrationLeavesNoLawAndNoEntity) {
  curve = Circle(50);
  // The law is built once, outside the counted stretch and the loop, so that only kernel calls of
  // the registration itself are counted and made to fail.
  Vorn::MODL_law* law = SpineLaw(9, {0, 1.0 / 3, 2.0 / 3}, {1, 2, 4});
  int error = 0;
  const long start = VXT_call_count();
  const int made = MODL_law_register(law, &error);
  ASSERT_GT(made, 0);
  // The count is taken before the id is freed, which keeps the kernel calls of that release out of
  // the range of k.
  const long calls = VXT_call_count() - start;
  MODL_law_id_free(made);
  int failures = 0;
  for (long k = 1; k <= calls; ++k) {
    // A refused deletion of a temporary leaves it to the roll-back.
    int mark_error = 0;
    const UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_visible, "fault", &mark_error);
    ASSERT_EQ(mark_error, 0);
    // Both counts are taken after the mark and before the fault is armed; they are the state that
    // a failed registration has to come back to.
    const int ids = MODL_law_ask_id_count(), entities = VXP_entity_count();
    VXT_fail_call(static_cast<int>(k), VX_ERROR_general_failure);
    int id = 0, code = 0;
    error = 0;
    // A failure may arrive as an exception or as an error code with id 0, so both ways are
    // collected before the outcome is judged.
    try {
      id = MODL_law_register(law, &error);
    } catch (const Vorn::Error::Exception& e) {
      code = e.askCode();
      e.endHandling();
    }
    // The fault is switched off before the release and the roll-back below, which would otherwise
    // run into it when the registration made fewer than k calls.
    VXT_fail_call(0, 0);
    if (id > 0) {  // a failure the registration absorbs
      MODL_law_id_free(id);
    } else {
      ++failures;
      EXPECT_TRUE(code != 0 || error != 0) << k;
      EXPECT_EQ(MODL_law_ask_id_count(), ids) << k;
      EXPECT_EQ(VXP_entity_count(), entities) << k;
    }
    UNDO_WB_undo_to_mark(mark, "fault");
    UNDO_WB_delete_mark(mark, "fault");
  }
  // Without this check the test would pass even if no injected fault ever reached the
  // registration.
  EXPECT_GT(failures, 0);
  MODL_law_pm_free(law);
}

TEST_F(SpineLaws, PeriodicCurvesOfLawsAndSpines) {
  const double tol[3] = {0.01, 0.5, 0.01};
  int status = -1;
  // An open curve stays as it is.
  OZ_CURVE_struct_s* open = evcrvu(static_cast<tag_t>(line));
  const void* data = open->data;
  // The curve is passed by address and released through the same pointer afterwards. A return of 0
  // with the same data pointer means that nothing was rebuilt.
  EXPECT_EQ(MODL_law_mk_g1_cv_per(&open, nullptr, tol, 90, &status), 0);
  EXPECT_EQ(open->data, data);
  evcrvf(open);
  // A closed smooth curve becomes periodic.
  OZ_CURVE_struct_s* closed = evcrvu(static_cast<tag_t>(Circle(30)));
  EXPECT_EQ(MODL_law_mk_g1_cv_per(&closed, nullptr, tol, 90, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(closed->flag, 1);
  evcrvf(closed);
  // The same with the angle in radians.
  const double radians[3] = {0.01, 0.5 * M_PI / 180, 0.01};
  OZ_CURVE_struct_s* again = evcrvu(static_cast<tag_t>(Circle(30)));
  EXPECT_EQ(MODL_law_mk_cv_per(&again, nullptr, radians, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(again->flag, 1);
  evcrvf(again);
}

}  // namespace
}  // namespace law_tests
