// Skin parameter queries by kind, the string merge and the label rows of an
// engine's output.

#include <gtest/gtest.h>

#include <vector>

#include "foundry/memory.h"
#include "ledger/ki.h"
#include "reckon/law_fit.h"
#include "skin_fixture.h"
#include "vorn/FF_SWEPT_PARMS.h"
#include "vxengine/vx.h"

namespace skin_tests {
namespace {

// Each row gives the expected answers for one kind, with -1 standing for "the query refuses". A
// refusing query still has to store -1 in its first output, so kind 2 expects 0 returned and an
// index of -1 for both alignment and fit.
TEST(SkinQueries, SizesAndPositionsByKind) {
  struct Row {
    int kind, params, exps, alignment, fit, cap;
  } rows[] = {{1, 8, 8, 0, 1, 6},  {2, 4, 0, -1, -1, 1}, {3, 7, 6, 0, 2, 5}, {4, 7, 6, 0, 2, 5},
              {5, 1, 0, -1, -1, 0}, {6, 0, 0, -1, -1, -1}, {7, 1, 0, -1, -1, 0}, {9, 0, 0, -1, -1, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    EXPECT_EQ(SKIN_ask_param_size(r.kind), r.params);
    EXPECT_EQ(SKIN_ask_exp_size(r.kind), r.exps);
    // The 99 is no valid answer, so a query that left its output alone would fail the next
    // comparison.
    int index = 99;
    EXPECT_EQ(SKIN_ask_alignment_index(r.kind, &index), r.alignment >= 0);
    EXPECT_EQ(index, r.alignment);
    EXPECT_EQ(SKIN_ask_fit_index(r.kind, &index), r.fit >= 0);
    EXPECT_EQ(index, r.fit);
    // A kind with a label pair gets two neighbouring numbers: kind 2 gives 1 and 2, kind 5 gives 0
    // and 1. Kind 6 has none, so caps[0] becomes -1 and caps[1] keeps its 99.
    int caps[2] = {99, 99};
    EXPECT_EQ(SKIN_ask_cap_label_index(r.kind, caps), r.cap >= 0);
    EXPECT_EQ(caps[0], r.cap);
    EXPECT_EQ(caps[1], r.cap >= 0 ? r.cap + 1 : 99) << "the second is written only when valid";
  }
}

TEST(SkinQueries, CodesOfTheDialogs) {
  EXPECT_EQ(SKIN_ask_fit_method(1e-6, 1), 1);
  EXPECT_EQ(SKIN_ask_fit_method(2e-6, 1), 2);
  EXPECT_EQ(SKIN_ask_fit_method(0.0, 3), 2);
  // The curve-fit version is shared state outside this test, so it is saved here and put back once
  // (3, 1) has been asked on both sides of the change: 0 under version 59, 1 under version 60.
  const int version = BSRF_crvfit_qur_vers();
  BSRF_crvfit_version(59);
  EXPECT_EQ(SKIN_ask_point_section(3, 1), 0);
  BSRF_crvfit_version(60);
  EXPECT_EQ(SKIN_ask_point_section(3, 1), 1);
  BSRF_crvfit_version(version);
  EXPECT_EQ(SKIN_ask_point_section(4, 0), 1);
  EXPECT_EQ(SKIN_ask_point_section(0, 6), 1);
  EXPECT_EQ(SKIN_ask_point_section(2, 2), 0);
  EXPECT_EQ(SKIN_ask_first_as_last_section(2, 2), 1);
  EXPECT_EQ(SKIN_ask_first_as_last_section(3, 3), 0);
  EXPECT_EQ(SKIN_ask_swept_spine_condition(2, 0, 0), 1);
  EXPECT_EQ(SKIN_ask_swept_spine_condition(1, 3, 0), 1);
  EXPECT_EQ(SKIN_ask_swept_spine_condition(1, 1, 1), 0);
  // The row query also writes to its input: entries 3 and 4 go in as 7 and 8 and come back as 0,
  // so a caller must not count on the array staying as it was.
  int params[7] = {0, 1, 0, 7, 8, 0, 0}, max = 0, min = 0;
  SKIN_ask_max_min_rows(params, &max, &min);
  EXPECT_EQ(min, 2);
  EXPECT_EQ(max, 25);
  EXPECT_EQ(params[3], 0);
  EXPECT_EQ(params[4], 0);
  params[1] = 3;
  params[3] = 4;
  SKIN_ask_max_min_rows(params, &max, &min);
  EXPECT_EQ(min, 5);
  EXPECT_EQ(max, 150);
}

// Tags found in both lists come first, the evaluated tags left over follow, and stored tags that
// were not evaluated drop out. Evaluated 1, 2, 3 against stored 2, 4 gives 2, then 1, 3.
TEST(SkinQueries, MergedCurveTags) {
  struct Case {
    std::vector<tag_t> evaluated, stored, merged;
  } cases[] = {{{1, 2, 3}, {2, 4}, {2, 1, 3}}, {{5, 6}, {5, 6}, {5, 6}}, {{}, {7}, {}}, {{8}, {}, {8}}};
  for (const Case& c : cases) {
    tag_t* merged = nullptr;
    const int n = skin_merge_curve_tags(static_cast<int>(c.evaluated.size()), c.evaluated.data(),
                                        static_cast<int>(c.stored.size()), c.stored.data(), &merged);
    EXPECT_EQ(std::vector<tag_t>(merged, merged + n), c.merged);
    SM_free(merged);
  }
}

// Rows of 2, 3 and 2 faces: first, middle and last row labels, caps 1 and 2;
// a row of more than 10000 faces labels nothing.
TEST(SkinQueries, LabelRowsOfAnEngineOutput) {
  std::vector<int> counts = {2, 3, 2};
  SKIN_OUT out{};
  out.num_rows = 3;
  out.row_counts = counts.data();
  int error = -1;
  SKIN_label_faces(&out, 0, &error);
  EXPECT_EQ(error, 0);
  // The output points into counts, so changing the vector's element changes what the second call
  // sees without setting row_counts again.
  counts[1] = 10001;
  SKIN_label_faces(&out, 0, &error);
  EXPECT_EQ(error, SKIN_ERR_label_rows);
}

class SkinLabels : public SkinPart {};

TEST_F(SkinLabels, RowsOnASweptBody) {
  // A tube of three guide segments: three rows (first, middle, last).
  const double a[3] = {0, 30, 60}, b[3] = {30, 30, 60}, c[3] = {60, 30, 60}, d[3] = {100, 30, 60};
  const double x[3] = {1, 0, 0};
  ParmsSpec s;
  s.cls = Vorn::FF_SWEPT_PARMSClassId;
  s.method = 1;
  s.params = {1, 1, 1, 4, 1, 0, 0, 0};
  s.n_exps = 8;
  s.exps = {0, 0, 0, 1.0};
  s.sections = {StringSpec{{Circle(a, x, 5)}, CMP_STRING_planar}};
  s.guides = {StringSpec{{Line(a, b), Line(b, c), Line(c, d)}, CMP_STRING_open}};
  Vorn::FEATURE_RECORD* record = nullptr;
  const int code = Create(s, &record);
  // The last error is fetched before the assertion so that a failed creation reports its code and
  // function; the function name may be null and is replaced by an empty text.
  VX_ERROR_s last{};
  VX_ERROR_ask_last(&last);
  ASSERT_EQ(code, 0) << last.code << " " << (last.function ? last.function : "");
  const int body = FREC_ask_tool_body(record);
  EXPECT_NEAR(Amount(body), 2.0 * M_PI * 5.0 * 100.0, 1.0);
  std::vector<int> labels = Labels(body);
  // Sorting puts the smallest label in front, where it must be the very first label, 10001.
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels.front(), 10001);
  for (int l : labels) EXPECT_TRUE(l >= 10001 && l < 40000) << l;
}

// The laws of a swept feature: a one-entry array holds the first law only.
TEST_F(SkinLabels, LawsOfASweptFeature) {
  auto* p = static_cast<Vorn::SKIN_PARMS*>(CM_create_object(Vorn::FF_SWEPT_PARMSClassId));
  OM_set_int(p, Vorn::SKIN_PARMS::methodAttId, 1);
  OM_set_byte(p, Vorn::SKIN_PARMS::algorithm_versionAttId, 90);
  // The seed 1 is only a non-null marker and is never dereferenced; it makes a null written by the
  // query visible.
  Vorn::MODL_law* laws[2] = {reinterpret_cast<Vorn::MODL_law*>(1), reinterpret_cast<Vorn::MODL_law*>(1)};
  EXPECT_EQ(SKIN_ask_law_exist(p, laws), 0);
  EXPECT_EQ(laws[0], nullptr);
  OM_set_array_length(p, Vorn::SKIN_PARMS::surf_lawsAttId, 1);
  EXPECT_EQ(SKIN_ask_law_exist(p, laws), 0) << "one null entry and no second";
  EXPECT_EQ(laws[1], nullptr);
  OM_delete_object(p);
}

}  // namespace
}  // namespace skin_tests
