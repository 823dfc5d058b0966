// Stored laws and their transient and run-time records: accessors, the UI
// expression list, validation of smart spine points, conversions,
// constructors, copies and part files.

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "document/es.h"
#include "document/exp.h"
#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "laws/definitions/law_fixture.h"
#include "vorn/ModlUtils/SmartSpinePointData.h"
#include "vorn/SPLINE_LAW_feature_parms.h"

namespace law_tests {
namespace {

using Vorn::EXP_expression;
using Vorn::MODL_law;
using Vorn::ModlUtils::SmartSpinePointData;

// Drives laws through their three forms: stored MODL_law objects, transient MODL_law_t_data and
// run-time MODL_law_r_data. The tests build a law with a constructor or fill a transient record by
// hand, convert, copy, scale, validate or save it, then check which fields survived. The helpers
// below supply expressions in the fixture's part, smart points and type-8 laws. Cleanup is manual
// and must match the form: MODL_law_pm_free for stored laws, MODL_law_td_free for transient
// records, MODL_law_rd_free for run-time ones. Expressions belong to the part and outlive the laws
// that refer to them.
class LawRecords : public LawPart {
 protected:
  // A text that cannot be parsed is recorded as a failure but does not stop the test, since the
  // fatal gtest checks cannot be used in a function that returns a value. The caller then goes on
  // with the pointer as the call left it.
  EXP_expression* Exp(const char* text) {
    EXP_expression* e = nullptr;
    EXPECT_EQ(EXP_create_system_exp(part, text, &e), 0);
    return e;
  }
  // The caller owns the result until it is handed to a law; a smart point kept outside a law needs
  // OM_delete_object. A null expression and 0 for spine or point stand for "not given", which
  // several tests use to provoke failures.
  SmartSpinePointData* Smart(int type, EXP_expression* exp, tag_t spine, tag_t point) {
    auto* p = static_cast<SmartSpinePointData*>(OM_create_object(Vorn::ModlUtils::SmartSpinePointDataClassId));
    p->SetParameterType(type);
    p->SetParameterExpression(exp);
    p->SetSpine(spine);
    p->SetSmartPoint(point);
    return p;
  }
  // A type-8 law of n points whose smart points have the given spine.
  MODL_law* SmartLaw(int n, const std::vector<tag_t>& spines) {
    // Needs n of at least 2, because the parameters are divided by n - 1, and at least n entries
    // in spines, which is indexed without a check. For n = 3 the parameters are 0, 0.5, 1 and the
    // values 0, 1, 2.
    std::vector<int> types(n, 2);
    std::vector<double> t, v;
    for (int i = 0; i < n; ++i) {
      t.push_back(double(i) / (n - 1));
      v.push_back(i);
    }
    int error = 0;
    MODL_law* law = MODL_law_mk_multi_seg_pm(n, types.data(), t.data(), v.data(), nullptr, nullptr, &error);
    EXPECT_EQ(error, 0);
    // The count starts from zero and the indexed calls below extend the list, so they must run in
    // ascending order from 0.
    law->SetNumSmartPoints(0);
    for (int i = 0; i < n; ++i) law->SetNthSmartPoint(i, Smart(3, Exp("50"), spines[i], 0));
    // Three reals for each point. Validation has to shrink this array along with the others, so it
    // must have its full length before that test starts.
    OM_set_array_length(law, MODL_law::sp_pntsAttId, 3 * n);
    return law;
  }
};

TEST_F(LawRecords, AccessorsAndTheirIndexRules) {
  int error = 0;
  const double v[4] = {5, 9, 0, 0};
  // Without an expression array the law still has two expression slots, both null. That keeps "no
  // expression" (slot 1 gives null) apart from "no such slot" (index 2 throws).
  MODL_law* law = MODL_law_mk_smp_pm(2, nullptr, v, &error);
  ASSERT_NE(law, nullptr);
  law->SetTolerance(3, 0.25);
  EXPECT_EQ(law->GetTolerance(3), 0.25);
  // The nearest indices on either side of the valid range 0 to 3.
  for (int bad : {-1, 4}) {
    try {
      (void)law->GetTolerance(bad);
      ADD_FAILURE() << "no index error for " << bad;
    } catch (const Vorn::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), FOUNDRY_ERR_INDEX_RANGE);
      // The handled exception has to be closed explicitly.
      e.endHandling();
    }
  }
  EXPECT_EQ(law->GetNumExpressions(), 2);
  EXPECT_EQ(law->GetNthExpression(1), nullptr);
  EXPECT_THROW((void)law->GetNthExpression(2), Vorn::Error::Exception);
  // EXPECT_THROW swallows the exception without giving access to it, so endHandling cannot be
  // called and the log is cleared instead.
  ERROR_clear_log();
  EXPECT_EQ(law->GetSmartSpinePointsSpine(), nullptr);
  int n = -1;
  // A deliberately invalid non-null pointer, and -1 for the count, show that the call writes both
  // outputs even when there are no smart points. The pointer must never be dereferenced.
  tag_t* points = reinterpret_cast<tag_t*>(1);
  law->GetSmartSpinePointDataPoints(&n, &points);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(points, nullptr);
  MODL_law_pm_free(law);
}

TEST_F(LawRecords, UserInterfaceExpressionsByLawType) {
  struct Case {
    int type;
    std::vector<bool> with_exp;
    std::vector<std::string> labels;
  };
  // Types 1 to 3 list a slot when it holds an expression, so a type-2 law with just its first
  // expression gives "Start Value" alone. Type 8 lists its points even when they have no
  // expression, with null pointers beside the labels.
  const Case cases[] = {
      {1, {false, false}, {}},
      {1, {true, false}, {"Constant Value"}},
      {2, {true, false}, {"Start Value"}},
      {3, {true, true}, {"Start Value", "End Value"}},
      {8, {false, false, false}, {"Point 1: Value", "Point 2: Value", "Point 3: Value"}},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.with_exp.size());
    std::vector<EXP_expression*> exps(n, nullptr);
    for (int i = 0; i < n; ++i)
      if (c.with_exp[i]) exps[i] = Exp("3");
    int error = 0;
    MODL_law* law = nullptr;
    if (c.type == 8) {
      // The arrays are fixed at three points, so a type-8 case must have exactly three entries in
      // with_exp.
      const int types[3] = {2, 2, 2};
      const double t[3] = {0, 0.5, 1}, v[3] = {1, 2, 3};
      law = MODL_law_mk_multi_seg_pm(3, types, t, v, exps.data(), nullptr, &error);
    } else {
      const double v[4] = {1, 2, 0, 0};
      law = MODL_law_mk_smp_pm(c.type, exps.data(), v, &error);
    }
    ASSERT_NE(law, nullptr);
    EXP_expression** got = nullptr;
    char** labels = nullptr;
    int count = 0;
    law->ModlLawAskUIExps(&got, &labels, &count);
    // Fatal on a mismatch, because the loop below indexes the expected labels by the returned
    // count.
    ASSERT_EQ(count, static_cast<int>(c.labels.size())) << c.type;
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(labels[i], c.labels[i]);
      // In the simple types the list position need not equal the slot number, so the label
      // decides: "End Value" is slot 1, the other labels slot 0. Type 8 maps position i to point
      // i.
      EXPECT_EQ(got[i], c.type == 8 ? exps[i] : exps[c.labels[i] == "End Value" ? 1 : 0]);
      // The caller owns the label strings and both arrays, but not the expressions listed in got.
      // The strings must go before the array that holds them.
      SM_free(labels[i]);
    }
    SM_free(labels);
    SM_free(got);
    MODL_law_pm_free(law);
  }
}

TEST_F(LawRecords, ValidationDropsPointsWhoseSmartPointCannotBeEvaluated) {
  const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0};
  const tag_t spine = static_cast<tag_t>(Line(a, b));
  // The middle smart point has no spine and so cannot be evaluated.
  MODL_law* three = SmartLaw(3, {spine, 0, spine});
  ERROR_clear_log();
  EXPECT_EQ(three->ValidateLawParms(), 0);
  // The per-point arrays shrink together: three points become two and nine sp_pnts reals become
  // six. The third point's value, 2.0, moves from index 2 to index 1.
  EXPECT_EQ(three->n_f_val, 2);
  EXPECT_EQ(three->GetNumSmartPoints(), 2);
  EXPECT_EQ(OM_vask_array_length(three, MODL_law::sp_f_typeAttId), 2);
  EXPECT_EQ(OM_vask_array_length(three, MODL_law::sp_pntsAttId), 6);
  EXPECT_EQ(OM_ask_real_elem(three, MODL_law::sp_f_valsAttId, 1), 2.0);
  MODL_law_pm_free(three);
  MODL_law* two = SmartLaw(2, {0, spine});
  // Dropping a point is no error while two remain, as above. Here one is left, so an error code
  // comes back, yet the law has still been cut down to that single point.
  EXPECT_EQ(two->ValidateLawParms(), MODL_LAW_ERR_points_dropped);
  EXPECT_EQ(two->n_f_val, 1);
  MODL_law_pm_free(two);
}

TEST_F(LawRecords, SmartSpinePointParameters) {
  const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0};
  const tag_t spine = static_cast<tag_t>(Line(a, b));
  tag_t point = 0;
  // The point lies 5 off the line. Its nearest place on the spine is at 30 of 100, hence the
  // expected 0.3 in the last case, where the expression's 80 does not enter the result.
  const double at[3] = {30, 5, 0};
  ASSERT_EQ(ES_create_point(at, &point), 0);
  struct Case {
    int type;
    const char* value;
    tag_t point;
    double want;
  };
  const Case cases[] = {
      {1, "100", 0, 1.0},    // taken directly
      {1, "50", 0, 0.5},     // measured along the spine, in percent
      {3, "25", 0, 0.25},    // taken directly
      {0, "80", point, 0.3}, // measured from the smart point
  };
  for (const Case& c : cases) {
    SmartSpinePointData* p = Smart(c.type, Exp(c.value), spine, c.point);
    // A start value outside the normalised range, so an output that was never written cannot pass
    // for a result.
    double out = -1;
    EXPECT_EQ(p->EvaluateNormalisedParameter(&out), 0);
    EXPECT_NEAR(out, c.want, 1e-9) << c.type << " " << c.value;
    // The copy refers to the same spine and expression as the original. It is a separate object
    // all the same and has to be deleted on its own.
    SmartSpinePointData* copy = p->CopyParms();
    EXPECT_EQ(copy->GetSpine(), spine);
    EXPECT_EQ(copy->GetParameterExpression(), p->GetParameterExpression());
    OM_delete_object(copy);
    OM_delete_object(p);
  }
  SmartSpinePointData* lost = Smart(1, Exp("40"), 0, 0);
  double out = -1;
  try {
    lost->EvaluateNormalisedParameter(&out);
    ADD_FAILURE() << "no error without a spine";
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 674047);
    EXPECT_EQ(e.askText(), "The curve supplied is invalid for a law definition.");
    e.endHandling();
  }
  // The exception leaves the output untouched.
  EXPECT_EQ(out, -1);
  // Parents: the spine once, labelled; an entry already listed is kept.
  CMCP_parent_select_c* parents = nullptr;
  int count = 0;
  // The list must start as null with count 0, since AskUIParents extends what it is given. The
  // second call with the same list finds the spine already there and leaves the count at 1.
  SmartSpinePointData* p = Smart(0, Exp("10"), spine, 0);
  EXPECT_EQ(p->AskUIParents(&parents, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(parents[0].tag, spine);
  EXPECT_STREQ(parents[0].label, "Parent Spine");
  EXPECT_EQ(p->AskUIParents(&parents, &count), 0);
  EXPECT_EQ(count, 1);
  CMCP_free_cmcp_parent_select_array(parents, count);
  OM_delete_object(p);
  OM_delete_object(lost);
}

TEST_F(LawRecords, TransientRecordsRoundTripTheSimpleCubicAndVersions) {
  const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0};
  const tag_t spine = static_cast<tag_t>(Line(a, b));
  // A type-9 record with smart points is stored as type 6 with the simple
  // flag and reads back as type 9; version 49 keeps no smart points.
  for (int version : {90, 49}) {
    // The two versions lie on either side of 50, the first version whose smart points are stored.
    MODL_law_t_data* t = MODL_law_cre_new_td(9);
    t->algorithm_version = version;
    t->smart_points = static_cast<SmartSpinePointData**>(SM_calloc(2, sizeof(SmartSpinePointData*)));
    t->smart_points[0] = Smart(3, Exp("0"), spine, 0);
    t->smart_points[1] = Smart(3, Exp("100"), spine, 0);
    auto* law = static_cast<MODL_law*>(CM_create_object(Vorn::MODL_lawClassId));
    MODL_law_td_2_pm(t, law);
    EXPECT_EQ(law->GetType(), 6);
    EXPECT_TRUE(law->GetIsSimpleCubicAlongSpine());
    EXPECT_EQ(law->GetNumSmartPoints(), version >= 50 ? 2 : 0);
    MODL_law_t_data back{};
    MODL_law_pm_2_td(law, &back);
    // The simple flag is set in both runs, so it does not make a type 9 by itself: without the
    // smart points the law reads back as type 6.
    EXPECT_EQ(back.type, version >= 50 ? 9 : 6);
    // These two profiles are the law's own and go with it below. The arrays are the caller's and
    // are released one by one, because back lives on the stack.
    back.spine = back.law_cv = nullptr;
    SM_free(back.params);
    SM_free(back.values);
    SM_free(back.exps);
    SM_free(back.spine_coords);
    // Frees the array of pointers, not the smart points it refers to.
    SM_free(back.smart_points);
    MODL_law_pm_free(law);
  }
}

TEST_F(LawRecords, RunTimeRecordsClassifyAndSortSmartPoints) {
  struct Case {
    int type, version;
    std::vector<double> t, v;
    std::vector<double> want_t;
    std::vector<int> want_types;
  };
  // In the first case the values 0, 1, 2 climb straight through point 1, which gets type 3, while
  // point 2 is a peak and gets 4 like the ends. Version 50 makes no such distinction and gives 4
  // throughout. The type-4 case arrives out of order and must come out sorted by parameter.
  const Case cases[] = {
      {6, 90, {0, 0.3, 0.6, 1}, {0, 1, 2, 1}, {0, 0.3, 0.6, 1}, {4, 3, 4, 4}},
      {6, 50, {0, 0.3, 0.6, 1}, {0, 1, 2, 1}, {0, 0.3, 0.6, 1}, {4, 4, 4, 4}},
      {4, 90, {0.6, 0.2, 1}, {6, 2, 10}, {0.2, 0.6, 1}, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.t.size());
    MODL_law_t_data* t = MODL_law_cre_new_td(c.type);
    // The arrays of the new record are replaced by ones of n entries, so the old ones are released
    // first. The new ones must come from the SM allocator, because MODL_law_td_free releases them.
    SM_free(t->params);
    SM_free(t->values);
    SM_free(t->exps);
    t->algorithm_version = c.version;
    t->n_points = n;
    t->params = static_cast<double*>(SM_alloc(sizeof(double) * n));
    t->values = static_cast<double*>(SM_alloc(sizeof(double) * n));
    t->exps = static_cast<EXP_expression**>(SM_calloc(n, sizeof(EXP_expression*)));
    t->smart_points = static_cast<SmartSpinePointData**>(SM_calloc(n, sizeof(SmartSpinePointData*)));
    // Keeps a separate list of the smart points: freeing the records does not delete them, so the
    // test does so at the end.
    std::vector<SmartSpinePointData*> made;
    for (int i = 0; i < n; ++i) {
      t->params[i] = c.t[i];
      t->values[i] = c.v[i];
      made.push_back(t->smart_points[i] = Smart(3, nullptr, 0, 0));
    }
    int error = -1;
    MODL_law_r_data* r = MODL_law_td_2_rd(t, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(r->type, 8);
    for (int i = 0; i < n; ++i) {
      EXPECT_DOUBLE_EQ(r->params[i], c.want_t[i]);
      EXPECT_EQ(r->point_types[i], c.want_types[i]) << c.type << " v" << c.version << " point " << i;
    }
    if (c.type == 4) {
      // The value 2 came in at index 1 with parameter 0.2, the smallest, so it must now stand
      // first.
      EXPECT_EQ(r->values[0], 2);  // the values move with their parameters
    }
    MODL_law_rd_free(r);
    MODL_law_td_free(t);
    for (SmartSpinePointData* p : made) OM_delete_object(p);
  }
}

TEST_F(LawRecords, ASpineThatCannotBeOneCurveGivesError1) {
  const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0}, c[3] = {0, 50, 0}, d[3] = {0, 80, 0};
  Vorn::CM_profile* p = Profile(Line(a, b));
  // Two curves that do not meet, put in place of the stored one.
  OM_set_array_length(p, Vorn::CM_profile::grefAttId, 2);
  // The second line starts at (0, 50, 0), away from both ends of the first, so no single curve can
  // be joined from the two.
  OM_set_tag_elem(p, Vorn::CM_profile::grefAttId, 1, static_cast<tag_t>(Line(c, d)));
  MODL_law_t_data* t = MODL_law_cre_new_td(4);
  t->spine = p;
  int error = -1;
  MODL_law_r_data* r = MODL_law_td_2_rd(t, &error);
  EXPECT_EQ(error, 1);
  // Unlike the constructors, this conversion returns a record even when it reports an error, and
  // the caller still has to free it.
  ASSERT_NE(r, nullptr);
  MODL_law_rd_free(r);
  MODL_law_td_free(t);
}

TEST_F(LawRecords, ConstructorsAndTheirErrors) {
  MODL_law_t_data* t = nullptr;
  int error = -1;
  const double constant[4] = {5, 9, 0, 0};
  // A constant law takes the first value for both ends: 5 is stored twice and the 9 is ignored.
  ASSERT_NE(t = MODL_law_smp_td(1, nullptr, constant, &error), nullptr);
  EXPECT_EQ(t->values[0], 5);
  EXPECT_EQ(t->values[1], 5);
  EXPECT_EQ(t->exps[1], nullptr);
  EXPECT_EQ(t->algorithm_version, 90);
  MODL_law_td_free(t);
  // For type 12 the first two numbers are the end values; the third and fourth go to params, not
  // to values.
  const double s_shape[4] = {1, 2, 0.5, 0.3};
  ASSERT_NE(t = MODL_law_smp_td(12, nullptr, s_shape, &error), nullptr);
  EXPECT_EQ(t->params[0], 0.5);
  EXPECT_EQ(t->params[1], 0.3);
  EXPECT_EQ(t->values[1], 2);
  MODL_law_td_free(t);
  EXPECT_EQ(MODL_law_smp_td(7, nullptr, constant, &error), nullptr);
  EXPECT_EQ(error, 1);
  const int one_type = 2;
  const double one = 0;
  // One point is too few for a multi-segment law.
  EXPECT_EQ(MODL_law_mk_multi_seg_pm(1, &one_type, &one, &one, nullptr, nullptr, &error), nullptr);
  EXPECT_EQ(error, 1);

  MODL_law* law = nullptr;
  // The first text is an incomplete formula, so the call fails and leaves no law.
  EXPECT_NE(MODL_law_create_pm(2, "1 +", "2", nullptr, 0, nullptr, nullptr, 0, 0, &law), 0);
  EXPECT_EQ(law, nullptr);
  EXPECT_EQ(MODL_law_create_pm(2, "1 + 1", "2 * 3", nullptr, 0, nullptr, nullptr, 0, 0, &law), 0);
  ASSERT_NE(law, nullptr);
  EXPECT_EQ(law->algorithm_version, 7);
  int type = 0;
  EXP_expression* exps[3] = {};
  double values[4] = {};
  MODL_law_read_pm_type(law, &type, exps, values);
  EXPECT_EQ(type, 2);
  // The formulas are evaluated on creation, 1 + 1 to 2 and 2 * 3 to 6, yet the law lists no
  // expressions for them below.
  EXPECT_EQ(values[0], 2);
  EXPECT_EQ(values[1], 6);
  EXP_expression** listed = nullptr;
  char** names = nullptr;
  int count = -1;
  MODL_law_ask_pm_exp(law, &listed, &names, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(listed, nullptr);
  EXPECT_EQ(names, nullptr);
  MODL_law_pm_free(law);

  // A string that does not validate makes no law.
  CMP_string_list_s none{};
  // law still holds the address freed above, so the null check that follows shows that a failed
  // call resets the output.
  EXPECT_EQ(MODL_law_create_pm(4, "", "", &none, 0, nullptr, nullptr, 0, 0, &law), CMP_ERR_no_strings);
  EXPECT_EQ(law, nullptr);

  // Three-point S laws read as (v0, v2, v1, t1) within the four values.
  const double three[4] = {1, 2, 3, 0.4};
  MODL_law* conic = MODL_law_mk_smp_pm(11, nullptr, three, &error);
  // Changes just the type attribute. The three points stored by the type-11 constructor remain,
  // which yields a three-point law of type 12.
  OM_set_int(conic, MODL_law::typeAttId, 12);
  // The fifth entry is a guard behind the four that the call may fill.
  double four[5] = {0, 0, 0, 0, -9};
  MODL_law_read_pm_type(conic, &type, exps, four);
  EXPECT_EQ(four[0], 1);
  EXPECT_EQ(four[1], 3);
  EXPECT_EQ(four[2], 2);
  EXPECT_EQ(four[3], 0.4);
  EXPECT_EQ(four[4], -9);  // nothing written past the layout
  MODL_law_pm_free(conic);
}

TEST_F(LawRecords, ScalingTouchesValuesOrLengths) {
  int error = 0;
  const double v[4] = {2, 6, 0, 0};
  MODL_law* law = MODL_law_mk_smp_pm(2, nullptr, v, &error);
  for (int i = 0; i < 3; ++i) OM_set_real_elem(law, MODL_law::b_pntsAttId, i, 1.0 + i);
  const double tol0 = law->GetTolerance(0);
  // Mode 2 scales lengths: the base point's third coordinate goes from 3 to 76.2 and the tolerance
  // grows by the same factor, while the law value stays 6. Mode 1 below does the reverse, halving
  // that value to 3.
  MODL_law_scale_pm(law, 2, 25.4);
  EXPECT_DOUBLE_EQ(law->b_pnts[2], 3 * 25.4);
  EXPECT_DOUBLE_EQ(law->b_pnts[3], 1.0);  // the direction stays
  EXPECT_DOUBLE_EQ(law->GetTolerance(0), tol0 * 25.4);
  EXPECT_DOUBLE_EQ(OM_ask_real_elem(law, MODL_law::sp_f_valsAttId, 1), 6);
  MODL_law_scale_pm(law, 1, 0.5);
  EXPECT_DOUBLE_EQ(OM_ask_real_elem(law, MODL_law::sp_f_valsAttId, 1), 3);
  MODL_law_pm_free(law);
  // The number must match in plain decimal notation: "1.50" agrees with 1.5, but "1e3" is refused
  // although it equals 1000.
  const std::vector<std::pair<const char*, double>> texts = {{"1.50", 1.5}, {"1e3", 1000}, {"", 0}, {"-2", -2}};
  const bool want[] = {true, false, true, true};
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(ck_str_is_a_num(Vorn::UString(texts[i].first), texts[i].second), want[i]) << texts[i].first;
}

TEST_F(LawRecords, TransientCopiesAndProfilesFromRunTimeSections) {
  using Vorn::CM_profile;
  const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0};
  const int line = Line(a, b);
  EXP_expression* start = Exp("2");
  MODL_law_t_data* t = MODL_law_cre_new_td(4);
  t->values[0] = 1;
  t->values[1] = 3;
  t->exps[0] = start;
  t->spine = Profile(line);
  // A deep copy: its own profile and arrays, the same expressions.
  MODL_law_t_data* copy = MODL_law_td_copy(t);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->type, 4);
  ASSERT_NE(copy->spine, nullptr);
  EXPECT_NE(copy->spine, t->spine);
  EXPECT_NE(copy->values, t->values);
  EXPECT_DOUBLE_EQ(copy->values[1], 3);
  EXPECT_EQ(copy->exps[0], start);
  EXPECT_EQ(copy->smart_points, nullptr);
  // The original goes first, so the later use of the copy proves that the two share no storage.
  // The expression is shared and must survive.
  MODL_law_td_free(t);
  EXPECT_TRUE(EXP_is_exp_valid(start));

  // The copy stored with a spine given as a run-time section of the line.
  CM_profile* own = copy->spine;
  // Detached before deletion so that the record holds no dangling pointer. The law's spine can
  // then come from the run-time section alone.
  copy->spine = nullptr;
  CMP_delete_profile(1, nullptr, own);
  CMP_RT_s rt{};
  CMP_RT_init(&rt, 1);
  rt.items[0].num_entities = 1;
  // Must come from the SM allocator, because the conversion below frees it.
  rt.items[0].entities = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
  rt.items[0].entities[0] = static_cast<tag_t>(line);
  auto* law = static_cast<MODL_law*>(CM_create_object(Vorn::MODL_lawClassId));
  MODL_law_td_2_pm_with_cmp_rt(copy, &rt, nullptr, law);
  EXPECT_EQ(rt.items[0].entities, nullptr);  // freed with the record
  ASSERT_NE(law->GetSpine(), nullptr);
  EXPECT_EQ(law->GetLawCV(), nullptr);
  int error = -1;
  const int id = MODL_law_register(law, &error);
  EXPECT_EQ(error, 0);
  // At the end of the range the law gives the copied end value 3.
  EXPECT_NEAR(Eval(id, 1.0).value, 3, 1e-9);

  // A profile without sections cannot take one here; one with a builder is left.
  MODL_law_add_sc_2_old_law(law, &error);
  EXPECT_EQ(error, CMP_ERR_no_section_service);
  tag_t builder = 0;
  ASSERT_EQ(RM_create_entity(RM_type_section, 0, &builder), 0);
  // With a builder in the first collector slot the same call has nothing to add and succeeds. The
  // law then needs the freeing call that also handles the section builder.
  OM_set_array_length(law->GetSpine(), CM_profile::collectorsAttId, 1);
  OM_set_tag_elem(law->GetSpine(), CM_profile::collectorsAttId, 0, builder);
  MODL_law_add_sc_2_old_law(law, &error);
  EXPECT_EQ(error, 0);
  MODL_law_pm_free_with_section_builder(law);
}

TEST_F(LawRecords, CopiesKeepExpressionsAndPartFilesKeepLaws) {
  EXP_expression* start = Exp("3");
  EXP_expression* exps[2] = {start, nullptr};
  const double v[4] = {0, 8, 0, 0};
  int error = 0;
  MODL_law* law = MODL_law_mk_smp_pm(2, exps, v, &error);
  MODL_law* copy = MODL_law_copy_parm(law);
  ASSERT_NE(copy, nullptr);
  MODL_law_pm_free(law);
  ASSERT_EQ(copy->GetNthExpression(0), start);
  EXPECT_TRUE(EXP_is_exp_valid(start));
  // Edited after the copy was made but before registration, so evaluating to 4 shows that the law
  // reads the live expression and not a number taken at copy time.
  EXP_edit_exp(part, start, "4");
  const int id = MODL_law_register(copy, &error);
  EXPECT_NEAR(Eval(id, 0).value, 4, 1e-12);

  // Stored in a feature's parameters, the law goes to the part file and back.
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::SPLINE_LAW_feature_parmsClassId, &record), 0);
  auto* parms = static_cast<Vorn::SPLINE_LAW_feature_parms*>(FREC_ask_parms_of_frec(record));
  // From here the law belongs to the feature's parameters and is not freed by itself; the record
  // is deleted at the end.
  Vorn::OM::SetReferencedSubObject(parms, Vorn::SPLINE_LAW_feature_parms::x_lawAttId, copy);
  // And a law with a spine profile and smart points.
  const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0};
  const int line = Line(a, b);
  MODL_law* smart = SmartLaw(2, {static_cast<tag_t>(line), static_cast<tag_t>(line)});
  smart->SetSpine(Profile(line));
  // Replaces the helper's value of 1, so the check after reading cannot pass on a default.
  OM_set_real_elem(smart, MODL_law::sp_f_valsAttId, 1, 7.5);
  Vorn::OM::SetReferencedSubObject(parms, Vorn::SPLINE_LAW_feature_parms::y_lawAttId, smart);
  // The process id keeps test runs in parallel from writing the same file.
  const std::string path = ::testing::TempDir() + "/laws-" + std::to_string(::getpid()) + ".prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(record), path.c_str()), 0);
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &file), 0);
  // Removed right after reading, so a failing check further down leaves no file behind.
  std::remove(path.c_str());
  MODL_law *read = nullptr, *read_smart = nullptr;
  // Looks for the feature record that was read, leaving out the original, and takes both laws from
  // its parameters.
  for (OM_object_t* o : Vorn::OM::FileObjects(file))
    if (OM_ask_object_class(o) == Vorn::FEATURE_RECORDClassId && o != record)
      if (auto* p = static_cast<Vorn::SPLINE_LAW_feature_parms*>(
              FREC_ask_parms_of_frec(static_cast<Vorn::FEATURE_RECORD*>(o)))) {
        read = static_cast<MODL_law*>(p->x_law);
        read_smart = static_cast<MODL_law*>(p->y_law);
      }
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read_smart, nullptr);
  EXPECT_EQ(read_smart->GetType(), 8);
  EXPECT_DOUBLE_EQ(OM_ask_real_elem(read_smart, MODL_law::sp_f_valsAttId, 1), 7.5);
  ASSERT_NE(read_smart->GetSpine(), nullptr);
  // The spine must be a new object from the file, not a pointer back to the original's profile.
  EXPECT_NE(read_smart->GetSpine(), smart->GetSpine());
  EXPECT_EQ(OM_vask_array_length(read_smart->GetSpine(), Vorn::CM_profile::grefAttId), 1);
  ASSERT_EQ(read_smart->GetNumSmartPoints(), 2);
  for (int i = 0; i < 2; ++i) {
    SmartSpinePointData* point = read_smart->GetNthSmartPoint(i);
    ASSERT_NE(point, nullptr) << i;
    EXPECT_EQ(point->GetParameterType(), 3) << i;
    ASSERT_NE(point->GetParameterExpression(), nullptr) << i;
    EXPECT_EQ(EXP_ask_value_of_exp(point->GetParameterExpression()), 50) << i;
  }
  EXPECT_EQ(read->GetType(), 2);
  ASSERT_NE(read->GetNthExpression(0), nullptr);
  // The edited value 4 was saved, not the 3 that the expression was created with.
  EXPECT_EQ(EXP_ask_value_of_exp(read->GetNthExpression(0)), 4);
  EXPECT_DOUBLE_EQ(OM_ask_real_elem(read, MODL_law::sp_f_valsAttId, 1), 8);
  for (OM_object_t* o : Vorn::OM::FileObjects(file))
    if (OM_ask_object_class(o) == Vorn::FEATURE_RECORDClassId) CM_delete_frec(static_cast<Vorn::FEATURE_RECORD*>(o));
  CM_delete_frec(record);
}

}  // namespace
}  // namespace law_tests
