// Refit and rebuild options between the stored choice and the refit record.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixtures/datum_fixtures.h"
#include "document/exp.h"
#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "laws/modl_refit.h"
#include "numerics/scale.h"
#include "presets/presets.h"
#include "reckon/surface.h"
#include "vorn/MODL_refit_data.h"
#include "vorn/SPLINE_LAW_feature_parms.h"

namespace {

using Vorn::MODL_refit_data;

// The fixture owns one record, which starts out null and is released after each test. Further
// records that a test has filled, usually named back, are freed by the test itself.
class Refit : public fixtures::MillimetrePart {
 protected:
  // The degree and segment limits outlive a test, so they are set to 7 and 1 here; otherwise the 5
  // and 2 from FreshRecordDefaults would carry over. A null record is accepted, so tests that
  // never make one, or have freed it already, pass through.
  void TearDown() override {
    REBUILD_init_api_data(1, &record);
    modl_prefs_rebuild_set_max_degree(7);
    modl_prefs_rebuild_set_max_segments(1);
    fixtures::MillimetrePart::TearDown();
  }
  REBUILD_data_s* record = nullptr;
};

TEST_F(Refit, FreshRecordDefaults) {
  modl_prefs_rebuild_set_max_degree(5);
  modl_prefs_rebuild_set_max_segments(2);
  modl_prefs_rb_set_max_degree(9);  // the library's own setting is not read
  REBUILD_init_api_data(0, &record);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->u_degree, 3);
  EXPECT_EQ(record->v_degree, 3);
  EXPECT_EQ(record->u_segments, 1);
  EXPECT_EQ(record->v_segments, 1);
  EXPECT_EQ(record->u_method, 0);
  EXPECT_EQ(record->version, 90);
  EXPECT_EQ(record->option_a, 1);
  EXPECT_EQ(record->option_b, 1);
  EXPECT_EQ(record->u_max_degree, 5);
  EXPECT_EQ(record->v_max_segments, 2);
  EXPECT_DOUBLE_EQ(record->curvature_tolerance, 0.5);
  // Distance and angle tolerances start from srfc1[0] and srfc1[1]. The texts mirror the numbers,
  // with index 1 holding the angle.
  EXPECT_DOUBLE_EQ(record->distance_tolerance, srfc1[0]);
  EXPECT_DOUBLE_EQ(record->angle_tolerance, srfc1[1]);
  EXPECT_DOUBLE_EQ(std::stod(record->tolerance_texts[1]), srfc1[1]);
  REBUILD_init_api_data(1, &record);
  EXPECT_EQ(record, nullptr);
  REBUILD_init_api_data(1, &record);  // freeing nothing is harmless
}

TEST_F(Refit, StoredChoiceRoundTripWithExpressions) {
  REBUILD_init_api_data(0, &record);
  record->u_method = 1;
  record->v_method = 2;
  record->u_degree = 5;
  record->v_segments = 4;
  record->options[2] = 17;
  const char* texts[3] = {"0.02", "0.75", "0.3"};
  for (int i = 0; i < 3; ++i) {
    // The record owns its texts and they come from SM_alloc, so the old one is freed before being
    // replaced; the extra byte holds the terminating zero.
    SM_free(record->tolerance_texts[i]);
    record->tolerance_texts[i] = static_cast<char*>(SM_alloc(std::strlen(texts[i]) + 1));
    std::strcpy(record->tolerance_texts[i], texts[i]);
  }
  // The fourth tolerance has no text and so gets no expression; it travels as a plain double.
  record->fourth_tolerance = 0.004;
  MODL_refit_data* refit = nullptr;
  MODL_refit_set_parm(record, 0, &refit);
  ASSERT_NE(refit, nullptr);
  // Both methods share one integer: 21 has u_method 1 as its units digit and v_method 2 as its
  // tens digit, and populate splits them again below.
  EXPECT_EQ(refit->method, 21);
  EXPECT_EQ(refit->direction, 3);
  Vorn::OM::Object* first = refit->tol_exps[0];
  ASSERT_NE(first, nullptr);

  REBUILD_data_s* back = nullptr;
  MODL_refit_populate_parm(refit, &back);
  EXPECT_EQ(back->u_method, 1);
  EXPECT_EQ(back->v_method, 2);
  EXPECT_EQ(back->u_degree, 5);
  EXPECT_EQ(back->v_segments, 4);
  EXPECT_EQ(back->options[2], 17);
  // Only the text was set to 0.75, not the record's angle_tolerance, so this value shows that the
  // expression made from the text is what gets read.
  EXPECT_DOUBLE_EQ(back->angle_tolerance, 0.75);
  EXPECT_DOUBLE_EQ(back->fourth_tolerance, 0.004);
  EXPECT_STREQ(back->tolerance_texts[2], "0.3");
  REBUILD_init_api_data(1, &back);

  // Editing keeps the expressions; a new write replaces and deletes them.
  std::strcpy(record->tolerance_texts[0], "0.05");
  // With 1 as second argument the expression object stays and only its value changes. The new text
  // is as long as "0.02", so it fits the existing allocation.
  MODL_refit_set_parm(record, 1, &refit);
  EXPECT_EQ(refit->tol_exps[0], first);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(static_cast<Vorn::EXP_expression*>(first)), 0.05);
  MODL_refit_set_parm(record, 0, &refit);
  EXPECT_NE(refit->tol_exps[0], first);
  EXPECT_FALSE(EXP_is_exp_valid(static_cast<Vorn::EXP_expression*>(first)));

  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = 0;
  EXPECT_EQ(MODL_refit_ask_expressions(refit, &exps, &names, &count), 0);
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(names[0], "Dis_Tolerance");
  EXPECT_STREQ(names[2], "Curv_Tolerance");
  // The pointer is copied out because the array is freed before the expression is checked.
  Vorn::EXP_expression* kept = exps[1];
  // The caller frees each name and both arrays, but not the expressions, which go with
  // MODL_refit_delete_parms.
  for (int i = 0; i < 3; ++i) SM_free(names[i]);
  SM_free(names);
  SM_free(exps);
  EXPECT_EQ(MODL_refit_delete_parms(refit), 0);
  EXPECT_FALSE(EXP_is_exp_valid(kept));
}

TEST_F(Refit, ToleranceSourcesWithoutExpressions) {
  REBUILD_init_api_data(0, &record);
  record->distance_tolerance = 0.1;
  record->fourth_tolerance = 0.4;
  char** texts = record->tolerance_texts;
  record->tolerance_texts = nullptr;  // no texts: no expressions
  MODL_refit_data* refit = nullptr;
  MODL_refit_set_parm(record, 0, &refit);
  // The texts go back on the record so that TearDown frees them with it.
  record->tolerance_texts = texts;
  EXPECT_EQ(refit->direction, 0);
  EXPECT_EQ(refit->method, 0);
  EXPECT_EQ(refit->tol_exps[0], nullptr);
  Vorn::EXP_expression** exps = nullptr;
  // Names starts non-null and count at -1, so the checks prove that the call resets both when
  // there are no expressions.
  char* unset = nullptr;
  char** names = &unset;
  int count = -1;
  EXPECT_EQ(MODL_refit_ask_expressions(refit, &exps, &names, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(names, nullptr);

  // The tolerances come from the double array, and their texts say so.
  REBUILD_data_s* back = nullptr;
  MODL_refit_populate_parm(refit, &back);
  EXPECT_DOUBLE_EQ(back->distance_tolerance, 0.1);
  EXPECT_DOUBLE_EQ(back->fourth_tolerance, 0.4);
  EXPECT_DOUBLE_EQ(std::stod(back->tolerance_texts[0]), 0.1);
  REBUILD_init_api_data(1, &back);

  // A shorter integer array reads as zeros beyond its end; no doubles give the
  // modeller's distance tolerance for all four.
  OM_set_array_length(refit, MODL_refit_data::idataAttId, 2);
  OM_set_array_length(refit, MODL_refit_data::rdataAttId, 0);
  MODL_refit_populate_parm(refit, &back);
  // The degree lies within the two integers kept, while the maximum degree lies beyond them and
  // reads as 0.
  EXPECT_EQ(back->u_degree, 3);
  EXPECT_EQ(back->u_max_degree, 0);
  EXPECT_DOUBLE_EQ(back->curvature_tolerance, srfc1[0]);
  REBUILD_init_api_data(1, &back);
  MODL_refit_delete_parms(refit);
}

TEST_F(Refit, ExpressionsWithAShortDoubleArrayRaiseTheIndexError) {
  REBUILD_init_api_data(0, &record);
  MODL_refit_data* refit = nullptr;
  MODL_refit_set_parm(record, 0, &refit);
  // Expressions cover three tolerances, but the fourth is still read from the doubles, and an
  // array of three has no element for it.
  OM_set_array_length(refit, MODL_refit_data::rdataAttId, 3);
  REBUILD_data_s* back = nullptr;
  EXPECT_THROW(
      {
        try {
          MODL_refit_populate_parm(refit, &back);
        } catch (Vorn::Error::Exception& e) {
          // EXPECT_THROW gives no access to the exception, so this inner catch ends its handling
          // and rethrows it for the macro to see.
          e.endHandling();
          throw;
        }
      },
      Vorn::Error::Exception);
  EXPECT_EQ(back, nullptr);
  MODL_refit_delete_parms(refit);
}

TEST_F(Refit, CurveRebuildChoice) {
  auto* parms = static_cast<Vorn::FEATURE_CURVE_PARMS*>(CM_create_object(Vorn::SPLINE_LAW_feature_parmsClassId));
  // The -1 values show that a refused query, which returns 2, leaves the output untouched.
  bc_rebuild_option_data_s got{-1, -1};
  EXPECT_EQ(bc_rebuild_ask_parm(&got, parms), 2);
  EXPECT_EQ(got.degree, -1);
  EXPECT_EQ(bc_rebuild_ask_parm(&got, nullptr), 2);
  bc_rebuild_set_parm({5, 8}, &parms);
  ASSERT_EQ(bc_rebuild_ask_parm(&got, parms), 0);
  EXPECT_EQ(got.degree, 5);
  EXPECT_EQ(got.segments, 8);
  auto* refit = static_cast<MODL_refit_data*>(parms->do_refit);
  REBUILD_data_s* back = nullptr;
  MODL_refit_populate_parm(refit, &back);
  // A curve has one direction, so its degree and segments are kept on the u side. The v side,
  // version and limits stay 0, unlike in a fresh record.
  EXPECT_EQ(back->u_method, 2);
  EXPECT_EQ(back->v_method, 0);
  EXPECT_EQ(back->u_degree, 5);
  EXPECT_EQ(back->v_degree, 0);
  EXPECT_EQ(back->u_segments, 8);
  EXPECT_EQ(back->version, 0);
  EXPECT_EQ(back->u_max_degree, 0);
  REBUILD_init_api_data(1, &back);
  // Another method is not a curve rebuild choice.
  OM_set_int(refit, MODL_refit_data::methodAttId, 21);
  EXPECT_EQ(bc_rebuild_ask_parm(&got, parms), 2);
  OM_delete_object(parms);
}

TEST_F(Refit, Samplers) {
  double ku[8] = {0, 0, 0, 0, 2, 2, 2, 2}, kv[4] = {1, 1, 3, 3};
  BSURF_DATA bs{4, 2, 4, 2, 0, ku, kv, nullptr, 0, 0};
  double values[1001];
  ASSERT_EQ(sample_bsurf_uniform(&bs, 0, 5, values), 0);
  // Both ends are included: five samples over 0 to 2 are 2 / 4 = 0.5 apart, so the last is 2.0. A
  // single sample gives the start of the range.
  EXPECT_DOUBLE_EQ(values[4], 2.0);
  EXPECT_DOUBLE_EQ(values[1], 0.5);
  ASSERT_EQ(sample_bsurf_uniform(&bs, 1, 1, values), 0);
  EXPECT_DOUBLE_EQ(values[0], 1.0);
  for (int bad : {0, 1001}) EXPECT_EQ(sample_bsurf_uniform(&bs, 0, bad, values), -2);
  EXPECT_EQ(sample_bsurf_uniform(&bs, 2, 3, values), -2);
  EXPECT_EQ(sample_bsurf_uniform(nullptr, 0, 3, values), -2);

  // Order 2, a repeated interior knot: the zero-length span adds nothing.
  const double knots[6] = {0, 0, 1, 1, 3, 3};
  int count = -1;
  double* out = nullptr;
  ASSERT_EQ(sample_n_span(knots, 2, 6, 2, &count, &out), 0);
  // Each non-empty span is cut in two: 0 to 1 gives 0, 0.5, 1 and 1 to 3 adds 2 and 3. Shared ends
  // appear once, hence 2 * 2 + 1 = 5 values.
  const double want[5] = {0, 0.5, 1, 2, 3};
  ASSERT_EQ(count, 5);
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(out[i], want[i]);
  SM_free(out);
  const struct {
    int order, knot_count, n;
  } bad[] = {{2, 3, 2}, {4, 7, 1}, {2, 6, 0}, {2, 0, 2}};
  for (const auto& b : bad) {
    // Count and out still hold the earlier result, whose memory is already freed, so a refusal has
    // to reset both.
    EXPECT_EQ(sample_n_span(knots, b.order, b.knot_count, b.n, &count, &out), -2);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(out, nullptr);
  }
}

}  // namespace
