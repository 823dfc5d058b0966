// Listing of a constraint record and the texts of kinds and classes.

#include <gtest/gtest.h>

#include <string>

#include "datum_constr_solver.h"
#include "datums/solver_fixture.h"
#include "foundry/errors.h"

namespace {

using solver_tests::LogSince;

TEST(ConstraintListing, FreshRecordAndTexts) {
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  const int first = ERROR_ask_log_count();
  CONSTR_MNGMT_dump_data(&data, "fresh");
  const std::string text = LogSince(first);
  EXPECT_NE(text.find("num_geom=0; num_csts=0; flip=0; mode=0; wb_version=0; algo_version=0;"), std::string::npos);
  EXPECT_NE(text.find("method_type=0; status=-1, within_modeling=1"), std::string::npos);
  EXPECT_EQ(text.find("cst#"), std::string::npos);
  EXPECT_NE(text.find("root_point: {0.000000, 0.000000, 0.000000)"), std::string::npos);

  struct Case {
    int value;
    const char* kind;
  };
  for (const Case& c : {Case{9, "UNDEFINED"}, Case{-2, "UNDEFINED"}, Case{0, "COINCIDENT"}, Case{7, "FRENET"}})
    EXPECT_STREQ(CONSTR_MNGMT__ask_cst_type_str(c.value), c.kind);
  EXPECT_STREQ(CONSTR_MNGMT__ask_geom_type_str(128), "UNDEFINED");
  EXPECT_STREQ(CONSTR_MNGMT__ask_geom_type_str(1024), "SC_section");
  EXPECT_STREQ(CONSTR_MNGMT__ask_geom_type_str(3), "UNDEFINED");
}

TEST(ConstraintListing, CollinearAndCoplanarTests) {
  const double p0[3] = {1, 2, 3}, p1[3] = {4, 0, 0}, q[3] = {1, 2, 3};
  EXPECT_TRUE(CONSTR_MNGMT_points_collinear(1e-7, p0, p1, q, false, ""));
  double n[3] = {0, 0, 5};
  const int first = ERROR_ask_log_count();
  EXPECT_TRUE(CONSTR_MNGMT_point_on_plane(1e-7, p0, n, q, true, "same"));
  EXPECT_NE(LogSince(first).find("same = COPLANAR [NOTE: dot_prod(0.000000e+00)"), std::string::npos);
  const double off[3] = {1, 2, 4};
  EXPECT_FALSE(CONSTR_MNGMT_point_on_plane(1e-7, p0, n, off, false, ""));
  EXPECT_DOUBLE_EQ(n[2], 1.0);  // the normal is unitised in place

  // A copy reset leaves its source alone: the record holds no pointer.
  CONSTR_MNGMT_data_t a, b;
  CONSTR_MNGMT_init_data(&a);
  a.num_geom = 2;
  a.cst_data[1].cst_value = 7.5;
  b = a;
  CONSTR_MNGMT_init_data(&b);
  EXPECT_EQ(a.num_geom, 2);
  EXPECT_EQ(a.cst_data[1].cst_value, 7.5);
}

}  // namespace
